/*
 * Opens, switches and closes the panes of the window's inspector sidebar. Most changes go through
 * activateInspector, which remembers the last pane that was not the hidden type in
 * _lastInspectorType, so that the sidebar can come back with it. The object list is a tab of one
 * pane and needs a tab name as well, so showObjectList sets the manager itself and keeps that
 * memory up to date on its own.
 */
#include "window/KPWindowController.h"

#include "platform/Bundle.h"
#include "window/KPInspectorManaging.h"
#include "window/QNToolbarItem.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

void KPWindowController::addInspectorItems(QMenu *menu)
{
    menu->addSeparator();
    QAction *action = menu->addAction(tr("&Inspector"));
    action->setObjectName(QStringLiteral("toggleInspector"));
    // The sidebar as a whole, whichever pane it shows.
    action->setData(KPInspectorManaging::hiddenInspectorType);
    action->setCheckable(true);
    action->setShortcut(QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    action->setShortcutContext(Qt::WindowShortcut);
    _actions.append(action);
}

void KPWindowController::toggleInspector(QObject *sender)
{
    KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this);
    if (!manager)
        return;
    // A menu item names its type; the toolbar's segments the one chosen.
    qint32 type = KPInspectorManaging::hiddenInspectorType;
    // A sender that is neither an action nor an item with segments leaves the type at hidden, so
    // it can close the sidebar but not open it.
    if (auto *action = qobject_cast<QAction *>(sender))
        type = action->data().toInt();
    else if (auto *item = qobject_cast<QNToolbarItem *>(sender); item && item->segments())
        type = item->selectedSegmentTag();
    // For the menu item of the whole sidebar the hidden type means toggle: with pane 2 open it
    // closes, and the next use opens pane 2 again from _lastInspectorType.
    if (qobject_cast<QAction *>(sender) && type == KPInspectorManaging::hiddenInspectorType) {
        const bool shown = manager->activeInspectorType() != KPInspectorManaging::hiddenInspectorType;
        activateInspector(shown ? KPInspectorManaging::hiddenInspectorType : _lastInspectorType);
        return;
    }
    // Choosing the pane that is already active closes the sidebar.
    activateInspector(
        type == manager->activeInspectorType() ? KPInspectorManaging::hiddenInspectorType : type);
}

namespace windowinspectorsdetail {

constexpr qint32 mindMapInspectorType = 0;

QString objectsTab()
{
    return platform::Bundle::main().localizedString(QStringLiteral("Objects"));
}

} // namespace windowinspectorsdetail

bool KPWindowController::isObjectListShown() const
{
    using namespace windowinspectorsdetail;
    // The tab is compared by its localized title, so showObjectList must pass the same
    // objectsTab() string for this test to hold in every language.
    const KPInspectorManaging *manager = KPInspectorManaging::existingInspectorManager(this);
    // The tab last chosen is not shown while nothing it lists is selected:
    // the sidebar then shows the Document tab.
    return manager && manager->activeInspectorType() == mindMapInspectorType
        && manager->shownTab() == objectsTab();
}

void KPWindowController::showObjectList(bool shown)
{
    using namespace windowinspectorsdetail;
    KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this);
    if (!manager)
        return;
    if (!shown) {
        // Hides the sidebar only when the object list is what it shows; another pane or tab stays
        // open.
        if (isObjectListShown())
            activateInspector(KPInspectorManaging::hiddenInspectorType);
        return;
    }
    // Done here because this path bypasses activateInspector, which would otherwise record the
    // pane.
    _lastInspectorType = mindMapInspectorType;
    manager->setActiveInspectorType(mindMapInspectorType, objectsTab());
    validateActions();
}

void KPWindowController::manageResearch(QObject *)
{
    KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this);
    if (manager && manager->isValidInspector(KPInspectorManaging::researchInspectorType))
        manager->setActiveInspectorType(KPInspectorManaging::researchInspectorType,
            platform::Bundle::main().localizedString(QStringLiteral("Research")));
}

void KPWindowController::activateInspector(qint32 type)
{
    // Hiding must not overwrite the remembered pane, or the toggle would have nothing to bring
    // back.
    if (type != KPInspectorManaging::hiddenInspectorType)
        _lastInspectorType = type;
    if (KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(this))
        manager->setActiveInspectorType(type);
    validateActions();
}
