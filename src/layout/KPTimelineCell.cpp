/*
 * Lays out the timeline by turning dates into x positions for topics, duration bars and rulers. A
 * layout first collects the dated branches into cells and a sorted list of dates, then spans one
 * interval from the first date to the last and places the cells. With time breaks on, wide gaps
 * are cut out by splitting intervals and the cells are placed again; at the end each interval gets
 * its ruler. Intervals share one scale, seconds per pixel, which setupScale must have set before
 * dates and positions can be converted. The y axis points up: topics stack above the rulers, bars
 * below.
 */
#include "layout/KPTimelineCell.h"

#include "dates/QNDateTime.h"
#include "dates/QNDateTimeInvalid.h"
#include "dates/QNGeologicalDateTime.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTimelineBarCell.h"
#include "layout/KPTimelineBranchCell.h"
#include "layout/KPTimelineRulerCell.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace timelinecell_cpp {

// Takes a cell out of a cache by its node; null when none shows the node.
template <class Cell>
std::unique_ptr<Cell> takeCached(std::vector<std::unique_ptr<Cell>> &cache, KPNode *node)
{
    auto found = std::find_if(
        cache.begin(), cache.end(), [node](const auto &cell) { return cell->node() == node; });
    if (found == cache.end())
        return nullptr;
    // The emptied slot is erased as well, so what is left in the cache after a reload is what no
    // branch claimed.
    std::unique_ptr<Cell> cell = std::move(*found);
    cache.erase(found);
    return cell;
}

template <class Cell> void invalidateAllOf(std::vector<std::unique_ptr<Cell>> &cells)
{
    // Each cell is invalidated while it still exists; clearing the vector then destroys it.
    for (const auto &cell : cells)
        cell->invalidate();
    cells.clear();
}

template <class Cell>
std::vector<Cell *> pointersOf(const std::vector<std::unique_ptr<Cell>> &cells)
{
    std::vector<Cell *> result;
    result.reserve(cells.size());
    for (const auto &cell : cells)
        result.push_back(cell.get());
    return result;
}

// A year-only date widens to whole years, the year before the first date and
// the one after the last.
void timelineYearBracket(QNDateTime &date, bool upper)
{
    // A year-only upper 2005 becomes 2006 here and 2007 in the last step, and a year-only lower
    // 1999 becomes 1998. Dates with a month lose it below: an upper one within 2005 becomes 2006,
    // a lower one within 1999 becomes 1999.
    if (date.month() == 0)
        date.setYear(date.year() + (upper ? 1 : -1));
    if (date.year() > 0)
        date.setMonth(0);
    if (upper)
        date.setYear(date.year() + 1);
}

} // namespace timelinecell_cpp

using namespace timelinecell_cpp;

KPTimelineCell::KPTimelineCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node)
    : KPLayoutCell(context, parent, node)
{
}

KPTimelineCell::~KPTimelineCell() = default;

QColor KPTimelineCell::shadedColor(const QColor &colour, double level)
{
    const QColor rgb = (colour.isValid() ? colour : QColor(Qt::white)).toRgb();
    // Scales each channel towards black and keeps the alpha: a level of 0.25 turns 200 into 150.
    // An invalid colour counts as white.
    const double keep = 1 - level;
    return QColor::fromRgbF(float(rgb.redF() * keep), float(rgb.greenF() * keep),
        float(rgb.blueF() * keep), rgb.alphaF());
}

QColor KPTimelineCell::pageColor()
{
    const QColor page = context()->documentStyle().documentPageColor();
    return page.isValid() ? page : QColor(Qt::white);
}

// The pointers are borrowed; the cells belong to this one and may go at the next reload.
std::vector<KPLayoutCell *> KPTimelineCell::subcells() const
{
    std::vector<KPLayoutCell *> cells;
    for (const auto &ruler : _rulers)
        cells.push_back(ruler.get());
    for (const auto &group : _branches)
        cells.push_back(group.get());
    if (_bars)
        for (const auto &bar : *_bars)
            cells.push_back(bar.get());
    if (_rootBranchCell)
        cells.push_back(_rootBranchCell.get());
    return cells;
}

std::vector<KPTimelineRulerCell *> KPTimelineCell::rulerCells() const
{
    return pointersOf(_rulers);
}

std::vector<KPTimelineBranchCell *> KPTimelineCell::branchGroupCells() const
{
    return pointersOf(_branches);
}

