/*
 * Checks a spell checker against the en_US dictionary installed on the system: which words it
 * reports, which it ignores for a tag, how it finds a language's dictionary and what it guesses.
 * Each test has its own checker, so ignored words do not carry over. The misspelt helper walks a
 * text one search at a time and compares the ranges with those of the call that returns them
 * together, so texts passed through it test both ways.
 */
#include "platform/SpellChecker.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::SpellChecker;
using platform::TextRange;

namespace {

const QString systemFolder = QStringLiteral("/usr/share/hunspell");
const QString american = QStringLiteral("en_US");

class SpellCheckerTest : public testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so a missing dictionary shows up as
    // this message and not as a row of odd mismatches.
    void SetUp() override
    {
        if (!QFileInfo::exists(systemFolder + QStringLiteral("/en_US.dic")))
            GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
    }

    // Every misspelt word from the start, asked one after the other; all at
    // once must give the same.
    QStringList misspelt(const QString &text, qint64 tag = 1, const QString &language = american)
    {
        QList<TextRange> ranges;
        QStringList found;
        // Each search resumes where the last range ended, and a range of length 0 ends the walk.
        // In "Teh quick brwn fox" the hits are { 0, 3 } and { 10, 4 }, and the search from 14
        // finds nothing.
        for (TextRange range = checker.checkSpelling(text, 0, language, tag); range.length > 0;
             range = checker.checkSpelling(text, range.end(), language, tag)) {
            ranges << range;
            found << text.mid(range.location, range.length);
        }
        EXPECT_EQ(checker.misspelledRanges(text, language, tag), ranges) << text.toStdString();
        return found;
    }

    SpellChecker checker { { systemFolder } };
};

TEST_F(SpellCheckerTest, FindsEachMisspeltWordInOrder)
{
    struct Case
    {
        QString text;
        QStringList expected;
    };
    // The last text is empty, so its very first search must already return an empty range.
    const Case cases[] = {
        { QStringLiteral("A plain sentence."), {} },
        { QStringLiteral("Teh quick brwn fox"), { QStringLiteral("Teh"), QStringLiteral("brwn") } },
        // Apostrophes of either kind stay inside the word.
        { QStringLiteral("Don't, don’t, dont’t"), { QStringLiteral("dont’t") } },
        // Numbers and codes with digits are not words.
        { QStringLiteral("Room 101, item X42b, 3rd"), {} },
        { QStringLiteral("Mispeled\nover two lines wrnog"),
            { QStringLiteral("Mispeled"), QStringLiteral("wrnog") } },
        // Scripts the dictionary has no letters for are not its to judge.
        { QStringLiteral("北京 trip 東京タワー wrnog Αθήνα"), { QStringLiteral("wrnog") } },
        { QString(), {} },
    };
    for (const Case &c : cases)
        EXPECT_EQ(misspelt(c.text), c.expected) << c.text.toStdString();
}

TEST_F(SpellCheckerTest, SearchStartsAtTheGivenPlaceAndNeverWraps)
{
    // The first word covers places 0 to 4 and the last one 10 to 14.
    const QString text = QStringLiteral("wrnog and rihgt");
    EXPECT_EQ(checker.checkSpelling(text, 0, american, 1), (TextRange { 0, 5 }));
    EXPECT_EQ(checker.checkSpelling(text, 5, american, 1), (TextRange { 10, 5 }));
    // From inside a word the search goes on at the next word.
    EXPECT_EQ(checker.checkSpelling(text, 12, american, 1), (TextRange {}));
    EXPECT_EQ(checker.checkSpelling(text, 2, american, 1), (TextRange { 10, 5 }));
    // A start outside the text gives an empty range. It is not moved to the nearest valid place:
    // -1 taken as 0 would have found the first word.
    EXPECT_EQ(checker.checkSpelling(text, 99, american, 1), (TextRange {}));
    EXPECT_EQ(checker.checkSpelling(text, -1, american, 1), (TextRange {}));
}

TEST_F(SpellCheckerTest, IgnoredWordsBelongToOneTag)
{
    const qint64 first = checker.uniqueSpellDocumentTag();
    const qint64 second = checker.uniqueSpellDocumentTag();
    // No document is given 0 as its tag.
    EXPECT_NE(first, 0);
    EXPECT_NE(first, second);
    EXPECT_FALSE(checker.hasIgnoredWords(first));

    checker.ignoreWord(QStringLiteral("Zentaly"), first);
    // Ignoring a word twice still lists it once.
    checker.ignoreWord(QStringLiteral("Zentaly"), first);
    EXPECT_TRUE(checker.hasIgnoredWords(first));
    EXPECT_EQ(checker.ignoredWords(first), QStringList { QStringLiteral("Zentaly") });
    const QString text = QStringLiteral("Zentaly maps");
    EXPECT_EQ(misspelt(text, first), QStringList());
    EXPECT_EQ(misspelt(text, second), QStringList { QStringLiteral("Zentaly") });

    // An empty list is a list: the document has been given its words.
    checker.setIgnoredWords({}, second);
    EXPECT_TRUE(checker.hasIgnoredWords(second));
    // Closing forgets the tag's words, so the same number used afterwards reports Zentaly again.
    checker.closeSpellDocument(first);
    EXPECT_FALSE(checker.hasIgnoredWords(first));
    EXPECT_EQ(misspelt(text, first), QStringList { QStringLiteral("Zentaly") });
}

TEST_F(SpellCheckerTest, LanguagesFindTheirDictionaryOrCheckNothing)
{
    EXPECT_TRUE(checker.availableLanguages().contains(american));
    // A bare language code is enough to find a dictionary, though SetUp asks only for the file
    // with the region in its name.
    EXPECT_TRUE(checker.hasDictionaryForLanguage(QStringLiteral("en")));
    EXPECT_EQ(misspelt(QStringLiteral("wrnog"), 1, QStringLiteral("en")),
        QStringList { QStringLiteral("wrnog") });
    // The checker's own language stands in for the empty one.
    EXPECT_FALSE(checker.language().isEmpty());
    EXPECT_TRUE(checker.hasDictionaryForLanguage(QString()));

    // Without a dictionary nothing is reported and nothing guessed. The word is wrong in en_US, so
    // an empty result also shows that the checker does not fall back to that language.
    for (const QString &language : { QStringLiteral("xx_YY"), QStringLiteral("zz"),
             QStringLiteral("../en_US"), QStringLiteral("am") }) {
        EXPECT_FALSE(checker.hasDictionaryForLanguage(language)) << language.toStdString();
        EXPECT_EQ(misspelt(QStringLiteral("wrnog"), 1, language), QStringList());
        EXPECT_EQ(checker.guessesForWord(QStringLiteral("wrnog"), language), QStringList());
    }

    QTemporaryDir empty;
    // With no dictionary in its folder the checker has no language of its own, which leaves
    // nothing to stand in for the empty one.
    SpellChecker none({ empty.path() });
    EXPECT_EQ(none.language(), QString());
    EXPECT_EQ(none.checkSpelling(QStringLiteral("wrnog"), 0, QString(), 1), (TextRange {}));
}

TEST_F(SpellCheckerTest, GuessesComeFromTheDictionary)
{
    const QStringList guesses = checker.guessesForWord(QStringLiteral("sentense"), american);
    ASSERT_FALSE(guesses.isEmpty());
    // Looks for one guess among the others, as the rest of the list and its order are up to the
    // installed dictionary.
    EXPECT_TRUE(guesses.contains(QStringLiteral("sentence")));
    EXPECT_EQ(checker.guessesForWord(QString(), american), QStringList());
}

} // namespace
