/*
 * Turns a branch style into a flat set of values within one constructor. No reference to the style
 * is kept, so a later change to it shows only in a newly built object.
 */
#include "layout/KPBranchAppearance.h"

#include "styles/PMBorderStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMShadowStyle.h"

// The style must have a border style and a shadow style, since both pointers are followed here.
// Three line offsets shrink to one flag: 0, 0 and -2 give true, only three zeros give false.
KPBranchAppearance::KPBranchAppearance(const PMBranchStyle &style)
    : _borderType(style.branchBorderType())
    , _frameType(style.branchFrameType())
    , _cornerWidth(style.branchshapeBorderStyle()->borderCornerWidth())
    , _cornerHeight(style.branchshapeBorderStyle()->borderCornerHeight())
    , _frameLineWidth(style.branchFrameLineWidth())
    , _frameLineColor(style.branchFrameLineColor())
    , _fillColor(style.branchFrameFillColor())
    , _fillAltColor(style.branchFrameFillAltColor())
    , _fillType(style.branchFillType())
    , _fillPattern(style.branchFillPattern())
    , _fillAngle(style.branchFrameFillAngle())
    , _innerColor(style.branchFrameInnerColor())
    , _innerWidth(style.branchFrameInnerWidth())
    , _shadowType(style.branchShadowType())
    , _shadowColor(style.branchFrameShadowColor())
    , _shadowWidth(style.branchFrameShadowWidth())
    , _shadowOffset(style.branchFrameShadowOffset())
    , _shadowAngle(style.shadowStyle()->shadowAngle())
    , _topGap(style.branchTopGap())
    , _bottomGap(style.branchBottomGap())
    , _leftGap(style.branchLeftGap())
    , _rightGap(style.branchRightGap())
    , _lineType(style.branchLineType())
    , _plainBranchLine(style.branchLineTypeName() == QStringLiteral("branchline"))
    , _lineWidth(style.branchLineWidth())
    , _lineColor(style.branchLineColor())
    , _lineDash(style.branchLineDash())
    , _lineMaxRadius(style.branchLineMaxRadius())
    , _lineOffsets(style.branchLineStartoffsetY() != 0 || style.branchLineEndoffsetX() != 0
          || style.branchLineEndoffsetY() != 0)
    , _connectionCap(style.branchConnectionCap())
    , _lineDrawthrough(style.branchLineDrawthrough())
    , _baseline(style.branchBaseline())
    , _collapserColor(style.branchCollapserColor())
    , _collapserFillColor(style.branchCollapserFillColor())
    , _collapserFillAltColor(style.branchCollapserFillAltColor())
    , _collapserLineColor(style.branchCollapserLineColor())
    , _textColor(style.branchTextColor())
{
    // As the text style hands it out: only a colour one can see.
    const QColor background = style.colorAttribute(QStringLiteral("branchtext.bgcolor"), QColor());
    // The limit is strict: an alpha of 26 out of 255 is about 0.102 and passes, 25 is about 0.098
    // and does not. A colour that fails leaves the member default-constructed, which is the
    // invalid colour callers test for.
    if (background.isValid() && background.alphaF() > 0.1)
        _textBackgroundColor = background;
    // The list keeps the style's index order, so entry i is the style's colour i. A count of 0
    // leaves it empty.
    const qint64 count = style.branchFrameFillColorCount();
    for (qint64 i = 0; i < count; ++i)
        _levelColors << style.branchFrameFillColorAtIndex(qint32(i));
}