std::optional<std::vector<KPTimelineBarCell *>> KPTimelineCell::bandsCells() const
{
    // No value means that bars are switched off, an empty list that they are on but no branch has
    // both dates.
    if (!_bars)
        return std::nullopt;
    return pointersOf(*_bars);
}

// Collecting.

void KPTimelineCell::reloadBranches()
{
    KPLayoutContext *ctx = context();
    KPDocumentNode *document = ctx ? ctx->document() : nullptr;
    // Returns with _needsReload untouched, so a later layout tries again.
    if (!document)
        return;
    PMDocumentStyle &style = ctx->documentStyle();
    const bool levelDisplay = style.documentLayoutTimelineLevelDisplay();
    const bool showBars = style.documentLayoutTimelineShowDurationBars();
    _dates.clear();
    // The current cells become a cache from which reloadBranch takes back those whose branch is
    // still shown. A moved-from vector has no guaranteed content, so it is cleared before it is
    // filled again.
    _branchesCache = std::move(_branches);
    _branches.clear();
    if (showBars) {
        if (_bars)
            _barsCache = std::move(*_bars);
        // An engaged but empty list also tells reloadBranch to make bars.
        _bars.emplace();
    } else {
        if (_bars)
            invalidateAllOf(*_bars);
        _bars.reset();
    }
    KPBranchNode *root = nullptr;
    // With a focused branch its descendants are collected at every depth, whatever the level
    // display says, and the branch itself serves only as the title.
    if (KPBranchNode *focused = ctx->focusedBranch()) {
        root = focused;
        std::vector<KPBranchNode *> children;
        for (const auto &child : focused->branches())
            children.push_back(child.get());
        reloadBranchList(children, true);
    } else {
        // With the level display on, collecting stops after one level: the first root's children
        // and the other roots themselves.
        const bool recursive = !levelDisplay;
        for (const auto &branch : document->rootBranches()) {
            if (!root) {
                // The first root is not placed by its date; its children are, and it can appear as
                // the title.
                root = branch.get();
                for (const auto &child : root->branches())
                    reloadBranch(child.get(), recursive);
            } else {
                reloadBranch(branch.get(), recursive);
            }
        }
    }
    if (root && style.documentLayoutTimelineShowTitle()) {
        // The title cell is kept while it shows the same node, otherwise it is replaced.
        if (_rootBranchCell && _rootBranchCell->node() == root) {
            _rootBranchCell->invalidateLayout();
        } else {
            if (_rootBranchCell)
                _rootBranchCell->invalidate();
            _rootBranchCell = std::make_unique<KPTimelineBranchCell>(ctx, this, root);
            ctx->setCellForNode(_rootBranchCell.get(), root);
            _rootBranchCell->invalidateLayout();
        }
    } else if (_rootBranchCell) {
        _rootBranchCell->invalidate();
        _rootBranchCell.reset();
    }
    // Only now, with all branches visited, are the cells left in the caches known to be unused.
    invalidateAllOf(_branchesCache);
    invalidateAllOf(_barsCache);
    // The stable sort keeps branches with equal dates in the order they were collected.
    std::stable_sort(_branches.begin(), _branches.end(), [](const auto &a, const auto &b) {
        return KPTimelineBranchCell::lessThan(a.get(), b.get());
    });
    if (_bars)
        std::stable_sort(_bars->begin(), _bars->end(), [](const auto &a, const auto &b) {
            return KPTimelineBarCell::lessThan(a.get(), b.get());
        });
    // The brackets, the first interval and the search for gaps all rely on this order.
    std::stable_sort(_dates.begin(), _dates.end(),
        [](const QNDateTime &a, const QNDateTime &b) { return a.baseSeconds() < b.baseSeconds(); });
    setupStepAndBrackets();
    _needsReload = false;
    _reloaded = true;
}

void KPTimelineCell::reloadBranchList(const std::vector<KPBranchNode *> &branches, bool recursive)
{
    for (KPBranchNode *branch : branches)
        reloadBranch(branch, recursive);
}

