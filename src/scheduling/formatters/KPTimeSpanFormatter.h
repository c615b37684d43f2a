#pragma once

#include <QString>
#include <QVariant>

#include <optional>

class KPProjectNode;

// Task durations for display and entry. A duration is kept in seconds with a
// format code naming its unit (minutes to months, elapsed or through the
// project's working time, estimated or not; codes with the percent bit are
// plain numbers). The class operations convert between seconds and a count of
// the code's unit, write a count with its unit word and read typed text back:
//
//     double count = KPTimeSpanFormatter::valueForDuration(28800, 7, project); // 1 (8-hour day)
//     KPTimeSpanFormatter::stringForDuration(count, 7);                       // "1 day"
//     double typed = 0;
//     int code = KPTimeSpanFormatter::formatForString(QStringLiteral("3 ewks?"), &typed); // 42, 3
//
// Numbers are always written and read with a point, whatever the locale.
class KPTimeSpanFormatter
{
public:
    // Unit scales of the codes.
    enum Scale { Minutes = 0, Hours = 1, Days = 2, Weeks = 3, Months = 4 };

    // The code and number of typed text ("2.5 d", "-1 day", "50%"); the
    // number is stored only when one could be read. Throws FormatterException
    // for text with no digit, point or inner blank.
    static int formatForString(const QString &text, double *value, bool allowPercentage = false);
    // A duration the user typed for a task or a link's lag, read without
    // throwing: its code, the count typed and that count in seconds (through
    // the project's working time). The whole text is read: refused, with
    // the reason in *error, are text without a number ("days"), a number
    // followed by anything but a unit word ("1.5x", "3 days 4", "1e400";
    // "%" only where percentages are allowed), a negative count unless
    // allowed (a link's lead), one shorter than a minute but not 0, and one
    // longer than all the dates a plan can hold. Empty text is no entry:
    // nullopt with no reason.
    struct Typed
    {
        int format = 7;
        double value = 0;
        double seconds = 0;
    };
    static std::optional<Typed> typedDuration(const QString &text, const KPProjectNode *project,
        QString *error, bool allowNegative = false, bool allowPercentage = false);
    // Scale 0..4 to its code (elapsed 4, 6, 8, 10, 12; one less otherwise),
    // plus 32 when estimated; another scale gives only the estimated bit.
    static int formatForScale(int scale, bool estimated, bool elapsed);
    // Days for any code that names no unit.
    static int scaleForFormat(int format, bool *elapsed = nullptr);
    static bool isElapsed(int format);
    static bool isEstimated(int format) { return (format & 32) != 0; }

    // Seconds to a count of the code's unit and back. Days, weeks and months
    // count the project's working time unless the code is elapsed or there
    // is no project; percent codes pass the number through.
    static double valueForDuration(
        double seconds, int format, const KPProjectNode *project = nullptr);
    static double durationForValue(
        double value, int format, const KPProjectNode *project = nullptr);
    // A count with its unit word: "2 days", "1.5 wks", "0.25 hr", "3 emins?".
    static QString stringForDuration(double value, int format);

    int durationFormat() const { return _durationFormat; }
    void setDurationFormat(int format) { _durationFormat = format; }

    // The object is a count of units (not seconds) in the formatter's code.
    QString stringForObjectValue(const QVariant &value) const;
    QString editingStringForObjectValue(const QVariant &value) const
    {
        return stringForObjectValue(value);
    }
    // True with the count typed (0 for empty text); the code found is
    // dropped. Throws FormatterException like formatForString.
    bool getObjectValue(QVariant *outValue, const QString &text, QString *errorDescription) const;
    bool isPartialStringValid(const QString &, QString *) const { return true; }

private:
    static double secondsPerUnit(int format, const KPProjectNode *project);

    int _durationFormat = 0;
};
