/*
 * Reads the catalogue of time units, labels and zoom steps, and keeps the current pair of top and
 * bottom labels that sets the chart's scale. Loading goes in order: units with their labels, then
 * the zoom and fit pairs that refer to them, then the default top unit. Later changes run through
 * setTopUnit, setBottomUnit or setUnitsTop, and didChange tells listeners to read both labels
 * again. Zooming walks the pair list from coarse to fine, so the order of its entries in the
 * catalogue matters.
 */
#include "gantt/KPGanttTimeHolder.h"

#include "dates/KPTaskHelper.h"
#include "foundation/KPErrors.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QVariantMap>

namespace {

// An error whose reason is the translated text with the section's key.
bool ganttTimeHolderFail(
    platform::Error *outError, const QString &text, const QString &key, bool translate = true)
{
    // The text is looked up with "%@" still in it, and the key goes in afterwards. The result is
    // false in either case, so a caller can return this call directly, with or without an error to
    // fill.
    if (outError) {
        const QString pattern = translate ? platform::Bundle::main().localizedString(text) : text;
        *outError
            = KPErrors::errorWithFailureReason(QString(pattern).replace(QStringLiteral("%@"), key));
    }
    return false;
}

} // namespace

KPGanttTimeHolder::KPGanttTimeHolder(QObject *parent)
    : QObject(parent)
{
}

KPGanttTimeHolder::~KPGanttTimeHolder() = default;

void KPGanttTimeHolder::clearList()
{
    m_UnitList.clear();
    m_ZoomList.clear();
    m_FitToScreenList.clear();
    // The remembered step must go with the list, or zoomIn and zoomOut would search the new list
    // for a pair of the old one.
    m_pLastZoomPair.reset();
    // The labels went with their units.
    m_pTopTierLabel = nullptr;
    m_pBottomTierLabel = nullptr;
}

KPTierUnit *KPGanttTimeHolder::addUnit(const QString &uid, const QString &unitLabel,
    const QString &timeSpan, const QString &bottomTiers, const QString &defBottomTier,
    const QString &defTopLabel, const QString &defBottomLabel)
{
    // Units are held by shared pointer, so the raw pointer returned survives growth of the list
    // and ends with clearList. Ids are not compared here; of two equal ones, unitWithId finds the
    // first.
    m_UnitList.append(std::make_shared<KPTierUnit>(
        uid, unitLabel, timeSpan, bottomTiers, defBottomTier, defTopLabel, defBottomLabel));
    return m_UnitList.last().get();
}

KPTierLabel *KPGanttTimeHolder::addLabel(KPTierUnit *unit, const QString &uid,
    const QString &format, const QString &label, double minWidth)
{
    return unit ? unit->addLabel(uid, format, label, minWidth) : nullptr;
}

bool KPGanttTimeHolder::loadFromFile(const QString &path, platform::Error *outError)
{
    // The old catalogue is dropped before reading, so a failed load does not leave the former
    // units in use.
    clearList();
    const QVariant plist = platform::PropertyList::readFile(path);
    return loadFromVariant(plist, outError);
}

