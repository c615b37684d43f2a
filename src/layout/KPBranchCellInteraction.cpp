/*
 * Turns pointer input on a topic into selection, popovers, title editing, quick view, sub-branches
 * and drags. trackMouse() handles a press: a single one is usually parked in _clickWait and
 * _pressEvent while the context tracks this cell, and the release, a drag or the timeout then
 * decides what it was. A quick release goes to quickClick(), a hold or a drag to
 * pressBecameDrag(), and quickClick() may park a second wait for the title or the picture.
 * Hovering runs separately, through a delayed request on the main run loop and two flags naming
 * the mark it was posted for.
 */
#include "layout/KPBranchCell.h"
#include "layout/KPBranchDropCell.h"
#include "layout/KPIconsCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPMapInteraction.h"
#include "layout/KPPictureCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "platform/RunLoop.h"

// How long a press waits for a release or a drag before it counts as held,
// and a click on a selected title for a second click before editing starts.
namespace branchinteraction_cpp {
constexpr int clickWaitMilliseconds = 500;
// How long the pointer rests on a mark before its popover opens.
constexpr double markHoverSeconds = 0.2;
const QString showMarkKey = QStringLiteral("showMark");

// The point must be in the topic's own coordinates, as the subcell frames are. A topic without the
// mark passes null and gets false, so callers need no check of their own.
bool contains(KPLayoutCell *cell, QPointF point)
{
    return cell && cell->frame().contains(point);
}
} // namespace branchinteraction_cpp

using namespace branchinteraction_cpp;

bool KPBranchCell::acceptsMouseMoves(const KPMouseEvent &)
{
    return true;
}

void KPBranchCell::mouseMoved(const KPMouseEvent &event)
{
    KPMapInteraction *interaction = context() ? context()->interaction() : nullptr;
    if (!interaction || interaction->isEditing())
        return;
    const QPointF point = context()->convertPointToCell(event.location, this);
    const bool onAttachments = contains(_attachmentsCell.get(), point);
    // The attachment mark wins where both frames hold the point, so at most one of the two flags
    // is wanted.
    const bool onComment = !onAttachments && contains(_commentCell.get(), point);
    if (!onAttachments && !onComment) {
        cleanupDelayedShows();
        return;
    }
    // Further moves over the same mark leave its request alone. The delay therefore counts from
    // the first move onto the mark, and a slowly moving pointer does not keep putting the popover
    // off.
    if (onAttachments ? _showAttachmentPosted : _showCommentPosted)
        return;
    // Going straight from one mark to the other drops the first mark's request. This must come
    // before the new flag is set, because it clears both.
    cleanupDelayedShows();
    (onAttachments ? _showAttachmentPosted : _showCommentPosted) = true;
    // The request is keyed by this cell; invalidate() cancels it.
    platform::RunLoop::main().perform(
        context(), showMarkKey,
        [this, onAttachments, event] {
            if (onAttachments)
                showAttachments(event);
            else
                showComment(event);
        },
        markHoverSeconds, QVariant::fromValue(quintptr(this)),
        platform::RunLoop::Coalescing::Replace);
}

void KPBranchCell::mouseExited(const KPMouseEvent &)
{
    cleanupDelayedShows();
}

// The flags are cleared even without a context, while the run loop is asked to cancel just when
// something was pending. Moves over the rest of the topic come through here too and so cost next
// to nothing.
void KPBranchCell::cleanupDelayedShows()
{
    const bool pending = _showAttachmentPosted || _showCommentPosted;
    _showAttachmentPosted = _showCommentPosted = false;
    if (pending && context())
        platform::RunLoop::main().cancelPreviousPerformRequests(
            context(), showMarkKey, QVariant::fromValue(quintptr(this)));
}

void KPBranchCell::showAttachments(const KPMouseEvent &event)
{
    // A click can arrive before the hover delay is over; without this the delayed request would
    // activate the tool a second time. When the delayed request itself is the caller, it clears
    // the flag so that a later hover can post again.
    cleanupDelayedShows();
    if (KPMapInteraction *interaction = context()->interaction())
        interaction->activateTool(
            KPMapInteraction::Tool::Attachments, node(), nullptr, context(), &event);
}

void KPBranchCell::showComment(const KPMouseEvent &event)
{
    cleanupDelayedShows();
    // The tool works on the note's own node, not on the topic. The note may have been removed
    // while the request was waiting, hence the null check below.
    KPNode *comment = static_cast<KPBranchNode *>(node())->comment().get();
    KPMapInteraction *interaction = context()->interaction();
    if (interaction && comment)
        interaction->activateTool(
            KPMapInteraction::Tool::Note, comment, nullptr, context(), &event);
}

