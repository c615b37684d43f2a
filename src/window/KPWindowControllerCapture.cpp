/*
 * Turns captured text and images into nodes of the map, and handles the window's online task and
 * assistant commands. allowTargetsForType lists the places a capture may go, addCapturedResource
 * builds the node for the chosen place, and citeCapture adds a bibliography entry when the capture
 * brought metadata. Floating nodes get their position from capturedOffset, which works from the
 * laid-out cells. The task window and the assistant are reached through hooks in KPWindowServices;
 * when a hook is unset the command beeps.
 */
#include "window/KPWindowController.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "dates/QNDateTime.h"
#include "foundation/QNAlertPanel.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPTaskSupport.h"
#include "package/KPDocument.h"
#include "scheduling/KPOnlineAccount.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "window/KPAssistantRunner.h"
#include "window/KPCaptureToolsController.h"
#include "window/KPTaskSyncViewController.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QBuffer>
#include <cmath>

namespace {
namespace capturedetail {

    QByteArray imageData(const QImage &image, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, format);
        return bytes;
    }

    // Taking the smaller ratio keeps the proportions and makes the longer side equal to the given
    // one: 400 × 200 into 100 gives min(0.25, 0.5), so 100 × 50. It enlarges the same way, 8 × 4
    // into 16 giving 16 × 8. Neither side may be zero, as both are divisors.
    QSizeF fittedInto(QSizeF size, double side)
    {
        const double scale = std::min(side / size.width(), side / size.height());
        return size * scale;
    }

} // namespace capturedetail
} // namespace

QSizeF KPWindowController::capturedPictureSize(QSizeF image)
{
    // Returning empty sizes here keeps zero out of the divisions in fittedInto.
    if (image.isEmpty())
        return image;
    // One long side is enough to shrink the picture, so 300 × 30 becomes 100 × 10.
    if (image.width() > 100 || image.height() > 100)
        return capturedetail::fittedInto(image, 100);
    // Only a picture small both ways grows; a thin strip keeps its size.
    if (image.width() < 16 && image.height() < 16)
        return capturedetail::fittedInto(image, 16);
    // Sizes in between stay, and so does a 12 × 60 strip, since only one of its sides is below 16.
    return image;
}

QPointF KPWindowController::capturedOffsetBesideCell(QSizeF cellSize, int subtreeLayoutType)
{
    // A cell of 120 × 40 gives (84, 28). Layout type 3 mirrors x and moves it 100 further, to
    // -184; type 4 mirrors y, to -28.
    double x = std::ceil(0.7 * cellSize.width());
    double y = std::ceil(0.7 * cellSize.height());
    if (subtreeLayoutType == 3)
        x = -(x + 100);
    else if (subtreeLayoutType == 4)
        y = -y;
    return { std::floor(x), std::floor(y) };
}

// The result has two meanings: with a target it is an offset beside that branch's cell, without
// one a point below the map's last root branch. Without a layout context it is the origin.
QPointF KPWindowController::capturedOffset(KPBranchNode *target) const
{
    KPLayoutContext *context = layoutContext();
    if (!context)
        return {};
    if (target) {
        KPBranchCell *cell = context->branchCellForNode(target);
        auto *group = cell ? dynamic_cast<KPBranchGroupCell *>(cell->parent()) : nullptr;
        // A branch without a cell passes the default QSizeF, which is -1 × -1; rounding -0.7 up
        // gives zero both ways, so the node ends up at no offset instead of failing.
        return capturedOffsetBesideCell(
            cell ? cell->bounds().size() : QSizeF(), group ? group->layoutType() : 0);
    }
    KPDocumentNode *node = documentNode();
    // The list of root branches must not be empty, because last() is called on it below.
    if (!node || node->rootBranches().isEmpty())
        return {};
    KPBranchCell *cell = context->branchCellForNode(node->rootBranches().last().get());
    auto *group = cell ? dynamic_cast<KPBranchGroupCell *>(cell->parent()) : nullptr;
    if (!group)
        return {};
    const QRectF frame = group->convertRectToCell(group->bounds(), nullptr);
    // The middle of the bottom edge: a frame at (10, 20) of 200 × 80 gives (110, 100).
    return { std::floor(frame.x() + frame.width() / 2), std::floor(frame.y() + frame.height()) };
}

