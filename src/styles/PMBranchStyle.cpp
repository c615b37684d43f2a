#include "styles/PMBranchStyle.h"

#include "styles/PMStyleDefaults.h"

#include "foundation/QNLogger.h"
#include "platform/Assertion.h"
#include "properties/PMContextNode.h"
#include "properties/PMDefinition.h"

#include <array>
#include <cmath>

namespace {
namespace pmbranchstyle {

    // Index is the line type; type 5 has no name.
    constexpr std::array<const char *, 9> lineTypeNames { "straightlinebranch",
        "straightcutoffbranchline", "CSubNodeHandDrawn", "CCrossCurvedBranchView", "sbranchline",
        nullptr, "CArrowBranchView", "filledbranchline", "roundbranchline" };

    constexpr std::array<const char *, 5> collapserNames { "CSquareCollapsed", "CRoundCollapsed",
        "CSquareRoundCollapsed", "CDiamondCollapsed", "CSquareRoundOutCollapsed" };

    constexpr float twoPi = float(2 * M_PI);

} // namespace pmbranchstyle
} // namespace

qint64 KPBranchLineTypeFromString(const QString &name, bool withStyle)
{
    if (name.isNull())
        return 4;
    for (size_t type = 0; type < pmbranchstyle::lineTypeNames.size(); ++type) {
        const char *prefix = pmbranchstyle::lineTypeNames[type];
        if (prefix && name.startsWith(QLatin1String(prefix)))
            return qint64(type);
    }
    if (name == QLatin1String("CCrossRoundBranchView")
        || name == QLatin1String("CCurvedLineBranch"))
        return 4;
    if (name == QLatin1String("CMZTMainBranch2"))
        return 7;
    if (name == QLatin1String("CMZTLineBranch"))
        return 1;
    if (name == QLatin1String("branchline") && withStyle)
        return 1;
    PMDefinition::logger().warning(
        QStringLiteral("BRANCH LINE PROPERTY %1 CONVERTED TO DEFAULT").arg(name));
    return 4;
}

qint64 KPBranchCollapserTypeFromString(const QString &name)
{
    if (name.isNull())
        return 2;
    for (size_t shape = 0; shape < pmbranchstyle::collapserNames.size(); ++shape) {
        if (name.startsWith(QLatin1String(pmbranchstyle::collapserNames[shape])))
            return qint64(shape);
    }
    return 2;
}

QStringList PMBranchStyle::allAttributeNames() const
{
    return { p_branchFrameType(), p_branchFrameLineWidth(), p_branchLineType(),
        p_branchLayoutPicturePos(), p_branchCollapserType() };
}

const std::shared_ptr<PMFillStyle> &PMBranchStyle::branchshapeFillStyle() const
{
    return subStyleOnce(_frameFillStyle, QStringLiteral("branchshape"));
}

const std::shared_ptr<PMFillStyle> &PMBranchStyle::branchCollapserFillStyle() const
{
    return subStyleOnce(_collapserFillStyle, QStringLiteral("branch.collapser"));
}

const std::shared_ptr<PMBorderStyle> &PMBranchStyle::collapserBorderStyle() const
{
    return subStyleOnce(_collapserBorderStyle, QStringLiteral("branch.collapser"));
}

const std::shared_ptr<PMFillStyle> &PMBranchStyle::timelineFillColorStyle() const
{
    return subStyleOnce(_timelineFillStyle, QStringLiteral("timeline"));
}

const std::shared_ptr<PMShadowStyle> &PMBranchStyle::shadowStyle() const
{
    return subStyleOnce(_shadowStyle, QStringLiteral("branchshape"));
}

const std::shared_ptr<PMBoundaryStyle> &PMBranchStyle::boundaryStyle() const
{
    return subStyleOnce(_boundaryStyle, std::nullopt);
}

const std::shared_ptr<PMBorderStyle> &PMBranchStyle::branchshapeBorderStyle() const
{
    return subStyleOnce(_borderStyle, QStringLiteral("branchshape"));
}

