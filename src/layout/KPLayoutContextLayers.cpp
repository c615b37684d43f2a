/*
 * Fills the map's floating, connection and selection layers with cells for their nodes, and lists
 * which connections and floating objects are to be shown. Each reload empties its layer and builds
 * the cells anew, so a pointer to an old cell must not be kept across it. Reloading the floatings
 * also empties the connection layer and does not refill it, so reloadConnections has to come after
 * reloadFloatings. The two listing methods return borrowed cells, narrowed by the draw mask, the
 * focused branch and, when one is given, a rectangle.
 */
#include "layout/KPLayoutContext.h"

#include "layout/KPBranchCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPPictureCell.h"
#include "layout/KPSelectionCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFloatingNode.h"
#include "styles/PMDocumentStyle.h"

namespace layoutcontextlayers_cpp {

// A branch's own connections come before those of its sub-branches. The list holds borrowed
// pointers; the branches keep the ownership.
void collectBranchConnections(KPBranchNode *branch, QList<KPNode *> &connections)
{
    for (const auto &connection : branch->connections())
        connections << connection.get();
    for (const auto &child : branch->branches())
        collectBranchConnections(child.get(), connections);
}

// Floating pictures' connections, then floating texts', then every branch's,
// depth first from the roots.
QList<KPNode *> connectionsOf(KPDocumentNode &document)
{
    QList<KPNode *> connections;
    for (const auto *list : { &document.pictures(), &document.comments() }) {
        for (const auto &node : *list) {
            auto *floating = qobject_cast<KPFloatingNode *>(node.get());
            // A floating object counts only while it has both a connection and a target, so a free
            // one gets no connector cell even if it holds a connection.
            if (floating && floating->connection() && floating->floatingTargetNode())
                connections << floating->connection().get();
        }
    }
    for (const auto &root : document.rootBranches())
        collectBranchConnections(root.get(), connections);
    return connections;
}

} // namespace layoutcontextlayers_cpp

using namespace layoutcontextlayers_cpp;

void KPLayoutContext::reloadFloatings()
{
    // Without a document, or outside the map layout, the layers keep what they hold; they are not
    // emptied.
    if (!isMapViewLayout() || !_document)
        return;
    emptyLayer(_floatingLayer);
    // Their connections refer to the cells about to go.
    emptyLayer(_connectionLayer);
    for (const auto &picture : _document->pictures()) {
        KPLayoutCell *cell = _floatingLayer->addCell(
            std::make_unique<KPPictureCell>(this, _floatingLayer.get(), picture.get()));
        setCellForNode(cell, picture.get());
    }
    for (const auto &comment : _document->comments()) {
        KPLayoutCell *cell = _floatingLayer->addCell(
            std::make_unique<KPTextCell>(this, _floatingLayer.get(), comment.get()));
        setCellForNode(cell, comment.get());
    }
    _floatingLayer->invalidateLayout();
    _connectionLayer->invalidateLayout();
}

void KPLayoutContext::reloadConnections()
{
    if (!isMapViewLayout() || !_document)
        return;
    emptyLayer(_connectionLayer);
    for (KPNode *connection : connectionsOf(*_document)) {
        KPLayoutCell *cell = _connectionLayer->addCell(
            std::make_unique<KPConnectionCell>(this, _connectionLayer.get(), connection));
        // shownFloatings finds the connector of a floating object through this registration, by
        // the connection node.
        setCellForNode(cell, connection);
    }
    _connectionLayer->invalidateLayout();
}

void KPLayoutContext::reloadSelection()
{
    if (!isMapViewLayout())
        return;
    // Emptied before the selection is looked at, so that losing the selection also takes its marks
    // away.
    emptyLayer(_selectionLayer);
    if (!_selection)
        return;
    for (const auto &node : _selection->nodes()) {
        // The document itself can be among the selected nodes but gets no mark.
        if (node.get() == _document)
            continue;
        _selectionLayer->addCell(
            std::make_unique<KPSelectionCell>(this, _selectionLayer.get(), node.get()));
    }
    _selectionLayer->invalidateLayout();
}

bool KPLayoutContext::showsBranchConnections()
{
    // Views follow the document's setting; previews and exports their mask.
    if (_drawMask == DrawEverything)
        return documentStyle().documentShowsBranchConnections();
    // The test above is for equality: a mask that lacks even one flag of DrawEverything is read by
    // its own bit, and the document's setting no longer counts.
    return (_drawMask & DrawBranchConnections) != 0;
}

// A null rectangle means no clipping. The cells returned belong to the connection layer and last
// until it is next emptied.
std::vector<KPLayoutCell *> KPLayoutContext::shownConnections(const QRectF *meeting)
{
    std::vector<KPLayoutCell *> shown;
    if (!_connectionLayer || !showsBranchConnections())
        return shown;
    // With a focused branch, only connections between its topics are drawn.
    const bool focused = focusedBranch() != nullptr;
    // An end without a cell counts as not drawn, which hides the connection while a branch is
    // focused.
    const auto drawn = [this](const KPLayoutCell *end) { return end && inFocus(end->node()); };
    for (const auto &cell : _connectionLayer->cells()) {
        auto *connection = static_cast<KPConnectionCell *>(cell.get());
        // Has to precede the tests below, which read the connection's visibility and frame.
        connection->performLayoutIfNeeded();
        // Connectors of floating objects share this layer; shownFloatings lists them next to their
        // object.
        if (!connection->isBranchConnection() || !connection->isVisible())
            continue;
        if (focused && !(drawn(connection->sourceCell()) && drawn(connection->targetCell())))
            continue;
        if (meeting && !connection->frame().intersects(*meeting))
            continue;
        shown.push_back(connection);
    }
    return shown;
}

std::vector<KPLayoutCell *> KPLayoutContext::shownFloatings(const QRectF *meeting)
{
    // Floating pictures, each followed by its connector, then floating texts.
    std::vector<KPLayoutCell *> shown;
    if (!_floatingLayer)
        return shown;
    const bool focused = focusedBranch() != nullptr;
    // Two passes over the same layer, so that each kind has its own mask flag and can be left out
    // alone.
    for (const bool pictures : { true, false }) {
        if (!(_drawMask & (pictures ? DrawFloatingPictures : DrawFloatingComments)))
            continue;
        for (const auto &cell : _floatingLayer->cells()) {
            // The first pass keeps the picture cells, the second everything that is not one.
            if ((dynamic_cast<KPPictureCell *>(cell.get()) != nullptr) != pictures)
                continue;
            if (!cell->isVisible())
                continue;
            // One linked to a branch shows while the branch's topic does; a
            // free one while no branch is focused.
            KPNode *target = static_cast<KPReferenceNode *>(cell->node())->floatingTargetNode();
            KPBranchCell *topic = target ? branchCellForNode(target) : nullptr;
            // A target without a cell hides the object just as an invisible topic or one out of
            // focus does.
            if (target && (!topic || !topic->isVisible() || !inFocus(target)))
                continue;
            // A focused map shows no floating object that belongs to no topic.
            if (!target && focused)
                continue;
            auto *floating = qobject_cast<KPFloatingNode *>(cell->node());
            KPLayoutCell *connector = floating && floating->connection()
                ? cellForNode(floating->connection().get())
                : nullptr;
            if (!meeting || cell->frame().intersects(*meeting))
                shown.push_back(cell.get());
            // Tested apart from the object: a long connector can cross the rectangle while its
            // picture lies outside, and the other way round.
            if (connector && connector->isVisible()
                && (!meeting || connector->frame().intersects(*meeting)))
                shown.push_back(connector);
        }
    }
    return shown;
}
