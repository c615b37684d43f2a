/*
 * Declares a time unit that owns its labels and offers its allowed bottom tiers both as text and
 * as a list. Apart from adding labels, only setBottomTiers() changes a unit after construction.
 */
#pragma once

#include "gantt/KPTierLabel.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

// One time unit of the Gantt scale catalogue ("Weeks", "Days"): the span of
// one interval ("1W"), the units allowed below it, its defaults and its
// labels in file order.
class KPTierUnit
{
public:
    using LabelList = QList<std::shared_ptr<KPTierLabel>>;

    KPTierUnit(const QString &uid, const QString &unitLabel, const QString &timeSpan,
        const QString &bottomTiers, const QString &defBottomTier, const QString &defTopLabel,
        const QString &defBottomLabel);

    QString uid() const { return sId; }
    QString unitLabel() const { return sUnitLabel; }
    QString timeSpan() const { return sTimeSpan; }
    QString bottomTiers() const { return sBottomTiers; }
    void setBottomTiers(const QString &tiers);
    QString defBottomTier() const { return sDefBottomTier; }
    QString defTopLabel() const { return sDefTopLabel; }
    QString defBottomLabel() const { return sDefBottomLabel; }
    const LabelList &labelList() const { return _labelList; }
    // The reference points into the cache, so it must not be kept across setBottomTiers().
    const QStringList &bottomTiersList() const;

    KPTierLabel *addLabel(
        const QString &uid, const QString &format, const QString &label, double minWidth);
    // Compares whole entries exactly, spaces and case included: "W, D" holds "W" and " D", not
    // "D".
    bool hasBottomTierForId(const QString &uid) const { return bottomTiersList().contains(uid); }
    bool hasLabelForId(const QString &uid) const { return labelForId(uid) != nullptr; }
    KPTierLabel *labelForId(const QString &uid) const;
    std::shared_ptr<KPTierLabel> sharedLabel(const KPTierLabel *label) const;
    QString description() const;

private:
    QString sId;
    QString sUnitLabel;
    QString sTimeSpan;
    QString sBottomTiers;
    QString sDefBottomTier;
    QString sDefTopLabel;
    QString sDefBottomLabel;
    LabelList _labelList;
    // Empty until bottomTiersList() first runs. It is mutable because that const getter fills it,
    // so even reading a unit can write to it.
    mutable std::optional<QStringList> _bottomTiersList;
};
