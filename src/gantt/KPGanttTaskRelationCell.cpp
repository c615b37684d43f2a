/*
 * Turns one task link into a painter path and serves drawing, hit testing and bounds from it. The
 * link supplies the two tasks and the type, the view supplies the bars' frames, routePoints picks
 * the corners, and constructPathForRect1 joins them and adds the arrow head. The path is built
 * lazily: bounds, drawWithFrame and hitTest call constructCell first, which returns at once while
 * the cached path still counts as good. Nothing here watches the bars, so after they move the path
 * stays as it was until setNeedsConstruct or a forced constructCell.
 */
#include "gantt/KPGanttTaskRelationCell.h"

#include "foundation/graphics/NSBezierPathAdditions.h"
#include "gantt/KPGanttTaskBarCell.h"
#include "gantt/KPGanttView.h"
#include "model/KPBranchNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/PMTaskStyle.h"

#include <QCoreApplication>
#include <QPainter>
#include <QtMath>

KPGanttTaskRelationCell::KPGanttTaskRelationCell(KPTaskRelationNode *link, KPGanttView *view)
    : _link(link)
    , _view(view)
{
}

QList<QPointF> KPGanttTaskRelationCell::routePoints(
    const QRectF &rect1, const QRectF &rect2, int linkType)
{
    // Suffix 1 is the predecessor's bar and 2 the successor's; e is a right edge, m a vertical
    // middle and b a bottom, with y growing downwards.
    const double x1 = rect1.x(), y1 = rect1.y(), h1 = rect1.height();
    const double x2 = rect2.x(), y2 = rect2.y(), h2 = rect2.height();
    const double e1 = x1 + rect1.width(), e2 = x2 + rect2.width();
    const double m1 = y1 + h1 / 2, m2 = y2 + h2 / 2, b1 = y1 + h1;
    switch (linkType) {
    case 0: {
        // The vertical run stands 10 points beyond the later finish, so it clears both bars:
        // finishes at 50 and 80 put it at x = 90.
        const double x = std::max(e1, e2) + 10;
        return { { e1, m1 }, { x, m1 }, { x, m2 }, { e2, m2 } };
    }
    case 3: {
        const double x = std::min(x1, x2) - 10;
        return { { x1, m1 }, { x, m1 }, { x, m2 }, { x2, m2 } };
    }
    case 1: {
        // The short route needs a successor reaching more than 5 points past e1. Bars (0, 0, 50,
        // 10) and (60, 20, 40, 10) give (50, 5), (60, 5), (60, 20), ending on the top edge; a
        // successor that is not below is met at its bottom edge.
        if (x2 > e1 - 10 && e2 > e1 + 5) {
            const double x = std::max(x2, e1 + 5);
            const double y = y2 > b1 ? y2 : y2 + h2;
            return { { e1, m1 }, { x, m1 }, { x, y } };
        }
        // Otherwise the line doubles back 2 points outside the successor's bar and enters from the
        // left. With the same predecessor, a successor at (20, 20, 30, 10) gives g = 18, a turn at
        // x = 10 and the end at (20, 25).
        const double g = b1 < y2 ? y2 - 2 : y2 + h2 + 2;
        return { { e1, m1 }, { e1 + 5, m1 }, { e1 + 5, g }, { x2 - 10, g }, { x2 - 10, m2 },
            { x2, m2 } };
    }
    case 2: {
        // The direct line takes 15 points between the bars, 5 for the stub at the predecessor and
        // 10 for the run into the finish. With less room it detours through k, 10 points off the
        // predecessor's middle.
        if (x1 >= e2 + 15)
            return { { x1, m1 }, { x1 - 5, m1 }, { x1 - 5, m2 }, { e2, m2 } };
        const double k = y2 > b1 ? m1 + 10 : m1 - 10;
        return { { x1, m1 }, { x1 - 5, m1 }, { x1 - 5, k }, { e2 + 10, k }, { e2 + 10, m2 },
            { e2, m2 } };
    }
    default:
        return {};
    }
}

