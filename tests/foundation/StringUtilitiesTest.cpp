/*
 * Runs small text, path, number, geometry and cast helpers on literal inputs and compares the
 * results. The tests do not depend on one another. Much of what they pin down is how bad input is
 * reported: some helpers return nullopt, some an invalid QVariant or zero, and some throw, so a
 * caller cannot treat them alike.
 */
#include "foundation/text/CSV.h"
#include "foundation/text/Emoji.h"
#include "foundation/text/Encoder.h"
#include "foundation/graphics/FoundationFunctions.h"
#include "foundation/KPDynamicCast.h"
#include "foundation/system/KPStringPathExtension.h"
#include "foundation/NSNumberEx.h"
#include "foundation/text/UniqueIds.h"
#include "foundation/text/STDString.h"
#include "foundation/text/XQueryComponents.h"
#include "platform/Assertion.h"

#include <QRegularExpression>
#include <QUuid>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>

using namespace KPStringPathExtension;

TEST(StringUtilities, RelativeAndResolvedPaths)
{
    // Shared leading components drop out and each one left in the base becomes "..": /a/b/c and
    // /a/x/c share /a, so the result goes two steps up and then to b/c. Equal paths and an empty
    // path both give an empty result.
    const std::tuple<const char *, const char *, const char *> relative[] = {
        { "/a/b/c", "/a/x/c", "../../b/c" },
        { "/a/b/c", "/a/b", "c" },
        { "/p/media/slides", "/p/slides", "../media/slides" },
        { "/a/b", "/a/b", "" },
        { "", "/a", "" },
    };
    for (const auto &[path, base, expected] : relative) {
        EXPECT_EQ(stringByGeneratingRelativePathForBasePath(path, base), expected)
            << path << " from " << base;
        // An empty result is skipped because it resolves to the base itself, which would not match
        // the row whose path is empty.
        if (*expected)
            EXPECT_EQ(stringByStandardizingPathForBasePath(expected, base), path);
    }
    EXPECT_EQ(
        stringByStandardizingPathForBasePath("../media/x.png", "/doc/slides"), "/doc/media/x.png");
    EXPECT_EQ(stringByStandardizingPathForBasePath("", "/doc"), "/doc");
    EXPECT_TRUE(isMMCPath("mmc:x"));
    EXPECT_TRUE(isLocalPath("local:text/a.rtf"));
    EXPECT_FALSE(isLocalPath("file:local:"));
}

TEST(StringUtilities, TextCleanUp)
{
    EXPECT_EQ(sanitizeFilename("a/b:c"), "a_b_c");
    EXPECT_EQ(sanitizeFilename("<>:\"/\\|?*"), "_________");
    EXPECT_FALSE(containsForbiddenCharacters("abc"));
    EXPECT_TRUE(containsForbiddenCharacters("a?"));
    // A run of blanks and line ends becomes one space, and runs at either end disappear. U+2028
    // and the control character in the next case belong to such a run too.
    EXPECT_EQ(stringByReplacingLineEndingsWithSpace("  one\n\ttwo \r\n"), "one two");
    EXPECT_EQ(stringByReplacingLineEndingsWithSpace(QStringLiteral("a\u2028\u0001b")), "a b");

    // A long top-level domain such as museum and a host without a dot are both refused. A trailing
    // space fails as well, since the address is not trimmed first.
    EXPECT_FALSE(isValidAsEmail("me@example.museum"));
    EXPECT_FALSE(isValidAsEmail("me@localhost"));
    EXPECT_TRUE(isValidAsEmail("first.last+tag@mail.example.com"));
    EXPECT_FALSE(isValidAsEmail("me@example.com "));

    EXPECT_EQ(CSV::stringCSVFromList(QStringList { "A", "B", "C" }), "A;B;C");
    EXPECT_EQ(CSV::stringCSVFromList(QVariantList { "A" }), "A");
    EXPECT_EQ(CSV::stringCSVFromList(QVariantList { 1, 2.5 }), "1;2.5");
    QString list;
    // Appending an empty text to an empty list leaves it empty, so x gets no separator in front of
    // it; y then does.
    CSV::appendCSVString(list, "");
    CSV::appendCSVString(list, "x");
    CSV::appendCSVString(list, "y");
    EXPECT_EQ(list, "x;y");

    EXPECT_EQ(STDString::STDString(QStringLiteral("\u00e9")), "\xc3\xa9");
    EXPECT_EQ(STDString::stringWithSTDString("\xc3\xa9"), QStringLiteral("\u00e9"));
}

