#pragma once

#include <QString>
#include <functional>
#include <memory>

class KPWorkingTimeNode;
class QObject;

// One working-time interval of a calendar day as "08:00 - 12:00", and back.
// Typed text may leave out the minutes ("8 - 12") or the end ("8:30"), which
// then lasts the default interval (4 hours unless set). An end typed before
// the start is replaced by the default interval, with a beep; an interval
// that would end on the next day is refused.
//
//     KPWorkingTimeFormatter formatter;
//     std::shared_ptr<KPWorkingTimeNode> interval;
//     formatter.getObjectValue(&interval, QStringLiteral("14 - 9"), nullptr); // 14:00 - 18:00
class KPWorkingTimeFormatter
{
public:
    // The beep of a corrected entry; the application installs the system's.
    using BeepHandler = std::function<void()>;
    static void setBeepHandler(BeepHandler handler);
    static const BeepHandler &beepHandler();

    // Seconds; 0 (or less) stands for 4 hours.
    double defaultWorkInteraval() const;
    void setDefaultWorkInteraval(double seconds) { _defaultWorkInteraval = seconds; }

    // The empty text for anything but a working-time interval.
    QString stringForObjectValue(const QObject *object) const;
    // True with the interval, true with none (text that names no interval),
    // untouched for empty text; false, with the reason, for an end that is
    // no time of day or a third time, and false for an interval that would
    // end on another day. Every time is read to its end and within the day.
    bool getObjectValue(std::shared_ptr<KPWorkingTimeNode> *outValue, const QString &text,
        QString *errorDescription) const;

private:
    double _defaultWorkInteraval = 0;
};
