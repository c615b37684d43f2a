/*
 * Keeps no font data itself: a getter or setter hands a dotted key to the typed accessors of
 * PMStyle, which put the facade's prefix in front, so with prefix "title" the size lives under
 * "title.font.size". A read after a write goes back to the underlying values, and the setters are
 * const because they change those values, not the facade. As the keys here all start with a dot,
 * the facade needs a prefix; without one p() fails its assertion.
 */
#pragma once

#include "styles/PMStyle.h"

// The font keys of a text, one by one, under the prefix of the facade it was
// made from. (Facades read whole fonts through fontAttribute.)
class PMFontStyle : public PMStyle
{
public:
    const char *className() const override { return "PMFontStyle"; }

    QString fontName() const
    {
        return stringAttribute(QStringLiteral(".font.name"), QStringLiteral("Helvetica"));
    }
    void setFontName(const QString &value) const
    {
        setStringForAttribute(value, QStringLiteral(".font.name"));
    }
    float fontSize() const { return floatAttribute(QStringLiteral(".font.size"), 10); }
    void setFontSize(float value) const
    {
        setFloatForAttribute(value, QStringLiteral(".font.size"));
    }
    bool fontBold() const { return boolAttribute(QStringLiteral(".font.bold"), false); }
    void setFontBold(bool value) const { setBoolForAttribute(value, QStringLiteral(".font.bold")); }
    bool fontItalic() const { return boolAttribute(QStringLiteral(".font.italic"), false); }
    void setFontItalic(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral(".font.italic"));
    }
    bool fontUnderline() const { return boolAttribute(QStringLiteral(".font.underline"), false); }
    void setFontUnderline(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral(".font.underline"));
    }
    bool fontStrike() const { return boolAttribute(QStringLiteral(".font.strike"), false); }
    void setFontStrike(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral(".font.strike"));
    }
    // An unset colour comes back invalid, so callers can tell it from black with isValid().
    QColor fontColor() const { return colorAttribute(QStringLiteral(".font.color"), QColor()); }
    void setFontColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".font.color"));
    }
    QColor fontAltColor() const { return colorAttribute(QStringLiteral(".font.color2"), QColor()); }
    void setFontAltColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral(".font.color2"));
    }
};
