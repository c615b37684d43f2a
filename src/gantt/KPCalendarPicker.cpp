/*
 * Keeps the state behind a month page: the current date, the selection, the work and default
 * calendars and the text attributes of the day numbers. Dates on the page are computed from the
 * current month by firstShownDate and dateAt, so no page is stored. Selection changes go through
 * setSelection, which sends the signals in a fixed order, and the month and year steps go through
 * showMonth, which checks the range. Calendars are observed while they are set, and a notification
 * from one of them is passed on as changed.
 */
#include "gantt/KPCalendarPicker.h"

#include "dates/QNDateTimeTaskHelper.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr qint64 calendarPickerFirstYear = 1984;
constexpr qint64 calendarPickerLastYear = 2049;
constexpr qint64 calendarPickerSecondsPerDay = 24 * 3600;

// Compares the working periods pairwise in their stored order. A missing day counts as one without
// periods, so null equals a day whose list is empty.
bool calendarPickerSamePeriods(const KPWeekDayNode *left, const KPWeekDayNode *right)
{
    if (left == right)
        return true;
    const auto none = KPWeekDayNode::WorkingTimes {};
    const auto &a = left ? left->workingTimes() : none;
    const auto &b = right ? right->workingTimes() : none;
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i]->isEqual(b[i].get()))
            return false;
    }
    return true;
}

} // namespace

KPCalendarPicker::KPCalendarPicker(QObject *parent)
    : QObject(parent)
    , _currentDate(QNDateTime::today())
{
}

KPCalendarPicker::~KPCalendarPicker()
{
    // The picker registered itself as an observer with these nodes, so it has to withdraw before
    // it goes. A work or base calendar already destroyed reads as null here and is skipped.
    stopObserving(_workCalendar);
    stopObserving(_workBase);
    stopObserving(_defaultCalendar.get());
}

void KPCalendarPicker::observe(KPCalendarNode *calendar)
{
    if (calendar)
        calendar->addObserver(this);
}

void KPCalendarPicker::stopObserving(KPCalendarNode *calendar)
{
    if (calendar)
        calendar->removeObserver(this);
}

void KPCalendarPicker::notifiedOfCalendarNodeChange(KPNode *, const QString &)
{
    // A new base calendar is watched from now on instead of the old one.
    KPCalendarNode *base = _workCalendar ? _workCalendar->baseCalendar() : nullptr;
    // The check runs for a change of any key in any observed calendar, as neither argument is
    // looked at.
    if (base != _workBase) {
        stopObserving(_workBase);
        _workBase = base;
        observe(_workBase);
    }
    Q_EMIT changed();
}

void KPCalendarPicker::notifiedOfProjectNodeChange(KPNode *, const QString &key)
{
    if (key == QLatin1String("defaultDays"))
        Q_EMIT changed();
}

void KPCalendarPicker::setNoWorkColor(const QColor &color)
{
    _noWorkColor = color;
}

void KPCalendarPicker::setExceptionColor(const QColor &color)
{
    _exceptionColor = color;
}

void KPCalendarPicker::setTodayColor(const QColor &color)
{
    _todayColor = color;
    // Dropping the kept attributes makes the next todayTextAttributes call build them with the new
    // colour. No signal is sent; the colour shows with the next drawing.
    _todayTextAttributes.reset();
}

QColor KPCalendarPicker::textColor() const
{
    return _textColor.isValid() ? _textColor : QGuiApplication::palette().color(QPalette::Text);
}

void KPCalendarPicker::setTextColor(const QColor &color)
{
    // An invalid colour brings back the palette's text colour.
    _textColor = color;
    _textAttributes.reset();
}

namespace {

KPCalendarTextAttributes calendarPickerAttributes(QColor foreground, QColor background = {})
{
    QFont font = QGuiApplication::font();
    font.setPointSizeF(12);
    return KPCalendarTextAttributes { font, foreground, background, Qt::AlignRight };
}

} // namespace

// The reference points into the kept value, so it must not be held across setTextColor, which
// discards that value. The same holds for todayTextAttributes and setTodayColor.
const KPCalendarTextAttributes &KPCalendarPicker::textAttributes()
{
    if (!_textAttributes)
        _textAttributes = calendarPickerAttributes(textColor());
    return *_textAttributes;
}

const KPCalendarTextAttributes &KPCalendarPicker::todayTextAttributes()
{
    if (!_todayTextAttributes)
        _todayTextAttributes = calendarPickerAttributes(Qt::white, _todayColor);
    return *_todayTextAttributes;
}

const KPCalendarTextAttributes &KPCalendarPicker::altTextAttributes()
{
    if (!_altTextAttributes)
        _altTextAttributes = calendarPickerAttributes(Qt::gray);
    return *_altTextAttributes;
}

void KPCalendarPicker::setCurrentDate(const QNDateTime &date)
{
    _currentDate = date;
    Q_EMIT changed();
}

