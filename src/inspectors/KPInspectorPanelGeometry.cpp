/*
 * Computes panel positions from plain rectangles, with no widget or stored state. One function
 * lays out the starting stack, one tells a click from a drag, and snapFrame pulls a moving frame
 * first to the other panels and then to the visible frame, whose limits come last and so prevail.
 */
#include "inspectors/KPInspectorPanelGeometry.h"

#include <cstdlib>

namespace KPInspectorPanelGeometry {

namespace {

    constexpr int alignDistance = 32;
    constexpr int dockDistance = 16;
    constexpr int besideDistance = 24;
    constexpr int keptHeight = 24;
    constexpr int keptWidth = 40;
    // What stays on screen of a panel dragged off the left edge.
    constexpr int keptInside = 24;

    // Edges as the rules name them; QRect's right() and bottom() are one short.
    int rightOf(const QRect &r)
    {
        return r.x() + r.width();
    }

    int bottomOf(const QRect &r)
    {
        return r.y() + r.height();
    }

    bool near(int a, int b, int distance)
    {
        // Inclusive: a difference of 32 is near at distance 32, 33 is not.
        return std::abs(a - b) <= distance;
    }

} // namespace

QList<QPoint> stackedTopRights(const QRect &visible, int screenBottom, const QList<QSize> &sizes)
{
    QList<QPoint> corners;
    const QPoint start(rightOf(visible) - screenInset, visible.y() + screenInset);
    QPoint point = start;
    for (qsizetype i = 0; i < sizes.size(); ++i) {
        const QSize size = sizes.at(i);
        // With the right edge at 1000, top 0, bottom 800 and three 200 x 300 panels, the corners
        // are (996, 4), (996, 312) and, since 620 + 300 passes 800, (792, 4). The first panel
        // never wraps, however tall, as it has no predecessor to step left of.
        if (i > 0 && point.y() + size.height() > screenBottom)
            point = QPoint(point.x() - sizes.at(i - 1).width() - screenInset, start.y());
        corners << point;
        point.ry() += size.height() + stackGap;
    }
    return corners;
}

bool startsDrag(const QPoint &down, const QPoint &now)
{
    return std::abs(now.x() - down.x()) > dragThreshold
        || std::abs(now.y() - down.y()) > dragThreshold;
}

Snap snapFrame(const QRect &proposed, const QList<QRect> &others, const QRect &visible)
{
    Snap snap { proposed, -1 };
    // An alias into the result, so each rule sees the frame as the earlier ones left it.
    QRect &frame = snap.frame;
    for (qsizetype i = 0; i < others.size(); ++i) {
        const QRect &other = others.at(i);
        // Against a 200 x 300 panel at (100, 100), a frame at (120, 390) moves to (100, 400) and
        // docks. Left-aligned frames skip the side-by-side rules.
        if (near(frame.x(), other.x(), alignDistance)) {
            frame.moveLeft(other.x());
            if (near(frame.y(), bottomOf(other), dockDistance)) {
                frame.moveTop(bottomOf(other));
                snap.dockTarget = int(i);
            }
            continue;
        }
        if (near(frame.x(), rightOf(other), besideDistance))
            frame.moveLeft(rightOf(other) + screenInset);
        else if (near(rightOf(frame), other.x(), besideDistance))
            frame.moveLeft(other.x() - screenInset - frame.width());
        if (near(frame.y(), other.y(), besideDistance))
            frame.moveTop(other.y());
    }
    if (near(rightOf(frame), rightOf(visible), alignDistance))
        frame.moveLeft(rightOf(visible) - screenInset - frame.width());
    else if (near(frame.x(), visible.x(), alignDistance))
        frame.moveLeft(visible.x() + screenInset);
    if (bottomOf(visible) - frame.y() < keptHeight)
        frame.moveTop(bottomOf(visible) - keptHeight);
    // A 200-wide frame at x -300 comes back to -176, leaving 24 points in view.
    if (rightOf(frame) - visible.x() < keptWidth)
        frame.moveLeft(visible.x() + keptInside - frame.width());
    // Runs after the bottom rule, so the top edge, where the header is, wins in a very low visible
    // frame.
    if (frame.y() < visible.y() + screenInset)
        frame.moveTop(visible.y() + screenInset);
    if (rightOf(visible) - frame.x() < keptWidth)
        frame.moveLeft(rightOf(visible) - keptWidth);
    return snap;
}

} // namespace KPInspectorPanelGeometry
