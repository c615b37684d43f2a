#pragma once

#include "layout/KPBranchGroupCell.h"

#include <QColor>

// The topic of one dated branch on the timeline (and the title above it): a
// subtree cell that holds the topic alone, without sub-branches or boundary.
class KPTimelineBranchCell : public KPBranchGroupCell
{
public:
    using KPBranchGroupCell::KPBranchGroupCell;

    void reloadBranches() override;
    void invalidateLayout() override;
    // Orders by the branch's begin date; an undated branch comes first.
    static bool lessThan(const KPTimelineBranchCell *a, const KPTimelineBranchCell *b);
    // What the topic is filled with when its style names no frame fill.
    QColor shadingColor() const { return QColor(211, 211, 211); }

protected:
    void layout() override;
};
