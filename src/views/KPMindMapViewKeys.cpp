/*
 * Turns key presses in the map into commands, selection moves and edits. isOwnShortcutKey decides
 * which keys the map claims ahead of the window's shortcuts, and keyPressEvent carries a key out
 * by trying the cases in order: presentation, Return, deletion, arrows, Escape, and last the
 * typing that opens a title editor. Adding and deleting go to the window controller as named
 * commands, while selecting, reordering and nudging are done by the helpers here. The selection is
 * looked up through the layout context, so a step that follows a change has to read it again.
 */
#include "views/KPMindMapView.h"

#include "layout/KPBranchGroupCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFloatingNode.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPAccessibilityAnnouncer.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <functional>

namespace mindmapviewkeys {

bool isArrow(int key)
{
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
}

// Arrows move the selection to the topic drawn next to the selected one.
void moveSelection(KPLayoutContext *context, int key)
{
    const KPSelection::Ptr selection = KPViewSelection::selection(context);
    KPNode *target = nullptr;
    // With nothing or the document selected there is no cell to start from, so whichever arrow
    // comes first selects the focused branch, or else the last root branch. If that branch's group
    // cell is not visible, the selection stays as it was.
    if (selection->isEmpty() || selection->isDocument()) {
        KPDocumentNode *document = context->document();
        KPNode *start = context->focusedBranch();
        if (!start && document && !document->rootBranches().isEmpty())
            start = document->rootBranches().constLast().get();
        KPBranchGroupCell *group = start ? context->branchGroupCellForNode(start) : nullptr;
        if (group && group->isVisible())
            target = start;
    } else if (KPLayoutCell *cell = context->cellForNode(selection->lastNode())) {
        KPLayoutCell *next = key == Qt::Key_Up ? context->cellAboveCell(cell)
            : key == Qt::Key_Down              ? context->cellBelowCell(cell)
            : key == Qt::Key_Left              ? context->cellOnLeft(cell)
                                               : context->cellOnRight(cell);
        KPNode *node = next ? next->node() : nullptr;
        // The neighbouring cell need not be the one the context gives for its node, so visibility
        // is tested on the node's own cell.
        KPLayoutCell *own = node ? context->cellForNode(node) : nullptr;
        if (own && own->isVisible())
            target = node;
    }
    if (target)
        KPViewSelection::setSelection(context, KPSelection::selectionWithNode(target));
}

// The index a topic moves to among its siblings with Alt and an arrow, by the
// way its own subtree and its parent's are laid out; -2 when it stays.
qint64 reorderTarget(int key, int own, int parent, qint64 index, qint64 count,
    const std::function<int(qint64)> &siblingType)
{
    using K = KPBranchGroupCell::LayoutKind;
    // Clamped at the end, so the last of four siblings, index 3, gets 3 back, which reorder()
    // treats as no move. previous is not clamped and is -1 for the first sibling.
    const qint64 next = std::min(count - 1, index + 1);
    const qint64 previous = index - 1;
    constexpr qint64 none = -2;
    switch (own) {
    case K::VerticalRight:
        if (key == Qt::Key_Down) {
            // A Circular parent can hold both vertical kinds in one list. Stopping before a
            // sibling of another kind keeps the topic within its own group.
            if (parent == K::Circular && next != index && siblingType(next) != K::VerticalRight)
                return none;
            return next;
        }
        return key == Qt::Key_Up ? previous : none;
    case K::VerticalLeft:
        if (key == Qt::Key_Down) {
            // Under a Circular parent the VerticalLeft topics run against the list order, so Down
            // means a smaller index and Up a larger one. With right topics at 0 and 1 and left
            // ones at 2 and 3, Down on 3 gives 2, Down on 2 gives none because 1 is not
            // VerticalLeft, and Up on 2 gives 3.
            if (parent != K::Circular)
                return next;
            return index > 0 && siblingType(previous) == K::VerticalLeft ? previous : none;
        }
        if (key == Qt::Key_Up)
            return parent == K::Circular ? next : previous;
        return none;
    case K::Horizontal:
        return key == Qt::Key_Right ? next : key == Qt::Key_Left ? previous : none;
    case K::Below:
        // A topic laid out Below takes its axis from the parent: Up and Down under Below, Left and
        // Right under Horizontal.
        if (parent == K::Below)
            return key == Qt::Key_Up ? previous : key == Qt::Key_Down ? next : none;
        if (parent == K::Horizontal)
            return key == Qt::Key_Left ? previous : key == Qt::Key_Right ? next : none;
        return none;
    default:
        return none;
    }
}

void reorder(KPLayoutContext *context, KPBranchNode *branch, int key)
{
    KPBranchNode *parent = branch->parentBranch();
    if (!parent)
        return;
    const KPBranchNode::BranchList &siblings = parent->branches();
    qint64 index = -1;
    for (qint64 i = 0; i < siblings.size(); ++i)
        if (siblings.at(i).get() == branch)
            index = i;
    if (index < 0)
        return;
    auto typeOf = [context](KPBranchNode *node) {
        KPBranchGroupCell *group = context->branchGroupCellForNode(node);
        return group ? group->layoutType() : 0;
    };
    const qint64 target = reorderTarget(key, typeOf(branch), typeOf(parent), index, siblings.size(),
        [&](qint64 i) { return typeOf(siblings.at(i).get()); });
    // The first topic moving towards the front stays where it is rather than
    // wrapping round to the end of its siblings.
    if (target < 0 || target == index)
        return;
    // The shared pointer keeps the topic alive between removal and insertion. target is also the
    // final position, because it is applied after the topic has left the list: moving B down in A,
    // B, C gives target 2, removal leaves A, C, and inserting at 2 gives A, C, B.
    const std::shared_ptr<KPBranchNode> held = siblings.at(index);
    parent->removeBranch(held);
    parent->insertBranch(held, target);
    KPViewSelection::setSelection(context, KPSelection::selectionWithNode(branch));
}

// Moves a floating object through the target offset in its style; Shift+Up turns (5, 5) into (5,
// 15). Nodes without a floating style are left alone. A key other than Up, Down or Left counts as
// Right, so callers must pass an arrow.
void nudge(KPNode *node, int key, bool big)
{
    auto *floating = qobject_cast<KPFloatingNode *>(node);
    const std::shared_ptr<PMFloatingStyle> style = floating ? floating->floatingStyle() : nullptr;
    if (!style)
        return;
    const double step = big ? 10 : 1;
    QPointF offset = style->floatingTargetOffset();
    // The canvas is y up: Up raises the object.
    if (key == Qt::Key_Up)
        offset.ry() += step;
    else if (key == Qt::Key_Down)
        offset.ry() -= step;
    else if (key == Qt::Key_Left)
        offset.rx() -= step;
    else
        offset.rx() += step;
    style->setFloatingTargetOffset(offset);
}

bool isReturn(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool isDelete(int key)
{
    return key == Qt::Key_Backspace || key == Qt::Key_Delete;
}

// Which command Return performs with its modifiers: Alt a sibling, Control
// a last sub-topic, Shift a new parent; alone a sibling.
QString returnCommand(Qt::KeyboardModifiers mods)
{
    // The order of the tests settles combinations: Alt wins over Control and Control over Shift,
    // so Alt+Control+Return gives addBranch.
    if (mods & Qt::AltModifier)
        return QStringLiteral("addBranch");
    if (mods & Qt::ControlModifier)
        return QStringLiteral("addSubbranch");
    if (mods & Qt::ShiftModifier)
        return QStringLiteral("addPrebranch");
    return QStringLiteral("addBranch");
}

// What deleting the selection says: topics when any topic goes, else items.
QString deletionAnnouncement(qsizetype topics, qsizetype nodes)
{
    // Topics take precedence: one topic deleted along with two other items is announced as one
    // topic. With both counts at zero the text is empty and the caller announces nothing.
    if (topics >= 1)
        return topics == 1 ? QStringLiteral("The selected topic was deleted")
                           : QStringLiteral("The selected topics were deleted");
    if (nodes >= 1)
        return nodes == 1 ? QStringLiteral("The selected item was deleted")
                          : QStringLiteral("The selected items were deleted");
    return {};
}

// While presenting, the keys that walk the presentation or end it; every
// other key but the arrows does nothing.
void presentationKey(QWidget *view, KPWindowControlling *controller, QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Escape || key == Qt::Key_MediaStop) {
        // After this key's turn: leaving the presentation rebuilds what
        // handles the key.
        QTimer::singleShot(0, view, [view] {
            // The controller is looked up again when the timer fires instead of being captured, so
            // a window that has gone by then is simply not found.
            if (KPWindowControlling *window = KPWindowControlling::controllerForWidget(view))
                window->performWindowCommand(QStringLiteral("togglePresentationMode"));
        });
    } else if (key == Qt::Key_MediaNext || key == Qt::Key_Space) {
        controller->performWindowCommand(QStringLiteral("presentationGoNext"));
    } else if (key == Qt::Key_MediaPrevious) {
        controller->performWindowCommand(QStringLiteral("presentationGoPrev"));
    }
}

} // namespace mindmapviewkeys

