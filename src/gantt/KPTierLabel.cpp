/*
 * Stores one tier label and describes it as text; the constructor cuts the width instead of
 * rounding, so 47.9 becomes 47.
 */
#include "gantt/KPTierLabel.h"

#include <cmath>

KPTierLabel::KPTierLabel(const QString &uid, const QString &format, const QString &label,
    double minWidth, KPTierUnit *owner)
    : sId(uid)
    , sFormat(format)
    , sLabel(label)
    , nMinWidth(std::trunc(minWidth))
    , pOwner(owner)
{
}

QString KPTierLabel::description() const
{
    return QStringLiteral("KPTierLabel %1 %2 %3").arg(sId, sFormat, sLabel);
}
