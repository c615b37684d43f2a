/*
 * Lets assistive tools read a mind map that is drawn rather than built from widgets. Once
 * install() has registered the factory, Qt asks it for interfaces; a map view gets a canvas that
 * makes one interface per exposed layout cell and keeps their ids by node and boundary flag. A
 * cell's interface holds the node, not the layout cell, and looks the cell up again for each
 * answer, so it survives a re-layout. The free functions decide which cells are exposed and how
 * they are worded. Change notices go through post(), which records them in a short shared trail
 * before passing them to Qt.
 */
#include "views/KPMapAccessibility.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPPictureCell.h"
#include "layout/KPTextCell.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "styles/PMBoundaryStyle.h"
#include "styles/PMBranchStyle.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "views/KPViewSelection.h"
#include "views/QNZoomSlider.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>
#include <functional>

namespace mapaccessibility {

// Looks the text up in the "Accessibility" translation context; Qt gives back the source text when
// there is no translation.
QString accessibilityText(const char *text)
{
    return QCoreApplication::translate("Accessibility", text);
}

// A null cell gives null, so callers need no check of their own before asking.
KPBranchGroupCell *asBoundary(KPLayoutCell *cell)
{
    return dynamic_cast<KPBranchGroupCell *>(cell);
}

// False for a null group, a node that is no topic, or a group without a layout context; otherwise
// the topic's boundary style decides.
bool boundaryShown(KPBranchGroupCell *group)
{
    auto *branch = group ? qobject_cast<KPBranchNode *>(group->node()) : nullptr;
    return branch && group->context()
        && group->context()->styleForBranch(branch)->boundaryStyle()->boundaryShow();
}

// A widget that says one of its texts itself: the announcement label speaks
// its text as a notification, the zoom slider its percentage ("125 %").
class AccessibleSayingWidget : public QAccessibleWidget
{
public:
    using Saying = std::function<QString(QWidget *)>;
    // The saying is a function rather than a string, so the text is worked out from the widget's
    // current state on each request.
    AccessibleSayingWidget(QWidget *widget, QAccessible::Role role, QAccessible::Text said, Saying saying)
        : QAccessibleWidget(widget, role)
        , _said(said)
        , _saying(std::move(saying))
    {
    }
    // One kind of text is replaced; requests for other kinds still get the stock widget answer.
    QString text(QAccessible::Text type) const override
    {
        return type == _said ? _saying(widget()) : QAccessibleWidget::text(type);
    }

private:
    QAccessible::Text _said;
    Saying _saying;
};

// Qt calls this with the object's class name and then its base classes' names until some factory
// answers. Null therefore means "not ours" and leaves the object to Qt's other factories.
QAccessibleInterface *factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("QNZoomSlider"))
        if (auto *slider = qobject_cast<QNZoomSlider *>(object))
            return new AccessibleSayingWidget(slider, QAccessible::Slider, QAccessible::Value,
                [](QWidget *shown) {
                    // The cast drops the fraction, so a value of 125.9 is said as "125 %".
                    return QStringLiteral("%1 %").arg(
                        qint64(static_cast<QNZoomSlider *>(shown)->doubleValue()));
                });
    if (className == QLatin1String("KPMindMapView"))
        if (auto *map = qobject_cast<KPMindMapView *>(object))
            return new KPAccessibleMapView(map);
    // Ordinary labels fall through to Qt's own interface. The object name has to be set before the
    // label is first queried, because Qt caches the interface it gets for an object.
    if (className == QLatin1String("QLabel") && object
        && object->objectName() == QLatin1String("KPAccessibilityAnnouncement"))
        return new AccessibleSayingWidget(static_cast<QWidget *>(object),
            QAccessible::Notification, QAccessible::Name,
            [](QWidget *shown) { return static_cast<QLabel *>(shown)->text(); });
    return nullptr;
}

// Bounds the trail: the 33rd notice pushes out the oldest.
constexpr qsizetype keptNotices = 32;

// One list shared by post(), postedNotices() and clearPostedNotices(), created on first use.
QList<KPMapAccessibility::Notice> &postedNoticesTrail()
{
    static QList<KPMapAccessibility::Notice> posted;
    return posted;
}

} // namespace mapaccessibility

using namespace mapaccessibility;

void KPMapAccessibility::install()
{
    static bool installed = false;
    // The exchange returns the former value: false on the first call, which goes on to install,
    // and true on later ones, which return here.
    if (std::exchange(installed, true))
        return;
    QAccessible::installFactory(factory);
}

