#include "window/KPWindowController.h"

#include "window/KPInspectorManaging.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

void KPWindowController::addInspectorItems(QMenu *menu)
{
    menu->addSeparator();
    QAction *action = menu->addAction(tr("&Inspector"));
    action->setObjectName(QStringLiteral("toggleInspector"));
    action->setData(0);
    action->setCheckable(true);
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    action->setShortcutContext(Qt::WindowShortcut);
    _actions.append(action);
}

bool KPWindowController::validateInspectorItem(QAction *item) const
{
    KPInspectorManaging *manager = KPInspectorManaging::existingInspectorManager(this);
    const qint32 type = item->data().toInt();
    item->setChecked(manager && manager->activeInspectorType() == type);
    return _document && manager && manager->isValidInspector(type);
}

void KPWindowController::toggleInspector(QObject *sender)
{
    KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this);
    if (!manager)
        return;
    auto *action = qobject_cast<QAction *>(sender);
    const qint32 type = action ? action->data().toInt() : KPInspectorManaging::hiddenInspectorType;
    activateInspector(
        type == manager->activeInspectorType() ? KPInspectorManaging::hiddenInspectorType : type);
}

void KPWindowController::activateInspector(qint32 type)
{
    if (KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this))
        manager->setActiveInspectorType(type);
    validateActions();
}
