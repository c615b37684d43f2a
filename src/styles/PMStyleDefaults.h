#pragma once

#include "foundation/text/FontList.h"

#include <QColor>
#include <QFont>

// The standard colours and fonts the facades' defaults name. "None" is no colour at all
// (invalid), "clear" a fully transparent black.
namespace PMStyleDefaults {

inline QColor none()
{
    return {};
}
inline QColor clear()
{
    return QColor(0, 0, 0, 0);
}
inline QColor black()
{
    return QColor(0, 0, 0);
}
inline QColor white()
{
    return QColor(255, 255, 255);
}
inline QColor grey()
{
    return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
}
inline QColor red()
{
    return QColor(255, 0, 0);
}
inline QColor blue()
{
    return QColor(0, 0, 255);
}

// The default fonts of the facades: Helvetica, which the font list pins to
// Liberation Sans, with the fallback families. Pinned, the family list never
// changes, and every topic's title asks for it, so it is found once.
inline QFont helvetica(qreal points)
{
    static const QStringList families
        = FontList::withFallbacks(QFont(QStringLiteral("Helvetica"))).families();
    QFont font(QStringLiteral("Helvetica"));
    font.setFamilies(families);
    font.setPointSizeF(points);
    return font;
}

} // namespace PMStyleDefaults
