#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAbstractScrollArea;

// A list that stacks its child widgets top down at x 0, as wide as the
// widest of them, widening the horizontally expanding ones to that width,
// and keeps them stacked as children come, go and change size. Any number
// of such changes within one run-loop turn tile once, after a zero delay.
//
// It can also hold rows it has not made: given their number, their heights
// and a factory, it is as tall as all of them together but asks for a row's
// widget only once the row comes into view (in its window, through any
// scroll area around it):
//
//     list->setRows(objects.size(), heightOfRow, viewForRow);
//
// Main thread only.
class KPListView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPListView)

public:
    using RowHeight = std::function<int(int row)>;
    // Answers the row's widget, made or kept by the caller; the list parents
    // and places it.
    using RowView = std::function<QWidget *(int row)>;

    explicit KPListView(QWidget *parent = nullptr);
    ~KPListView() override;

    void tile();
    void needsTile();
    bool isTilePending() const { return _needsTile; }
    void removeAllSubviews();

    // Rows made on demand; every widget placed before is hidden.
    void setRows(int count, RowHeight height, RowView view);
    int rowCount() const { return int(_offsets.size()) - 1; }
    QRect rowFrame(int row) const;
    // The widget placed for the row; null before the row was seen.
    QWidget *placedViewForRow(int row) const { return _placed.value(row); }
    const QHash<int, QWidget *> &placedViews() const { return _placed; }
    // Scrolls the enclosing scroll area to show the row.
    void scrollToRow(int row);

Q_SIGNALS:
    // After each tiling, when the list may have changed its size.
    void tiled();

protected:
    void childEvent(QChildEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void subviewFrameChanged();
    QList<QWidget *> subviews() const;
    bool isRowMode() const { return !_offsets.isEmpty(); }
    // Rows meeting the rectangle, as [first, last).
    std::pair<int, int> rowsIn(const QRect &rect) const;
    void placeVisibleRows();
    void followScrollArea();

    bool _needsTile = false;
    // Row i spans [_offsets[i], _offsets[i + 1]); empty outside row mode.
    QList<int> _offsets;
    RowView _rowView;
    QHash<int, QWidget *> _placed;
    QPointer<QAbstractScrollArea> _scrollArea;
};
