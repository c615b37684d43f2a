/*
 * Reads and changes a document's project settings, working calendars and resource files on behalf
 * of a settings view. Setters reach through to the project node or the document style and do
 * nothing when it is missing. Calendar edits combine two pieces of shared state: the calendar
 * chosen by index and the days selected in the picker, so both must be set before periods are
 * changed. Operations that can fail check their input first, leave a message through refuse() and
 * return false; on success they clear that message and announce the change where controls depend
 * on it.
 */
#include "gantt/KPProjectInfoManager.h"

#include "dates/QNDateTimeFormatter.h"
#include "dates/QNDateTimeKPTaskHelper.h"
#include "dates/QNDateTimeTaskHelper.h"
#include "gantt/KPCalendarPicker.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPZTXMLDocumentImporter.h"
#include "package/KPZentalyExporter.h"
#include "platform/Bundle.h"
#include "platform/SaveFile.h"
#include "platform/XMLDocument.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"
#include "styles/PMDocumentStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

const QString KPProjectInfoManager::generals = QStringLiteral("GEN");
const QString KPProjectInfoManager::resources = QStringLiteral("RES");
const QString KPProjectInfoManager::calendars = QStringLiteral("CAL");

namespace {

// A period may end at this second, 24:00, but must start before it.
constexpr qint64 projectInfoEndOfDay = 24 * 3600;
constexpr qint64 projectInfoMinute = 60;

// Null both for a branch without a task and for a task node of another type, so callers need one
// check only.
KPTaskNode *projectInfoTaskOf(const KPBranchNode *branch)
{
    return dynamic_cast<KPTaskNode *>(branch->taskNode().get());
}

QNDateTimeFormatter projectInfoFormatter(int formatType)
{
    QNDateTimeFormatter formatter;
    formatter.setFormatType(formatType);
    return formatter;
}

QString projectInfoRangeMessage()
{
    return QObject::tr("Project dates must lie between 1984 and 2049.");
}

// Calendars are handed copies so that a later edit of one calendar's day cannot change the same
// day in another.
std::shared_ptr<KPWeekDayNode> projectInfoDayCopy(const KPWeekDayNode *day)
{
    return std::static_pointer_cast<KPWeekDayNode>(day->copy());
}

} // namespace

KPProjectInfoManager::KPProjectInfoManager(KPDocumentNode *document, QObject *parent)
    : QObject(parent)
    , _document(document)
    , _picker(new KPCalendarPicker(this))
{
    _picker->setWorkCalendar(selectedCalendar());
    // Loaded now: handing it to the grid later would drop the selection.
    defaultCalendar();
}

KPProjectInfoManager::~KPProjectInfoManager() = default;

KPProjectNode *KPProjectInfoManager::project() const
{
    // Looked up on each call and not cached. It is null without a document, which callers must
    // expect.
    return _document ? KPProjectNode::projectOfDocument(_document) : nullptr;
}

// The fixed false result lets a caller store the message and fail in one return statement. No
// signal is sent, so the caller has to read the message itself.
bool KPProjectInfoManager::refuse(const QString &message)
{
    _errorMessage = message;
    return false;
}

// General settings -------------------------------------------------------------------------

double KPProjectInfoManager::hoursPerDay() const
{
    // The project keeps minutes: 450 become 7.5 hours. The value passes through float, so a
    // fraction such as 500 / 60 carries only float precision.
    return project() ? float(double(project()->workingTimePerDay()) / 60) : 0;
}

void KPProjectInfoManager::setHoursPerDay(double hours)
{
    // Rounded to the nearest whole minute: 7.51 hours are 450.6 minutes and are stored as 451.
    if (project())
        project()->setWorkingTimePerDay(std::llround(hours * 60));
}

double KPProjectInfoManager::hoursPerWeek() const
{
    return project() ? float(double(project()->workingTimePerWeek()) / 60) : 0;
}

