// The three ways a view shows less than the whole map: the document's
// filter, the focused branch and the detail level.
#include "layout/KPLayoutContext.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterNode.h"
#include "model/KPUndoPause.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <algorithm>

namespace layoutcontextfilter_cpp {

using BranchList = QList<std::shared_ptr<KPBranchNode>>;

// Files every branch of the lists by the filter: matched, hidden, or (with a
// match below it) neither, so the path to a match stays visible. Answers
// whether any branch matched or leads to a match.
bool fileByFilter(const KPFilterNode &filter, const BranchList &branches,
    KPLayoutContext::NodeSet &matched, KPLayoutContext::NodeSet &hidden)
{
    bool any = false;
    for (const auto &branch : branches) {
        const bool below = fileByFilter(filter, branch->branches(), matched, hidden);
        if (filter.matchesNode(branch.get()))
            matched.insert(branch.get());
        else if (!below)
            hidden.insert(branch.get());
        any = any || below || matched.contains(branch.get());
    }
    return any;
}

// A filter that tests nothing shows the branches as their stored flags say.
void fileByFlags(
    const BranchList &branches, KPLayoutContext::NodeSet &matched, KPLayoutContext::NodeSet &hidden)
{
    for (const auto &branch : branches) {
        if (branch->branchStyle()->branchFilterVisible())
            matched.insert(branch.get());
        else
            hidden.insert(branch.get());
        fileByFlags(branch->branches(), matched, hidden);
    }
}

// The flag mirrors what the view computed; writing it is no edit of the
// user's, so it records no undo step, and only a change is written.
void setFilterVisible(KPBranchNode *branch, bool visible)
{
    const auto style = branch->branchStyle();
    if (style->branchFilterVisible() != visible)
        style->setBranchFilterVisible(visible);
}

bool markByIcon(const QString &icon, const QList<KPBranchNode *> &branches)
{
    bool any = false;
    for (KPBranchNode *branch : branches) {
        QList<KPBranchNode *> below;
        for (const auto &child : branch->branches())
            below << child.get();
        const bool carries = markByIcon(icon, below) || branch->icons().contains(icon);
        setFilterVisible(branch, carries);
        any = any || carries;
    }
    return any;
}

std::optional<KPLayoutContext::NodeSet> setOf(const std::optional<QList<KPBranchNode *>> &branches)
{
    if (!branches)
        return std::nullopt;
    KPLayoutContext::NodeSet nodes;
    for (KPBranchNode *branch : *branches)
        nodes.insert(branch);
    return nodes;
}

} // namespace layoutcontextfilter_cpp

using namespace layoutcontextfilter_cpp;

void KPLayoutContext::setFilter(const std::shared_ptr<KPFilterNode> &filter)
{
    if (filter == _filter || !_document)
        return;
    changeFilter(filter);
}

void KPLayoutContext::changeFilter(const std::shared_ptr<KPFilterNode> &filter)
{
    // Both filters stay alive while the notices go out, though either may
    // leave the document meanwhile.
    const std::shared_ptr<KPFilterNode> old = _filter;
    if (_broadcaster)
        _broadcaster->send(
            &KPLayoutContextObserving::WillChangeFilter::notifiedOfLayoutContextWillChangeFilter,
            this, old.get());
    if (filter != old) {
        _filter = filter;
        documentStyle().setDocumentFilterID(filter ? filter->uniqueId() : QString());
        documentStyle().setDocumentFilterIsActive(filter != nullptr);
    }
    performFilter();
    performLayoutIfNeeded();
    if (_broadcaster)
        _broadcaster->send(
            &KPLayoutContextObserving::DidChangeFilter::notifiedOfLayoutContextDidChangeFilter,
            this, filter.get());
}

void KPLayoutContext::performFilter()
{
    if (!_document)
        return;
    setHighlights(nullptr);
    _filterHiddenNodes.reset();
    _filterMatchedNodes.reset();
    postReloadBranches();
    const BranchList &roots = _document->rootBranches();
    const KPUndoPause pause(_document);
    if (!_document->isFilterActive()) {
        _filter.reset();
        for (KPBranchNode *branch : _document->allBranches())
            setFilterVisible(branch, true);
        return;
    }
    KPFilterNode *current = _document->currentFilter();
    _filter = current ? std::static_pointer_cast<KPFilterNode>(current->shared_from_this())
                      : nullptr;
    NodeSet matched;
    NodeSet hidden;
    if (!_filter || _filter->isEmpty()) {
        fileByFlags(roots, matched, hidden);
    } else {
        fileByFilter(*_filter, roots, matched, hidden);
        // A filter that matches nothing never empties the map.
        if (matched.isEmpty() && !roots.isEmpty())
            hidden.remove(roots.last().get());
        for (KPNode *node : std::as_const(matched))
            setFilterVisible(static_cast<KPBranchNode *>(node), true);
        for (KPNode *node : std::as_const(hidden))
            setFilterVisible(static_cast<KPBranchNode *>(node), false);
    }
    _filterMatchedNodes = std::move(matched);
    _filterHiddenNodes = std::move(hidden);
    setHighlights(matchedHighlights());
}

