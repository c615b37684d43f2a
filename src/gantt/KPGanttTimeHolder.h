#pragma once

#include "gantt/KPLabelPair.h"
#include "gantt/KPTierUnit.h"

#include <QObject>

namespace platform {
struct Error;
}

// The Gantt chart's time-scale catalogue and its current choice of top and
// bottom label. The catalogue is a property list of units ("Unit0", ...,
// each with labels "L0", ... written "format#width#name") and a "General"
// section with the default top unit and the zoom and fit steps, each
// "topUnit#bottomUnit":
//
//     KPGanttTimeHolder holder;
//     holder.loadFromFile(path, &error);      // selects the default scale
//     holder.zoomIn();                        // the next finer zoom step
//
// didChange() announces every change of the current labels. Main thread only.
class KPGanttTimeHolder : public QObject
{
    Q_OBJECT

public:
    using UnitList = QList<std::shared_ptr<KPTierUnit>>;
    using PairList = QList<std::shared_ptr<KPLabelPair>>;

    explicit KPGanttTimeHolder(QObject *parent = nullptr);
    ~KPGanttTimeHolder() override;

    // Empties the lists and reads the catalogue; on success selects the
    // default scale. A failure keeps what was read up to it.
    bool loadFromFile(const QString &path, platform::Error *outError = nullptr);
    bool loadFromVariant(const QVariant &plist, platform::Error *outError = nullptr);
    // The catalogue is never saved.
    bool writeToFile(const QString &path);

    bool setTopUnit(const QString &unitId, const QString &labelId = {});
    bool setBottomUnit(const QString &unitId, const QString &labelId = {});
    bool setUnitsTop(KPTierLabel *top, KPTierLabel *bottom);

    KPTierUnit *unitWithId(const QString &uid) const;
    static KPTierLabel *labelForUnit(KPTierUnit *unit, const QString &uid, bool failIfNotExist);
    const UnitList &unitList() const { return m_UnitList; }
    QString defaultTopUnit() const { return m_sDefTopUnit; }
    KPTierUnit *topUnit() const;
    KPTierUnit *bottomUnit() const;
    KPTierLabel *topTierLabel() const { return m_pTopTierLabel; }
    KPTierLabel *bottomTierLabel() const { return m_pBottomTierLabel; }
    const PairList &zoomList() const { return m_ZoomList; }
    const PairList &fitToScreenList() const { return m_FitToScreenList; }
    KPLabelPair *currentPair() const { return m_pLastZoomPair.get(); }
    void resetLastZoomPair() { m_pLastZoomPair.reset(); }

    static double secondsPerPixel(const KPTierLabel *label);
    bool canZoomIn() const;
    bool canZoomOut() const;
    bool zoomIn();
    bool zoomOut();
    // Takes the widest fit step whose intervals over the span fit the width.
    bool fitToScreen(double spanSeconds, double width);

    // Loading steps.
    void clearList();
    KPTierUnit *addUnit(const QString &uid, const QString &unitLabel, const QString &timeSpan,
        const QString &bottomTiers, const QString &defBottomTier, const QString &defTopLabel,
        const QString &defBottomLabel);
    static KPTierLabel *addLabel(KPTierUnit *unit, const QString &uid, const QString &format,
        const QString &label, double minWidth);

Q_SIGNALS:
    void didChange();

private:
    bool readPairs(const QVariantMap &general, const QString &prefix, PairList *list,
        platform::Error *outError);
    void applyPair(const std::shared_ptr<KPLabelPair> &pair);
    bool canZoom(bool finer) const;

    UnitList m_UnitList;
    QString m_sDefTopUnit = QStringLiteral("Years");
    PairList m_ZoomList;
    PairList m_FitToScreenList;
    KPTierLabel *m_pTopTierLabel = nullptr;
    KPTierLabel *m_pBottomTierLabel = nullptr;
    std::shared_ptr<KPLabelPair> m_pLastZoomPair;
};
