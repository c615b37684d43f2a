/*
 * Tests the conversions between QColor and strings, CSS keywords, packed integers and hue-based
 * values, then comparing, blending and lightening. Many results are checked through
 * NSStringFromColor, so a change in that writer affects tests of other functions too. Channels
 * become bytes in two ways: the string writers cut 0.5 · 255 = 127.5 down to 7F, while the packed
 * integers round it up to 80.
 */
#include "foundation/graphics/CSSName.h"
#include "foundation/graphics/ColorStrings.h"
#include "foundation/graphics/KPColorComparing.h"
#include "foundation/graphics/RawRepresentation.h"

#include <gtest/gtest.h>

namespace {

QColor rgbaF(float r, float g, float b, float a = 1)
{
    return QColor::fromRgbF(r, g, b, a);
}

} // namespace

TEST(ColorStrings, Writers)
{
    const QColor red = rgbaF(1, 0, 0);
    const QColor halfRed = rgbaF(1, 0, 0, 0.5f);
    EXPECT_EQ(NSStringFromColor(red), "#FF0000");
    EXPECT_EQ(NSStringFromColor(halfRed), "#7FFF0000") << "bytes are truncated, not rounded";
    EXPECT_EQ(NSStringFromColor(QColor()), "");
    // Alpha stands first in this form and last in the RGBA one. Opaque red gets no alpha digits.
    EXPECT_EQ(NSHexRGBFromColorFormatARGB(halfRed), "#7FFF0000");
    EXPECT_EQ(NSHexRGBFromColorFormatRGBA(halfRed), "#FF00007F");
    EXPECT_EQ(NSHexRGBFromColorFormatRGBA(red), "#FF0000");
    EXPECT_EQ(NSHexRGBFromColor(halfRed), "7FFF0000");
    EXPECT_EQ(NSStringFromColor(rgbaF(0.999f, 0.5f, 0)), "#FE7F00");
    EXPECT_EQ(NSStringFromColor(QColor::fromCmykF(0, 0, 0, 1)), "#000000");
    EXPECT_EQ(colorToARGB(halfRed)->hex, "7FFF0000");
}

TEST(ColorStrings, Reader)
{
    // One input and its expected channels, compared after conversion to RGB, so CMYK and HSL
    // inputs fit the same table.
    struct Case
    {
        const char *text;
        int r, g, b, a; // 0..255
    };
    // Damaged input can still give a valid colour: of seven hex digits the last six count, and
    // digits that are not hex give black.
    const Case cases[] = {
        { "#3C6E9A", 60, 110, 154, 255 },
        { "#803C6E9A", 60, 110, 154, 128 },
        { "#3C6E9A8", 0xC6, 0xE9, 0xA8, 255 }, // seven digits, opaque
        { "#zzzzzz", 0, 0, 0, 255 },
        { "rgb(255, 0, 0)", 255, 0, 0, 255 },
        { "rgb(255,0,0", 255, 0, 0, 255 },
        { "red", 255, 0, 0, 255 },
        { "hsl(120, 100%, 50%)", 0, 255, 0, 255 },
        { "rgba(0, 0, 255, 0.5)", 0, 0, 255, 128 },
        { "transparent", 0, 0, 0, 0 },
        { "g:0.5", 128, 128, 128, 255 },
        { "cmyk:0,0,0,1", 0, 0, 0, 255 },
        { "0.2,0.4,0.6", 51, 102, 153, 255 },
        { "rgb(255 , 0, 0)", 0, 255, 0, 0 }, // no rgb form: read as a component list
        { "", 255, 255, 255, 255 },
    };
    for (const Case &c : cases) {
        const QColor color = NSColorFromString(QString::fromLatin1(c.text));
        ASSERT_TRUE(color.isValid()) << c.text;
        const QColor rgb = color.toRgb();
        // Rounds, unlike the writers: a component of 0.5 is 127.5 and is expected as 128.
        EXPECT_EQ(qRound(rgb.redF() * 255), c.r) << c.text;
        EXPECT_EQ(qRound(rgb.greenF() * 255), c.g) << c.text;
        EXPECT_EQ(qRound(rgb.blueF() * 255), c.b) << c.text;
        EXPECT_EQ(qRound(rgb.alphaF() * 255), c.a) << c.text;
    }
    EXPECT_FALSE(NSColorFromString(QStringLiteral("r\u00e9d")).isValid());
    EXPECT_FALSE(NSColorFromHexRGB("#12").isValid());
    // Keywords are matched with their case, so "Red" is unknown.
    EXPECT_FALSE(NSColorFromCSS("Red").isValid());
}

