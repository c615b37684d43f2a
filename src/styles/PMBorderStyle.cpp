/*
 * Reads the two border colours, falling back to PMStyleDefaults::clear() when nothing is stored
 * under the key.
 */
#include "styles/PMBorderStyle.h"

#include "styles/PMStyleDefaults.h"

QColor PMBorderStyle::borderColor() const
{
    return colorAttribute(QStringLiteral(".border.color"), PMStyleDefaults::clear());
}

QColor PMBorderStyle::innerBorderColor() const
{
    return colorAttribute(QStringLiteral(".innerborder.color"), PMStyleDefaults::clear());
}