void KPTimelineCell::reloadBranch(KPBranchNode *branch, bool recursive)
{
    KPLayoutContext *ctx = context();
    // A hidden branch takes its whole subtree with it, while one that is merely undated or
    // unmatched is passed over and its children are still visited.
    if (ctx->isBranchHidden(branch))
        return;
    const std::optional<QNDateTime> begin = branch->beginDate();
    if (begin && ctx->isBranchMatched(branch)) {
        std::unique_ptr<KPTimelineBranchCell> group = takeCached(_branchesCache, branch);
        if (!group)
            group = std::make_unique<KPTimelineBranchCell>(ctx, this, branch);
        KPTimelineBranchCell *added = group.get();
        _branches.push_back(std::move(group));
        // Reused cells need this too, as their old layout may no longer fit the branch.
        added->invalidateLayout();
        ctx->setCellForNode(added, branch);
        _dates.push_back(*begin);
        const std::optional<QNDateTime> end = branch->endDate();
        if (end && _bars) {
            std::unique_ptr<KPTimelineBarCell> bar = takeCached(_barsCache, branch);
            if (!bar)
                bar = std::make_unique<KPTimelineBarCell>(ctx, this, branch);
            _bars->push_back(std::move(bar));
            // End dates count only when bars are shown; without bars the time range ends at the
            // last begin date.
            _dates.push_back(*end);
        }
    }
    if (recursive)
        for (const auto &child : branch->branches())
            reloadBranch(child.get(), true);
}

// Sets the smallest time step for the document's scale and makes sure that, where brackets can be
// formed, at least two dates span the timeline. The step later decides which gaps may be cut and
// how short an interval may get.
void KPTimelineCell::setupStepAndBrackets()
{
    const qint32 type = context()->document()->timeScaleType();
    std::optional<QNDateTime> lower;
    std::optional<QNDateTime> upper;
    const bool empty = _dates.empty();
    // A bracket that cannot be formed (a field out of range) leaves the
    // collected dates alone.
    try {
        switch (type) {
        case 0:
        case 3:
            _stepSeconds = type == 0 ? 86400 : 31536000;
            if (empty) {
                lower = QNDateTime::initWithYears(QNDateTime::yearOfCommonEra() - 1);
                upper = QNDateTime::initWithYears(QNDateTime::yearOfCommonEra() + 1);
            } else {
                // The brackets are adjusted on copies, as the collected dates have to stay as they
                // are.
                lower = _dates.front().copy();
                upper = _dates.back().copy();
                timelineYearBracket(*lower, false);
                timelineYearBracket(*upper, true);
            }
            break;
        case 1:
            _stepSeconds = 86400;
            if (empty) {
                lower = QNDateTime::initWithDays(0);
                upper = QNDateTime::initWithDays(2);
            } else {
                lower = _dates.front().copy();
                upper = _dates.back().copy();
                lower->setDay(lower->day() - 1);
                upper->setDay(upper->day() + 1);
            }
            break;
        case 2:
            _stepSeconds = 604800;
            if (empty) {
                lower = QNDateTime::initWithWeeks(0, 0);
                upper = QNDateTime::initWithWeeks(2, 0);
            } else {
                lower = _dates.front().copy();
                upper = _dates.back().copy();
                // A lower date on day 0 goes back a whole week, any other to day 0 of its own
                // week. An upper date on day 0 of week 10 ends at week 12, one on day 3 of that
                // week at week 11.
                if (lower->day() == 0)
                    lower->setWeek(lower->week() - 1);
                lower->setDay(0);
                if (upper->day() == 0)
                    upper->setWeek(upper->week() + 1);
                upper->setDay(0);
                upper->setWeek(upper->week() + 1);
            }
            break;
        case 4:
            _stepSeconds = 31536000;
            if (empty) {
                lower = QNGeologicalDateTime::initWithYears(-10000);
                upper = QNGeologicalDateTime::initWithYears(10000);
            } else {
                lower = _dates.front().copy();
                upper = _dates.back().copy();
                lower->setYear(lower->year() / 1000 * 1000);
                upper->setYear(upper->year() / 1000 * 1000 + 1000);
            }
            break;
        default:
            break;
        }
    } catch (const QNDateTimeInvalid &) {
        // Both are dropped, since either may have been left half adjusted.
        lower.reset();
        upper.reset();
    }
    // A single date ends up between its two brackets, and no dates at all leave just the brackets.
    // With two or more dates the brackets go unused.
    if (_dates.size() < 2 && lower && upper) {
        _dates.insert(_dates.begin(), *lower);
        _dates.push_back(*upper);
    }
}

// Layout.

