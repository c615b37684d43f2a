#pragma once

#include "styles/PMBorderStyle.h"
#include "styles/PMBoundaryStyle.h"
#include "styles/PMFillStyle.h"
#include "styles/PMShadowStyle.h"

#include <QSizeF>

// The line type of a stored line-type name (4 when the name is unknown,
// which is logged as a warning).
qint64 KPBranchLineTypeFromString(const QString &name, bool withStyle = true);
// The collapser shape of a stored name (2 for an unknown one).
qint64 KPBranchCollapserTypeFromString(const QString &name);

// The look and placement of one branch: layout, the line to its parent, the
// shape around its title with fill, border and shadow, the collapser, the
// title text, the comment pop-up, visibility flags and the timeline bar.
// Its keys, with the getters and setters that only read and write them, are
// in PMBranchStyle.def. Full keys only; the sub-styles carry the prefixes
// "branchshape", "branch.collapser", "timeline" and "boundary".
class PMBranchStyle : public PMStyle
{
public:
    const char *className() const override { return "PMBranchStyle"; }

#define PM_STYLE_TABLE_DECLARE
#include "styles/PMBranchStyle.def"

    QStringList allAttributeNames() const override;

    const std::shared_ptr<PMFillStyle> &branchshapeFillStyle() const;
    const std::shared_ptr<PMFillStyle> &branchCollapserFillStyle() const;
    const std::shared_ptr<PMBorderStyle> &collapserBorderStyle() const;
    const std::shared_ptr<PMFillStyle> &timelineFillColorStyle() const;
    const std::shared_ptr<PMShadowStyle> &shadowStyle() const;
    const std::shared_ptr<PMBoundaryStyle> &boundaryStyle() const;
    const std::shared_ptr<PMBorderStyle> &branchshapeBorderStyle() const;
    // The text keys are branch keys.
    const PMBranchStyle &branchTextStyle() const { return *this; }
    void reload() override;

    // The accessors the table above declares only read and write their keys;
    // these do more, or hand the value to a sub-style.

    // Layout, position and flags.
    // 4, 8 or 12; stored as 1, 16 or 32.
    qint64 branchPicturePosition() const;
    void setBranchPicturePosition(qint64 value) const;
    // Root branches keep their position, other branches their offset from the parent.
    QPointF branchParentOffset() const;
    void setBranchParentOffset(QPointF offset) const;
    qint64 branchBaseline() const;
    // Only the exception is stored; the usual value removes it.
    void setBranchFilterVisible(bool value) const;
    void setBranchVisible(bool value) const;
    void setBranchViewhidden(bool value) const;
    void setBranchCollapsed(bool value) const;

    // The line to the parent.
    qint64 branchLineType() const;
    // Stores the type's name, which is what the getters read.
    void setBranchLineType(qint64 type) const;
    qint64 branchConnectionCap() const;

