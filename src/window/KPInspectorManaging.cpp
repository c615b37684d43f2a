/*
 * Keeps one inspector manager per window controller in a static table and connects its view to the
 * window's layout. inspectorManager() makes and registers a manager on demand,
 * existingInspectorManager() only looks one up, and the sidebar functions build on these two.
 */
#include "window/KPInspectorManaging.h"

#include "platform/RunLoop.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace inspectormanagingdetail {

const QString reloadKey = QStringLiteral("inspectorReloadSelection");

// Holds plain pointers and owns neither side; the entry is removed when its controller is
// destroyed.
QHash<const KPWindowController *, KPInspectorManaging *> &managers()
{
    static QHash<const KPWindowController *, KPInspectorManaging *> made;
    return made;
}

} // namespace inspectormanagingdetail

KPInspectorManaging::~KPInspectorManaging() = default;

KPInspectorManaging *KPInspectorManaging::existingInspectorManager(
    const KPWindowController *controller)
{
    return inspectormanagingdetail::managers().value(controller);
}

KPInspectorManaging *KPInspectorManaging::inspectorManager(KPWindowController *controller)
{
    using namespace inspectormanagingdetail;
    if (!controller)
        return nullptr;
    if (KPInspectorManaging *manager = existingInspectorManager(controller))
        return manager;
    const auto &make = KPWindowServices::current().makeInspectorManager;
    if (!make)
        return nullptr;
    KPInspectorManaging *manager = make(controller);
    if (!manager)
        return nullptr;
    managers().insert(controller, manager);
    // The manager is a child of the controller and dies after this signal.
    QObject::connect(
        controller, &QObject::destroyed, [controller] { managers().remove(controller); });
    // Must follow the insert: a lookup made from inside this call would otherwise find nothing and
    // make a second manager.
    manager->setController(controller);
    return manager;
}

bool KPInspectorManaging::wantsSidebar(KPWindowController *controller, bool fallback)
{
    // Asking makes the manager when there is none yet, unlike fillSidebar(), which leaves a window
    // without one alone.
    KPInspectorManaging *manager = inspectorManager(controller);
    return manager ? manager->activeInspectorType() != hiddenInspectorType : fallback;
}

void KPInspectorManaging::fillSidebar(
    KPWindowController *controller, QWidget *placeholder, bool leftSide)
{
    using namespace inspectormanagingdetail;
    KPInspectorManaging *manager = existingInspectorManager(controller);
    if (!manager)
        return;
    auto *layout = qobject_cast<QHBoxLayout *>(placeholder->layout());
    if (!layout)
        layout = new QHBoxLayout(placeholder);
    // The placeholder is a point wider than the sidebar: the spare point
    // separates the sidebar from the document area.
    layout->setContentsMargins(leftSide ? 0 : 1, 0, leftSide ? 1 : 0, 0);
    QWidget *target = manager->targetView();
    // The layout pass may come here repeatedly; the view is added only while the layout does not
    // hold it.
    if (target && layout->indexOf(target) < 0) {
        layout->addWidget(target);
        target->show();
    }
    platform::RunLoop::main().perform(
        controller, reloadKey,
        [controller] {
            // Looked up again when the block runs, because the manager may be gone by then.
            if (KPInspectorManaging *current = existingInspectorManager(controller))
                current->reloadSelection();
        },
        0);
}
