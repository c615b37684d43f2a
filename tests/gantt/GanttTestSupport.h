#pragma once

#include "gantt/KPGanttTimeHolder.h"

#include <QVariantMap>
#include <memory>

namespace gantttest {

// A catalogue unit: id, span, default labels, allowed bottom units and its
// labels written "format#width#name".
inline QVariantMap unitSection(const QString &id, const QString &span, const QStringList &labels,
    const QString &bottomTiers = {}, const QString &defBottomTier = {},
    const QString &defTopLabel = QStringLiteral("L0"),
    const QString &defBottomLabel = QStringLiteral("L0"))
{
    QVariantMap unit { { QStringLiteral("ID"), id }, { QStringLiteral("UnitLabel"), id },
        { QStringLiteral("Span"), span }, { QStringLiteral("DefTopLabel"), defTopLabel },
        { QStringLiteral("DefBottomLabel"), defBottomLabel } };
    if (!bottomTiers.isEmpty())
        unit.insert(QStringLiteral("BottomTiers"), bottomTiers);
    if (!defBottomTier.isEmpty())
        unit.insert(QStringLiteral("DefBottomTier"), defBottomTier);
    for (int i = 0; i < labels.size(); ++i)
        unit.insert(QStringLiteral("L%1").arg(i), labels[i]);
    return unit;
}

// A holder over a two-unit catalogue whose top unit spans topSpan with a
// label topWidth points wide (minus the 6 the catalogue adds), and whose
// bottom unit spans bottomSpan with bottomWidth.
inline std::unique_ptr<KPGanttTimeHolder> twoUnitHolder(
    const QString &topSpan, int topWidth, const QString &bottomSpan, int bottomWidth)
{
    QVariantMap root;
    root.insert(QStringLiteral("Unit0"),
        unitSection(QStringLiteral("Top"), topSpan,
            { QStringLiteral("%M1 %D#%1#top").arg(topWidth - 6) }, QStringLiteral("Bottom"),
            QStringLiteral("Bottom")));
    root.insert(QStringLiteral("Unit1"),
        unitSection(QStringLiteral("Bottom"), bottomSpan,
            { QStringLiteral("%D#%1#bottom").arg(bottomWidth - 6) }));
    root.insert(QStringLiteral("General"),
        QVariantMap { { QStringLiteral("DefaultTopUnit"), QStringLiteral("Top") } });
    auto holder = std::make_unique<KPGanttTimeHolder>();
    holder->loadFromVariant(root);
    return holder;
}

} // namespace gantttest