void KPProjectInfoManager::setHoursPerWeek(double hours)
{
    if (project())
        project()->setWorkingTimePerWeek(std::llround(hours * 60));
}

qint64 KPProjectInfoManager::daysPerMonth() const
{
    return project() ? project()->workingDaysPerMonth() : 0;
}

void KPProjectInfoManager::setDaysPerMonth(qint64 days)
{
    if (project())
        project()->setWorkingDaysPerMonth(days);
}

bool KPProjectInfoManager::scheduleFromStart() const
{
    return !project() || project()->scheduleFromStart();
}

bool KPProjectInfoManager::setScheduleFromStart(bool fromStart)
{
    KPProjectNode *p = project();
    if (p && fromStart != p->scheduleFromStart()) {
        // The date that anchors the new direction is taken from the project and its tasks: the
        // earliest start when scheduling from the start, the latest finish otherwise. Without such
        // a date only the direction changes.
        const auto date = fromStart ? minDate() : maxDate();
        // Checked before either setter runs, so the direction never flips
        // without its date.
        if (date && !QNDateTimeKPTaskHelper::isValidTaskDate(&*date))
            return refuse(projectInfoRangeMessage());
        if (date && fromStart)
            p->setProjectStartDate(*date);
        else if (date)
            p->setProjectFinishDate(*date);
        p->setScheduleFromStart(fromStart);
    }
    _errorMessage.clear();
    Q_EMIT controlsChanged();
    return true;
}

std::optional<QNDateTime> KPProjectInfoManager::minDate() const
{
    return extremeDate(true);
}

std::optional<QNDateTime> KPProjectInfoManager::maxDate() const
{
    return extremeDate(false);
}

std::optional<QNDateTime> KPProjectInfoManager::extremeDate(bool earliest) const
{
    // The search begins with the project's own date and lets a root task replace it only when it
    // lies further out. With a project start on the 10th and root tasks beginning on the 8th and
    // the 12th, the earliest is the 8th. Only root branches are visited, and tasks without a date
    // are passed over.
    const KPProjectNode *p = project();
    if (!p)
        return std::nullopt;
    std::optional<QNDateTime> found = earliest ? p->projectStartDate() : p->projectFinishDate();
    for (const auto &branch : _document->rootBranches()) {
        KPTaskNode *task = projectInfoTaskOf(branch.get());
        const auto date = !task ? std::nullopt : earliest ? task->beginDate() : task->endDate();
        // Among equal dates the first found stays.
        if (date && (!found || (earliest ? *date < *found : *found < *date)))
            found = date;
    }
    return found;
}

int KPProjectInfoManager::defaultDurationScale() const
{
    return project() ? KPTimeSpanFormatter::scaleForFormat(project()->defaultDurationFormat()) : 2;
}

void KPProjectInfoManager::setDefaultDurationScale(int scale)
{
    KPProjectNode *p = project();
    if (!p || scale < 0 || scale > 4)
        return;
    // The format combines a scale with the estimated and elapsed flags. Both flags are read from
    // the old format and passed on, so changing the scale does not lose them.
    const int format = p->defaultDurationFormat();
    p->setDefaultDurationFormat(KPTimeSpanFormatter::formatForScale(
        scale, KPTimeSpanFormatter::isEstimated(format), KPTimeSpanFormatter::isElapsed(format)));
}

bool KPProjectInfoManager::defaultTaskEffortDriven() const
{
    const auto style = _document ? _document->documentStyle() : nullptr;
    return style && style->documentDefaultTaskEffortDriven();
}

void KPProjectInfoManager::setDefaultTaskEffortDriven(bool on)
{
    if (const auto style = _document ? _document->documentStyle() : nullptr)
        style->setDocumentDefaultTaskEffortDriven(on);
}

int KPProjectInfoManager::defaultTaskSchedulingMode() const
{
    const auto style = _document ? _document->documentStyle() : nullptr;
    return style ? style->documentDefaultTaskSchedulingMode() : 0;
}

