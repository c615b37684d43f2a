#include "platform/UndoManager.h"

#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <algorithm>
#include <limits>

namespace platform {

const QString UndoManager::CheckpointNotification
    = QStringLiteral("UndoManagerCheckpointNotification");
const QString UndoManager::DidOpenUndoGroupNotification
    = QStringLiteral("UndoManagerDidOpenUndoGroupNotification");
const QString UndoManager::WillCloseUndoGroupNotification
    = QStringLiteral("UndoManagerWillCloseUndoGroupNotification");
const QString UndoManager::DidCloseUndoGroupNotification
    = QStringLiteral("UndoManagerDidCloseUndoGroupNotification");
const QString UndoManager::WillUndoChangeNotification
    = QStringLiteral("UndoManagerWillUndoChangeNotification");
const QString UndoManager::DidUndoChangeNotification
    = QStringLiteral("UndoManagerDidUndoChangeNotification");
const QString UndoManager::WillRedoChangeNotification
    = QStringLiteral("UndoManagerWillRedoChangeNotification");
const QString UndoManager::DidRedoChangeNotification
    = QStringLiteral("UndoManagerDidRedoChangeNotification");

namespace {
    namespace undodetail {
        const QString closeByEventKey = QStringLiteral("UndoManager.closeGroupByEvent");
        // No step has it, so a manager marked with it is never clean again.
        constexpr quint64 unreachableStepId = std::numeric_limits<quint64>::max();
    }
} // namespace

// One step, or a group nested in one. An item is either an action or a nested group.
struct UndoManager::Group
{
    struct Item
    {
        const void *target = nullptr;
        Action action;
        std::unique_ptr<Group> group;
    };

    QString actionName;
    std::vector<Item> items;
    // Which step this is; the inverse a playback builds keeps the number.
    quint64 id = 0;

    bool isEmpty() const { return items.empty(); }

    // Last registered, first undone; nested groups likewise.
    void run() const
    {
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            if (it->group)
                it->group->run();
            else
                it->action();
        }
    }

    void removeTarget(const void *target)
    {
        std::erase_if(items, [target](Item &item) {
            if (!item.group)
                return item.target == target;
            item.group->removeTarget(target);
            return item.group->isEmpty();
        });
    }
};

UndoManager::UndoManager(QObject *parent)
    : UndoManager(NotificationCenter::defaultCenter(), parent)
{
}

UndoManager::UndoManager(NotificationCenter &center, QObject *parent)
    : QObject(parent)
    , _center(center)
{
}

UndoManager::~UndoManager()
{
    RunLoop::main().cancelPreviousPerformRequests(this);
}

void UndoManager::post(const QString &name)
{
    _center.post(name, this);
}

UndoManager::Group *UndoManager::openGroup() const
{
    return _open.empty() ? nullptr : _open.back().get();
}

UndoManager::Group *UndoManager::topLevelOpenGroup() const
{
    return _open.empty() ? nullptr : _open.front().get();
}

UndoManager::Stack &UndoManager::recordingStack()
{
    return isUndoing() ? _redoStack : _undoStack;
}

int UndoManager::groupingLevel() const
{
    return int(_open.size());
}

void UndoManager::setGroupsByEvent(bool groupsByEvent)
{
    _groupsByEvent = groupsByEvent;
}

void UndoManager::registerUndo(const void *target, Action action)
{
    ZT_ASSERT_PARAM(target != nullptr);
    ZT_ASSERT_PARAM(action);
    if (!isUndoRegistrationEnabled())
        return;
    if (_open.empty()) {
        if (!_groupsByEvent)
            raiseInternalInconsistency(QStringLiteral(
                "registerUndo called with no open undo group while groupsByEvent is off"));
        beginUndoGrouping();
        RunLoop::main().performAtEndOfTurn(
            this, undodetail::closeByEventKey, [this] { closeGroupAtEndOfTurn(); });
    }
    // A new change makes what was undone unreachable; changes made by undo or redo do not.
    if (_state == State::Idle)
        _redoStack.clear();
    openGroup()->items.push_back(Group::Item { target, std::move(action), nullptr });
}

