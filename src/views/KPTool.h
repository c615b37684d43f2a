#pragma once

#include "layout/KPLayoutContext.h"
#include "model/KPNode.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <functional>
#include <variant>

class QAbstractScrollArea;
class KPDocument;
class KPLayoutCell;
class KPNode;
class KPToolManager;
class KPWindowControlling;
class QDropEvent;
class QEvent;
class QWidget;

// The base of every editing tool: an interaction on a canvas that lasts
// longer than one event. The tool manager makes one per activation, makes
// it current, starts it with the triggering event and offers it every input
// event of the application before normal dispatch while it is current. A
// gesture is a small state machine driven by those events, never a nested
// event loop.
//
// Ending: commitTool() stores what the tool holds, discardTool() ends it
// without storing; resigning does both. The manager may commit a tool twice
// (finalizing, then resigning inside the discard), so commitTool() of every
// tool stores nothing the second time. While a tool edits (beginEditing()
// up to endEditing()) a save of its document commits it first.
class KPTool : public QObject, public KPLayoutContextObserving::WillInvalidate
{
    Q_OBJECT

public:
    // The object a tool works on: a node, a cell, or nothing.
    using Object = std::variant<std::monostate, KPNode *, KPLayoutCell *>;

    explicit KPTool(KPToolManager *manager);
    ~KPTool() override;
    Q_DISABLE_COPY_MOVE(KPTool)

    KPToolManager *manager() const { return _manager; }

    // Base: never in a style template.
    virtual bool shouldBeActivateInContext(KPLayoutContext *context) const;
    void setContext(KPLayoutContext *context);
    KPLayoutContext *context() const { return _context; }
    // Base: ignores the object and answers nothing.
    virtual void setEditedObject(const Object &object);
    virtual Object editedObject() const { return {}; }

    bool becomeCurrentTool() { return activateTool(); }
    // Base: the tool becomes active; the context must be set.
    virtual bool activateTool();
    // The triggering event, or null. Base: nothing.
    virtual void startWithEvent(QEvent *event);
    // Every input event the application is about to dispatch while this tool
    // is current; true consumes it. Base: false.
    virtual bool onSendEvent(QObject *receiver, QEvent *event);

    // A system drag over the canvas or dropped on it (the drop tool);
    // base: no operation, nothing dropped.
    virtual Qt::DropAction draggingUpdated(QDropEvent *event);
    virtual bool performDragOperation(QDropEvent *event);

    void beginEditing();
    void endEditing();
    // Base: nothing to store, true. False refuses to end.
    virtual bool commitTool();
    bool commitEditing();
    virtual void discardTool();
    void discardEditing();
    bool resignCurrentTool();

    void notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context) override;

    bool isActive() const { return _isActive; }
    bool isEditing() const { return _isEditing; }
    // The text view the tool edits in; base: none.
    virtual QWidget *textView() const { return nullptr; }
    // Whether its document may be saved now. Base: only while inactive.
    virtual bool allowsSaving() const { return !_isActive; }

    // The context's view (the canvas), its window's controller and document.
    QWidget *canvasView() const;
    KPWindowControlling *controller() const;
    KPDocument *document() const;
    KPDocumentNode *documentNode() const;
    // A press or a double click: how a drag a cell hands over begins.
    static bool isMousePress(const QEvent *event);
    // A mouse event's pointer in the canvas view's coordinates (y up),
    // whichever widget it was addressed to.
    QPointF viewPointOfEvent(const QEvent *event) const;
    // Calls the handler whenever a list scrolls (either scroller), for as
    // long as the receiver lives.
    static void onScrolled(
        QAbstractScrollArea *area, QObject *receiver, const std::function<void()> &handler);
    // Scrolls the canvas so a point in its view coordinates shows, as a drag
    // near the edge expects.
    void autoscrollTo(QPointF viewPoint) const;

    // The events of a mouse drag a tool runs: each move with the left button
    // held (the canvas follows the pointer), the left release, and Escape
    // (without a handler it is held back like any other input). Answers
    // whether the event was taken; every input event is, while the drag runs.
    struct DragHandlers
    {
        std::function<void(QPointF viewPoint, Qt::KeyboardModifiers modifiers)> moved;
        std::function<void(QPointF viewPoint, Qt::KeyboardModifiers modifiers)> released;
        std::function<void()> escaped;
    };
    bool handleDragEvent(QEvent *event, const DragHandlers &handlers);

protected:
    // The node an edited object names, which must be one of a kind: a
    // programming error otherwise.
    static KPNode *requiredNode(const Object &object, bool (KPNode::*isKind)() const);
    // Hears every change of the node's document while on; `observing`
    // holds the state, so turning it on or off twice does nothing.
    void observeDocumentOf(KPNode *node, bool on, bool &observing);
    // What setContext does after discarding an active tool: the tool
    // observes the new context instead, staying active.
    void moveToContext(KPLayoutContext *context);
    virtual void contextWillChange() { }
    virtual void contextDidChange() { }

private:
    KPToolManager *_manager;
    QPointer<KPLayoutContext> _context;
    bool _isActive = false;
    bool _isEditing = false;
    QMetaObject::Connection _saveConnection;
};

// The cell a drag tool starts from, kept as its edited object (the manager
// compares objects to reuse a current tool) and found again by its node, as
// a relayout may replace the cells.
class KPToolCellObject
{
public:
    // Takes a cell once; false for anything else.
    bool take(const KPTool::Object &object);
    KPTool::Object object() const;
    KPNode *node() const { return _node; }
    void clear();

private:
    KPLayoutCell *_cell = nullptr;
    QPointer<KPNode> _node;
};
