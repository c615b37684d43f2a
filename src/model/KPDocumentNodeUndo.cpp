#include "model/KPDocumentNode.h"

#include "foundation/QNLogger.h"
#include "model/KPDocumentKeys.h"
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "properties/PMContext.h"
#include "properties/PMDefinition.h"

namespace {
namespace documentundodetail {

    const QString &undoGroupingEndKey()
    {
        static const QString key = QStringLiteral("_undoGroupingEnd");
        return key;
    }

    const QStringList &undoActivityNotifications()
    {
        static const QStringList names { platform::UndoManager::DidCloseUndoGroupNotification,
            platform::UndoManager::DidUndoChangeNotification,
            platform::UndoManager::DidRedoChangeNotification };
        return names;
    }

} // namespace documentundodetail
} // namespace

platform::UndoManager *KPDocumentNode::undoManager() const
{
    if (_deallocating || _undoDisabled > 0)
        return nullptr;
    return _undo.data();
}

void KPDocumentNode::setUndoManager(platform::UndoManager *undoManager)
{
    if (undoManager == _undo)
        return;
    _unsubscribeUndoManager();
    _undo = undoManager;
    _subscribeUndoManager();
}

void KPDocumentNode::_subscribeUndoManager()
{
    if (!_undo)
        return;
    _undoCenter = &_undo->notificationCenter();
    for (const QString &name : documentundodetail::undoActivityNotifications())
        _undoCenter->addObserver(this, name, _undo.data(),
            [this](const platform::Notification &notice) { _undoUpdate(notice.name); });
    // The centre outlives its manager, but not necessarily the document:
    // leave it while both are known to be there.
    _undoManagerWatch
        = connect(_undo.data(), &QObject::destroyed, this, &KPDocumentNode::_unwatchUndoManager);
}

void KPDocumentNode::_unsubscribeUndoManager()
{
    if (!_undo)
        return;
    _undoGroupingEnd(QString());
    _unwatchUndoManager();
}

void KPDocumentNode::_unwatchUndoManager()
{
    disconnect(_undoManagerWatch);
    if (_undoCenter)
        _undoCenter->removeObserver(this);
    _undoCenter = nullptr;
}

void KPDocumentNode::_undoUpdate(const QString &notificationName)
{
    if (_deallocating)
        return;
    PMDefinition::logger().info(QStringLiteral("### UNDO: %1").arg(notificationName));
    _notifyChange();
}

void KPDocumentNode::_notifyChange()
{
    const qint64 old = _undoCounter++;
    if (_defaultContext)
        _defaultContext->notifyPropertyChange(
            p_documentUndostatechanged, this, QVariant::fromValue(old));
}

void KPDocumentNode::_undoGroupingBegin(platform::UndoManager *manager)
{
    if (manager->groupingLevel() == 0) {
        manager->setGroupsByEvent(false);
        PMDefinition::logger().info(QStringLiteral(">>>> OPEN MANUAL UNDO GROUP"));
        manager->beginUndoGrouping();
        _manualUndoGroup = true;
    }
    if (manager->groupsByEvent() || manager->groupingLevel() == 0)
        return;
    // Every change pushes the close back: the step ends a quiet period after the last one.
    _scheduleUndoGroupingEnd(undoGroupingDelay);
}

void KPDocumentNode::_scheduleUndoGroupingEnd(double delay)
{
    platform::RunLoop::main().perform(
        this, documentundodetail::undoGroupingEndKey(), [this] { _undoGroupingEnd(QString()); },
        delay);
}

void KPDocumentNode::_undoGroupingEnd(const QString &actionName)
{
    platform::RunLoop::main().cancelPreviousPerformRequests(
        this, documentundodetail::undoGroupingEndKey());
    platform::UndoManager *manager = _undo.data();
    if (!manager)
        return;
    if (manager->isUndoing() || manager->isRedoing()) {
        // The open group is the step the playback builds, which closes when
        // the playback ends; ours is settled after that.
        if (_manualUndoGroup)
            _scheduleUndoGroupingEnd(0);
        return;
    }
    if (manager->groupsByEvent() || manager->groupingLevel() == 0) {
        // Our step was closed by someone else (an undo closes the open
        // step): give the manager its event grouping back, or the next
        // registration made outside the model would find no group.
        if (_manualUndoGroup && manager->groupingLevel() == 0)
            manager->setGroupsByEvent(true);
        _manualUndoGroup = false;
        return;
    }
    while (manager->groupingLevel() > 1)
        manager->endUndoGrouping();
    if (!actionName.isNull())
        manager->setActionName(actionName);
    const QString name = manager->undoActionName();
    if (name.isEmpty())
        PMDefinition::logger().debug(QStringLiteral("UNDO END GROUPING EMPTY UNDO ACTION NAME"));
    PMDefinition::logger().info(QStringLiteral("<<<< CLOSE MANUAL UNDO GROUP: %1").arg(name));
    _manualUndoGroup = false;
    manager->endUndoGrouping();
    manager->setGroupsByEvent(true);
}

void KPDocumentNode::undoSaveState(const QString &actionName)
{
    _undoGroupingEnd(actionName);
}

void KPDocumentNode::enableUndo()
{
    ZT_ASSERT_PARAM(_undoDisabled > 0);
    --_undoDisabled;
}

KPUndoProxy KPDocumentNode::undoActionWithTarget(const QString &actionName, const void *target)
{
    platform::UndoManager *manager = undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return {};
    if (!target)
        platform::failedParameterAssertion("target != nil", __FILE__, __LINE__);
    _undoGroupingBegin(manager);
    // Names beginning with "_" are keys of the change, not display names.
    // Undo and redo keep the name of the step they play back.
    if (!actionName.startsWith(QLatin1Char('_')) && !manager->isUndoing() && !manager->isRedoing()
        && manager->undoActionName().isEmpty())
        manager->setActionName(actionName);
    return KPUndoProxy(manager, target);
}

QVariant KPDocumentNode::documentUndostatechanged() const
{
    return QVariant::fromValue(_undoCounter);
}