TEST(StringUtilities, Identifiers)
{
    EXPECT_TRUE(
        QRegularExpression("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$")
            .match(UniqueIds::bracketedUUID())
            .hasMatch());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(UniqueIds::UUID())
                    .hasMatch());
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(UniqueIds::uniqueId()).hasMatch());
    EXPECT_NE(UniqueIds::uniqueId(), UniqueIds::uniqueId());
    // Random ids of version 4, their bytes in the order the text shows them.
    const QString hex = UniqueIds::uniqueId();
    // uniqueId has 32 digits without dashes; cut 8-4-4-4-12 they take a form that QUuid can parse.
    const QString dashed = QStringList { hex.mid(0, 8), hex.mid(8, 4), hex.mid(12, 4),
        hex.mid(16, 4), hex.mid(20) }.join(QLatin1Char('-'));
    for (const QString &id : { UniqueIds::bracketedUUID(), UniqueIds::UUID(), dashed }) {
        const QUuid uuid = QUuid::fromString(id);
        EXPECT_EQ(uuid.version(), QUuid::Random) << id.toStdString();
        EXPECT_EQ(uuid.variant(), QUuid::DCE) << id.toStdString();
    }
}

TEST(StringUtilities, Numbers)
{
    using NSNumberEx::numberFromString;
    // An exponent makes the result a double, and # starts a hexadecimal integer, so #ff is 255.
    // Otherwise the leading digits count and the rest is dropped: 12px is 12, and abc, which has
    // none, is 0.
    EXPECT_EQ(numberFromString("1e3"), QVariant(1000.0));
    EXPECT_EQ(numberFromString("1e3").typeId(), QMetaType::Double);
    EXPECT_EQ(numberFromString("#ff"), QVariant(qlonglong(255)));
    EXPECT_EQ(numberFromString("#1E"), QVariant(qlonglong(30)));
    EXPECT_EQ(numberFromString("12px"), QVariant(qlonglong(12)));
    EXPECT_EQ(numberFromString("-7"), QVariant(qlonglong(-7)));
    EXPECT_EQ(numberFromString("abc"), QVariant(qlonglong(0)));
    EXPECT_FALSE(numberFromString(QString()).isValid());
    EXPECT_EQ(numberFromString(QString(50, '9')).typeId(), QMetaType::LongLong);

    EXPECT_TRUE(NSNumberEx::isInteger(QVariant(5)));
    EXPECT_TRUE(NSNumberEx::isInteger(QVariant(qlonglong(5))));
    EXPECT_FALSE(NSNumberEx::isInteger(QVariant(true)));
    EXPECT_FALSE(NSNumberEx::isInteger(QVariant(5u)));
    EXPECT_TRUE(NSNumberEx::isFloat(QVariant(1.5f)));
    EXPECT_FALSE(NSNumberEx::isFloat(QVariant(5)));

    EXPECT_EQ(Encoder::dataFromBase64String("aGVsbG8="), QByteArray("hello"));
    EXPECT_EQ(Encoder::dataFromBase64String(""), QByteArray());
    for (const char *bad : { "aGVs bG8=", "aGVsbG8=\n", "aGV*bG8=" })
        EXPECT_EQ(Encoder::dataFromBase64String(bad), std::nullopt) << bad;
    // Null and empty differ: an empty text decodes to empty data, a null one to nullopt.
    EXPECT_EQ(Encoder::dataFromBase64String(QString()), std::nullopt);
}