void KPTimelineCell::layout()
{
    setBoundsRect(QRectF());
    layoutTimeline();
    QRectF bounds = unionRectForCells(_rulers);
    bounds = bounds.united(unionRectForCells(_branches));
    if (_bars)
        bounds = bounds.united(unionRectForCells(*_bars));
    bounds.adjust(-20, -20, 20, 20);
    if (_rootBranchCell) {
        // The title is centred over the content, 40 above it. Without a title the same 40 is added
        // as empty space.
        const QSizeF title = _rootBranchCell->frame().size();
        _rootBranchCell->setOrigin(QPointF(
            std::ceil(bounds.x() + (bounds.width() - title.width()) * 0.5), bounds.bottom() + 40));
        bounds = bounds.united(_rootBranchCell->frame());
    } else {
        bounds.setHeight(bounds.height() + 40);
    }
    const QPointF origin(std::floor(bounds.x()), std::floor(bounds.y()));
    bounds = QRectF(origin, QSizeF(std::ceil(bounds.width()), std::ceil(bounds.height())));
    // Frame and bounds share their origin, so the children's coordinates
    // are the layer's.
    setFrameRect(bounds);
    setBoundsRect(bounds);
    // The children's cached transforms depend on the frame that has just changed.
    invalidateTransform();
}

void KPTimelineCell::transformDidInvalidate()
{
    // The children's cached transforms run through this cell's.
    for (KPLayoutCell *cell : subcells())
        cell->invalidateTransform();
}

void KPTimelineCell::layoutTimeline()
{
    // _reloaded forces the first collecting even if no invalidation came before it.
    if (_needsReload || !_reloaded)
        reloadBranches();
    _minTimelineLength = 0;
    _maxTimelineLength = 200;
    // The upper limit grows with the topics: 50 of width 100 give 200 + 50 * 200 = 10200, while 20
    // of them give 4200, which is raised to 8000.
    for (const auto &group : _branches)
        _maxTimelineLength += float(group->frame().width() * 2);
    _minTimelineLength = std::max(_minTimelineLength, 500.0f);
    _maxTimelineLength = std::max(_maxTimelineLength, 8000.0f);
    initIntervals();
    positionBranches();
    // The second placing is needed because cutting gaps changes both the intervals and the scale.
    if (context()->documentStyle().documentLayoutTimelineShowTimeBreaks()) {
        buildIntervals();
        positionBranches();
    }
    positionRules();
}

void KPTimelineCell::initIntervals()
{
    _intervals.clear();
    Interval interval;
    // Without dates both ends are 0, and the minimum span in setupScale keeps the scale usable.
    interval.startSeconds = _dates.empty() ? 0 : _dates.front().baseSeconds();
    interval.endSeconds = _dates.empty() ? 0 : _dates.back().baseSeconds();
    _intervals.push_back(interval);
    setupScale();
}

// Spreads the timeline's length over the time inside the intervals and lines them up from x 100
// on. Time cut out between intervals takes no room: 1,000,000 seconds in all over a length of 1000
// without margins give 1000 seconds per pixel.
void KPTimelineCell::setupScale()
{
    const double length = double(std::max<qint64>(timelineLength(), 200));
    double seconds = 0;
    double available = length;
    for (const Interval &interval : _intervals) {
        seconds += double(interval.endSeconds - interval.startSeconds);
        available -= interval.leadingMargin + interval.trailingMargin;
    }
    // The two minimums keep the scale above zero and the divisor away from it, even for a single
    // moment or for margins that use up the length.
    _secondsPerPixel = double(float(std::max(seconds, 3600.0)) / float(std::max(available, 200.0)));
    float x = 100;
    for (Interval &interval : _intervals) {
        interval.leftX = x;
        interval.originX = interval.leftX + interval.leadingMargin;
        interval.rightX = float(interval.originX
            + std::ceil(double(interval.endSeconds - interval.startSeconds) / _secondsPerPixel)
            + interval.trailingMargin);
        // Margins stand for time as well: a leading margin of 10 at 1000 seconds per pixel puts
        // leftSeconds 10,000 before the start.
        interval.leftSeconds = interval.startSeconds
            + qint64((interval.leftX - interval.originX) * _secondsPerPixel);
        interval.rightSeconds = interval.startSeconds
            + qint64((interval.rightX - interval.originX) * _secondsPerPixel);
        // Intervals touch on screen, whatever time lies between them.
        x = interval.rightX;
    }
}

