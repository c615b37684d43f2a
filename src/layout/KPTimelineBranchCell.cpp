/*
 * Holds the topic of one dated branch on the timeline and makes its own frame exactly as large as
 * that topic.
 */
#include "layout/KPTimelineBranchCell.h"

#include "layout/KPBranchCell.h"
#include "model/KPBranchNode.h"

void KPTimelineBranchCell::reloadBranches()
{
    // Only the topic: the timeline shows every dated branch on its own.
    makeBranchCell();
}

void KPTimelineBranchCell::invalidateLayout()
{
    if (!context())
        return;
    KPLayoutCell::invalidateLayoutForCell(this);
    // layout() makes no topic itself, so one has to exist by then.
    reloadBranches();
    if (branchCell())
        branchCell()->invalidateLayout();
}

void KPTimelineBranchCell::layout()
{
    QRectF bounds;
    if (KPBranchCell *topic = branchCell()) {
        topic->performLayoutIfNeeded();
        topic->setOrigin(QPointF(0, 0));
        bounds = QRectF(QPointF(0, 0), topic->frame().size());
    }
    setBoundsRect(bounds);
    // Only the size changes here; KPTimelineCell places the cell through setOrigin.
    setFrameRect(QRectF(storedFrame().topLeft(), bounds.size()));
}

bool KPTimelineBranchCell::lessThan(const KPTimelineBranchCell *a, const KPTimelineBranchCell *b)
{
    const auto da = a->branchNode() ? a->branchNode()->beginDate() : std::nullopt;
    const auto db = b->branchNode() ? b->branchNode()->beginDate() : std::nullopt;
    // Two undated branches compare as equal, which keeps the order valid for sorting.
    if (!da || !db)
        return !da && db;
    return da->baseSeconds() < db->baseSeconds();
}
