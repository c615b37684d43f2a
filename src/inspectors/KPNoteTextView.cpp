/*
 * Shows and edits a note's rich text, bringing in text and pictures as platform::AttributedString.
 * Paste and drop data passes through insertFromMimeData, which picks a format and, except for bare
 * plain text, hands the result to insertAttributedString; that builds a scratch document and
 * copies its picture resources and text into the view's own. Edits there raise textChanged, which
 * starts scaleLargePictures, and that in turn inserts the reduced picture by the same route under
 * the _scaling guard. Colour and script commands read the selection through
 * valueForSelectedAttribute before changing formats. Link clicks, formatting keys and the context
 * menu are handed to the owner as signals.
 */
#include "inspectors/KPNoteTextView.h"

#include "app/KPSpeechController.h"

#include "app/KPLocalPasteboard.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "foundation/text/HTML.h"
#include "foundation/text/KPCitationURL.h"
#include "foundation/text/WordRTFConverter.h"
#include "model/KPPictureNode.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "views/KPDropTool.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPWindowControlling.h"
#include "window/KPWindowController.h"

#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QUrl>
#include <cmath>
#include <optional>

namespace notetextviewdetail {

// The names under which RTF may be offered, in order of preference: canInsertFromMimeData accepts
// any of them, and insertFromMimeData reads the first one present.
const QStringList rtfTypes = { QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
    QStringLiteral("text/richtext") };

// Builds a one-character text, the attachment character, that carries the picture as an attribute.
// Sizes are in twips, 20 to a point, with a pixel taken as a point: 100 by 50 pixels become 2000
// by 1000.
platform::AttributedString pictureText(
    const QByteArray &contents, const QString &fileName, const QTextCharFormat &format)
{
    // The size it is shown at is its own, as RTF will state it.
    const QSize twips = QImage::fromData(contents).size() * 20;
    platform::AttributedString::Attributes attributes;
    attributes.insert(platform::AttributedString::Attachment,
        QVariant::fromValue(platform::TextAttachment { fileName, contents, twips }));
    // A picture put in while typing inside a link stays part of that link.
    if (format.isAnchor())
        attributes.insert(platform::AttributedString::Link, format.anchorHref());
    return platform::AttributedString(
        QString(platform::AttributedString::AttachmentCharacter), attributes);
}

// Checks run by run, as a link is an attribute of a run and not part of the string.
bool holdsCitationLink(const platform::AttributedString &text)
{
    for (const auto &run : text.runs()) {
        if (KPCitations::getSourceUIDCitationUIDInfo(
                run.attributes.value(platform::AttributedString::Link), nullptr, nullptr, nullptr))
            return true;
    }
    return false;
}

// The pointers are borrowed from the elements of the list, so a caller that uses the pictures must
// keep the list alive meanwhile.
QList<KPPictureNode *> copiedPictures(const KPLocalPasteboard::NodeList &nodes)
{
    QList<KPPictureNode *> pictures;
    for (const auto &node : nodes) {
        if (auto *picture = qobject_cast<KPPictureNode *>(node.get()); picture && node->isPicture())
            pictures << picture;
    }
    return pictures;
}

} // namespace notetextviewdetail

// The document --------------------------------------------------------------------------------

KPNoteTextDocument::KPNoteTextDocument(QObject *parent)
    : QTextDocument(parent)
{
}

// Qt calls this when the document holds no resource of that name. An empty QVariant means there is
// no picture, and is also the answer when the bytes of a data URL do not decode. The base class is
// deliberately not called, since it would go on to look the name up elsewhere.
QVariant KPNoteTextDocument::loadResource(int type, const QUrl &name)
{
    if (type != QTextDocument::ImageResource
        || name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0)
        return {};
    QImage image;
    image.loadFromData(HTML::dataURLBytes(name));
    return image.isNull() ? QVariant() : QVariant(image);
}

// The view ------------------------------------------------------------------------------------