void PMBranchStyle::reload()
{
    reloadAll({ _frameFillStyle.get(), _collapserFillStyle.get(), _collapserBorderStyle.get(),
        _timelineFillStyle.get(), _shadowStyle.get(), _boundaryStyle.get(), _borderStyle.get() });
    PMStyle::reload();
}

qint64 PMBranchStyle::branchPicturePosition() const
{
    switch (integerAttribute(p_branchLayoutPicturePos(), 1)) {
    case 32:
        return 12;
    case 16:
        return 8;
    default:
        return 4;
    }
}

void PMBranchStyle::setBranchPicturePosition(qint64 value) const
{
    setIntegerForAttribute(value == 12 ? 32 : value == 8 ? 16 : 1, p_branchLayoutPicturePos());
}

QPointF PMBranchStyle::branchParentOffset() const
{
    const bool root = node() && node()->branchLevel() == 0;
    const float x = floatAttribute(root ? p_branchX() : p_parentOffsetX(), 0);
    const float y = floatAttribute(root ? p_branchY() : p_parentOffsetY(), 0);
    return convertFromZTPoint(QPointF(x, y));
}

void PMBranchStyle::setBranchParentOffset(QPointF offset) const
{
    const bool root = node() && node()->branchLevel() == 0;
    const QPointF stored = convertFromKPPoint(offset);
    setFloatForAttribute(float(stored.x()), root ? p_branchX() : p_parentOffsetX());
    setFloatForAttribute(float(stored.y()), root ? p_branchY() : p_parentOffsetY());
}

qint64 PMBranchStyle::branchBaseline() const
{
    return integerAttribute(QStringLiteral("branch.baseline"), branchFrameType() != 0 ? 1 : 0);
}

void PMBranchStyle::setBranchFilterVisible(bool value) const
{
    setValueForAttribute(
        value ? QVariant() : QVariant(false), QStringLiteral("branch.filtervisible"));
}

void PMBranchStyle::setBranchVisible(bool value) const
{
    setValueForAttribute(value ? QVariant() : QVariant(false), QStringLiteral("branch.visible"));
}

void PMBranchStyle::setBranchViewhidden(bool value) const
{
    setValueForAttribute(value ? QVariant(true) : QVariant(), QStringLiteral("branch.viewhidden"));
}

void PMBranchStyle::setBranchCollapsed(bool value) const
{
    setValueForAttribute(
        value ? QVariant(qint64(1)) : QVariant(), QStringLiteral("branch.collapsed"));
}

QString PMBranchStyle::branchLineTypeName() const
{
    return stringAttribute(p_branchLineType(), QStringLiteral("roundbranchline"));
}

qint64 PMBranchStyle::branchLineType() const
{
    return KPBranchLineTypeFromString(stringAttribute(p_branchLineType(), {}));
}

void PMBranchStyle::setBranchLineType(qint64 type) const
{
    const char *name = type >= 0 && type < qint64(pmbranchstyle::lineTypeNames.size())
        ? pmbranchstyle::lineTypeNames[size_t(type)]
        : nullptr;
    setStringForAttribute(name ? QString::fromLatin1(name) : QString(), p_branchLineType());
}

QColor PMBranchStyle::branchLineColor() const
{
    return colorAttribute(QStringLiteral("branch.line.color"), PMStyleDefaults::black());
}

qint64 PMBranchStyle::branchConnectionCap() const
{
    return integerAttribute(QStringLiteral("branchline.showendarrow"), 0) < 1 ? 0 : 2;
}

qint64 PMBranchStyle::branchFrameType() const
{
    const qint64 code = integerAttribute(p_branchFrameType(), 0);
    if (code < 11)
        return 1;
    switch (code) {
    case 11:
        return 4;
    case 12:
        return 11;
    case 13:
        return 12;
    case 15:
        return 8;
    case 16:
        return 7;
    case 17:
        return 10;
    case 18:
        return 14;
    case 20:
        return 17;
    case 21:
        return 18;
    case 22:
        return 22;
    case 24:
    case 25:
        return code;
    default:
        return 0;
    }
}

