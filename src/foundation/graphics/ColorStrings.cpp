/*
 * Writes colours as hexadecimal text and reads them back from several notations. The writers share
 * one path: a colour becomes four truncated bytes in colorToARGB, which hexText puts in order and
 * hexByteText spells out. The general reader tries hexadecimal, then CSS, then a component list
 * and takes the first valid result, so the narrower readers report failure by an invalid colour.
 * NSColorNamed feeds that reader from a table loaded once.
 */
#include "foundation/graphics/ColorStrings.h"

#include "foundation/graphics/CSSName.h"
#include "foundation/graphics/RawRepresentation.h"
#include "foundation/text/NumberScanning.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <cmath>
#include <cstdlib>

namespace {
namespace colorstringsdetail {

    // Components read from text are kept within 0…1 (NaN reads as 0): the
    // colour type holds nothing else faithfully.
    float unit(double value)
    {
        // Tested first: std::clamp works by comparisons, which are false for NaN, and would hand
        // it through.
        if (std::isnan(value))
            return 0;
        return float(std::clamp(value, 0.0, 1.0));
    }

    // Truncating, as stored colours have always been written (0.5 gives 7F).
    quint8 truncatedByte(float component)
    {
        return quint8(std::clamp(std::trunc(double(component) * 255.0), 0.0, 255.0));
    }

    // The alpha byte decides the length: 255 is left out, while a lower one, even 254, is written.
    // Red at half alpha gives 7FFF0000 with alpha first and FF00007F with alpha last.
    QString hexText(const QColor &color, bool alphaFirst, const char *hash)
    {
        const auto argb = colorToARGB(color);
        if (!argb)
            return {};
        const auto &[a, r, g, b] = argb->bytes;
        if (a == 255)
            return hexByteText(hash, { r, g, b });
        if (alphaFirst)
            return hexByteText(hash, { a, r, g, b });
        return hexByteText(hash, { r, g, b, a });
    }

} // namespace colorstringsdetail
} // namespace

QString hexByteText(const char *prefix, std::initializer_list<quint8> bytes, bool upperCase)
{
    const char *digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    QString text = QString::fromLatin1(prefix);
    text.reserve(text.size() + 2 * qsizetype(bytes.size()));
    for (const quint8 byte : bytes) {
        text.append(QLatin1Char(digits[byte >> 4]));
        text.append(QLatin1Char(digits[byte & 0xf]));
    }
    return text;
}

std::optional<ColorARGB> colorToARGB(const QColor &color)
{
    if (!color.isValid())
        return std::nullopt;
    // A colour held as HSL or CMYK, such as the reader's CMYK branch returns, is converted here,
    // so that the bytes below come from plain RGB.
    const QColor rgb = color.toRgb();
    using colorstringsdetail::truncatedByte;
    ColorARGB result { { truncatedByte(rgb.alphaF()), truncatedByte(rgb.redF()),
                           truncatedByte(rgb.greenF()), truncatedByte(rgb.blueF()) },
        {} };
    const auto &[a, r, g, b] = result.bytes;
    result.hex = hexByteText("", { a, r, g, b });
    return result;
}

QString NSStringFromColor(const QColor &color)
{
    return colorstringsdetail::hexText(color, true, "#");
}

QString NSHexRGBFromColorFormatARGB(const QColor &color)
{
    return NSStringFromColor(color);
}

QString NSHexRGBFromColorFormatRGBA(const QColor &color)
{
    return colorstringsdetail::hexText(color, false, "#");
}

QString NSHexRGBFromColor(const QColor &color)
{
    return colorstringsdetail::hexText(color, true, "");
}

QColor NSColorFromHexRGB(const QString &text)
{
    if (text.size() < 7 || text.size() > 9 || text.at(0) != QLatin1Char('#'))
        return {};
    const QByteArray digits = text.mid(1).toLatin1();
    // strtoull stops at the first character that is no hexadecimal digit, and what it read until
    // then still counts. The result is thus invalid on grounds of length or a missing # alone.
    const auto value = quint32(std::strtoull(digits.constData(), nullptr, 16));
    // Eight digits put alpha in the top byte: #80FF0000 has alpha 128/255. Shorter texts are
    // opaque, and bits above the red byte are ignored.
    const float alpha = text.size() == 9 ? float((value >> 24) & 0xff) / 255.0f : 1.0f;
    return QColor::fromRgbF(float((value >> 16) & 0xff) / 255.0f,
        float((value >> 8) & 0xff) / 255.0f, float(value & 0xff) / 255.0f, alpha);
}

