/*
 * Gives task bars and task-information boxes their stored look, and decides which colours and
 * information properties are shown when nothing of their own is stored. postInit() settles the key
 * prefix of a style from the kind of its node. Fill, border and shadow are sub-styles held in
 * mutable members; the const getters fetch them through subStyleOnce(), and reload() passes them
 * on before reloading the style itself. For a task, the shown colours all depend on
 * drawsChartColours(). For an info box, a topic without a switch of its own falls back to the
 * style of its document.
 */
#include "styles/PMTaskStyle.h"

#include "styles/PMStyleDefaults.h"
#include "styles/PMStyleNode.h"

#include "platform/Assertion.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"

#include <QHash>

// The kind is appended to a prefix that is already set: with "x", a milestone gets
// "x.task.milestone"; with none, just "task.milestone". Running this twice on one style would
// therefore append the kind twice.
void PMTaskStyle::postInit()
{
    PMStyleNode *styled = PMStyleNode::of(taskNode());
    QString kind = QStringLiteral("task");
    // Summary is tested first, so a task that is both summary and milestone takes the summary
    // keys.
    if (styled)
        kind = styled->styleIsSummaryTask() ? QStringLiteral("task.summery")
            : styled->styleIsMilestone()    ? QStringLiteral("task.milestone")
                                            : QStringLiteral("task.standard");
    setPrefix(prefix().isEmpty() ? kind : prefix() + QLatin1Char('.') + kind);
}

PMContextNode *PMTaskStyle::taskNode() const
{
    return PMStyleNode::kindOf(node()) == PMStyleNode::Kind::Task ? node() : nullptr;
}

const std::shared_ptr<PMFillStyle> &PMTaskStyle::fillStyle() const
{
    return subStyleOnce(_fillStyle, std::nullopt);
}

const std::shared_ptr<PMBorderStyle> &PMTaskStyle::borderStyle() const
{
    return subStyleOnce(_borderStyle, std::nullopt);
}

void PMTaskStyle::reload()
{
    // A sub-style whose getter has not been called yet is passed as null here.
    reloadAll({ _fillStyle.get(), _borderStyle.get() });
    PMStyle::reload();
}

// Only the alpha of the outline and of the main fill counts. An outline with alpha 1 is enough to
// keep the stored colours, and the alternate fill colour has no say.
bool PMTaskStyle::drawsChartColours() const
{
    return taskBorderColor().alpha() == 0 && fillStyle()->fillColor().alpha() == 0;
}

QColor PMTaskStyle::shownFillColor() const
{
    return drawsChartColours() ? chartFillColor() : fillStyle()->fillColor();
}

// Follows the same switch as the main fill, so a stored alternate colour is passed over while the
// chart's colours are drawn.
QColor PMTaskStyle::shownFillAltColor() const
{
    return drawsChartColours() ? chartFillAltColor() : fillStyle()->fillAltColor();
}

QColor PMTaskStyle::shownBorderColor() const
{
    return drawsChartColours() ? chartBorderColor() : taskBorderColor();
}

void PMTaskStyle::keepShownColours() const
{
    // A style that already shows a colour of its own is left untouched, so its stored values are
    // not overwritten.
    if (!drawsChartColours())
        return;
    // These take the chart's constants, not the shown colours: once the opaque fill is stored,
    // drawsChartColours() turns false and shownFillAltColor() would give the stored colour instead
    // of the chart's.
    fillStyle()->setFillColor(chartFillColor());
    fillStyle()->setFillAltColor(chartFillAltColor());
    setTaskBorderColor(chartBorderColor());
}

QColor PMTaskStyle::taskCompletionColor() const
{
    // The setter in the header spells the same key again; the two must be changed together. The
    // same holds for the resource and text colours below.
    return colorAttribute(QStringLiteral(".completioncolor"), PMStyleDefaults::black());
}

QColor PMTaskStyle::taskResourceColor() const
{
    return colorAttribute(QStringLiteral("task.resourcecolor"), PMStyleDefaults::black());
}

QColor PMTaskStyle::taskTextColor() const
{
    return colorAttribute(QStringLiteral("task.textcolor"), PMStyleDefaults::black());
}

// Information box -------------------------------------------------------------------

void PMInfoStyle::postInit()
{
    // Unlike a task style, a box that was given a prefix keeps it as it is. The prefix is settled
    // before the base class runs its own postInit().
    if (prefix().isEmpty())
        setPrefix(PMStyleNode::kindOf(node()) == PMStyleNode::Kind::Document
                ? QStringLiteral("document.info")
                : QStringLiteral("info"));
    PMStyle::postInit();
}

const std::shared_ptr<PMFillStyle> &PMInfoStyle::fillStyle() const
{
    return subStyleOnce(_fillStyle, std::nullopt);
}

const std::shared_ptr<PMBorderStyle> &PMInfoStyle::borderStyle() const
{
    return subStyleOnce(_borderStyle, std::nullopt);
}

const std::shared_ptr<PMShadowStyle> &PMInfoStyle::shadowStyle() const
{
    return subStyleOnce(_shadowStyle, std::nullopt);
}

void PMInfoStyle::reload()
{
    reloadAll({ _fillStyle.get(), _borderStyle.get(), _shadowStyle.get() });
    PMStyle::reload();
}

