#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class KPDocumentNode;
class KPNode;

// The application's own pasteboard of copied nodes. The system clipboard only
// carries a marker type; the nodes stay here, in memory, so that any document
// window of the running program can paste them, as often as it likes:
//
//     KPLocalPasteboard::shared().saveNodes(selectedNodes, document);
//     for (const auto &node : KPLocalPasteboard::shared().restoreNodes())
//         target->insertBranch(...);          // fresh copies every time
//
// Copies stand on their own: detached from any document, with connections
// and task links inside the copied set pointing at the copies. The data of
// every embedded file the copied nodes use, at every level, is kept beside
// them, so a paste into another document loses nothing. Main thread only.
class KPLocalPasteboard
{
public:
    using NodeList = QList<std::shared_ptr<KPNode>>;

    static KPLocalPasteboard &shared();

    // Stores copies of the nodes (never the document node itself) and the
    // data of the embedded files they use, replacing what was stored.
    void saveNodes(const QList<KPNode *> &nodes, KPDocumentNode *document);
    // The stored copies themselves; empty before the first save.
    const NodeList &savedNodes() const { return _savedNodes; }
    // Fresh copies of the stored copies: no two pastes share a node.
    NodeList restoreNodes() const;
    // The stored data of one embedded file, by the name its reference
    // targets; null when none was stored.
    QByteArray savedResourceForReference(const QString &name) const;
    bool hasSavedNodes() const { return _saved; }

    void saveSourceLayoutName(const QString &name);
    const QString &savedSourceLayoutName() const { return _sourceLayoutName; }

    // Copies that stand on their own, one per node, in the given order.
    static NodeList cloneNodes(const QList<KPNode *> &nodes);

private:
    bool _saved = false;
    NodeList _savedNodes;
    QHash<QString, QByteArray> _savedResources;
    QString _sourceLayoutName;
};
