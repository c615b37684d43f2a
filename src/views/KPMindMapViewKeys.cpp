#include "views/KPMindMapView.h"

#include "layout/KPBranchGroupCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFloatingNode.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"

#include <QKeyEvent>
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
    const qint64 next = std::min(count - 1, index + 1);
    const qint64 previous = index - 1;
    constexpr qint64 none = -2;
    switch (own) {
    case K::VerticalRight:
        if (key == Qt::Key_Down) {
            if (parent == K::Circular && next != index && siblingType(next) != K::VerticalRight)
                return none;
            return next;
        }
        return key == Qt::Key_Up ? previous : none;
    case K::VerticalLeft:
        if (key == Qt::Key_Down) {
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
    const std::shared_ptr<KPBranchNode> held = siblings.at(index);
    parent->removeBranch(held);
    parent->insertBranch(held, target);
    KPViewSelection::setSelection(context, KPSelection::selectionWithNode(branch));
}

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

} // namespace mindmapviewkeys

using namespace mindmapviewkeys;

void KPMindMapView::keyPressEvent(QKeyEvent *event)
{
    if (!_context) {
        QWidget::keyPressEvent(event);
        return;
    }
    const KPSelection::Ptr selection = KPViewSelection::selection(_context.get());
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool presenting = _controller && _controller->isPresentationMode();
    if (isArrow(event->key())) {
        if (!(mods & Qt::AltModifier)) {
            moveSelection(_context.get(), event->key());
        } else if (!presenting) {
            const QList<KPBranchNode *> branches = selection->allBranches();
            if (selection->count() == 1 && branches.size() == 1)
                reorder(_context.get(), branches.constFirst(), event->key());
            else if (selection->count() == 1 && !selection->isDocument())
                nudge(selection->lastNode(), event->key(), mods & Qt::ShiftModifier);
        }
        if (presenting)
            if (auto *branch = qobject_cast<KPBranchNode *>(
                    KPViewSelection::selection(_context.get())->lastNode()))
                _controller->presentationSelectBranch(branch);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        if (selection->count() > 1 || !selection->isDocument())
            if (KPDocumentNode *document = _context->document())
                KPViewSelection::setSelection(
                    _context.get(), KPSelection::selectionWithNode(document));
        QWidget::keyPressEvent(event);
        return;
    }
    auto *branch = qobject_cast<KPBranchNode *>(selection->lastNode());
    const bool commandKey = mods & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool typing = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (!branch || presenting || commandKey || event->key() == Qt::Key_Tab
        || !(typing || event->key() == Qt::Key_F2)) {
        QWidget::keyPressEvent(event);
        return;
    }
    KPToolManager::sharedManager().activateToolNamed(
        QStringLiteral("KPBranchTitleTool"), branch, _context.get(), event);
}