QPainterPath KPGanttTaskRelationCell::constructPathForRect1(
    const QRectF &rect1, const QRectF &rect2, int linkType)
{
    const QList<QPointF> points = routePoints(rect1, rect2, linkType);
    QPainterPath path;
    // An unknown type yields no points, and first() must not be called on an empty list.
    if (points.size() < 2)
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points[i]);
    // The open arrow head: the last 4 points of the line turned 30 degrees
    // to either side about its end.
    const QPointF end = points.last();
    const QPointF from = points[points.size() - 2];
    // The angle looks back from the tip along the last segment. A drop from (60, 5) to (60, 20)
    // gives -90 degrees, so the barbs end near (62, 16.5) and (58, 16.5).
    const double angle = std::atan2(from.y() - end.y(), from.x() - end.x());
    for (const double turn : { qDegreesToRadians(30.0), qDegreesToRadians(-30.0) }) {
        path.moveTo(end);
        path.lineTo(end + QPointF(4 * std::cos(angle + turn), 4 * std::sin(angle + turn)));
    }
    return path;
}

KPTaskNode *KPGanttTaskRelationCell::successorTask() const
{
    return _link ? _link->successorTask() : nullptr;
}

KPTaskNode *KPGanttTaskRelationCell::predecessorTask() const
{
    return _link ? _link->predecessorTask() : nullptr;
}

QColor KPGanttTaskRelationCell::relationColor() const
{
    // The black used without a view or link is kept too, until forgetRelationColor or
    // setRelationColor replaces it.
    if (!_relationColor)
        _relationColor = _view && _link ? _view->relationColor(_link) : QColor(Qt::black);
    return *_relationColor;
}

void KPGanttTaskRelationCell::constructCell(bool force)
{
    if (_constructed && !force)
        return;
    // The old path goes before the checks, so a link whose task was hidden is not drawn at its
    // former place. The early returns leave _constructed false, and the next use tries again.
    _pathCached.reset();
    _constructed = false;
    KPTaskNode *successor = successorTask();
    KPTaskNode *predecessor = predecessorTask();
    // A null link gives null tasks and ends here, which is why _link can be used unchecked below.
    if (!successor || !predecessor || KPGanttTaskBarCell::isTaskHidden(successor)
        || KPGanttTaskBarCell::isTaskHidden(predecessor) || !_view)
        return;
    KPGanttTaskBarCell *before = _view->cellForTask(predecessor);
    KPGanttTaskBarCell *after = _view->cellForTask(successor);
    if (!before || !after)
        return;
    const QRectF rect1 = _view->convertBoundsForRow(before->taskFrame(), _view->rowForCell(before));
    const QRectF rect2 = _view->convertBoundsForRow(after->taskFrame(), _view->rowForCell(after));
    _pathCached = constructPathForRect1(rect1, rect2, _link->linkType());
    _constructed = true;
}

QRectF KPGanttTaskRelationCell::bounds()
{
    constructCell();
    return _pathCached ? _pathCached->boundingRect() : QRectF();
}

void KPGanttTaskRelationCell::drawWithFrame(QPainter *painter, const QRectF &frame)
{
    constructCell();
    if (!_pathCached || _pathCached->isEmpty())
        return;
    // Bounds of a straight line have no area, so meeting is tested with an
    // outline a point wide.
    if (!_pathCached->boundingRect().adjusted(-1, -1, 1, 1).intersects(frame))
        return;
    painter->save();
    if (painter->device() && painter->device()->devicePixelRatioF() == 1.0)
        painter->translate(0.5, 0.5);
    painter->setPen(QPen(relationColor(), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(*_pathCached);
    painter->restore();
}

bool KPGanttTaskRelationCell::hitTest(const QPointF &point)
{
    constructCell();
    return _pathCached && RoundedPolygons::strokeContainsPoint(*_pathCached, point, 1 + 3);
}

bool KPGanttTaskRelationCell::isAccessibilityCellActive() const
{
    KPTaskNode *successor = successorTask();
    KPTaskNode *predecessor = predecessorTask();
    return successor && predecessor && !KPGanttTaskBarCell::isTaskHidden(successor)
        && !KPGanttTaskBarCell::isTaskHidden(predecessor);
}

QString KPGanttTaskRelationCell::accessibilityCellTitle() const
{
    const auto titleOf = [](KPTaskNode *task) {
        KPBranchNode *branch = task ? task->parentBranch() : nullptr;
        return branch ? branch->title() : QString();
    };
    const QString type
        = _link ? KPTaskRelationNode::stringFromLinkType(_link->linkType()) : QString();
    // One arg call fills all three places, so a task title containing "%3" is not taken for a
    // placeholder.
    return QCoreApplication::translate("KPGanttTaskRelationCell", "%1 link from %2 to %3")
        .arg(type.isEmpty() ? QCoreApplication::translate("KPGanttTaskRelationCell", "Task") : type,
            titleOf(predecessorTask()), titleOf(successorTask()));
}