KPNoteTextView::KPNoteTextView(QWidget *parent)
    : KPAutocompleteTextView(parent)
{
    // Comes before the settings below because undo is a property of the document: set earlier, it
    // would go to the document being replaced. The view is the parent and so frees it.
    setDocument(new KPNoteTextDocument(this));
    // A page of rich text, not a field: it wraps, scrolls and undoes typing;
    // the words completing the one being typed may come up by themselves.
    setAcceptRichText(true);
    setUndoRedoEnabled(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setAutomaticWordCompletion(true);
    setViewportMargins(5, 10, 5, 10);
    connect(this, &QTextEdit::textChanged, this, &KPNoteTextView::scaleLargePictures);
}

platform::AttributedString KPNoteTextView::attributedString() const
{
    return platform::AttributedString::fromTextDocument(*document());
}

void KPNoteTextView::setAttributedString(const platform::AttributedString &text)
{
    QTextDocument *doc = document();
    // Blocked signals keep textChanged from being raised, so loading a note does not count as an
    // edit and does not start scaleLargePictures.
    const QSignalBlocker quiet(doc);
    // Switching undo off drops the history, so undo cannot bring back the text of the note shown
    // before.
    doc->setUndoRedoEnabled(false);
    doc->clear();
    text.fillTextDocument(*doc);
    doc->setUndoRedoEnabled(true);
    // Must follow the filling, which itself marks the document as modified.
    doc->setModified(false);
    // The blocked document told the layout nothing.
    doc->markContentsDirty(0, doc->characterCount());
    viewport()->update();
}

void KPNoteTextView::insertAttributedString(const platform::AttributedString &text)
{
    // A scratch document of the same class, so that picture names are resolved under the same
    // loading rules as in the view's document.
    KPNoteTextDocument scratch;
    text.fillTextDocument(scratch);
    // The pictures go with their names into this document.
    for (QTextBlock block = scratch.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QUrl name(format.toImageFormat().name());
            // A fragment carries only the name of a picture; the image is a resource of its
            // document. It has to be registered here before the fragment goes in, or the name
            // would lead to nothing once the scratch document is gone.
            document()->addResource(QTextDocument::ImageResource, name,
                scratch.resource(QTextDocument::ImageResource, name));
        }
    }
    textCursor().insertFragment(QTextDocumentFragment(&scratch));
}

void KPNoteTextView::insertPicture(const QByteArray &contents, const QString &fileName)
{
    insertAttributedString(
        notetextviewdetail::pictureText(contents, fileName, currentCharFormat()));
}

// Gets the attribute by giving a single letter the format in question in a throwaway document and
// converting that. The names and values are thus the same as those attributedString() yields, with
// no second mapping from Qt formats to keep in step. An empty document gives an invalid value.
QVariant KPNoteTextView::valueForSelectedAttribute(const QString &name) const
{
    const QTextCursor cursor = textCursor();
    if (document()->isEmpty())
        return {};
    // The character at the selection's start, or the one typing follows.
    QTextCursor at(document());
    at.setPosition(cursor.selectionStart());
    // A cursor reports the format of the character before it, so it has to step over the first
    // selected one: for a selection from 3 to 7 it moves to 4 and describes the character at 3.
    if (cursor.hasSelection())
        at.movePosition(QTextCursor::NextCharacter);
    QTextDocument probe;
    QTextCursor(&probe).insertText(
        QStringLiteral("x"), cursor.hasSelection() ? at.charFormat() : currentCharFormat());
    const auto attributes
        = platform::AttributedString::fromTextDocument(probe).attributesAtIndex(0);
    return attributes.value(name);
}

QColor KPNoteTextView::color() const
{
    QString name;
    if (_activeWell == ColorWell::Foreground)
        name = platform::AttributedString::ForegroundColor;
    else if (_activeWell == ColorWell::Background)
        name = platform::AttributedString::BackgroundColor;
    const QVariant value = name.isEmpty() ? QVariant() : valueForSelectedAttribute(name);
    return value.isValid() ? value.value<QColor>() : QColor(Qt::black);
}

