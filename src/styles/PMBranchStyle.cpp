/*
 * Translates between the stored attributes of a branch and the numbers, points and colours its
 * callers use. Line types and collapser shapes are stored as names, picture positions and frame
 * types as codes, and each has its own mapping here. Fill, border, shadow and boundary values go
 * through sub-styles that are obtained on demand and reloaded together with the branch. Positions
 * pass through coordinate conversions on the way in and out, and for the comment pop-up these also
 * depend on its size.
 */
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

// The same table that declares the accessors inside the class is included here to define them.
#define PM_STYLE_TABLE_DEFINE PMBranchStyle
#include "styles/PMBranchStyle.def"

qint64 KPBranchLineTypeFromString(const QString &name, bool withStyle)
{
    // A null name means no value and gives the default without a warning. An empty but non-null
    // name matches nothing below and is logged.
    if (name.isNull())
        return 4;
    for (size_t type = 0; type < pmbranchstyle::lineTypeNames.size(); ++type) {
        const char *prefix = pmbranchstyle::lineTypeNames[type];
        // Only the start has to match, so "filledbranchline2" also gives 7.
        if (prefix && name.startsWith(QLatin1String(prefix)))
            return qint64(type);
    }
    // Further names are accepted on reading only; setBranchLineType() writes the names in the
    // table.
    if (name == QLatin1String("CCrossRoundBranchView")
        || name == QLatin1String("CCurvedLineBranch"))
        return 4;
    if (name == QLatin1String("CMZTMainBranch2"))
        return 7;
    if (name == QLatin1String("CMZTLineBranch"))
        return 1;
    // With withStyle false this name falls through to the warning and gives 4 instead of 1.
    if (name == QLatin1String("branchline") && withStyle)
        return 1;
    PMDefinition::logger().warning(
        QStringLiteral("BRANCH LINE PROPERTY %1 CONVERTED TO DEFAULT").arg(name));
    return 4;
}

// Matches by prefix like the line types, but an unknown name gives 2 without a log entry.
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
    // The shadow and the border of the frame use this same prefix; the members differ because the
    // style classes do.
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
    // No prefix is given here; PMBoundaryStyle::postInit() works out its own.
    return subStyleOnce(_boundaryStyle, std::nullopt);
}

const std::shared_ptr<PMBorderStyle> &PMBranchStyle::branchshapeBorderStyle() const
{
    return subStyleOnce(_borderStyle, QStringLiteral("branchshape"));
}

void PMBranchStyle::reload()
{
    // A new sub-style member has to be added to this list, or reload() won't pass it on. Entries
    // are null for sub-styles that haven't been requested yet.
    reloadAll({ _frameFillStyle.get(), _collapserFillStyle.get(), _collapserBorderStyle.get(),
        _timelineFillStyle.get(), _shadowStyle.get(), _boundaryStyle.get(), _borderStyle.get() });
    PMStyle::reload();
}

qint64 PMBranchStyle::branchPicturePosition() const
{
    // A missing value reads as 1 and so gives 4, as does any code other than 16 and 32.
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
    // Level 0 selects the position keys. Without a node the parent offset keys are used. The
    // setter must make the same choice, or a value would be written under one pair of keys and
    // read from the other.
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
    // The fallback depends on the frame: with no baseline stored, frame type 0 gives 0 and the
    // others give 1.
    return integerAttribute(p_branchBaseline(), branchFrameType() != 0 ? 1 : 0);
}

void PMBranchStyle::setBranchFilterVisible(bool value) const
{
    setValueForAttribute(value ? QVariant() : QVariant(false), p_branchFilterVisible());
}

void PMBranchStyle::setBranchVisible(bool value) const
{
    setValueForAttribute(value ? QVariant() : QVariant(false), p_branchVisible());
}

// Here true is the exception that gets stored, the reverse of the two visibility setters above.
void PMBranchStyle::setBranchViewhidden(bool value) const
{
    setValueForAttribute(value ? QVariant(true) : QVariant(), p_branchViewhidden());
}

void PMBranchStyle::setBranchCollapsed(bool value) const
{
    // Stored as the integer 1, not as a boolean.
    setValueForAttribute(value ? QVariant(qint64(1)) : QVariant(), p_branchCollapsed());
}