void KPBranchCell::showOutline(const KPMouseEvent &event)
{
    cleanupDelayedShows();
    if (KPMapInteraction *interaction = context()->interaction())
        interaction->activateTool(
            KPMapInteraction::Tool::InplaceOutline, node(), nullptr, context(), &event);
}

// Takes ownership of the cell; null takes the zones away. The old cell is invalidated before it is
// destroyed, and the new one is marked for layout because its layout() is what gives it the
// topic's body frame.
void KPBranchCell::setDropCell(std::unique_ptr<KPBranchDropCell> cell)
{
    if (_dropCell)
        _dropCell->invalidate();
    _dropCell = std::move(cell);
    if (_dropCell)
        _dropCell->invalidateLayout();
}

void KPBranchCell::selectBranch()
{
    context()->setSelection(KPSelection::selectionWithNode(node()));
}

void KPBranchCell::waitForClick(ClickWait wait, const KPMouseEvent &event)
{
    _clickWait = wait;
    // When quickClick() was started by a release, the event is _pressEvent itself, so this can be
    // a self-assignment.
    _pressEvent = event;
    context()->beginMouseTracking(this, clickWaitMilliseconds);
}

// Returns true when the topic has used the event. A Down starts a new decision; other types matter
// just while the context is tracking this cell, and end the wait.
bool KPBranchCell::trackMouse(const KPMouseEvent &event)
{
    if (!context() || !node())
        return false;
    KPMapInteraction *interaction = context()->interaction();
    if (event.type != KPMouseEvent::Down) {
        // The release or the drag a press waited for.
        if (context()->trackingCell() != this || event.type == KPMouseEvent::Moved)
            return false;
        // The wait is taken out before anything acts on it: quickClick() may start a new wait,
        // which a later reset would wipe out.
        const ClickWait wait = std::exchange(_clickWait, ClickWait::None);
        context()->endMouseTracking(this);
        if (wait == ClickWait::PressOrDrag) {
            // The stored press is handed on, not the current event, so the part that was hit is
            // the one under the pointer when the button went down.
            if (event.type == KPMouseEvent::Up)
                quickClick(_pressEvent);
            else
                pressBecameDrag(_pressEvent);
        } else if (wait == ClickWait::TitleEdit) {
            startTitleEditing(&_pressEvent);
        } else if (wait == ClickWait::PictureSelect && _pictureCell) {
            context()->setSelection(KPSelection::selectionWithNode(_pictureCell->node()));
        }
        return true;
    }
    if (event.button != Qt::LeftButton)
        return false;
    // A second press forgets a title or picture wait left by the first click. A double click on a
    // selected title thus adds a sub-branch and does not open the editor when the time runs out.
    _clickWait = ClickWait::None;
    const bool presenting = interaction && interaction->isPresentationMode();
    KPDocumentNode *document = context()->document();
    const bool styleTemplate = document && document->isStyleTemplate();

    // During a presentation every click counts as a single one, so double clicks there neither add
    // sub-branches nor open quick view.
    if (event.clickCount < 2 || presenting) {
        if (event.hasCommandModifier())
            return false;
        if ((event.modifiers & Qt::ShiftModifier) && !presenting) {
            const KPSelection::Ptr selection = context()->selection();
            context()->setSelection(selection ? selection->selectionByTriggeringNode(node())
                                              : KPSelection::selectionWithNode(node()));
            return true;
        }
        // Outside a presentation nothing is selected on the press itself, since it may still turn
        // into a drag. A presentation does not wait and acts at once.
        if (!presenting) {
            waitForClick(ClickWait::PressOrDrag, event);
            return true;
        }
        quickClick(event);
        return true;
    }

    const QPointF point = context()->convertPointToCell(event.location, this);
    if ((event.modifiers & Qt::ShiftModifier) && _pictureCell
        && _pictureCell->frame().contains(point)) {
        const QImage image = _pictureCell->image();
        if (!image.isNull()) {
            auto *picture = dynamic_cast<KPPictureNode *>(_pictureCell->node());
            // A path is passed on just for a picture that refers to a file; otherwise quick view
            // gets an empty path along with the image.
            const QString path
                = picture && picture->targetLocation() == KPReferenceNode::LocationFile
                ? picture->targetValue().toString()
                : QString();
            if (interaction)
                interaction->showQuickView(path, image, transLocalToCanvas().mapRect(bounds()));
            return true;
        }
    }
    // The first click of the pair may have opened a tool, for example the icons popover, which has
    // to go before the double click acts.
    if (interaction)
        interaction->discardCurrentTool();
    if (contains(_iconsCell.get(), point))
        return true;
    if (!styleTemplate) {
        if (!isSelected())
            selectBranch();
        // A triple click is a double click and one more: one sub-branch.
        if (event.clickCount % 2 == 0 && interaction)
            interaction->addSubbranch();
    }
    return true;
}