    // The shape around the title.
    qint64 branchFrameType() const;
    // Refused: the frame type follows the shape code (setBranchBorderType).
    [[noreturn]] void setBranchFrameType(qint64 value) const;
    QColor branchFrameLineColor() const { return branchshapeBorderStyle()->borderColor(); }
    void setBranchFrameLineColor(const QColor &value) const
    {
        branchshapeBorderStyle()->setBorderColor(value);
    }
    float branchFrameLineRoundness() const;
    void setBranchFrameLineRoundness(float value) const;
    QColor branchFrameInnerColor() const { return branchshapeBorderStyle()->innerBorderColor(); }
    void setBranchFrameInnerColor(const QColor &value) const
    {
        branchshapeBorderStyle()->setInnerBorderColor(value);
    }
    float branchFrameInnerWidth() const { return branchshapeBorderStyle()->innerBorderWidth(); }
    void setBranchFrameInnerWidth(float value) const
    {
        branchshapeBorderStyle()->setInnerBorderWidth(value);
    }
    qint64 branchFillType() const { return branchshapeFillStyle()->fillKind(); }
    void setBranchFillType(qint64 value) const;
    qint64 branchFillPattern() const { return branchshapeFillStyle()->fillMode(); }
    void setBranchFillPattern(qint64 value) const { branchshapeFillStyle()->setFillMode(value); }
    float branchFrameFillAngle() const { return branchshapeFillStyle()->fillAngle(); }
    void setBranchFrameFillAngle(float value) const { branchshapeFillStyle()->setFillAngle(value); }
    QColor branchFrameFillColor() const { return branchshapeFillStyle()->fillColor(); }
    void setBranchFrameFillColor(const QColor &value) const
    {
        branchshapeFillStyle()->setFillColor(value);
    }
    QColor branchFrameFillAltColor() const { return branchshapeFillStyle()->fillAltColor(); }
    void setBranchFrameFillAltColor(const QColor &value) const
    {
        branchshapeFillStyle()->setFillAltColor(value);
    }
    QColor branchFrameFillColorAtIndex(qint32 index) const;
    qint64 branchShadowType() const { return shadowStyle()->shadowType(); }
    void setBranchShadowType(qint64 value) const { shadowStyle()->setShadowType(value); }
    QColor branchFrameShadowColor() const { return shadowStyle()->shadowColor(); }
    void setBranchFrameShadowColor(const QColor &value) const
    {
        shadowStyle()->setShadowColor(value);
    }
    qint64 branchFrameShadowWidth() const { return shadowStyle()->shadowWidth(); }
    void setBranchFrameShadowWidth(qint64 value) const { shadowStyle()->setShadowWidth(value); }
    qint64 branchFrameShadowOffset() const { return shadowStyle()->shadowOffset(); }
    void setBranchFrameShadowOffset(qint64 value) const { shadowStyle()->setShadowOffset(value); }
    float branchFrameShadowAngle() const { return shadowStyle()->shadowAngle(); }
    // Angles beyond a full turn are reduced by whole turns.
    void setBranchFrameShadowAngle(float value) const;

    // The title text.
    // The point size branchTextFont() has, without making the font: a large
    // selection reads it for every topic.
    float branchTextFontSize() const;

    // The collapser.
    qint64 branchCollapserType() const;
    // Shapes 0 to 4 are stored by name; any other number removes the value.
    void setBranchCollapserType(qint64 value) const;
    QColor branchCollapserFillColor() const { return branchCollapserFillStyle()->fillColor(); }
    void setBranchCollapserFillColor(const QColor &value) const
    {
        branchCollapserFillStyle()->setFillColor(value);
    }
    QColor branchCollapserFillAltColor() const
    {
        return branchCollapserFillStyle()->fillAltColor();
    }
    void setBranchCollapserFillAltColor(const QColor &value) const
    {
        branchCollapserFillStyle()->setFillAltColor(value);
    }
    QColor branchCollapserLineColor() const { return collapserBorderStyle()->borderColor(); }
    void setBranchCollapserLineColor(const QColor &value) const
    {
        collapserBorderStyle()->setBorderColor(value);
    }

    // The comment pop-up.
    QSizeF branchCommentSize() const;
    void setBranchCommentSize(QSizeF value) const;
    QPointF branchCommentOffset() const;
    void setBranchCommentOffset(QPointF value) const;

private:
    mutable std::shared_ptr<PMFillStyle> _frameFillStyle;
    mutable std::shared_ptr<PMFillStyle> _collapserFillStyle;
    mutable std::shared_ptr<PMBorderStyle> _collapserBorderStyle;
    mutable std::shared_ptr<PMFillStyle> _timelineFillStyle;
    mutable std::shared_ptr<PMShadowStyle> _shadowStyle;
    mutable std::shared_ptr<PMBoundaryStyle> _boundaryStyle;
    mutable std::shared_ptr<PMBorderStyle> _borderStyle;
};
