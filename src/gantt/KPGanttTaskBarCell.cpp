/*
 * Places and paints one row of the chart: the task's dates become a bar frame, the frame becomes
 * paths, and the paths and texts are painted. Work is done on demand in stages, each guarded by a
 * flag: the frame getters reach constructCell, the text frames go through measureText, and
 * drawWithFrame builds the paths last. A pending styler runs before the frames are computed, since
 * it may change the sizes they depend on. Clearing _constructed is enough to renew everything,
 * because the next construction also clears the text and path flags.
 */
#include "gantt/KPGanttTaskBarCell.h"

#include "dates/KPTaskHelper.h"
#include "foundation/graphics/NSBezierPathAdditions.h"
#include "gantt/KPGanttCellDataSource.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "properties/PMReference.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "styles/PMTaskStyle.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <tuple>

namespace {

constexpr qint64 ganttBarDaySeconds = 86400;

// Division in C++ rounds toward zero, so seconds before the base date are first moved down by a
// day less one second. For example, 90000 gives 86400, while -1 gives -86400 and not 0.
qint64 ganttBarMidnight(const QNDateTime &date)
{
    const qint64 s = date.baseSeconds();
    return (s >= 0 ? s / ganttBarDaySeconds : (s - ganttBarDaySeconds + 1) / ganttBarDaySeconds)
        * ganttBarDaySeconds;
}

// Whether the date lies exactly at its day's start (or end) of working time.
bool ganttBarAtWorkingLimit(const QNDateTime &date, const KPCalendarNode *calendar, bool start)
{
    // The calendar is used without a test, so callers check it for null first. A date for which it
    // has no day node is at no limit.
    const KPWeekDayNode *day = calendar->day(date, false);
    if (!day)
        return false;
    // The limit counts as seconds after midnight: with work starting at 08:00 it is 28800, so only
    // a date exactly 28800 seconds into its day matches.
    const std::optional<QNDateTime> limit = start ? day->startWorkingTime() : day->endWorkingTime();
    return limit && date.baseSeconds() == ganttBarMidnight(date) + limit->baseSeconds();
}

// Both measuring and drawing take their font from here, so the text fits the frames measured for
// it. The size is cut to whole pixels and kept at 1 or more, because Qt refuses a pixel size of
// zero or less: 11.7 gives 11, and 0.4 gives 1.
QFont ganttBarFont(double size)
{
    QFont font;
    font.setPixelSize(std::max(1, int(size)));
    return font;
}

// The factor multiplies the alpha the colour already has, so a half-transparent colour faded by
// 0.1 ends at 0.05.
QColor ganttBarFaded(QColor color, double factor)
{
    color.setAlphaF(float(color.alphaF() * factor));
    return color;
}

} // namespace

KPGanttTaskBarCell::KPGanttTaskBarCell(KPBranchNode *branch, KPGanttCellDataSource *dataSource)
    : _branch(branch)
    , _dataSource(dataSource)
{
    // A function-local static is initialised once, so the two names are registered with the first
    // cell and not again for later ones. Both names lead to the same property.
    static const bool registered = [] {
        for (const char *name : { "task.standard.height", "task.summery.height" })
            PMReference::registerProperty(QLatin1String(name),
                &KPGanttTaskBarCellProperties::staticMetaObject, "propTaskBarHeight");
        return true;
    }();
    Q_UNUSED(registered);
}

QObject *KPGanttTaskBarCell::propertyObject()
{
    if (!_propertyObject)
        _propertyObject = std::make_unique<KPGanttTaskBarCellProperties>(this);
    return _propertyObject.get();
}

// Asking for the frame may run the styler and construct the cell. A milestone answers 14 whatever
// barHeight is, and a cell that was never constructed answers 0.
double KPGanttTaskBarCellProperties::propTaskBarHeight() const
{
    return _cell->taskFrame().height();
}

