#pragma once

#include <QFont>
#include <QVariantMap>

// Fonts described as attribute dictionaries, as settings and bindings keep
// them: the font's name ("Helvetica-Bold": family, a hyphen, the face) under
// "NSFontNameAttribute" and its size in points under "NSFontSizeAttribute".
namespace QNFontAttributes {

QString nameKey();
QString sizeKey();

// The font the attributes describe; `fallback` when they name none.
QFont fontFromAttributes(const QVariantMap &attributes, const QFont &fallback);
QVariantMap attributesFromFont(const QFont &font);
QString fontName(const QFont &font);
// "Helvetica Bold" for "Helvetica-Bold".
QString displayNameForFontName(const QString &name);

} // namespace QNFontAttributes
