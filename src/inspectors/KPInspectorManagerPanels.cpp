/*
 * Builds the floating panels from an arrangement kept in the user defaults, writes it back, and
 * drives showing, hiding and the pane menu. Work is done on first demand: panelViews() wraps each
 * pane in a view once, and panels() then distributes those views over panels, so even a query such
 * as areInspectorsVisible() may create them. Views outlive panels, so code that destroys a panel
 * detaches its views first and the next arrangement uses them again. Both lists hold guarded
 * pointers, and their accessors return just the entries still alive. saveInspectorPanels() writes
 * the keys that panels() reads, so the two must change together.
 */
#include "inspectors/KPInspectorManager.h"

#include "inspectors/KPInspectorPanel.h"
#include "inspectors/KPInspectorPanelGeometry.h"
#include "inspectors/KPObjectListInspector.h"
#include "platform/Bundle.h"
#include "platform/FrameDefaults.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace inspectorpanelsdetail {

const QString countKey = QStringLiteral("KPInspectorPanelCount");
const QString combinedPaneName = QStringLiteral("KPAttributesInspector");
const QString toggleInspectorAction = QStringLiteral("toggleInspector");

// Keys are indexed by panel and field: index 0 with "views" gives "KPInspectorPanel[0].views".
QString panelKey(qsizetype index, const char *field)
{
    return QStringLiteral("KPInspectorPanel[%1].%2").arg(index).arg(QLatin1String(field));
}

QString collapsedKey(const QString &name)
{
    return QStringLiteral("KPInspectorPanelView[%1].collapsed").arg(name);
}

// The name a panel's geometry is stored under. The panel's "frame" field holds this name, not the
// rectangle, so loading takes two lookups: "KPInspectorPanel[0].frame" gives
// "KPInspectorPanelFrame0", and that leads to the frame.
QString frameName(qsizetype index)
{
    return QStringLiteral("KPInspectorPanelFrame%1").arg(index);
}

} // namespace inspectorpanelsdetail

QList<KPInspectorPanelView *> KPInspectorManager::panelViews()
{
    using namespace inspectorpanelsdetail;
    if (!_madePanelViews) {
        // Set before the loop, so a nested call gets the views made so far and does not start a
        // second set.
        _madePanelViews = true;
        auto &defaults = platform::UserDefaults::standard();
        for (KPInspectorController *pane : subcontrollers()) {
            auto *view = new KPInspectorPanelView(this, pane);
            const QString key = collapsedKey(view->name());
            // Without a stored value the view keeps the state it was constructed with, whereas
            // boolValue() alone could not tell a missing entry from false.
            if (defaults.object(key).isValid())
                view->setCollapsed(defaults.boolValue(key));
            _panelViews.append(view);
        }
    }
    QList<KPInspectorPanelView *> views;
    for (const QPointer<KPInspectorPanelView> &view : std::as_const(_panelViews)) {
        if (view)
            views << view;
    }
    return views;
}