// Gives null without a branch, and also when the branch's node is of another type, so callers test
// the result.
KPTaskNode *KPGanttTaskBarCell::task() const
{
    return _branch ? dynamic_cast<KPTaskNode *>(_branch->taskNode().get()) : nullptr;
}

// Only a real change drops the frames; setting the same height again costs nothing. The new frames
// are computed when one is next asked for.
void KPGanttTaskBarCell::setRowHeight(double height)
{
    if (height != _rowHeight) {
        _rowHeight = height;
        _constructed = false;
    }
}

void KPGanttTaskBarCell::setBaseFontSize(double size)
{
    if (size != _baseFontSize) {
        _baseFontSize = size;
        _constructed = false;
    }
}

// The project node itself serves as the calendar. The result is null without a data source, a
// document or a project, and the date functions here accept that.
const KPCalendarNode *KPGanttTaskBarCell::calendar() const
{
    KPDocumentNode *document = _dataSource ? _dataSource->documentNode() : nullptr;
    return document ? dynamic_cast<KPCalendarNode *>(document->project()) : nullptr;
}

QRectF KPGanttTaskBarCell::barFrame(
    double x1, double x2, double rowHeight, double barHeight, bool milestone)
{
    // A milestone is a 14-point square centred on x1, and x2 is not used. In a row of height 20
    // with x1 at 100, it covers 93 to 107 and starts at y 2.
    if (milestone)
        return QRectF(x1 - 7, std::ceil((rowHeight - 14) / 2) - 1, 14, 14);
    // The bar is at least 15 points wide and 4 high, so a very short task can still be seen and
    // hit. With ends 100 and 150, a row of 20 and a bar height of 8, the frame is x 100, y 5,
    // width 51, height 8.
    return QRectF(x1, std::ceil((rowHeight - barHeight) / 2) - 1, std::max(x2 - x1, 14.0) + 1,
        std::max(4.0, barHeight));
}

// With work from 08:00 to 17:00, a task from Monday 08:00 to Monday 17:00 is drawn from Monday
// 00:00 to Tuesday 00:00. The two ends are tested separately, so a task that starts at 10:00 keeps
// its start even if its end snaps.
std::pair<QNDateTime, QNDateTime> KPGanttTaskBarCell::snappedDates(const QNDateTime &begin,
    const QNDateTime &end, const KPCalendarNode *calendar, double spanSeconds)
{
    QNDateTime from = begin;
    QNDateTime to = end;
    // Without a project there is no working time to snap to.
    if (!calendar || spanSeconds < ganttBarDaySeconds)
        return { from, to };
    const QString day = QStringLiteral("1D");
    if (ganttBarAtWorkingLimit(from, calendar, true)) {
        // A task without duration at the start of work must move both ends together, or it would
        // gain a width of the hours since midnight. The comparison has to come before from is
        // changed.
        if (from == to)
            to = KPTaskHelper::floor(to, day);
        from = KPTaskHelper::floor(from, day);
    }
    if (ganttBarAtWorkingLimit(to, calendar, false))
        to = KPTaskHelper::floor(KPTaskHelper::addTime(to, day), day);
    return { from, to };
}

QNDateTime KPGanttTaskBarCell::deadlineMoment(
    const QNDateTime &deadline, const KPCalendarNode *calendar, double spanSeconds)
{
    const KPWeekDayNode *day = calendar ? calendar->day(deadline, false) : nullptr;
    const std::optional<QNDateTime> endOfWork = day ? day->endWorkingTime() : std::nullopt;
    // The end of work is added to the deadline as seconds after midnight: a deadline of Monday
    // 00:00 with work ending at 17:00 gives Monday 17:00. Without a calendar or an end of work the
    // deadline stays as it is.
    QNDateTime moment = QNDateTime::dateTimeWithBaseSeconds(
        deadline.baseSeconds() + (endOfWork ? endOfWork->baseSeconds() : 0));
    // Without a calendar every day counts as working, so only a deadline at midnight moves on to
    // the next day.
    const bool working = !calendar || calendar->isWorkingDay(deadline);
    const bool atMidnight = deadline.baseSeconds() == ganttBarMidnight(deadline);
    if (spanSeconds >= ganttBarDaySeconds && (!working || atMidnight)) {
        const QString oneDay = QStringLiteral("1D");
        // Adding the day before flooring gives the midnight that closes the deadline's day: Monday
        // 17:00 becomes Tuesday 17:00, then Tuesday 00:00.
        moment = KPTaskHelper::floor(KPTaskHelper::addTime(moment, oneDay), oneDay);
    }
    return moment;
}

