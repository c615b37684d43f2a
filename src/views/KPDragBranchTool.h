#pragma once

#include "views/KPTool.h"

#include <QPointer>
#include <memory>

class KPBranchCell;
class KPBranchNode;
class PMBranchStyle;

// Moves topics with the mouse. The topic cell that sees a press turn into a
// drag makes this tool current with itself as edited object; the drag is
// then under way. Over another topic the selected topics are offered to it
// as children (the topic highlighted, a placeholder in its sub-tree);
// elsewhere a root topic, and a main topic of a custom layout, follows the
// pointer. The release re-parents or keeps the offset as one undo step;
// Escape moves nothing and puts a freely moved topic back.
class KPDragBranchTool : public KPTool
{
    Q_OBJECT

public:
    using KPTool::KPTool;
    ~KPDragBranchTool() override;

    Object editedObject() const override { return _pressed.object(); }
    // Takes the topic cell, once.
    void setEditedObject(const Object &object) override;
    bool activateTool() override;
    void startWithEvent(QEvent *event) override;
    bool onSendEvent(QObject *receiver, QEvent *event) override;
    // Ends a drag under way where the pointer last was.
    bool commitTool() override;
    // Ends a drag under way without moving anything.
    void discardTool() override;

    KPBranchCell *branchCell() const;
    bool isDragging() const { return _dragging; }
    KPBranchNode *candidate() const { return _candidate; }

    // Re-parents the branches under the parent from the index on (-1
    // appends), skipping the parent and its ancestors; the moved topics lose
    // their offsets and take the side the placeholder shows (a
    // KPBranchGroupCell::PlaceholderType).
    static void moveBranches(KPLayoutContext *context, const QList<KPBranchNode *> &branches,
        KPBranchNode *parent, qint64 index, int placeholder);

private:
    void dragTo(QPointF viewPoint, Qt::KeyboardModifiers modifiers);
    void clearPlaceholder();
    void finishDrag();
    void endGesture();

    KPToolCellObject _pressed;
    QPointer<KPBranchNode> _branch;
    bool _dragging = false;
    bool _moved = false;
    bool _freeMove = false;
    bool _shiftFree = false;
    qint64 _level = 0;
    std::shared_ptr<PMBranchStyle> _style;
    QPointF _startOffset;
    QPointF _startPoint;
    QPointer<KPBranchNode> _candidate;
    qint64 _index = -1;
    int _placeholder = 0;
    QPointer<KPBranchNode> _placeholderBranch;
};