// Returns the live panels, building them from the defaults on the first call. Creating them does
// not go through showPanels(); callers that want them on screen ask for that separately.
QList<KPInspectorPanel *> KPInspectorManager::panels()
{
    using namespace inspectorpanelsdetail;
    const auto live = [this] {
        QList<KPInspectorPanel *> made;
        for (const QPointer<KPInspectorPanel> &panel : std::as_const(_panels)) {
            if (panel)
                made << panel;
        }
        return made;
    };
    if (_madePanels)
        return live();
    subcontrollers();
    auto &defaults = platform::UserDefaults::standard();
    const qint64 count = defaults.integer(countKey);
    // A missing count and a stored zero both lead to the default arrangement.
    // setDefaultsInspectorPanels() stores a count of 1 and calls back here, so the nested call
    // takes the building path below and the recursion ends.
    if (count <= 0) {
        setDefaultsInspectorPanels();
        return live();
    }
    _madePanels = true;
    const QList<KPInspectorPanelView *> views = panelViews();
    for (KPInspectorPanelView *view : views)
        view->updateInspectorView();
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect visible = screen ? screen->availableGeometry() : QRect(0, 0, 0, 0);
    QList<KPInspectorPanel *> unplaced;
    for (qint64 i = 0; i < count; ++i) {
        auto *panel = new KPInspectorPanel;
        if (defaults.object(panelKey(i, "visible")).isValid())
            panel->setInspectorVisible(defaults.boolValue(panelKey(i, "visible")));
        // The field is a list of view names joined by semicolons, so a name must not contain one.
        // Names matching no view are skipped.
        for (const QString &name : defaults.string(panelKey(i, "views")).split(QLatin1Char(';'))) {
            for (KPInspectorPanelView *view : views) {
                // A view already in a panel is passed over, so a name listed twice does not pull
                // it out of the earlier panel.
                if (view->name() == name && !view->panel()) {
                    panel->addPanelView(view);
                    break;
                }
            }
        }
        panel->arrangePanelViews();
        const QRect frame
            = platform::frameUsingName(defaults, defaults.string(panelKey(i, "frame")));
        if (frame.isValid()) {
            panel->resize(frame.size());
            panel->placeAt(frame.topLeft());
        } else {
            // Panels without a usable stored frame wait until the loop ends, because they are
            // stacked together and the stacking needs all their sizes.
            unplaced << panel;
        }
        _panels.append(panel);
    }
    QList<QSize> sizes;
    for (const KPInspectorPanel *panel : std::as_const(unplaced))
        sizes << panel->size();
    // QRect::bottom() is the last row inside the rectangle, so one is added to get the edge: a
    // screen 1080 high starting at 0 has bottom() 1079 and passes 1080.
    const QList<QPoint> corners = KPInspectorPanelGeometry::stackedTopRights(
        visible, screen ? screen->geometry().bottom() + 1 : 0, sizes);
    // The corners are top right ones while placeAt() takes the top left, so the width is
    // subtracted: a corner at x 1000 and a panel 250 wide give x 750.
    for (qsizetype i = 0; i < unplaced.size(); ++i)
        unplaced.at(i)->placeAt(corners.at(i) - QPoint(unplaced.at(i)->width(), 0));
    return live();
}

// Destroys the panels but keeps the views, and clears the flag so that the next panels() call
// reads the defaults again. The list is emptied before any deletion, so nothing reached from a
// destructor finds a half-deleted set.
void KPInspectorManager::dropPanels()
{
    for (const QPointer<KPInspectorPanel> &panel : std::exchange(_panels, {})) {
        if (!panel)
            continue;
        // A QWidget deletes its children, so a view left inside would go with the panel, and
        // panelViews() would not make it again.
        for (KPInspectorPanelView *view : panel->panelViews())
            view->setParent(nullptr);
        delete panel;
    }
    _madePanels = false;
}

// Replaces the stored arrangement with one panel holding all panes, then rebuilds from it. The old
// panels must go first, since panels() returns the existing ones while its flag is set.
void KPInspectorManager::setDefaultsInspectorPanels()
{
    using namespace inspectorpanelsdetail;
    dropPanels();
    auto &defaults = platform::UserDefaults::standard();
    defaults.setInteger(countKey, 1);
    defaults.setString(panelKey(0, "views"), _controllerNames.join(QLatin1Char(';')));
    // The frame's name is read from the entry that the next line removes, so these two lines
    // cannot be swapped.
    defaults.removeObject(defaults.string(panelKey(0, "frame")));
    defaults.removeObject(panelKey(0, "frame"));
    // Existing views survive the rebuild with their old state, so each is set explicitly: the
    // combined pane open, the others collapsed.
    for (KPInspectorPanelView *view : panelViews())
        view->setCollapsed(view->name() != combinedPaneName);
    panels();
}

KPInspectorPanel *KPInspectorManager::makeWindowForPanelView(KPInspectorPanelView *view)
{
    // The stored arrangement is built before the new panel is appended; otherwise a later first
    // call of panels() would add the stored panels after this one.
    panels();
    auto *panel = new KPInspectorPanel;
    _panels.append(panel);
    panel->addPanelView(view);
    panel->arrangePanelViews();
    return panel;
}

