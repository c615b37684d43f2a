#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where floating inspector panels go, in screen coordinates (y down), kept
// apart from any window so the rules can be checked on their own.
namespace KPInspectorPanelGeometry {

constexpr int screenInset = 4;
constexpr int stackGap = 8;
constexpr int dragThreshold = 2;

// The top-right corners of panels stacked down from the top-right of the
// visible frame, 4 points inside; a panel that would reach below the screen
// (`screenBottom`) starts a new column left of the previous panel.
QList<QPoint> stackedTopRights(const QRect &visible, int screenBottom, const QList<QSize> &sizes);

// A press in a header turns into a drag once the mouse moved more than 2
// points either way.
bool startsDrag(const QPoint &down, const QPoint &now);

// A dragged panel's frame after snapping to the other panels and to the
// visible frame of its screen; `dockTarget` is the index of the panel it
// snapped directly under, or -1.
struct Snap
{
    QRect frame;
    int dockTarget = -1;
};
Snap snapFrame(const QRect &proposed, const QList<QRect> &others, const QRect &visible);

} // namespace KPInspectorPanelGeometry