// Finds the cell's interface through the map's canvas and sends its current title as the new
// value. Nothing is posted for a null map, for a node that is not exposed, or before install(),
// since the cast needs our own canvas class.
void KPMapAccessibility::postValueChanged(KPMindMapView *map, KPNode *node)
{
    auto *canvas = map
        ? dynamic_cast<KPAccessibleMapView *>(QAccessible::queryAccessibleInterface(map))
        : nullptr;
    QAccessibleInterface *cell = canvas ? canvas->interfaceForNode(node) : nullptr;
    if (!cell)
        return;
    QAccessibleValueChangeEvent changed(cell, cell->text(QAccessible::Name));
    post(changed);
}

// Records the notice first and hands it to Qt last, so the trail holds it whatever Qt does with
// the event.
void KPMapAccessibility::post(QAccessibleEvent &event)
{
    const void *subject = event.object();
    // An interface of a map cell has no QObject behind it, so the cell's node is taken as the
    // subject instead. The pointer is kept for comparing and does not keep the node alive.
    if (!subject)
        if (auto *cell = dynamic_cast<KPAccessibleCell *>(event.accessibleInterface()))
            subject = cell->node();
    QList<Notice> &posted = postedNoticesTrail();
    posted.append({ event.type(), subject });
    if (posted.size() > keptNotices)
        posted.removeFirst();
    QAccessible::updateAccessibility(&event);
}

// Returns a copy, so a list already handed out is not changed by later posts or by clearing.
QList<KPMapAccessibility::Notice> KPMapAccessibility::postedNotices()
{
    return postedNoticesTrail();
}

void KPMapAccessibility::clearPostedNotices()
{
    postedNoticesTrail().clear();
}

// The one test of what is exposed, used by the child list, the hit test and the lookup by node. It
// accepts null, which lets callers pass on the result of a failed lookup.
bool KPMapAccessibility::isCellActive(KPLayoutCell *cell)
{
    if (!cell || !cell->node())
        return false;
    // A boundary cell counts only while its style shows it, so the layout may hold one that is not
    // exposed.
    if (KPBranchGroupCell *group = asBoundary(cell))
        return boundaryShown(group);
    return dynamic_cast<KPBranchCell *>(cell) || dynamic_cast<KPTextCell *>(cell)
        || dynamic_cast<KPPictureCell *>(cell);
}

QString KPMapAccessibility::cellRoleTitle(KPLayoutCell *cell)
{
    KPNode *node = cell ? cell->node() : nullptr;
    if (!node)
        return {};
    if (asBoundary(cell))
        return accessibilityText("boundary");
    if (dynamic_cast<KPBranchCell *>(cell)) {
        // The cast is unchecked: it relies on a branch cell's node being a KPBranchNode.
        const qint64 level = static_cast<KPBranchNode *>(node)->level();
        if (level == 0)
            return accessibilityText("Central Topic");
        if (level == 1)
            return accessibilityText("Topic");
        // The number is filled in after translation, so a translator can place it freely; level 3
        // gives "Topic level 3".
        return accessibilityText("Topic level %1").arg(level);
    }
    if (dynamic_cast<KPTextCell *>(cell)) {
        // The node's own kind is tested before its parent's. A text that is neither a connection's
        // nor a comment's is a topic title if its parent is a topic, and otherwise gets no role.
        if (node->isConnection())
            return accessibilityText("Topic Connection Title");
        // A comment directly under the document floats; under any other parent it is a note.
        if (node->isComment())
            return node->parentNode() && node->parentNode()->isDocument()
                ? accessibilityText("Floating Comment")
                : accessibilityText("Comment Note");
        if (node->parentNode() && node->parentNode()->isBranch())
            return accessibilityText("Topic Title");
        return {};
    }
    if (dynamic_cast<KPPictureCell *>(cell))
        return node->parentNode() && node->parentNode()->isDocument()
            ? accessibilityText("Floating Picture")
            : accessibilityText("Picture");
    return {};
}

