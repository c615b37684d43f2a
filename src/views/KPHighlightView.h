#pragma once

#include <QWidget>

// The rubber band the selection tool lays over the canvas: a faint fill of
// the selection colour with a solid edge. It lets the mouse through.
class KPHighlightView : public QWidget
{
    Q_OBJECT

public:
    explicit KPHighlightView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