void KPGanttTaskBarCell::applyStyle()
{
    if (!_styler)
        return;
    // The styler is taken out of the member before it runs. If it asks this cell for a frame,
    // applyStyle then finds nothing pending and does not call it again. The member is cleared
    // explicitly because a moved-from std::function has no specified state.
    const auto styler = std::move(_styler);
    _styler = nullptr;
    styler(this);
}

// The outputs are written only when the result is true. An empty time span counts as 0 seconds,
// which is below a day and so turns snapping off.
bool KPGanttTaskBarCell::snappedEnds(QNDateTime *from, QNDateTime *to, double *spanSeconds) const
{
    if (!_branch || !_dataSource)
        return false;
    const std::optional<QNDateTime> begin = _branch->beginDate();
    const std::optional<QNDateTime> end = _branch->endDate();
    if (!begin || !end)
        return false;
    const QString span = _dataSource->timeSpan();
    *spanSeconds = span.isEmpty() ? 0 : KPTaskHelper::asSeconds(span);
    std::tie(*from, *to) = snappedDates(*begin, *end, calendar(), *spanSeconds);
    return true;
}

// Snapping works on dates and rounding on positions, so the rounding comes last and barFrame
// receives whole points.
bool KPGanttTaskBarCell::barEnds(double *x1, double *x2, double *spanSeconds) const
{
    QNDateTime from, to;
    if (!snappedEnds(&from, &to, spanSeconds))
        return false;
    *x1 = std::nearbyint(_dataSource->positionForTime(from));
    *x2 = std::nearbyint(_dataSource->positionForTime(to));
    return true;
}

void KPGanttTaskBarCell::constructCell(bool force)
{
    // The style comes before the test of _constructed and before any frame, since barHeight and
    // the show flags decide what is computed below.
    applyStyle();
    if (_constructed && !force)
        return;
    // A cell without dates returns with _constructed still false: the earlier frames stay as they
    // were, and each later request tries again.
    double x1 = 0, x2 = 0, spanSeconds = 0;
    if (!barEnds(&x1, &x2, &spanSeconds))
        return;
    // The paths are drawn from _taskFrame, so a new frame makes them out of date.
    _pathsBuilt = false;
    KPTaskNode *taskNode = task();
    const bool milestone = taskNode && taskNode->isMilestone();
    _taskFrame = barFrame(x1, x2, _rowHeight, barHeight, milestone);
    // Emptied first, so that a deadline which was removed or hidden leaves no mark; drawing skips
    // an empty frame.
    _deadlineFrame = QRectF();
    _criticalFrame = _taskFrame.adjusted(-2, -2, 2, 2);
    const double handleY = _taskFrame.y() + _taskFrame.height() / 2;
    // The link handles are 14-point squares that touch the bar's sides, with their tops at the
    // bar's middle height.
    _relationFrameR = QRectF(_taskFrame.right(), handleY, 14, 14);
    _relationFrameL = QRectF(_taskFrame.x() - 14, handleY, 14, 14);
    // This is the full width of the bar; completeFrame narrows it to the part that is done.
    _percentFrame = QRectF(
        _taskFrame.x(), _taskFrame.y() + completionYPos, _taskFrame.width(), completionHeight);
    // A text that is not shown is kept empty, so it takes no width later and is not drawn.
    _title = showTaskName ? _branch->title() : QString();
    _resources = showResources ? _branch->resources() : QString();
    // The texts are measured when their frames are first asked.
    _textMeasured = false;
    if (showDeadline && taskNode) {
        if (const std::optional<QNDateTime> deadline = taskNode->deadline()) {
            const QNDateTime mark = deadlineMoment(*deadline, calendar(), spanSeconds);
            _deadlineFrame = QRectF(
                std::nearbyint(_dataSource->positionForTime(mark)) - 7, _taskFrame.y(), 14, 14);
        }
    }
    _constructed = true;
}