void KPNoteTextView::changeColor(const QColor &color)
{
    // An invalid colour stands for removal from here on: alpha 0.1 becomes invalid and clears the
    // property, alpha 0.5 is applied as it is.
    const QColor chosen = color.isValid() && color.alphaF() >= 0.2 ? color : QColor();
    const QTextFormat::Property property = _activeWell == ColorWell::Background
        ? QTextFormat::BackgroundBrush
        : QTextFormat::ForegroundBrush;
    // Without an active well a colour goes to the text, but a removal has nothing to act on.
    if (_activeWell == ColorWell::None && !chosen.isValid())
        return;
    QTextCursor cursor = textCursor();
    const auto change = [&](QTextCharFormat &format) {
        if (chosen.isValid())
            format.setProperty(property, QBrush(chosen));
        else
            format.clearProperty(property);
    };
    if (cursor.hasSelection()) {
        // Run by run, so that a removal takes the colour away and leaves the rest.
        cursor.beginEditBlock();
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        QTextCursor run(document());
        for (int position = start; position < end;) {
            run.setPosition(position);
            run.movePosition(QTextCursor::NextCharacter);
            // The whole format is read, changed and set again because merging can add or replace
            // properties but cannot take one out. For a selection from 3 to 6 this visits the
            // characters at 3, 4 and 5.
            QTextCharFormat format = run.charFormat();
            change(format);
            run.setPosition(position);
            run.setPosition(position + 1, QTextCursor::KeepAnchor);
            run.setCharFormat(format);
            ++position;
        }
        cursor.endEditBlock();
    }
    QTextCharFormat typing = currentCharFormat();
    change(typing);
    QTextCursor plain = textCursor();
    plain.clearSelection();
    setCurrentCharFormat(typing);
}

// Merging touches only the properties set in the given format, so a raised word keeps its font and
// colour. With no selection it is the format of the text typed next that changes.
void KPNoteTextView::applyCharFormat(const QTextCharFormat &format)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        cursor.mergeCharFormat(format);
    mergeCurrentCharFormat(format);
}

void KPNoteTextView::superscript()
{
    // The sign of the attribute tells raised (positive) from lowered (negative). The first
    // selected character decides for the whole selection: if it is raised and the rest is not,
    // everything becomes plain.
    if (valueForSelectedAttribute(platform::AttributedString::Superscript).toInt() > 0)
        return unscript();
    QTextCharFormat format;
    format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    applyCharFormat(format);
}

void KPNoteTextView::subscript()
{
    // Raised text is not positive proof of a toggle here: its value is above zero, so it goes
    // straight to lowered without a plain step between.
    if (valueForSelectedAttribute(platform::AttributedString::Superscript).toInt() < 0)
        return unscript();
    QTextCharFormat format;
    format.setVerticalAlignment(QTextCharFormat::AlignSubScript);
    applyCharFormat(format);
}

void KPNoteTextView::unscript()
{
    QTextCharFormat format;
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
    applyCharFormat(format);
}

void KPNoteTextView::startSpeaking()
{
    KPSpeechController &speech = KPSpeechController::shared();
    // Speech is a shared controller, so this also stops speaking that was begun elsewhere.
    if (speech.isSpeaking()) {
        speech.stopSpeaking();
        return;
    }
    const QTextCursor cursor = textCursor();
    QString text = cursor.hasSelection() ? cursor.selection().toPlainText() : toPlainText();
    // Pictures stand in the plain text as attachment characters, which have no reading. A text of
    // pictures and blanks alone therefore starts nothing.
    text.remove(platform::AttributedString::AttachmentCharacter);
    if (!text.trimmed().isEmpty())
        speech.startSpeakingString(text);
}

