/*
 * Writes a working interval as "08:00 - 12:00" and reads typed text back into an interval node.
 * Reading splits the text at the hyphen, reads both times and fills in a default length when the
 * end is missing or not after the start. It can succeed with an interval, succeed with a null one
 * when there is no usable start, or refuse the text. The beep that marks a corrected or impossible
 * end goes through one handler shared by all formatters.
 */
#include "scheduling/formatters/KPWorkingTimeFormatter.h"

#include "foundation/text/NumberScanning.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"
#include "dates/DateArithmetic.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {
namespace workingtimeformatdetail {

    // The static inside the function is created on first use, so a handler can be set at any point
    // of start-up.
    KPWorkingTimeFormatter::BeepHandler &beepHandler()
    {
        static KPWorkingTimeFormatter::BeepHandler handler;
        return handler;
    }

    void beep()
    {
        // Without a handler the beep is silent.
        if (const auto &handler = beepHandler())
            handler();
    }

    QString timeText(const std::optional<QNDateTime> &time)
    {
        // A missing time is written as 00:00, the same as midnight.
        const qint64 hour = time ? time->hour() : 0;
        const int minute = time ? time->minute() : 0;
        return NumberScanning::formatC("%02lld:%02d", static_cast<long long>(hour), minute);
    }

    // A time of day typed whole, "8", "8:30" or "8:30:15", each part within
    // the day: the XML reader behind it stops at the first text that is no
    // digit ("11:30x", "9:30 PM") and holds 25 o'clock to 23.
    std::optional<QNDateTime> readTime(const QString &part)
    {
        static const QRegularExpression whole(
            QStringLiteral("^(\\d{1,2})(?::(\\d{0,2})(?::(\\d{1,2}))?)?$"));
        const QRegularExpressionMatch match = whole.match(part.trimmed());
        // Parts that were not typed are captured as empty text, which converts to 0 and so passes
        // the range tests.
        if (!match.hasMatch() || match.captured(1).toInt() > 23 || match.captured(2).toInt() > 59
            || match.captured(3).toInt() > 59)
            return std::nullopt;
        // Missing minutes and seconds are filled with 0, so "8" and "8:" both become "8:0:0".
        return QNDateTime::dateWithXMLTimeString(
            QStringLiteral("%1:%2:%3")
                .arg(match.captured(1),
                    match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2),
                    match.captured(3).isEmpty() ? QStringLiteral("0") : match.captured(3)));
    }

    qint64 dayOf(const QNDateTime &date)
    {
        return datearithmetic::floorDiv(date.baseSeconds(), datearithmetic::secondsPerDay);
    }

} // namespace workingtimeformatdetail
} // namespace

void KPWorkingTimeFormatter::setBeepHandler(BeepHandler handler)
{
    workingtimeformatdetail::beepHandler() = std::move(handler);
}

const KPWorkingTimeFormatter::BeepHandler &KPWorkingTimeFormatter::beepHandler()
{
    return workingtimeformatdetail::beepHandler();
}

double KPWorkingTimeFormatter::defaultWorkInteraval() const
{
    // A negative length would make intervals that end before they start.
    return _defaultWorkInteraval > 0 ? _defaultWorkInteraval : 14400;
}

QString KPWorkingTimeFormatter::stringForObjectValue(const QObject *object) const
{
    // The cast gives null for a null object and for one of another class, and both are shown as
    // empty text.
    const auto *interval = qobject_cast<const KPWorkingTimeNode *>(object);
    if (!interval)
        return QString();
    return QStringLiteral("%1 - %2").arg(workingtimeformatdetail::timeText(interval->startTime()),
        workingtimeformatdetail::timeText(interval->endTime()));
}

bool KPWorkingTimeFormatter::getObjectValue(
    std::shared_ptr<KPWorkingTimeNode> *outValue, const QString &text, QString *error) const
{
    using namespace workingtimeformatdetail;
    // Empty text succeeds without touching the output, unlike the null answers below, which
    // overwrite it.
    if (text.isEmpty())
        return true;
    const auto answer = [outValue](std::shared_ptr<KPWorkingTimeNode> interval) {
        if (outValue)
            *outValue = std::move(interval);
        return true;
    };
    const QStringList parts = text.split(QLatin1Char('-'));
    // A period is one start and one end; a third time is no part of it.
    const auto refuse = [error, &text] {
        if (error)
            *error = QCoreApplication::translate(
                "KPWorkingTimeFormatter", "\"%1\" is not a working period, such as 08:00 - 12:00.")
                         .arg(text.trimmed());
        return false;
    };
    if (parts.size() > 2)
        return refuse();
    const QString startText = parts.first();
    const QString endText = parts.size() > 1 ? parts.at(1) : QString();
    if (parts.size() == 1) {
        const qsizetype colon = startText.indexOf(QLatin1Char(':'));
        // A lone hour, "8" or "8:", is not yet a period and answers null, while "8:30" goes on.
        // With a hyphen this test is skipped, so "8 -" is read as 08:00 with the default length,
        // up to 12:00 at four hours.
        if (colon < 0 || (colon == startText.size() - 1 && startText.count(QLatin1Char(':')) == 1))
            return answer(nullptr);
    }
    if (startText.trimmed().isEmpty())
        return answer(nullptr);
    const std::optional<QNDateTime> start = readTime(startText);
    // An unreadable start counts as no interval and still succeeds; an unreadable end, further
    // down, is refused with a reason.
    if (!start)
        return answer(nullptr);
    const auto withDefaultLength = [this, &start] {
        return QNDateTime::dateTimeWithBaseSeconds(
            start->baseSeconds() + qint64(defaultWorkInteraval()));
    };
    std::optional<QNDateTime> end;
    if (!endText.trimmed().isEmpty()) {
        end = readTime(endText);
        if (!end)
            return refuse();
    }
    if (!end) {
        end = withDefaultLength();
    } else if (*end <= *start) {
        // An end equal to the start is replaced too. With four hours, "12:00 - 08:00" becomes
        // 12:00 - 16:00, and the beep tells the user that the typed end was not kept.
        end = withDefaultLength();
        beep();
    }
    // An interval never runs past midnight: the calendar keeps times of one day.
    if (dayOf(*end) != dayOf(*start)) {
        // A typed end that was replaced has already beeped above, so only a missing one beeps
        // here. Midnight belongs to the next day: with four hours, "20:00" ends at 00:00 and
        // fails, while "19:59" passes.
        if (endText.trimmed().isEmpty())
            beep();
        return false;
    }
    return answer(KPWorkingTimeNode::workingTimeWithStart(start, end));
}
