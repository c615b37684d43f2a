/*
 * Converts between dates and x positions and feeds the header's tiers with times, colours,
 * captions' formats and working-time answers. A change in the time holder reaches
 * updateFromTimeHolder by signal, which derives the scale from the two current labels and
 * announces it with scaleDidChange; the tiers then call back into this object for positions while
 * drawing. Index 0 is the top tier and index 1 the bottom one, and no scale is derived until both
 * exist. The time setters only store their value, so updateTiers has to run before the tiers see
 * it.
 */
#include "gantt/KPGanttTierHolderCell.h"

#include "dates/KPTaskHelper.h"
#include "gantt/KPGanttTimeHolder.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMOutlineStyle.h"

#include <QPainter>
#include <cmath>

KPGanttTierHolderCell::KPGanttTierHolderCell(QObject *parent)
    : QObject(parent)
{
}

// Defined here because destroying the unique_ptr needs the complete KPGanttTimeHolder type.
KPGanttTierHolderCell::~KPGanttTierHolderCell() = default;

QString KPGanttTierHolderCell::timeSpan() const
{
    const KPGanttTierCell *bottom = tierAtIndex(1);
    return bottom ? bottom->unitTimeSpan : QString();
}

KPGanttTimeHolder *KPGanttTierHolderCell::timeHolder()
{
    if (!_timeHolder) {
        auto holder = std::make_unique<KPGanttTimeHolder>();
        platform::Error error;
        const QString path = platform::Bundle::main().pathForResource(
            QStringLiteral("GanttTime"), QStringLiteral("plist"));
        // Loading comes before setTimeHolder on purpose: a successful load can emit didChange, and
        // a slot already connected would call timeHolder() again while _timeHolder is still null.
        // The first use therefore does not update the scale by itself.
        if (!holder->loadFromFile(path, &error) || !error.isNull())
            return nullptr;
        setTimeHolder(std::move(holder));
    }
    return _timeHolder.get();
}

void KPGanttTierHolderCell::setTimeHolder(std::unique_ptr<KPGanttTimeHolder> holder)
{
    // Assigning destroys the former holder, and its connection goes with it. The scale stays as it
    // was until didChange or an explicit update; after a null holder, the next timeHolder() call
    // loads the resource.
    _timeHolder = std::move(holder);
    if (_timeHolder)
        connect(_timeHolder.get(), &KPGanttTimeHolder::didChange, this,
            &KPGanttTierHolderCell::updateFromTimeHolder);
}

bool KPGanttTierHolderCell::hasWorkingTime(const QNDateTime &date, const QNTimeSpanTask &span)
{
    // Answers are kept by span length and then by start, because the same date is asked with a
    // different span by each tier.
    QHash<qint64, bool> &bySpan = _cache[span.duration()];
    const auto found = bySpan.constFind(date.baseSeconds());
    if (found != bySpan.constEnd())
        return *found;
    // Without a project there is no calendar to shade by: all time works.
    auto *calendar = _document ? dynamic_cast<KPCalendarNode *>(_document->project()) : nullptr;
    bool working = true;
    if (calendar) {
        ++_calendarQuestions;
        working = calendar->hasWorkingTime(date, span);
    }
    // The default answer is stored too, so a document set later shows in these intervals once
    // updateFromTimeHolderAndSave has cleared the cache.
    bySpan.insert(date.baseSeconds(), working);
    return working;
}

double KPGanttTierHolderCell::positionForTime(
    const QNDateTime &date, const std::optional<QNDateTime> &reference) const
{
    // A given reference replaces the start time as x = 0; with neither, every date maps to 0. At
    // 20 points a day, a date three days after the origin lies at 60, and earlier dates are
    // negative.
    const std::optional<QNDateTime> &from = reference ? reference : _startTime;
    if (!from)
        return 0;
    return double(date.baseSeconds() - from->baseSeconds()) * _nPixelsPerSecond;
}

QNDateTime KPGanttTierHolderCell::timeForX(double x) const
{
    const double seconds = timeIntervalForPixels(x);
    const qint64 start = _startTime ? _startTime->baseSeconds() : 0;
    return QNDateTime::dateTimeWithBaseSeconds(qint64(std::trunc(double(start) + seconds)));
}

double KPGanttTierHolderCell::timeIntervalForPixels(double distance) const
{
    // Labels are at least 6 points wide, so only a broken catalogue gets here.
    if (_nPixelsPerSecond == 0) {
        qCritical("KPGanttTierHolderCell: PixelsPerSecond not defined");
        return 1;
    }
    // The added second makes up for truncation in timeForX. At 20 points a day, x = 20 may divide
    // to just under 86400 seconds and would truncate into the previous day; with the second it
    // falls in the day that starts there.
    return distance / _nPixelsPerSecond + 1;
}

double KPGanttTierHolderCell::pixelsForSpan(const QString &span, const QNDateTime *time) const
{
    return double(KPTaskHelper::unitCount(span, _sBaseUnit, time)) * _nPixelsPerUnit;
}

KPGanttTierCell *KPGanttTierHolderCell::addTier(const QString &uid)
{
    auto tier = std::make_unique<KPGanttTierCell>();
    tier->uid = uid;
    tier->dataSource = this;
    // The vector holds pointers, so the tier returned stays in place when more are added; it lives
    // until destroyTiers or the end of the axis.
    _tierList.push_back(std::move(tier));
    updateTiers();
    return _tierList.back().get();
}

KPGanttTierCell *KPGanttTierHolderCell::tierAtIndex(int index) const
{
    return index >= 0 && index < int(_tierList.size()) ? _tierList[size_t(index)].get() : nullptr;
}