bool KPLayoutContext::isBranchHidden(KPNode *branch) const
{
    if (!_filterHiddenNodes || _filterHiddenNodes->isEmpty() || !_filterHiddenNodes->contains(branch))
        return false;
    return _filter || (_document && _document->isFilterActive());
}

bool KPLayoutContext::isBranchMatched(KPNode *branch) const
{
    if (!_filter || _filter->isEmpty())
        return true;
    return _filterMatchedNodes && _filterMatchedNodes->contains(branch);
}

void KPLayoutContext::setFilterHiddenBranches(const std::optional<QList<KPBranchNode *>> &branches)
{
    _filterHiddenNodes = setOf(branches);
}

void KPLayoutContext::setFilterMatchedBranches(const std::optional<QList<KPBranchNode *>> &branches)
{
    _filterMatchedNodes = setOf(branches);
}

KPSelection::Ptr KPLayoutContext::matchedHighlights() const
{
    if (!_filter || _filter->isEmpty() || !_filterMatchedNodes || _filterMatchedNodes->isEmpty()
        || !_filterHiddenNodes || _filterHiddenNodes->isEmpty() || isTimelineLayout()
        || isGanttLayout())
        return nullptr;
    // In the order of the document, so the highlights read as the map does.
    QList<KPNode *> nodes;
    for (KPBranchNode *branch : _document->allBranches())
        if (_filterMatchedNodes->contains(branch))
            nodes.append(branch);
    return KPSelection::selectionWithArray(nodes);
}

void KPLayoutContext::notifiedOfFilterNodeChange(KPNode *filter, const QString &)
{
    if (_filter && filter == _filter.get())
        changeFilter(_filter);
}

KPBranchNode *KPLayoutContext::focusedBranch() const
{
    if (!_document)
        return nullptr;
    if (_ownFocusId)
        return _ownFocusId->isEmpty() ? nullptr : _document->branchForId(*_ownFocusId);
    return _document->focusedBranch();
}

void KPLayoutContext::setOwnFocusedBranch(KPBranchNode *branch)
{
    _ownFocusId = branch ? branch->uniqueId() : QString();
    invalidateDrawStack();
}

void KPLayoutContext::setFocusedBranch(KPBranchNode *branch)
{
    if (!_document)
        return;
    _document->setFocusedBranch(branch);
    invalidateDrawStack();
}

bool KPLayoutContext::inFocus(KPNode *node) const
{
    auto *branch = qobject_cast<KPBranchNode *>(node);
    if (!branch)
        return true;
    const KPBranchNode *focused = focusedBranch();
    if (!focused)
        return true;
    // The focused branch itself is drawn, so it is in focus too.
    for (const KPBranchNode *above = branch; above; above = above->parentBranch())
        if (above == focused)
            return true;
    return false;
}

void KPLayoutContext::setFocusModeWithScale(qint32 scale)
{
    _focusMode = true;
    if (scale < 1)
        scale = _focusModeScale > 0 ? _focusModeScale : 200;
    _focusModeScale = std::clamp(scale, 50, 400);
    // One topic: the last selected branch, else the one a focus-mode view
    // falls back to.
    KPNode *last = nullptr;
    // The selection may be a fresh one that only this pointer keeps.
    const KPSelection::Ptr kept = selectionKeepingTopic(_selection);
    for (const auto &node : kept->nodes())
        if (node->isBranch())
            last = node.get();
    setSelection(last ? KPSelection::selectionWithNode(last) : KPSelection::selection());
}

void KPLayoutContext::setDetailLevel(qint32 level)
{
    if (!_document)
        return;
    if (KPBranchNode *focused = focusedBranch()) {
        setDetailLevelForBranch(level, focused);
        return;
    }
    const BranchList roots = _document->rootBranches();
    for (const auto &root : roots)
        setDetailLevelForBranch(level, root.get());
}

namespace layoutcontextfilter_cpp {

// The branch stays open down to the level; the branches at the level are
// collapsed.
void collapseBelow(KPBranchNode *branch, qint32 level)
{
    if (level < 1) {
        branch->setCollapsedRecursive(true, false);
        return;
    }
    branch->setCollapsedRecursive(false, false);
    const BranchList children = branch->branches();
    for (const auto &child : children)
        collapseBelow(child.get(), level - 1);
}

} // namespace layoutcontextfilter_cpp

void KPLayoutContext::setDetailLevelForBranch(qint32 level, KPBranchNode *branch)
{
    if (!branch)
        return;
    if (level < 1)
        branch->setCollapsedRecursive(false, true);
    else
        collapseBelow(branch, level);
}

bool KPLayoutContext::performFilterIconForNodes(
    const QString &icon, const QList<KPBranchNode *> &branches)
{
    const KPUndoPause pause(_document);
    return markByIcon(icon, branches);
}