void KPProjectInfoManager::setDefaultTaskSchedulingMode(int mode)
{
    if (const auto style = _document ? _document->documentStyle() : nullptr)
        style->setDocumentDefaultTaskSchedulingMode(mode);
}

int KPProjectInfoManager::currencyDigits() const
{
    const auto style = _document ? _document->documentStyle() : nullptr;
    return style ? int(style->documentCurrencyDecimals()) : 2;
}

void KPProjectInfoManager::setCurrencyDigits(int digits)
{
    // Digits outside 0 to 6 are pulled to the nearer limit, so 9 is stored as 6 and -1 as 0.
    if (const auto style = _document ? _document->documentStyle() : nullptr)
        style->setDocumentCurrencyDecimals(std::clamp(digits, 0, 6));
    Q_EMIT controlsChanged();
}

QString KPProjectInfoManager::currencySymbol() const
{
    const auto style = _document ? _document->documentStyle() : nullptr;
    return style ? style->documentCurrencySymbols() : QString();
}

void KPProjectInfoManager::setCurrencySymbol(const QString &symbol)
{
    if (const auto style = _document ? _document->documentStyle() : nullptr)
        style->setDocumentCurrencySymbols(symbol);
    Q_EMIT controlsChanged();
}

int KPProjectInfoManager::currencyPlacementIndex() const
{
    const auto style = _document ? _document->documentStyle() : nullptr;
    // A stored mode outside the four placements is clamped for display, whereas the setter ignores
    // such an index and keeps the old mode.
    return style ? std::clamp(int(style->documentCurrencyMode()), 0, 3) : 0;
}

void KPProjectInfoManager::setCurrencyPlacementIndex(int index)
{
    const auto style = _document ? _document->documentStyle() : nullptr;
    if (style && index >= 0 && index <= 3)
        style->setDocumentCurrencyMode(index);
}

QStringList KPProjectInfoManager::currencyPlacements() const
{
    return currencyPlacements(currencySymbol(), currencyDigits());
}

QStringList KPProjectInfoManager::currencyPlacements(const QString &symbol, int digits)
{
    // For "$" and two digits the entries are "$1.00", "1.00$", "$ 1.00" and "1.00 $", four to
    // match the index range 0 to 3. The number uses a decimal point whatever the locale, and
    // negative digits count as none.
    const QString number = QString::number(1.0, 'f', std::max(0, digits));
    return { symbol + number, number + symbol, symbol + QLatin1Char(' ') + number,
        number + QLatin1Char(' ') + symbol };
}

int KPProjectInfoManager::dateFormatType() const
{
    return QNDateTimeFormatter::formatTypeForScale(_document ? _document->timeScaleType() : 0);
}

QString KPProjectInfoManager::beginDateText() const
{
    // When scheduling from the start the project's own start is shown, even if a task begins
    // earlier; otherwise the earliest date found is shown. The project check is needed because
    // scheduleFromStart() is also true without a project; the text is then empty.
    const auto date = scheduleFromStart() && project() ? project()->projectStartDate() : minDate();
    return date
        ? projectInfoFormatter(dateFormatType()).stringForObjectValue(QVariant::fromValue(*date))
        : QString();
}

QString KPProjectInfoManager::endDateText() const
{
    // The mirror of beginDateText(): the project's finish counts alone only when scheduling from
    // the finish, and otherwise the latest date found is shown.
    const auto date
        = !scheduleFromStart() && project() ? project()->projectFinishDate() : maxDate();
    return date
        ? projectInfoFormatter(dateFormatType()).stringForObjectValue(QVariant::fromValue(*date))
        : QString();
}

bool KPProjectInfoManager::setBeginDateText(const QString &text)
{
    return applyDateText(text, true);
}

bool KPProjectInfoManager::setEndDateText(const QString &text)
{
    return applyDateText(text, false);
}

