#pragma once

#include <QColor>
#include <QString>
#include <array>
#include <initializer_list>
#include <optional>

// The text forms of stored colours. The writers work on sRGB component bytes
// (each component times 255, truncated); the reader accepts every form the
// documents have ever held: "#RRGGBB"/"#AARRGGBB", CSS keywords and
// functional forms, and component lists with a "g:" or "cmyk:" prefix.

struct ColorARGB
{
    std::array<quint8, 4> bytes; // alpha, red, green, blue
    QString hex; // "AARRGGBB"
};

// The prefix followed by two hexadecimal digits for each byte. Colours are
// written for every topic of a save or an export, so this formats without
// a format string.
QString hexByteText(const char *prefix, std::initializer_list<quint8> bytes, bool upperCase = true);

// The colour's sRGB bytes; nullopt for an invalid colour.
std::optional<ColorARGB> colorToARGB(const QColor &color);

// "#RRGGBB" when opaque, "#AARRGGBB" otherwise, "" for an invalid colour.
QString NSStringFromColor(const QColor &color);
QString NSHexRGBFromColorFormatARGB(const QColor &color);
// "#RRGGBB" when opaque, "#RRGGBBAA" otherwise (the JSON form).
QString NSHexRGBFromColorFormatRGBA(const QColor &color);
// "RRGGBB" or "AARRGGBB" without "#".
QString NSHexRGBFromColor(const QColor &color);

// The general reader: invalid only for text that is not pure ASCII.
QColor NSColorFromString(const QString &text);
// "#" followed by 6 to 8 characters; invalid otherwise.
QColor NSColorFromHexRGB(const QString &text);
// "transparent", rgb()/rgba()/hsl()/hsla() and the keywords; invalid otherwise.
QColor NSColorFromCSS(const QString &text);

// The application's colour of that name (the resource "Colors.plist": names
// to colour texts); invalid for a name it does not hold.
QColor NSColorNamed(const QString &name);

namespace ColorValue {
inline QString stringWithColor(const QColor &color)
{
    return NSStringFromColor(color);
}
inline QColor colorValue(const QString &text)
{
    return NSColorFromString(text);
}
} // namespace ColorValue
