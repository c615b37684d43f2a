#pragma once

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>

// The CSS colour keywords (the 147 of CSS Color Level 3).
namespace CSSName {

// The opaque colour of a lower-case keyword; invalid when not a keyword.
QColor colorWithCSSName(const QString &name);
// The keyword of an opaque colour; empty when there is none.
QString CSSNameForColor(const QColor &color);
inline QString CSSName(const QColor &color)
{
    return CSSNameForColor(color);
}
// Every keyword, sorted.
QStringList allCSSNames();
// Keyword → "RRGGBB", and its inverse.
const QHash<QString, QString> &mapName2HEX();
const QHash<QString, QString> &mapHEX2Name();

} // namespace CSSName
