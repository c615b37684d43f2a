/*
 * Holds one time unit with its labels and answers lookups by id. The allowed bottom tiers are kept
 * as comma-separated text and split on first use; setBottomTiers() drops that split list.
 */
#include "gantt/KPTierUnit.h"

KPTierUnit::KPTierUnit(const QString &uid, const QString &unitLabel, const QString &timeSpan,
    const QString &bottomTiers, const QString &defBottomTier, const QString &defTopLabel,
    const QString &defBottomLabel)
    : sId(uid)
    , sUnitLabel(unitLabel)
    , sTimeSpan(timeSpan)
    , sBottomTiers(bottomTiers)
    , sDefBottomTier(defBottomTier)
    , sDefTopLabel(defTopLabel)
    , sDefBottomLabel(defBottomLabel)
{
}

void KPTierUnit::setBottomTiers(const QString &tiers)
{
    if (tiers == sBottomTiers)
        return;
    sBottomTiers = tiers;
    _bottomTiersList.reset();
}

const QStringList &KPTierUnit::bottomTiersList() const
{
    // "W,D" becomes two entries. Empty text is handled apart, because split() would return one
    // empty entry for it.
    if (!_bottomTiersList)
        _bottomTiersList = sBottomTiers.isEmpty() ? QStringList() : sBottomTiers.split(u',');
    return *_bottomTiersList;
}

KPTierLabel *KPTierUnit::addLabel(
    const QString &uid, const QString &format, const QString &label, double minWidth)
{
    // The label gets a plain pointer back to this unit, which does not keep the unit alive.
    _labelList.append(std::make_shared<KPTierLabel>(uid, format, label, minWidth, this));
    return _labelList.last().get();
}

// With duplicate ids the label added first wins.
KPTierLabel *KPTierUnit::labelForId(const QString &uid) const
{
    for (const auto &label : _labelList)
        if (label->uid() == uid)
            return label.get();
    return nullptr;
}

// Finds the shared pointer behind a plain one by address, so the result joins the existing
// ownership. A label of another unit gives null.
std::shared_ptr<KPTierLabel> KPTierUnit::sharedLabel(const KPTierLabel *label) const
{
    for (const auto &held : _labelList)
        if (held.get() == label)
            return held;
    return nullptr;
}

QString KPTierUnit::description() const
{
    QStringList labels;
    for (const auto &label : _labelList)
        labels << label->description();
    return QStringLiteral("KPTierUnit %1 %2 bottom tiers: %3 (%4)")
        .arg(sId, sUnitLabel, sBottomTiers.isEmpty() ? QStringLiteral("NONE") : sBottomTiers,
            labels.join(QStringLiteral(", ")));
}
