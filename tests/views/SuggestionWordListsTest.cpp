#include "foundation/zip/QNZipArchive.h"
#include "views/KPSuggestionController.h"
#include "views/KPSuggestionWordLists.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Match = KPSuggestionMatch;
using Word = KPSuggestionMatch::Word;

TEST(SuggestionListParserTest, WordsAndRangesOfTheExpressions)
{
    struct Case
    {
        const char *name;
        QString text;
        QString regex;
        QString subRegex;
        QStringList words;
        QList<Match> ranges;
    };
    const QString items = QStringLiteral("<ul><li>alpha</li><li>beta</li></ul>");
    const QString lists = QStringLiteral("<ol><li>a1</li><li>a2</li></ol>x<ol><li>b1</li><li>b2</li></ol>");
    const QList<Case> cases {
        { "items without an inner expression", items, QStringLiteral("<li>([^<]*)</li>"), {},
            { "alpha", "beta" }, { { 8, 5, {} }, { 22, 4, {} } } },
        { "lists, then their items", lists, QStringLiteral("<ol>(.*?)</ol>"),
            QStringLiteral("<li>([^<]*)</li>"), { "a1", "a2", "b1", "b2" },
            { { 4, 22, { { 4, 2 }, { 15, 2 } } }, { 36, 22, { { 4, 2 }, { 15, 2 } } } } },
        { "no capture group gives nothing", items, QStringLiteral("<li>[^<]*</li>"), {}, {}, {} },
        { "an empty group gives nothing", QStringLiteral("ab"), QStringLiteral("(x?)"), {}, {}, {} },
        { "an expression matching nothing still ends", QStringLiteral("abc"), QStringLiteral("(x*)"), {}, {}, {} },
        { "empty matches step on and find later words", QStringLiteral("a b"), QStringLiteral("(b?)"), {},
            { "b" }, { { 2, 1, {} } } },
        // The search goes on with the earlier text as context: "^" holds
        // once and "\b" sees the letter before.
        { "start of text holds once", QStringLiteral("aaa"), QStringLiteral("^(a)"), {}, { "a" },
            { { 0, 1, {} } } },
        { "word boundaries see the text before", QStringLiteral("abab ab"), QStringLiteral("\\b(ab)"), {},
            { "ab", "ab" }, { { 0, 2, {} }, { 5, 2, {} } } },
        // Ranges count UTF-16 units, so text before a match with an accent
        // and a character outside the basic plane moves them by 1 and 2.
        { "ranges in UTF-16 units", QStringLiteral("é😀<b>x</b><b>yz</b>"), QStringLiteral("<b>(\\w+)</b>"), {},
            { "x", "yz" }, { { 6, 1, {} }, { 14, 2, {} } } },
        { "an astral character is one character to the expression", QStringLiteral("[😀]"),
            QStringLiteral("\\[(.)\\]"), {}, { QStringLiteral("😀") }, { { 1, 2, {} } } },
        { "no outer expression", items, {}, {}, {}, {} },
    };
    for (const Case &c : cases) {
        QList<Match> ranges;
        EXPECT_EQ(KPSuggestionsTool::listFromString(c.text, c.regex, c.subRegex, &ranges), c.words) << c.name;
        EXPECT_EQ(ranges, c.ranges) << c.name;
        EXPECT_EQ(KPSuggestionsTool::listFromString(c.text, c.regex, c.subRegex), c.words) << c.name;
    }
}

TEST(SuggestionListParserTest, ALongReplyIsSearchedWithoutRunningOutOfStack)
{
    // A lazy group over a long region takes the matcher deep.
    const QString reply = QStringLiteral("<ol>") + QString(120000, QLatin1Char('a')) + QStringLiteral("</ol><ol>b</ol>");
    QList<Match> ranges;
    const QStringList words = KPSuggestionsTool::listFromString(reply, QStringLiteral("<ol>(.*?)</ol>"), {}, &ranges);
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0].size(), 120000);
    EXPECT_EQ(words[1], QStringLiteral("b"));
    EXPECT_EQ(ranges[1].location, 120013);
    // Beyond the parsed length nothing is found.
    const QString beyond = QString(KPSuggestionsTool::maximumParsedLength, QLatin1Char(' ')) + QStringLiteral("<ol>c</ol>");
    EXPECT_TRUE(KPSuggestionsTool::listFromString(beyond, QStringLiteral("<ol>(.*?)</ol>"), {}).isEmpty());
}

