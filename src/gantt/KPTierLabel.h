#pragma once

#include <QString>

class KPTierUnit;

// One label format of a time unit: the caption pattern of a tier's
// intervals, the name shown in the scale popover and the width one interval
// takes on screen. Its unit owns it.
class KPTierLabel
{
public:
    KPTierLabel(const QString &uid, const QString &format, const QString &label, double minWidth,
        KPTierUnit *owner);

    QString uid() const { return sId; }
    QString format() const { return sFormat; }
    QString label() const { return sLabel; }
    // Always whole points.
    double minWidth() const { return nMinWidth; }
    KPTierUnit *owner() const { return pOwner; }
    QString description() const;

private:
    QString sId;
    QString sFormat;
    QString sLabel;
    double nMinWidth = 0;
    KPTierUnit *pOwner = nullptr;
};