void PMBranchStyle::setBranchFrameType(qint64) const
{
    platform::failedParameterAssertion("FALSE", __FILE__, __LINE__);
}

float PMBranchStyle::branchFrameLineRoundness() const
{
    return std::max(branchshapeBorderStyle()->borderCornerWidth(),
        branchshapeBorderStyle()->borderCornerHeight());
}

void PMBranchStyle::setBranchFrameLineRoundness(float value) const
{
    branchshapeBorderStyle()->setBorderCornerWidth(value);
    branchshapeBorderStyle()->setBorderCornerHeight(value);
}

void PMBranchStyle::setBranchFillType(qint64 value) const
{
    if (value == 2 && branchFillPattern() > 3)
        setBranchFillPattern(0);
    branchshapeFillStyle()->setFillKind(value);
}

QColor PMBranchStyle::branchFrameFillBgColor1() const
{
    return colorAttribute(QStringLiteral("branch.frame.fill.bgcolor1"), PMStyleDefaults::none());
}

qint64 PMBranchStyle::branchFrameFillColorCount() const
{
    return integerAttribute(QStringLiteral("branch.frame.fill.bgcolor.count"), 0);
}

QColor PMBranchStyle::branchFrameFillColorAtIndex(qint32 index) const
{
    const qint64 count = branchFrameFillColorCount();
    if (count > 0 && index >= count)
        index = qint32(index % count);
    return colorAttribute(
        QStringLiteral("branch.frame.fill.bgcolor.[%1]").arg(index), PMStyleDefaults::none());
}

void PMBranchStyle::setBranchFrameShadowAngle(float value) const
{
    if (value > pmbranchstyle::twoPi)
        value -= pmbranchstyle::twoPi * std::round(value / pmbranchstyle::twoPi);
    shadowStyle()->setShadowAngle(value);
}

PMTextAttributes PMBranchStyle::branchTextAttributes() const
{
    return textStyleAttribute(QStringLiteral("branchtext"), {});
}

void PMBranchStyle::setBranchTextAttributes(const PMTextAttributes &value) const
{
    setTextStyleForAttribute(value, QStringLiteral("branchtext"));
}

std::optional<QFont> PMBranchStyle::branchTextFont() const
{
    return fontAttribute(QStringLiteral("branchtext.font"), PMStyleDefaults::helvetica(14));
}

float PMBranchStyle::branchTextFontSize() const
{
    constexpr float fallback = 14; // branchTextFont()'s default font
    const float size = floatAttribute(QStringLiteral("branchtext.font.size"), fallback);
    return size < 4 ? fallback : size;
}

void PMBranchStyle::setBranchTextFont(const std::optional<QFont> &value) const
{
    setFontForAttribute(value, QStringLiteral("branchtext.font"));
}

QColor PMBranchStyle::branchTextColor() const
{
    return colorAttribute(QStringLiteral("branchtext.font.color"), PMStyleDefaults::black());
}

void PMBranchStyle::setBranchTextColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("branchtext.font.color"));
}

QColor PMBranchStyle::branchTextBackgroundColor() const
{
    return colorAttribute(QStringLiteral("branchtext.bgcolor"), PMStyleDefaults::white());
}

void PMBranchStyle::setBranchTextBackgroundColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("branchtext.bgcolor"));
}

PMTextAlignment PMBranchStyle::branchTextAlignment() const
{
    return alignmentAttribute(QStringLiteral("branch.text.alignment"), PMTextAlignment::Center);
}

void PMBranchStyle::setBranchTextAlignment(PMTextAlignment value) const
{
    setAlignmentForAttribute(value, QStringLiteral("branch.text.alignment"));
}

