#pragma once

#include <QPointF>
#include <Qt>

// A mouse event as the map view hands it to its layout context: the view maps
// the pointer into its own coordinates (y up) once, and cells convert from
// there. The view sends presses and moves, and, while a cell tracks the
// mouse, the drags and the release that follow.
struct KPMouseEvent
{
    enum Type { Down, Dragged, Up, Moved };

    Type type = Down;
    QPointF location;
    Qt::MouseButton button = Qt::LeftButton;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    int clickCount = 1;

    bool isLeftDown() const { return type == Down && button == Qt::LeftButton; }
    // Control, Option (Alt) or Command (Meta): the canvas keeps such clicks.
    bool hasCommandModifier() const
    {
        return modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    }
};
