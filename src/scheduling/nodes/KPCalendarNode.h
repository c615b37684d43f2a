#pragma once

#include "dates/DateArithmetic.h"
#include "model/KPNode.h"
#include "model/KPNodeObserving.h"
#include "scheduling/nodes/KPWeekDayNode.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <algorithm>
#include <array>
#include <optional>
#include <vector>

class KPProjectNode;
class KPReferenceNode;

namespace platform {
class XMLDocument;
} // namespace platform

// A working calendar: seven default week days, exception days keyed by the
// XML date text of their date, and optionally a base calendar whose days it
// inherits where it has none of its own. The project node is the document's
// base calendar; resource calendars derive from it.
//
// The calendar also answers the scheduling questions of its working hours
// (next and nearest working moment, working time in a span, the finish or
// start date a working duration reaches), walking whole weeks at once from
// the cached working week:
//
//     auto finish = calendar->finishDate(start, QNTimeSpanTask::initWithDuration(16 * 3600),
//     false);
class KPCalendarNode : public KPNode
{
    Q_OBJECT

public:
    using DayList = QList<std::shared_ptr<KPWeekDayNode>>;
    using DayMap = QMap<QString, std::shared_ptr<KPWeekDayNode>>;

    // While a scope is open (a recalculation, which edits no calendar), each
    // calendar keeps its resolved base calendar, week days, exception days
    // and work week after first use instead of looking them up per day. Any
    // calendar change notice drops every cache, so an answer is never stale.
    class DayCacheScope
    {
    public:
        DayCacheScope();
        ~DayCacheScope();
        DayCacheScope(const DayCacheScope &) = delete;
        DayCacheScope &operator=(const DayCacheScope &) = delete;
    };

    // Init types of the working-day searches: the end or the start of work of
    // the day reached; any other value keeps the time of day.
    enum InitType { KeepTime = 0, EndOfWork = 1, StartOfWork = 2 };

    // A new calendar has its unique id at once: other nodes refer to it.
    KPCalendarNode();
    explicit KPCalendarNode(Uninitialised);
    ~KPCalendarNode() override;

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // Base calendar and resource, resolved in the document (none while detached).
    KPCalendarNode *baseCalendar() const;
    KPNode *resource() const;
    QString taskResourceId() const;
    KPReferenceNode *baseCalendarReference() const { return _wpBaseCalendar.get(); }
    KPReferenceNode *resourceReference() const { return _wpResource.get(); }
    bool isBaseCalendar() const { return baseCalendar() == nullptr; }
    void setBaseCalendar(KPCalendarNode *calendar);
    void setResource(KPNode *resource);

    virtual QString name() const;
    void setName(const QString &name) { _name = name; }

    DayList defaultDays() const { return _lstWeekDays; }
    const DayMap &days() const { return _mapExceptionDays; }
    double workWeekInSeconds() const { return _nWorkPerWeekInSeconds; }
    void setWorkWeekInSeconds(double seconds) { _nWorkPerWeekInSeconds = seconds; }
    void updateWorkWeek();

    // Finding days.
    KPWeekDayNode *day(const QNDateTime &date, bool exceptionsOnly) const;
    KPWeekDayNode *defaultDay(int type) const;
    bool isWorkingDay(const QNDateTime &date) const;

    // Editing default week days.
    void setDefaultDays(const DayList &days);
    bool setDefaultDay(const std::shared_ptr<KPWeekDayNode> &day);

    // Editing exception days.
    void setDays(const DayMap &days);
    bool addDay(const std::shared_ptr<KPWeekDayNode> &day);
    std::shared_ptr<KPWeekDayNode> addDayForDate(const std::optional<QNDateTime> &date);
    bool removeDate(const std::optional<QNDateTime> &date);
    bool removeDates(const QList<QNDateTime> &dates);
    bool removeDay(const KPWeekDayNode *day);

    // Monday to Friday get 08:00-12:00 and 13:00-17:00; other days stay as they are.
    static std::shared_ptr<KPWeekDayNode> _initializeWeekDay(
        const std::shared_ptr<KPWeekDayNode> &day);
    // The user's calendar file; empty when the system names no data folder.
    static QString userCalendarPath();
    // The "defaultCalendar.xml" resource; empty when the bundle lacks it.
    static QString defaultCalendarPath();
    // The user's calendar, else the bundled one, else seven empty week days.
    static std::shared_ptr<KPCalendarNode> defaultUserCalendar();

    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;
    virtual void notifyChange(const QString &key);

