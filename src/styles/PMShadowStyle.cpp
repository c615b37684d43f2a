/*
 * Reads the shadow colour, with PMStyleDefaults::clear() standing in when none is found.
 */
#include "styles/PMShadowStyle.h"

#include "styles/PMStyleDefaults.h"

QColor PMShadowStyle::shadowColor() const
{
    return colorAttribute(QStringLiteral(".shadow.color"), PMStyleDefaults::clear());
}
