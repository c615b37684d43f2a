#pragma once

#include <QWidget>

class KPGanttView;

// The time-scale header above the Gantt chart: it stays put while the chart
// scrolls under it and follows the chart's horizontal scrolling.
class KPGanttHeaderView : public QWidget
{
    Q_OBJECT

public:
    explicit KPGanttHeaderView(KPGanttView *ganttView);
    KPGanttView *ganttView() const { return _ganttView; }
    // The chart's flag: while the print layout renders the chart, the
    // header draws every interval of its frame, not only those exposed.
    bool neededForPrinting() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // A right click opens the scale popover.
    void mousePressEvent(QMouseEvent *event) override;

private:
    KPGanttView *_ganttView = nullptr;
};
