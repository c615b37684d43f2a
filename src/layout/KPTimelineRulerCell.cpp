/*
 * Draws the ticks and date labels of one stretch of the time ruler, or lists them without
 * painting. Both draw() and ticks() run drawLabels(), which sets up a LabelContext and picks one
 * labelling routine by the document's time scale type. That routine walks its dates from left to
 * right, converts them with xOfSeconds() and passes them to drawLabel(), which decides whether the
 * text fits. The left-to-right order matters, because the context remembers where the last label
 * ended. _painter and _ticks hold the output targets only while a pass runs, so a pass must not be
 * started inside another.
 */
#include "layout/KPTimelineRulerCell.h"

#include "dates/QNDateTime.h"
#include "dates/QNGeologicalDateTime.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTimelineCell.h"
#include "model/KPDocumentNode.h"
#include "styles/PMDocumentStyle.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <cmath>

namespace timelinerulercell_cpp {
QFont timelineRulerFont(bool large)
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(large ? 10 : 8);
    return font;
}

QString timelineRulerText(const char *text)
{
    return QCoreApplication::translate("KPTimelineRulerCell", text);
}

QString timelineRulerGrouped(qint64 value)
{
    return QLocale().toString(value);
}

// Rounds down to a power of ten: 250 gives 100 and 9 gives 1. The value must be at least 1, as the
// logarithm of zero or less has no usable result; the callers check their ranges first.
qint64 timelineRulerPowerOfTen(qint64 value)
{
    return qint64(std::pow(10.0, std::floor(std::log10(double(value)))));
}

QString timelineRulerClock(qint64 hour, qint64 minute)
{
    return QStringLiteral("%1:%2")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(minute, 2, 10, QLatin1Char('0'));
}
} // namespace timelinerulercell_cpp

using namespace timelinerulercell_cpp;

// Null when the parent is some other kind of cell. drawLabels() tests for that before any
// labelling routine runs, which is why those routines use the result unchecked.
KPTimelineCell *KPTimelineRulerCell::timelineCell() const
{
    return dynamic_cast<KPTimelineCell *>(parent());
}

// Gives x relative to the cell's own left edge, whose time is originSeconds. At 3600 seconds per
// pixel, a date 36000 seconds after the origin lies at 10. The first term centres the tick in a
// 1-point column: a tick 1 wide shifts by 0, one 2 wide by -0.5.
float KPTimelineRulerCell::xOfSeconds(const LabelContext &ctx, qint64 seconds) const
{
    return float(
        (1 - ctx.tickWidth) * 0.5 + double(seconds - ctx.originSeconds) / ctx.secondsPerPixel);
}

