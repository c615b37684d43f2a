#include "views/KPSuggestionWordLists.h"

#include <cstddef>
#include <cstdint>

// A web service's reply cut into words by the list parser, with the kinds
// of expressions users write (regions, then words in them), up to the
// length the program parses (past 2,000 characters the parser runs on a
// worker with a deep stack).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString reply = QString::fromUtf8(
        reinterpret_cast<const char *>(data), qsizetype(std::min<size_t>(size, size_t(KPSuggestionsTool::maximumParsedLength))));
    QList<KPSuggestionMatch> ranges;
    KPSuggestionsTool::listFromString(
        reply, QStringLiteral("<ol>(.*?)</ol>"), QStringLiteral("<li>([^<]*)</li>"), &ranges);
    KPSuggestionsTool::listFromString(reply, QStringLiteral("\"([^\"]*)\""), {}, &ranges);
    KPSuggestionsTool::listFromString(reply, QStringLiteral("^(\\w*)"), QStringLiteral("\\b(\\w)"), &ranges);
    return 0;
}
