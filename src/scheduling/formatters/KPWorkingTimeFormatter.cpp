#include "scheduling/formatters/KPWorkingTimeFormatter.h"

#include "foundation/text/NumberScanning.h"
#include "scheduling/nodes/KPWorkingTimeNode.h"
#include "dates/DateArithmetic.h"

#include <QStringList>

namespace {
namespace workingtimeformatdetail {

    KPWorkingTimeFormatter::BeepHandler &beepHandler()
    {
        static KPWorkingTimeFormatter::BeepHandler handler;
        return handler;
    }

    void beep()
    {
        if (const auto &handler = beepHandler())
            handler();
    }

    QString timeText(const std::optional<QNDateTime> &time)
    {
        const qint64 hour = time ? time->hour() : 0;
        const int minute = time ? time->minute() : 0;
        return NumberScanning::formatC("%02lld:%02d", static_cast<long long>(hour), minute);
    }

    std::optional<QNDateTime> readTime(QString part)
    {
        part = part.trimmed();
        if (!part.contains(QLatin1Char(':')))
            part += QStringLiteral(":00");
        return QNDateTime::dateWithXMLTimeString(part);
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
    const auto *interval = qobject_cast<const KPWorkingTimeNode *>(object);
    if (!interval)
        return QString();
    return QStringLiteral("%1 - %2").arg(workingtimeformatdetail::timeText(interval->startTime()),
        workingtimeformatdetail::timeText(interval->endTime()));
}

bool KPWorkingTimeFormatter::getObjectValue(
    std::shared_ptr<KPWorkingTimeNode> *outValue, const QString &text, QString *) const
{
    using namespace workingtimeformatdetail;
    if (text.isEmpty())
        return true;
    const auto answer = [outValue](std::shared_ptr<KPWorkingTimeNode> interval) {
        if (outValue)
            *outValue = std::move(interval);
        return true;
    };
    const QStringList parts = text.split(QLatin1Char('-'));
    const QString startText = parts.first();
    const QString endText = parts.size() > 1 ? parts.at(1) : QString();
    if (parts.size() == 1) {
        const qsizetype colon = startText.indexOf(QLatin1Char(':'));
        if (colon < 0 || (colon == startText.size() - 1 && startText.count(QLatin1Char(':')) == 1))
            return answer(nullptr);
    }
    if (startText.trimmed().isEmpty())
        return answer(nullptr);
    const std::optional<QNDateTime> start = readTime(startText);
    if (!start)
        return answer(nullptr);
    const auto withDefaultLength = [this, &start] {
        return QNDateTime::dateTimeWithBaseSeconds(
            start->baseSeconds() + qint64(defaultWorkInteraval()));
    };
    std::optional<QNDateTime> end;
    if (!endText.trimmed().isEmpty())
        end = readTime(endText);
    if (!end) {
        end = withDefaultLength();
    } else if (*end <= *start) {
        end = withDefaultLength();
        beep();
    }
    // An interval never runs past midnight: the calendar keeps times of one day.
    if (dayOf(*end) != dayOf(*start)) {
        if (endText.trimmed().isEmpty())
            beep();
        return false;
    }
    return answer(KPWorkingTimeNode::workingTimeWithStart(start, end));
}
