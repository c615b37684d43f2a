/*
 * Picks the menu that fits the object under a click, extends copies of it with spelling and icon
 * entries, and pops it up. startWithEvent records the click point and settles the node; chooseMenu
 * may then climb from that node to its parent and stores the node it ends on. The methods for each
 * kind of object borrow the window controller's shared menus and read the stored click point, so
 * the point has to be set before they run. The tool stays current while the menu shows and is
 * discarded just after it hides.
 */
#include "views/KPContextMenuTool.h"

#include "layout/KPBranchCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPSpellingMenu.h"
#include "views/KPViewSelection.h"
#include "views/KPWindowControlling.h"

#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace contextmenutool {

int tagOf(const QAction *action)
{
    // An action without the property gives an invalid variant, which reads as 0 and so matches
    // none of the three item tags.
    return action->property("tag").toInt();
}

// A menu of the same items, owned by the parent.
QMenu *copyOfMenu(const QMenu *menu, QObject *owner)
{
    // The owner is a plain QObject and cannot be a menu's parent, so the copy is tied to it
    // through the destroyed signal. A copy therefore outlives its own hiding and goes only after
    // the owner does.
    auto *copy = new QMenu(menu->title());
    QObject::connect(owner, &QObject::destroyed, copy, &QObject::deleteLater);
    // The actions are shared with the source menu, not cloned. Text, tag or data changed on one of
    // them shows in the window's own menu too.
    copy->addActions(menu->actions());
    return copy;
}

} // namespace contextmenutool

// An object of another kind is ignored and leaves the node as it was.
void KPContextMenuTool::setEditedObject(const Object &object)
{
    if (auto *const *node = std::get_if<KPNode *>(&object))
        _node = *node;
}

KPTool::Object KPContextMenuTool::editedObject() const
{
    if (_node)
        return _node.data();
    return {};
}

QMenu *KPContextMenuTool::documentMenu(KPNode *)
{
    KPWindowControlling *window = controller();
    return window ? window->documentMenu() : nullptr;
}

QMenu *KPContextMenuTool::pictureMenu(KPNode *)
{
    KPWindowControlling *window = controller();
    return window ? window->attachmentMenu() : nullptr;
}

QMenu *KPContextMenuTool::commentMenu(KPNode *node)
{
    // Floating texts borrow the picture menu; what differs is the spelling part, which needs a
    // text cell at the click point.
    return makeSpellingMenu(pictureMenu(node), context()->textCellAtPoint(_clickPoint));
}

QMenu *KPContextMenuTool::connectionMenu(KPNode *node)
{
    return pictureMenu(node);
}

QMenu *KPContextMenuTool::branchMenu(KPNode *node)
{
    KPWindowControlling *window = controller();
    auto *branch = qobject_cast<KPBranchNode *>(node);
    // A null result makes chooseMenu fall back to the document menu while the topic stays the
    // edited object.
    if (!window || !branch)
        return nullptr;
    KPTextCell *text = context()->textCellAtPoint(_clickPoint);
    // A word under the click is offered for correction only in this topic's
    // title: the click may have come through something lying over the map.
    if (text && text->node() != static_cast<KPNode *>(branch->titleNode()))
        text = nullptr;
    // Root topics, below level 1, get their own menu and no icon entries.
    if (branch->level() < 1)
        return makeSpellingMenu(window->rootMenu(), text);
    QMenu *menu = window->branchMenu();
    const QStringList icons = branch->icons();
    // Icon entries are put into a copy first, and makeSpellingMenu copies that copy if a misspelt
    // word was hit. With neither, the window's menu is returned untouched.
    return makeSpellingMenu(menu && !icons.isEmpty() ? withIconEntries(menu, icons) : menu, text);
}

QMenu *KPContextMenuTool::outlineBranchMenu(KPNode *node)
{
    KPWindowControlling *window = controller();
    auto *branch = qobject_cast<KPBranchNode *>(node);
    if (!window || !branch)
        return nullptr;
    if (branch->level() < 1)
        return window->rootMenu();
    QMenu *menu = window->outlineContextMenu();
    const QStringList icons = branch->icons();
    return menu && !icons.isEmpty() ? withIconEntries(menu, icons) : menu;
}