void KPInspectorManager::closeWindow(KPInspectorPanel *panel)
{
    _panels.removeAll(panel);
    for (KPInspectorPanelView *view : panel->panelViews())
        view->setParent(nullptr);
    panel->hide();
    // Deletion waits for the event loop, so a call coming from the panel's own event handling can
    // still return into it. The panel has already left the list by then.
    panel->deleteLater();
}

void KPInspectorManager::showPanels()
{
    for (KPInspectorPanel *panel : panels())
        panel->showPanel();
}

void KPInspectorManager::hidePanels()
{
    for (KPInspectorPanel *panel : panels())
        panel->hidePanel();
}

bool KPInspectorManager::areInspectorsVisible()
{
    const QList<KPInspectorPanel *> made = panels();
    return std::any_of(
        made.begin(), made.end(), [](const KPInspectorPanel *panel) { return panel->isVisible(); });
}

// Hides everything if at least one panel is visible, otherwise shows. inspectorVisible() records
// what the user wants shown and isVisible() what is on screen now.
void KPInspectorManager::toggleInspectorPanels()
{
    const QList<KPInspectorPanel *> made = panels();
    if (areInspectorsVisible()) {
        for (KPInspectorPanel *panel : made) {
            // Recorded before hiding, while isVisible() still tells which panels were open, so
            // that the next toggle can bring back that selection.
            panel->setInspectorVisible(panel->isVisible());
            panel->hidePanel();
        }
        return;
    }
    const bool anyWanted = std::any_of(made.begin(), made.end(),
        [](const KPInspectorPanel *panel) { return panel->inspectorVisible(); });
    // When every panel was closed on its own, none is marked as wanted, so all are marked before
    // showing.
    if (!anyWanted) {
        for (KPInspectorPanel *panel : made)
            panel->setInspectorVisible(true);
    }
    showPanels();
}

void KPInspectorManager::resetInspectors()
{
    setDefaultsInspectorPanels();
    showPanels();
}

// Hides the whole panel the view sits in, including any other views there, and marks it as
// unwanted. A view without a panel is left alone.
void KPInspectorManager::closeInspectorPanel(KPInspectorPanelView *view)
{
    if (KPInspectorPanel *panel = view->panel()) {
        panel->setInspectorVisible(false);
        panel->hidePanel();
    }
}

// In a visible panel this folds or unfolds the view. Otherwise the view is always unfolded, and
// its panel is shown or, if it has none, a new one is made for it.
void KPInspectorManager::togglePanelView(KPInspectorPanelView *view)
{
    KPInspectorPanel *panel = view->panel();
    if (panel && panel->isVisible()) {
        view->setCollapsed(!view->isCollapsed());
        return;
    }
    view->setCollapsed(false);
    if (!panel) {
        makeWindowForPanelView(view);
        return;
    }
    panel->setInspectorVisible(true);
    panel->showPanel();
}

void KPInspectorManager::bringToFrontPaneForName(const QString &className)
{
    KPInspectorController *pane = inspectorForName(className);
    KPInspectorPanelView *found = nullptr;
    // Reads the list directly, since panelViews() would create the views. With none made yet,
    // nothing matches and the call ends below.
    for (const QPointer<KPInspectorPanelView> &view : std::as_const(_panelViews)) {
        if (view && pane && view->controller() == pane)
            found = view;
    }
    if (!found)
        return;
    if (KPInspectorPanel *panel = found->panel()) {
        if (!panel->isVisible()) {
            found->setCollapsed(false);
            panel->setInspectorVisible(true);
            panel->showPanel();
        }
    } else {
        found->setCollapsed(false);
        makeWindowForPanelView(found);
    }
    found->setCollapsed(false);
}