// No value means there is no resource to place, while an empty list means there is one but nothing
// here can take it. Callers have to tell the two apart.
std::optional<QList<int>> KPWindowController::allowTargetsForType(int resourceType) const
{
    using Source = KPCapturedResource;
    if (resourceType == Source::None)
        return std::nullopt;
    // Sounds and videos have nowhere to go in a map.
    if (resourceType != Source::Image && resourceType != Source::Text)
        return QList<int> {};
    // Without a selected branch only the floating targets are offered, since the others attach to
    // a topic.
    const bool branches = !selection()->allBranches().isEmpty();
    if (resourceType == Source::Image)
        return branches ? QList<int> { FloatingPicture, TopicImage, Attachment }
                        : QList<int> { FloatingPicture };
    return branches ? QList<int> { TextNote, FloatingComment, Comment }
                    : QList<int> { FloatingComment };
}

int KPWindowController::targetType() const
{
    return 0;
}

QString KPWindowController::targetName() const
{
    return _document ? _document->displayName() : QString();
}

// Returns true only if a node was made. A target that does not fit the resource, or that needs a
// branch when none is selected, matches no case below and gives false with nothing added.
bool KPWindowController::addCapturedResource(const KPCapturedResource &item, int target)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return false;
    const QList<KPBranchNode *> branches = selection()->allBranches();
    // Only the first selected branch receives the capture, however many are selected.
    KPBranchNode *branch = branches.isEmpty() ? nullptr : branches.first();
    const QString title = item.metadata.value(KPCapturedResource::kMetaKeyTitle).toString();
    // This raw pointer is used after the shared pointers of the inner blocks are gone, so each
    // case must hand its node to the document or to a branch before its block ends.
    KPNode *made = nullptr;
    if (item.resourceType == KPCapturedResource::Text) {
        std::optional<platform::AttributedString> rich;
        QString plain;
        if (const auto *text = std::get_if<platform::AttributedString>(&item.resource)) {
            rich = *text;
            plain = text->string();
        } else if (const auto *string = std::get_if<QString>(&item.resource)) {
            plain = *string;
        } else {
            // Any other content is turned down before the document is touched.
            return false;
        }
        // A comment on a topic takes the plain string only; formatting is not carried over.
        if (target == Comment && branch) {
            const std::shared_ptr<KPCommentNode> comment = branch->addComment();
            comment->setTextString(plain);
            made = comment.get();
        } else if (target == FloatingComment) {
            auto comment = std::make_shared<KPCommentNode>();
            comment->setPlainText(!rich);
            node->addFloatingNode(comment);
            comment->setTextString(plain);
            comment->setFloatingTargetNode(branch);
            made = comment.get();
            // In these two layouts the comment is still added and the call still succeeds. It just
            // gets no offset and is not selected, and the user is told why it cannot be seen.
            if (_documentLayout == 100 || _documentLayout == 200) {
                QNRunAlertPanel(tr("Text was added as a floating comment."),
                    tr("The floating comment is not available for Outline and Gantt views."),
                    tr("OK"), {}, {});
            } else {
                comment->floatingStyle()->setFloatingTargetOffset(capturedOffset(branch));
                selectNode(comment.get());
            }
        } else if (target == TextNote) {
            KPCommentNode *note
                = addTextNoteWithText(rich ? *rich : platform::AttributedString(plain));
            // The note may be null, in which case made stays null and the call reports failure.
            if (note && !title.isEmpty())
                note->setTitle(title);
            made = note;
        }
    } else if (item.resourceType == KPCapturedResource::Image) {
        const auto *image = std::get_if<QImage>(&item.resource);
        // A missing or null image is refused here, before any node exists.
        if (!image || image->isNull())
            return false;
        const QString name = title.isEmpty() ? tr("Image") : title;
        if (target == Attachment && branch) {
            made = addAttachmentImage(*image, branch, name).get();
        } else if (target == TopicImage && branch) {
            const std::shared_ptr<KPPictureNode> picture = branch->addPicture();
            picture->addPictureData(capturedetail::imageData(*image, "TIFF"), name);
            made = picture.get();
        } else if (target == FloatingPicture) {
            auto picture = std::make_shared<KPPictureNode>();
            node->addFloatingNode(picture);
            // The file name is built from the node's unique id, so two captures with the same
            // title do not share one. The title is what is set as the visible name.
            picture->addPictureData(capturedetail::imageData(*image, "PNG"),
                QStringLiteral("%1.%2").arg(picture->uniqueId(), QStringLiteral("png")));
            picture->setFloatingTargetNode(branch);
            picture->setTitle(name);
            const auto style = picture->pictureStyle();
            const QSizeF size = capturedPictureSize(image->size());
            // An 800 × 600 image is shown at 100 × 75; the stored data keeps the full resolution.
            style->setPictureSize(size);
            QPointF offset = capturedOffset(branch);
            // The search for free space needs the final size, so the size is settled first.
            // Without a context the plain offset is used.
            if (KPLayoutContext *context = layoutContext())
                offset = context->floatingOffsetClearOfTopics(offset, size, branch);
            style->floatingStyle()->setFloatingTargetOffset(offset);
            selectNode(picture.get());
            KPAccessibilityAnnouncer::announce(
                _window, QStringLiteral("Floating picture was added"));
            made = picture.get();
        }
    }
    if (made && !item.metadata.isEmpty())
        citeCapture(made, item.metadata);
    return made != nullptr;
}