TEST(StringUtilities, QueryComponents)
{
    using namespace XQueryComponents;
    // A plus becomes a space and %21 an exclamation mark. A repeated key collects its values in
    // order, while a key without an equals sign and a value with a broken escape are dropped.
    const auto parsed = dictionaryFromQueryComponents("q=a+b%21&flag&a=1&a=2&bad=%zz");
    EXPECT_EQ(parsed.value("q"), QStringList { "a b!" });
    EXPECT_EQ(parsed.value("a"), (QStringList { "1", "2" }));
    EXPECT_FALSE(parsed.contains("flag"));
    EXPECT_FALSE(parsed.contains("bad"));
    EXPECT_EQ(stringByDecodingURLFormat("%"), std::nullopt);
    EXPECT_EQ(stringByDecodingURLFormat("%FF"), std::nullopt) << "not UTF-8";
    // The plus has to be written as %2B, since parsing turns a bare one into a space; the colon
    // and the @ stay as they are.
    EXPECT_EQ(stringByEncodingURLFormat(QStringLiteral("a b+c=d/e?f&g\u00e9:@")),
        "a%20b%2Bc%3Dd%2Fe%3Ff%26g%C3%A9:@");
    EXPECT_EQ(stringFromQueryComponents({ { "k", QVariantList { "1", "2" } }, { "z", "x y" } }),
        "k=1&k=2&z=x%20y");
    EXPECT_EQ(stringFromQueryComponents({}), std::nullopt);
    EXPECT_EQ(queryComponents(QUrl("http://h/p")), std::nullopt);
    EXPECT_EQ(queryComponents(QUrl("http://h/p?x=1"))->value("x"), QStringList { "1" });
    EXPECT_EQ(stringWithUTF8Data(QByteArray("\xff")), std::nullopt);
    EXPECT_EQ(stringWithUTF8Data(QByteArray()), std::nullopt);
}

TEST(StringUtilities, Geometry)
{
    EXPECT_EQ(NSMakeRectFromPoints({ 5, 1 }, { 2, 4 }), QRectF(2, 1, 3, 3));
    // A segment of length zero counts as a point; a projection onto it would divide by zero.
    EXPECT_EQ(NSDistanceToSegment({ 0, 5 }, { 0, 0 }, { 0, 0 }), 5.0f);
    EXPECT_EQ(NSDistanceToSegment({ 0, 5 }, { -1, 0 }, { 1, 0 }), 5.0f);
    // The foot of the perpendicular, x = 0, is outside 1 to 3, so the distance runs to the end
    // point (1, 0): sqrt(1 + 25).
    EXPECT_FLOAT_EQ(NSDistanceToSegment({ 0, 5 }, { 1, 0 }, { 3, 0 }), std::sqrt(26.0f));
    EXPECT_EQ(NSDistanceToRect({ 1, 1 }, { 0, 0, 2, 2 }), 0.0f);
    EXPECT_EQ(NSDistanceToRect({ 5, 1 }, { 0, 0, 2, 2 }), 3.0f);
    EXPECT_EQ(NSStringFromInt(-3), "-3");
    EXPECT_EQ(NSStringFromUInt(4294967295u), "4294967295");
}

TEST(StringUtilities, EmojiAndCharacterNames)
{
    EXPECT_TRUE(Emoji::isEmoji(QStringLiteral("\U0001F600")));
    EXPECT_TRUE(Emoji::isEmoji(QStringLiteral("\u2764")));
    EXPECT_TRUE(Emoji::isEmoji(QStringLiteral("#\uFE0F")));
    EXPECT_FALSE(Emoji::isEmoji("a"));
    EXPECT_THROW(Emoji::isEmoji(""), platform::InternalInconsistency);
    EXPECT_EQ(Emoji::symbolDescription(QStringLiteral("\U0001F600")), "GRINNING FACE");
    EXPECT_EQ(Emoji::symbolDescription("ab"), "LATIN SMALL LETTER A LATIN SMALL LETTER B");
}

TEST(StringUtilities, DynamicCast)
{
    QTimer timer;
    QObject plain;
    EXPECT_EQ(KPDynamicCast::dynamicCastToClass<QTimer>(&timer), &timer);
    // A cast to a base class succeeds; an object that is not of the class, or a null pointer,
    // gives null.
    EXPECT_EQ(KPDynamicCast::dynamicCastToClass<QObject>(&timer), &timer);
    EXPECT_EQ(KPDynamicCast::dynamicCastToClass<QTimer>(&plain), nullptr);
    EXPECT_EQ(KPDynamicCast::dynamicCastToClass<QTimer>(static_cast<QObject *>(nullptr)), nullptr);
}
