#pragma once

#include <QAccessibleActionInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class KPLayoutCell;
class KPMindMapView;
class KPNode;

// The map's cells are drawn, not widgets, so the map view answers
// assistive tools itself: a canvas whose children are its topics, floating
// texts, pictures and shown boundaries, each with its title, what it is
// ("Central Topic", "Topic level 3", "Floating Comment", ...) as its
// description, its place on the screen, and two actions: Press selects it,
// Show Menu opens its context menu. While a title is typed in place, the
// editor is the canvas's only child. The answers are computed on every
// request from the layout context, so they follow every re-layout.
namespace KPMapAccessibility {
// Makes the map views, the zoom slider and the announcement labels answer;
// once at start-up.
void install();

// What a cell says about itself; an inactive cell is not exposed.
bool isCellActive(KPLayoutCell *cell);
// Tells assistive tools that what a node's cell on the map says has changed
// (its title written, or left as it was when an editor over it closed).
void postValueChanged(KPMindMapView *map, KPNode *node);
// A notice to assistive tools: its kind and what it is about (a widget, or
// the node of a map cell).
struct Notice
{
    QAccessible::Event type;
    const void *subject = nullptr;
    bool operator==(const Notice &) const = default;
};
// Posts the notice. The platform drops notices while no assistive tool
// listens, so the last few posted are kept, for the log and the tests.
void post(QAccessibleEvent &event);
QList<Notice> postedNotices();
void clearPostedNotices();
QString cellTitle(KPLayoutCell *cell);
QString cellRoleTitle(KPLayoutCell *cell);
} // namespace KPMapAccessibility

// One exposed cell, found again through its node: a re-layout may replace the cell.
class KPAccessibleCell : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // A boundary stands for the subtree around its topic's node.
    KPAccessibleCell(KPMindMapView *map, KPNode *node, bool boundary);

    KPLayoutCell *cell() const;
    KPNode *node() const { return _node; }

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text, const QString &) override { }
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    QString localizedActionDescription(const QString &name) const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<KPMindMapView> _map;
    QPointer<KPNode> _node;
    bool _boundary;
};

// The canvas.
class KPAccessibleMapView : public QAccessibleWidget
{
public:
    explicit KPAccessibleMapView(KPMindMapView *map);
    ~KPAccessibleMapView() override;

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    // The exposed cells in hit-test order, or the title editor alone.
    QList<QAccessibleInterface *> children() const;
    QList<QAccessibleInterface *> selectedChildren() const;
    // The exposed cell of a node (a topic's whole cell); null when not shown.
    QAccessibleInterface *interfaceForNode(KPNode *node) const;

private:
    KPMindMapView *map() const;
    QAccessibleInterface *interfaceForCell(KPLayoutCell *cell) const;
    QWidget *activeEditView() const;
    // The title editor's interface while a title is typed in place.
    QAccessibleInterface *editorInterface() const;

    mutable QHash<QPair<KPNode *, bool>, QAccessible::Id> _cells;
    // The exposed cells as of one layout pass: a screen reader walks the
    // children one index at a time.
    mutable QList<QAccessibleInterface *> _children;
    struct ChildrenKey
    {
        const void *context = nullptr;
        quint64 pass = 0;
        const void *stack = nullptr;
        size_t size = 0;
        bool operator==(const ChildrenKey &) const = default;
    };
    mutable ChildrenKey _childrenKey;
};
