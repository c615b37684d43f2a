#pragma once

#include "dates/QNDateTime.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class KPCalendarNode;
class KPCalendarPicker;
class KPDocumentNode;
class KPProjectNode;
class KPWeekDayNode;
class KPWorkingTimeNode;

// The values and commands of the project information sheet: general project
// settings, the project dates typed as text, and the work calendars with
// their week days and exception days. Every edit goes through the setters of
// the project and calendar nodes, which register their own undo; a refused
// edit changes nothing and leaves its reason in errorMessage().
//
//     KPProjectInfoManager sheet(documentNode);
//     sheet.setHoursPerDay(7.5);            // 450 minutes
//     sheet.picker()->selectWeekday(4);     // Fridays
//     sheet.setPeriod(0, 8 * 3600, 13 * 3600);
class KPProjectInfoManager : public QObject
{
    Q_OBJECT

public:
    // Section identifiers the window commands open the sheet at.
    static const QString generals;
    static const QString resources;
    static const QString calendars;

    // A working period as seconds after midnight.
    struct Period
    {
        qint64 start = 0;
        qint64 end = 0;
        bool operator==(const Period &) const = default;
    };

    explicit KPProjectInfoManager(KPDocumentNode *document, QObject *parent = nullptr);
    ~KPProjectInfoManager() override;

    KPDocumentNode *documentNode() const { return _document; }
    KPProjectNode *project() const;
    QString errorMessage() const { return _errorMessage; }

    // General settings.
    double hoursPerDay() const;
    void setHoursPerDay(double hours);
    double hoursPerWeek() const;
    void setHoursPerWeek(double hours);
    qint64 daysPerMonth() const;
    void setDaysPerMonth(qint64 days);
    bool scheduleFromStart() const;
    // Switching direction keeps the earliest (latest) date as the project's
    // start (finish); refused, changing nothing, when that date lies outside
    // the scheduler's years.
    bool setScheduleFromStart(bool fromStart);
    // The earliest (latest) of the project's start (finish) and the root
    // branches' begin (end) dates.
    std::optional<QNDateTime> minDate() const;
    std::optional<QNDateTime> maxDate() const;

    // Scale of the default duration format: 0 minutes, 1 hours, 2 days,
    // 3 weeks, 4 months; setting one keeps the estimated and elapsed marks.
    int defaultDurationScale() const;
    void setDefaultDurationScale(int scale);
    // Defaults of new tasks and the currency, kept in the document style.
    bool defaultTaskEffortDriven() const;
    void setDefaultTaskEffortDriven(bool on);
    int defaultTaskSchedulingMode() const;
    void setDefaultTaskSchedulingMode(int mode);
    int currencyDigits() const;
    void setCurrencyDigits(int digits);
    QString currencySymbol() const;
    void setCurrencySymbol(const QString &symbol);
    int currencyPlacementIndex() const;
    void setCurrencyPlacementIndex(int index);
    // One sample per placement 0 to 3: "$1.00", "1.00$", "$ 1.00", "1.00 $".
    QStringList currencyPlacements() const;
    static QStringList currencyPlacements(const QString &symbol, int digits);

    // The date fields: what they show, and a typed text applied to the
    // project. Text that is no date, or a date the scheduler cannot hold
    // (before 1984, from 2050), is refused.
    // Format type of the date fields: that of the document's time scale.
    int dateFormatType() const;
    QString beginDateText() const;
    QString endDateText() const;
    bool setBeginDateText(const QString &text);
    bool setEndDateText(const QString &text);
    // The same for a date handed over as a value (by the date picker).
    bool setBeginDate(const QNDateTime &date) { return applyDate(date, true); }
    bool setEndDate(const QNDateTime &date) { return applyDate(date, false); }

    // Calendars: the project calendar first, then the resource calendars.
    QStringList calendarList() const;
    int currentCalendar() const { return _currentCal; }
    void setCurrentCalendar(int index);
    KPCalendarNode *selectedCalendar() const;
    KPCalendarNode *defaultCalendar();
    KPCalendarPicker *picker() const { return _picker; }

    // The day whose periods the period fields show: the first selected week
    // day, else the first selected date; none without a selection.
    KPWeekDayNode *selectedWorkingDay() const;
    QList<Period> selectedPeriods() const;
    // Period field `index` typed (or emptied with no value). The periods are
    // sorted and overlaps pushed apart; a period that would have to start at
    // or after midnight is refused.
    bool setPeriod(int index, std::optional<Period> period);
    bool setPeriod(int index, qint64 start, qint64 end)
    {
        return setPeriod(index, Period { start, end });
    }
    // Sorted by start, each period starting a minute after the one before it
    // when they touch or overlap, never past the end of the day. No value
    // when a period cannot fit before midnight.
    static std::optional<QList<Period>> repairedPeriods(QList<Period> periods);

    void applyWorkingTimes(const QList<Period> &periods);
    // Refused (false) when it would leave no working week day.
    bool clearSelectedWorkingDays();
    void resetToDefaultsSelectedWorkingDays();
    // Writes the chosen calendar as the user's default calendar. The old file
    // stays until the new one is complete; false with a message on failure.
    bool saveAsDefault(const QString &path);
    void restoreToDefaults();
    // Removes the user's default calendar file at `path`; the default
    // calendar is then the one that comes with the program.
    bool resetDefaultCalendar(const QString &path);

    // The document's resources and a calendar as exchange XML files. A
    // failed write leaves the old file whole; a file that cannot be read or
    // holds no such data changes nothing. False with errorMessage() set.
    bool canExportResources() const;
    bool exportTaskResources(const QString &path);
    bool importTaskResources(const QString &path);
    bool exportWorkCalendar(KPCalendarNode *calendar, const QString &path);
    // The chosen calendar takes the file's week days and exception days.
    bool importWorkCalendar(const QString &path);

Q_SIGNALS:
    // Values changed: the sheet's controls refresh.
    void controlsChanged();

private:
    bool refuse(const QString &message);
    bool writeFile(const QString &path, const QByteArray &data);
    // Writes exchange XML; `failure` is the message when there is none to
    // write or the write fails.
    bool writeExport(const QByteArray &data, const QString &path, const QString &failure);
    // The chosen calendar takes copies of the other calendar's days.
    void adoptDays(const KPCalendarNode &from);
    bool applyDateText(const QString &text, bool begin);
    bool applyDate(const QNDateTime &date, bool begin);
    std::optional<QNDateTime> extremeDate(bool earliest) const;
    static std::shared_ptr<KPWorkingTimeNode> periodNode(const Period &period);
    static QList<std::shared_ptr<KPWorkingTimeNode>> periodNodes(const QList<Period> &periods);
    QList<QNDateTime> selectedDatesOutsideWeekdays() const;

    QPointer<KPDocumentNode> _document;
    KPCalendarPicker *_picker = nullptr;
    std::shared_ptr<KPCalendarNode> _defaultCalendar;
    int _currentCal = 0;
    QString _errorMessage;
};