TEST(SuggestionListParserTest, AMalformedExpressionGivesNoWordsAndSaysWhy)
{
    QString error;
    QList<Match> ranges;
    EXPECT_TRUE(KPSuggestionsTool::listFromString(QStringLiteral("(a)"), QStringLiteral("(a"), {}, &ranges, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_TRUE(KPSuggestionsTool::listFromString(QStringLiteral("(a)"), QStringLiteral("(a)"), QStringLiteral("[z"), &ranges, &error).isEmpty());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(ranges.isEmpty());
}

class SuggestionWordFilesTest : public ::testing::Test
{
protected:
    QString write(const QString &name, const QByteArray &data)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return file.fileName();
    }
    QTemporaryDir folder;
};

TEST_F(SuggestionWordFilesTest, XMLAndZippedXMLWordsByXPath)
{
    const QByteArray xml = "<list><w>banana</w><w>band</w><x>bandit</x><w>apple</w></list>";
    const QString plain = write(QStringLiteral("words.xml"), xml);
    const QString broken = write(QStringLiteral("broken.xml"), "<list><w>band</w><w>bank</list>");
    QNZipArchive archive;
    archive.setDataForFilePath(xml, QStringLiteral("lists/words.xml"));
    const QString zip = write(QStringLiteral("words.ztdx"), archive.getZipData());

    using namespace KPSuggestionWordLists;
    const QStringList all { "banana", "band", "apple" };
    EXPECT_EQ(xmlWords(plain, QStringLiteral("//w")), all);
    EXPECT_EQ(zipXMLWords(zip, QStringLiteral("lists/words.xml"), QStringLiteral("//w")), all);
    // Malformed markup is read leniently.
    EXPECT_EQ(xmlWords(broken, QStringLiteral("//w")), QStringList({ "band", "bank" }));
    // Whatever is missing gives no list, so the next request tries again.
    EXPECT_FALSE(xmlWords(folder.filePath(QStringLiteral("none.xml")), QStringLiteral("//w")));
    EXPECT_FALSE(xmlWords(plain, {}));
    EXPECT_FALSE(xmlWords(plain, QStringLiteral("//w[")));
    EXPECT_FALSE(zipXMLWords(zip, QStringLiteral("lists/other.xml"), QStringLiteral("//w")));
    EXPECT_FALSE(zipXMLWords(zip, {}, QStringLiteral("//w")));
    EXPECT_FALSE(zipXMLWords(plain, QStringLiteral("lists/words.xml"), QStringLiteral("//w")));

    // The prefix scan is literal and case-sensitive, in list order.
    EXPECT_EQ(wordsWithPrefix(all, QStringLiteral("ban")), QStringList({ "banana", "band" }));
    EXPECT_EQ(wordsWithPrefix(all, QStringLiteral("Ban")), QStringList());
    EXPECT_EQ(wordsWithPrefix(all, QStringLiteral("x")), QStringList());

    EXPECT_EQ(resolvedPath(QStringLiteral("%appresources%lists/a.xml"), QStringLiteral("/res")),
        QStringLiteral("/res/lists/a.xml"));
    EXPECT_EQ(resolvedPath(QStringLiteral("%appresources%/a.xml"), QStringLiteral("/res")), QStringLiteral("/res/a.xml"));
    EXPECT_EQ(resolvedPath(QStringLiteral("/home/a.xml"), QStringLiteral("/res")), QStringLiteral("/home/a.xml"));
}

TEST_F(SuggestionWordFilesTest, SystemWordsFromADictionaryList)
{
    write(QStringLiteral("xx_XX.aff"), "SET ISO8859-1\nTRY abc\n");
    const QString dic = write(QStringLiteral("xx_XX.dic"),
        "5\nhello/MS\nhelp\nHelsinki/M\nhelm\t# a comment\ncaf\xe9/S\n");
    using namespace KPSuggestionWordLists;
    const QStringList words = dictionaryWords(dic);
    EXPECT_EQ(words, QStringList({ "Helsinki", QStringLiteral("café"), "hello", "helm", "help" }));
    // The typed start is kept; a capital at the start still finds the
    // dictionary's lower-case words, after those spelt as typed.
    EXPECT_EQ(systemWordsForBase(words, QStringLiteral("hel"), 10), QStringList({ "hello", "helm", "help", "helsinki" }));
    EXPECT_EQ(systemWordsForBase(words, QStringLiteral("Hel"), 10), QStringList({ "Helsinki", "Hello", "Helm", "Help" }));
    EXPECT_EQ(systemWordsForBase(words, QStringLiteral("hel"), 2), QStringList({ "hello", "helm" }));
    EXPECT_EQ(systemWordsForBase(words, QStringLiteral("caf"), 10), QStringList({ QStringLiteral("café") }));
    EXPECT_EQ(systemWordsForBase(words, QStringLiteral("help"), 10), QStringList());
    EXPECT_EQ(systemWordsForBase(words, QString(), 10), QStringList());
    EXPECT_TRUE(dictionaryWords(folder.filePath(QStringLiteral("none.dic"))).isEmpty());
}

TEST(SuggestionControllerTest, CollectedCompletionsKeepTheFirstOfEachWord)
{
    const QList<QStringList> perSource { { "band", "banana" }, { "banana", "bank" }, { "", "band" } };
    EXPECT_EQ(KPSuggestionController::collectCompletions(perSource, false),
        QStringList({ "band", "banana", "bank", "" }));
    EXPECT_EQ(KPSuggestionController::collectCompletions(perSource, true),
        QStringList({ "Band", "Banana", "Bank", "" }));
}

} // namespace
