/*
 * Paints one row of the header by walking through time: drawWithFrame finds the interval under the
 * left edge, steps unit by unit to the right edge and hands the visible ones to
 * drawTierCellWithFrame with caption and working state. Captions go through a cache keyed by
 * format string and interval start, so a repaint formats only those it has not met. Nothing is
 * drawn until a data source and valid start, minimum and maximum times are set.
 */
#include "gantt/KPGanttTierCell.h"

#include "dates/KPTaskHelper.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "gantt/KPGanttCellDataSource.h"

#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

void KPGanttTierCell::setMaxTime(const std::optional<QNDateTime> &time)
{
    if (time == _maxTime)
        return;
    // An empty time passes this check and clears the maximum; only a set but invalid date is
    // refused.
    if (time && !QNDateTimeKPTaskHelper::isValidTaskDate(&*time))
        return;
    _maxTime = time;
}

std::optional<QString> KPGanttTierCell::cachedValue(
    const QString &format, const QNDateTime &time) const
{
    const auto byFormat = _cache.constFind(format);
    if (byFormat == _cache.constEnd())
        return std::nullopt;
    const auto found = byFormat->constFind(time.baseSeconds());
    if (found == byFormat->constEnd())
        return std::nullopt;
    return *found;
}

void KPGanttTierCell::setCachedValue(
    const QString &value, const QString &format, const QNDateTime &time)
{
    _cache[format].insert(time.baseSeconds(), value);
}

void KPGanttTierCell::drawWithFrame(
    QPainter *painter, const QRectF &frame, const QRectF &exposed, bool printing)
{
    const QRectF area = printing ? frame : exposed;
    if (!dataSource || (!printing && area.isEmpty()))
        return;
    const auto valid = [](const std::optional<QNDateTime> &date) {
        return date && QNDateTimeKPTaskHelper::isValidTaskDate(&*date);
    };
    if (!valid(_minTime) || !valid(_maxTime) || !valid(_startTime))
        return;
    painter->save();
    // Flooring to the unit gives a partly exposed interval its full rectangle, so its caption
    // lands where a full repaint would put it.
    QNDateTime t = KPTaskHelper::floor(dataSource->timeForX(area.left()), unitTimeSpan);
    const double right = printing ? frame.right() : area.right();
    for (;;) {
        // Both edges are rounded alike, so the x2 of one interval is the x1 of the next and no gap
        // opens between them.
        const double x1 = std::nearbyint(dataSource->positionForTime(t));
        if (x1 >= right)
            break;
        const QNDateTime t2 = KPTaskHelper::addTime(t, unitTimeSpan);
        const double x2 = std::nearbyint(dataSource->positionForTime(t2));
        // A unit that does not advance the time would keep this loop running for ever.
        if (t2.baseSeconds() <= t.baseSeconds())
            break;
        if (printing || x2 > area.left()) {
            std::optional<QString> caption = cachedValue(formatString, t);
            if (!caption) {
                caption = KPTaskHelper::formatTime(t, *_minTime, *_maxTime, formatString);
                ++_formatted;
                setCachedValue(*caption, formatString, t);
            }
            // The span is measured between the interval's own ends, since units such as years
            // differ in length.
            const bool working = dataSource->hasWorkingTime(
                t, QNTimeSpanTask::initWithDuration(double(t2.baseSeconds() - t.baseSeconds())));
            // The extra point reaches into the next interval, which is painted later and covers
            // it: 20 to 40 is drawn 21 wide, and its neighbour starts at 40.
            drawTierCellWithFrame(
                painter, QRectF(x1, frame.y(), x2 - x1 + 1, frame.height()), *caption, working);
        }
        t = t2;
    }
    painter->restore();
}

void KPGanttTierCell::drawTierCellWithFrame(
    QPainter *painter, const QRectF &frame, const QString &caption, bool workingTime)
{
    const QRectF outline(frame.x() + 0.5, frame.y() - 0.5, frame.width(), frame.height());
    painter->fillRect(outline, workingTime ? backgroundColorWork1 : backgroundColorNoWork1);
    QRectF text = frame;
    const bool cut = text.x() < 0;
    if (cut) {
        // The width must shrink before the left edge moves, as it is computed from the old x: x =
        // -30 and width 81 leave 51 from 0, and 49 after the inset below.
        text.setWidth(text.x() + text.width());
        text.moveLeft(0);
    }
    text.adjust(1, 0, -1, 0);
    QFont font = painter->font();
    font.setPixelSize(tierFontSize());
    painter->setFont(font);
    painter->setPen(workingTime ? textColorWork : textColorNoWork);
    const Qt::Alignment horizontal = alignment == 0 ? Qt::AlignLeft
        : alignment == 1                            ? Qt::AlignRight
                                                    : Qt::AlignHCenter;
    // A cell the chart's start cuts shows its caption only when the caption
    // fits whole in what is left of it: a cut caption ("Fe") reads as a date.
    if (!cut || QFontMetricsF(font, painter->device()).horizontalAdvance(caption) <= text.width())
        painter->drawText(text, int(horizontal | Qt::AlignVCenter), caption);
    painter->setPen(QPen(gridColor, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(outline);
}
