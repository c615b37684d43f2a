/*
 * Switches the document between time scales and runs what depends on the scale: the date
 * formatter, the project, its scheduling engine and task synchronisation. setTimeScaleType()
 * converts the tasks and, for project management, starts a scheduling pass through
 * scheduleOutsideUndo(). pmEngine() builds the engine on demand, after analizeAndFix() has removed
 * links that lead nowhere. The shared gates are _timeScaleType, _loading and the undo pause count,
 * so the order in which these change decides whether an engine can be made.
 */
#include "model/KPDocumentNode.h"

#include "dates/QNDateTimeFormatter.h"
#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentKeys.h"
#include "model/KPDocumentLayout.h"
#include "platform/Bundle.h"
#include "platform/UndoManager.h"
#include "properties/PMContext.h"
#include "properties/PMReference.h"

namespace documenttimescaledetail {

bool isDateScale(qint32 type)
{
    // Relies on the date scales being consecutive in the enumeration; a scale placed between these
    // bounds counts as a date scale.
    return type >= KPDocumentTimeScaleDaily && type <= KPDocumentTimeScaleGeological;
}

// Task management shows whole days or whole weeks.
qint32 coarsened(qint32 resolution)
{
    if (resolution < 0)
        return resolution;
    // Resolutions 0 to 2 become 2 and those from 3 up become 5; a negative value passes unchanged.
    return resolution < 3 ? 2 : 5;
}

} // namespace documenttimescaledetail

qint32 KPDocumentNode::defaultDateResolutionForScaleType(qint32 type)
{
    return documenttimescaledetail::isDateScale(type) ? 0 : 2;
}

QNDateTimeFormatter &KPDocumentNode::timeScaleFormatter()
{
    if (!_timeScaleFormatter) {
        _timeScaleFormatter = std::make_unique<QNDateTimeFormatter>();
        _timeScaleFormatter->setFormatType(QNDateTimeFormatter::formatTypeForScale(_timeScaleType));
    }
    return *_timeScaleFormatter;
}

// Counts the branches whose task has a begin or end date that setTimeScaleType(type) would erase.
// It is 0 when the scale would not change or is not a date scale now.
qint64 KPDocumentNode::branchesLosingDates(qint32 type)
{
    if (type == _timeScaleType || !documenttimescaledetail::isDateScale(_timeScaleType))
        return 0;
    KPTaskSupport *support = KPTaskSupport::installed();
    if (!support)
        return 0;
    qint64 count = 0;
    for (KPBranchNode *branch : allBranches()) {
        KPNode *task = branch->taskNode().get();
        if (task && (support->beginDate(task) || support->endDate(task)))
            ++count;
    }
    return count;
}

void KPDocumentNode::setTimeScaleType(qint32 type)
{
    const qint32 old = _timeScaleType;
    if (type == old)
        return;
    KPTaskSupport *support = KPTaskSupport::installed();
    // Nothing of the conversion reaches the observers: they hear of the new
    // scale once it is done.
    const bool wasLoading = _loading;
    // The flag also makes pmEngine() return null, so no engine starts on half-converted tasks.
    setLoading(true);
    const QList<KPBranchNode *> branches = allBranches();
    if (support && documenttimescaledetail::isDateScale(old)) {
        for (KPBranchNode *branch : branches) {
            if (KPNode *task = branch->taskNode().get()) {
                support->setBeginDate(task, std::nullopt);
                support->setEndDate(task, std::nullopt);
            }
        }
    }
    _timeScaleType = type;
    // An engine built for project management has no use in another scale; pmEngine() can build a
    // new one on return.
    if (old == KPDocumentTimeScaleProjectManagement)
        _pmEngine.reset();
    for (KPBranchNode *branch : branches) {
        KPNode *task = support ? branch->taskNode().get() : nullptr;
        if (!task)
            continue;
        if (type == KPDocumentTimeScaleProjectManagement && support->isSummary(task)
            && support->isOnlineTask(task))
            support->setOnlineTask(task, false);
        if (type == KPDocumentTimeScaleTaskManagement) {
            support->setStartFormatResolution(
                task, documenttimescaledetail::coarsened(support->startFormatResolution(task)));
            support->setEndFormatResolution(
                task, documenttimescaledetail::coarsened(support->endFormatResolution(task)));
        }
    }
    timeScaleFormatter().setFormatType(QNDateTimeFormatter::formatTypeForScale(type));
    // The dates erased above cannot be brought back by undo: the whole stack is emptied.
    if (_undo)
        _undo->removeAllActions();
    // Puts back the earlier state rather than false, so a change made during loading does not end
    // the loading.
    setLoading(wasLoading);
    // The project's first pass runs with its engine: until one did, the
    // project kept the finish a new project is given (a week from today),
    // which no task reached. Under paused undo neither is made here.
    if (type == KPDocumentTimeScaleProjectManagement)
        scheduleOutsideUndo();

    notifyDocumentChange(QStringLiteral("timeScaleType"));
    defaultContext()->notifyPropertyChange(
        p_documentTimetype, this, KPDocumentTimeScaleNameFromType(old));
    _notifyChange();
}

