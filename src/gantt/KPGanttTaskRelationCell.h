#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <optional>

class KPGanttView;
class KPTaskNode;
class KPTaskRelationNode;
class QPainter;

// One task link of the Gantt chart: right-angled segments from the
// predecessor's bar to the successor's, ending in an open arrow head. The
// route follows the link type (0 finish-to-finish, 1 finish-to-start,
// 2 start-to-finish, 3 start-to-start) and where the bars lie:
//
//     QPainterPath path = KPGanttTaskRelationCell::constructPathForRect1(before, after, 1);
//
// Other link types have no route, so they are neither drawn nor hit.
// Main thread only.
class KPGanttTaskRelationCell
{
public:
    KPGanttTaskRelationCell(KPTaskRelationNode *link, KPGanttView *view);

    // The corner points of the route between two bars in chart coordinates;
    // empty for an unknown type.
    static QList<QPointF> routePoints(const QRectF &rect1, const QRectF &rect2, int linkType);
    static QPainterPath constructPathForRect1(
        const QRectF &rect1, const QRectF &rect2, int linkType);

    void constructCell(bool force = false);
    // The path is built again when next needed.
    void setNeedsConstruct() { _constructed = false; }
    void drawWithFrame(QPainter *painter, const QRectF &frame);
    bool hitTest(const QPointF &point);
    QRectF bounds();
    KPTaskRelationNode *node() const { return _link; }
    KPTaskNode *successorTask() const;
    KPTaskNode *predecessorTask() const;
    // The chart's colour for the link, asked when first needed unless set.
    QColor relationColor() const;
    void setRelationColor(const QColor &color) { _relationColor = color; }
    void forgetRelationColor() { _relationColor.reset(); }

    bool isAccessibilityCellActive() const;
    // "Finish To Start link from Design to Build".
    QString accessibilityCellTitle() const;

private:
    KPTaskRelationNode *_link = nullptr;
    KPGanttView *_view = nullptr;
    mutable std::optional<QColor> _relationColor;
    bool _constructed = false;
    std::optional<QPainterPath> _pathCached;
};
