#pragma once

#include "views/KPDropTool.h"

#include <QPointer>

class KPLayoutCell;

// Moves the selected floating pictures and texts with the mouse. The view
// makes it current with the cell of the pressed object once the press turns
// into a drag. The objects follow the pointer; over a topic they are tied to
// it and shown at their starting places; Shift keeps them free of topics.
// Released over a topic, a single floating picture becomes the topic's
// picture (drop zones 1 to 3), stays tied to it (4) or becomes an image
// attachment (5); with Alt the floating pictures become the topic's picture.
// The move from the starting state to the final one is the undo step.
class KPDragFloatingTool : public KPDropTool
{
    Q_OBJECT

public:
    using KPDropTool::KPDropTool;
    ~KPDragFloatingTool() override;

    Object editedObject() const override { return _pressed.object(); }
    // Takes the pressed object's cell, once.
    void setEditedObject(const Object &object) override { _pressed.take(object); }
    bool activateTool() override;
    void startWithEvent(QEvent *event) override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    // Ends a drag under way where the pointer last was.
    bool commitTool() override;
    // Ends a drag under way and puts every object back.
    void discardTool() override;

    bool isDragging() const { return _dragging; }
    // The same place measured from another anchor: the anchors are the
    // centres of the cells in canvas coordinates, (0, 0) without a cell.
    static QPointF convertOffset(QPointF offset, KPLayoutCell *from, KPLayoutCell *to);

private:
    struct Dragged
    {
        QPointer<KPNode> node;
        QPointer<KPNode> startTarget;
        QPointF startOffset;
    };

    void initDrag();
    void performDrag(QPointF viewPoint, Qt::KeyboardModifiers modifiers);
    void completeDrag(Qt::KeyboardModifiers modifiers);
    bool completePictureOverTopic(const Dragged &dragged, KPBranchNode *topic);
    void putBack(const Dragged &dragged);
    void endGesture();
    KPLayoutCell *cellOf(KPNode *node) const;
    bool isSinglePicture() const;

    KPToolCellObject _pressed;
    QList<Dragged> _dragged;
    QPointer<KPBranchNode> _over;
    QPointer<KPBranchNode> _lastTarget;
    QPointF _pointer;
    Qt::KeyboardModifiers _modifiers;
    QPointF _startPoint;
    QPointF _currentPoint;
    bool _dragging = false;
};
