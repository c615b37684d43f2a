#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "properties/PMProperty.h"

namespace contextchanges_cpp {

bool startsWith(const QString &text, const char *prefix)
{
    return text.startsWith(QLatin1String(prefix));
}

// Whether the node is the given one or lies inside it.
bool isInside(const KPNode *node, const KPNode *container)
{
    for (const KPNode *up = node; up; up = up->parentNode())
        if (up == container)
            return true;
    return false;
}

// The selection without the nodes inside the detached one; null when it
// names none of them.
KPSelection::Ptr without(const KPSelection::Ptr &selection, const KPNode *detached)
{
    if (!selection)
        return nullptr;
    QList<KPNode *> kept;
    bool touched = false;
    for (const auto &node : selection->nodes()) {
        if (isInside(node.get(), detached))
            touched = true;
        else
            kept << node.get();
    }
    if (!touched)
        return nullptr;
    return KPSelection::selectionWithArray(kept);
}

} // namespace contextchanges_cpp

using namespace contextchanges_cpp;

// Selection --------------------------------------------------------------------------

void KPLayoutContext::setSelection(KPSelection::Ptr selection)
{
    if (!selection)
        selection = KPSelection::selection();
    if (selection == _selection)
        return;
    if (_focusMode)
        selection = selectionKeepingTopic(selection);
    const KPSelection::Ptr old = _selection;
    if (_broadcaster)
        _broadcaster->send(&KPLayoutContextObserving::WillChangeSelection::
                               notifiedOfLayoutContextWillChangeSelection,
            this, old);
    _selection = selection;
    if (_broadcaster)
        _broadcaster->send(&KPLayoutContextObserving::DidChangeSelection::
                               notifiedOfLayoutContextDidChangeSelection,
            this, _selection);
    postReloadSelection();
}

KPSelection::Ptr KPLayoutContext::selectionKeepingTopic(const KPSelection::Ptr &selection)
{
    if (selection && selection->anyBranchNode())
        return selection;
    if (!_document)
        return KPSelection::selection();
    if (KPBranchNode *focused = focusedBranch())
        return KPSelection::selectionWithNode(focused);
    for (KPBranchNode *branch : _document->allBranches())
        if (!isBranchHidden(branch))
            return KPSelection::selectionWithNode(branch);
    return KPSelection::selection();
}

void KPLayoutContext::setHighlights(KPSelection::Ptr highlights)
{
    if (!highlights)
        highlights = KPSelection::selection();
    if (highlights == _highlights)
        return;
    if (_broadcaster)
        _broadcaster->send(&KPLayoutContextObserving::WillChangeHighlights::
                               notifiedOfLayoutContextWillChangeHighlights,
            this, _highlights);
    _highlights = std::move(highlights);
    if (_broadcaster)
        _broadcaster->send(&KPLayoutContextObserving::DidChangeHighlights::
                               notifiedOfLayoutContextDidChangeHighlights,
            this, _highlights);
    invalidateDrawStack();
}

// Model changes ------------------------------------------------------------------------

void KPLayoutContext::invalidateCellOfNode(KPNode *node)
{
    if (KPLayoutCell *cell = cellForNode(node))
        cell->invalidateLayout();
}

void KPLayoutContext::notifiedOfNodeDetach(KPNode *node)
{
    // A selected node inside a removed subtree counts as removed too, so the
    // selection never names a node that left the document.
    // The other selected nodes stay selected, so a command working through a
    // mixed selection still finds them after its first removal.
    if (KPSelection::Ptr rest = without(_selection, node))
        setSelection(rest->nodes().isEmpty() ? KPSelection::selectionWithNode(_document) : rest);
    if (KPSelection::Ptr rest = without(_highlights, node))
        setHighlights(rest);
}

// At once, as a topic list changes: the cells of removed topics and of the
// connections they own go while the nodes are still alive. The next change
// may let the nodes go (an edit after an undo empties the redo list) and
// reach the cells, or a click their hit stack, before the posted reload has
// run.
void KPLayoutContext::dropCellsOfRemovedBranches()
{
    if (!_document)
        return;
    const auto removed = [document = _document.data()](const KPLayoutCell &cell) {
        return cell.node() && cell.node()->documentNode() != document;
    };
    if (isTimelineLayout()) {
        if (_timelineCell)
            reloadTimelineView();
    } else if (_branchLayer) {
        _branchLayer->removeCellsIf(removed);
    }
    if (_connectionLayer)
        _connectionLayer->removeCellsIf(removed);
}

void KPLayoutContext::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    if (key == QStringLiteral("rootBranches")) {
        dropCellsOfRemovedBranches();
        postReloadBranches();
    } else if (key == QStringLiteral("pictures") || key == QStringLiteral("comments")) {
        postReloadFloatings();
        postReloadConnections();
    } else if (key == QStringLiteral("timeScaleType")) {
        if (isTimelineLayout()) {
            emptyLayer(_branchLayer);
            reloadBranches();
        }
    } else if (key == QStringLiteral("focus")) {
        if (isTimelineLayout() || isGanttLayout())
            postReloadBranches();
        else
            invalidateDrawStack();
    }
}

