/*
 * Rebuilds the connection and selection layers of the map layout and picks the branch connections
 * to draw. Both reloads empty their layer first, then fill it from the model: connections from the
 * document, markers from the current selection. shownConnections reads the cells left by the last
 * reload.
 */
#include "layout/KPLayoutContext.h"

#include "layout/KPConnectionCell.h"
#include "layout/KPSelectionCell.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPFloatingNode.h"
#include "styles/PMDocumentStyle.h"

namespace layoutcontextconnections_cpp {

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
            // A floating node without a target contributes nothing, even when it has a connection
            // object.
            if (floating && floating->connection() && floating->floatingTargetNode())
                connections << floating->connection().get();
        }
    }
    for (const auto &root : document.rootBranches())
        collectBranchConnections(root.get(), connections);
    return connections;
}

} // namespace layoutcontextconnections_cpp

using namespace layoutcontextconnections_cpp;

void KPLayoutContext::reloadConnections()
{
    if (!isMapViewLayout() || !_document)
        return;
    emptyLayer(_connectionLayer);
    for (KPNode *connection : connectionsOf(*_document)) {
        KPLayoutCell *cell = _connectionLayer->addCell(
            std::make_unique<KPConnectionCell>(this, _connectionLayer.get(), connection));
        // Registered by node, so a later change of the connection finds this cell through
        // cellForNode.
        setCellForNode(cell, connection);
    }
    _connectionLayer->invalidateLayout();
}

void KPLayoutContext::reloadSelection()
{
    if (!isMapViewLayout())
        return;
    // Emptied before the null check, so a missing selection clears the old markers.
    emptyLayer(_selectionLayer);
    if (!_selection)
        return;
    for (const auto &node : _selection->nodes()) {
        // The document becomes the selection when a removal leaves nothing else selected; it gets
        // no marker.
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
    // Here the document's setting no longer counts: a mask of DrawBranchConnections alone shows
    // them even with the setting off.
    return (_drawMask & DrawBranchConnections) != 0;
}

// The layer keeps ownership of the cells returned, which come in layer order; a null rectangle
// sets no limit on the area.
std::vector<KPLayoutCell *> KPLayoutContext::shownConnections(const QRectF *meeting)
{
    std::vector<KPLayoutCell *> shown;
    if (!_connectionLayer || !showsBranchConnections())
        return shown;
    for (const auto &cell : _connectionLayer->cells()) {
        auto *connection = static_cast<KPConnectionCell *>(cell.get());
        // Laid out first, since visibility and frame are read right after.
        connection->performLayoutIfNeeded();
        if (!connection->isBranchConnection() || !connection->isVisible())
            continue;
        if (meeting && !connection->frame().intersects(*meeting))
            continue;
        shown.push_back(connection);
    }
    return shown;
}