// Leaves task dates and resolutions as they are and starts no scheduling pass. An engine already
// held is dropped when the new scale is not project management.
void KPDocumentNode::setTimeScaleTypeWithoutCreatingPMEngine(qint32 type)
{
    const qint32 old = _timeScaleType;
    if (type == old)
        return;
    if (KPUndoProxy undo = undoAction(
            platform::Bundle::main().localizedString(QStringLiteral("Time Scale Type"))))
        undo.registerUndo([this, old] { setTimeScaleType(old); });
    _timeScaleType = type;
    timeScaleFormatter().setFormatType(QNDateTimeFormatter::formatTypeForScale(type));
    if (type != KPDocumentTimeScaleProjectManagement)
        _pmEngine.reset();
    notifyDocumentChange(QStringLiteral("timeScaleType"));
    defaultContext()->notifyPropertyChange(
        p_documentTimetype, this, KPDocumentTimeScaleNameFromType(old));
    _notifyChange();
}

// Null outside project management even if a project is held, so switching away and back finds the
// same one. During teardown none is made.
KPNode *KPDocumentNode::project()
{
    if (_timeScaleType != KPDocumentTimeScaleProjectManagement)
        return nullptr;
    KPTaskSupport *support = KPTaskSupport::installed();
    if (!_project && support && !_deallocating) {
        _project = support->newProject();
        _project->setParentNode(this);
    }
    return _project.get();
}

KPTaskSupport::Engine *KPDocumentNode::pmEngine()
{
    if (_loading || _timeScaleType != KPDocumentTimeScaleProjectManagement)
        return nullptr;
    KPTaskSupport *support = KPTaskSupport::installed();
    // An engine already held is returned even in viewing mode or with undo paused; these only stop
    // a new one from being made.
    if (!_pmEngine && support && !_deallocating && !_viewing && _undoDisabled == 0) {
        if (KPNode *project = this->project()) {
            analizeAndFix();
            support->loadCalendars(project);
            _pmEngine = support->newEngine(this);
            // Building the engine also empties the undo stack, so the call that makes it discards
            // earlier steps.
            if (_undo)
                _undo->removeAllActions();
        }
    }
    return _pmEngine.get();
}

void KPDocumentNode::analizeAndFix()
{
    KPTaskSupport *support = KPTaskSupport::installed();
    if (_timeScaleType != KPDocumentTimeScaleProjectManagement || !support)
        return;
    // allTasksRelations() returns a list built for this call, so removing a link does not disturb
    // the loop.
    for (KPNode *link : allTasksRelations()) {
        if (support->predecessorResolves(link, this))
            continue;
        QNLogger::logger(QStringLiteral("app"))
            ->error(QStringLiteral("Dead relation %1").arg(link->uniqueId()));
        // Paused for each removal, so the repair is not a step the user can undo.
        disableUndo();
        support->removeTaskRelation(link);
        enableUndo();
    }
}

void KPDocumentNode::updateTaskDependencies()
{
    analizeAndFix();
    if (KPTaskSupport::Engine *engine = pmEngine())
        engine->updateTaskDependencies();
}

bool KPDocumentNode::scheduleOutsideUndo()
{
    // Must come before disableUndo(): pmEngine() makes no engine while undo is paused, but
    // updateTaskDependencies() can still get one that exists.
    if (!pmEngine())
        return false;
    disableUndo();
    updateTaskDependencies();
    enableUndo();
    return true;
}

void KPDocumentNode::updateCosts()
{
    for (const auto &root : std::as_const(_branches))
        root->updateCost();
}

QList<KPNode *> KPDocumentNode::allTasks()
{
    QList<KPNode *> tasks;
    for (KPBranchNode *branch : allBranches()) {
        if (KPNode *task = branch->taskNode().get())
            tasks.append(task);
    }
    return tasks;
}

QList<KPNode *> KPDocumentNode::allTasksRelations()
{
    QList<KPNode *> links;
    if (KPTaskSupport *support = KPTaskSupport::installed()) {
        for (KPNode *task : allTasks())
            links.append(support->relations(task));
    }
    return links;
}

QString KPDocumentNode::documentTaskSyncProjectId()
{
    return stringPropertyOr(QStringLiteral("document.tasksyncprojectid"), QStringLiteral(""));
}

bool KPDocumentNode::isShowTaskSync() const
{
    const KPTaskSyncSupport *service = KPTaskSyncSupport::installed();
    return service && service->isTaskSyncAvailable();
}

// With requireProjectId false only the service's availability counts, so taskSyncBrowser() works
// for a document without a project id.
bool KPDocumentNode::isTaskSyncEnabled(bool requireProjectId)
{
    return isShowTaskSync() && (!requireProjectId || !documentTaskSyncProjectId().isEmpty());
}

KPTaskSyncSupport::TaskSync *KPDocumentNode::taskSyncBrowser(bool drop)
{
    if (!isTaskSyncEnabled(false)
        || (_timeScaleType != KPDocumentTimeScaleTaskManagement
            && _timeScaleType != KPDocumentTimeScaleProjectManagement))
        return nullptr;
    if (drop) {
        // The member is cleared before destroy() runs, so a call back into this method cannot hand
        // out the object being destroyed.
        if (const auto taskSync = std::exchange(_taskSync, nullptr))
            taskSync->destroy();
        return nullptr;
    }
    if (!_taskSync && !_deallocating)
        _taskSync = KPTaskSyncSupport::installed()->taskSyncForDocumentNode(this);
    return _taskSync.get();
}
