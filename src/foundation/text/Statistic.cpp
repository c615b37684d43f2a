/*
 * Counts words and characters by walking a text once. Two of the counts share one walk over
 * Unicode word boundaries and differ in what they add up per word; the third looks at single
 * characters and ignores words. For "Hi, you" they give 2 words, 5 characters in words and 7
 * characters in all.
 */
#include "foundation/text/Statistic.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace Statistic {

namespace {
    namespace statisticdetail {

        // Calls `word(length)` for each word of the text.
        template <typename Visit> void forEachWord(const QString &text, Visit word)
        {
            QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
            qsizetype start = -1;
            for (qsizetype at = 0; at != -1; at = finder.toNextBoundary()) {
                const auto reasons = finder.boundaryReasons();
                // The end is tested before the start because one boundary can close a word and
                // open the next; the other order would overwrite the start still needed.
                if (start >= 0 && reasons.testFlag(QTextBoundaryFinder::EndOfItem)) {
                    word(finder.position() - start);
                    start = -1;
                }
                if (reasons.testFlag(QTextBoundaryFinder::StartOfItem))
                    start = finder.position();
            }
        }

        bool isLineTerminator(QChar c)
        {
            return c == u'\n' || c == u'\r' || c == QChar(0x0085) || c == QChar::LineSeparator
                || c == QChar::ParagraphSeparator;
        }

    } // namespace statisticdetail
} // namespace

qsizetype countOfWords(const QString &text)
{
    qsizetype count = 0;
    statisticdetail::forEachWord(text, [&](qsizetype) { ++count; });
    return count;
}

qsizetype countOfChars(const QString &text)
{
    qsizetype count = 0;
    statisticdetail::forEachWord(text, [&](qsizetype length) { count += length; });
    return count;
}

qsizetype countOfCharsNoSpaces(const QString &text)
{
    return std::count_if(
        text.cbegin(), text.cend(), [](QChar c) { return !statisticdetail::isLineTerminator(c); });
}

} // namespace Statistic
