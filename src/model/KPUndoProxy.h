#pragma once

#include "platform/UndoManager.h"

#include <QString>

// Where model code records the inverse of a change it makes: the document's
// undo manager bound to the changed object. It is empty (false) when undo is
// off. Asking the document for it opens or extends the document's undo step
// and names the step (see KPDocumentNode::undoActionWithTarget).
//
//     if (KPUndoProxy undo = node->undoAction(QStringLiteral("Title")))
//         undo.registerUndo([node, old] { node->setTitle(old); });
class KPUndoProxy
{
public:
    KPUndoProxy() = default;
    KPUndoProxy(platform::UndoManager *manager, const void *target)
        : _manager(manager)
        , _target(target)
    {
    }

    explicit operator bool() const { return _manager != nullptr; }
    platform::UndoManager *manager() const { return _manager; }

    // Records the action in the open step.
    void registerUndo(platform::UndoManager::Action action) const
    {
        _manager->registerUndo(_target, std::move(action));
    }

private:
    platform::UndoManager *_manager = nullptr;
    const void *_target = nullptr;
};
