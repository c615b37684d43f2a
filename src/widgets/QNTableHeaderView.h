#pragma once

#include <QHash>
#include <QHeaderView>
#include <QPointer>

#include <QMenu>

// What one column header shows and offers: an image (by resource name)
// instead of the title, and a context menu of its own.
struct QNTableHeaderCell
{
    QString iconName;
    QPointer<QMenu> menu;
};

// A flat table header: a light rule under the sections, a short separator
// between them, an icon in place of the title where a column has one, and a
// context menu per column on a right click.
class QNTableHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit QNTableHeaderView(
        Qt::Orientation orientation = Qt::Horizontal, QWidget *parent = nullptr);

    QNTableHeaderCell headerCell(int logicalIndex) const { return _cells.value(logicalIndex); }
    void setHeaderCell(int logicalIndex, const QNTableHeaderCell &cell);

    // The menu of the column at `position`; none outside every column.
    QMenu *menuForPosition(const QPoint &position) const;
    // Where the 16-point icon goes in a section's rectangle.
    static QRect iconRect(const QRect &section);
    // The image of an icon name: a PNG among the resources, else the icon theme's.
    static QImage imageNamed(const QString &name);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QHash<int, QNTableHeaderCell> _cells;
};