QColor NSColorFromCSS(const QString &text)
{
    const auto ascii = NumberScanning::asciiBytes(text);
    if (!ascii)
        return {};
    using colorstringsdetail::unit;
    // Points into the buffer of ascii, which must stay alive and unchanged while s is scanned.
    const char *s = ascii->constData();
    if (*ascii == "transparent")
        return QColor::fromRgbF(0, 0, 0, 0);
    int r = 0, g = 0, b = 0, h = 0;
    float a = 0, sat = 0, light = 0;
    // The count of converted fields decides the match, so an incomplete form falls through to the
    // next attempt. Components are clamped afterwards: 300 becomes 1 and -5 becomes 0.
    if (NumberScanning::scanC(s, "rgba(%d, %d, %d, %f)", &r, &g, &b, &a) == 4)
        return QColor::fromRgbF(unit(r / 255.0), unit(g / 255.0), unit(b / 255.0), unit(a));
    if (NumberScanning::scanC(s, "rgb(%d, %d, %d)", &r, &g, &b) == 3)
        return QColor::fromRgbF(unit(r / 255.0), unit(g / 255.0), unit(b / 255.0), 1.0f);
    // Captures by reference, so h, sat and light are read at the call, after a scan has filled
    // them. The hue goes in as an unclamped fraction of a turn (120 gives 1/3); the percentages
    // are divided by 100 and clamped.
    const auto hsl = [&](double alpha) {
        const QColor c = RawRepresentation::colorWithHueSaturationLightnessAlpha(
            h / 360.0, unit(sat / 100.0), unit(light / 100.0), unit(alpha));
        return QColor::fromRgbF(unit(c.redF()), unit(c.greenF()), unit(c.blueF()), c.alphaF());
    };
    if (NumberScanning::scanC(s, "hsl(%d, %f%%, %f%%)", &h, &sat, &light) == 3)
        return hsl(1.0);
    if (NumberScanning::scanC(s, "hsla(%d, %f%%, %f%%, %f)", &h, &sat, &light, &a) == 4)
        return hsl(a);
    return CSSName::colorWithCSSName(text);
}

QColor NSColorFromString(const QString &text)
{
    QColor color = NSColorFromHexRGB(text);
    if (color.isValid())
        return color;
    color = NSColorFromCSS(text);
    if (color.isValid())
        return color;
    const auto ascii = NumberScanning::asciiBytes(text);
    if (!ascii)
        return {};
    enum class Space { Grey, CMYK, RGB };
    Space space = Space::RGB;
    if (ascii->startsWith("g:"))
        space = Space::Grey;
    else if (ascii->startsWith("cm"))
        space = Space::CMYK;
    const qsizetype colon = ascii->indexOf(':');
    // The list starts after the first colon, or at the start of the text when there is none: with
    // "cmyk:" the colon is at index 4 and the list begins at 5.
    const char *values = ascii->constData() + (colon < 0 ? 0 : colon + 1);
    using colorstringsdetail::unit;
    switch (space) {
    case Space::Grey: {
        const auto v = NumberScanning::scanNumberList(values, 2, 1.0);
        return QColor::fromRgbF(unit(v[0]), unit(v[0]), unit(v[0]), unit(v[1]));
    }
    case Space::CMYK: {
        const auto v = NumberScanning::scanNumberList(values, 5, 1.0);
        return QColor::fromCmykF(unit(v[0]), unit(v[1]), unit(v[2]), unit(v[3]), unit(v[4]));
    }
    case Space::RGB:
        break;
    }
    const auto v = NumberScanning::scanNumberList(values, 4, 1.0);
    return QColor::fromRgbF(unit(v[0]), unit(v[1]), unit(v[2]), unit(v[3]));
}

QColor NSColorNamed(const QString &name)
{
    // Read at the first call and kept for the rest of the process, so later changes to the
    // resource are not seen.
    static const QVariantMap colors = platform::PropertyList::readFile(
        platform::Bundle::main().pathForResource(QStringLiteral("Colors"), QStringLiteral("plist")))
                                          .toMap();
    const QString text = colors.value(name).toString();
    return text.isEmpty() ? QColor() : NSColorFromString(text);
}