qint64 PMBranchStyle::branchCollapserType() const
{
    return KPBranchCollapserTypeFromString(stringAttribute(p_branchCollapserType(), {}));
}

void PMBranchStyle::setBranchCollapserType(qint64 value) const
{
    const bool named = value >= 0 && value < qint64(pmbranchstyle::collapserNames.size());
    setStringForAttribute(
        named ? QString::fromLatin1(pmbranchstyle::collapserNames[size_t(value)]) : QString(),
        p_branchCollapserType());
}

QColor PMBranchStyle::branchCollapserColor() const
{
    return colorAttribute(QStringLiteral("branch.collapser.color"), PMStyleDefaults::black());
}

void PMBranchStyle::setBranchCollapserColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("branch.collapser.color"));
}

QSizeF PMBranchStyle::branchCommentSize() const
{
    return { branchCommentWidth(),
        floatAttribute(QStringLiteral("branch.comment.popupheight"), 150) };
}

void PMBranchStyle::setBranchCommentSize(QSizeF value) const
{
    setBranchCommentWidth(float(value.width()));
    setFloatForAttribute(float(value.height()), QStringLiteral("branch.comment.popupheight"));
}

QPointF PMBranchStyle::branchCommentOffset() const
{
    const float x = floatAttribute(QStringLiteral("branch.comment.offsetx"), 100);
    const float y = floatAttribute(QStringLiteral("branch.comment.offsety"), -100);
    return convertFromZTRect(QRectF(QPointF(x, y), branchCommentSize())).topLeft();
}

void PMBranchStyle::setBranchCommentOffset(QPointF value) const
{
    const QPointF stored = convertFromKPRect(QRectF(value, branchCommentSize())).topLeft();
    setFloatForAttribute(float(stored.x()), QStringLiteral("branch.comment.offsetx"));
    setFloatForAttribute(float(stored.y()), QStringLiteral("branch.comment.offsety"));
}

QColor PMBranchStyle::timelineBorderColor() const
{
    return colorAttribute(QStringLiteral("timeline.border.color"), PMStyleDefaults::grey());
}

void PMBranchStyle::setTimelineBorderColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("timeline.border.color"));
}

QColor PMBranchStyle::timelineFillColor() const
{
    return colorAttribute(QStringLiteral("timeline.fillcolor1"), PMStyleDefaults::grey());
}

void PMBranchStyle::setTimelineFillColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("timeline.fillcolor1"));
}

QColor PMBranchStyle::timelineFillColor2() const
{
    return colorAttribute(QStringLiteral("timeline.fillcolor2"), PMStyleDefaults::grey());
}

void PMBranchStyle::setTimelineFillColor2(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("timeline.fillcolor2"));
}

QColor PMBranchStyle::timelineFillColorGrade() const
{
    return colorAttribute(QStringLiteral("timeline.fillcolor1grade"), PMStyleDefaults::grey());
}

void PMBranchStyle::setTimelineFillColorGrade(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("timeline.fillcolor1grade"));
}

QColor PMBranchStyle::timelineFillColor2Grade() const
{
    return colorAttribute(QStringLiteral("timeline.fillcolor2grade"), PMStyleDefaults::grey());
}

void PMBranchStyle::setTimelineFillColor2Grade(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("timeline.fillcolor2grade"));
}

QColor PMBranchStyle::timelineFontColor() const
{
    return colorAttribute(QStringLiteral("timeline.font.color"), PMStyleDefaults::black());
}

void PMBranchStyle::setTimelineFontColor(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("timeline.font.color"));
}

QColor PMBranchStyle::timelineFontColor2() const
{
    return colorAttribute(QStringLiteral("timeline.font.color2"), PMStyleDefaults::black());
}

void PMBranchStyle::setTimelineFontColor2(const QColor &value) const
{
    setColorForAttribute(value, QStringLiteral("timeline.font.color2"));
}
