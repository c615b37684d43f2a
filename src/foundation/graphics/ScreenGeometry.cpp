/*
 * Measures the screens, flips points and rectangles between y-down and y-up coordinates, and finds
 * the screen a window mostly lies on. Screens are read afresh at each call, with nothing cached.
 */
#include "foundation/graphics/ScreenGeometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

namespace ScreenGeometry {

qreal zeroScreenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

QRectF allScreensFrame()
{
    // Uniting with a null rectangle returns the other one, so the first screen needs no special
    // case.
    QRectF frame;
    for (const QScreen *screen : QGuiApplication::screens())
        frame = frame.united(screen->geometry());
    return frame;
}

QPointF convertFromCGCoordinatePoint(QPointF point, qreal height)
{
    return { point.x(), height - point.y() };
}

QPointF convertToCGCoordinatePoint(QPointF point, qreal height)
{
    return convertFromCGCoordinatePoint(point, height);
}

QRectF convertFromCGCoordinateRect(const QRectF &rect, qreal height)
{
    // The origin moves to the opposite edge, so the height is subtracted too: with H = 1080, y =
    // 100 and height 200 become y = 780, and a second flip gives 100 again.
    return { rect.x(), height - rect.y() - rect.height(), rect.width(), rect.height() };
}

QRectF convertToCGCoordinateRect(const QRectF &rect, qreal height)
{
    return convertFromCGCoordinateRect(rect, height);
}

int indexOfLargestOverlap(const QRectF &window, const QList<QRectF> &screens)
{
    int best = -1;
    qreal bestArea = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRectF overlap = screens[i].intersected(window);
        const qreal area = overlap.width() * overlap.height();
        // Strictly greater, so a tie keeps the earlier screen and an empty overlap, area 0, is
        // never chosen.
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

QScreen *screenContainingWindow(const QWindow *window)
{
    if (!window)
        return nullptr;
    // The frames are built in this list's order, so the index found fits both.
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRectF> frames;
    for (const QScreen *screen : screens)
        frames.append(screen->geometry());
    const int index = indexOfLargestOverlap(window->frameGeometry(), frames);
    return index < 0 ? nullptr : screens[index];
}

} // namespace ScreenGeometry
