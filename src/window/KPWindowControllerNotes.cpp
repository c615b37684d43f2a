/*
 * Puts new material into the document of a window: floating and attached comments, text notes,
 * hyperlinks, files and pictures. The note, link and file commands do nothing without a selected
 * branch, while a floating comment is then placed by a click or a fallback offset. The attach
 * commands meet in addAttachmentOfType, which asks for a path or, for web links, opens the
 * hyperlink panel. Pictures given as images are first saved as new TIFF files and only then
 * attached, so a failed save leaves the document as it was.
 */
#include "window/KPWindowController.h"

#include "window/KPAttachToolsController.h"
#include "window/KPInspectorManaging.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/system/ExtendedFileCreation.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "model/KPReferenceTypeManager.h"
#include "platform/AttributedString.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPContextMenuTool.h"
#include "views/KPTool.h"
#include "views/KPToolManager.h"
#include "widgets/QNHyperlinkPanel.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QMainWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextEdit>
#include <QUrl>
#include <QUuid>
#include <cmath>

namespace windownotesdetail {

const QString yellowNoteTool = QStringLiteral("KPYellowNoteTool");
const QSizeF newCommentTextSize(150, 22);
// Enough for any file system's name limit once ".tiff" and a number are added.
constexpr int maximumStemBytes = 200;

// One string for the whole process, made on first use and shared by every window. The reference
// lets setExternalImagesFolder write what externalImagesFolder reads.
QString &externalImagesFolderOverride()
{
    static QString folder;
    return folder;
}

// The file name's stem and a number that makes it unused.
QString numberedName(const QString &stem, int attempt)
{
    // With the stem "photo", attempt 0 gives "photo.tiff" and attempt 1 gives "photo 2.tiff". The
    // last attempt of addAttachmentImage, 999, gives "photo 1000.tiff", so at most 10 bytes are
    // added to the stem.
    return attempt == 0 ? stem + QStringLiteral(".tiff")
                        : QStringLiteral("%1 %2.tiff").arg(stem).arg(attempt + 1);
}

} // namespace windownotesdetail

// Comments -----------------------------------------------------------------------------------

QPointF KPWindowController::floatingCommentOffset(QSizeF targetCellSize)
{
    // A default QSizeF is invalid, so a target without a cell counts as having half sizes of 100
    // and gets the offset (-105, 105).
    const QSizeF half = targetCellSize.isValid() ? targetCellSize / 2 : QSizeF(100, 100);
    // A cell of 120 by 40 gives (-75, 25), since the minimum of 75 beats 60 + 5; one 200 wide
    // gives -105 across. Rounding up keeps the offset whole for fractional cell sizes.
    return { -std::max(75.0, std::ceil(half.width()) + 5), std::ceil(half.height()) + 5 };
}

// Adds a comment that floats beside the selected branch or, without one, free on the map. The
// comment joins the document and gets its offset before it is selected.
void KPWindowController::addFloatingComment(QObject *)
{
    using namespace windownotesdetail;
    KPDocumentNode *node = documentNode();
    KPLayoutContext *context = layoutContext();
    if (!node || !context)
        return;
    auto comment = std::make_shared<KPCommentNode>();
    comment->setPlainText(true);
    KPBranchNode *target = selectedBranch();
    if (target)
        comment->setFloatingTargetNode(target);
    comment->setTitle(platform::Bundle::main().localizedString(QStringLiteral("(new comment)")));
    node->addComment(comment);
    const auto style = comment->floatingStyle();
    style->setCommentTextSize(newCommentTextSize);
    QPointF offset;
    if (target) {
        // The target may have no cell in the layout; the invalid size then leads
        // floatingCommentOffset to its fallback.
        KPBranchCell *cell = context->branchCellForNode(target);
        offset = floatingCommentOffset(cell ? cell->frame().size() : QSizeF());
    } else {
        auto *menuTool
            = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
        // A null point stands for no click. It results when another tool is current, and also for
        // a click at exactly (0, 0).
        const QPointF click = menuTool ? menuTool->clickPoint() : QPointF();
        if (!click.isNull()) {
            const QPointF point = context->convertPointToCell(click, nullptr);
            // Rounding down gives whole coordinates on both sides of zero: 3.7 becomes 3 and -3.2
            // becomes -4.
            offset = { std::floor(point.x()), std::floor(point.y()) };
        } else {
            offset = floatingOffsetByLastRoot(200, 38).value_or(
                context->convertPointToCell(QPointF(), nullptr));
        }
    }
    style->setFloatingTargetOffset(offset);
    selectNode(comment.get());
    // Typing over the selected comment edits it, on the map: the keyboard
    // may have been in a field of the sidebar that the comment's pane hides.
    if (QWidget *view = documentView())
        view->setFocus(Qt::OtherFocusReason);
    KPAccessibilityAnnouncer::announce(_window, QStringLiteral("Floating comment was added"));
}