bool KPProjectInfoManager::applyDateText(const QString &text, bool begin)
{
    KPProjectNode *p = project();
    if (!p)
        return refuse(tr("The document has no project."));
    QVariant value;
    QString error;
    // The text is read with the same format type that beginDateText() and endDateText() write, so
    // a displayed date can be entered again. Surrounding spaces are ignored.
    if (!projectInfoFormatter(dateFormatType()).getObjectValue(&value, text.trimmed(), &error)
        || !value.canConvert<QNDateTime>()) {
        // The task parser refuses years it cannot schedule without saying
        // so: a text that reads as a plain date is out of range, not mistyped.
        QVariant plain;
        if (projectInfoFormatter(QNDateTimeFormatter::CommonEra)
                .getObjectValue(&plain, text.trimmed(), nullptr)
            && plain.canConvert<QNDateTime>())
            return refuse(projectInfoRangeMessage());
        return refuse(error.isEmpty() ? tr("\"%1\" is not a date.").arg(text) : error);
    }
    return applyDate(value.value<QNDateTime>(), begin);
}

bool KPProjectInfoManager::applyDate(const QNDateTime &date, bool begin)
{
    KPProjectNode *p = project();
    if (!p)
        return refuse(tr("The document has no project."));
    // The scheduler counts only 1984 to 2049; checked here, before any setter
    // runs, so a refused date leaves the project as it was.
    if (!QNDateTimeKPTaskHelper::isValidTaskDate(&date))
        return refuse(projectInfoRangeMessage());
    // A finish before the start the project keeps would give it no time.
    const auto start = p->projectStartDate();
    // A finish equal to the start is accepted. The comparison is left out when the project is
    // scheduled from its finish or has no start date.
    if (!begin && p->scheduleFromStart() && start && date < *start)
        return refuse(platform::Bundle::main().localizedString(
            QStringLiteral("The date is invalid or out of range.")));
    if (begin)
        p->setProjectStartDate(date);
    else
        p->setProjectFinishDate(date);
    _errorMessage.clear();
    Q_EMIT controlsChanged();
    return true;
}

// Calendars --------------------------------------------------------------------------------

QStringList KPProjectInfoManager::calendarList() const
{
    // The project's calendar comes first and the others follow in order. selectedCalendar() relies
    // on this layout to turn an index back into a calendar.
    QStringList names;
    KPProjectNode *p = project();
    if (!p)
        return names;
    names << p->name();
    for (const auto &calendar : p->calendars())
        names << calendar->name();
    return names;
}

void KPProjectInfoManager::setCurrentCalendar(int index)
{
    // Choosing the current index again changes nothing and sends no signal.
    if (index < 0 || index >= calendarList().size() || index == _currentCal)
        return;
    // The index must be stored before the picker is updated, because selectedCalendar() reads it.
    _currentCal = index;
    _picker->setWorkCalendar(selectedCalendar());
    Q_EMIT controlsChanged();
}

KPCalendarNode *KPProjectInfoManager::selectedCalendar() const
{
    KPProjectNode *p = project();
    if (!p || _currentCal == 0)
        return p;
    // A resource calendar that went with its resource is no calendar at
    // all: an edit meant for it must not land on the project's.
    const auto &list = p->calendars();
    // Index 0 is the project itself, so the others are shifted by one: with three calendars, index
    // 3 gives list[2] and index 4 gives null.
    return _currentCal <= list.size() ? list[_currentCal - 1].get() : nullptr;
}

KPCalendarNode *KPProjectInfoManager::defaultCalendar()
{
    // Loaded on first use and then kept. Code that replaces the user's default resets the pointer
    // and calls this again, which also passes the new calendar to the picker.
    if (!_defaultCalendar) {
        _defaultCalendar = KPCalendarNode::defaultUserCalendar();
        _picker->setDefaultCalendar(_defaultCalendar);
    }
    return _defaultCalendar.get();
}