void KPGanttTierHolderCell::setTierWidth(int width)
{
    _nTierWidth = width;
    updateTiers();
}

void KPGanttTierHolderCell::setTierHeight(double height)
{
    _nTierHeight = height;
    updateTiers();
}

void KPGanttTierHolderCell::updateTiers()
{
    const std::shared_ptr<PMDocumentStyle> style = _document ? _document->documentStyle() : nullptr;
    const auto outline
        = _document ? PMStyle::styleWithStyle<PMOutlineStyle>(_document->style()) : nullptr;
    for (size_t i = 0; i < _tierList.size(); ++i) {
        KPGanttTierCell *tier = _tierList[i].get();
        // Times are handed over even without a document style; in that case the tier keeps its
        // present colours, alignment and font size.
        tier->setStartTime(_startTime);
        tier->setMinTime(_minTime);
        tier->setMaxTime(_maxTime);
        if (!style)
            continue;
        const bool top = i == 0;
        // The top tier shows working and non-working intervals alike.
        tier->textColorWork = top ? style->documentGanttTier1WorkTextColor()
                                  : style->documentGanttTier2WorkTextColor();
        tier->textColorNoWork = top ? style->documentGanttTier1WorkTextColor()
                                    : style->documentGanttTier2NoWorkTextColor();
        tier->backgroundColorWork1
            = top ? style->documentGanttTier1WorkColor1() : style->documentGanttTier2WorkColor1();
        tier->backgroundColorWork2
            = top ? style->documentGanttTier1WorkColor2() : style->documentGanttTier2WorkColor2();
        tier->backgroundColorNoWork1
            = top ? style->documentGanttTier1WorkColor1() : style->documentGanttTier2NoWorkColor1();
        tier->backgroundColorNoWork2
            = top ? style->documentGanttTier1WorkColor2() : style->documentGanttTier2NoWorkColor2();
        tier->gridColor = style->documentGanttGridColor();
        tier->alignment = top ? 0 : 2;
        if (outline)
            tier->setBaseFontSize(double(outline->outlineFontSize()));
    }
}

void KPGanttTierHolderCell::updateFromTimeHolderAndSave(bool save)
{
    // Cleared before the checks, so old working-time answers are dropped even when no new scale
    // can be derived.
    _cache.clear();
    KPGanttTimeHolder *holder = timeHolder();
    if (!holder || _tierList.size() < 2)
        return;
    const KPTierLabel *topLabel = holder->topTierLabel();
    const KPTierLabel *bottomLabel = holder->bottomTierLabel();
    if (!topLabel || !bottomLabel)
        return;
    _tierList[0]->formatString = topLabel->format();
    _tierList[1]->formatString = bottomLabel->format();
    const QString spanTop = topLabel->owner()->timeSpan();
    const QString spanBottom = bottomLabel->owner()->timeSpan();
    const QString base = KPTaskHelper::commonUnitSpan(spanTop, spanBottom);
    if (base != _sBaseUnit)
        _sBaseUnit = base;
    // Each label's minimum width is brought to points per common base unit, and the larger demand
    // wins. If a week counts 7 base units, a week label of 70 asks for 10 a unit against 16 for a
    // day label, so days decide and a week becomes 112 wide.
    const double a = topLabel->minWidth() / double(KPTaskHelper::unitCount(spanTop, base));
    const double b = bottomLabel->minWidth() / double(KPTaskHelper::unitCount(spanBottom, base));
    _nPixelsPerUnit = std::max(a, b);
    const KPTierLabel *chosen = a > b ? topLabel : bottomLabel;
    // The scale per second comes from the winning label's own span; on a tie the bottom label is
    // taken.
    _nPixelsPerSecond = chosen->minWidth() / KPTaskHelper::asSeconds(chosen->owner()->timeSpan());
    _tierList[0]->unitTimeSpan = spanTop;
    _tierList[1]->unitTimeSpan = spanBottom;
    // Without save the new scale is applied silently, and listeners to scaleDidChange are not
    // told.
    if (save)
        Q_EMIT scaleDidChange();
}

int KPGanttTierHolderCell::minTimeSpanWidth() const
{
    if (!_startTime || _tierList.size() < 2)
        return 0;
    const QNDateTime next = KPTaskHelper::addTime(*_startTime, _tierList[1]->unitTimeSpan);
    // Measures the first bottom interval after the start and drops the fraction; intervals of
    // varying length may differ elsewhere on the axis.
    return int(positionForTime(next) - positionForTime(*_startTime));
}

QSizeF KPGanttTierHolderCell::cellSizeForBounds() const
{
    return QSizeF(_nTierWidth, double(_tierList.size()) * _nTierHeight);
}

void KPGanttTierHolderCell::drawWithFrame(
    QPainter *painter, const QRectF &frame, const QRectF &exposed, bool printing)
{
    if (_tierList.empty())
        return;
    for (size_t k = 0; k < _tierList.size(); ++k) {
        // The header draws the part of the axis it shows: a frame scrolled
        // sideways starts at its own x, not at the chart's start.
        const QRectF tierFrame(
            frame.x(), _yOffset + double(k) * _nTierHeight, frame.width(), _nTierHeight);
        // A tier outside the exposed part receives an empty rectangle and returns without drawing,
        // except when printing, where the whole frame counts.
        _tierList[k]->drawWithFrame(painter, tierFrame, exposed.intersected(tierFrame), printing);
    }
    // Drawn after the tiers so that their fills do not cover it. The pen is left changed for the
    // caller.
    painter->setPen(QPen(_gridColor, 1));
    painter->drawLine(
        QPointF(frame.x(), frame.y() + 0.5), QPointF(frame.x() + frame.width(), frame.y() + 0.5));
}