// Records the capture as a source and cites it for the new node. It uses the document unchecked,
// so call it only once the document is known to exist, as addCapturedResource does.
void KPWindowController::citeCapture(KPNode *made, const QVariantMap &metadata)
{
    KPDocumentNode *node = documentNode();
    const QString title = metadata.value(KPCapturedResource::kMetaKeyTitle).toString();
    const QString url = metadata.value(KPCapturedResource::kMetaKeyURL).toString();
    const QString keywords = metadata.value(KPCapturedResource::kMetaKeyKeywords).toString();
    // An address alone decides the type: with one the source is an internet site, without one a
    // journal article.
    const bool site = !url.isEmpty();
    const QString type = site ? KPBibliographyTypeInternetSite : KPBibliographyTypeJournalArticle;
    QVariantMap attributes;
    if (!title.isEmpty()) {
        attributes.insert(QStringLiteral("title"), title);
        if (site)
            attributes.insert(QStringLiteral("internetsitetitle"), title);
    }
    // These are the day, month and year of the capture, stored as text; nothing in the metadata
    // supplies a publication date.
    const QNDateTime today = QNDateTime::today();
    attributes.insert(QStringLiteral("month"), QString::number(today.month()));
    attributes.insert(QStringLiteral("year"), QString::number(today.year()));
    attributes.insert(QStringLiteral("day"), QString::number(today.day()));
    if (!keywords.isEmpty())
        attributes.insert(QStringLiteral("comments"), keywords);
    if (site)
        attributes.insert(QStringLiteral("url"), url);
    std::shared_ptr<KPNode> source;
    // A source the document already finds for this type and these attributes is used again; a new
    // one is made only if there is none.
    if (KPNode *found = node->bibliographySourceForType(type, attributes))
        source = found->shared_from_this();
    else
        source = KPBibliographySourceNode::sourceWithTypeAttributes(type, attributes);
    node->addBibliographySource(source);
    auto *bibliography = qobject_cast<KPBibliographySourceNode *>(source.get());
    // The citation is tied to the node by its unique id, not by a pointer.
    node->addCitation(KPCitationNode::citationWithSourceIdForOwner(
        bibliography ? bibliography->sourceId() : QString(), made->uniqueId()));
}

