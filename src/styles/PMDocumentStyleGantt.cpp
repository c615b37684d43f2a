// The Gantt chart's document-wide settings: time-scale tiers, grid lines,
// today marker and the colours of working and non-working time.
#include "styles/PMDocumentStyle.h"

#include "styles/PMStyleDefaults.h"

// The id is handed back as stored, and "L5" is used while none is stored. Label and unit have
// separate keys, and nothing here checks that they fit each other.
QString PMDocumentStyle::documentGanttTopLabelId() const
{
    return stringAttribute(QStringLiteral("document.gantt.toplabel"), QStringLiteral("L5"));
}

// It is const although it writes: the value goes through the base class to the stored properties
// and no member of this object changes. The key must stay the one the getter above reads.
void PMDocumentStyle::setDocumentGanttTopLabelId(const QString &value) const
{
    setStringForAttribute(value, QStringLiteral("document.gantt.toplabel"));
}

// Without stored values the chart has weeks on top and days below; the other half of that pair is
// the fallback in documentGanttBottomUnitId().
QString PMDocumentStyle::documentGanttTopUnitId() const
{
    return stringAttribute(QStringLiteral("document.gantt.topunit"), QStringLiteral("Weeks"));
}

// Changes the unit alone. The top label keeps its id, so a caller that wants another label for the
// new unit sets that as well.
void PMDocumentStyle::setDocumentGanttTopUnitId(const QString &value) const
{
    setStringForAttribute(value, QStringLiteral("document.gantt.topunit"));
}

// "L24" goes with the bottom fallback "Days" as "L5" goes with "Weeks". Changing one of the four
// alone alters the pair shown by documents that store none.
QString PMDocumentStyle::documentGanttBottomLabelId() const
{
    return stringAttribute(QStringLiteral("document.gantt.bottomlabel"), QStringLiteral("L24"));
}

void PMDocumentStyle::setDocumentGanttBottomLabelId(const QString &value) const
{
    setStringForAttribute(value, QStringLiteral("document.gantt.bottomlabel"));
}

QString PMDocumentStyle::documentGanttBottomUnitId() const
{
    return stringAttribute(QStringLiteral("document.gantt.bottomunit"), QStringLiteral("Days"));
}

void PMDocumentStyle::setDocumentGanttBottomUnitId(const QString &value) const
{
    setStringForAttribute(value, QStringLiteral("document.gantt.bottomunit"));
}

// The horizontal and vertical lines have a switch each but share one colour,
// documentGanttGridColor().
bool PMDocumentStyle::documentGanttHorizontalLines() const
{
    return boolAttribute(QStringLiteral("document.gantt.hrzlines"), true);
}

// Switching the lines off has to store a false: with no value under the key the getter answers
// true and the lines are back.
void PMDocumentStyle::setDocumentGanttHorizontalLines(bool value) const
{
    setBoolForAttribute(value, QStringLiteral("document.gantt.hrzlines"));
}

bool PMDocumentStyle::documentGanttVerticalLines() const
{
    return boolAttribute(QStringLiteral("document.gantt.vrtlines"), true);
}

void PMDocumentStyle::setDocumentGanttVerticalLines(bool value) const
{
    setBoolForAttribute(value, QStringLiteral("document.gantt.vrtlines"));
}

// Reads through boolAttribute() what the setter stores as an integer, so the pair relies on 1 and
// 0 being read as true and false.
bool PMDocumentStyle::documentGanttShowToday() const
{
    return boolAttribute(QStringLiteral("document.gantt.showtoday"), true);
}

// The two line switches above go through setBoolForAttribute(); using that here would change the
// type of the stored value.
void PMDocumentStyle::setDocumentGanttShowToday(bool value) const
{
    setIntegerForAttribute(value ? 1 : 0, QStringLiteral("document.gantt.showtoday"));
}

// The colour is kept apart from the switch, so hiding the marker does not lose it.
QColor PMDocumentStyle::documentGanttTodayColor() const
{
    return colorAttribute(QStringLiteral("document.gantt.todaycolor"), PMStyleDefaults::red());
}

void PMDocumentStyle::setDocumentGanttTodayColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.todaycolor"));
}

// Has the same red fallback as the today marker but its own key, so recolouring one leaves the
// other as it was.
QColor PMDocumentStyle::documentGanttCriticalPathColor() const
{
    return colorAttribute(QStringLiteral("document.gantt.critpathcolor"), PMStyleDefaults::red());
}

void PMDocumentStyle::setDocumentGanttCriticalPathColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.critpathcolor"));
}

// 0.8 in each channel is a light grey, about 204 of 255, at full alpha.
QColor PMDocumentStyle::documentGanttGridColor() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.gridlinecolor"), QColor::fromRgbF(0.8f, 0.8f, 0.8f, 1.0f));
}

void PMDocumentStyle::setDocumentGanttGridColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.gridlinecolor"));
}

// Working time falls back to 0 and non-working time to 2, so the two have different fills before
// anything is set.
qint64 PMDocumentStyle::documentGanttWorkFillType() const
{
    return integerAttribute(QStringLiteral("document.gantt.work.filltype"), 0);
}