void KPGanttTaskBarCell::measureText()
{
    // Construction comes first because it may clear _textMeasured and because the texts are placed
    // from the right link handle.
    constructCell();
    if (!_constructed || _textMeasured)
        return;
    _textMeasured = true;
    const double textX = _relationFrameR.right();
    const auto frameOf = [this](double x, const QString &text) {
        // An empty text still has a position, so the resources start 6 points after where the
        // title would end. Having no size, it does not enlarge the united rectangles.
        if (text.isEmpty())
            return QRectF(x, _taskFrame.y(), 0, 0);
        const QSizeF size
            = QFontMetricsF(ganttBarFont(_baseFontSize)).size(Qt::TextSingleLine, text);
        return QRectF(
            x, std::floor((_rowHeight - size.height()) / 2) - 2, size.width(), size.height());
    };
    _taskNameFrame = frameOf(textX, _title);
    _resourcesFrame = frameOf(textX + _taskNameFrame.width() + 6, _resources);
}

KPGanttTaskBarCell::WidthInputs KPGanttTaskBarCell::widthInputs() const
{
    WidthInputs inputs;
    double spanSeconds = 0;
    if (!snappedEnds(&inputs.from, &inputs.to, &spanSeconds))
        return inputs;
    inputs.dated = true;
    // Both lengths are taken without looking at showTaskName or showResources, since the style may
    // not have been applied yet.
    inputs.titleSize = _branch->title().size();
    inputs.resourcesSize = _branch->resources().size();
    return inputs;
}

double KPGanttTaskBarCell::rightBound(const WidthInputs &inputs)
{
    // Once the texts are measured and no styler is pending, the exact edge is known and the inputs
    // are not used.
    if (_constructed && _textMeasured && !_styler)
        return drawingRectForBounds(QRectF()).right();
    // Found without the style, which is costly to read: the bar as wide as
    // a task's (a milestone's is narrower), both texts shown, and no
    // character wider than three times the font's size.
    if (!inputs.dated)
        return 0;
    // The kept dates are placed on the axis as it is now, so dated inputs need a data source that
    // is still set. For ends at 100 and 150, a title of 5 characters, no resources and font size
    // 11, the bound is 100 + 50 + 1 + 14 + 198 + 6 = 369.
    const double x1 = std::nearbyint(_dataSource->positionForTime(inputs.from));
    const double x2 = std::nearbyint(_dataSource->positionForTime(inputs.to));
    // One character is added as a margin, and the font size is held at 1 or more as in
    // ganttBarFont. An empty text adds nothing.
    const auto bound = [this](qsizetype size) {
        return size == 0 ? 0.0 : double(size + 1) * 3 * std::max(1.0, _baseFontSize);
    };
    return x1 + std::max(x2 - x1, 14.0) + 1 + 14 + bound(inputs.titleSize) + 6
        + bound(inputs.resourcesSize);
}

// Each getter brings its field up to date before returning a copy. The two text frames need
// measureText; the others stop at constructCell and avoid the cost of measuring.
#define KP_GANTT_BAR_FRAME(name, field, prepare)                                                   \
    QRectF KPGanttTaskBarCell::name()                                                              \
    {                                                                                              \
        prepare();                                                                                 \
        return field;                                                                              \
    }