QMenu *KPContextMenuTool::makeSpellingMenu(QMenu *menu, KPTextCell *cell)
{
    if (!menu || !cell)
        return menu;
    const QString word = cell->misspellWordAtPoint(context()->convertPointToCell(_clickPoint, cell));
    if (word.isEmpty())
        return menu;
    // The entries belong to this one word, so they go into a copy; in the shared menu they would
    // still be there at the next click.
    QMenu *copy = contextmenutool::copyOfMenu(menu, this);
    KPSpellingMenu::insertEntries(copy, word, documentNode(), this,
        [this](const QString &guess) { correctSpelling(guess); });
    return copy;
}

// Finds the cell again from the stored click point, so no cell pointer has to stay valid while the
// menu is open.
void KPContextMenuTool::correctSpelling(const QString &guess)
{
    KPLayoutContext *layout = context();
    if (!layout)
        return;
    KPTextCell *cell = nullptr;
    // A hit anywhere on a topic leads to its title cell. For other nodes the cast yields null
    // unless the cell holds text, and then nothing is corrected.
    if (KPBranchCell *topic = layout->branchCellAtPoint(_clickPoint))
        cell = topic->titleCell();
    else if (KPNode *node = layout->nodeAtPoint(_clickPoint))
        cell = dynamic_cast<KPTextCell *>(layout->cellForNode(node));
    if (cell)
        cell->correctSpelling(guess, layout->convertPointToCell(_clickPoint, cell));
}

// Copies each menu on the way down to the removal submenu, because adding entries to a shared
// submenu would change the window's menu for good. With two icons the removal copy gains two
// entries, tagged 0 and 1.
QMenu *KPContextMenuTool::withIconEntries(QMenu *menu, const QStringList &icons)
{
    QMenu *copy = contextmenutool::copyOfMenu(menu, this);
    // actions() returns a list by value, so swapping items inside the loop does not disturb the
    // iteration.
    for (QAction *item : copy->actions()) {
        if (contextmenutool::tagOf(item) != topicInfoItemTag || !item->menu())
            continue;
        QMenu *info = contextmenutool::copyOfMenu(item->menu(), this);
        for (QAction *inner : info->actions()) {
            if (contextmenutool::tagOf(inner) != iconRemovalItemTag || !inner->menu())
                continue;
            QMenu *removals = contextmenutool::copyOfMenu(inner->menu(), this);
            for (qsizetype i = 0; i < icons.size(); ++i) {
                // The icon's name stands for its picture; the router finds
                // "removeIcon" along the focus chain.
                QAction *entry = removals->addAction(icons[i]);
                entry->setObjectName(QStringLiteral("removeIcon"));
                // The tag carries the icon's index in the topic's list, which tells apart two
                // entries with the same name.
                entry->setProperty("tag", int(i));
            }
            auto *replacement = new QAction(inner->text(), info);
            replacement->setProperty("tag", iconRemovalItemTag);
            replacement->setMenu(removals);
            // The old action marks the position, so the replacement goes in before the old one
            // leaves. Removing it here only detaches it from the copy; the window's menu keeps it.
            info->insertAction(inner, replacement);
            info->removeAction(inner);
        }
        auto *replacement = new QAction(item->text(), copy);
        replacement->setProperty("tag", topicInfoItemTag);
        replacement->setMenu(info);
        copy->insertAction(item, replacement);
        copy->removeAction(item);
    }
    return copy;
}

