#pragma once

#include "model/KPNode.h"
#include "platform/Bundle.h"

#include <QPointer>

// Records the inverse of a change of a scheduling node in the document's
// open undo step. The step name goes through the string table unless the
// caller hands it on unchanged; names starting with "_" leave the step unnamed.
// The closure keeps the node alive and runs only while the node object exists.
namespace KPSchedulingUndo {

template <class Node, class Action>
void record(Node *node, const QString &name, Action action, bool localize = true)
{
    KPUndoProxy undo
        = node->undoAction(localize ? platform::Bundle::main().localizedString(name) : name);
    if (!undo)
        return;
    const std::shared_ptr<KPNode> keep = node->weak_from_this().lock();
    const QPointer<Node> guard(node);
    undo.registerUndo([keep, guard, action = std::move(action)] {
        if (guard)
            action(guard.data());
    });
}

} // namespace KPSchedulingUndo