void KPTimelineRulerCell::draw(QPainter &painter)
{
    // Labels clear the ticks under them, so the pass draws into a layer of
    // its own first.
    const QRectF bounds = storedBounds();
    if (bounds.isEmpty())
        return;
    // The layer takes the painter's horizontal zoom so text stays sharp when enlarged, but never
    // less than 1. A 300 x 32 cell at zoom 2 gets a 600 x 64 pixel image.
    const double scale = std::max(1.0, std::abs(painter.worldTransform().m11()));
    QImage layer((bounds.size() * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the image is used. Its transform makes the
        // layer y-up like the cell, with bounds.y() at the bottom row, so the labelling code can
        // work in cell coordinates.
        QPainter layerPainter(&layer);
        layerPainter.setRenderHint(QPainter::TextAntialiasing);
        layerPainter.translate(0, layer.height());
        layerPainter.scale(scale, -scale);
        layerPainter.translate(-bounds.x(), -bounds.y());
        drawLabels(&layerPainter, nullptr);
    }
    painter.save();
    // Image rows run downward, so the origin goes to the cell's upper edge and y is flipped.
    // Dividing by the scale brings the layer back to its size in points.
    painter.translate(bounds.x(), bounds.bottom());
    painter.scale(1 / scale, -1 / scale);
    painter.drawImage(QPointF(0, 0), layer);
    painter.restore();
}

// Goes through the same decisions as drawing, so a tick carries a label here only where drawing
// would place its text. With no painter set, drawLabel() measures but paints nothing.
std::vector<KPTimelineRulerCell::Tick> KPTimelineRulerCell::ticks()
{
    std::vector<Tick> ticks;
    drawLabels(nullptr, &ticks);
    return ticks;
}

// Expects at most one of the two targets to be null per call, as its callers do. It produces
// nothing when the cell has no timeline parent or context, or when the timeline has no intervals
// yet.
void KPTimelineRulerCell::drawLabels(QPainter *painter, std::vector<Tick> *ticks)
{
    KPTimelineCell *timeline = timelineCell();
    if (!timeline || !context() || timeline->intervals().empty())
        return;
    _painter = painter;
    _ticks = ticks;
    LabelContext ctx;
    const QRectF frame = storedFrame();
    ctx.originSeconds = timeline->baseSecondsAtOrigin(float(frame.x()));
    ctx.intervalStartSeconds = timeline->startSecondsAtInterval(ctx.originSeconds);
    ctx.secondsPerPixel = timeline->secondsPerPixel();
    // The inset keeps ticks 12 points away from both ends of the ruler and 1 point inside its
    // border lines.
    ctx.clip = storedBounds().adjusted(12, 1, -12, -1);
    ctx.tickWidth = float(std::max(1.0, currentPixelSize().width()));
    ctx.lastLabelEnd = float(ctx.clip.left());
    // The month, year, week and day loops test ctx.x before they set it, so it has to start left
    // of the clip's right edge for them to run at all.
    ctx.x = float(ctx.clip.left());
    const QColor page = context()->documentStyle().documentPageColor();
    _majorTick = KPTimelineCell::shadedColor(page, 0.5);
    _minorTick = KPTimelineCell::shadedColor(page, 0.3);
    _textColour = KPTimelineCell::shadedColor(page, 0.7);
    if (!ctx.clip.isEmpty() && ctx.secondsPerPixel > 0) {
        switch (context()->document()->timeScaleType()) {
        case 0:
        case 5:
        case 6:
            drawLabelsStandard(ctx);
            break;
        case 1:
            drawLabelsDays(ctx);
            break;
        case 2:
            drawLabelsWeeks(ctx);
            break;
        case 3:
            drawLabelsHistoric(ctx);
            break;
        case 4:
            drawLabelsGeological(ctx);
            break;
        default:
            break;
        }
    }
    // Both pointers belong to the caller and may not outlive the call, so they are dropped once
    // the pass is over.
    _painter = nullptr;
    _ticks = nullptr;
}

// Places one tick at ctx.x and, if there is room, its centred label; returns true only when the
// text was accepted. Without a label the tick takes the minor colour. A position outside the clip
// is ignored and not recorded, so routines can begin before the visible range without using up
// their first label.
bool KPTimelineRulerCell::drawLabel(const std::optional<QString> &label, LabelContext &ctx)
{
    const float x = ctx.x;
    const QRectF clip = ctx.clip;
    if (x < clip.left() || x > clip.right())
        return false;
    // A negative level means automatic: full height when the last label ends at or before x, half
    // height when it reaches past x. Lengths follow from 7 * level, so 0.5 gives ticks of 3.5
    // points and 0.7 gives 4.9, drawn from both edges inward.
    const float level = ctx.level < 0 ? (ctx.lastLabelEnd > x ? 0.5f : 1.0f) : ctx.level;
    const double length = 7 * level;
    if (_painter) {
        const QColor colour = label ? _majorTick : _minorTick;
        _painter->fillRect(QRectF(x, clip.y(), ctx.tickWidth, length), colour);
        _painter->fillRect(QRectF(x, clip.bottom() - length, ctx.tickWidth, length), colour);
    }
    const auto record = [&](bool drawn, double end = 0) {
        if (_ticks)
            _ticks->push_back({ x, level, drawn ? label : std::nullopt, drawn ? float(end) : 0 });
        return drawn;
    };
    if (!label || ctx.lastLabelEnd > x)
        return record(false);
    const QFont font = timelineRulerFont(ctx.largeFont);
    const QFontMetricsF metrics(font);
    const double w = metrics.horizontalAdvance(*label);
    const double h = metrics.height();
    const QRectF rect(x - w / 2, clip.y() + (clip.height() - h) / 2, w, h);
    if (level < 1) {
        if (_painter)
            KPTimelineCell::drawUprightText(
                *_painter, rect, *label, font, _textColour, Qt::AlignLeft);
        // Small labels record their end separately and leave lastLabelEnd alone, so they never
        // block a full-size label that comes later. That label may erase them instead.
        ctx.smallLabelEnd = float(x + w / 2);
        return record(true, rect.right());
    }
    // Clear mode makes pixels transparent whatever colour is passed. The save and restore matter
    // because text painted afterwards needs the normal mode again.
    const auto clear = [&](const QRectF &area) {
        if (!_painter || area.width() <= 0)
            return;
        _painter->save();
        _painter->setCompositionMode(QPainter::CompositionMode_Clear);
        _painter->fillRect(area, Qt::transparent);
        _painter->restore();
    };
    // In automatic mode, full ticks passed since the last label lose their inner part and are cut
    // from 7 to 3.5 points. The area stops at x, so the current tick keeps its full length.
    if (ctx.level < 0)
        clear(QRectF(QPointF(ctx.lastLabelEnd, clip.y() + 3.5), QPointF(x, clip.bottom() - 3.5)));
    // The text must fit between the previous full-size label and the clip's right edge. With the
    // last label ending at 40, a label 50 wide centred on 60 would begin at 35, so only its tick
    // stays.
    if (rect.left() <= ctx.lastLabelEnd || rect.right() >= clip.right())
        return record(false);
    // When a small label reaches under the new text, the whole text band between the last
    // full-size label and x is wiped, so no clipped remains show beside it.
    if (ctx.smallLabelEnd > rect.left())
        clear(QRectF(ctx.lastLabelEnd, rect.y(), x - ctx.lastLabelEnd, rect.height()));
    if (_painter)
        KPTimelineCell::drawUprightText(*_painter, rect, *label, font, _textColour, Qt::AlignLeft);
    ctx.lastLabelEnd = float(rect.right());
    return record(true, rect.right());
}

// Labels years and months, with a step chosen from how many units of 2678400 seconds fit in 60
// points. Below one unit the day routine takes over. 1 or 2 units step by one month, 3 to 11 by
// three, and from 12 up by whole years: 30 gives 12 * (30 / 12) = 24 months.
void KPTimelineRulerCell::drawLabelsStandard(LabelContext &ctx)
{
    const qint64 months = qint64(std::floor(ctx.secondsPerPixel * 60 / 2678400));
    if (months < 1) {
        drawLabelsStandardDays(ctx);
        return;
    }
    qint64 step = 1;
    if (months >= 3 && months < 12)
        step = 3;
    else if (months == 12)
        step = 12;
    else if (months > 12)
        step = 12 * (months / 12);
    // Begins at least a step early; ticks left of the clip are dropped by drawLabel(). The year is
    // then held at 1 or later.
    qint64 year = (ctx.intervalStartSeconds - step * 32140800) / 32140800;
    qint64 month = 1;
    year = std::max<qint64>(year, 1);
    bool drawnAny = false;
    std::optional<qint64> previous;
    while (ctx.x < ctx.clip.right()) {
        const QNDateTime date = QNDateTime::initWithYears(year, month, 0);
        // If two steps in a row give the same moment, x no longer advances and the loop would not
        // end without this exit.
        if (previous && *previous == date.baseSeconds())
            break;
        previous = date.baseSeconds();
        ctx.x = xOfSeconds(ctx, date.baseSeconds());
        if (year >= 1) {
            const QString name = QLocale().standaloneMonthName(int(month), QLocale::ShortFormat);
            std::optional<QString> label;
            if (month <= 1) {
                ctx.level = 1;
                ctx.largeFont = true;
                label = QString::number(year);
            } else if (!drawnAny && step == 1) {
                ctx.level = 1;
                ctx.largeFont = true;
                label = QStringLiteral("%1 %2").arg(year).arg(name);
            } else {
                ctx.level = 0.7f;
                ctx.largeFont = false;
                label = name;
            }
            drawnAny = drawLabel(label, ctx) || drawnAny;
        }
        year += step / 12;
        // Steps are 1, 3 or a multiple of 12, so the month overflows at most once. A step of 3
        // runs 1, 4, 7, 10, and then 13 becomes month 1 of the next year.
        month += step % 12;
        if (month > 12) {
            month -= 12;
            ++year;
        }
    }
}

// Walks in equal steps of x and snaps each position to a calendar date. At 8640 seconds per pixel,
// 60 points hold 6 days and 20 points hold 2, so labels stand 60 points apart with minor ticks
// every 20.
void KPTimelineRulerCell::drawLabelsStandardDays(LabelContext &ctx)
{
    KPTimelineCell *timeline = timelineCell();
    const double spp = ctx.secondsPerPixel;
    const qint64 d60 = qint64(std::floor(60 * spp / 86400));
    const qint64 d20 = qint64(std::floor(20 * spp / 86400));
    const qint64 large = d60 >= 2 ? d60 : 1;
    const qint64 small = d20 >= 2 ? d20 : 1;
    const double bigStep = double(large) * 86400 / spp;
    const double smallStep = double(small) * 86400 / spp;
    enum { Daily, TenDay, HalfMonth, Monthly } mode = Monthly;
    // The order of tests matters: 3 or more days in 20 points already means at least 9 in 60, so
    // TenDay applies to exactly 9, HalfMonth to 10 through 14 and Monthly to the rest.
    if (d20 < 3)
        mode = Daily;
    else if (d60 < 10)
        mode = TenDay;
    else if (d60 < 15)
        mode = HalfMonth;
    const double frameX = storedFrame().x();
    // x is in timeline coordinates here, while the clip and ctx.x are relative to the cell, hence
    // the frameX corrections. Stepping back from the interval's start keeps the labels in phase
    // with it.
    double x = timeline->originAtBaseSeconds(ctx.intervalStartSeconds);
    while (x - frameX - bigStep > ctx.clip.left())
        x -= bigStep;
    // Rounds down to the mode's last allowed day: the 17th becomes the 10th in TenDay, the 15th in
    // HalfMonth and the 1st in Monthly. Two neighbouring steps can snap to the same date; once its
    // label is drawn, the repeat gets no text because lastLabelEnd is already past x.
    const auto midnightAt = [&](double at) {
        const QNDateTime moment
            = QNDateTime::dateTimeWithBaseSeconds(timeline->baseSecondsAtOrigin(float(at)));
        qint64 day = moment.day();
        if (mode == TenDay)
            day = day < 10 ? 1 : (day < 20 ? 10 : 20);
        else if (mode == HalfMonth)
            day = day < 15 ? 1 : 15;
        else if (mode == Monthly)
            day = 1;
        return QNDateTime::initWithYears(
            moment.year(), std::max<qint64>(moment.month(), 1), std::max<qint64>(day, 1));
    };
    bool drawnAny = false;
    std::optional<qint64> previousYear;
    for (; x - frameX <= ctx.clip.right(); x += bigStep) {
        const QNDateTime date = midnightAt(x);
        if (date.year() < 1)
            continue;
        const QDate calendar(int(date.year()), int(date.month()), int(date.day()));
        ctx.x = xOfSeconds(ctx, date.baseSeconds());
        ctx.level = 1;
        QString pattern;
        // The year is written out until a label has been drawn and again when the year changes; in
        // between, the shorter pattern is enough.
        if (previousYear && *previousYear == date.year() && drawnAny) {
            ctx.largeFont = false;
            pattern = mode == Monthly ? QStringLiteral("MMMM") : QStringLiteral("d MMM");
        } else {
            ctx.largeFont = true;
            if (calendar.month() == 1 && calendar.day() == 1)
                pattern = QStringLiteral("yyyy");
            else if (calendar.day() == 1)
                pattern = QStringLiteral("MMM yyyy");
            else
                pattern = QStringLiteral("d MMM yyyy");
        }
        previousYear = date.year();
        drawnAny = drawLabel(QLocale().toString(calendar, pattern), ctx) || drawnAny;
        if (mode != Daily)
            continue;
        const float labelX = ctx.x;
        const double next = x + bigStep;
        for (double at = x + smallStep; at < next; at += smallStep) {
            const QNDateTime minor = midnightAt(at);
            const float minorX = xOfSeconds(ctx, minor.baseSeconds());
            // Snapping to midnight can pull a minor tick back onto the labelled day, so it must
            // lie more than a point to its right and before the next label position.
            if (minorX > labelX + 1 && minorX + frameX < next) {
                ctx.level = 0.7f;
                ctx.x = minorX;
                drawLabel(std::nullopt, ctx);
            }
        }
        ctx.x = labelX;
    }
}

void KPTimelineRulerCell::drawLabelsHistoric(LabelContext &ctx)
{
    const qint64 years = qint64(std::floor(60 * ctx.secondsPerPixel / 31536000));
    const qint64 step = years < 2 ? 1 : timelineRulerPowerOfTen(years);
    // Begins four steps of 31536000 seconds before the interval. Integer division rounds toward
    // zero, so a negative start is moved down one more year: half a year before zero would
    // otherwise give year 0 instead of -1.
    qint64 start = ctx.intervalStartSeconds - step * 126144000;
    if (start < 0)
        start -= 31536000;
    qint64 year = start / 31536000;
    ctx.level = -1;
    ctx.largeFont = true;
    std::optional<qint64> previous;
    while (ctx.x < ctx.clip.right()) {
        const QNDateTime date = QNDateTime::initWithYears(year);
        if (previous && *previous == date.baseSeconds())
            break;
        previous = date.baseSeconds();
        ctx.x = xOfSeconds(ctx, date.baseSeconds());
        std::optional<QString> label;
        // Ticks more than 31536000 seconds before the interval's start get no text, only a minor
        // tick.
        if (date.baseSeconds() + 31536000 >= ctx.intervalStartSeconds) {
            if (year == 0)
                label = QStringLiteral("-");
            else if (year > 0)
                label = timelineRulerText("%1 AD").arg(year);
            else
                label = QStringLiteral("%1 %2").arg(
                    timelineRulerGrouped(-year), timelineRulerText("BC"));
        }
        drawLabel(label, ctx);
        year += step;
        // Stepping never lands on year 0: from -10 by 10 the next year is 1. The dash label can
        // therefore appear only when the walk starts at 0.
        if (year == 0)
            year = 1;
    }
}

// Steps by at least 1000 years, and by larger powers of ten when 100 points span more: 25 thousand
// years give 1000 * 10 = 10000. Counting starts at a year near the interval's start, not at a
// multiple of the step.
void KPTimelineRulerCell::drawLabelsGeological(LabelContext &ctx)
{
    const qint64 thousands = qint64(std::floor(100 * ctx.secondsPerPixel / 31536000000.0));
    const qint64 step = thousands < 2 ? 1000 : 1000 * timelineRulerPowerOfTen(thousands);
    qint64 year = (ctx.intervalStartSeconds - 31536000) / 31536000;
    ctx.level = -1;
    ctx.largeFont = true;
    std::optional<qint64> previous;
    while (ctx.x < ctx.clip.right()) {
        const QNDateTime date = QNGeologicalDateTime::initWithYears(year);
        if (previous && *previous == date.baseSeconds())
            break;
        previous = date.baseSeconds();
        ctx.x = xOfSeconds(ctx, date.baseSeconds());
        drawLabel(timelineRulerGrouped(year), ctx);
        year += step;
    }
}

// Picks a step from the whole hours in 60 points, from one hour up to whole weeks; 200 hours round
// up to 2 weeks. Rounding the start to the step keeps ticks on regular clock times or days.
void KPTimelineRulerCell::drawLabelsWeeks(LabelContext &ctx)
{
    qint64 start = ctx.originSeconds + qint64(std::floor(ctx.clip.x() * ctx.secondsPerPixel));
    const qint64 hours = qint64(std::floor(60 * ctx.secondsPerPixel / 3600));
    qint64 step = 604800;
    if (hours >= 1 && hours <= 2)
        step = 3600;
    else if (hours >= 3 && hours <= 5)
        step = 10800;
    else if (hours >= 6 && hours <= 11)
        step = 21600;
    else if (hours >= 12 && hours <= 23)
        step = 43200;
    else if (hours >= 24 && hours <= 167)
        step = 86400;
    else if (hours >= 168)
        step = 604800 * qint64(std::ceil(double(hours) / 168));
    start -= start % step;
    QNDateTime date
        = QNDateTime::initWithWeeks(start / 604800 - 1, std::abs((start / 86400) % 7) + 1);
    while (ctx.x < ctx.clip.right()) {
        ctx.x = xOfSeconds(ctx, date.baseSeconds());
        std::optional<QString> label;
        if (date.hour() > 0) {
            ctx.level = 0.5f;
            ctx.largeFont = false;
            label = timelineRulerClock(date.hour(), date.minute());
        } else if (date.day() >= 2) {
            ctx.level = 0.5f;
            ctx.largeFont = false;
            // QLocale counts from Monday as 1, so day 2 of the week maps to 1 and is shown as
            // Monday. Day 1 never gets here at midnight, as it carries the week number.
            label = QLocale().dayName(int((date.day() - 2) % 7 + 1), QLocale::ShortFormat);
        } else {
            ctx.level = 1;
            ctx.largeFont = true;
            label = timelineRulerText("week %1").arg(date.week());
        }
        drawLabel(label, ctx);
        const qint64 before = date.baseSeconds();
        date.addSeconds(step);
        if (date.baseSeconds() == before)
            break;
    }
}

void KPTimelineRulerCell::drawLabelsDays(LabelContext &ctx)
{
    // Seconds per point equal minutes per 60 points, so no conversion is needed. The step is in
    // minutes: 45 gives 10, 200 gives 180, and 3000 rounds up to 3 days, or 4320.
    const qint64 minutes = qint64(std::floor(ctx.secondsPerPixel));
    qint64 step = 1;
    if (minutes >= 1 && minutes <= 59)
        step = timelineRulerPowerOfTen(minutes);
    else if (minutes >= 60 && minutes <= 179)
        step = 60;
    else if (minutes >= 180 && minutes <= 359)
        step = 180;
    else if (minutes >= 360 && minutes <= 719)
        step = 360;
    else if (minutes >= 720 && minutes <= 1439)
        step = 720;
    else if (minutes >= 1440)
        step = qint64(std::ceil(double(minutes) / 1440)) * 1440;
    QNDateTime date = QNDateTime::initWithDays(0);
    // A step lasts step * 60 seconds, so this goes back four steps from the interval's start.
    // Those early ticks stay without text.
    date.addSeconds(ctx.intervalStartSeconds - step * 240);
    // Steps of up to an hour leave tick height to the automatic level; coarser ones set it by
    // hand, full for the first tick of a day and half for the others.
    const bool fine = step <= 60;
    if (fine) {
        ctx.level = -1;
        ctx.largeFont = true;
    }
    std::optional<qint64> previousDay;
    while (ctx.x < ctx.clip.right()) {
        ctx.x = xOfSeconds(ctx, date.baseSeconds());
        std::optional<QString> label;
        if (date.baseSeconds() >= ctx.intervalStartSeconds) {
            if (previousDay && *previousDay == date.day()) {
                label = timelineRulerClock(date.hour(), date.minute());
                if (!fine) {
                    ctx.level = 0.5f;
                    ctx.largeFont = false;
                }
            } else {
                // The first labelled tick of a day names the day and adds the clock time when its
                // hour is not 0. Later ticks of that day show only the time.
                label = date.hour() == 0 ? timelineRulerText("day %1").arg(date.day())
                                         : timelineRulerText("day %1 %2")
                                               .arg(date.day())
                                               .arg(timelineRulerClock(date.hour(), date.minute()));
                if (!fine) {
                    ctx.level = 1;
                    ctx.largeFont = true;
                }
                previousDay = date.day();
            }
        }
        drawLabel(label, ctx);
        const qint64 before = date.baseSeconds();
        date.addSeconds(step * 60);
        // Stops when adding the step no longer moves the date, as x would then never reach the
        // clip's right edge.
        if (date.baseSeconds() == before)
            break;
    }
}
