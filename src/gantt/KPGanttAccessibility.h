#pragma once

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

class KPGanttTaskBarCell;
class KPGanttTaskRelationCell;
class KPGanttView;
class KPNode;

// The chart's bars and links are drawn, not widgets, so the chart answers
// assistive tools itself: a pane named "Gantt View" whose children are the
// bars of the shown tasks in row order, then their links. A bar says its
// branch's title and its kind ("Critical Task", "Milestone"), a link which
// tasks it joins and how; both give their place on the screen. Children are
// found again through their nodes, so they follow every reload.
namespace KPGanttAccessibility {
// Makes the charts answer; once at start-up.
void install();

// Where a bar or link shows, in screen coordinates.
QRect screenRectOfBar(KPGanttView *chart, KPGanttTaskBarCell *cell);
QRect screenRectOfLink(KPGanttView *chart, KPGanttTaskRelationCell *cell);
} // namespace KPGanttAccessibility

// One bar (node: its branch) or one link (node: the link).
class KPAccessibleGanttItem : public QAccessibleInterface
{
public:
    KPAccessibleGanttItem(KPGanttView *chart, KPNode *node, bool link);

    KPGanttTaskBarCell *barCell() const;
    KPGanttTaskRelationCell *linkCell() const;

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
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override;

private:
    QPointer<KPGanttView> _chart;
    QPointer<KPNode> _node;
    bool _link;
};

// The chart.
class KPAccessibleGanttView : public QAccessibleWidget
{
public:
    explicit KPAccessibleGanttView(KPGanttView *chart);
    ~KPAccessibleGanttView() override;

    QString text(QAccessible::Text type) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    // A bar under the screen point; none (the chart itself) elsewhere.
    QAccessibleInterface *childAt(int x, int y) const override;

    // The active bars in row order, then the active links.
    QList<QAccessibleInterface *> children() const;

private:
    KPGanttView *chart() const;
    QAccessibleInterface *interfaceFor(KPNode *node, bool link) const;

    mutable QHash<QPair<KPNode *, bool>, QAccessible::Id> _items;
};