KP_GANTT_BAR_FRAME(taskFrame, _taskFrame, constructCell)
KP_GANTT_BAR_FRAME(percentFrame, _percentFrame, constructCell)
KP_GANTT_BAR_FRAME(deadlineFrame, _deadlineFrame, constructCell)
KP_GANTT_BAR_FRAME(criticalFrame, _criticalFrame, constructCell)
KP_GANTT_BAR_FRAME(taskNameFrame, _taskNameFrame, measureText)
KP_GANTT_BAR_FRAME(resourcesFrame, _resourcesFrame, measureText)
KP_GANTT_BAR_FRAME(relationFrameRight, _relationFrameR, constructCell)
KP_GANTT_BAR_FRAME(relationFrameLeft, _relationFrameL, constructCell)
#undef KP_GANTT_BAR_FRAME

double KPGanttTaskBarCell::pixelsForPercent(double value)
{
    // The value is a percentage and is not limited to 100: for a bar 51 wide, 40 gives 20.4.
    return percentFrame().width() * value * 0.01;
}

QRectF KPGanttTaskBarCell::completeFrame()
{
    QRectF frame = percentFrame();
    frame.setWidth(pixelsForPercent(_branch ? double(_branch->complete()) : 0));
    return frame;
}

QRectF KPGanttTaskBarCell::completeDragFrame()
{
    const QRectF complete = completeFrame();
    const QRectF bar = taskFrame();
    // The strip reaches from 4 points before the end of the completed part to 1 point after it,
    // and 1 point above and below the bar.
    return QRectF(complete.right() - 4, bar.y() - 1, 5, bar.height() + 2);
}

QRectF KPGanttTaskBarCell::durationDragFrame()
{
    const QRectF bar = taskFrame();
    // The strip starts 1 point inside the bar's right edge, so a bar ending at 151 is gripped from
    // 150 to 155. The maximum keeps it from starting left of a bar without width.
    return QRectF(std::max(bar.right() - 1, bar.x()), bar.y() - 1, 5, bar.height() + 2);
}

bool KPGanttTaskBarCell::hitTest(const QPointF &point)
{
    constructCell();
    // The point is in row coordinates and only the bar counts, not its texts or handles. Testing
    // _constructed keeps frames left from earlier dates from being hit.
    return _constructed && _taskFrame.contains(point);
}

QRectF KPGanttTaskBarCell::drawingRectForBounds(const QRectF &bounds)
{
    measureText();
    // The two link handles lie on either side of the bar, so their union covers its whole width.
    // Only the position of bounds is used, to move the result out of row coordinates.
    return _relationFrameL.united(_relationFrameR)
        .united(_taskNameFrame)
        .united(_resourcesFrame)
        .translated(bounds.topLeft());
}

QSizeF KPGanttTaskBarCell::cellSizeForBounds(const QRectF &bounds)
{
    measureText();
    return _relationFrameL.united(_relationFrameR)
        .united(_taskNameFrame)
        .united(_resourcesFrame)
        .united(bounds)
        .size();
}