    // XML.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;
    virtual std::shared_ptr<platform::XMLDocument> standaloneCalendarXML();
    QByteArray standaloneCalendarData();
    static std::shared_ptr<KPCalendarNode> initWithStandaloneCalendarData(
        const QByteArray &data, platform::Error *outError);
    static std::shared_ptr<KPCalendarNode> initWithStandaloneCalendarXML(
        const platform::XMLElement &root, platform::Error *outError);
    static bool isValidStandaloneXML(const platform::XMLDocument &document);

    // Working-time arithmetic. None records undo or changes the calendar but
    // for filling the week cache.
    QNDateTime nextWorkingDay(const QNDateTime &date, bool backwards, int initType) const;
    QNDateTime findNearestWorkingDay(const QNDateTime &date, bool backwards, int initType) const;
    // No value when the calendar has no working time at all.
    std::optional<QNTimeSpanTask> workingTime(
        const QNDateTime &date, const QNTimeSpanTask &span) const;
    bool hasWorkingTime(const QNDateTime &date, const QNTimeSpanTask &span) const;
    // Skips the whole weeks of *numDays from *date; answers their working seconds.
    double duration(QNDateTime *date, double *numDays, bool backwards) const;
    QNDateTime finishDate(const QNDateTime &date, const QNTimeSpanTask &span, bool elapsed) const;
    QNDateTime startDate(const QNDateTime &date, const QNTimeSpanTask &span, bool elapsed) const;
    std::optional<QNTimeSpanTask> timeSpanStartDate(
        const QNDateTime &start, const QNDateTime &end, bool elapsed) const;
    // The same on base seconds, for callers that keep dates as numbers and
    // would otherwise convert each date to fields and back.
    qint64 finishSeconds(qint64 date, double span, bool elapsed) const;
    qint64 startSeconds(qint64 date, double span, bool elapsed) const;
    std::optional<double> workingTimeIn(qint64 date, double span) const;
    qint64 nextWorkingDayStart(qint64 date) const;
    // The day of a date given in base seconds (none before year 1).
    KPWeekDayNode *dayAtSeconds(qint64 date) const;

    // The project whose working day the arithmetic counts in: the calendar
    // itself when it is the project, else its base calendar's, else the
    // project of its document.
    virtual const KPProjectNode *projectNode() const;

    // Drops the day caches of every calendar (a calendar, day or interval changed).
    static void forgetCachedDays();

protected:
    void readCalendarElement(const platform::XMLElement &element, platform::Error *outError);
    void writeCalendarContent(platform::XMLElement &element, bool withReferences);

private:
    // What the arithmetic needs of one day, read once: the day (none when the
    // calendar has no day for the date), its working total, whether it has
    // working time, and its first start and last end of work as seconds of
    // the day (bounded: it has both).
    struct DayFacts
    {
        KPWeekDayNode *node = nullptr;
        double duration = 0;
        qint64 firstStart = 0;
        qint64 lastEnd = 0;
        bool working = false;
        bool bounded = false;
        // The bounds of its intervals while cached, else read from the day.
        std::span<const KPWeekDayNode::IntervalBounds> intervals;
        bool boundsKept = false;

        static DayFacts of(KPWeekDayNode *day);
        double workingTimeSeconds(qint64 date, double window) const
        {
            return boundsKept ? KPWeekDayNode::workingTimeSeconds(intervals, date, window)
                              : node->workingTimeSeconds(date, window);
        }
        double addSeconds(qint64 &date, double remaining) const
        {
            return boundsKept ? KPWeekDayNode::addSeconds(intervals, date, remaining)
                              : node->addSeconds(date, remaining);
        }
        double subtractSeconds(qint64 &date, double remaining) const
        {
            return boundsKept ? KPWeekDayNode::subtractSeconds(intervals, date, remaining)
                              : node->subtractSeconds(date, remaining);
        }
    };
    // The cached days while a scope is open, else none.
    struct DayCache
    {
        quint64 generation = 0;
        const KPCalendarNode *base = nullptr;
        std::array<KPWeekDayNode *, 7> week {};
        std::array<DayFacts, 7> weekFacts {};
        // Own exception days over the base calendar's, in day order, with
        // the sums of what each changes against its default day before it.
        std::vector<qint64> exceptionNumbers;
        std::vector<DayFacts> exceptionFacts;
        std::vector<double> correctionsBefore;
        // 1 + the index of the exception of each day from the first exception
        // day (0: none), while they lie close enough together for a table:
        // most look-ups find no exception.
        qint64 firstException = 0;
        std::vector<quint32> exceptionTable;
        bool hasWorkWeek = false;
        // The interval bounds the facts above point into.
        std::vector<KPWeekDayNode::IntervalBounds> intervalBounds;