KPWeekDayNode *KPProjectInfoManager::selectedWorkingDay() const
{
    KPCalendarNode *calendar = selectedCalendar();
    if (!calendar)
        return nullptr;
    // Selected week days take precedence over selected dates, and only the first of either is
    // read. That day stands for the whole selection when its periods are shown or edited.
    if (!_picker->selectedWeekdays().isEmpty())
        return calendar->defaultDay(_picker->selectedWeekdays().first());
    if (!_picker->selectedDates().isEmpty())
        return calendar->day(_picker->selectedDates().first(), false);
    return nullptr;
}

QList<KPProjectInfoManager::Period> KPProjectInfoManager::selectedPeriods() const
{
    QList<Period> periods;
    if (const KPWeekDayNode *day = selectedWorkingDay()) {
        for (const auto &time : day->workingTimes()) {
            // A time missing its start or end is left out, so the index given to setPeriod()
            // counts complete periods only.
            if (time->startTime() && time->endTime())
                periods << Period { time->startTime()->baseSeconds(),
                    time->endTime()->baseSeconds() };
        }
    }
    return periods;
}

std::optional<QList<KPProjectInfoManager::Period>> KPProjectInfoManager::repairedPeriods(
    QList<Period> periods)
{
    // Sorting comes first because the overlap pass below compares neighbours only. Periods with
    // equal starts keep their order.
    std::stable_sort(periods.begin(), periods.end(),
        [](const Period &a, const Period &b) { return a.start < b.start; });
    for (Period &period : periods) {
        // Negative starts, starts at or after 24:00 and empty or reversed periods reject the whole
        // list. An end past midnight is only cut: 22:00 to 25:00 becomes 22:00 to 24:00.
        if (period.start < 0 || period.start >= projectInfoEndOfDay || period.end <= period.start)
            return std::nullopt;
        period.end = std::min(period.end, projectInfoEndOfDay);
    }
    for (qsizetype k = 0; k + 1 < periods.size(); ++k) {
        const Period &before = periods[k];
        Period &next = periods[k + 1];
        // Periods that merely touch are separated too: 08:00 to 12:00 followed by 12:00 to 17:00
        // turns the second into 12:01 to 17:00. The pass runs forwards, so a period moved here is
        // compared in its new place with the one after it.
        if (before.end < next.start)
            continue;
        next.start = before.end + projectInfoMinute;
        // A period pushed to midnight has no room left in the day.
        if (next.start >= projectInfoEndOfDay)
            return std::nullopt;
        // A period swallowed by the one before keeps at least a sliver of time. After 08:00 to
        // 12:00, a period of 11:00 to 11:30 first starts at 12:01, which is past its end, and so
        // becomes 12:01 to 12:02. The end never passes midnight.
        if (next.start >= next.end)
            next.end = std::min(next.start + projectInfoMinute, projectInfoEndOfDay);
    }
    return periods;
}

bool KPProjectInfoManager::setPeriod(int index, std::optional<Period> period)
{
    if (!selectedCalendar() || index < 0)
        return refuse(tr("Select week days or dates first."));
    // Editing starts from the first selected day's periods, and the resulting list is written to
    // the whole selection, replacing whatever periods the other days had.
    QList<Period> periods = selectedPeriods();
    // A given period replaces the one at the index or is appended when the index lies past the
    // end. No period means removal, and removing an index past the end has no effect on the list.
    if (period) {
        if (index < periods.size())
            periods[index] = *period;
        else
            periods << *period;
    } else if (index < periods.size()) {
        periods.removeAt(index);
    }
    // Removing the last period makes the days non-working, which clearSelectedWorkingDays() may
    // refuse; its result and message are passed on.
    if (periods.isEmpty())
        return clearSelectedWorkingDays();
    const auto repaired = repairedPeriods(periods);
    if (!repaired)
        return refuse(tr("Working periods must lie within one day, from 00:00 to 24:00."));
    applyWorkingTimes(*repaired);
    _errorMessage.clear();
    return true;
}

