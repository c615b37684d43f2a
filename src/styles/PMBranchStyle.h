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
// Full keys only; the sub-styles carry the prefixes "branchshape",
// "branch.collapser", "timeline" and "boundary".
class PMBranchStyle : public PMStyle
{
public:
    const char *className() const override { return "PMBranchStyle"; }

    static QString p_branchLayoutType() { return QStringLiteral("branch.layout.type"); }
    static QString p_branchX() { return QStringLiteral("branch.x"); }
    static QString p_branchY() { return QStringLiteral("branch.y"); }
    static QString p_parentOffsetX() { return QStringLiteral("branch.parentoffsetx"); }
    static QString p_parentOffsetY() { return QStringLiteral("branch.parentoffsety"); }
    static QString p_branchFrameType() { return QStringLiteral("branchshape.border.type"); }
    static QString p_branchFrameLineWidth() { return QStringLiteral("branch.frame.line.width"); }
    static QString p_branchLineType() { return QStringLiteral("branchline.type"); }
    static QString p_branchLayoutPicturePos()
    {
        return QStringLiteral("branch.layout.picture.pos");
    }
    static QString p_branchCollapserType() { return QStringLiteral("branch.collapsertype"); }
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

    // Layout, position and flags.
    qint64 branchLayoutType() const { return integerAttribute(p_branchLayoutType(), 0); }
    void setBranchLayoutType(qint64 value) const
    {
        setIntegerForAttribute(value, p_branchLayoutType());
    }
    qint64 branchLayout() const { return integerAttribute(QStringLiteral("branch.layout"), 0); }
    // 4, 8 or 12; stored as 1, 16 or 32.
    qint64 branchPicturePosition() const;
    void setBranchPicturePosition(qint64 value) const;
    // Root branches keep their position, other branches their offset from the parent.
    QPointF branchParentOffset() const;
    void setBranchParentOffset(QPointF offset) const;
    qint64 branchBaseline() const;
    void setBranchBaseline(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("branch.baseline"));
    }
    float branchTopGap() const { return floatAttribute(QStringLiteral("branch.topgap"), 0); }
    void setBranchTopGap(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branch.topgap"));
    }
    float branchBottomGap() const { return floatAttribute(QStringLiteral("branch.bottomgap"), 0); }
    void setBranchBottomGap(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branch.bottomgap"));
    }
    float branchLeftGap() const { return floatAttribute(QStringLiteral("branch.leftgap"), 0); }
    void setBranchLeftGap(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branch.leftgap"));
    }
    float branchRightGap() const { return floatAttribute(QStringLiteral("branch.rightgap"), 0); }
    void setBranchRightGap(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branch.rightgap"));
    }
    float branchMinWidth() const { return floatAttribute(QStringLiteral("branch.minwidth"), 40); }
    void setBranchMinWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branch.minwidth"));
    }
    // Only the exception is stored; the usual value removes it.
    bool branchFilterVisible() const
    {
        return boolAttribute(QStringLiteral("branch.filtervisible"), true);
    }
    void setBranchFilterVisible(bool value) const;
    bool branchVisible() const { return boolAttribute(QStringLiteral("branch.visible"), true); }
    void setBranchVisible(bool value) const;
    bool branchViewhidden() const
    {
        return boolAttribute(QStringLiteral("branch.viewhidden"), false);
    }
    void setBranchViewhidden(bool value) const;
    bool branchCollapsed() const
    {
        return boolAttribute(QStringLiteral("branch.collapsed"), false);
    }
    void setBranchCollapsed(bool value) const;

    // The line to the parent.
    QString branchLineTypeName() const;
    void setBranchLineTypeName(const QString &value) const
    {
        setStringForAttribute(value, p_branchLineType());
    }
    qint64 branchLineType() const;
    // Stores the type's name, which is what the getters read.
    void setBranchLineType(qint64 type) const;
    float branchLineWidth() const
    {
        return floatAttribute(QStringLiteral("branchline.linewidth"), 1);
    }
    void setBranchLineWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branchline.linewidth"));
    }
    float branchLineMaxRadius() const
    {
        return floatAttribute(QStringLiteral("branchline.maxradius"), 7);
    }
    void setBranchLineMaxRadius(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branchline.maxradius"));
    }
    float branchLineStartoffsetX() const
    {
        return floatAttribute(QStringLiteral("branchline.startoffset_x"), 0);
    }
    void setBranchLineStartoffsetX(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branchline.startoffset_x"));
    }
    float branchLineStartoffsetY() const
    {
        return floatAttribute(QStringLiteral("branchline.startoffset_y"), 0);
    }
    void setBranchLineStartoffsetY(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branchline.startoffset_y"));
    }
    float branchLineEndoffsetX() const
    {
        return floatAttribute(QStringLiteral("branchline.endoffset_x"), 0);
    }
    void setBranchLineEndoffsetX(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branchline.endoffset_x"));
    }
    float branchLineEndoffsetY() const
    {
        return floatAttribute(QStringLiteral("branchline.endoffset_y"), 0);
    }
    void setBranchLineEndoffsetY(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branchline.endoffset_y"));
    }
    qint64 branchLineDash() const
    {
        return integerAttribute(QStringLiteral("branch.line.dash"), 0);
    }
    void setBranchLineDash(qint64 value) const
    {
        setIntegerForAttribute(value, QStringLiteral("branch.line.dash"));
    }
    QColor branchLineColor() const;
    void setBranchLineColor(const QColor &value) const
    {
        setColorForAttribute(value, QStringLiteral("branch.line.color"));
    }
    bool branchLineDrawthrough() const
    {
        return boolAttribute(QStringLiteral("branchline.drawthrough"), false);
    }
    void setBranchLineDrawthrough(bool value) const
    {
        setBoolForAttribute(value, QStringLiteral("branchline.drawthrough"));
    }
    qint64 branchConnectionCap() const;

    // The shape around the title.
    qint64 branchBorderType() const { return integerAttribute(p_branchFrameType(), 0); }
    void setBranchBorderType(qint64 value) const
    {
        setIntegerForAttribute(value, p_branchFrameType());
    }
    qint64 branchFrameType() const;
    // Refused: the frame type follows the shape code (setBranchBorderType).
    [[noreturn]] void setBranchFrameType(qint64 value) const;
    float branchFrameLineWidth() const { return floatAttribute(p_branchFrameLineWidth(), 1); }
    void setBranchFrameLineWidth(float value) const
    {
        setFloatForAttribute(value, p_branchFrameLineWidth());
    }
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
    QColor branchFrameFillBgColor1() const;
    qint64 branchFrameFillColorCount() const;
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
    PMTextAttributes branchTextAttributes() const;
    void setBranchTextAttributes(const PMTextAttributes &value) const;
    std::optional<QFont> branchTextFont() const;
    // The point size branchTextFont() has, without making the font: a large
    // selection reads it for every topic.
    float branchTextFontSize() const;
    void setBranchTextFont(const std::optional<QFont> &value) const;
    QColor branchTextColor() const;
    void setBranchTextColor(const QColor &value) const;
    QColor branchTextBackgroundColor() const;
    void setBranchTextBackgroundColor(const QColor &value) const;
    PMTextAlignment branchTextAlignment() const;
    void setBranchTextAlignment(PMTextAlignment value) const;

    // The collapser.
    qint64 branchCollapserType() const;
    // Shapes 0 to 4 are stored by name; any other number removes the value.
    void setBranchCollapserType(qint64 value) const;
    QColor branchCollapserColor() const;
    void setBranchCollapserColor(const QColor &value) const;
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
    float branchCommentWidth() const
    {
        return floatAttribute(QStringLiteral("branch.comment.popupwidth"), 200);
    }
    void setBranchCommentWidth(float value) const
    {
        setFloatForAttribute(value, QStringLiteral("branch.comment.popupwidth"));
    }
    QPointF branchCommentOffset() const;
    void setBranchCommentOffset(QPointF value) const;

    // The timeline bar.
    QColor timelineBorderColor() const;
    void setTimelineBorderColor(const QColor &value) const;
    QColor timelineFillColor() const;
    void setTimelineFillColor(const QColor &value) const;
    QColor timelineFillColor2() const;
    void setTimelineFillColor2(const QColor &value) const;
    QColor timelineFillColorGrade() const;
    void setTimelineFillColorGrade(const QColor &value) const;
    QColor timelineFillColor2Grade() const;
    void setTimelineFillColor2Grade(const QColor &value) const;
    QColor timelineFontColor() const;
    void setTimelineFontColor(const QColor &value) const;
    QColor timelineFontColor2() const;
    void setTimelineFontColor2(const QColor &value) const;

private:
    mutable std::shared_ptr<PMFillStyle> _frameFillStyle;
    mutable std::shared_ptr<PMFillStyle> _collapserFillStyle;
    mutable std::shared_ptr<PMBorderStyle> _collapserBorderStyle;
    mutable std::shared_ptr<PMFillStyle> _timelineFillStyle;
    mutable std::shared_ptr<PMShadowStyle> _shadowStyle;
    mutable std::shared_ptr<PMBoundaryStyle> _boundaryStyle;
    mutable std::shared_ptr<PMBorderStyle> _borderStyle;
};
