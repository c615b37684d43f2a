/*
 * Checks three counters over one table of texts: words, characters that belong to words, and
 * characters other than line terminators, spaces included.
 */
#include "foundation/text/Statistic.h"

#include <gtest/gtest.h>

TEST(StatisticTest, CountsWordsWordCharactersAndNonTerminators)
{
    struct Case
    {
        QString text;
        qsizetype words, chars, charsNoSpaces;
    };
    // "Hello, world!" has 10 letters and 13 characters in all. An apostrophe or decimal point
    // inside a word counts as part of it: 5 + 4 + 3 = 12. Lengths are in UTF-16 units, so the
    // emoji adds 2 to the 6 before it.
    const Case cases[] = {
        { QString(), 0, 0, 0 },
        { QStringLiteral("Hello, world!"), 2, 10, 13 },
        { QStringLiteral("one two\nthree"), 3, 11, 12 },
        { QStringLiteral("    "), 0, 0, 4 },
        { QStringLiteral("a\r\nb\u2029c\u2028d"), 4, 4, 4 },
        { QStringLiteral("smile \U0001F600"), 1, 5, 8 },
        { QStringLiteral("don't stop 3.5"), 3, 12, 14 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Statistic::countOfWords(c.text), c.words);
        EXPECT_EQ(Statistic::countOfChars(c.text), c.chars);
        EXPECT_EQ(Statistic::countOfCharsNoSpaces(c.text), c.charsNoSpaces);
    }
}
