/*
 * Filters the document's branches by a stored filter, an icon or a legend entry. The icon and
 * legend paths walk the branch tree through mark(), which sets a visibility flag on each branch
 * style, then store an id and the active flag in the document style and announce "activefilter".
 * Choosing a stored filter writes the same two style values but marks no branch here. Filters and
 * legend items thus share one id slot, which currentFilter() looks up only in the filter set.
 */
#include "model/KPDocumentNode.h"

#include "model/KPBranchNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

namespace documentfiltersdetail {

using Match = std::function<bool(KPBranchNode &branch)>;

// Marks every branch of the list and below; answers whether any is visible.
template <class List> bool mark(const List &branches, const Match &matches)
{
    bool anyVisible = false;
    for (const auto &branch : branches) {
        // The recursion must stand left of ||: with matches() first, a matching branch would skip
        // its descendants and leave their old flags in place. If only C in A > B > C matches, all
        // three end up visible, while a child of C that does not match is hidden.
        const bool visible = mark(branch->branches(), matches) || matches(*branch);
        branch->branchStyle()->setBranchFilterVisible(visible);
        anyVisible = anyVisible || visible;
    }
    return anyVisible;
}

} // namespace documentfiltersdetail

std::shared_ptr<KPFilterSetNode> KPDocumentNode::filterSet()
{
    if (!_filters)
        _filters = KPFilterSetNode::initWithDocument(this);
    return _filters;
}

KPFilterNode *KPDocumentNode::currentFilter()
{
    if (!isFilterActive())
        return nullptr;
    return filterSet()->filterById(documentStyle()->documentFilterID());
}

void KPDocumentNode::setCurrentFilter(KPFilterNode *filter)
{
    // Choosing no filter ends filtering even when the stored id names no
    // filter (an icon filter, or one deleted since).
    if (filter != currentFilter() || (!filter && isFilterActive())) {
        documentStyle()->setDocumentFilterID(filter ? filter->uniqueId() : QString());
        documentStyle()->setDocumentFilterIsActive(filter != nullptr);
    }
    notifyDocumentChange(QStringLiteral("activefilter"));
}

bool KPDocumentNode::isCustomFilterActive()
{
    return isFilterActive() && filterSet()->filterById(documentStyle()->documentFilterID());
}

void KPDocumentNode::applyFilterIcon(const QString &icon)
{
    documentfiltersdetail::mark(
        _branches, [&icon](KPBranchNode &branch) { return branch.hasIcon(icon); });
    documentStyle()->setDocumentFilterID(QString());
    documentStyle()->setDocumentFilterIsActive(true);
    notifyDocumentChange(QStringLiteral("activefilter"));
}

void KPDocumentNode::applyFilterLegend(KPNode *legendItem)
{
    auto *item = qobject_cast<KPLegendNode *>(legendItem);
    if (!item) {
        resetActiveFilter();
    } else {
        // A legend item of any type but IconItem is matched by frame fill colour.
        const bool byIcon = item->type() == KPLegendNode::IconItem;
        const QString icon = byIcon ? item->icon() : QString();
        const QColor color = byIcon ? QColor() : item->color();
        documentfiltersdetail::mark(_branches, [&](KPBranchNode &branch) {
            return byIcon ? branch.hasIcon(icon) : branch.branchStyle()->branchFrameFillColor() == color;
        });
        documentStyle()->setDocumentFilterID(item->uniqueId());
        documentStyle()->setDocumentFilterIsActive(true);
    }
    notifyDocumentChange(QStringLiteral("activefilter"));
}