QString KPMapAccessibility::cellTitle(KPLayoutCell *cell)
{
    KPNode *node = cell ? cell->node() : nullptr;
    if (!node)
        return {};
    // A boundary shares its topic's node, so the role goes in front to tell the two apart:
    // "boundary, Budget" beside "Budget".
    if (asBoundary(cell))
        return QStringLiteral("%1, %2").arg(
            cellRoleTitle(cell), static_cast<KPBranchNode *>(node)->title());
    if (dynamic_cast<KPBranchCell *>(cell)) {
        auto *branch = static_cast<KPBranchNode *>(node);
        QString title = branch->title();
        const QStringList icons = branch->icons();
        if (icons.isEmpty())
            return title;
        // A topic "Plan" with icons a and b, neither having a tooltip, becomes "Plan Applied
        // icons: a b ", with a space after each name.
        title += icons.size() == 1 ? accessibilityText(" Applied icon: ")
                                   : accessibilityText(" Applied icons: ");
        // An icon the library has no tooltip for (or no library at all)
        // is still named, by its file name, rather than left silent.
        const KPDocumentIconsStorage *library = KPDocumentIconsStorage::installed();
        for (const QString &icon : icons) {
            const QString tip = library ? library->toolTipForName(icon) : QString();
            title += (tip.isEmpty() ? icon : tip) + QLatin1Char(' ');
        }
        return title;
    }
    // Of the text cells a comment's alone gives a title here. A topic's title is told by its
    // branch cell instead.
    if (dynamic_cast<KPTextCell *>(cell))
        return node->isComment() ? static_cast<KPCommentNode *>(node)->title() : QString();
    if (auto *picture = qobject_cast<KPPictureNode *>(node))
        return picture->title();
    return {};
}

// A cell -------------------------------------------------------------------------------------

KPAccessibleCell::KPAccessibleCell(KPMindMapView *map, KPNode *node, bool boundary)
    : _map(map)
    , _node(node)
    , _boundary(boundary)
{
}

// Looks the cell up afresh on each call. The result is null once the map or node has been
// destroyed, which clears the guarded pointers, or while the map has no context or the node has no
// cell. The boundary flag is needed because a topic and its boundary share one node.
KPLayoutCell *KPAccessibleCell::cell() const
{
    KPLayoutContext *context = _map ? _map->layoutContext() : nullptr;
    if (!context || !_node)
        return nullptr;
    if (_boundary)
        return context->branchGroupCellForNode(_node);
    if (_node->isBranch())
        return context->branchCellForNode(_node);
    return context->cellForNode(_node);
}

// False tells interfaceForCell() that this interface is stale and has to be replaced.
bool KPAccessibleCell::isValid() const
{
    return cell() != nullptr;
}

QWindow *KPAccessibleCell::window() const
{
    return _map ? _map->window()->windowHandle() : nullptr;
}

QAccessibleInterface *KPAccessibleCell::parent() const
{
    return _map ? QAccessible::queryAccessibleInterface(_map) : nullptr;
}

// The name is the cell's title and the description its role. Both helpers take a null cell, so a
// vanished one yields empty texts.
QString KPAccessibleCell::text(QAccessible::Text type) const
{
    KPLayoutCell *shown = cell();
    switch (type) {
    case QAccessible::Name:
        return KPMapAccessibility::cellTitle(shown);
    case QAccessible::Description:
        return KPMapAccessibility::cellRoleTitle(shown);
    default:
        return {};
    }
}

// Goes from cell to view coordinates, then to widget pixels and the screen. Rounding is outward,
// so the rectangle never cuts into the cell: a left edge of 10.2 with a width of 5.1 becomes 10 to
// 16.
QRect KPAccessibleCell::rect() const
{
    KPLayoutCell *shown = cell();
    if (!shown || !_map)
        return {};
    const QRectF inView = shown->context()->convertRectFromCell(shown->bounds(), shown);
    const QRect inMap = _map->widgetRectFromView(inView).toAlignedRect();
    return QRect(_map->mapToGlobal(inMap.topLeft()), inMap.size());
}

// A boundary is known by its flag even without a cell. Any other interface whose cell has vanished
// falls through to StaticText, as both casts fail on null.
QAccessible::Role KPAccessibleCell::role() const
{
    KPLayoutCell *shown = cell();
    if (_boundary)
        return QAccessible::Grouping;
    if (dynamic_cast<KPBranchCell *>(shown))
        return QAccessible::ListItem;
    if (dynamic_cast<KPPictureCell *>(shown))
        return QAccessible::Graphic;
    return QAccessible::StaticText;
}