// Scales the longer side to the bound's width and the other in proportion. With a bound of 512,
// 1000 by 701 gives 512 by 359 (358.9 rounded up), then 358 to be even; 600 by 1200 gives 256 by
// 512.
QImage KPNoteTextView::adjustedImage(const QImage &image, QSize bound)
{
    if (image.isNull() || bound.isEmpty()
        || (image.width() <= bound.width() && image.height() <= bound.height()))
        return image;
    const float side = float(bound.width());
    const float w = float(image.width());
    const float h = float(image.height());
    int width = 0;
    int height = 0;
    if (h > w) {
        width = int(std::ceil(w * side / h));
        height = int(side);
    } else {
        width = int(side);
        height = int(std::ceil(h * side / w));
    }
    width -= width % 2;
    height -= height % 2;
    // The lower limit of 1 matters for thin strips: 3000 by 2 gives a height of 1, which the
    // evening above turns into 0, and an image cannot have an empty side.
    return image.scaled(
        std::max(width, 1), std::max(height, 1), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Pictures from outside are scaled as they arrive, with the name they came under.
void KPNoteTextView::scaleLargePictures()
{
    // The replacement below changes the text and so raises textChanged again, which would enter
    // this method from within its own walk.
    if (_scaling)
        return;
    _scaling = true;
    // The bound is square because adjustedImage measures both sides by the width. The result then
    // fits the test further down, so a later pass leaves it alone.
    const QSize bound(largestPictureSide, largestPictureSide);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextCursor at(document());
            at.setPosition(fragment.position());
            // Exactly one character is selected, even where neighbouring pictures of the same
            // format share a fragment.
            at.setPosition(fragment.position() + 1, QTextCursor::KeepAnchor);
            // Copies the picture alone into a scratch document and converts it, to get its
            // attachment with bytes and name. The resource goes along first, since the conversion
            // must find the image behind the name there.
            const platform::AttributedString picture = [&] {
                KPNoteTextDocument scratch;
                QTextCursor into(&scratch);
                const QTextImageFormat format = fragment.charFormat().toImageFormat();
                const QUrl name(format.name());
                scratch.addResource(QTextDocument::ImageResource, name,
                    document()->resource(QTextDocument::ImageResource, name));
                into.insertFragment(at.selection());
                return platform::AttributedString::fromTextDocument(scratch);
            }();
            if (picture.length() != 1)
                continue;
            auto attachment = picture.attributesAtIndex(0)
                                  .value(platform::AttributedString::Attachment)
                                  .value<platform::TextAttachment>();
            QImage image;
            image.loadFromData(attachment.contents);
            // Pictures that do not decode are left as they are, as are those that already fit.
            if (image.isNull()
                || (image.width() <= bound.width() && image.height() <= bound.height()))
                continue;
            const QImage scaled = adjustedImage(image, bound);
            attachment.contents = ConvenientSaving::PNGRepresentation(scaled);
            // The stated size must follow the new pixels: 512 by 256 becomes 10240 by 5120 twips.
            // Starting from the old attributes keeps the others, such as a link on the picture.
            attachment.twips = scaled.size() * 20;
            auto attributes = picture.attributesAtIndex(0);
            attributes.insert(
                platform::AttributedString::Attachment, QVariant::fromValue(attachment));
            // insertAttributedString works at the view's cursor, so the picture is selected there
            // for a moment to be replaced. The saved cursor belongs to the document, which adjusts
            // it to the edit, and gives the user's place back.
            const QTextCursor saved = textCursor();
            setTextCursor(at);
            insertAttributedString(platform::AttributedString(picture.string(), attributes));
            setTextCursor(saved);
            // The blocks changed under the walk: start again.
            block = document()->begin();
            break;
        }
    }
    _scaling = false;
}

// Pasting and dropping ------------------------------------------------------------------------

