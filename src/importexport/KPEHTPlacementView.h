#pragma once

#include "html/ui/KPEHTPlacement.h"

#include <QWidget>

class KPBranchNode;
class QMimeData;

// The editor of one branch's placement on its published page: its objects
// as boxes in rows. Boxes are dragged between and into rows (or onto a
// spacer, whose place they take), the gaps between them are dragged to share
// the row's width, and a box's context menu hides or shows its object and
// aligns it. Every change goes into the document at once.
class KPEHTPlacementView : public QWidget
{
    Q_OBJECT
public:
    explicit KPEHTPlacementView(QWidget *parent = nullptr);

    void setExportOptions(const QVariantMap &options);
    void setBranchNode(KPBranchNode *branch);
    QVariantMap placement() const { return _model.placement(); }
    void performLayout();
    KPEHTPlacement &model() { return _model; }

    static QVariantMap placementForNode(KPBranchNode *branch, const QVariantMap &exportOptions)
    {
        return KPEHTPlacement::placementForNode(branch, exportOptions);
    }

    static const char *const kDragType;

Q_SIGNALS:
    // After every change of rows or widths, once at the end of a width drag.
    void layoutChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;

private:
    int draggedPosition(const QMimeData *data) const;
    void startDrag(int record);
    void updateCursor(const QPoint &point);

    KPEHTPlacement _model;
    int _selectedIndex = -1;
    int _resizeGap = -1;
    int _pressedRecord = -1;
    QPoint _pressPoint;
};