QNDateTime KPCalendarPicker::firstShownDate() const
{
    const QNDateTime first = QNDateTime::initWithYears(currentYear(), currentMonth(), 1);
    // The type is also the number of days to step back, with Monday as 0. 1 May 2024 is a
    // Wednesday, type 2, so the page starts on 29 April; a 1st that is a Monday starts the page
    // itself.
    const int type = QNDateTimeTaskHelper::weekdayType(first);
    return QNDateTime::dateTimeWithBaseSeconds(
        first.baseSeconds() - type * calendarPickerSecondsPerDay);
}

QNDateTime KPCalendarPicker::dateAt(int row, int column) const
{
    // For May 2024, row 1, column 2 is 1 * 7 + 2 = 9 days after 29 April: 8 May. Six rows hold
    // every month, since at most 6 leading days and 31 days of the month make 37 of 42 cells. Row
    // and column are not range-checked.
    return QNDateTime::dateTimeWithBaseSeconds(
        firstShownDate().baseSeconds() + (row * 7 + column) * calendarPickerSecondsPerDay);
}

void KPCalendarPicker::setWorkCalendar(KPCalendarNode *calendar)
{
    if (calendar == _workCalendar)
        return;
    stopObserving(_workCalendar);
    stopObserving(_workBase);
    _workCalendar = calendar;
    _workBase = calendar ? calendar->baseCalendar() : nullptr;
    observe(_workCalendar);
    observe(_workBase);
    // Comes after the calendars are switched, because listeners to the selection signals read the
    // work calendar.
    clean();
    Q_EMIT changed();
}

void KPCalendarPicker::setDefaultCalendar(const std::shared_ptr<KPCalendarNode> &calendar)
{
    if (calendar == _defaultCalendar)
        return;
    // Must precede the assignment, which may release the last reference to the old calendar.
    stopObserving(_defaultCalendar.get());
    _defaultCalendar = calendar;
    observe(_defaultCalendar.get());
    clean();
    Q_EMIT changed();
}

void KPCalendarPicker::setSelection(const QList<int> &weekdays, const QList<QNDateTime> &dates)
{
    // Listeners can still read the old selection at this point. The signals are sent even if the
    // new selection equals the old one.
    Q_EMIT selectionWillChange();
    _weekdays = weekdays;
    _dates = dates;
    Q_EMIT selectionDidChange();
    Q_EMIT changed();
}

void KPCalendarPicker::selectWeekday(int type)
{
    if (type < 0 || type > 6)
        return;
    QList<int> weekdays = _weekdays;
    QList<QNDateTime> dates = _dates;
    if (!weekdays.contains(type))
        weekdays << type;
    // Takes the column of the shown page, neighbouring months included: Mondays of May 2024 give
    // 29 April, 6, 13, 20 and 27 May and 3 June. Dates already selected are not added twice.
    for (int row = 0; row < weeks; ++row) {
        const QNDateTime date = dateAt(row, type);
        if (!dates.contains(date))
            dates << date;
    }
    setSelection(weekdays, dates);
}

void KPCalendarPicker::selectDate(const QNDateTime &date)
{
    if (_dates.contains(date))
        return;
    setSelection(_weekdays, _dates + QList<QNDateTime> { date });
}

void KPCalendarPicker::clean()
{
    setSelection({}, {});
}

bool KPCalendarPicker::isDefaultWeekDay(int type) const
{
    if (!_defaultCalendar || !_workCalendar)
        return true;
    return calendarPickerSamePeriods(
        _defaultCalendar->defaultDay(type), _workCalendar->defaultDay(type));
}

bool KPCalendarPicker::isDefaultDay(const QNDateTime &date) const
{
    if (!_defaultCalendar || !_workCalendar)
        return true;
    return calendarPickerSamePeriods(
        _defaultCalendar->day(date, false), _workCalendar->day(date, false));
}

bool KPCalendarPicker::showMonth(qint64 year, qint64 month)
{
    // Rolls over by a single year: month 13 of 2024 becomes January 2025, month 0 becomes December
    // 2023.
    if (month > 12) {
        month = 1;
        ++year;
    } else if (month < 1) {
        month = 12;
        --year;
    }
    // Checked before anything is changed, so a refused step keeps date and selection: December
    // 2049 plus one month is January 2050 and answers false.
    if (year < calendarPickerFirstYear || year > calendarPickerLastYear)
        return false;
    // Going to the 1st avoids days the new month lacks, as when stepping from 31 January to
    // February.
    setCurrentDate(QNDateTime::initWithYears(year, month, 1));
    clean();
    return true;
}

void KPCalendarPicker::goToday()
{
    setCurrentDate(QNDateTime::today());
    clean();
}

bool KPCalendarPicker::goToNextMonth()
{
    return showMonth(currentYear(), currentMonth() + 1);
}

bool KPCalendarPicker::goToPreviousMonth()
{
    return showMonth(currentYear(), currentMonth() - 1);
}

bool KPCalendarPicker::goToNextYear()
{
    return showMonth(currentYear() + 1, currentMonth());
}

bool KPCalendarPicker::goToPreviousYear()
{
    return showMonth(currentYear() - 1, currentMonth());
}