std::shared_ptr<KPWorkingTimeNode> KPProjectInfoManager::periodNode(const Period &period)
{
    // Periods are held as seconds from the start of the day, the same measure selectedPeriods()
    // reads back through baseSeconds().
    return KPWorkingTimeNode::workingTimeWithStart(
        QNDateTime::dateTimeWithBaseSeconds(period.start),
        QNDateTime::dateTimeWithBaseSeconds(period.end));
}

QList<std::shared_ptr<KPWorkingTimeNode>> KPProjectInfoManager::periodNodes(
    const QList<Period> &periods)
{
    // New nodes are made on each call. applyWorkingTimes() calls this once per day so that no two
    // days share a working time.
    QList<std::shared_ptr<KPWorkingTimeNode>> nodes;
    for (const Period &period : periods)
        nodes << periodNode(period);
    return nodes;
}

QList<QNDateTime> KPProjectInfoManager::selectedDatesOutsideWeekdays() const
{
    QList<QNDateTime> dates;
    const QList<int> weekdays = _picker->selectedWeekdays();
    for (const QNDateTime &date : _picker->selectedDates()) {
        // A date that falls on a selected week day is already covered by that day's change and
        // needs no exception. With Mondays selected, a selected Monday is dropped and a selected
        // Tuesday stays.
        if (!weekdays.contains(QNDateTimeTaskHelper::weekdayType(date)))
            dates << date;
    }
    return dates;
}

void KPProjectInfoManager::applyWorkingTimes(const QList<Period> &periods)
{
    KPCalendarNode *calendar = selectedCalendar();
    if (!calendar)
        return;
    for (int type : _picker->selectedWeekdays()) {
        KPWeekDayNode *own = calendar->defaultDay(type);
        // defaultDay() can return a day that is not in this calendar's own list. The pointer
        // comparison tells the two apart, because editing a borrowed day in place would change the
        // calendar it came from.
        const bool isOwn = own
            && std::any_of(calendar->defaultDays().begin(), calendar->defaultDays().end(),
                [own](const auto &day) { return day.get() == own; });
        if (isOwn) {
            own->setWorkingTimes(periodNodes(periods));
            continue;
        }
        // A week day taken from the base calendar becomes this calendar's own.
        KPWeekDayNode *model = defaultCalendar() ? defaultCalendar()->defaultDay(type) : nullptr;
        // The copy of the user's default serves as the starting point; without one a new day is
        // used. Type and working times are then set in either case.
        auto day = model ? projectInfoDayCopy(model) : std::make_shared<KPWeekDayNode>();
        day->setDayType(type);
        day->setWorkingTimes(periodNodes(periods));
        calendar->setDefaultDay(day);
    }
    for (const QNDateTime &date : selectedDatesOutsideWeekdays()) {
        KPWeekDayNode *day = calendar->day(date, true);
        // A date without an entry gets one, so the edit becomes an exception and leaves the week
        // day alone.
        if (!day)
            day = calendar->addDayForDate(date).get();
        if (day)
            day->setWorkingTimes(periodNodes(periods));
    }
    Q_EMIT controlsChanged();
}

bool KPProjectInfoManager::clearSelectedWorkingDays()
{
    KPCalendarNode *calendar = selectedCalendar();
    if (!calendar)
        return false;
    const QList<int> weekdays = _picker->selectedWeekdays();
    int idle = 0;
    // Counts the week days that would have no working time afterwards: those being cleared, those
    // missing and those already idle. With Saturday and Sunday idle, clearing Monday to Friday
    // gives 7 and is refused, while clearing Monday to Thursday gives 6 and passes. The count is
    // finished before any day is changed.
    for (int type = 0; type < 7; ++type) {
        const KPWeekDayNode *day = calendar->defaultDay(type);
        if (weekdays.contains(type) || !day || !day->isWorkingDay())
            ++idle;
    }
    if (idle == 7) {
        // The refusal also drops the picker's selection, so the days must be selected again before
        // another attempt.
        _picker->clean();
        return refuse(tr("At least one week day must keep working time."));
    }
    for (int type : weekdays) {
        // The old day is replaced and not emptied in place, since it may belong to another
        // calendar, as applyWorkingTimes() has to allow for.
        auto day = std::make_shared<KPWeekDayNode>();
        day->setDayType(type);
        calendar->setDefaultDay(day);
    }
    for (const QNDateTime &date : selectedDatesOutsideWeekdays()) {
        KPWeekDayNode *day = calendar->day(date, true);
        if (!day)
            day = calendar->addDayForDate(date).get();
        if (day) {
            day->setDayType(-1);
            day->setWorkingTimes({});
        }
    }
    _errorMessage.clear();
    Q_EMIT controlsChanged();
    return true;
}