// Edits the comment of the last selected branch and makes one only if there is none, so a repeated
// call reopens the same comment. The tool is looked for before anything is added, so a missing
// tool leaves no empty comment behind.
void KPWindowController::addComment(QObject *)
{
    auto *branch = qobject_cast<KPBranchNode *>(selection()->lastNode());
    if (!branch || !KPToolManager::hasToolNamed(windownotesdetail::yellowNoteTool)) {
        beep();
        return;
    }
    std::shared_ptr<KPCommentNode> comment = branch->comment();
    if (!comment)
        comment = branch->addComment();
    KPTool *tool
        = KPToolManager::sharedManager().activateToolNamed(windownotesdetail::yellowNoteTool,
            static_cast<KPNode *>(comment.get()), layoutContext(), nullptr);
    // The editor may be either Qt text widget. Selecting its whole text lets the first key typed
    // replace it. Without a tool or editor the comment still stays on the branch.
    QWidget *textView = tool ? tool->textView() : nullptr;
    if (auto *rich = qobject_cast<QTextEdit *>(textView))
        rich->selectAll();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(textView))
        plain->selectAll();
    if (textView)
        textView->setFocus(Qt::OtherFocusReason);
}

// Text notes ---------------------------------------------------------------------------------

namespace windownotesdetail {

// The note's editor opens once the event that made the note is done.
void openNoteSoon(KPWindowController *controller, const std::shared_ptr<KPCommentNode> &note)
{
    // The window or the note may be gone when the delayed call runs. The QPointer turns null with
    // the window, and the weak pointer neither keeps a removed note alive nor dangles.
    QPointer<KPWindowController> self(controller);
    std::weak_ptr<KPCommentNode> weak = note;
    platform::RunLoop::main().perform(
        controller, QStringLiteral("openTextNote"),
        [self, weak] {
            // The locked pointer holds the note for as long as the editor is being opened.
            if (const auto held = weak.lock(); self && held)
                self->openTextNoteEditorWithReference(held.get());
        },
        0);
}

} // namespace windownotesdetail

// Returns null without a selected branch. The text is set before the opening is queued, so the
// editor starts on the filled note. The plain pointer returned does not keep the note alive.
KPCommentNode *KPWindowController::addTextNoteWithString(const QString &text)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch)
        return nullptr;
    const std::shared_ptr<KPCommentNode> note = branch->addTextnote();
    note->setTextString(text);
    windownotesdetail::openNoteSoon(this, note);
    return note.get();
}

KPCommentNode *KPWindowController::addTextNoteWithText(const platform::AttributedString &text)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch)
        return nullptr;
    const std::shared_ptr<KPCommentNode> note = branch->addTextnote();
    note->setText(text);
    windownotesdetail::openNoteSoon(this, note);
    return note.get();
}

// Hyperlinks and attachments -----------------------------------------------------------------