// Cuts the widest gap between neighbouring dates, rescales and looks again, until no gap
// qualifies.
void KPTimelineCell::buildIntervals()
{
    const qint64 length = timelineLength();
    for (;;) {
        double width = 0;
        for (const Interval &interval : _intervals)
            width += interval.rightX - interval.leftX;
        // setupScale fills the length unless the time is shorter than its minimum of 3600 seconds:
        // 1800 seconds over a length of 1000 take only 500, and then nothing needs cutting.
        if (double(length) > width)
            return;
        if (_dates.size() < 2 || _intervals.empty()) {
            setupScale();
            return;
        }
        // A gap has to be wider than 400 on screen, and below also longer than one step, to be
        // worth a break.
        float bestGap = 400;
        std::optional<size_t> chosen;
        qint64 gapStart = 0;
        qint64 gapEnd = 0;
        size_t k = 0;
        qint64 previous = _dates.front().baseSeconds();
        // Walks the dates and the intervals side by side. A date past the current interval's right
        // end moves on to the next one, and the gap across that existing break is not measured.
        for (size_t i = 1; i < _dates.size() && k < _intervals.size(); ++i) {
            const qint64 current = _dates[i].baseSeconds();
            if (current < _intervals[k].rightSeconds) {
                const float gap = originAtBaseSeconds(current) - originAtBaseSeconds(previous);
                if (gap > bestGap && current - previous > _stepSeconds) {
                    bestGap = gap;
                    chosen = k;
                    gapStart = previous;
                    gapEnd = current;
                }
            } else {
                ++k;
            }
            previous = current;
        }
        if (!chosen) {
            setupScale();
            return;
        }
        Interval &split = _intervals[*chosen];
        Interval added;
        added.startSeconds = gapEnd;
        // The new interval takes over the old end before the split one is cut back to the gap's
        // start.
        added.endSeconds = split.endSeconds;
        split.endSeconds = gapStart;
        // A part with a single date would have no width, so it gets one step. With a step of one
        // day, dates on days 0, 10 and 500 give the intervals 0 to 10 and 500 to 501.
        if (split.endSeconds - split.startSeconds < _stepSeconds)
            split.endSeconds = split.startSeconds + _stepSeconds;
        if (added.endSeconds - added.startSeconds < _stepSeconds)
            added.endSeconds = added.startSeconds + _stepSeconds;
        // The insertion may move the elements, so the reference split must not be used after it.
        _intervals.insert(_intervals.begin() + qsizetype(*chosen) + 1, added);
        // The time cut out leaves more pixels for the rest, so a gap that was under 400 before may
        // qualify in the next round.
        setupScale();
    }
}

void KPTimelineCell::positionBranches()
{
    setupScale();
    std::vector<QRectF> placed;
    for (const auto &group : _branches) {
        const std::optional<QNDateTime> begin = group->branchNode()->beginDate();
        // A topic's left edge stands at its begin date, and its lowest place is y 20.
        QRectF rect(QPointF(originAtBaseSeconds(begin ? begin->baseSeconds() : 0), 20),
            group->frame().size());
        for (size_t i = 0; i < placed.size();) {
            // Growing the placed topic by 8 keeps that much room beside and above it.
            const QRectF grown(placed[i].topLeft(), placed[i].size() + QSizeF(8, 8));
            if (grown.intersects(rect)) {
                // One placed at 20 with a height of 30 sends the next to 58. The search starts
                // over, as the new place may hit a topic already checked; touching edges don't
                // count as overlapping, so it moves on.
                rect.moveTop(placed[i].y() + placed[i].height() + 8);
                i = 0;
            } else {
                ++i;
            }
        }
        group->setOrigin(rect.topLeft());
        placed.push_back(rect);
    }
    if (!_bars)
        return;
    placed.clear();
    for (const auto &bar : *_bars) {
        // Bars are made only for branches with a begin and an end date.
        KPBranchNode *branch = bar->branch();
        const qint64 begin = branch->beginDate() ? branch->beginDate()->baseSeconds() : 0;
        const qint64 end = branch->endDate() ? branch->endDate()->baseSeconds() : begin;
        // Leaves a little room at both ends: dates at 150.4 and 400.2 give a bar from 152 to 400.
        // Short spans are widened to 100 and may then reach past their end date.
        const double x = std::floor(originAtBaseSeconds(begin)) + 2;
        const double width = std::max(std::ceil(originAtBaseSeconds(end)) - 1 - x, 100.0);
        QRectF rect(x, -70, width, 24);
        for (size_t i = 0; i < placed.size();) {
            if (placed[i].intersects(rect)) {
                // Bars give way downwards, 24 for the height and 4 between them: -70, -98, -126.
                rect.moveTop(placed[i].y() - 28);
                i = 0;
            } else {
                ++i;
            }
        }
        bar->setFrame(rect);
        placed.push_back(rect);
    }
}

