#pragma once

#include "platform/UndoManager.h"

#include <QString>

// Where model code records the inverse of a change it makes: the document's
// undo manager bound to the changed object and to the change's name. It is
// empty (false) when undo is off; a name beginning with "_" names no step.
//
//     if (KPUndoProxy undo = node->undoAction(QStringLiteral("Title")))
//         undo.registerUndo([node, old] { node->setTitle(old); });
class KPUndoProxy
{
public:
    KPUndoProxy() = default;
    KPUndoProxy(platform::UndoManager *manager, const void *target, const QString &actionName)
        : _manager(manager)
        , _target(target)
        , _actionName(actionName)
    {
    }

    explicit operator bool() const { return _manager != nullptr; }
    platform::UndoManager *manager() const { return _manager; }

    // Records the action; the step takes the first display name given to it.
    void registerUndo(platform::UndoManager::Action action) const
    {
        _manager->registerUndo(_target, std::move(action));
        if (!_actionName.startsWith(QLatin1Char('_')) && _manager->undoActionName().isEmpty())
            _manager->setActionName(_actionName);
    }

private:
    platform::UndoManager *_manager = nullptr;
    const void *_target = nullptr;
    QString _actionName;
};