void KPWindowController::addHyperlinkAttachmentWithURL(const QUrl &url)
{
    // The branch is looked up first, so the user is not asked for a link that has nowhere to go.
    KPBranchNode *branch = selectedBranch();
    if (!branch)
        return;
    QNHyperlinkPanel panel(_window);
    const int response = panel.showModalHyperlinkPanelWithURL(url);
    // Both fields are read while the panel is still open. An empty label falls back to the link,
    // so the reference gets a title whenever there is a link.
    const QString link = panel.linkString();
    const QString label = panel.label().isEmpty() ? link : panel.label();
    panel.close();
    // Only the answer 1 together with a link goes on; otherwise the branch stays unchanged.
    if (response != 1 || link.isEmpty())
        return;
    auto reference = std::make_shared<KPReferenceNode>();
    reference->setSubtype(KPReferenceNode::SubtypeWeb);
    reference->setTitle(label);
    // The title keeps the text as typed, while the target takes what linkForTypedText makes of it.
    reference->setTargetRef(KPReferenceNode::targetRefWithLocation(
        KPReferenceNode::LocationURL, QNHyperlinkPanel::linkForTypedText(link)));
    reference->setParentNode(branch);
    branch->addReference(reference);
    if (KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this))
        manager->revealReference(reference.get());
}

// Serves the attach commands below. Web links leave early for the hyperlink panel; the other
// subtypes need a path from the chooser before anything is added to the branch.
void KPWindowController::addAttachmentOfType(qint32 subtype)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch)
        return;
    if (subtype == KPReferenceNode::SubtypeWeb) {
        QUrl url;
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        // With Alt held at this moment, the first URL on the clipboard is handed to the panel;
        // otherwise the panel starts with an empty URL. The keyboard is asked directly, not taken
        // from the last event.
        if ((QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) && mime && mime->hasUrls()
            && !mime->urls().isEmpty())
            url = mime->urls().first();
        addHyperlinkAttachmentWithURL(url);
        return;
    }
    const QString path = KPReferenceTypeManager::choosePathForType(subtype, QString());
    if (path.isEmpty())
        return;
    const QFileInfo file(path);
    std::shared_ptr<KPReferenceNode> attachment = branch->addAttachmentWithType(subtype);
    // Only the general file type is narrowed by the suffix. A picture, sound or other special type
    // stays as the command asked for it.
    if (subtype == KPReferenceNode::SubtypeFile)
        attachment->setSubtype(KPReferenceNode::referenceTypeForFileType(file.suffix()));
    attachment->setFilePath(path);
    // For "report.v2.pdf" the title is "report.v2", while the suffix used above is just "pdf".
    attachment->setTitle(file.completeBaseName());
}

void KPWindowController::attachHyperlink(QObject *)
{
    addAttachmentOfType(KPReferenceNode::SubtypeWeb);
}

void KPWindowController::attachFile(QObject *)
{
    addAttachmentOfType(KPReferenceNode::SubtypeFile);
}

void KPWindowController::attachTextFile(QObject *)
{
    addAttachmentOfType(KPReferenceNode::SubtypeText);
}

void KPWindowController::attachPictureFile(QObject *)
{
    addAttachmentOfType(KPReferenceNode::SubtypePicture);
}

void KPWindowController::attachSoundFile(QObject *)
{
    addAttachmentOfType(KPReferenceNode::SubtypeSound);
}

void KPWindowController::attachVideoFile(QObject *)
{
    addAttachmentOfType(KPReferenceNode::SubtypeVideo);
}

void KPWindowController::attachFlashFile(QObject *)
{
    addAttachmentOfType(KPReferenceNode::SubtypeFlash);
}

void KPWindowController::showAttachTools(QObject *sender)
{
    // Made on first use and kept, so later calls show the same popover again.
    if (!_attachPopoverController)
        _attachPopoverController = new KPAttachToolsController(this);
    _attachPopoverController->setPreferedPosition(KPPopoverController::MaxYEdge);
    _attachPopoverController->showFromSender(sender, _window);
}

void KPWindowController::changeDocumentMode(QObject *sender)
{
    // A sender without a "tag" property reads as mode 0.
    if (sender)
        setDocumentMode(sender->property("tag").toInt());
}

