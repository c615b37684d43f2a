#pragma once

#include "scheduling/nodes/KPCalendarNode.h"

// The project settings of a project-management document, and its base
// calendar: the working time of every task without a resource calendar. It
// owns the resource calendars (one per work resource, each derived from it).
//
// Every setter records its undo step and announces its key; working times
// are kept positive, since durations are divided by them.
class KPProjectNode : public KPCalendarNode,
                      public KPNodeObserving::DocumentNodeChange,
                      public KPNodeObserving::CalendarNodeChange
{
    Q_OBJECT

public:
    using CalendarList = QList<std::shared_ptr<KPCalendarNode>>;

    // A new project: defaults from the user's settings and the default calendar.
    KPProjectNode();
    explicit KPProjectNode(Uninitialised);
    ~KPProjectNode() override;

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // The project attached to the document; none when it has none.
    static KPProjectNode *projectOfDocument(const KPDocumentNode *document);

    QString name() const override;
    const KPProjectNode *projectNode() const override { return this; }

    const std::optional<QNDateTime> &projectStartDate() const { return _startDate; }
    const std::optional<QNDateTime> &projectFinishDate() const { return _finishDate; }
    const std::optional<QNDateTime> &defaultStartTime() const { return _defStartTime; }
    const std::optional<QNDateTime> &defaultFinishTime() const { return _defFinishTime; }
    // Minutes of a working day and week, working days of a month; always positive.
    qint64 workingTimePerDay() const { return _nWorkingTimePerDay; }
    qint64 workingTimePerWeek() const { return _nWorkingTimePerWeek; }
    qint64 workingDaysPerMonth() const { return _nWorkingDaysPerMonth; }
    int weekStartDay() const { return _nWeekStartDay; }
    int defaultDurationFormat() const { return _nDefDurationFormat; }
    int defaultSummaryDurationFormat() const { return _nDefSummaryDurationFormat; }
    bool scheduleFromStart() const { return _bScheduleFromStart; }
    bool showCriticalPath() const { return _bShowCriticalPath; }
    // A date picked for a task's finish: its day at the end of that day's
    // working time (midnight of a day without any).
    QNDateTime finishOfDay(const QNDateTime &date) const;
    // Whether a finish picked at date is refused for a task that begins at
    // begin: it lies before both the begin's day and the project start's day.
    bool refusesFinish(const QNDateTime &date, const std::optional<QNDateTime> &begin) const;
    // Seconds of a new task: one working day.
    double defaultDuration() const { return double(_nWorkingTimePerDay) * 60; }
    void setDefaultSpan(const QNTimeSpanTask &) { }

    void setDefaultStartTime(const QNDateTime &time);
    void setDefaultFinishTime(const QNDateTime &time);
    void setProjectStartDate(const QNDateTime &date);
    void setProjectFinishDate(const QNDateTime &date);
    void setShowCriticalPath(bool show);
    // Non-positive values are refused: durations are divided by them.
    void setWorkingTimePerDay(qint64 minutes);
    void setWorkingTimePerWeek(qint64 minutes);
    void setWorkingDaysPerMonth(qint64 days);
    void setWeekStartDay(int day);
    void setDefaultDurationFormat(int format);
    void setDefaultSummaryDurationFormat(int format);
    void setScheduleFromStart(bool fromStart);

    // Resource calendars.
    const CalendarList &calendars();
    KPCalendarNode *taskCalendarForResource(KPNode *resource, bool createIfNeed);
    KPCalendarNode *taskCalendarForResourceId(const QString &resourceId, bool createIfNeed);
    KPCalendarNode *taskCalendarForId(const QString &calendarId);
    void setCalendars(const CalendarList &calendars);
    void evaluateCalendars();

    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfCalendarNodeChange(KPNode *, const QString &) override { }
    void notifyChange(const QString &key) override;

    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    void setDefaults();
    void takeDefaultCalendar();
    template <class T>
    void setField(T KPProjectNode::*field, const T &value, const QString &undoName,
        const QString &key, bool clearsWorkWeek);
    // A positive count of minutes or days; a warning names what was refused.
    bool acceptPositive(qint64 value, const QString &what);

    CalendarList _calendars;
    bool _calendarsBuilt = false;
    std::optional<QNDateTime> _defStartTime;
    std::optional<QNDateTime> _defFinishTime;
    std::optional<QNDateTime> _startDate;
    std::optional<QNDateTime> _finishDate;
    qint64 _nWorkingTimePerDay = 480;
    qint64 _nWorkingTimePerWeek = 2400;
    qint64 _nWorkingDaysPerMonth = 20;
    int _nWeekStartDay = 6;
    int _nDefDurationFormat = 7;
    int _nDefSummaryDurationFormat = 21;
    bool _bScheduleFromStart = true;
    bool _bShowCriticalPath = false;
};
