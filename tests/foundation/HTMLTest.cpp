/*
 * Tests two text repairs: decoding entity references in HTML, and undoing repeated
 * percent-encoding in URLs. The URL function returns its text and reports through optional
 * out-parameters, so the tests check the result, the fixed flag and the error together.
 */
#include "foundation/text/HTML.h"
#include "foundation/KPErrors.h"

#include <gtest/gtest.h>

TEST(HTMLTest, DecodesNamedAndDecimalReferences)
{
    // Worked numbers for the last rows: 128512 is U+1F600 and needs a surrogate pair in UTF-16.
    // 55357 is a lone high surrogate, 1114112 is one past the last code point, 0 is refused and
    // the long number overflows; each of these becomes one replacement character.
    const std::pair<QString, QString> cases[] = {
        { QStringLiteral("&lt;b&gt; &amp; &eacute;"), QStringLiteral("<b> & é") },
        { QStringLiteral("&#65;&#8364;"), QStringLiteral("A€") },
        { QStringLiteral("&shy;&plusmn;&quot;&apos;"), QStringLiteral("\u00AD±\"'") },
        { QStringLiteral("&iexcl;&yuml;&Auml;&auml;"), QStringLiteral("¡ÿÄä") },
        // Left alone: hexadecimal, nbsp, wrong case, unknown names, no semicolon.
        { QStringLiteral("&#x41; &nbsp; &AMP; &bogus; &lt"),
            QStringLiteral("&#x41; &nbsp; &AMP; &bogus; &lt") },
        // One pass: a decoded ampersand starts nothing.
        { QStringLiteral("&amp;lt;"), QStringLiteral("&lt;") },
        // Beyond the basic plane, and numbers naming no character.
        { QStringLiteral("&#128512;"), QStringLiteral("\U0001F600") },
        { QStringLiteral("&#55357;|&#1114112;|&#0;|&#99999999999999999999999;"),
            QStringLiteral("\uFFFD|\uFFFD|\uFFFD|\uFFFD") },
    };
    for (const auto &[text, decoded] : cases)
        EXPECT_EQ(HTML::decodeHTMLEntities(text), decoded) << text.toStdString();
}

TEST(HTMLTest, RepairsUrlsEncodedMoreThanOnce)
{
    struct Case
    {
        QString url, repaired;
        bool fixed;
    };
    // One layer goes per decoding: a%252520b becomes a%2520b and then a%20b, where the space keeps
    // its escape. An encoded plus ends as a bare plus. a%25252 leads to the broken a%2, and %25FF
    // to a byte that isn't valid UTF-8, so both come back unchanged with no error set.
    const Case cases[] = {
        { QStringLiteral("http://example.com/a"), QStringLiteral("http://example.com/a"), false },
        { QStringLiteral("a%20b"), QStringLiteral("a%20b"), false },
        { QStringLiteral("a%2520b"), QStringLiteral("a%20b"), true },
        { QStringLiteral("a%252520b%2525C3%2525A9"), QStringLiteral("a%20b%C3%A9"), true },
        // Malformed escapes on the way keep the address as it was.
        { QStringLiteral("a%2"), QStringLiteral("a%2"), false },
        { QStringLiteral("a+b%252B"), QStringLiteral("a+b+"), true },
        { QStringLiteral("a%25252"), QStringLiteral("a%25252"), false },
        { QStringLiteral("%25FF"), QStringLiteral("%25FF"), false },
    };
    for (const Case &c : cases) {
        // Declared afresh for each case, so a result from an earlier row can't carry over.
        bool fixed = false;
        platform::Error error;
        EXPECT_EQ(HTML::fixOverEncodedURLFixed(c.url, &fixed, &error), c.repaired)
            << c.url.toStdString();
        EXPECT_EQ(fixed, c.fixed) << c.url.toStdString();
        EXPECT_TRUE(error.isNull());
    }
    // Both out-parameters may be left out.
    EXPECT_EQ(HTML::fixOverEncodedURLFixed(QStringLiteral("a%2520b")), "a%20b");
}

TEST(HTMLTest, StopsAfterTwentyDecodings)
{
    // Encoding a percent sign again inserts another 25, so 1 gives a%20b, 2 gives a%2520b and 3
    // gives a%252520b. The count must be at least 1.
    const auto encodedTimes = [](int times) -> QString {
        return QStringLiteral("a%") + QStringLiteral("25").repeated(times - 1)
            + QStringLiteral("20b");
    };
    bool fixed = false;
    platform::Error error;
    EXPECT_EQ(HTML::fixOverEncodedURLFixed(encodedTimes(18), &fixed, &error), "a%20b");
    EXPECT_TRUE(fixed);
    EXPECT_TRUE(error.isNull());

    // Cleared first, because the previous call left it true and the check below expects false.
    fixed = false;
    // At the limit the partly decoded text is returned, not the input: of 22 layers 3 remain. The
    // caller has to look at the error to notice.
    EXPECT_EQ(HTML::fixOverEncodedURLFixed(encodedTimes(22), &fixed, &error),
        QStringLiteral("a%252520b"));
    EXPECT_FALSE(fixed);
    EXPECT_EQ(error.domain, KPErrorDomain);
    EXPECT_EQ(error.localizedFailureReason, "Maximum iterations reached. URL may be malformed.");
}
