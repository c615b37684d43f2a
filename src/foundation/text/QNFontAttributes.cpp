/*
 * Converts between QFont and a map holding a font name and a point size. The name joins family and
 * style with a hyphen, and reading splits it at the first hyphen.
 */
#include "foundation/text/QNFontAttributes.h"

#include <QFontDatabase>

namespace QNFontAttributes {

QString nameKey()
{
    return QStringLiteral("NSFontNameAttribute");
}

QString sizeKey()
{
    return QStringLiteral("NSFontSizeAttribute");
}

QString fontName(const QFont &font)
{
    const QString style = font.styleName();
    // "Regular" is left out, so a plain Helvetica is "Helvetica" and a bold one "Helvetica-Bold".
    return style.isEmpty() || style == QLatin1String("Regular") ? font.family()
                                                                : font.family() + u'-' + style;
}

QString displayNameForFontName(const QString &name)
{
    QString display = name;
    return display.replace(u'-', u' ');
}

QFont fontFromAttributes(const QVariantMap &attributes, const QFont &fallback)
{
    const QString name = attributes.value(nameKey()).toString();
    // Without a name the fallback is returned whole, and a size in the map is ignored.
    if (name.isEmpty())
        return fallback;
    const qsizetype hyphen = name.indexOf(u'-');
    QFont font(hyphen < 0 ? name : name.left(hyphen));
    if (hyphen >= 0)
        font.setStyleName(name.mid(hyphen + 1));
    // A missing or non-numeric size converts to 0 and so takes the fallback's size.
    const double size = attributes.value(sizeKey()).toDouble();
    font.setPointSizeF(size > 0 ? size : fallback.pointSizeF());
    return font;
}

QVariantMap attributesFromFont(const QFont &font)
{
    return { { nameKey(), fontName(font) }, { sizeKey(), font.pointSizeF() } };
}

} // namespace QNFontAttributes