void UndoManager::closeGroupAtEndOfTurn()
{
    if (_groupsByEvent && _open.size() == 1 && _state == State::Idle)
        endUndoGrouping();
}

void UndoManager::beginUndoGrouping()
{
    post(CheckpointNotification);
    _open.push_back(std::make_unique<Group>());
    _open.back()->id = ++_lastStepId;
    post(DidOpenUndoGroupNotification);
}

void UndoManager::endUndoGrouping()
{
    if (_open.empty())
        raiseInternalInconsistency(
            QStringLiteral("endUndoGrouping called with no open undo group"));
    // The outermost group of a playback is the step being built from it; it
    // closes when the playback ends.
    if (_state != State::Idle && _open.size() == 1)
        raiseInternalInconsistency(
            QStringLiteral("endUndoGrouping called for the group of an undo or redo in progress"));
    if (_closing)
        raiseInternalInconsistency(
            QStringLiteral("endUndoGrouping called while a group is being closed"));
    {
        const QScopedValueRollback closing(_closing, true);
        post(CheckpointNotification);
        post(WillCloseUndoGroupNotification);
    }
    // The notices may have changed the groups (removeAllActions); close what is still open.
    if (!_open.empty()) {
        std::unique_ptr<Group> group = std::move(_open.back());
        _open.pop_back();
        if (!group->isEmpty()) {
            if (Group *parent = openGroup()) {
                parent->items.push_back(Group::Item { nullptr, {}, std::move(group) });
            } else {
                // Nothing to undo in an empty step, so it never reaches the stack.
                recordingStack().push_back(std::move(group));
                trimToLevels();
            }
        }
    }
    post(DidCloseUndoGroupNotification);
}

void UndoManager::disableUndoRegistration()
{
    ++_disableCount;
}

void UndoManager::enableUndoRegistration()
{
    if (_disableCount <= 0)
        raiseInternalInconsistency(QStringLiteral(
            "enableUndoRegistration called without a matching disableUndoRegistration"));
    --_disableCount;
}

void UndoManager::setLevelsOfUndo(int levels)
{
    _levelsOfUndo = std::max(0, levels);
    trimToLevels();
}

void UndoManager::trimToLevels()
{
    if (_levelsOfUndo <= 0)
        return;
    // Undoing all that is left no longer reaches the empty stack's state.
    if (int(_undoStack.size()) > _levelsOfUndo && _cleanStepId == 0)
        _cleanStepId = undodetail::unreachableStepId;
    for (Stack *stack : { &_undoStack, &_redoStack }) {
        if (int(stack->size()) > _levelsOfUndo)
            stack->erase(stack->begin(), stack->end() - _levelsOfUndo);
    }
}

bool UndoManager::canUndo() const
{
    if (!_undoStack.empty())
        return true;
    return _state == State::Idle && _open.size() == 1 && !_open.front()->isEmpty();
}

bool UndoManager::canRedo() const
{
    return !_redoStack.empty();
}

// A menu item, a shortcut or an observer may ask while a step plays back;
// an exception would end the program from the event loop, so the request is
// turned down where it is made.
bool UndoManager::refuseWhilePlayingBack(const char *call) const
{
    if (_state == State::Idle && !_announcingPlayBack)
        return false;
    qWarning().noquote() << "Undo manager:" << call
                         << "asked while an undo or redo is in progress; refused";
    return true;
}

bool UndoManager::undo()
{
    if (refuseWhilePlayingBack("undo"))
        return false;
    if (_open.size() > 1)
        raiseInternalInconsistency(QStringLiteral("undo called with too many nested undo groups"));
    if (_open.size() == 1)
        endUndoGrouping();
    playBack(_undoStack, State::Undoing, WillUndoChangeNotification, DidUndoChangeNotification);
    return true;
}

