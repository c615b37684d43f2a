#pragma once

#include "capture/KPScreenSelectionGeometry.h"

#include <QWidget>

class KPScreenSelection;

// One screen's part of a region selection: a frameless window over the
// whole screen that shows the screen's frozen picture dimmed, the chosen
// region undimmed, and a cross-hair with the mouse's position or the
// region's size. Its mouse and key events drive the shared selection.
class KPScreenSelectionView : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPScreenSelectionView)

public:
    KPScreenSelectionView(
        KPScreenSelection &selection, const KPScreenGrab &grab, QWidget *parent = nullptr);

    const KPScreenGrab &grab() const { return _grab; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void drawLabel(QPainter &painter, QPointF origin, const QString &text);
    QSizeF labelSize(const QString &text) const;

    KPScreenSelection &_selection;
    KPScreenGrab _grab;
};
