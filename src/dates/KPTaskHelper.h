#pragma once

#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <QList>
#include <QString>

// The vocabulary of time units: duration format codes and their unit words,
// span texts of the time scales ("15MIN", "1D", "3M") with their arithmetic,
// and the tier labels of time-scale cells ("%M1 %Y", "Q%Q").
//
//     QString word = QStringLiteral("2 edays");
//     int code = KPTaskHelper::helper().parseDuration(2, &word);   // 8, word "edays"
//
// Instances only parse durations (with or without "%" as a unit); everything
// else is a class operation. Main thread only.
class KPTaskHelper
{
public:
    // The working time of a project that unit conversions count in.
    struct ProjectTime
    {
        qint64 workingTimePerDay = 0; // minutes
        qint64 workingTimePerWeek = 0; // minutes
        qint64 workingDaysPerMonth = 0;
    };

    static KPTaskHelper helper() { return KPTaskHelper(false); }
    static KPTaskHelper helperWithPercentage() { return KPTaskHelper(true); }

    bool isPercentageValid() const { return m_bPercentageValid; }
    void setPercentageValid(bool valid) { m_bPercentageValid = valid; }

    // Reads the unit word of *format (a number in front is skipped), puts the
    // display word in its place and answers the code; unknown words take the
    // default code's unit.
    int parseDuration(double value, QString *format, int defaultFormat = 7) const;
    // Whether parseDuration knows the unit text as it stands (no number in
    // front): empty, a unit word with its elapsed and estimated marks, or
    // "%" where percentages count. Typed text whose unit this refuses is no
    // duration, where parseDuration would give it the default unit.
    bool isDurationUnit(const QString &unit) const;
    // The display word of the code for the value ("day", "days", "ewks?", "%").
    static QString stringDuration(double value, int format);

    static bool isMinutes(int format);
    static bool isHours(int format);
    static bool isDays(int format);
    static bool isWeeks(int format);
    static bool isMonths(int format);
    static bool isElapsed(int format);
    static QString decimalSeperator();

    // Span texts: [unit 1 MIN .. 6 Y, count].
    struct SpanItem
    {
        int unit = 0;
        qint64 count = 1;
    };
    static SpanItem spanItemForSpan(const QString &span);
    static QNDateTime floor(const QNDateTime &time, const QString &span);
    static QNDateTime addTime(const QNDateTime &time, const QString &span);
    static qint64 unitCount(
        const QString &span, const QString &baseUnit, const QNDateTime *time = nullptr);
    static QString commonUnitSpan(const QString &span1, const QString &span2);
    static double asSeconds(const QString &span, const QNDateTime *startTime = nullptr);
    static qint64 weekOfYear(const QNDateTime &time);
    static qint64 weekSpanTime(const QNDateTime &time1, const QNDateTime &time2);

    // Tier labels.
    static QString formatTime(const QNDateTime &time, const QNDateTime &timeMin,
        const QNDateTime &timeMax, const QString &format);
    static QString formatTime(const QNDateTime &time, const QString &format);
    // Finds the next code of the family *code names ("%Y") in *format, marks
    // it there as "#<code>#" and answers the whole code in *code.
    static bool code(QString *code, QString *format);

    // Number and unit texts.
    QString formatedDuration(double value, int format) const;
    static QString asString(double value, int decimals = 2, bool lessDecimals = true);
    static double asDouble(const QString &text, int maxDecimals = -1);
    double units(const QNTimeSpanTask &span, int format, const ProjectTime *project) const;
    QNTimeSpanTask timeSpan(double units, int format, const ProjectTime *project) const;
    QString spanString(const QNTimeSpanTask &span, int format, const ProjectTime *project) const;
    static QString shortRegionalDate(const QNDateTime &date);

private:
    explicit KPTaskHelper(bool percentage)
        : m_bPercentageValid(percentage)
    {
    }

    bool m_bPercentageValid = false;
};