bool KPGanttTimeHolder::loadFromVariant(const QVariant &plist, platform::Error *outError)
{
    clearList();
    // This failure sets no error, as do the malformed "#" texts below, so callers have to test the
    // result as well as the error.
    if (plist.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap root = plist.toMap();
    for (int i = 0;; ++i) {
        const QString key = QStringLiteral("Unit%1").arg(i);
        // Sections are numbered from Unit0 without gaps: the first missing number ends the
        // reading, while a section that is not a map or has no ID is passed over and the count
        // goes on.
        if (!root.contains(key))
            break;
        const QVariant value = root.value(key);
        if (value.typeId() != QMetaType::QVariantMap
            || !value.toMap().contains(QStringLiteral("ID")))
            continue;
        const QVariantMap section = value.toMap();
        for (const char *required : { "UnitLabel", "DefTopLabel", "DefBottomLabel", "Span" })
            if (!section.contains(QLatin1String(required)))
                return ganttTimeHolderFail(outError,
                    QStringLiteral("Section %@ is missing value for %1")
                        .arg(QLatin1String(required)),
                    key);
        KPTierUnit *unit = addUnit(section.value(QStringLiteral("ID")).toString(),
            section.value(QStringLiteral("UnitLabel")).toString(),
            section.value(QStringLiteral("Span")).toString(),
            section.value(QStringLiteral("BottomTiers")).toString(),
            section.value(QStringLiteral("DefBottomTier")).toString(),
            section.value(QStringLiteral("DefTopLabel")).toString(),
            section.value(QStringLiteral("DefBottomLabel")).toString());
        for (int l = 0;; ++l) {
            const QString labelKey = QStringLiteral("L%1").arg(l);
            if (!section.contains(labelKey))
                break;
            // A label reads format#width#label. "d#10#Day" gives the format "d", the label "Day"
            // and a minimum width of 10 + 6 = 16. A width that is not a number counts as 0 and
            // leaves 6; a further "#" in the text makes the load fail.
            const QStringList parts = section.value(labelKey).toString().split(u'#');
            if (parts.size() != 3)
                return false;
            addLabel(unit, labelKey, parts[0], parts[2], parts[1].trimmed().toInt() + 6);
        }
        // A unit needs a label because labelForUnit falls back to the first one when a default id
        // is unknown.
        if (unit->labelList().isEmpty())
            return ganttTimeHolderFail(
                outError, QStringLiteral("Section %@ has no labels"), key, false);
    }
    const QVariantMap general = root.value(QStringLiteral("General")).toMap();
    m_sDefTopUnit
        = general.value(QStringLiteral("DefaultTopUnit"), QStringLiteral("Years")).toString();
    // Pairs are resolved to labels at once, so the units have to be complete by now. A missing
    // General section gives two empty lists, which is no failure.
    if (!readPairs(general, QStringLiteral("Zoom"), &m_ZoomList, outError)
        || !readPairs(general, QStringLiteral("Fit"), &m_FitToScreenList, outError))
        return false;
    // Last, because it emits didChange when it sets the bottom label, and listeners should then
    // find the lists filled.
    setTopUnit(m_sDefTopUnit);
    return true;
}

bool KPGanttTimeHolder::readPairs(
    const QVariantMap &general, const QString &prefix, PairList *list, platform::Error *outError)
{
    for (int i = 0;; ++i) {
        const QString key = prefix + QString::number(i);
        // The first missing number ends the list and means success, so an absent list is valid and
        // stays empty.
        if (!general.contains(key))
            return true;
        const QStringList parts = general.value(key).toString().split(u'#');
        if (parts.size() != 2)
            return false;
        KPTierUnit *top = unitWithId(parts[0]);
        if (!top)
            return ganttTimeHolderFail(
                outError, QStringLiteral("Zoom section has unknown top tier on line : %@"), key);
        KPTierUnit *bottom = unitWithId(parts[1]);
        if (!bottom)
            return ganttTimeHolderFail(
                outError, QStringLiteral("Zoom section has unknown bottom tier on line : %@"), key);
        // A zoom step's bottom label follows the top unit's default bottom
        // label. A fit step shows the bottom unit with its own, as wherever
        // else it is put in the bottom tier: the id borrowed from the top
        // unit may name a label meant for another use (Weeks' "L3" is Days'
        // full weekday name, 70 points a day), and a fit measured by it never
        // takes days for a project of a few weeks.
        const QString bottomLabelId
            = list == &m_FitToScreenList ? bottom->defBottomLabel() : top->defBottomLabel();
        // With false, an unknown default id falls back to the unit's first label, so a null here
        // means a unit without labels.
        KPTierLabel *topLabel = labelForUnit(top, top->defTopLabel(), false);
        KPTierLabel *bottomLabel = labelForUnit(bottom, bottomLabelId, false);
        if (!topLabel || !bottomLabel)
            return ganttTimeHolderFail(outError,
                QStringLiteral("Zoom section has unknown bottom tier default label on line : %@"),
                key);
        // The pair shares ownership of its labels, while the current top and bottom labels are
        // plain pointers into the units.
        list->append(std::make_shared<KPLabelPair>(
            top->sharedLabel(topLabel), bottom->sharedLabel(bottomLabel)));
    }
}

bool KPGanttTimeHolder::writeToFile(const QString &)
{
    qCritical("KPGanttTimeHolder::writeToFile: Not implemented!");
    return false;
}

KPTierUnit *KPGanttTimeHolder::unitWithId(const QString &uid) const
{
    for (const auto &unit : m_UnitList)
        if (unit->uid() == uid)
            return unit.get();
    return nullptr;
}

KPTierLabel *KPGanttTimeHolder::labelForUnit(
    KPTierUnit *unit, const QString &uid, bool failIfNotExist)
{
    if (!unit)
        return nullptr;
    if (KPTierLabel *label = unit->labelForId(uid))
        return label;
    // Strict callers get null for an unknown id; the others get the first label, if there is one.
    if (failIfNotExist || unit->labelList().isEmpty())
        return nullptr;
    return unit->labelList().first().get();
}

KPTierUnit *KPGanttTimeHolder::topUnit() const
{
    return m_pTopTierLabel ? m_pTopTierLabel->owner() : nullptr;
}

KPTierUnit *KPGanttTimeHolder::bottomUnit() const
{
    return m_pBottomTierLabel ? m_pBottomTierLabel->owner() : nullptr;
}

bool KPGanttTimeHolder::setTopUnit(const QString &unitId, const QString &labelId)
{
    // An empty unit id asks for the default unit, and a label id given with it is ignored.
    const bool byDefault = unitId.isEmpty();
    KPTierUnit *unit = unitWithId(byDefault ? m_sDefTopUnit : unitId);
    if (!unit)
        return false;
    KPTierLabel *label = byDefault || labelId.isEmpty() ? nullptr : unit->labelForId(labelId);
    if (!label)
        label = labelForUnit(unit, unit->defTopLabel(), false);
    // The top label is set before setBottomUnit, whose didChange makes listeners read both labels.
    // An unknown label id has fallen back to the unit's default by then.
    m_pTopTierLabel = label;
    setBottomUnit(unit->defBottomTier());
    return true;
}

bool KPGanttTimeHolder::setBottomUnit(const QString &unitId, const QString &labelId)
{
    // An empty id counts as success and leaves the bottom label alone, without a signal.
    if (unitId.isEmpty())
        return true;
    KPTierUnit *unit = unitWithId(unitId);
    if (!unit)
        return false;
    KPTierLabel *label = labelId.isEmpty() ? nullptr : unit->labelForId(labelId);
    if (!label)
        label = labelForUnit(unit, unit->defBottomLabel(), false);
    m_pBottomTierLabel = label;
    Q_EMIT didChange();
    return true;
}

bool KPGanttTimeHolder::setUnitsTop(KPTierLabel *top, KPTierLabel *bottom)
{
    if (!top || !bottom)
        return false;
    // Both labels change before the one signal, so a listener does not see a new top with an old
    // bottom. Only the pointers are kept, so the labels must outlive their use here.
    m_pTopTierLabel = top;
    m_pBottomTierLabel = bottom;
    Q_EMIT didChange();
    return true;
}

double KPGanttTimeHolder::secondsPerPixel(const KPTierLabel *label)
{
    if (!label || !label->owner() || label->minWidth() <= 0)
        return 0;
    // Smaller means finer: a day label 16 wide gives 86400 / 16 = 5400 seconds a point, one 32
    // wide gives 2700.
    return KPTaskHelper::asSeconds(label->owner()->timeSpan()) / label->minWidth();
}

bool KPGanttTimeHolder::canZoom(bool finer) const
{
    if (!m_pBottomTierLabel || m_ZoomList.size() < 2)
        return false;
    // Looks for some step beyond the current scale on the wanted side, judged by the bottom labels
    // alone.
    const double current = secondsPerPixel(m_pBottomTierLabel);
    for (const auto &pair : m_ZoomList) {
        const double step = secondsPerPixel(pair->bottom());
        if (finer ? step < current : step > current)
            return true;
    }
    return false;
}

bool KPGanttTimeHolder::canZoomIn() const
{
    return canZoom(true);
}

bool KPGanttTimeHolder::canZoomOut() const
{
    return canZoom(false);
}

void KPGanttTimeHolder::applyPair(const std::shared_ptr<KPLabelPair> &pair)
{
    // Remembered before the labels change, so a slot run by didChange already finds the new step.
    m_pLastZoomPair = pair;
    setUnitsTop(pair->top(), pair->bottom());
}

bool KPGanttTimeHolder::zoomIn()
{
    if (!m_pBottomTierLabel || m_ZoomList.size() < 2)
        return false;
    // After an earlier step the position in the list decides, not the scale, so neighbours with
    // equal bottom labels are still visited one by one. At the last step nothing changes and the
    // result is false.
    if (m_pLastZoomPair) {
        const qsizetype at = m_ZoomList.indexOf(m_pLastZoomPair);
        if (at < 0 || at == m_ZoomList.size() - 1)
            return false;
        applyPair(m_ZoomList.at(at + 1));
        return true;
    }
    const double current = secondsPerPixel(m_pBottomTierLabel);
    // With no remembered step, the first finer pair is the nearest one in a list from coarse to
    // fine: with steps of 21600, 5400 and 1200 seconds a point and a current 8000, it is 5400.
    for (const auto &pair : m_ZoomList)
        if (secondsPerPixel(pair->bottom()) < current) {
            applyPair(pair);
            return true;
        }
    return false;
}

bool KPGanttTimeHolder::zoomOut()
{
    if (!m_pBottomTierLabel || m_ZoomList.size() < 2)
        return false;
    if (m_pLastZoomPair) {
        const qsizetype at = m_ZoomList.lastIndexOf(m_pLastZoomPair);
        // Covers both the first step and a pair not found, which gives -1.
        if (at <= 0)
            return false;
        applyPair(m_ZoomList.at(at - 1));
        return true;
    }
    const double current = secondsPerPixel(m_pBottomTierLabel);
    // Searched from the fine end, so the first coarser pair is the nearest: at 8000 in the same
    // list, it is 21600.
    for (qsizetype i = m_ZoomList.size() - 1; i >= 0; --i)
        if (secondsPerPixel(m_ZoomList.at(i)->bottom()) > current) {
            applyPair(m_ZoomList.at(i));
            return true;
        }
    return false;
}

bool KPGanttTimeHolder::fitToScreen(double spanSeconds, double width)
{
    if (!m_pBottomTierLabel)
        return false;
    double best = 0;
    KPLabelPair *chosen = nullptr;
    for (const auto &pair : m_FitToScreenList) {
        const KPTierLabel *bottom = pair->bottom();
        const double unitSeconds = KPTaskHelper::asSeconds(bottom->owner()->timeSpan());
        // The extra unit allows for a span that begins inside an interval: 30 days can touch 31.
        // At 16 points a day that needs 16 * 31 = 496.
        const double needed = bottom->minWidth() * (spanSeconds / unitSeconds + 1);
        // The widest scale that still fits wins. For 30 days in 600 points, days of 16 need 496
        // and beat weeks of 42 with 222, while days of 20 need 620 and drop out. Needs within 0.1
        // of each other keep the earlier pair.
        if (needed <= width && needed - best > 0.1) {
            best = needed;
            chosen = pair.get();
        }
    }
    if (chosen)
        setUnitsTop(chosen->top(), chosen->bottom());
    // Forgotten even when no pair fits and the labels stay, so the next zoom starts from the scale
    // on screen instead of the last step.
    m_pLastZoomPair.reset();
    return true;
}
