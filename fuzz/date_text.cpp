/*
 * Turns the input into one string and hands it to each date reader and to the duration reader in
 * turn. Dates that were read go through writeBack, which calls the formatters and drops their
 * results.
 */
#include "dates/QNDateTime.h"
#include "dates/QNDateTimeDaily.h"
#include "dates/QNDateTimeWeekly.h"
#include "dates/QNGeologicalDateTime.h"
#include "dates/QNTimeSpanTask.h"

#include <cstddef>
#include <cstdint>

namespace {

void writeBack(const QNDateTime &date)
{
    date.description();
    date.XMLDateTimeString();
    date.XMLDateTimeGMTString();
    date.XMLDateString();
    date.XMLTimeString();
    date.date();
}

} // namespace

// Every reader of document date and duration text, and the writers of what
// they read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Longer input is cut, so 5000 bytes become 4096. A character split by the cut decodes to a
    // replacement character.
    const QString text = QString::fromUtf8(
        reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, 4096)));
    // The list is built first, so all four readers have parsed the text before the first date is
    // written back.
    for (const auto &date :
        { QNDateTime::dateWithString(text), QNDateTime::dateWithXMLDateTimeString(text),
            QNDateTime::dateWithXMLDateString(text), QNDateTime::dateWithXMLTimeString(text) }) {
        if (date)
            writeBack(*date);
    }
    writeBack(QNDateTimeWeekly::weeklyDateWithZTDXString(text));
    writeBack(QNDateTimeDaily::dailyDateWithZTDXString(text));
    if (const auto geological = QNGeologicalDateTime::geologicalDateWithZTDXString(text))
        writeBack(*geological);
    const QNTimeSpanTask span = QNTimeSpanTask::timeSpanTaskWithXMLString(text);
    span.XMLString();
    span.description();
    span.days();
    span.hours();
    return 0;
}
