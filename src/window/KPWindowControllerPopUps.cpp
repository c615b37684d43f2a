// The toolbar's pull-downs (layouts, detail levels, numbering, focus mode)
// and the menu of the document's filters.
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "app/KPAssistantMenus.h"
#include "app/KPProfileManager.h"
#include "app/QNProfileManager.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "styles/PMDocumentStyle.h"
#include "window/QNToolbarItem.h"
#include "window/QNToolbarTable.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace windowpopupsdetail {

// Posted by toggleFocusMode and observed by windows with a focus mode pull-down, so both sides
// must use this same name.
const QString focusModeChangedNotification = QStringLiteral("KPFocusModeChanged");
constexpr QSize menuImageSize(16, 16);

QString localized(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

// The object name carries the command and the data its argument. Commands such as changeLevel read
// the "tag" property instead, which this helper does not set, so their callers add it themselves.
QAction *addEntry(QMenu *menu, const QString &title, const char *command, const QVariant &data)
{
    QAction *entry = menu->addAction(title);
    entry->setObjectName(QString::fromLatin1(command));
    entry->setData(data);
    return entry;
}

// The layout types the views pull-down offers, in its order.
QList<qint32> viewsTypes(bool styleTemplate)
{
    // A style template offers the map alone.
    if (styleTemplate)
        return { KPDocumentLayoutTypeMap };
    return { KPDocumentLayoutTypeMap, KPDocumentLayoutTypeOutline, KPDocumentLayoutTypeTimeline,
        KPDocumentLayoutTypeKanban, KPDocumentLayoutTypeYearwheel, KPDocumentLayoutTypeGantt };
}

QString viewNameForType(qint32 type)
{
    static const QHash<qint32, QString> names { { KPDocumentLayoutTypeMap,
                                                    QStringLiteral("mindmap") },
        { KPDocumentLayoutTypeOutline, QStringLiteral("outline") },
        { KPDocumentLayoutTypeGantt, QStringLiteral("gantt") },
        { KPDocumentLayoutTypeTimeline, QStringLiteral("timelineweb") },
        { KPDocumentLayoutTypeKanban, QStringLiteral("kanban") },
        { KPDocumentLayoutTypeYearwheel, QStringLiteral("yearwheel") },
        { KPDocumentLayoutTypeFishbone, QStringLiteral("fishbone") } };
    // The map type looks up "mindmap_title". A type missing from the table would look up just
    // "_title", so a new layout type needs a name here.
    return localized(names.value(type) + QStringLiteral("_title"));
}

// The views pull-down's picture of a layout: "toolbar_mapview_" and the
// layout's name, with "_" and the subtype's name for a tag that has one.
QIcon menuIconForTag(qint32 tag)
{
    QString subtype;
    const QString name = KPDocumentLayoutNameAndSubtypeForTag(tag, &subtype);
    // Without a name only the bare prefix would be left to look up, so an unknown tag gets an
    // empty icon.
    if (name.isEmpty())
        return {};
    return QNToolbarTable::imageNamed(QStringLiteral("toolbar_mapview_") + name
        + (subtype.isEmpty() ? QString() : QLatin1Char('_') + subtype));
}

// A layout type's picture is its default layout's, without a subtype.
QIcon menuIconForType(qint32 type)
{
    const QString name = KPDocumentLayoutNameForTag(KPDocumentDefaultTagForType(type));
    return name.isEmpty() ? QIcon()
                          : QNToolbarTable::imageNamed(QStringLiteral("toolbar_mapview_") + name);
}

QIcon swatch(const QColor &color)
{
    QPixmap pixmap(menuImageSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::darkGray);
    painter.setBrush(color);
    // The rectangle becomes 13 by 13 at (1, 1). The one-pixel outline adds a pixel at the right
    // and bottom, so the swatch covers 14 pixels and leaves a clear margin of 1 on each side.
    painter.drawRect(QRect(QPoint(0, 0), menuImageSize).adjusted(1, 1, -2, -2));
    return QIcon(pixmap);
}

QIcon iconImage(KPDocumentNode *node, const QString &name)
{
    // The picture is fitted into the menu size with its proportions kept: 32 by 16 becomes 16 by
    // 8. An unknown icon gives an empty one, so the entry still appears with its text.
    const QImage image = node->iconImageForId(name);
    return image.isNull() ? QIcon()
                          : QIcon(QPixmap::fromImage(image.scaled(
                              menuImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// The pull-down's entries are routed and vetted as the window's menus are.
QMenu *preparedMenu(QNToolbarItem *item)
{
    // Clearing first lets a setup method run again for the same item without doubling its entries.
    // The result is null for an item without a menu, and the setup methods then stop.
    QMenu *menu = item->popUpMenu();
    if (menu)
        menu->clear();
    return menu;
}

// A menu entry's or a toolbar item's tag; none for other senders.
int senderTag(const QObject *sender)
{
    // A toolbar item has its own tag, while menu entries carry theirs as a property. A null sender
    // or one without the property gives 0, which changeLevel and toggleFocusMode take as a real
    // value.
    if (const auto *item = qobject_cast<const QNToolbarItem *>(sender))
        return item->tag();
    return sender ? sender->property("tag").toInt() : 0;
}

} // namespace windowpopupsdetail

using namespace windowpopupsdetail;

void KPWindowController::_setupToolbarMapViewPopUp(QNToolbarItem *item)
{
    QMenu *menu = preparedMenu(item);
    if (!menu)
        return;
    const KPDocumentNode *node = documentNode();
    // Without a document the full list is offered, as only a style template shortens it.
    for (const qint32 type : viewsTypes(node && node->isStyleTemplate())) {
        const QList<qint32> tags = KPDocumentTagsForType(type);
        // A type with a single layout, or none listed, becomes a plain entry that switches to its
        // default tag. A type with several gets a submenu with one entry for each.
        if (tags.size() <= 1) {
            QAction *entry = addEntry(
                menu, viewNameForType(type), "switchToView", KPDocumentDefaultTagForType(type));
            entry->setCheckable(true);
            entry->setIcon(menuIconForType(type));
            continue;
        }
        QMenu *submenu = menu->addMenu(menuIconForType(type), viewNameForType(type));
        // The submenu's own action carries the default tag, as the plain entries do, so code
        // reading the data finds a layout at the top level too.
        submenu->menuAction()->setData(KPDocumentDefaultTagForType(type));
        for (const qint32 tag : tags) {
            QAction *entry = addEntry(submenu, viewNameForTag(tag), "switchToView", tag);
            entry->setCheckable(true);
            setNamesLayout(entry);
            entry->setIcon(menuIconForTag(tag));
        }
    }
    // The menu is handed to the router last, when its entries and submenus exist.
    KPActionRouter::shared().addMenu(menu);
}

void KPWindowController::_setupToolbarLevelsPopUp(QNToolbarItem *item)
{
    QMenu *menu = preparedMenu(item);
    if (!menu)
        return;
    const QNToolbarTable &table = QNToolbarTable::shared();
    // Each level once: a second "All Levels" at the end read as a fault.
    for (const int level : { 0, 1, 2, 3, 4 })
        addEntry(menu, table.caption(QStringLiteral("KPLevel%1").arg(level)), "changeLevel", level)
            ->setProperty("tag", level);
    KPActionRouter::shared().addMenu(menu);
}

void KPWindowController::_setupToolbarNumberingPopUp(QNToolbarItem *item)
{
    QMenu *menu = preparedMenu(item);
    if (!menu)
        return;
    int scheme = 0;
    for (const QString &title : numberingSchemeTitles()) {
        // The data takes the number before the tag's increment, so both hold the same scheme.
        QAction *entry = addEntry(menu, title, "switchDocumentNumbering", scheme);
        entry->setProperty("tag", scheme++);
        entry->setCheckable(true);
    }
    KPActionRouter::shared().addMenu(menu);
}

// The position in this list is the number that switchDocumentNumbering passes to the document: "I,
// I.I, I.I.I, ..." stands at 3. Reordering the titles or putting one in between would therefore
// change which scheme an entry selects.
QStringList KPWindowController::numberingSchemeTitles()
{
    static const char *const schemes[] = { "No numbering scheme", "1, 1.1, 1.1.1, ...",
        "i, i.i, i.i.i, ...", "I, I.I, I.I.I, ...", "a, a.a, a.a.a, ...", "A, A.A, A.A.A, ...",
        "1, 1.a, 1.a.i, 1.a.i.1, ...", "I, I.A, I.A.1, I.A.1.a, I.A.1.a.1, ..." };
    QStringList titles;
    for (const char *title : schemes)
        titles << localized(QString::fromLatin1(title));
    return titles;
}

void KPWindowController::_setupToolbarAIPopUp(QNToolbarItem *item)
{
    // Made anew each time the item is inserted: the commands are read then.
    QMenu *menu = preparedMenu(item);
    if (!menu)
        return;
    KPAssistantMenus::addAISuggestions2Menu(menu);
    KPActionRouter::shared().addMenu(menu);
}

void KPWindowController::_setupToolbarFocusModePopUp(QNToolbarItem *item)
{
    QMenu *menu = preparedMenu(item);
    if (!menu)
        return;
    // The step -1 is the "Off" entry; the others are scales in percent, so 200 reads "200%".
    // toggleFocusMode gets the step back as the tag.
    for (const int step : { -1, 100, 200, 400 }) {
        QAction *entry = addEntry(menu,
            step < 0 ? localized(QStringLiteral("Off")) : QStringLiteral("%1%").arg(step),
            "toggleFocusMode", step);
        entry->setProperty("tag", step);
        entry->setCheckable(true);
    }
    KPActionRouter::shared().addMenu(menu);
    _toolbarFocusModePopUpButton = item->button();
    // The setup can run again when the item is inserted anew. Dropping the earlier observer first
    // keeps the window from being told twice of one change.
    platform::NotificationCenter::defaultCenter().removeObserver(
        this, focusModeChangedNotification, nullptr);
    platform::NotificationCenter::defaultCenter().addObserver(this, focusModeChangedNotification,
        nullptr, [this](const platform::Notification &) { _notifyFocusModeChange(); });
}

// Brings the pull-down's icon in line with this window's own layout context, so it is right
// whichever window posted the change. A missing context counts as off, and a missing image leaves
// the old icon in place.
void KPWindowController::_notifyFocusModeChange()
{
    if (!_toolbarFocusModePopUpButton)
        return;
    KPLayoutContext *context = layoutContext();
    const QIcon image = QNToolbarTable::shared().imageForName(context && context->focusMode()
            ? QStringLiteral("KPFocusModeImage_On")
            : QStringLiteral("KPFocusModeImage_Off"));
    if (!image.isNull())
        _toolbarFocusModePopUpButton->setIcon(image);
}

void KPWindowController::switchDocumentNumbering(QObject *sender)
{
    KPDocumentNode *node = documentNode();
    if (!node || !sender)
        return;
    // The tag is the position in numberingSchemeTitles, with 0 for no numbering.
    node->setDocumentNumbering(sender->property("tag").toInt());
}

void KPWindowController::changeLevel(QObject *sender)
{
    if (KPLayoutContext *context = layoutContext())
        context->setDetailLevel(senderTag(sender));
}

void KPWindowController::toggleCompactMap(QObject *)
{
    if (KPLayoutContext *context = layoutContext())
        context->setCompactLayout(!context->isCompactLayout());
}

void KPWindowController::toggleFocusMode(QObject *sender)
{
    KPLayoutContext *context = layoutContext();
    if (!context)
        return;
    const int tag = senderTag(sender);
    // A negative tag always leaves focus mode, and 0 works as a switch. A tag such as 200 sets
    // that scale even when focus mode is already on, so choosing another percentage changes the
    // scale instead of leaving.
    if (tag < 0 || (tag == 0 && context->focusMode()))
        context->leaveFocusMode();
    else
        context->setFocusModeWithScale(tag);
    // Posted after the change, because the observers read the state from the context and not from
    // the notification.
    platform::NotificationCenter::defaultCenter().post(focusModeChangedNotification, this);
}

// Builds the menu from the document's legend, icons and custom filters as they are now. The menu
// has no parent, so the caller owns it. Without a document it is empty but not null, which lets
// addFilterItems walk its actions without a check.
QMenu *KPWindowController::filtersMenu()
{
    auto *menu = new QMenu;
    KPDocumentNode *node = documentNode();
    if (!node)
        return menu;
    menu->addSection(localized(QStringLiteral("Built-in Filters")));
    if (!node->legend().isEmpty()) {
        QMenu *legend = menu->addMenu(localized(QStringLiteral("Legend Filter")));
        for (const auto &entry : node->legend()) {
            // The legend's list can hold other nodes; those are passed over.
            auto *item = qobject_cast<KPLegendNode *>(entry.get());
            if (!item)
                continue;
            QAction *action
                = addEntry(legend, item->label(), "toggleLegendFilter", item->uniqueId());
            action->setCheckable(true);
            // An icon item shows its icon, other legend items a swatch of their colour.
            action->setIcon(item->type() == KPLegendNode::IconItem ? iconImage(node, item->icon())
                                                                   : swatch(item->color()));
        }
    }
    const QStringList icons = node->allIcons();
    if (!icons.isEmpty()) {
        QMenu *iconsMenu = menu->addMenu(localized(QStringLiteral("Icons Filter")));
        for (const QString &name : icons)
            addEntry(iconsMenu, name, "toggleIconsFilter", name)->setIcon(iconImage(node, name));
        menu->addSeparator();
        addEntry(menu, localized(QStringLiteral("Reset Built-in Filter")), "clearFilter", {});
        menu->addSeparator();
    }
    menu->addSection(localized(QStringLiteral("Custom Filters")));
    // The same list fills the entries that toggle a filter and those that delete one. Both carry
    // the filter's unique id, so filters with equal names stay apart.
    const auto filters = node->filterSet()->filters();
    for (const auto &filter : filters)
        addEntry(menu, localized(filter->name()), "togglePowerFilter", filter->uniqueId())
            ->setCheckable(true);
    menu->addSeparator();
    QMenu *deleting = menu->addMenu(localized(QStringLiteral("Delete Filter")));
    for (const auto &filter : filters)
        addEntry(deleting, localized(filter->name()), "deletePowerFilter", filter->uniqueId());
    addEntry(menu, localized(QStringLiteral("Manage Filters...")), "managePowerFilters", {});
    KPActionRouter::shared().addMenu(menu);
    return menu;
}

void KPWindowController::addFilterItems(QMenu *viewMenu)
{
    viewMenu->addSeparator();
    QAction *focus = addEntry(viewMenu, tr("Topic &Focus"), "toggleFilter", {});
    focus->setCheckable(true);
    focus->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    _actions.append(focus);
    // Made anew each time it opens, so it always shows the document's
    // filters as they are.
    QMenu *filters = viewMenu->addMenu(tr("Fi&lters"));
    connect(filters, &QMenu::aboutToShow, this, [this, filters] {
        filters->clear();
        // The fresh menu lives only until the end of this handler and deletes what it still owns.
        // Actions and submenus are therefore moved to the lasting menu first, or they would vanish
        // before it shows.
        std::unique_ptr<QMenu> fresh(filtersMenu());
        for (QAction *action : fresh->actions()) {
            action->setParent(filters);
            if (QMenu *submenu = action->menu())
                submenu->setParent(filters, submenu->windowFlags());
            filters->addAction(action);
        }
    });
    // After the filling above, so the fresh items are vetted before they show.
    KPActionRouter::shared().addMenu(filters);
    QAction *compact = addEntry(viewMenu, tr("&Compact Map"), "toggleCompactMap", {});
    compact->setCheckable(true);
    _actions.append(compact);
    viewMenu->addSeparator();
    // This entry calls its method directly and has no command name, unlike the entries made with
    // addEntry.
    viewMenu->addAction(
        tr("Customize &Toolbar..."), this, [this] { runToolbarCustomizationPalette(nullptr); });
}