qint64 PMBranchStyle::branchLineType() const
{
    return KPBranchLineTypeFromString(stringAttribute(p_branchLineType(), {}));
}

void PMBranchStyle::setBranchLineType(qint64 type) const
{
    // Type 5 and numbers outside 0 to 8 have no name, so a null string is passed on.
    const char *name = type >= 0 && type < qint64(pmbranchstyle::lineTypeNames.size())
        ? pmbranchstyle::lineTypeNames[size_t(type)]
        : nullptr;
    setStringForAttribute(name ? QString::fromLatin1(name) : QString(), p_branchLineType());
}

qint64 PMBranchStyle::branchConnectionCap() const
{
    // The result is 0 or 2 only: a stored 1 gives 2.
    return integerAttribute(p_branchConnectionCap(), 0) < 1 ? 0 : 2;
}

qint64 PMBranchStyle::branchFrameType() const
{
    const qint64 code = integerAttribute(p_branchFrameType(), 0);
    // Every code below 11, including the 0 used when none is stored, gives 1. The code therefore
    // can't be recovered from the frame type.
    if (code < 11)
        return 1;
    // Codes not listed, such as 14, 19 or anything above 25, give 0; for example 16 gives 7.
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
    // The border keeps two corner sizes, so the larger one stands for both; corners of 4 and 9
    // read as 9.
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
    // Fill kind 2 is not combined with a pattern above 3. The pattern is reset before the kind is
    // written, so pattern 5 becomes 0 while 3 is kept.
    if (value == 2 && branchFillPattern() > 3)
        setBranchFillPattern(0);
    branchshapeFillStyle()->setFillKind(value);
}

QColor PMBranchStyle::branchFrameFillColorAtIndex(qint32 index) const
{
    const qint64 count = branchFrameFillColorCount();
    // Colours repeat when the index runs past the count: with 3 colours, index 7 reads number 1.
    // The count check also avoids a division by zero.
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

float PMBranchStyle::branchTextFontSize() const
{
    constexpr float fallback = 14; // branchTextFont()'s default font
    const float size = floatAttribute(p_branchTextFontSize(), fallback);
    // Sizes below 4 count as unusable: 3.5 gives 14, while 4 is kept.
    return size < 4 ? fallback : size;
}

qint64 PMBranchStyle::branchCollapserType() const
{
    return KPBranchCollapserTypeFromString(stringAttribute(p_branchCollapserType(), {}));
}

void PMBranchStyle::setBranchCollapserType(qint64 value) const
{
    const bool named = value >= 0 && value < qint64(pmbranchstyle::collapserNames.size());
    // The name must be one that KPBranchCollapserTypeFromString() recognises, which is why both
    // use the same array.
    setStringForAttribute(
        named ? QString::fromLatin1(pmbranchstyle::collapserNames[size_t(value)]) : QString(),
        p_branchCollapserType());
}

QSizeF PMBranchStyle::branchCommentSize() const
{
    // The height's fallback is set here, while the width's comes from its own accessor.
    return { branchCommentWidth(), floatAttribute(p_branchCommentHeight(), 150) };
}

void PMBranchStyle::setBranchCommentSize(QSizeF value) const
{
    setBranchCommentWidth(float(value.width()));
    setFloatForAttribute(float(value.height()), p_branchCommentHeight());
}

QPointF PMBranchStyle::branchCommentOffset() const
{
    const float x = floatAttribute(p_branchCommentOffsetX(), 100);
    const float y = floatAttribute(p_branchCommentOffsetY(), -100);
    // The conversion works on a whole rectangle, so the size affects the resulting corner. When
    // both change, set the size before the offset so that writing and reading use the same
    // rectangle.
    return convertFromZTRect(QRectF(QPointF(x, y), branchCommentSize())).topLeft();
}

void PMBranchStyle::setBranchCommentOffset(QPointF value) const
{
    const QPointF stored = convertFromKPRect(QRectF(value, branchCommentSize())).topLeft();
    setFloatForAttribute(float(stored.x()), p_branchCommentOffsetX());
    setFloatForAttribute(float(stored.y()), p_branchCommentOffsetY());
}
