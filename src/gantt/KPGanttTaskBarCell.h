#pragma once

#include "dates/QNDateTime.h"
#include "styles/PMTaskStyle.h"

#include <QColor>
#include <QObject>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KPBranchNode;
class KPCalendarNode;
class KPGanttCellDataSource;
class KPGanttTaskBarCell;
class KPTaskNode;
class QPainter;

// The properties a style reads of a bar cell.
class KPGanttTaskBarCellProperties : public QObject
{
    Q_OBJECT

public:
    explicit KPGanttTaskBarCellProperties(KPGanttTaskBarCell *cell)
        : _cell(cell)
    {
    }
    // The height of the bar.
    Q_INVOKABLE double propTaskBarHeight() const;

private:
    KPGanttTaskBarCell *_cell;
};

// The content of one row of the Gantt chart: the bar of the row's task
// (standard, summary or milestone) with its completion, name, resources,
// critical-path outline and deadline mark. Frames are in row coordinates.
//
//     KPGanttTaskBarCell cell(branch, axis);
//     cell.setRowHeight(20);
//     QRectF bar = cell.taskFrame();     // from the task's dates on the axis
//
// On a scale of a day or coarser, dates at the limits of their day's working
// time snap to midnight, so a task covering its days' working time shows
// over whole days. Style expressions read a bar's height through the
// properties "task.standard.height" and "task.summery.height", which the
// chart's context answers from the task's cell. Main thread only.
class KPGanttTaskBarCell
{
public:
    KPGanttTaskBarCell(KPBranchNode *branch, KPGanttCellDataSource *dataSource);

    // What the bar-height properties are read from: made on first use, it
    // lives as long as the cell's present state (renewing the cell drops it).
    QObject *propertyObject();

    // The bar for its ends on the chart (already whole points).
    static QRectF barFrame(
        double x1, double x2, double rowHeight, double barHeight, bool milestone);
    // The dates as drawn: snapped to whole days where they touch their day's
    // working-time limits on a scale of a day or coarser; unchanged without
    // a calendar.
    static std::pair<QNDateTime, QNDateTime> snappedDates(const QNDateTime &begin,
        const QNDateTime &end, const KPCalendarNode *calendar, double spanSeconds);
    // Where the deadline mark stands: the end of the deadline day's working
    // time, or the following midnight on a day scale.
    static QNDateTime deadlineMoment(
        const QNDateTime &deadline, const KPCalendarNode *calendar, double spanSeconds);

    // The chart styles its cells as they are first used: the styler runs
    // once, before the cell next needs its style properties.
    void setStyler(std::function<void(KPGanttTaskBarCell *)> styler)
    {
        _styler = std::move(styler);
    }
    void applyStyle();
    // The frames are computed again when next asked.
    void setNeedsConstruct() { _constructed = false; }

    void constructCell(bool force = false);
    QRectF taskFrame();
    QRectF percentFrame();
    QRectF deadlineFrame();
    QRectF criticalFrame();
    QRectF taskNameFrame();
    QRectF resourcesFrame();
    QRectF relationFrameRight();
    QRectF relationFrameLeft();
    QRectF completeFrame();
    double pixelsForPercent(double value);
    QRectF completeDragFrame();
    QRectF durationDragFrame();
    bool hitTest(const QPointF &point);
    QRectF drawingRectForBounds(const QRectF &bounds);
    QSizeF cellSizeForBounds(const QRectF &bounds);
    // At least the right edge of what the row draws (drawingRectForBounds of
    // an empty rectangle), found without measuring text when the texts are
    // not measured yet: the chart is as wide as the furthest of its rows.
    double rightBound() { return rightBound(widthInputs()); }
    // What rightBound reads of the branch, which is costly to read: kept, it
    // gives the bound again on another chart start without reading it.
    struct WidthInputs
    {
        bool dated = false;
        QNDateTime from; // the bar's ends, snapped
        QNDateTime to;
        qsizetype titleSize = 0;
        qsizetype resourcesSize = 0;
    };
    WidthInputs widthInputs() const;
    double rightBound(const WidthInputs &inputs);
    // Draws the row; visible is the chart's visible rectangle.
    void drawWithFrame(
        QPainter *painter, const QRectF &frame, const QRectF &visible, bool printing = false);

    // A task its style hides has no bar, links or accessibility.
    static bool isTaskHidden(KPTaskNode *task);

    KPBranchNode *branch() const { return _branch; }
    KPTaskNode *task() const;
    bool isConstructed() const { return _constructed; }
    void invalidate()
    {
        _dataSource = nullptr;
        _styler = nullptr;
    }

    double rowHeight() const { return _rowHeight; }
    void setRowHeight(double height);
    double baseFontSize() const { return _baseFontSize; }
    void setBaseFontSize(double size);

    // Style, set by the chart.
    double barHeight = 8;
    double completionHeight = 4;
    double completionYPos = 2;
    QColor completionColor = Qt::black;
    QColor resourceColor = Qt::black;
    QColor textColor = Qt::black;
    QColor fillColor1 = PMTaskStyle::chartFillColor();
    QColor fillColor2 = PMTaskStyle::chartFillAltColor();
    int filltype = 0;
    int fillMode = 0;
    QColor borderColor = PMTaskStyle::chartBorderColor();
    double borderWidth = 1;
    int borderType = 1;
    double borderCornerWidth = 4;
    double borderCornerHeight = 4;
    QColor criticalColor = Qt::red;
    bool showPercent = true;
    bool showCritical = true;
    bool showResources = true;
    bool showTaskName = true;
    bool showDeadline = true;
    // Whether the project shows the critical path.
    bool projectShowsCriticalPath = false;
    // An inactive task's outline keeps its full opacity.
    bool increaseContrast = false;

    QString accessibilityRoleTitle() const;
    QString accessibilityCellTitle() const;
    bool isAccessibilityCellActive() const;

private:
    void measureText();
    // The bar's ends on the chart and the scale's span; false without dates.
    bool barEnds(double *x1, double *x2, double *spanSeconds) const;
    // The bar's dates snapped as the bar shows them.
    bool snappedEnds(QNDateTime *from, QNDateTime *to, double *spanSeconds) const;
    void buildPaths(bool milestone, bool summary, bool manual, double pixelRatio);
    const KPCalendarNode *calendar() const;

    KPBranchNode *_branch = nullptr;
    KPGanttCellDataSource *_dataSource = nullptr;
    std::function<void(KPGanttTaskBarCell *)> _styler;
    double _rowHeight = 0;
    double _baseFontSize = 11;
    bool _constructed = false;
    bool _textMeasured = false;
    QRectF _taskFrame;
    QRectF _criticalFrame;
    QRectF _relationFrameR;
    QRectF _relationFrameL;
    QRectF _percentFrame;
    QRectF _resourcesFrame;
    QRectF _taskNameFrame;
    QRectF _deadlineFrame;
    QString _title;
    QString _resources;
    QPainterPath _borderPath;
    QPainterPath _fillPath;
    bool _pathsBuilt = false;
    std::unique_ptr<KPGanttTaskBarCellProperties> _propertyObject;
};