bool KPNoteTextView::canInsertFromMimeData(const QMimeData *source) const
{
    if (!source)
        return false;
    // Known from the note itself, before anything is fetched: a note holding
    // neither a picture nor a text is refused from the moment it enters.
    if (KPDropTool::isResearchNote(source))
        return KPDropTool::researchNoteHoldsPictureOrText(source);
    // Copied topics are judged by their pictures and text alone; the formats below are not
    // consulted for them.
    if (source->hasFormat(KPPasteboardTypes::KPSelectionPboardType))
        return !notetextviewdetail::copiedPictures(KPLocalPasteboard::shared().savedNodes())
                    .isEmpty()
            || source->hasText();
    // RTF is asked for by name, as QMimeData has no query of its own for it.
    for (const QString &type : notetextviewdetail::rtfTypes) {
        if (source->hasFormat(type))
            return true;
    }
    return source->hasImage() || source->hasHtml() || source->hasText();
}

void KPNoteTextView::insertCopiedPictures()
{
    // Held in a local for the whole loop because the picture pointers are borrowed from it.
    const auto nodes = KPLocalPasteboard::shared().restoreNodes();
    platform::AttributedString pictures;
    for (KPPictureNode *picture : notetextviewdetail::copiedPictures(nodes)) {
        const QImage image = picture->image();
        if (image.isNull())
            continue;
        QString name = picture->title();
        if (name.isEmpty())
            name = QStringLiteral("Picture.png");
        // Gathered into one text, so that the selection is replaced once and the pictures keep
        // their order.
        pictures.append(notetextviewdetail::pictureText(
            ConvenientSaving::PNGRepresentation(image), name, currentCharFormat()));
    }
    if (!pictures.isEmpty())
        insertAttributedString(pictures);
}

// Everything pasted or dropped is read from the data itself: rich text
// comes through our RTF reader or the note document, which loads no
// resource a text names, and a picture only from bytes that came along.
void KPNoteTextView::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    // A research note goes in as what it holds; one holding nothing usable
    // is refused rather than pasted as its reference.
    if (KPDropTool::isResearchNote(source)) {
        const KPDropTool::ResearchNote research = KPDropTool::readResearchNote(source);
        const QMimeData *contents = research.contents.get();
        // The contents are ordinary data and take the paths below through a second call. They
        // belong to the research value, which outlives that call.
        if (contents && (contents->hasImage() || contents->hasText()))
            insertFromMimeData(contents);
        // Runs after the contents are in, so the citer finds the text already inserted. The
        // function may be unset, and calling an empty one would throw.
        if (research.cites && _citeResearch)
            _citeResearch(research);
        return;
    }
    // Copied topics put their pictures in first; their text follows as any
    // paste brings text.
    if (source->hasFormat(KPPasteboardTypes::KPSelectionPboardType))
        insertCopiedPictures();
    // The richest form is tried first: RTF, then HTML, picture data and plain text, and the first
    // that yields something ends the paste.
    for (const QString &type : notetextviewdetail::rtfTypes) {
        if (!source->hasFormat(type))
            continue;
        platform::Error error;
        const platform::AttributedString text
            = WordRTFConverter::attributedStringFromWordRTFData(source->data(type), &error);
        // Leaves the loop instead of trying the other RTF names, so unreadable or empty RTF falls
        // back to the HTML, picture or text that came with it.
        if (!error.isNull() || text.isEmpty())
            break;
        // Set before the insertion, which raises textChanged: a listener that asks
        // citationsDirty() then already gets the new answer.
        if (notetextviewdetail::holdsCitationLink(text))
            _citationsDirty = true;
        insertAttributedString(text);
        return;
    }
    if (source->hasHtml()) {
        // Parsed in a document of our class so that its loadResource answers for the pictures the
        // HTML names.
        KPNoteTextDocument scratch;
        scratch.setHtml(source->html());
        insertAttributedString(platform::AttributedString::fromTextDocument(scratch));
        return;
    }
    if (source->hasImage()) {
        const QImage image = qvariant_cast<QImage>(source->imageData());
        // A picture that cannot be read falls through to the plain text.
        if (!image.isNull()) {
            insertPicture(
                ConvenientSaving::PNGRepresentation(image), QStringLiteral("Picture.png"));
            return;
        }
    }
    if (source->hasText())
        textCursor().insertText(source->text());
}