void KPGanttTaskBarCell::buildPaths(bool milestone, bool summary, bool manual, double pixelRatio)
{
    const double x = _taskFrame.x(), y = _taskFrame.y();
    const double w = _taskFrame.width(), h = _taskFrame.height();
    const auto polygon = [](std::initializer_list<QPointF> points) {
        QPainterPath path;
        path.addPolygon(QPolygonF(QList<QPointF>(points)));
        path.closeSubpath();
        return path;
    };
    // A manual task has two posts 4 points wide as its border and a plain rectangle as its fill,
    // half as high for a summary. This shape is made again on each call, while the others are kept
    // until the next construction.
    if (manual) {
        _borderPath = QPainterPath();
        _borderPath.addRect(x, y, 4, h);
        _borderPath.addRect(x + w - 4, y, 4, h);
        _fillPath = QPainterPath();
        _fillPath.addRect(summary ? QRectF(x, y, w, h / 2) : _taskFrame);
        return;
    }
    if (_pathsBuilt)
        return;
    _pathsBuilt = true;
    // With one device pixel per point, a thin line on a whole coordinate would spread over two
    // pixels and look blurred. Half a point moves it onto one pixel.
    const QTransform shift = pixelRatio == 1.0 ? QTransform::fromTranslate(0.5, 0.5) : QTransform();
    // The milestone's fill is a diamond 3 points inside the border's, which leaves a gap between
    // them.
    if (milestone) {
        _borderPath = shift.map(polygon({ { x, y + h / 2 }, { x + w / 2, y }, { x + w, y + h / 2 },
            { x + w / 2, y + h }, { x, y + h / 2 } }));
        _fillPath = shift.map(polygon({ { x + 3, y + h / 2 }, { x + w / 2, y + 3 },
            { x + w - 3, y + h / 2 }, { x + w / 2, y + h - 3 }, { x + 3, y + h / 2 } }));
        return;
    }
    if (summary) {
        switch (borderType) {
        case 1:
        case 2:
        case 3:
            // The ends hang lower than the middle: with a height of 8, the middle is 5 high and
            // the points reach down to 11.
            _borderPath = polygon({ { x, y }, { x + w, y }, { x + w, y + h + 3 },
                { x + w - 7, y + h - 3 }, { x + 7, y + h - 3 }, { x, y + h + 3 } });
            _fillPath = _borderPath;
            break;
        case 4: {
            // A thin band between two end lines: with a height of 8 the band is 2 high, and the
            // lines run from 3 above the bar to 3 below it.
            const QRectF r = _taskFrame.adjusted(0, 3, 0, -3);
            _borderPath = QPainterPath();
            _borderPath.addRect(r);
            for (const double endX : { r.left(), r.right() }) {
                _borderPath.moveTo(endX, r.y() - 6);
                _borderPath.lineTo(endX, r.bottom() + 6);
            }
            _fillPath = _borderPath;
            break;
        }
        case 5: {
            const QRectF r(x, y, w, h - 10);
            const double b = r.bottom();
            _fillPath = QPainterPath();
            _fillPath.addRect(r);
            _borderPath = _fillPath;
            // The end strokes go into the border only, so the fill stays a plain rectangle.
            _borderPath.moveTo(r.x(), b);
            _borderPath.lineTo(r.x() + 4, b + 5);
            _borderPath.lineTo(r.x(), b + 10);
            _borderPath.lineTo(r.x() + 6, b + 10);
            _borderPath.moveTo(r.right(), b);
            _borderPath.lineTo(r.right() - 4, b + 5);
            _borderPath.lineTo(r.right(), b + 10);
            _borderPath.lineTo(r.right() - 6, b + 10);
            break;
        }
        case 6:
            _borderPath = polygon({ { x, y }, { x + w, y }, { x + w, y + h + 2 },
                { x + w - 4, y + h + 2 }, { x + w - 4, y + h - 4 }, { x + 4, y + h - 4 },
                { x + 4, y + h + 2 }, { x, y + h + 2 } });
            _fillPath = _borderPath;
            break;
        case 7:
            _borderPath = polygon({ { x, y }, { x + w, y }, { x + w, y + h },
                { x + w - 7, y + h - 4 }, { x + w - 3, y + h - 4 }, { x + w - 3, y + h - 8 },
                { x + 3, y + h - 8 }, { x + 3, y + h - 4 }, { x + 7, y + h - 4 }, { x, y + h } });
            _fillPath = _borderPath;
            break;
        case 8:
            _borderPath
                = polygon({ { x, y }, { x + w, y }, { x + w, y + h }, { x + w - 3, y + h + 6 },
                    { x + w - 6, y + h }, { x + 6, y + h }, { x + 3, y + h + 6 }, { x, y + h } });
            _fillPath = _borderPath;
            break;
        case 9: {
            // Only the middle part is filled. The two end caps belong to the border and are just
            // outlined.
            _fillPath = QPainterPath();
            _fillPath.addRect(_taskFrame.adjusted(7, 0, -7, 0));
            _borderPath = _fillPath;
            _borderPath.addPath(polygon(
                { { x, y }, { x + 7, y }, { x + 7, y + h }, { x + 3, y + h + 4 }, { x, y + h } }));
            _borderPath.addPath(polygon({ { x + w, y }, { x + w - 7, y }, { x + w - 7, y + h },
                { x + w - 3, y + h + 4 }, { x + w, y + h } }));
            break;
        }
        default:
            _borderPath = QPainterPath();
            _borderPath.addRoundedRect(_taskFrame, borderCornerWidth, borderCornerHeight);
            _fillPath = _borderPath;
            break;
        }
        _borderPath = shift.map(_borderPath);
        _fillPath = shift.map(_fillPath);
        return;
    }
    if (borderCornerWidth > 0 || borderCornerHeight > 0) {
        // The corners are cut with straight lines, each cut limited to half the bar so that
        // opposite cuts cannot cross. With a height of 8 and corners of 4 by 4, the cuts meet and
        // each end becomes a point.
        const double rx = std::min(w / 2, borderCornerWidth);
        const double ry = std::min(h / 2, borderCornerHeight);
        _borderPath
            = polygon({ { x + rx, y }, { x + w - rx, y }, { x + w, y + ry }, { x + w, y + h - ry },
                { x + w - rx, y + h }, { x + rx, y + h }, { x, y + h - ry }, { x, y + ry } });
    } else {
        _borderPath = QPainterPath();
        _borderPath.addRect(_taskFrame);
    }
    _borderPath = shift.map(_borderPath);
    _fillPath = _borderPath;
}