void KPProjectInfoManager::resetToDefaultsSelectedWorkingDays()
{
    KPCalendarNode *calendar = selectedCalendar();
    KPCalendarNode *defaults = defaultCalendar();
    if (!calendar || !defaults)
        return;
    for (int type : _picker->selectedWeekdays()) {
        const KPWeekDayNode *model = defaults->defaultDay(type);
        if (!model)
            continue;
        // The base calendar is reset along with the chosen one. Each gets its own copy, so that
        // they do not share a day.
        calendar->setDefaultDay(projectInfoDayCopy(model));
        if (KPCalendarNode *base = calendar->baseCalendar())
            base->setDefaultDay(projectInfoDayCopy(model));
    }
    // Unlike the edits above, this visits dates on selected week days as well. A date for which
    // the default calendar gives no day is left as it is.
    for (const QNDateTime &date : _picker->selectedDates()) {
        if (const KPWeekDayNode *model = defaults->day(date, false)) {
            // The old entry has to go before the default's copy is added for that date.
            calendar->removeDate(date);
            calendar->addDay(projectInfoDayCopy(model));
        }
    }
    Q_EMIT controlsChanged();
}

bool KPProjectInfoManager::saveAsDefault(const QString &path)
{
    KPCalendarNode *calendar = selectedCalendar();
    if (!calendar || path.isEmpty())
        return refuse(tr("There is no calendar to save."));
    const QByteArray data = calendar->standaloneCalendarData();
    if (data.isEmpty())
        return refuse(tr("The calendar could not be written."));
    // The user's current default stays in place until the new file is
    // complete: a failed write must not leave the user without one.
    if (!writeFile(path, data))
        return refuse(tr("The default calendar could not be saved to %1: %2")
                          .arg(QDir::toNativeSeparators(path), _errorMessage));
    // Dropping the cached calendar makes defaultCalendar() load it again and hand it to the
    // picker, which would otherwise keep the previous default.
    _defaultCalendar.reset();
    defaultCalendar();
    _errorMessage.clear();
    Q_EMIT controlsChanged();
    return true;
}

void KPProjectInfoManager::restoreToDefaults()
{
    KPCalendarNode *calendar = selectedCalendar();
    KPCalendarNode *defaults = defaultCalendar();
    if (!calendar || !defaults)
        return;
    // All week days and exceptions are replaced, whatever is selected in the picker.
    adoptDays(*defaults);
    Q_EMIT controlsChanged();
}

void KPProjectInfoManager::adoptDays(const KPCalendarNode &from)
{
    // The chosen calendar is used without a check, so callers must have made sure that there is
    // one.
    KPCalendarNode *calendar = selectedCalendar();
    // Both collections are copied in full before either setter runs, so the source may even be the
    // chosen calendar itself. Only days are taken over; nothing else of the source, such as its
    // name, is touched.
    KPCalendarNode::DayList days;
    for (const auto &day : from.defaultDays())
        days << projectInfoDayCopy(day.get());
    KPCalendarNode::DayMap exceptions;
    for (auto it = from.days().begin(); it != from.days().end(); ++it)
        exceptions.insert(it.key(), projectInfoDayCopy(it.value().get()));
    calendar->setDefaultDays(days);
    calendar->setDays(exceptions);
}