const QStringList &PMInfoStyle::allInfoProperties()
{
    // The names are also the tail of the stored switch keys, "duration" giving ".showduration", so
    // renaming one loses touch with the switches already stored.
    static const QStringList names { QStringLiteral("startend"), QStringLiteral("duration"),
        QStringLiteral("priority"), QStringLiteral("completion"), QStringLiteral("resources"),
        QStringLiteral("actualcost"), QStringLiteral("remainingcost"),
        QStringLiteral("resourcecost"), QStringLiteral("actualwork"),
        QStringLiteral("remainingwork"), QStringLiteral("work") };
    return names;
}

QStringList PMInfoStyle::infoPropertiesForTimeScale(quint32 timeScale, qint32 layoutType)
{
    // Every topic's info table asks at every layout.
    static QHash<quint64, QStringList> known;
    // The time scale fills the upper 32 bits and the layout type the lower: 6 and 3 give
    // 0x600000003. Casting the layout type to quint32 first keeps a negative one from spreading
    // its sign bits over the time scale.
    const quint64 key = quint64(timeScale) << 32 | quint32(layoutType);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const bool project = timeScale == 6;
    QStringList names;
    if (layoutType == 0) {
        names = project ? allInfoProperties()
                        : QStringList { QStringLiteral("startend"), QStringLiteral("priority"),
                              QStringLiteral("completion"), QStringLiteral("resources") };
    } else if (layoutType == 3) {
        names = project ? QStringList { QStringLiteral("duration"), QStringLiteral("priority"),
            QStringLiteral("completion"), QStringLiteral("resources") }
                        : QStringList { QStringLiteral("priority"), QStringLiteral("completion"),
                              QStringLiteral("resources") };
    }
    // Layout types other than 0 and 3 give an empty list, which is not kept, so odd arguments do
    // not make the table grow.
    if (!names.isEmpty())
        known.insert(key, names);
    return names;
}

qint64 PMInfoStyle::showInfoForProperty(const QString &name) const
{
    // Three outcomes follow: no switch asks the document, a longer text is resolved as a property
    // name, and anything else is read as a number.
    const auto found = attributePropertyByName(QStringLiteral(".show%1").arg(name));
    if (!found) {
        // A topic without a switch of its own shows what the document's says.
        PMContextNode *own = node();
        PMContextNode *document = own && !own->isDocument() ? own->contextDocumentNode() : nullptr;
        // The document itself has nothing further to ask, so a switch missing there too counts as
        // 0.
        if (!document || !context())
            return 0;
        return styleWithContext<PMInfoStyle>(context(), document)->showInfoForProperty(name);
    }
    const QVariant value = found->value();
    // Text of up to three characters, such as "1" or "100", is still read as a number further
    // down; "1000" stored as text would be looked up as a name.
    if (value.typeId() == QMetaType::QString && value.toString().size() > 3) {
        if (!context())
            return 0;
        // The named key is the node's own to resolve.
        ReadRecorder::readDependsOnNode();
        const QVariant named = context()->propertyValueByName(value.toString(), node());
        return PMProperty::isValue(named) ? named.toLongLong() : 0;
    }
    return found->integerValue();
}

void PMInfoStyle::setShowInfoForProperty(qint64 value, const QString &name) const
{
    // Storing 0 is not the same as removing: a stored 0 answers for the topic itself, while a
    // removed switch lets the document's answer through.
    setValueForAttribute(
        value == -1 ? QVariant() : QVariant(value), QStringLiteral(".show%1").arg(name));
}

void PMInfoStyle::setAllShowInfo(qint64 value) const
{
    for (const QString &name : allInfoProperties())
        setShowInfoForProperty(value, name);
}

void PMInfoStyle::removeShowInfoForProperty(const QString &name) const
{
    removeAttribute(QStringLiteral(".show%1").arg(name));
}

void PMInfoStyle::removeAllShowInfoProperties() const
{
    // Only the names in allInfoProperties() are removed; a switch stored under another name stays.
    for (const QString &name : allInfoProperties())
        removeShowInfoForProperty(name);
}

std::optional<QFont> PMInfoStyle::infoTextFont() const
{
    return fontAttribute(QStringLiteral(".font"), PMStyleDefaults::helvetica(10));
}

QColor PMInfoStyle::infoFontColor() const
{
    return colorAttribute(QStringLiteral(".font.color"), PMStyleDefaults::black());
}

QColor PMInfoStyle::infoFontColorForPropertyColumn(const QString &name, const QString &column) const
{
    // Name and column are joined without a separator: "duration" with no column gives
    // ".duration.font.color", with column "x" ".durationx.font.color".
    return colorAttribute(
        QStringLiteral(".%1%2.font.color").arg(name, column), PMStyleDefaults::black());
}

void PMInfoStyle::setInfoFontColorForPropertyColumn(
    const QColor &value, const QString &name, const QString &column) const
{
    setColorForAttribute(value, QStringLiteral(".%1%2.font.color").arg(name, column));
}

std::optional<QFont> PMInfoStyle::infoFontForPropertyColumn(
    const QString &name, const QString &column) const
{
    // The key is the colour's key without ".color", so the font and its colour are stored side by
    // side.
    return fontAttribute(
        QStringLiteral(".%1%2.font").arg(name, column), PMStyleDefaults::helvetica(10));
}

void PMInfoStyle::setInfoFontForValuePropertyColumn(
    const std::optional<QFont> &value, const QString &name, const QString &column) const
{
    setFontForAttribute(value, QStringLiteral(".%1%2.font").arg(name, column));
}