void KPContextMenuTool::startWithEvent(QEvent *event)
{
    ZT_ASSERT_PARAM(event);
    ZT_ASSERT_PARAM(context());
    KPDocumentNode *document = documentNode();
    // No menu is set on this path, so onSendEvent ends the tool at the next event.
    if (document->isStyleTemplate() || document->isReadonly())
        return;
    const auto *mouse = dynamic_cast<const QMouseEvent *>(event);
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    auto *outline = qobject_cast<KPOutlineMapView *>(canvasView());
    if (mouse) {
        // The event's local position counts from the widget that received it, which need not be
        // the canvas. The global position is therefore mapped back into the map or the outline's
        // viewport.
        _globalPoint = mouse->globalPosition().toPoint();
        if (map)
            _clickPoint = map->viewPointFromWidget(map->mapFromGlobal(mouse->globalPosition()));
        else if (outline)
            _clickPoint = outline->viewport()->mapFromGlobal(mouse->globalPosition());
        else
            _clickPoint = mouse->position();
    }
    // The outline's rows are no cells of the layout: the row under the click
    // names the topic, picked alone as a click on it would.
    if (!_node && outline) {
        if (KPBranchNode *row = outline->branchAtViewportPoint(_clickPoint.toPoint())) {
            KPViewSelection::setSelection(context(), KPSelection::selectionWithNode(row));
            _node = row;
        }
    } else if (!_node) {
        // A node handed in through setEditedObject takes precedence; the hit test runs only
        // without one.
        _node = context()->nodeAtPoint(_clickPoint);
    }
    // This may change _node, for instance from a topic's picture to the topic. The selection and
    // item data below must use the node the menu was chosen for.
    QMenu *menu = chooseMenu();
    if (!menu) {
        discardTool();
        return;
    }
    const KPSelection::Ptr selection = KPViewSelection::selection(context());
    if (!selection->containsNode(_node))
        KPViewSelection::setSelection(context(), KPSelection::selectionWithNode(_node));
    // The actions may be the window's shared ones, so their data is set afresh for each click.
    // Only top-level items are visited, not those in submenus.
    for (QAction *item : menu->actions())
        if (contextmenutool::tagOf(item) == objectItemTag)
            item->setData(QVariant::fromValue(static_cast<QObject *>(_node.data())));
    _menu = menu;
    if (KPWindowControlling *window = controller())
        window->adoptContextMenu(menu);
    // The menu runs on its own; the tool ends after the chosen item ran.
    connect(menu, &QMenu::aboutToHide, this, [this] {
        // Qt hides a menu before it triggers the chosen item. Discarding right here would clear
        // the node while the item may still ask for it.
        QTimer::singleShot(0, this, [this] { discardTool(); });
    });
    menu->popup(_globalPoint);
}

// The tests run in the order picture, comment, connection, topic, so a node that climbs to its
// parent is still caught by a later one. A picture inside a topic becomes the topic and gets the
// topic's menu. Whatever yields no menu ends at the document menu.
QMenu *KPContextMenuTool::chooseMenu()
{
    KPNode *node = _node;
    QMenu *menu = nullptr;
    if (node && node->isPicture()) {
        if (node->isFloating())
            menu = pictureMenu(node);
        else
            node = node->parentNode();
    }
    if (!menu && node && node->isComment()) {
        if (node->isFloating())
            menu = commentMenu(node);
        else
            node = node->parentNode();
    }
    if (!menu && node && node->isConnection())
        menu = connectionMenu(node);
    if (!menu && node && node->isBranch())
        menu = qobject_cast<KPOutlineMapView *>(canvasView()) ? outlineBranchMenu(node)
                                                              : branchMenu(node);
    if (!menu) {
        // A click on nothing makes the document itself the edited object.
        if (!node)
            node = documentNode();
        menu = documentMenu(node);
    }
    _node = node;
    return menu;
}

// While the menu shows it takes its own keys, Escape among them (the
// manager offers the tool none of a menu's events), and the tool ends once
// it hides. Without a menu (nothing to show) the next event ends it.
bool KPContextMenuTool::onSendEvent(QObject *, QEvent *)
{
    if (!_menu)
        discardTool();
    return false;
}

void KPContextMenuTool::discardTool()
{
    if (QMenu *menu = _menu) {
        // Cleared before hiding, so that events arriving meanwhile find no menu. The disconnect
        // keeps hide() from scheduling another discard, and keeps connections from piling up on a
        // window menu that is shown again.
        _menu = nullptr;
        menu->disconnect(this);
        menu->hide();
    }
    _node = nullptr;
    KPTool::discardTool();
}