bool KPProjectInfoManager::resetDefaultCalendar(const QString &path)
{
    // A file that does not exist counts as removed. If removal fails, the cached default stays in
    // use.
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return refuse(tr("The default calendar %1 could not be removed.")
                          .arg(QDir::toNativeSeparators(path)));
    _defaultCalendar.reset();
    defaultCalendar();
    _errorMessage.clear();
    Q_EMIT controlsChanged();
    return true;
}

// Files -------------------------------------------------------------------------------------

bool KPProjectInfoManager::writeFile(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file, so an existing target is untouched until the commit.
    // The chain stops at the first failure, and a short write counts as one; the directory has to
    // be made before the file can be opened.
    QSaveFile file(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !file.open(QIODevice::WriteOnly)
        || file.write(data) != data.size() || !platform::commitSaveFile(file))
        return refuse(file.errorString());
    return true;
}

bool KPProjectInfoManager::canExportResources() const
{
    return _document && _document->countOfTaskResources() > 0;
}

bool KPProjectInfoManager::exportTaskResources(const QString &path)
{
    const QString failure = tr("Failed to export resources");
    if (!canExportResources())
        return refuse(failure);
    return writeExport(
        KPZentalyExporter::intermediateTaskResourcesXMLPresentation(*_document)->XMLData(), path,
        failure);
}

bool KPProjectInfoManager::writeExport(
    const QByteArray &data, const QString &path, const QString &failure)
{
    // The general failure text replaces the more detailed message left by writeFile(). Empty data
    // is refused before the disk is touched, so it cannot overwrite an earlier export.
    if (data.isEmpty() || !writeFile(path, data))
        return refuse(failure);
    _errorMessage.clear();
    return true;
}

bool KPProjectInfoManager::importTaskResources(const QString &path)
{
    const QString failure = tr("Failed to import resources");
    if (!_document)
        return refuse(failure);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(failure);
    const QByteArray data = file.readAll();
    // A file refused halfway through would leave the resources read before
    // the fault: it is read into a scratch document first.
    const auto import = [&data](KPDocumentNode *into) {
        KPZTXMLDocumentImporter importer;
        platform::Error error;
        return importer.isValidSourceData(data, &error)
            && importer.importTaskResourcesToDocument(into);
    };
    auto scratch = std::make_shared<KPDocumentNode>();
    const bool readable = import(scratch.get());
    scratch->destroy();
    // The real document is reached only if the trial succeeded, and the second run is checked as
    // well.
    if (!readable || !import(_document))
        return refuse(failure);
    _errorMessage.clear();
    Q_EMIT controlsChanged();
    return true;
}

bool KPProjectInfoManager::exportWorkCalendar(KPCalendarNode *calendar, const QString &path)
{
    const QString failure = tr("Failed to export calendar");
    if (!calendar)
        return refuse(failure);
    return writeExport(
        KPZentalyExporter::intermediateCalendarXMLPresentation(*calendar)->XMLData(), path,
        failure);
}

bool KPProjectInfoManager::importWorkCalendar(const QString &path)
{
    KPCalendarNode *calendar = selectedCalendar();
    QFile file(path);
    if (!calendar || !file.open(QIODevice::ReadOnly))
        return refuse(tr("Invalid calendar document"));
    KPZTXMLDocumentImporter importer;
    platform::Error error;
    // The importer must accept the data before it is asked for a calendar, and the same importer
    // does both because it holds what was read.
    const std::shared_ptr<KPCalendarNode> imported
        = importer.isValidSourceData(file.readAll(), &error) ? importer.generateCalendar()
                                                              : nullptr;
    // An exchange file without a calendar would leave the chosen calendar
    // with no week days at all.
    if (!imported || imported->defaultDays().isEmpty())
        return refuse(tr("Invalid calendar document"));
    // The chosen calendar was checked above, as adoptDays() requires. It takes on the imported
    // days and exceptions but remains the same node, so the selection in the list stays valid.
    adoptDays(*imported);
    _errorMessage.clear();
    Q_EMIT controlsChanged();
    return true;
}