void KPInspectorManager::saveInspectorPanels()
{
    using namespace inspectorpanelsdetail;
    // Without the second check, panels() below would build the whole set merely to save it.
    if (_targetView || !_madePanels)
        return;
    auto &defaults = platform::UserDefaults::standard();
    const QList<KPInspectorPanel *> made = panels();
    // Entries left from a larger earlier arrangement stay in the defaults but are not read, as
    // loading stops at this count.
    defaults.setInteger(countKey, made.size());
    for (qsizetype i = 0; i < made.size(); ++i) {
        KPInspectorPanel *panel = made.at(i);
        defaults.setString(panelKey(i, "frame"), frameName(i));
        platform::saveFrameUsingName(defaults, frameName(i), panel->geometry());
        QStringList names;
        for (const KPInspectorPanelView *view : panel->panelViews())
            names << view->name();
        defaults.setString(panelKey(i, "views"), names.join(QLatin1Char(';')));
        defaults.setBool(panelKey(i, "visible"), panel->inspectorVisible());
    }
    for (const KPInspectorPanelView *view : panelViews())
        defaults.setBool(collapsedKey(view->name()), view->isCollapsed());
}

// The first call records how many items the menu has of its own, and later calls delete from the
// top until that many remain. With 4 own items, 3 pane items and a separator there are 8, so the
// next call removes the first 4. The count is kept per manager, so every call must pass the same
// menu, with its own items unchanged in number.
void KPInspectorManager::menuNeedsUpdate(QMenu *menu)
{
    if (_fixedMenuItemsCount < 0)
        _fixedMenuItemsCount = int(menu->actions().size());
    while (menu->actions().size() > _fixedMenuItemsCount)
        delete menu->actions().constFirst();
    // Null for a menu without items of its own, in which case insertAction() appends.
    QAction *before = menu->actions().value(0);
    int added = 0;
    for (KPInspectorPanelView *view : panelViews()) {
        const QString title = view->controller() ? view->controller()->inspectorTitle() : QString();
        if (title.isEmpty())
            continue;
        auto *item = new QAction(title, menu);
        item->setObjectName(inspectorpanelsdetail::toggleInspectorAction);
        item->setData(++added);
        // The item can outlast its view, so the handler holds a guarded pointer and does nothing
        // once the view is gone.
        QPointer<KPInspectorPanelView> target = view;
        connect(item, &QAction::triggered, this, [this, target] {
            if (target)
                togglePanelView(target);
        });
        menu->insertAction(before, item);
    }
    if (added > 0)
        menu->insertSeparator(before);
    // A menu here has no validation pass of its own, so the items are
    // brought up to date while the menu is being filled.
    for (QAction *item : menu->actions())
        validateMenuItem(item);
}

// Updates the item's text, check mark and enabled state and returns whether it should be enabled.
// Separators and items with another object name are left untouched and count as enabled.
bool KPInspectorManager::validateMenuItem(QAction *item)
{
    using namespace inspectorpanelsdetail;
    if (item->isSeparator() || item->objectName() != toggleInspectorAction)
        return true;
    // An item without data also reads as 0 and is treated as the show/hide item.
    const int tag = item->data().toInt();
    const QList<KPInspectorPanelView *> views = panelViews();
    if (tag == 0) {
        const bool visible = areInspectorsVisible();
        item->setText(platform::Bundle::main().localizedString(
            visible ? QStringLiteral("Hide inspector") : QStringLiteral("Show inspector")));
        item->setChecked(false);
        item->setEnabled(true);
        return true;
    }
    KPInspectorPanelView *view = views.value(tag - 1);
    if (!view) {
        item->setEnabled(true);
        return true;
    }
    const bool applicable = view->controller() && view->controller()->isApplicable();
    const KPInspectorPanel *panel = view->panel();
    item->setCheckable(true);
    // Checked only when the pane can actually be seen: it applies, its panel is on screen and its
    // view is unfolded.
    item->setChecked(applicable && panel && panel->isVisible() && !view->isCollapsed());
    item->setEnabled(applicable);
    return applicable;
}

void KPInspectorManager::revealReference(KPReferenceNode *reference)
{
    const QString name = QStringLiteral("KPObjectListInspector");
    // The tab is selected by its localized title, so this string must match the title the object
    // list pane gives itself. Selecting it comes first, so that the pane is already chosen when
    // the reference is activated.
    setActiveInspectorType(0, platform::Bundle::main().localizedString(QStringLiteral("Objects")));
    bringToFrontPaneForName(name);
    if (auto *objects = qobject_cast<KPObjectListInspector *>(inspectorForName(name)))
        objects->activateViewForReference(reference, false);
}