TEST(ColorStrings, ReadsNumbersInTheCLocaleWhateverTheApplicationLocale)
{
    const char *previous = setlocale(LC_NUMERIC, nullptr);
    // Copied, because the next setlocale call may overwrite the string returned.
    const std::string saved = previous ? previous : "C";
    // German writes decimals with a comma, so a reader following the locale would stop at the
    // point in "0.5".
    if (!setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no German locale here";
    const QColor c = NSColorFromString("0.5,0.5,0.5");
    // Put back before the check, so later tests run in the earlier locale.
    setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(NSStringFromColor(c), "#7F7F7F");
}

TEST(CSSName, KeywordTable)
{
    EXPECT_EQ(CSSName::allCSSNames().size(), 147);
    EXPECT_EQ(CSSName::allCSSNames().first(), "aliceblue");
    EXPECT_EQ(CSSName::mapName2HEX().value("aliceblue"), "F0F8FF");
    EXPECT_EQ(CSSName::CSSNameForColor(rgbaF(1, 0, 0)), "red");
    EXPECT_EQ(CSSName::CSSNameForColor(rgbaF(1, 0, 0, 0.5f)), "");
    // Two keywords share this value and the reverse table holds one of them; either will do.
    EXPECT_TRUE(CSSName::mapHEX2Name().value("00FFFF") == "aqua"
        || CSSName::mapHEX2Name().value("00FFFF") == "cyan");
    EXPECT_FALSE(CSSName::colorWithCSSName("rebeccapurple").isValid());
}

TEST(ColorValues, PackedIntegers)
{
    const QColor c = RawRepresentation::colorWithRawARGB(0x80FF0000);
    EXPECT_EQ(RawRepresentation::rawARGB(c), 0x80FF0000u);
    EXPECT_EQ(RawRepresentation::rawARGB(rgbaF(0.5f, 0, 0)), 0xFF800000u)
        << "halves round away from zero";
    EXPECT_EQ(RawRepresentation::rawRGB(RawRepresentation::colorWithRawRGB(0x0000FF)), 0x0000FFu);
    // The alpha of 0.2 is left out.
    EXPECT_EQ(RawRepresentation::rawRGB(rgbaF(0, 1, 0, 0.2f)), 0x00FF00u);
}

TEST(ColorValues, HueSaturationLightness)
{
    EXPECT_EQ(
        NSStringFromColor(RawRepresentation::colorWithHueSaturationLightnessAlpha(0, 1, 0.5, 1)),
        "#FF0000");
    // With saturation 0 the hue has no effect: 0.25 · 255 = 63.75, cut to 3F.
    EXPECT_EQ(
        NSStringFromColor(RawRepresentation::colorWithHueSaturationLightnessAlpha(0.3, 0, 0.25, 1)),
        "#3F3F3F");
}

TEST(ColorValues, ComparisonTransparencyAndBlending)
{
    using namespace KPColorComparing;
    EXPECT_TRUE(isEqualToColor(rgbaF(0, 0, 0), QColor::fromCmykF(0, 0, 0, 1)));
    // One step in a 16-bit channel is enough to make colours differ.
    EXPECT_FALSE(isEqualToColor(QColor::fromRgba64(0, 0, 0), QColor::fromRgba64(0, 0, 1)));
    EXPECT_FALSE(containsColor({}, rgbaF(0, 0, 0)));
    EXPECT_TRUE(containsColor({ rgbaF(1, 1, 1), rgbaF(0, 0, 0) }, rgbaF(0, 0, 0)));
    // Nearly zero alpha already counts as transparent; blending such a colour below gives plain
    // white.
    EXPECT_TRUE(isTransparent(rgbaF(1, 1, 1, 0.005f)));

    // Blended over white: 1 − 0.25 = 0.75, and 0.75 · 255 = 191.25 gives BF.
    EXPECT_EQ(NSStringFromColor(blendedColor(rgbaF(0, 0, 0, 0.25f))), "#BFBFBF");
    EXPECT_EQ(NSStringFromColor(blendedColor(rgbaF(0.3f, 0.1f, 0.9f, 0.005f))), "#FFFFFF");
    EXPECT_EQ(blendedColor(rgbaF(0.3f, 0.1f, 0.9f)), rgbaF(0.3f, 0.1f, 0.9f));

    EXPECT_EQ(RGBACommaString(rgbaF(1, 1, 1)), "1.000000,1.000000,1.000000,1.000000");
    EXPECT_EQ(RGBACommaString(QColor()), "");
    EXPECT_EQ(NSStringFromColor(colorFromRGBACommaString("1,0,0")), "#FF0000");
    // Missing components read as 0, a missing alpha as opaque.
    EXPECT_EQ(NSStringFromColor(colorFromRGBACommaString("0.5")), "#7F0000");
    EXPECT_EQ(NSStringFromColor(colorFromRGBACommaString("")), "#000000");
    // 0.2 + 0.2 = 0.4, which is 66. Six digits show that the alpha of 0.3 became opaque.
    EXPECT_EQ(
        NSStringFromColor(lightenColorByValue(rgbaF(0.2f, 0.2f, 0.2f, 0.3f), 0.2f)), "#666666");
    EXPECT_EQ(NSStringFromColor(darkenColorByValue(rgbaF(0.6f, 0.6f, 0.6f), 0.2f)), "#666666");
}