void KPLayoutContext::notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key)
{
    const bool timeBased = isTimelineLayout() || isGanttLayout();
    if (key == QStringLiteral("connections")) {
        postReloadConnections();
    } else if (key == QStringLiteral("branches")) {
        if (timeBased) {
            dropCellsOfRemovedBranches();
            postReloadBranches();
        } else if (KPBranchGroupCell *cell = branchGroupCellForNode(branch)) {
            // At once: the cells of a removed branch go while its node is
            // still alive (the message comes before the list lets it go).
            cell->reloadBranches();
            dropCellsOfRemovedBranches();
            postReloadConnections();
        } else if (!branch->parentBranch()) {
            postReloadBranches();
        }
        return;
    }
    if (timeBased && (key == QStringLiteral("beginDate") || startsWith(key, "endDate")))
        postReloadBranches();
    // The topic is measured again and the path to the root laid out; the
    // subtree is rebuilt only when its kind or collapsed state changed.
    if (KPBranchGroupCell *cell = branchGroupCellForNode(branch))
        cell->branchSettingsDidChange();
}

void KPLayoutContext::notifiedOfTaskNodeChange(KPNode *, const QString &key)
{
    if (key == QStringLiteral("endDate") || key == QStringLiteral("beginDate"))
        postReloadBranches();
}

void KPLayoutContext::notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key)
{
    if (key == QStringLiteral("connection"))
        postReloadConnections();
    invalidateCellOfNode(reference);
}

void KPLayoutContext::notifiedOfPictureNodeChange(KPNode *picture, const QString &)
{
    invalidateCellOfNode(picture);
}

void KPLayoutContext::notifiedOfCommentNodeChange(KPNode *comment, const QString &)
{
    invalidateCellOfNode(comment);
}

void KPLayoutContext::notifiedOfConnectionNodeChange(KPNode *connection, const QString &key)
{
    auto *cell = dynamic_cast<KPConnectionCell *>(cellForNode(connection));
    if (key == QStringLiteral("targetRef")) {
        // The old target no longer shows until the layer is rebuilt.
        if (cell)
            cell->purge();
        postReloadConnections();
    }
    if (cell)
        cell->invalidateLayout();
}

void KPLayoutContext::notifiedOfPropertyNodeDidChangeOldValue(
    PMReference *, KPNode *node, const std::shared_ptr<PMProperty> &property, const QVariant &)
{
    if (!_document || !node)
        return;
    forgetRememberedDefaults();
    // A value of the node's own, in its storage or in a style part's group
    // named by its id, changes that node's values alone: a level's shared
    // values are never read from a topic holding values of its own.
    const bool ownValue = node == _ownValuesWriter && property && !_document->isStyleTemplate()
        && (property->group().isEmpty() ? property->storage() == node->propertyStorage().get()
                                        : property->group() == node->uniqueId());
    KPBranchGroupCell *writerGroup = ownValue ? branchGroupCellForNode(node) : nullptr;
    if (writerGroup)
        keepStyleValuesOfOthers(writerGroup, property->group());
    else
        dropStyleValues();
    // In a style template every style change may reach every topic.
    if (_document->isStyleTemplate())
        invalidateLayerLayouts({ _branchLayer.get() });
    if (node == _document) {
        const QString name = property ? property->propertyName() : QString();
        // The undo counter moves with every closed undo step and shows
        // nowhere on the map; taken as a document change it laid the whole
        // map out again after every edit. What is undone tells its own.
        if (name == QLatin1String("document.undostatechanged"))
            return;
        const bool styleGroup = property && !property->group().isEmpty();
        if (isTimelineLayout() || startsWith(name, "document.layout") || styleGroup
            || startsWith(name, "document.tileimagename")) {
            _currentTilePattern.reset();
            invalidateLayerLayouts({ _branchLayer.get() });
            postReloadBranches();
        } else if (startsWith(name, "document.info.")) {
            postReloadBranches();
        } else {
            invalidateLayerLayouts({ _branchLayer.get() });
        }
        return;
    }
    if (KPBranchGroupCell *group = branchGroupCellForNode(node)) {
        group->branchSettingsDidChange();
        return;
    }
    if (KPLayoutCell *cell = cellForNode(node)) {
        cell->invalidateLayout();
        return;
    }
    // A node shown inside another cell (a topic's title text): the nearest
    // registered cell above it holds the cell that shows it.
    for (KPNode *up = node->parentNode(); up; up = up->parentNode()) {
        KPLayoutCell *registered = cellForNode(up);
        if (!registered)
            continue;
        const QString id = node->uniqueId();
        for (KPLayoutCell *subcell : registered->subcells()) {
            if (subcell->node() && subcell->node()->uniqueId() == id) {
                subcell->invalidateLayout();
                return;
            }
        }
        if (auto *group = dynamic_cast<KPBranchGroupCell *>(registered))
            group->branchCell()->invalidateLayout();
        else
            registered->invalidateLayout();
        return;
    }
}