QAccessible::State KPAccessibleCell::state() const
{
    QAccessible::State state;
    KPLayoutContext *context = _map ? _map->layoutContext() : nullptr;
    state.selectable = true;
    state.focusable = true;
    if (!context || !_node)
        return state;
    const KPSelection::Ptr selection = KPViewSelection::selection(context);
    state.selected = selection->containsNode(_node);
    // With three topics selected all three report selected, but focus belongs to the last one, and
    // only while the map itself has the keyboard.
    state.focused = state.selected && selection->lastNode() == _node && _map->hasFocus();
    return state;
}

void *KPAccessibleCell::interface_cast(QAccessible::InterfaceType type)
{
    // The cast has to be explicit: the action interface is the second base class, so its address
    // differs from this, and a plain void pointer to this would be read as the wrong type.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                : nullptr;
}

// doAction() has to handle each name listed here.
QStringList KPAccessibleCell::actionNames() const
{
    return { pressAction(), showMenuAction(), setFocusAction() };
}

QString KPAccessibleCell::localizedActionDescription(const QString &name) const
{
    if (name == pressAction() || name == setFocusAction())
        return QCoreApplication::translate("KPMindMapView", "Select");
    return QStringLiteral("Unsupported action");
}

void KPAccessibleCell::doAction(const QString &name)
{
    KPLayoutCell *shown = cell();
    KPLayoutContext *context = shown ? shown->context() : nullptr;
    if (!context)
        return;
    if (name == pressAction() || name == setFocusAction()) {
        // A node that is already selected leaves the selection alone, so pressing one of several
        // selected topics does not drop the others.
        if (!KPViewSelection::selection(context)->containsNode(_node))
            KPViewSelection::setSelection(context, KPSelection::selectionWithNode(_node));
        return;
    }
    if (name != showMenuAction() || !_map)
        return;
    // As a click there would: a release of the left button at the centre.
    const QRectF inView = context->convertRectFromCell(shown->bounds(), shown);
    const QPointF centre = _map->widgetRectFromView(inView).center();
    // A release event reports the buttons still held after it, hence NoButton there. The event
    // lives on the stack and is valid for the call below only.
    QMouseEvent release(QEvent::MouseButtonRelease, centre, _map->mapToGlobal(centre),
        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    KPToolManager::sharedManager().activateToolNamed(
        QStringLiteral("KPContextMenuTool"), context, &release);
}

// The canvas ---------------------------------------------------------------------------------

KPAccessibleMapView::KPAccessibleMapView(KPMindMapView *map)
    : QAccessibleWidget(
        map, QAccessible::Canvas, QCoreApplication::translate("KPMindMapView", "Mind Map"))
{
}

// The cell interfaces are registered with Qt by id, so they would stay in its cache after the
// canvas unless deleted here.
KPAccessibleMapView::~KPAccessibleMapView()
{
    for (const QAccessible::Id id : std::as_const(_cells))
        QAccessible::deleteAccessibleInterface(id);
}

// Null once the widget is being destroyed, which is why callers test the result.
KPMindMapView *KPAccessibleMapView::map() const
{
    return qobject_cast<KPMindMapView *>(object());
}

QString KPAccessibleMapView::text(QAccessible::Text type) const
{
    if (type == QAccessible::Name)
        return QCoreApplication::translate("KPMindMapView", "Mind Map");
    return QAccessibleWidget::text(type);
}

QWidget *KPAccessibleMapView::activeEditView() const
{
    auto *tool = qobject_cast<KPBranchTitleTool *>(KPToolManager::sharedManager().currentTool());
    // The tool manager is shared by all maps, so the contexts are compared to make sure the title
    // is being typed in this one.
    if (!tool || !tool->isActive() || !map() || tool->context() != map()->layoutContext())
        return nullptr;
    return tool->textView();
}

QAccessibleInterface *KPAccessibleMapView::editorInterface() const
{
    QWidget *edit = activeEditView();
    return edit ? QAccessible::queryAccessibleInterface(edit) : nullptr;
}

// Gives the same interface for the same node as long as it stays valid, which lets a tool
// recognise a child it met before. The cell must not be null; callers test it with isCellActive()
// first.
QAccessibleInterface *KPAccessibleMapView::interfaceForCell(KPLayoutCell *cell) const
{
    const bool boundary = asBoundary(cell) != nullptr;
    const QPair<KPNode *, bool> key(cell->node(), boundary);
    if (const QAccessible::Id id = _cells.value(key)) {
        QAccessibleInterface *known = QAccessible::accessibleInterface(id);
        // A node created at a deleted node's address finds the old entry, but that interface's
        // guarded pointer is null, so it is invalid and gets replaced.
        if (known && known->isValid())
            return known;
        QAccessible::deleteAccessibleInterface(id);
        _cells.remove(key);
    }
    auto *made = new KPAccessibleCell(map(), cell->node(), boundary);
    // Registering hands the interface to Qt, so only its id is kept here.
    _cells.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
}

QList<QAccessibleInterface *> KPAccessibleMapView::children() const
{
    if (QAccessibleInterface *editor = editorInterface())
        return { editor };
    KPLayoutContext *context = map() ? map()->layoutContext() : nullptr;
    if (!context)
        return {};
    // Layout comes first, because it can change both the stack and the pass count that make up the
    // key below.
    context->performLayoutIfNeeded();
    const std::vector<KPLayoutCell *> &stack = context->hitStack();
    const ChildrenKey key { context, context->layoutPassCount(), stack.data(), stack.size() };
    // A walk over 200 children calls this at least 200 times but builds the list once per layout
    // pass. An empty stack is never answered from the cache.
    if (key == _childrenKey && key.size)
        return _children;
    QList<QAccessibleInterface *> cells;
    for (KPLayoutCell *cell : stack)
        if (KPMapAccessibility::isCellActive(cell))
            cells.append(interfaceForCell(cell));
    _children = cells;
    _childrenKey = key;
    return cells;
}

QList<QAccessibleInterface *> KPAccessibleMapView::selectedChildren() const
{
    if (QAccessibleInterface *editor = editorInterface())
        return { editor };
    KPLayoutContext *context = map() ? map()->layoutContext() : nullptr;
    if (!context)
        return {};
    QList<QAccessibleInterface *> selected;
    // Selected nodes without an exposed cell are left out, so the list can be shorter than the
    // selection.
    for (const auto &node : KPViewSelection::selection(context)->nodes())
        if (QAccessibleInterface *cell = interfaceForNode(node.get()))
            selected.append(cell);
    return selected;
}

QAccessibleInterface *KPAccessibleMapView::interfaceForNode(KPNode *node) const
{
    KPLayoutContext *context = map() ? map()->layoutContext() : nullptr;
    if (!context || !node)
        return nullptr;
    // The branch cell is tried first so that a topic is represented as a whole; other nodes are
    // found by the general lookup.
    KPLayoutCell *cell = context->branchCellForNode(node);
    if (!cell)
        cell = context->cellForNode(node);
    return KPMapAccessibility::isCellActive(cell) ? interfaceForCell(cell) : nullptr;
}

int KPAccessibleMapView::childCount() const
{
    return int(children().size());
}

QAccessibleInterface *KPAccessibleMapView::child(int index) const
{
    const QList<QAccessibleInterface *> all = children();
    return index >= 0 && index < all.size() ? all.at(index) : nullptr;
}

// The const is cast away just to compare pointers; an unknown child gives -1.
int KPAccessibleMapView::indexOfChild(const QAccessibleInterface *child) const
{
    return int(children().indexOf(const_cast<QAccessibleInterface *>(child)));
}

QAccessibleInterface *KPAccessibleMapView::childAt(int x, int y) const
{
    KPMindMapView *view = map();
    KPLayoutContext *context = view ? view->layoutContext() : nullptr;
    if (!context)
        return nullptr;
    context->performLayoutIfNeeded();
    // Screen point to widget point to view point, where y runs upwards, to match the converted
    // cell bounds below.
    const QPointF point = view->viewPointFromWidget(view->mapFromGlobal(QPointF(x, y)));
    const std::vector<KPLayoutCell *> &stack = context->hitStack();
    // Walked from the end, so where exposed cells overlap the one latest in the stack answers.
    // Cells that are not exposed are passed over and do not hide those before them.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        KPLayoutCell *cell = *it;
        if (!KPMapAccessibility::isCellActive(cell))
            continue;
        if (context->convertRectFromCell(cell->bounds(), cell).contains(point))
            return interfaceForCell(cell);
    }
    return nullptr;
}

// While a title is being edited the selected children are just the editor, so the editor has the
// focus. Otherwise it is the last selected cell, in line with KPAccessibleCell::state().
QAccessibleInterface *KPAccessibleMapView::focusChild() const
{
    const QList<QAccessibleInterface *> selected = selectedChildren();
    return selected.isEmpty() ? QAccessibleWidget::focusChild() : selected.constLast();
}