bool UndoManager::redo()
{
    if (refuseWhilePlayingBack("redo"))
        return false;
    if (!_open.empty())
        raiseInternalInconsistency(QStringLiteral("redo called with an open undo group"));
    playBack(_redoStack, State::Redoing, WillRedoChangeNotification, DidRedoChangeNotification);
    return true;
}

quint64 UndoManager::topStepId() const
{
    return _undoStack.empty() ? 0 : _undoStack.back()->id;
}

void UndoManager::markClean()
{
    if (_state == State::Idle && _open.size() == 1)
        endUndoGrouping();
    _cleanStepId = topStepId();
}

bool UndoManager::isClean() const
{
    if (_state != State::Idle)
        return false;
    const bool changeOpen = std::any_of(
        _open.begin(), _open.end(), [](const auto &group) { return !group->isEmpty(); });
    return !changeOpen && topStepId() == _cleanStepId;
}

void UndoManager::playBack(Stack &from, State state, const QString &will, const QString &did)
{
    if (from.empty() || _state != State::Idle)
        return;
    post(CheckpointNotification);
    {
        const QScopedValueRollback announcing(_announcingPlayBack, true);
        post(will);
    }
    // An observer may have emptied the stacks meanwhile.
    if (from.empty())
        return;
    const std::unique_ptr<Group> step = std::move(from.back());
    from.pop_back();

    // The inverse step is built in a group of its own that raises no open or
    // close notices: watchers count it as the undo or redo it is part of.
    _state = state;
    _open.push_back(std::make_unique<Group>());
    _open.front()->actionName = step->actionName;
    _open.front()->id = step->id;
    try {
        step->run();
    } catch (...) {
        finishPlayBack();
        throw;
    }
    finishPlayBack();
    post(did);
}

void UndoManager::finishPlayBack()
{
    // Groups an action left open belong to the inverse step.
    while (_open.size() > 1) {
        std::unique_ptr<Group> nested = std::move(_open.back());
        _open.pop_back();
        if (!nested->isEmpty())
            _open.back()->items.push_back(Group::Item { nullptr, {}, std::move(nested) });
    }
    std::unique_ptr<Group> inverse = std::move(_open.front());
    _open.clear();
    Stack &to = recordingStack();
    _state = State::Idle;
    if (!inverse->isEmpty()) {
        to.push_back(std::move(inverse));
        trimToLevels();
    }
}

void UndoManager::setActionName(const QString &name)
{
    if (Group *group = topLevelOpenGroup()) {
        group->actionName = name;
        return;
    }
    Stack &stack = recordingStack();
    if (!stack.empty())
        stack.back()->actionName = name;
}

QString UndoManager::undoActionName() const
{
    if (_state == State::Idle && !_open.empty())
        return _open.front()->actionName;
    return _undoStack.empty() ? QString() : _undoStack.back()->actionName;
}

QString UndoManager::redoActionName() const
{
    return _redoStack.empty() ? QString() : _redoStack.back()->actionName;
}

void UndoManager::removeAllActions()
{
    RunLoop::main().cancelPreviousPerformRequests(this);
    _cleanStepId = isClean() ? 0 : undodetail::unreachableStepId;
    _undoStack.clear();
    _redoStack.clear();
    _disableCount = 0;
    if (_state == State::Idle) {
        _open.clear();
        return;
    }
    // An undo or redo in progress keeps its inverse step, emptied.
    _open.resize(1);
    _open.front()->items.clear();
}

void UndoManager::removeAllActionsWithTarget(const void *target)
{
    // Dropping a target's actions changes no content: a clean manager stays clean.
    const bool clean = isClean();
    for (Stack *stack : { &_undoStack, &_redoStack }) {
        for (auto &group : *stack)
            group->removeTarget(target);
        std::erase_if(*stack, [](const auto &group) { return group->isEmpty(); });
    }
    for (auto &group : _open)
        group->removeTarget(target);
    if (clean)
        _cleanStepId = topStepId();
}

} // namespace platform