// Asking the document cannot loop back here: KPNoteTextDocument::loadResource answers by itself,
// whereas the base version would turn to the view that is its parent.
QVariant KPNoteTextView::loadResource(int type, const QUrl &name)
{
    // Whatever the document does not hold stays out.
    return document()->resource(type, name);
}

// Keys and clicks -----------------------------------------------------------------------------

namespace {

constexpr QKeySequence::StandardKey formatKeys[]
    = { QKeySequence::Bold, QKeySequence::Italic, QKeySequence::Underline };

// Compares with the platform's own bindings instead of fixed keys. It serves both the shortcut
// override and the key press, as both arrive as a QKeyEvent.
std::optional<QKeySequence::StandardKey> formatKeyOf(QKeyEvent *event)
{
    for (const QKeySequence::StandardKey key : formatKeys) {
        if (event->matches(key))
            return key;
    }
    return std::nullopt;
}

} // namespace

// The formatting keys are the text's while it has the keyboard, even where
// the window's menus give the same keys to the map.
bool KPNoteTextView::event(QEvent *event)
{
    // Accepting the override makes Qt deliver the key as a normal press, which keyPressEvent then
    // announces, instead of triggering a menu shortcut. A read-only view does not claim it, so the
    // shortcut stays with the window.
    if (event->type() == QEvent::ShortcutOverride && !isReadOnly()
        && formatKeyOf(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    return KPAutocompleteTextView::event(event);
}

void KPNoteTextView::keyPressEvent(QKeyEvent *event)
{
    // The format is not changed here; whoever is connected to the signal does that.
    if (const auto key = formatKeyOf(event); key && !isReadOnly()) {
        Q_EMIT formatKeyPressed(*key);
        return;
    }
    // Escape ends here even if no controller or document view is found; with a modifier it goes on
    // to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Keyboard work goes back to the map.
        auto *controller
            = dynamic_cast<KPWindowController *>(KPWindowControlling::controllerForWidget(this));
        if (QWidget *view = controller ? controller->documentView() : nullptr)
            view->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    KPAutocompleteTextView::keyPressEvent(event);
}

// A link shows where it goes; a citation link says what a click does.
bool KPNoteTextView::viewportEvent(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QTextEdit::viewportEvent(event);
    auto *help = static_cast<QHelpEvent *>(event);
    const QString anchor = anchorAt(help->pos());
    if (anchor.isEmpty()) {
        // Takes down the tip of a link the pointer has just left.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    const bool citation
        = KPCitations::getSourceUIDCitationUIDInfo(anchor, nullptr, nullptr, nullptr);
    QToolTip::showText(help->globalPos(),
        citation ? platform::Bundle::main().localizedString(QStringLiteral("Manage citations"))
                 : anchor,
        viewport());
    return true;
}

void KPNoteTextView::mousePressEvent(QMouseEvent *event)
{
    // Remembered so that the release can tell a click from a drag; for other buttons it is empty,
    // which matches no link.
    _pressedAnchor
        = event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void KPNoteTextView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class goes first so that the selection is up to date for the test below. A click
    // needs press and release on the same link with nothing selected: pressing on one link and
    // letting go on another opens neither.
    QTextEdit::mouseReleaseEvent(event);
    const QString anchor = anchorAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !anchor.isEmpty() && anchor == _pressedAnchor
        && !textCursor().hasSelection())
        Q_EMIT linkClicked(QUrl(anchor));
    _pressedAnchor.clear();
}

void KPNoteTextView::contextMenuEvent(QContextMenuEvent *event)
{
    // The caller owns the menu Qt creates. exec() returns once the menu has closed and the menu is
    // then freed, so receivers of the signal may add actions but must not keep the pointer.
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    Q_EMIT contextMenuAboutToShow(menu.get(), event->pos());
    menu->exec(event->globalPos());
}