// The number is stored as given, without a range check, and the two colours of working time are
// left alone.
void PMDocumentStyle::setDocumentGanttWorkFillType(qint64 value) const
{
    setIntegerForAttribute(value, QStringLiteral("document.gantt.work.filltype"));
}

qint64 PMDocumentStyle::documentGanttNoWorkFillType() const
{
    return integerAttribute(QStringLiteral("document.gantt.nowork.filltype"), 2);
}

void PMDocumentStyle::setDocumentGanttNoWorkFillType(qint64 value) const
{
    setIntegerForAttribute(value, QStringLiteral("document.gantt.nowork.filltype"));
}

// Both working colours fall back to white, so a fill that uses the two looks plain until one of
// them is set.
QColor PMDocumentStyle::documentGanttWorkColor1() const
{
    return colorAttribute(QStringLiteral("document.gantt.work.color1"), PMStyleDefaults::white());
}

void PMDocumentStyle::setDocumentGanttWorkColor1(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.work.color1"));
}

QColor PMDocumentStyle::documentGanttWorkColor2() const
{
    return colorAttribute(QStringLiteral("document.gantt.work.color2"), PMStyleDefaults::white());
}

void PMDocumentStyle::setDocumentGanttWorkColor2(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.work.color2"));
}

// Mid grey at half alpha. Over white it shows as 0.5 * 0.5 + 0.5 * 1 = 0.75, a light grey, and
// what lies beneath still shows through.
QColor PMDocumentStyle::documentGanttNoWorkColor1() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.nowork.color1"), QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f));
}

void PMDocumentStyle::setDocumentGanttNoWorkColor1(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.nowork.color1"));
}

QColor PMDocumentStyle::documentGanttNoWorkColor2() const
{
    return colorAttribute(QStringLiteral("document.gantt.nowork.color2"), PMStyleDefaults::white());
}

void PMDocumentStyle::setDocumentGanttNoWorkColor2(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.nowork.color2"));
}

// The keys of the tiers end in bgcolor1, bgcolor2 and fontcolor, those of the chart's own fills in
// color1 and color2. "document.gantt.work.color1" is therefore a different setting from this one.
QColor PMDocumentStyle::documentGanttTier1WorkColor1() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier1.work.bgcolor1"), PMStyleDefaults::white());
}

void PMDocumentStyle::setDocumentGanttTier1WorkColor1(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier1.work.bgcolor1"));
}

QColor PMDocumentStyle::documentGanttTier1WorkColor2() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier1.work.bgcolor2"), PMStyleDefaults::white());
}

void PMDocumentStyle::setDocumentGanttTier1WorkColor2(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier1.work.bgcolor2"));
}

// The black does not follow the background: a caller that stores dark tier colours has to store a
// light text colour too.
QColor PMDocumentStyle::documentGanttTier1WorkTextColor() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier1.work.fontcolor"), PMStyleDefaults::black());
}

void PMDocumentStyle::setDocumentGanttTier1WorkTextColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier1.work.fontcolor"));
}

QColor PMDocumentStyle::documentGanttTier2WorkColor1() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier2.work.bgcolor1"), PMStyleDefaults::white());
}

void PMDocumentStyle::setDocumentGanttTier2WorkColor1(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier2.work.bgcolor1"));
}

// Grey where tier 1 falls back to white, so the two tiers can be told apart in a document that
// stores no colours.
QColor PMDocumentStyle::documentGanttTier2WorkColor2() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier2.work.bgcolor2"), PMStyleDefaults::grey());
}

void PMDocumentStyle::setDocumentGanttTier2WorkColor2(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier2.work.bgcolor2"));
}

QColor PMDocumentStyle::documentGanttTier2WorkTextColor() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier2.work.fontcolor"), PMStyleDefaults::black());
}

void PMDocumentStyle::setDocumentGanttTier2WorkTextColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier2.work.fontcolor"));
}

// Non-working time on tier 2 has three colours of its own, with the same fallbacks as working time
// there. The two look alike until one of them is set.
QColor PMDocumentStyle::documentGanttTier2NoWorkColor1() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier2.nowork.bgcolor1"), PMStyleDefaults::white());
}

void PMDocumentStyle::setDocumentGanttTier2NoWorkColor1(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier2.nowork.bgcolor1"));
}

QColor PMDocumentStyle::documentGanttTier2NoWorkColor2() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier2.nowork.bgcolor2"), PMStyleDefaults::grey());
}

void PMDocumentStyle::setDocumentGanttTier2NoWorkColor2(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier2.nowork.bgcolor2"));
}

// Does not fall back to the working text colour: storing "document.gantt.tier2.work.fontcolor"
// leaves this one black.
QColor PMDocumentStyle::documentGanttTier2NoWorkTextColor() const
{
    return colorAttribute(
        QStringLiteral("document.gantt.tier2.nowork.fontcolor"), PMStyleDefaults::black());
}

void PMDocumentStyle::setDocumentGanttTier2NoWorkTextColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("document.gantt.tier2.nowork.fontcolor"));
}