void KPGanttTaskBarCell::drawWithFrame(
    QPainter *painter, const QRectF &frame, const QRectF &visible, bool printing)
{
    // Measuring also constructs the cell, so the frames and texts used below are current. Nothing
    // is drawn for a cell without dates or without a task node.
    measureText();
    KPTaskNode *taskNode = task();
    if (!_constructed || !taskNode)
        return;
    // The geometric test first: it is far cheaper than the style's.
    if (!printing
        && !visible.adjusted(-128, -128, 128, 128).intersects(drawingRectForBounds(frame)))
        return;
    if (isTaskHidden(taskNode))
        return;
    painter->save();
    painter->translate(frame.topLeft());
    if (_taskFrame.isEmpty()) {
        // Each way out after save must restore the painter, or the row's translation would carry
        // over to whatever is drawn next.
        painter->restore();
        return;
    }
    const bool milestone = taskNode->isMilestone();
    const bool critical = taskNode->isCritical();
    const bool summary = taskNode->isSummary();
    const bool active = taskNode->active();
    const bool manual = taskNode->manual();
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    buildPaths(milestone, summary, manual, ratio);
    QColor color1 = fillColor1, color2 = fillColor2, border = borderColor;
    // An inactive task keeps a tenth of its fill's opacity and 0.4 of its outline's, unless more
    // contrast is wanted.
    if (!active) {
        color1 = ganttBarFaded(color1, 0.1);
        color2 = ganttBarFaded(color2, 0.1);
        border = ganttBarFaded(border, increaseContrast ? 1.0 : 0.4);
    }
    int type = filltype, mode = fillMode;
    if (manual) {
        color1.setAlphaF(0.6f);
        type = 0;
        mode = -1;
        color2 = QColor();
    }
    painter->setRenderHint(QPainter::Antialiasing, true);
    KPFill::fillType(*painter, _fillPath, type, mode, color1, color2);
    QPen pen(border, borderWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->strokePath(_borderPath, pen);
    // The posts of a manual task are solid, so their path is filled as well as stroked.
    if (manual)
        painter->fillPath(_borderPath, border);
    const double complete = _branch ? double(_branch->complete()) : 0;
    // Completion is a percentage, so anything under 1 percent shows no strip.
    if (!milestone && showPercent && complete >= 1) {
        painter->save();
        QColor completion = completionColor;
        if (!active)
            completion = ganttBarFaded(completion, 0.2);
        // The clip keeps the strip inside the bar's shape. A manual task's border path holds only
        // the two posts, and clipping to it would hide the strip between them. The restore below
        // lifts the clip again, since the texts lie outside the bar.
        if (!manual)
            painter->setClipPath(_borderPath);
        painter->fillRect(completeFrame(), completion);
        painter->restore();
    }
    painter->setFont(ganttBarFont(_baseFontSize));
    if (showTaskName && !_title.isEmpty()) {
        painter->setPen(textColor);
        painter->drawText(_taskNameFrame, Qt::AlignLeft | Qt::AlignVCenter, _title);
    }
    if (showResources && !_resources.isEmpty()) {
        painter->setPen(resourceColor);
        painter->drawText(_resourcesFrame, Qt::AlignLeft | Qt::AlignVCenter, _resources);
    }
    if (showCritical && critical) {
        painter->setPen(QPen(criticalColor, 1));
        painter->setBrush(Qt::NoBrush);
        // The half point puts the one-point outline on whole pixels.
        painter->drawRect(_criticalFrame.translated(0.5, 0.5));
    }
    if (showDeadline && !_deadlineFrame.isEmpty()) {
        // The deadline mark: a small downward arrow on a stem.
        const QRectF d = _deadlineFrame;
        QPainterPath mark;
        mark.moveTo(d.center().x(), d.top());
        mark.lineTo(d.center().x(), d.bottom() - 5);
        QPainterPath head;
        // The head is 8 points wide and 6 high, with its tip at the bottom centre of the frame.
        // The stem ends 1 point inside it, so no gap shows.
        head.addPolygon(QPolygonF({ { d.left() + 3, d.bottom() - 6 },
            { d.right() - 3, d.bottom() - 6 }, { d.center().x(), d.bottom() } }));
        painter->setPen(QPen(QColor(0x33, 0x66, 0xcc), 1.5));
        painter->drawPath(mark);
        painter->fillPath(head, QColor(0x33, 0x66, 0xcc));
    }
    painter->restore();
}

// A missing task or a task without a style counts as shown.
bool KPGanttTaskBarCell::isTaskHidden(KPTaskNode *task)
{
    const auto style = task ? task->taskStyle() : nullptr;
    return style && style->taskHidden();
}

bool KPGanttTaskBarCell::isAccessibilityCellActive() const
{
    KPTaskNode *taskNode = task();
    return taskNode && !isTaskHidden(taskNode);
}

QString KPGanttTaskBarCell::accessibilityCellTitle() const
{
    return _branch ? _branch->title() : QString();
}

QString KPGanttTaskBarCell::accessibilityRoleTitle() const
{
    // projectShowsCriticalPath is one of the values the styler may set, so a pending style is
    // applied first, even from this const method.
    const_cast<KPGanttTaskBarCell *>(this)->applyStyle();
    KPTaskNode *taskNode = task();
    if (!taskNode)
        return {};
    // Summary is tested before milestone, so a task that is both is announced as a summary.
    const QString kind = taskNode->isSummary()
        ? QCoreApplication::translate("Accessibility", "Summary Task")
        : taskNode->isMilestone() ? QCoreApplication::translate("Accessibility", "Milestone")
                                  : QCoreApplication::translate("Accessibility", "Task");
    // The prefix needs both a critical task and a project that shows its critical path, giving for
    // example "Critical Milestone".
    if (taskNode->isCritical() && projectShowsCriticalPath)
        return QCoreApplication::translate("Accessibility", "Critical") + QLatin1Char(' ') + kind;
    return kind;
}
