#pragma once

#include <QColor>
#include <QList>
#include <QString>

class PMBranchStyle;

// What drawing a topic, its lines and its collapse button reads of a branch
// style, resolved once. Topic cells keep one until their layout is
// invalidated, so a redraw costs no style lookups; the getters carry the
// style's names.
class KPBranchAppearance
{
public:
    // Implicit: the drawers take a style wherever they take an appearance.
    KPBranchAppearance(const PMBranchStyle &style); // NOLINT(google-explicit-constructor)

    qint64 branchBorderType() const { return _borderType; }
    qint64 branchFrameType() const { return _frameType; }
    float borderCornerWidth() const { return _cornerWidth; }
    float borderCornerHeight() const { return _cornerHeight; }
    float branchFrameLineWidth() const { return _frameLineWidth; }
    QColor branchFrameLineColor() const { return _frameLineColor; }
    QColor branchFrameFillColor() const { return _fillColor; }
    QColor branchFrameFillAltColor() const { return _fillAltColor; }
    qint64 branchFillType() const { return _fillType; }
    qint64 branchFillPattern() const { return _fillPattern; }
    float branchFrameFillAngle() const { return _fillAngle; }
    const QList<QColor> &levelColors() const { return _levelColors; }
    QColor branchFrameInnerColor() const { return _innerColor; }
    float branchFrameInnerWidth() const { return _innerWidth; }
    qint64 branchShadowType() const { return _shadowType; }
    QColor branchFrameShadowColor() const { return _shadowColor; }
    qint64 branchFrameShadowWidth() const { return _shadowWidth; }
    qint64 branchFrameShadowOffset() const { return _shadowOffset; }
    float branchFrameShadowAngle() const { return _shadowAngle; }
    float branchTopGap() const { return _topGap; }
    float branchBottomGap() const { return _bottomGap; }
    float branchLeftGap() const { return _leftGap; }
    float branchRightGap() const { return _rightGap; }

    qint64 branchLineType() const { return _lineType; }
    // The line type's name is exactly "branchline".
    bool isPlainBranchLine() const { return _plainBranchLine; }
    float branchLineWidth() const { return _lineWidth; }
    QColor branchLineColor() const { return _lineColor; }
    qint64 branchLineDash() const { return _lineDash; }
    float branchLineMaxRadius() const { return _lineMaxRadius; }
    bool hasLineOffsets() const { return _lineOffsets; }
    qint64 branchConnectionCap() const { return _connectionCap; }
    bool branchLineDrawthrough() const { return _lineDrawthrough; }
    qint64 branchBaseline() const { return _baseline; }

    QColor branchCollapserColor() const { return _collapserColor; }
    QColor branchCollapserFillColor() const { return _collapserFillColor; }
    QColor branchCollapserFillAltColor() const { return _collapserFillAltColor; }
    QColor branchCollapserLineColor() const { return _collapserLineColor; }
    QColor branchTextColor() const { return _textColor; }
    // The title's background; invalid when none is set or it is too faint
    // to see.
    QColor branchTextBackgroundColor() const { return _textBackgroundColor; }

private:
    qint64 _borderType;
    qint64 _frameType;
    float _cornerWidth;
    float _cornerHeight;
    float _frameLineWidth;
    QColor _frameLineColor;
    QColor _fillColor;
    QColor _fillAltColor;
    qint64 _fillType;
    qint64 _fillPattern;
    float _fillAngle;
    QList<QColor> _levelColors;
    QColor _innerColor;
    float _innerWidth;
    qint64 _shadowType;
    QColor _shadowColor;
    qint64 _shadowWidth;
    qint64 _shadowOffset;
    float _shadowAngle;
    float _topGap;
    float _bottomGap;
    float _leftGap;
    float _rightGap;
    qint64 _lineType;
    bool _plainBranchLine;
    float _lineWidth;
    QColor _lineColor;
    qint64 _lineDash;
    float _lineMaxRadius;
    bool _lineOffsets;
    qint64 _connectionCap;
    bool _lineDrawthrough;
    qint64 _baseline;
    QColor _collapserColor;
    QColor _collapserFillColor;
    QColor _collapserFillAltColor;
    QColor _collapserLineColor;
    QColor _textColor;
    QColor _textBackgroundColor;
};