        const DayFacts *exception(qint64 dayNumber) const;
    };
    // Answers the days of one question: from the cache while a scope is
    // open, else from the calendar day by day.
    class DayReader
    {
    public:
        explicit DayReader(const KPCalendarNode &calendar)
            : _calendar(calendar), _cache(calendar.cachedDays())
        {
        }
        DayFacts at(qint64 dayNumber) const;
        bool hasWorkWeek() const { return _cache ? _cache->hasWorkWeek : _calendar.hasWorkWeek(); }
        // What the exception days from firstDay to lastDay change against
        // their default days.
        double exceptionCorrection(qint64 firstDay, qint64 lastDay) const;

    private:
        const KPCalendarNode &_calendar;
        const DayCache *_cache;
    };

    // Seconds-based cores of the arithmetic.
    KPWeekDayNode *dayForDayNumber(qint64 dayNumber, bool exceptionsOnly) const;
    KPWeekDayNode *ownExceptionForDayNumber(qint64 dayNumber) const;
    bool isWorkingDayNumber(qint64 dayNumber) const;
    bool hasWorkWeek() const;
    qint64 nextWorkingDaySeconds(qint64 date, bool backwards, int initType) const;
    qint64 nextWorkingDaySeconds(
        const DayReader &days, qint64 date, bool backwards, int initType) const;
    double workingTimeSeconds(qint64 date, double span) const;
    double skipWeeks(const DayReader &days, qint64 &date, double &numDays, bool backwards) const;
    qint64 walk(qint64 date, double span, bool finish) const;
    void rebuildExceptionIndex();
    // Asked on every question: the check stays inline, the filling does not.
    const DayCache *cachedDays() const
    {
        if (_openCacheScopes == 0)
            return nullptr;
        return _dayCache.generation == _cacheGeneration ? &_dayCache : fillCachedDays();
    }
    const DayCache *fillCachedDays() const;
    KPWeekDayNode *lookUpDefaultDay(int type) const;
    void adoptDays(const DayList &old, const DayList &days);
    static QString dateKey(const QNDateTime &date);

    std::shared_ptr<KPReferenceNode> _wpBaseCalendar;
    std::shared_ptr<KPReferenceNode> _wpResource;
    DayList _lstWeekDays;
    DayMap _mapExceptionDays;
    mutable double _nWorkPerWeekInSeconds = 0;
    QString _name;
    // Exception days by day number, kept with the dictionary.
    QMap<qint64, KPWeekDayNode *> _exceptionIndex;
    mutable DayCache _dayCache;
    // Open day-cache scopes, and the generation of the caches they allow.
    static inline int _openCacheScopes = 0;
    static inline quint64 _cacheGeneration = 1;
};

inline const KPCalendarNode::DayFacts *KPCalendarNode::DayCache::exception(qint64 dayNumber) const
{
    if (!exceptionTable.empty()) {
        const quint64 index = quint64(dayNumber - firstException);
        const quint32 entry = index < exceptionTable.size() ? exceptionTable[index] : 0;
        return entry ? &exceptionFacts[entry - 1] : nullptr;
    }
    const auto it = std::lower_bound(exceptionNumbers.begin(), exceptionNumbers.end(), dayNumber);
    return it != exceptionNumbers.end() && *it == dayNumber
        ? &exceptionFacts[std::size_t(it - exceptionNumbers.begin())]
        : nullptr;
}

inline KPCalendarNode::DayFacts KPCalendarNode::DayReader::at(qint64 dayNumber) const
{
    if (!_cache)
        return DayFacts::of(_calendar.dayForDayNumber(dayNumber, false));
    if (const DayFacts *exception = _cache->exception(dayNumber))
        return *exception;
    // 0001-01-01 was a Monday, so the day number gives the weekday type.
    return _cache->weekFacts[std::size_t(datearithmetic::floorMod(dayNumber, 7))];
}