// Nothing came within the waiting time. A press still held then starts a drag without having
// moved, and a click on a selected title or picture was not followed by a second one, so its own
// action runs.
void KPBranchCell::mouseTrackingTimedOut()
{
    const ClickWait wait = std::exchange(_clickWait, ClickWait::None);
    switch (wait) {
    case ClickWait::PressOrDrag:
        pressBecameDrag(_pressEvent);
        break;
    case ClickWait::TitleEdit:
        startTitleEditing(&_pressEvent);
        break;
    case ClickWait::PictureSelect:
        if (_pictureCell)
            context()->setSelection(KPSelection::selectionWithNode(_pictureCell->node()));
        break;
    case ClickWait::None:
        break;
    }
}

void KPBranchCell::quickClick(const KPMouseEvent &event)
{
    KPMapInteraction *interaction = context()->interaction();
    const bool presenting = interaction && interaction->isPresentationMode();
    // Read before the selection changes. The first click on a topic just selects it or opens a
    // mark; icons, title and picture react when the topic had been selected before the click.
    const bool wasSelected = isSelected();
    if (!wasSelected)
        selectBranch();
    const QPointF point = context()->convertPointToCell(event.location, this);
    if (contains(_attachmentsCell.get(), point)) {
        showAttachments(event);
        return;
    }
    if (contains(_commentCell.get(), point)) {
        showComment(event);
        return;
    }
    if (contains(_outlineCell.get(), point)) {
        showOutline(event);
        return;
    }
    if (wasSelected && !presenting) {
        if (contains(_iconsCell.get(), point)) {
            if (interaction)
                interaction->showIcons(
                    _iconsCell->transLocalToCanvas().mapRect(_iconsCell->bounds()));
            return;
        }
        if (contains(_titleCell.get(), point)) {
            waitForClick(ClickWait::TitleEdit, event);
            return;
        }
        if (contains(_pictureCell.get(), point)) {
            waitForClick(ClickWait::PictureSelect, event);
            return;
        }
    }
    // Also reached for a topic that was already selected, where it sets the selection to this node
    // alone, for instance after several had been selected with Shift.
    selectBranch();
}

void KPBranchCell::pressBecameDrag(const KPMouseEvent &event)
{
    KPMapInteraction *interaction = context()->interaction();
    KPDocumentNode *document = context()->document();
    // A picture selected on its own is dragged without its topic. If the topic itself is selected,
    // the drag takes the whole branch.
    if (!isSelected() && _pictureCell && _pictureCell->isSelected()) {
        // The picture goes as it shows on the map: its image at the size it
        // is drawn; one not drawn yet has nothing to drag.
        const QImage image = _pictureCell->cachedImg();
        if (interaction && !image.isNull() && document && !document->isStyleTemplate()) {
            auto *branch = static_cast<KPBranchNode *>(node());
            // The source branch is set for the length of the dragPicture() call and cleared right
            // after it, so every way out added here must clear it too.
            context()->setSourceBranch(branch);
            const QRectF area = context()->convertRectFromCell(_pictureCell->frame(), this);
            // What a drop into this document changes is one step.
            document->undoSaveState({});
            interaction->dragPicture(_pictureCell->node(), image, area, event.location);
            document->undoSaveState({});
            context()->setSourceBranch(nullptr);
        }
        // Returns even when the picture could not be dragged, for example in a style template, so
        // that the topic is not dragged in its place.
        return;
    }
    if (!isSelected())
        selectBranch();
    if (interaction)
        interaction->activateTool(
            KPMapInteraction::Tool::DragBranch, node(), this, context(), &event);
}

void KPBranchCell::startTitleEditing(const KPMouseEvent *event)
{
    selectBranch();
    if (KPMapInteraction *interaction = context()->interaction())
        interaction->activateTool(
            KPMapInteraction::Tool::BranchTitle, node(), nullptr, context(), event);
}
