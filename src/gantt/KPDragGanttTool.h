#pragma once

#include "dates/QNTimeSpanTask.h"

#include <QCursor>
#include <QLineF>
#include <QPointF>
#include <QRectF>
#include <optional>

class KPGanttTaskBarCell;
class KPGanttView;

// Direct editing on the Gantt chart: dragging a bar moves its task, its end
// handle changes the duration, the end of the completion bar the percent
// complete, the deadline mark the deadline, and a drag that leaves the bar
// vertically (or starts on a summary bar) links the task to the task it is
// released on. The chart feeds it its mouse events; nothing loops here:
//
//     KPDragGanttTool tool(chart);
//     if (tool.start(press)) { tool.drag(moved); tool.finish(released); }
//
// A drag changes the model at most once, on release, through the setters
// that register their own undo step. Main thread only.
class KPDragGanttTool
{
public:
    enum Zone { None = 0, Link = 1, Move = 2, Completion = 3, Duration = 4, Deadline = 5 };

    explicit KPDragGanttTool(KPGanttView *view);

    // The zone of a bar under a point in the row's coordinates.
    static Zone zoneForPoint(KPGanttTaskBarCell *cell, const QPointF &point);
    // The percent complete after dragging the completion end by dx over a
    // completion area width points wide, in steps of 5; none for no step.
    static std::optional<qint64> completionAfterDrag(qint64 before, double width, double dx);

    // The cursor of a zone: the link, completion and move cursors (hot
    // spots 7,7, 13,13 and 7,7), the resize cursor for the duration; none
    // (unchanged) for the deadline and no zone.
    static std::optional<QCursor> cursorForZone(Zone zone);
    // Shows the zone's cursor over the chart, when it has one.
    void updateCursorForZone(Zone zone);

    // Starts at a press in chart coordinates; false when no bar zone is there.
    bool start(const QPointF &point);
    void drag(const QPointF &point);
    // Commits the drag, when the pointer moved, and ends it.
    void finish(const QPointF &point);
    void cancel();
    bool isActive() const { return _cell != nullptr; }
    Zone zone() const { return _zone; }
    bool hasMoved() const { return _moved; }

    // Feedback in chart coordinates: a line (link) or an outline.
    bool showsLine() const { return _moved && _zone == Link; }
    QLineF feedbackLine() const { return QLineF(_point, _start); }
    bool showsFrame() const { return _moved && _zone != Link && !_frame.isNull(); }
    QRectF feedbackFrame() const { return _frame; }

private:
    void commit(const QPointF &point);
    QRectF inChart(const QRectF &rowFrame) const;

    KPGanttView *_view = nullptr;
    KPGanttTaskBarCell *_cell = nullptr;
    int _row = -1;
    Zone _zone = None;
    QPointF _start;
    QPointF _point;
    bool _moved = false;
    QRectF _frame;
    double _barX = 0;
    qint64 _complete = 0;
    double _completeWidth = 0;
    std::optional<QNTimeSpanTask> _duration;
};