void KPWindowController::toggleOnlineTasks(QObject *)
{
    // Without installed task support the command does nothing and stays silent.
    const KPTaskSupport *tasks = KPTaskSupport::installed();
    if (!tasks)
        return;
    for (KPBranchNode *branch : selection()->allBranches()) {
        const auto &task = branch->taskNode();
        // Each task flips from its own state, so a mixed selection stays mixed. Branches without a
        // task are passed over.
        if (task)
            tasks->setOnlineTask(task.get(), !tasks->isOnlineTask(task.get()));
    }
}

void KPWindowController::updateOnlineTasks(QObject *sender)
{
    // Synchronising needs the online task service, which only an account
    // that enables it brings; the document has its link to it only while
    // the service is available and the document is a project.
    const KPOnlineAccount *account = KPOnlineAccount::info();
    if (!account || !account->enableTaskSystem()) {
        beep();
        return;
    }
    // Menu entries carry their tag as a property; other senders as data.
    const auto *item = qobject_cast<const QAction *>(sender);
    const QVariant tagged = item ? item->property("tag") : QVariant();
    // A valid tag property wins over the action's data. A sender that is no action counts as 0, as
    // does data that does not convert to a number.
    const int tag = tagged.isValid() ? tagged.toInt() : item ? item->data().toInt() : 0;
    // The range check has to come before the cast below, which would turn any integer into a
    // Command.
    if (tag < 0 || tag > 3 || !documentNode())
        return;
    if (KPTaskSyncSupport::TaskSync *sync = documentNode()->taskSyncBrowser())
        sync->run(KPTaskSyncSupport::TaskSync::Command(tag));
    setHasTaskSyncPendingChanges(false);
}

void KPWindowController::showOnlineTasks(QObject *)
{
    const KPOnlineAccount *account = KPOnlineAccount::info();
    const auto &showWindow = KPWindowServices::current().showTaskSystemWindow;
    // The hook is tested before it is called, and its own false answer also leads to the beep.
    if (!account || !account->enableTaskSystem() || !showWindow || !showWindow())
        beep();
}

void KPWindowController::setHasTaskSyncPendingChanges(bool pending)
{
    // The flag is stored before the view refreshes, so the view can read the new value. A view
    // that has not been created yet is not created for this.
    _hasTaskSyncPendingChanges = pending;
    if (_taskSyncController)
        _taskSyncController->updateUI();
}

KPTaskSyncViewController *KPWindowController::taskSyncController()
{
    // Made on first use and then kept. It starts hidden, so whoever asks for it has to show it.
    if (!_taskSyncController) {
        _taskSyncController = new KPTaskSyncViewController(window());
        _taskSyncController->hide();
        _taskSyncController->setController(this);
    }
    return _taskSyncController;
}

bool KPAssistantRunner::run(KPWindowController *controller, const QVariantMap &options)
{
    // True means the hook was there and was called; it says nothing about how the assistant fared.
    const auto &runner = KPWindowServices::current().runAssistant;
    if (!runner)
        return false;
    runner(controller, options);
    return true;
}

void KPWindowController::performAISuggestion(QObject *sender)
{
    // A menu entry carries its command; the toolbar button carries none.
    QVariantMap options;
    if (auto *action = qobject_cast<QAction *>(sender))
        options = action->data().toMap();
    if (!KPAssistantRunner::run(this, options))
        beep();
}

void KPWindowController::showCaptureTools(QObject *sender)
{
    // One popover serves every call; its edge and its sender are set anew each time it is shown.
    if (!_capturePopoverController)
        _capturePopoverController = new KPCaptureToolsController(this);
    _capturePopoverController->setPreferedPosition(KPPopoverController::MaxYEdge);
    _capturePopoverController->showFromSender(sender, _window);
}
