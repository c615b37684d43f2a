#pragma once

#include <QWidget>

// A row of a pane's list that draws a one-pixel separator in the grid
// colour along its bottom edge, inset 16 pixels at both ends.
class KPInspectorBoxView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int separatorInset = 16;

    explicit KPInspectorBoxView(QWidget *parent = nullptr);
    // Where the separator lies in a row of the size.
    static QRect separatorRect(const QSize &size);

protected:
    void paintEvent(QPaintEvent *event) override;
};
