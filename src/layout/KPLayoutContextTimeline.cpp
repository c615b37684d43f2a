/*
 * Keeps one timeline cell in the branch layer and lists its parts from the bottom up, for drawing
 * or for finding what the pointer hits.
 */
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTimelineBarCell.h"
#include "layout/KPTimelineBranchCell.h"
#include "layout/KPTimelineCell.h"
#include "layout/KPTimelineRulerCell.h"
#include "model/KPDocumentNode.h"

void KPLayoutContext::reloadTimelineView()
{
    if (!_branchLayer)
        _branchLayer = makeLayer();
    // The cell is made once; later reloads refresh its branches, so pointers to it stay good.
    if (_timelineCell) {
        _timelineCell->reloadBranches();
        _timelineCell->invalidateLayout();
    } else {
        _timelineCell = static_cast<KPTimelineCell *>(_branchLayer->addCell(
            std::make_unique<KPTimelineCell>(this, _branchLayer.get(), _document)));
    }
    _branchLayer->invalidateLayout();
}

// With hit set, the timeline cell, the rulers and the group cells are left out, so only bars and
// topics can be found under the pointer.
std::vector<KPLayoutCell *> KPLayoutContext::timelineStack(const QRectF *meeting, bool hit)
{
    std::vector<KPLayoutCell *> stack;
    if (!_timelineCell)
        return stack;
    // The cell draws the grid under the bars and the break marks and
    // arrows that the ruler labels and topics then cover.
    const auto add = [&](KPLayoutCell *cell) {
        if (cell && cell->isVisible() && (!meeting || cell->frame().intersects(*meeting)))
            stack.push_back(cell);
    };
    if (!hit) {
        add(_timelineCell);
        // Rulers are listed whatever the rectangle is.
        for (KPLayoutCell *ruler : _timelineCell->rulerCells())
            stack.push_back(ruler);
    }
    if (const auto bars = _timelineCell->bandsCells())
        for (KPLayoutCell *bar : *bars)
            add(bar);
    std::vector<KPTimelineBranchCell *> groups = _timelineCell->branchGroupCells();
    // Added last, so the root's topic ends up above the others.
    if (KPTimelineBranchCell *title = _timelineCell->rootBranchCell())
        groups.push_back(title);
    for (KPTimelineBranchCell *group : groups) {
        if (!hit)
            add(group);
        add(group->branchCell());
    }
    return stack;
}
