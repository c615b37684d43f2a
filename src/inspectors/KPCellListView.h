#pragma once

#include <QList>
#include <QRectF>
#include <QWidget>

class KPReferenceInfoCell;

// Stacks link cells top down, with a gap around and between them, as wide as
// the scroll view it is the document of (else as wide as itself):
//
//     auto *list = new KPCellListView;
//     list->setSpacing(4);
//     list->addCell(cell);     // taken over; tiled after a zero delay
//
// Any number of changes in one run-loop turn lay the cells out once.
// Main thread only.
class KPCellListView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPCellListView)

public:
    explicit KPCellListView(QWidget *parent = nullptr);
    ~KPCellListView() override;

    void addCell(KPReferenceInfoCell *cell);
    const QList<KPReferenceInfoCell *> &cells() const { return _cells; }
    KPReferenceInfoCell *cellAtIndex(qsizetype index) const;
    void removeAllCells();
    // Empties the list but gives the cells back, parentless, to a caller
    // that keeps them for later.
    QList<KPReferenceInfoCell *> takeAllCells();
    qreal spacing() const { return _spacing; }
    void setSpacing(qreal spacing);
    // Frames of the last tiling, in cell order.
    const QList<QRectF> &rects() const { return _rects; }

    void setNeedsTile();
    bool needsTile() const { return _needsTile; }
    // Lays the cells out when a tiling is pending.
    void tile();
    void scrollToCell(KPReferenceInfoCell *cell);

Q_SIGNALS:
    // After each tiling, when the list may have changed its height.
    void tiled();

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void endEditing();
    void watchParent();

    QList<KPReferenceInfoCell *> _cells;
    QList<QRectF> _rects;
    qreal _spacing = 0;
    bool _needsTile = false;
    QWidget *_watchedParent = nullptr;
};
