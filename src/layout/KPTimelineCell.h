#pragma once

#include "layout/KPLayoutCell.h"

#include <QColor>
#include <QPainterPath>
#include <memory>
#include <optional>
#include <vector>

class KPBranchNode;
class KPTimelineBarCell;
class KPTimelineBranchCell;
class KPTimelineRulerCell;
class QFont;
class QNDateTime;

// The one cell of the timeline layout: every dated branch as a topic above a
// horizontal time ruler, a duration bar below it for each branch that also
// has an end date, and long empty stretches of time cut out of the axis.
//
// The axis is a list of intervals laid side by side; inside an interval time
// maps linearly to x, and each break between two intervals is a gap of time
// the ruler marks as cut. y grows upward: the ruler spans -32...0, topics sit
// at y >= 20 and bars at y <= -46.
class KPTimelineCell : public KPLayoutCell
{
public:
    struct Interval
    {
        qint64 startSeconds = 0;
        qint64 endSeconds = 0;
        float leadingMargin = 100;
        float trailingMargin = 200;
        double originX = 0;
        float leftX = 0;
        float rightX = 0;
        qint64 leftSeconds = 0;
        qint64 rightSeconds = 0;
    };

    KPTimelineCell(KPLayoutContext *context, KPLayoutCell *parent, KPNode *node);
    ~KPTimelineCell() override;

    // Collects the dated branches again; the next layout pass places them.
    void reloadBranches();
    void draw(QPainter &painter) override;
    void invalidate() override;
    void invalidateLayout() override;
    void invalidateLayoutForCell(KPLayoutCell *cell) override;
    std::vector<KPLayoutCell *> subcells() const override;

    // The axis length in points, kept in the document.
    qint64 timelineLength();
    void setTimelineLength(qint32 length);
    qint64 timelineLengthMin();
    qint64 timelineLengthMax();

    // Time and x; need a layout pass first.
    double secondsPerPixel() const { return _secondsPerPixel; }
    float originAtBaseSeconds(qint64 seconds) const;
    qint64 baseSecondsAtOrigin(float x) const;
    qint64 startSecondsAtInterval(qint64 seconds) const;

    const std::vector<Interval> &intervals() const { return _intervals; }
    const std::vector<QNDateTime> &dates() const { return _dates; }
    qint64 stepSeconds() const { return _stepSeconds; }
    std::vector<KPTimelineRulerCell *> rulerCells() const;
    std::vector<KPTimelineBranchCell *> branchGroupCells() const;
    // Null while duration bars are hidden.
    std::optional<std::vector<KPTimelineBarCell *>> bandsCells() const;
    KPTimelineBranchCell *rootBranchCell() const { return _rootBranchCell.get(); }
    // The break mark between two intervals, from the ruler's bottom to its top.
    static QPainterPath timebreakPath();
    // The colour darkened toward black by the level (0...1).
    static QColor shadedColor(const QColor &colour, double level);
    // Draws text upright in a rectangle of a y-up painter.
    static void drawUprightText(QPainter &painter, const QRectF &rect, const QString &text,
        const QFont &font, const QColor &colour, int flags);

protected:
    void layout() override;
    void transformDidInvalidate() override;

private:
    void reloadBranchList(const std::vector<KPBranchNode *> &branches, bool recursive);
    void reloadBranch(KPBranchNode *branch, bool recursive);
    void setupStepAndBrackets();
    void layoutTimeline();
    void initIntervals();
    void setupScale();
    void buildIntervals();
    void positionBranches();
    void positionRules();
    const Interval &intervalForSeconds(qint64 seconds) const;
    void drawEmptyMessage(QPainter &painter);
    void drawGrid(QPainter &painter);
    void drawArrows(QPainter &painter);
    void drawCellArrow(QPainter &painter, KPTimelineBranchCell *cell, bool selected);
    void drawBarArrow(QPainter &painter, KPTimelineBarCell *bar, bool selected);
    void drawTimelineBreaks(QPainter &painter);
    QColor pageColor();

    std::vector<std::unique_ptr<KPTimelineBranchCell>> _branchesCache;
    std::vector<std::unique_ptr<KPTimelineBarCell>> _barsCache;
    std::vector<std::unique_ptr<KPTimelineBranchCell>> _branches;
    std::optional<std::vector<std::unique_ptr<KPTimelineBarCell>>> _bars;
    std::vector<std::unique_ptr<KPTimelineRulerCell>> _rulers;
    bool _needsReload = true;
    bool _reloaded = false;
    std::vector<QNDateTime> _dates;
    std::vector<Interval> _intervals;
    double _secondsPerPixel = 0;
    qint64 _stepSeconds = 0;
    float _maxTimelineLength = 0;
    float _minTimelineLength = 0;
    std::unique_ptr<KPTimelineBranchCell> _rootBranchCell;
};