using namespace mindmapviewkeys;

// The map's own keys reach it before the window's shortcuts of the same
// keys: adding and deleting by keyboard also announce what they did, and a
// presentation takes every key.
bool KPMindMapView::isOwnShortcutKey(const QKeyEvent *event) const
{
    if (!_context)
        return false;
    // Keypad keys carry KeypadModifier; unless it is masked out, a keypad Delete would fail the
    // NoModifier test below.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (_controller && _controller->isPresentationMode())
        return !isArrow(event->key()) && !(mods & Qt::ControlModifier);
    if (isReturn(event->key()))
        return mods != (Qt::ControlModifier | Qt::ShiftModifier);
    return isDelete(event->key()) && mods == Qt::NoModifier;
}

void KPMindMapView::keyPressEvent(QKeyEvent *event)
{
    if (!_context) {
        QWidget::keyPressEvent(event);
        return;
    }
    const KPSelection::Ptr selection = KPViewSelection::selection(_context.get());
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool presenting = _controller && _controller->isPresentationMode();
    KPDocumentNode *document = _context->document();
    const bool styleTemplate = !document || document->isStyleTemplate();
    // Comes before the editing cases so that no key adds, deletes or types during a presentation.
    // presenting implies a non-null _controller, which presentationKey relies on.
    if (presenting && !isArrow(event->key())) {
        presentationKey(this, _controller, event);
        event->accept();
        return;
    }
    if (isReturn(event->key())) {
        if (!styleTemplate && _controller) {
            _controller->performWindowCommand(returnCommand(mods));
            KPAccessibilityAnnouncer::announce(this, QStringLiteral("New topic was added"));
        }
        event->accept();
        return;
    }
    if (isDelete(event->key())) {
        if (!styleTemplate && _controller) {
            // Counted before the command runs, because the deletion may change the selection that
            // the announcement describes.
            const qsizetype topics = selection->allBranches().size();
            const qsizetype nodes = selection->isDocument() ? 0 : selection->count();
            _controller->performWindowCommand(QStringLiteral("removeSelectedNodes"));
            const QString text = deletionAnnouncement(topics, nodes);
            if (!text.isEmpty())
                KPAccessibilityAnnouncer::announce(this, text);
        }
        event->accept();
        return;
    }
    if (isArrow(event->key())) {
        // Without Alt an arrow moves the selection, in a presentation too. With Alt it changes the
        // map, which needs exactly one selected node: a topic is reordered, and anything else but
        // the document goes to nudge().
        if (!(mods & Qt::AltModifier)) {
            moveSelection(_context.get(), event->key());
        } else if (!presenting) {
            const QList<KPBranchNode *> branches = selection->allBranches();
            if (selection->count() == 1 && branches.size() == 1)
                reorder(_context.get(), branches.constFirst(), event->key());
            else if (selection->count() == 1 && !selection->isDocument())
                nudge(selection->lastNode(), event->key(), mods & Qt::ShiftModifier);
        }
        // The selection is read again because moveSelection may have replaced it, so the
        // presentation follows to the new topic.
        if (presenting)
            if (auto *branch = qobject_cast<KPBranchNode *>(
                    KPViewSelection::selection(_context.get())->lastNode()))
                _controller->presentationSelectBranch(branch);
        event->accept();
        return;
    }
    // Escape also goes to the base class, which ignores the event so that a parent widget can act
    // on it.
    if (event->key() == Qt::Key_Escape) {
        KPViewSelection::selectDocument(_context.get());
        QWidget::keyPressEvent(event);
        return;
    }
    auto *branch = qobject_cast<KPBranchNode *>(selection->lastNode());
    const bool commandKey = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // F2 produces no printable text, so the test below names it separately as a key that opens the
    // editor.
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (commandKey || event->key() == Qt::Key_Tab || !(typing || event->key() == Qt::Key_F2)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // If the last selected node is a topic, its title is edited even when floating texts are
    // selected too. The event goes along, so the tool can read the typed character from it.
    if (branch) {
        KPToolManager::sharedManager().activateToolNamed(
            QStringLiteral("KPBranchTitleTool"), branch, _context.get(), event);
        return;
    }
    // With no topic selected, typing edits the first selected floating text.
    const QList<KPNode *> texts = selection->allFloatingComments();
    if (!texts.isEmpty())
        KPToolManager::sharedManager().activateToolNamed(
            QStringLiteral("KPCommentTitleTool"), texts.constFirst(), _context.get(), event);
    else
        QWidget::keyPressEvent(event);
}