// Pictures from images -----------------------------------------------------------------------

QString KPWindowController::externalImagesFolder()
{
    const QString &chosen = windownotesdetail::externalImagesFolderOverride();
    if (!chosen.isEmpty())
        return chosen;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Without a Documents location the result is empty, and addAttachmentImage then attaches
    // nothing.
    return documents.isEmpty() ? QString()
                               : QDir(documents).filePath(QStringLiteral("Zentaly/ExternalImages"));
}

void KPWindowController::setExternalImagesFolder(const QString &folder)
{
    windownotesdetail::externalImagesFolderOverride() = folder;
}

// Makes a single path component out of free text: "../x" becomes ".._x" and then "_x". The result
// can be empty, as for "...", so the caller must have a substitute ready.
QString KPWindowController::safeFileNameStem(const QString &name)
{
    QString stem;
    for (const QChar c : name) {
        const bool unsafe = c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isNull()
            || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
        stem.append(unsafe ? QLatin1Char('_') : c);
    }
    // A leading dot hides the file, and "." and ".." are no names at all.
    while (stem.startsWith(QLatin1Char('.')) || stem.startsWith(QLatin1Char(' ')))
        stem.remove(0, 1);
    while (stem.endsWith(QLatin1Char(' ')))
        stem.chop(1);
    // The limit counts UTF-8 bytes, not characters: 150 letters "é" are 300 bytes and are cut to
    // 100. A surrogate pair goes as a whole, since half of one is not valid text.
    while (stem.toUtf8().size() > windownotesdetail::maximumStemBytes)
        stem.chop(stem.size() > 1 && stem.at(stem.size() - 1).isLowSurrogate() ? 2 : 1);
    return stem;
}

std::shared_ptr<KPReferenceNode> KPWindowController::addAttachmentImage(
    const QImage &image, KPBranchNode *branch, const QString &name)
{
    using namespace windownotesdetail;
    const QString folder = externalImagesFolder();
    if (!branch || image.isNull() || folder.isEmpty())
        return nullptr;
    // Without a name, one UUID serves as both file name and title.
    const QString given
        = name.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) : name;
    const QString suffix = QFileInfo(given).suffix();
    // "photo.png" gives the stem "photo" and the file "photo.tiff", while the title stays
    // "photo.png". Only the last suffix is cut, so "a.b.png" keeps "a.b".
    QString stem
        = safeFileNameStem(suffix.isEmpty() ? given : given.left(given.size() - suffix.size() - 1));
    if (stem.isEmpty())
        stem = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!ExtendedFileCreation::createPathComponentsForPath(folder)) {
        qWarning().noquote() << QStringLiteral("The folder %1 cannot be made").arg(folder);
        return nullptr;
    }
    // The file is made only when no file of that name exists, so another
    // attachment's picture is never written over, also by a racing writer.
    const QDir dir(folder);
    QString path;
    for (int attempt = 0; attempt < 1000 && path.isEmpty(); ++attempt) {
        QFile file(dir.filePath(numberedName(stem, attempt)));
        // Any failure to open, not just a name in use, moves on to the next number. After 1000
        // failures the path is still empty and nothing is attached.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            continue;
        QImageWriter writer(&file, "tiff");
        if (!writer.write(image)) {
            qWarning().noquote() << QStringLiteral("The picture %1 cannot be written: %2")
                                        .arg(file.fileName(), writer.errorString());
            // The file was created by this attempt, so a half-written picture is removed and its
            // name becomes free again.
            file.remove();
            return nullptr;
        }
        path = file.fileName();
    }
    if (path.isEmpty())
        return nullptr;
    std::shared_ptr<KPReferenceNode> attachment
        = branch->addAttachmentWithType(KPReferenceNode::SubtypePicture);
    attachment->setFilePath(path);
    attachment->setTitle(given);
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    // A packed document takes the picture in as a resource, which needs the file path set above.
    if (host && host->isDocumentPacked())
        attachment->packResource();
    return attachment;
}
