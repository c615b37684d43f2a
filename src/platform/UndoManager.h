#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

class NotificationCenter;

// Records undo steps and plays them back.
//
// An undo step is a top-level group of actions; an action is a closure
// registered together with the address of the object it works on (so that
// every action of one object can be removed). Undoing a step runs its actions
// in reverse order; what they register meanwhile becomes the redo step, and
// what redo registers becomes an undo step again:
//
//     undo->registerUndo(node, [node, old] { node->setTitle(old); });
//     undo->setActionName(tr("Title"));
//
// While `groupsByEvent` is on (the default), a registration made with no group
// open opens a group that closes by itself when the current turn of the run
// loop ends. Callers that group for themselves turn it off and pair
// beginUndoGrouping / endUndoGrouping.
//
// Notices (object: the manager) go to the NotificationCenter given at
// construction, by default the default centre.
//
// Main thread only.
class UndoManager : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(UndoManager)

public:
    using Action = std::function<void()>;

    static const QString CheckpointNotification;
    static const QString DidOpenUndoGroupNotification;
    static const QString WillCloseUndoGroupNotification;
    static const QString DidCloseUndoGroupNotification;
    static const QString WillUndoChangeNotification;
    static const QString DidUndoChangeNotification;
    static const QString WillRedoChangeNotification;
    static const QString DidRedoChangeNotification;

    explicit UndoManager(QObject *parent = nullptr);
    explicit UndoManager(NotificationCenter &center, QObject *parent = nullptr);
    ~UndoManager() override;

    // Where this manager posts its notices.
    NotificationCenter &notificationCenter() const { return _center; }

    // Records `action` in the open group: the undo stack normally, the redo
    // stack while undoing. Ignored while registration is disabled. A null
    // target raises an internal inconsistency, as does registering with no
    // group open while groupsByEvent is off.
    void registerUndo(const void *target, Action action);

    void beginUndoGrouping();
    // Raises an internal inconsistency when no group is open, and for the
    // outermost group while an undo or redo plays back (the step it builds).
    void endUndoGrouping();
    int groupingLevel() const;

    bool groupsByEvent() const { return _groupsByEvent; }
    void setGroupsByEvent(bool groupsByEvent);

    // Counted: registration stays off until every disable is matched by an
    // enable. An enable without a disable raises an internal inconsistency.
    void disableUndoRegistration();
    void enableUndoRegistration();
    bool isUndoRegistrationEnabled() const { return _disableCount == 0; }

    // The number of undo steps kept; 0 keeps every step.
    int levelsOfUndo() const { return _levelsOfUndo; }
    void setLevelsOfUndo(int levels);

    bool canUndo() const;
    bool canRedo() const;
    // Closes the one open group first, if any. With more than one group open
    // it raises an internal inconsistency. Asked while an undo or redo plays
    // back (by one of its actions, or by a menu or observer it set off), it
    // logs the refusal and answers false: nothing changes, and the manager
    // stays usable. Otherwise true, also with nothing to undo or redo.
    bool undo();
    bool redo();
    bool isUndoing() const { return _state == State::Undoing; }
    bool isRedoing() const { return _state == State::Redoing; }

    // Names the step being built when a group is open, otherwise the last
    // step on the undo stack (on the redo stack while undoing).
    void setActionName(const QString &name);
    // The name of the step `undo` would undo: the open group's while one is open.
    QString undoActionName() const;
    QString redoActionName() const;

    // The saved state: markClean remembers the step on top of the undo stack,
    // closing the one open group first as undo does. isClean answers whether
    // undoing and redoing have come back to that step with no new change
    // open; a redone step counts as the step it redoes.
    void markClean();
    bool isClean() const;

    // Empties both stacks, drops any open group and turns registration on.
    // A clean manager stays clean; an edited one can no longer become clean
    // by undoing, since the steps back to its saved state are gone.
    void removeAllActions();
    // Drops every action of the target; steps left empty are dropped.
    void removeAllActionsWithTarget(const void *target);

private:
    enum class State { Idle, Undoing, Redoing };
    struct Group;
    using Stack = std::vector<std::unique_ptr<Group>>;

    Group *openGroup() const;
    Group *topLevelOpenGroup() const;
    Stack &recordingStack();
    void closeGroupAtEndOfTurn();
    void trimToLevels();
    void post(const QString &name);
    void playBack(Stack &from, State state, const QString &will, const QString &did);
    void finishPlayBack();
    bool refuseWhilePlayingBack(const char *call) const;
    quint64 topStepId() const;

    NotificationCenter &_center;
    Stack _undoStack;
    Stack _redoStack;
    // Groups being built, outermost first; they are not on a stack until closed.
    std::vector<std::unique_ptr<Group>> _open;
    State _state = State::Idle;
    bool _groupsByEvent = true;
    // Set while a group's closing is announced.
    bool _closing = false;
    // Set while an undo or redo is announced, before it plays back.
    bool _announcingPlayBack = false;
    int _disableCount = 0;
    int _levelsOfUndo = 0;
    // Steps are numbered as they are opened; 0 stands for the empty stack.
    quint64 _lastStepId = 0;
    quint64 _cleanStepId = 0;
};

} // namespace platform
