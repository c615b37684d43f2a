#pragma once

#include <QToolButton>

// A tool of the export sheet's row of tools: its picture over its title,
// at least three pictures wide, and when chosen a light rounded plate
// behind it in place of a pressed bevel.
class KPToolButtonCell : public QToolButton
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPToolButtonCell)

public:
    explicit KPToolButtonCell(QWidget *parent = nullptr);

    // The standard size, widened to three times the picture's width.
    static QSize cellSize(QSize standard, QSize image);
    // The plate behind a chosen tool.
    static QRectF plateRect(const QRectF &frame);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
