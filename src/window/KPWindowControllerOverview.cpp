/*
 * Shows, hides and retargets the overview of a window and keeps its menu item in step. Depending
 * on the application's layout mode, the overview is either one floating panel shared by the
 * windows or a child of this window. Because the floating one can belong to another window, being
 * visible is not enough: the code also compares its controller with this window.
 */
#include "window/KPWindowController.h"

#include "app/KPPreferences.h"
#include "views/KPOverviewInspector.h"

#include "model/KPDocumentLayout.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWindow>

namespace windowcontrolleroverview {
constexpr qint32 printLayout = 1000;

// With the floating form one overview serves every window and follows the active one.
KPOverviewInspector *sharedFloatingOverview()
{
    // The QPointer turns null if the overview is destroyed, and the next call then makes and
    // connects a new one.
    static QPointer<KPOverviewInspector> shared;
    if (!shared) {
        shared = new KPOverviewInspector(false, qApp);
        // The overview is the connection's context object, so the connection ends with it. A
        // hidden overview is not retargeted; toggleOverview sets its controller when it is shown.
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, shared, [] {
            if (KPWindowControlling *active = KPWindowControlling::activeController())
                if (shared && shared->isVisible())
                    shared->setController(active);
        });
    }
    return shared;
}
} // namespace windowcontrolleroverview

KPOverviewInspector *KPWindowController::overviewInspector()
{
    if (KPPreferences::applicationLayoutMode() != 0)
        return windowcontrolleroverview::sharedFloatingOverview();
    auto *overview = findChild<KPOverviewInspector *>(QString(), Qt::FindDirectChildrenOnly);
    if (!overview)
        overview = new KPOverviewInspector(true, this);
    return overview;
}

void KPWindowController::toggleOverview(QObject *)
{
    if (_documentLayout == windowcontrolleroverview::printLayout) {
        beep();
        return;
    }
    KPOverviewInspector *overview = overviewInspector();
    // If the shared overview shows another window, the command does not hide it but turns it to
    // this one.
    if (overview->isVisible() && overview->controller() == this) {
        overview->hide();
        return;
    }
    overview->setController(this);
    overview->show();
}

void KPWindowController::addOverviewItem(QMenu *viewMenu)
{
    viewMenu->addSeparator();
    QAction *action = viewMenu->addAction(tr("Show &Overview"));
    action->setObjectName(QStringLiteral("toggleOverview"));
    action->setCheckable(true);
    _actions.append(action);
    connect(
        viewMenu, &QMenu::aboutToShow, action, [this, action] { validateOverviewItem(action); });
}

bool KPWindowController::isOverviewShownHere() const
{
    // Asking makes no overview.
    const KPOverviewInspector *overview = KPPreferences::applicationLayoutMode() != 0
        ? windowcontrolleroverview::sharedFloatingOverview()
        : findChild<KPOverviewInspector *>(QString(), Qt::FindDirectChildrenOnly);
    return overview && overview->isVisible() && overview->controller() == this;
}

std::optional<bool> KPWindowController::validateOverviewItem(QAction *item) const
{
    // No value means that the item is not this method's concern; otherwise the result says whether
    // the command applies, which takes a document in a map layout other than print.
    if (item->objectName() != QLatin1String("toggleOverview"))
        return std::nullopt;
    const bool shown = isOverviewShownHere();
    item->setChecked(shown);
    item->setText(shown ? tr("Hide &Overview") : tr("Show &Overview"));
    return _document && _documentLayout != windowcontrolleroverview::printLayout
        && KPDocumentLayoutTypeForTag(_documentLayout) == KPDocumentLayoutTypeMap;
}