void KPTimelineCell::positionRules()
{
    for (size_t i = 0; i < _intervals.size(); ++i) {
        double x = _intervals[i].leftX;
        double width = _intervals[i].rightX - x;
        if (i == 0) {
            // The outer rulers reach 50 past the dates. A single interval from 100 to 1100 is both
            // first and last, so its ruler runs from 50 to 1150.
            x -= 50;
            width += 50;
        }
        if (i + 1 == _intervals.size())
            width += 50;
        // Rulers are reused by index; the list grows by at most one in each round, so this test is
        // enough.
        if (i == _rulers.size())
            _rulers.push_back(std::make_unique<KPTimelineRulerCell>(context(), this, nullptr));
        _rulers[i]->setFrame(QRectF(x, -32, width, 32));
        _rulers[i]->invalidateTransform();
    }
    while (_rulers.size() > _intervals.size()) {
        _rulers.back()->invalidate();
        _rulers.pop_back();
    }
}

// Mapping.

const KPTimelineCell::Interval &KPTimelineCell::intervalForSeconds(qint64 seconds) const
{
    Q_ASSERT(!_intervals.empty());
    // Times before the first interval or after the last use that interval and run on past its
    // edge. A time inside a break belongs to the interval after it.
    if (seconds < _intervals.front().leftSeconds)
        return _intervals.front();
    for (const Interval &interval : _intervals)
        if (seconds < interval.rightSeconds)
            return interval;
    return _intervals.back();
}

float KPTimelineCell::originAtBaseSeconds(qint64 seconds) const
{
    Q_ASSERT(_secondsPerPixel > 0);
    const Interval &interval = intervalForSeconds(seconds);
    // With originX 100, a start of 0 and 1000 seconds per pixel, the time 250,000 lies at 350.
    return float(interval.originX + double(seconds - interval.startSeconds) / _secondsPerPixel);
}

// The way back from a position to a time. The interval is picked by x, since a break has no width
// of its own, and positions outside the intervals continue the first or last one.
qint64 KPTimelineCell::baseSecondsAtOrigin(float x) const
{
    Q_ASSERT(_secondsPerPixel > 0 && !_intervals.empty());
    const Interval *found = &_intervals.back();
    if (x < _intervals.front().leftX) {
        found = &_intervals.front();
    } else {
        for (const Interval &interval : _intervals)
            if (x < interval.rightX) {
                found = &interval;
                break;
            }
    }
    return found->startSeconds + qint64((double(x) - found->originX) * _secondsPerPixel);
}

qint64 KPTimelineCell::startSecondsAtInterval(qint64 seconds) const
{
    return intervalForSeconds(seconds).startSeconds;
}

// Length.

qint64 KPTimelineCell::timelineLength()
{
    // The length is kept in the document's style, not in the cell.
    return context()->documentStyle().documentLayoutTimelineScale();
}

void KPTimelineCell::setTimelineLength(qint32 length)
{
    context()->documentStyle().setDocumentLayoutTimelineScale(length);
}

qint64 KPTimelineCell::timelineLengthMin()
{
    // The limits are worked out during layout, so a pending layout has to run first.
    performLayoutIfNeeded();
    return qint64(_minTimelineLength);
}

qint64 KPTimelineCell::timelineLengthMax()
{
    performLayoutIfNeeded();
    return qint64(_maxTimelineLength);
}

// Invalidation.

void KPTimelineCell::invalidate()
{
    if (_rootBranchCell)
        _rootBranchCell->invalidate();
    _rootBranchCell.reset();
    // The child cells are invalidated before the base class's part runs, those still held in a
    // cache included.
    invalidateAllOf(_branchesCache);
    invalidateAllOf(_barsCache);
    invalidateAllOf(_branches);
    if (_bars)
        invalidateAllOf(*_bars);
    _bars.reset();
    invalidateAllOf(_rulers);
    KPLayoutCell::invalidate();
}

void KPTimelineCell::invalidateLayout()
{
    KPLayoutCell::invalidateLayout();
    // Collecting waits until the next layout, so several changes in a row cost one reload.
    _needsReload = true;
}

void KPTimelineCell::invalidateLayoutForCell(KPLayoutCell *cell)
{
    // A changed topic may have a new title or new dates, which the bars keep as cached texts. All
    // bars drop theirs, not only the one for this branch.
    if (dynamic_cast<KPTimelineBranchCell *>(cell) && _bars)
        for (const auto &bar : *_bars)
            bar->invalidateLayout();
    KPLayoutCell::invalidateLayoutForCell(cell);
}
