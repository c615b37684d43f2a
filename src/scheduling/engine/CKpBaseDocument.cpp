/*
 * Mirrors a document's branches, tasks and links for the scheduling engine and carries changes
 * both ways. Model notices refresh the matching record, mark what is dirty and ask the updater for
 * a run; after a pass, writeBack() stores the changed results in the nodes. Two members tie this
 * together: _editing is raised around the engine's own writes so that their notices are not
 * handled as edits, and _costsStale notes that something besides the schedule's values changed.
 * Malformed or duplicate task ids are repaired before the tree is built, and links the engine
 * rejects are removed with a warning.
 */
#include "scheduling/engine/CKpBaseDocument.h"

#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/UndoManager.h"
#include "properties/PMProperty.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <QSet>
#include <cmath>

namespace basedocdetail {

constexpr qint32 percentBit = 16;
// This value has the percent bit set (21 = 16 + 4 + 1), so a test of the bit alone would take it
// for a percentage. readRelation() therefore excludes it by name.
constexpr qint32 noFormat = 21;
const char *const percentCompleteKey = "branch.percentcomplete";

QNDateTime dateOf(double seconds)
{
    return QNDateTime::dateTimeWithBaseSeconds(qint64(seconds));
}

double secondsOf(const std::optional<QNDateTime> &date)
{
    // The records hold plain seconds, so 0 stands for a missing date; writeBack() turns 0 into an
    // empty date again.
    return date ? double(date->baseSeconds()) : 0;
}

QNTimeSpanTask spanOf(double seconds)
{
    return QNTimeSpanTask::initWithDuration(seconds);
}

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// An id in braced, 36-character or 32-hex-digit form.
bool isWellFormedId(QString id)
{
    // The braces come off first, so a braced id must pass the same dash and digit test as a plain
    // one. Braces around the 32-digit form are not accepted, since that text is 34 characters
    // long.
    if (id.size() == 38 && id.front() == QLatin1Char('{') && id.back() == QLatin1Char('}'))
        id = id.mid(1, 36);
    if (id.size() == 36) {
        for (int i = 0; i < 36; ++i) {
            const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
            if (dash ? id[i] != QLatin1Char('-') : !isHex(id[i]))
                return false;
        }
        return true;
    }
    return id.size() == 32 && std::all_of(id.begin(), id.end(), isHex);
}

QString localized(const char *text)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(text), {}, {});
}

// The "%@" placeholders of a message filled in order.
QString filled(QString format, const QStringList &values)
{
    for (const QString &value : values) {
        const qsizetype at = format.indexOf(QStringLiteral("%@"));
        // Surplus values are ignored once the placeholders run out; with too few values, the
        // remaining placeholders stay in the text.
        if (at < 0)
            break;
        format.replace(at, 2, value);
    }
    return format;
}

} // namespace basedocdetail

using namespace basedocdetail;

// Building the mirror -------------------------------------------------------------------------------

CKpBaseDocument::CKpBaseDocument(KPDocumentNode *document, KPEUpdater *updater)
    : CPersistentObject(document)
    , CChildOwnerBase(nullptr)
    , CPmEngine(document)
    , _document(document)
    , _updater(updater)
{
    // The document is its own manager. This is set before the project's wrapper and the tree are
    // made.
    SetPOM(this);
    _notifyWrapper = KPBDNotifyWrapper::initWithProxy(&_proxy, _observers, document);
    // A document without a project node keeps _project null, and the engine is told so below. When
    // there is one, its wrapper must be a CProjectBase.
    if (KPProjectNode *project = KPProjectNode::projectOfDocument(document)) {
        CPersistentObject *made = createWrapper(project, this);
        _project.reset(dynamic_cast<CProjectBase *>(made));
        ZT_ASSERT_PARAM(_project);
    }
    SetProject(_project.get());
    // Ids are repaired before the tree is built because objectOf() finds mirrors by their node's
    // id: a mirror made earlier could be filed under an id its task no longer has.
    repairTaskIds();
    qsizetype index = 0;
    for (const auto &branch : _document->rootBranches())
        AddNode(branch.get(), nullptr, index++);
    // Observing starts last, so the changes made while repairing and building do not come back
    // here as edits.
    _document->addToObservers(this);
}

KPDocumentNode *CKpBaseDocument::documentNode() const
{
    return _document;
}

CKpBaseDocument::~CKpBaseDocument()
{
    // The flag is raised and the notices are stopped before anything is taken down, so no model
    // change can reach a half-destroyed mirror.
    _destroying = true;
    if (_document)
        _document->removeFromObservers(this);
    _notifyWrapper->destroy();
    // The mirrors unregister their wrappers as they go, while the table lives.
    _timeType.reset();
    _project.reset();
    ClearTree();
}

void CKpBaseDocument::objectStateIsChanged(KPNode *node)
{
    // A calendar mirror's change makes every kept calendar answer stale; the
    // project's settings may change the order as well.
    if (!qobject_cast<KPCalendarNode *>(node)) {
        changed();
        return;
    }
    if (_project && node == _project->GetProjectNode())
        SetStructureChanged();
    calendarChanged();
}

void CKpBaseDocument::repairTaskIds()
{
    QSet<QString> seen;
    QHash<QString, KPTaskNode *> renamed;
    for (KPBranchNode *branch : _document->allBranches()) {
        auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get());
        if (!task)
            continue;
        const QString id = task->uniqueId();
        const bool wellFormed = isWellFormedId(id);
        // The first task in branch order keeps a well-formed id. For tasks with ids A, A and "x1",
        // the first stays as it is, the second gets a new id because A is taken, and the third
        // gets one because "x1" is malformed.
        if (wellFormed && !seen.contains(id)) {
            seen.insert(id);
            continue;
        }
        task->resetUniqueId();
        const QString fresh = task->uniqueId();
        // The new id counts as taken too, so a later task that carries it would be replaced in
        // turn.
        seen.insert(fresh);
        // Links that named a malformed (but single) id follow the task; a
        // duplicate id keeps naming the task that had it first.
        if (!wellFormed && !renamed.contains(id))
            renamed.insert(id, task);
        warn(QStringLiteral("Task id replaced: the task \"%1\" had the id \"%2\", which %3; it "
                            "now has the id \"%4\".")
                 .arg(branch->title(), id,
                     wellFormed ? QStringLiteral("another task already has")
                                : QStringLiteral("is not a valid id"),
                     fresh));
    }
    if (renamed.isEmpty())
        return;
    // A second walk is needed because a link can name a task that comes later in the order; the
    // table of new ids must be complete before links are redirected. A link without a reference,
    // or with an id not in the table, is left alone.
    for (KPBranchNode *branch : _document->allBranches()) {
        auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get());
        if (!task)
            continue;
        for (const auto &relation : task->relations()) {
            KPReferenceNode *reference = relation->predecessorTaskRef();
            KPTaskNode *target = reference ? renamed.value(reference->targetReferenceId()) : nullptr;
            if (target)
                relation->setPredecessorTaskRef(
                    KPTaskRelationNode::makePredecessorReference(target->uniqueId()));
        }
    }
}

KPTaskNode *CKpBaseDocument::EnsureTaskOf(KPBranchNode *branch)
{
    // Every topic of a project is a task: a summary made of topics that never
    // had a task of their own would show no dates, duration or bar, and the
    // roll-up would have nowhere to write. The task is made outside undo, as
    // the engine's results are, and the notice it raises is the engine's own.
    if (_document->timeScaleType() != KPDocumentTimeScaleProjectManagement)
        return nullptr;
    platform::UndoManager *undo = _document->undoManager();
    // Registration is switched on again just when it was on at the start, so a caller that had
    // disabled undo finds it still disabled.
    const bool registering = undo && undo->isUndoRegistrationEnabled();
    if (registering)
        undo->disableUndoRegistration();
    ++_editing;
    auto *task = qobject_cast<KPTaskNode *>(branch->ensuredTaskNode());
    --_editing;
    if (registering)
        undo->enableUndoRegistration();
    return task;
}

void CKpBaseDocument::MirrorCreated(CBaseNode *node)
{
    readPercentComplete(node, node->branchNode());
}

void CKpBaseDocument::RecordCreated(CTaskTimeInfo *record)
{
    readTask(record, record->taskNode());
}

void CKpBaseDocument::RelationCreated(CTaskRelation *link)
{
    readRelation(link, link->relationNode());
}

void CKpBaseDocument::readTask(CTaskTimeInfo *record, KPTaskNode *task)
{
    const auto slack = task->totalSlack();
    // A missing slack is passed on as missing, apart from a slack of 0, whereas missing dates
    // become 0.
    record->LoadDates(secondsOf(task->beginDate()), secondsOf(task->endDate()),
        slack ? std::optional<double>(slack->duration()) : std::nullopt);
    record->m_Duration = task->duration().value_or(QNTimeSpanTask()).duration();
    record->m_DurationFormat = task->durationFormat();
    record->m_ConstraintType = task->constraintType();
    record->m_ConstraintDate = secondsOf(task->constraintDate());
    record->m_bManual = task->manual();
    record->m_bActive = task->active();
    record->m_ManualStart = secondsOf(task->manualStart());
    const auto &assignments = task->assignments();
    // This records merely whether the task has assignments, not which calendars they use.
    record->m_bResourceCalendars = assignments && !assignments->isEmpty();
    // The record now equals its node, so marks left from earlier results would make writeBack()
    // store values the node already has.
    record->ClearWriteMask();
    // A percent lag of a link out of this task follows its duration.
    for (CTaskRelation *link : record->GetSuccessors()) {
        if (link->m_bPercentLag)
            link->GetSuccessorTask()->MarkDirty(DirtySchedule);
    }
}

void CKpBaseDocument::readRelation(CTaskRelation *link, KPTaskRelationNode *relation)
{
    link->m_LinkType = relation->linkType();
    link->m_bElapsed = relation->isElapsed();
    const qint32 format = relation->durationFormat();
    link->m_bPercentLag = format != noFormat && (format & percentBit) != 0;
    link->m_Lag = relation->span().duration();
}

void CKpBaseDocument::readPercentComplete(CBaseNode *node, KPBranchNode *branch)
{
    // A branch without the property counts as 0 percent.
    node->LoadPercentComplete(branch->intPropertyOr(QString::fromUtf8(percentCompleteKey), 0));
}

// Finds the mirror of a node by its id and checks that it has the wanted class and belongs to this
// very node. Without the last check, a different node with the same id would be answered with
// someone else's mirror. A null node gives null.
template <class T> T *CKpBaseDocument::objectOf(const KPNode *node) const
{
    if (!node)
        return nullptr;
    auto *object = dynamic_cast<T *>(GetObject(const_cast<KPNode *>(node)->uniqueId()));
    return object && object->node() == node ? object : nullptr;
}

CTaskTimeInfo *CKpBaseDocument::recordOf(const KPTaskNode *task) const
{
    return objectOf<CTaskTimeInfo>(task);
}

CBaseNode *CKpBaseDocument::mirrorOf(const KPBranchNode *branch) const
{
    return objectOf<CBaseNode>(branch);
}

// Following the model -------------------------------------------------------------------------------

void CKpBaseDocument::changed()
{
    // The engine is marked first, then a run is asked for. Without an updater the mark is all that
    // happens.
    SetNeedUpdate();
    if (_updater)
        _updater->objectStateIsChanged(_document);
}

void CKpBaseDocument::heardChange(const QString &key)
{
    // The task values the scheduler computes, by property name and by
    // notice; a branch's "task" notice only relays its task's.
    static const QSet<QString> scheduleOnly { QStringLiteral("task.start"),
        QStringLiteral("task.end"), QStringLiteral("task.duration"),
        QStringLiteral("task.durationformat"), QStringLiteral("task.totalslack"),
        QStringLiteral("task.constrainttype"), QStringLiteral("task.constraintdate"),
        QStringLiteral("beginDate"), QStringLiteral("endDate"), QStringLiteral("duration"),
        QStringLiteral("durationFormat"), QStringLiteral("totalSlack"),
        QStringLiteral("constraintType"), QStringLiteral("constraintDate"),
        QStringLiteral("task") };
    // Once set, the flag is not cleared here and the lookup is skipped. "duration" leaves it
    // alone, while a key outside the set, such as "work", raises it. Callers come here before they
    // test _editing, so the engine's own writes are judged by the same list.
    if (!_costsStale && !scheduleOnly.contains(key))
        _costsStale = true;
}

void CKpBaseDocument::markDirty(CTaskTimeInfo *record, std::uint32_t type)
{
    // A null record is allowed: the document is still marked as changed.
    if (record)
        record->MarkDirty(type);
    changed();
}

namespace {

// What a task's record holds that other records' steps read, or that
// decides which tasks the passes move: the engine follows a change of one of
// these with a full pass.
struct SharedTaskValues
{
    int constraintType;
    bool manual;
    bool active;
    bool resourceCalendars;
    double manualStart;
    bool summary;

    // The values are copied out, so a snapshot taken before readTask() still holds the old state
    // after the record has been overwritten.
    explicit SharedTaskValues(const CTaskTimeInfo &record)
        : constraintType(record.m_ConstraintType)
        , manual(record.m_bManual)
        , active(record.m_bActive)
        , resourceCalendars(record.m_bResourceCalendars)
        , manualStart(record.m_ManualStart)
        , summary(record.IsSummary())
    {
    }
    // The defaulted comparison covers each member, so a field added to the struct and its
    // constructor is compared without further work.
    bool operator==(const SharedTaskValues &) const = default;
};

} // namespace

void CKpBaseDocument::readEditedTask(
    CTaskTimeInfo *record, KPTaskNode *task, const QString &key, std::uint32_t type)
{
    // The snapshot must come before readTask(), which overwrites the record.
    const SharedTaskValues before(*record);
    readTask(record, task);
    record->MarkDirty(type);
    const bool links = key == QLatin1String("taskRelations") || key == QLatin1String("taskSuccessors");
    // Chooses between a full pass and one that follows the edit. A new duration alone leaves the
    // snapshots equal, so the record is noted as edited below; switching the task to manual makes
    // them differ and goes to changed(). Link keys take the full pass without a difference,
    // because the snapshot does not hold the links.
    if (links || !(SharedTaskValues(*record) == before)) {
        changed();
        return;
    }
    NoteEdited(record);
    if (_updater)
        _updater->objectStateIsChanged(_document);
}

void CKpBaseDocument::syncSubBranches(
    CBaseNode *parent, const QList<std::shared_ptr<KPBranchNode>> &branches)
{
    // This is a reference to the live list, so the loops below see what DeleteNode(), AddNode()
    // and MoveNode() do to it. A null parent means the root list.
    const auto &current = parent ? parent->GetSubNodes() : GetRootNodes();
    QSet<const KPBranchNode *> wanted;
    for (const auto &branch : branches)
        wanted.insert(branch.get());
    // Nodes to delete are gathered first, since deleting while walking the list would disturb the
    // walk.
    std::vector<CBaseNode *> gone;
    for (const auto &node : current) {
        if (!wanted.contains(node->branchNode()))
            gone.push_back(node.get());
    }
    for (CBaseNode *node : gone)
        DeleteNode(node);
    // New branches are mirrored in place; kept ones follow the new order.
    for (qsizetype index = 0; index < branches.size(); ++index) {
        // Before each step the positions below index already match the branches. With mirrors A,
        // B, C and branches C, A, D, B is deleted first; then C moves to 0, A already fits at 1,
        // and D is added at 2.
        KPBranchNode *branch = branches[index].get();
        CBaseNode *node = mirrorOf(branch);
        // A mirror that sits under another parent is deleted and made afresh here, so a branch
        // does not end up with two mirrors.
        if (!node || node->GetOwner() != parent) {
            if (node)
                DeleteNode(node);
            AddNode(branch, parent, index);
        } else if (current[std::size_t(index)].get() != node) {
            MoveNode(node, std::size_t(index));
        }
    }
}

void CKpBaseDocument::syncRelations(CTaskTimeInfo *record, KPTaskNode *task)
{
    // The list is kept in a local, so the loops do not depend on the task's own list while links
    // are deleted and added.
    const auto relations = task->relations();
    QSet<const KPNode *> wanted;
    for (const auto &relation : relations)
        wanted.insert(relation.get());
    std::vector<CTaskRelation *> gone;
    for (const auto &link : record->GetPredecessors()) {
        if (!wanted.contains(link->node()))
            gone.push_back(link.get());
    }
    for (CTaskRelation *link : gone)
        DeleteRelation(link);
    // Links that already have a mirror are kept as they are, with their current values; just the
    // missing ones are added.
    for (const auto &relation : relations) {
        if (!objectOf<CTaskRelation>(relation.get()))
            AddRelation(record, relation.get());
    }
}

void CKpBaseDocument::notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key)
{
    heardChange(key);
    // The key is judged for costs before this test, so the engine's own writes count there but are
    // not delivered as edits.
    if (_editing || document != _document)
        return;
    _observers.deliver(document,
        [&](KPEngineNotifyWrapper &wrapper) { wrapper.notifiedOfDocumentNode(document, key); });
}

void CKpBaseDocument::onRootBranchListChanged()
{
    syncSubBranches(nullptr, _document->rootBranches());
    changed();
}

void CKpBaseDocument::notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key)
{
    heardChange(key);
    if (_editing)
        return;
    _observers.deliver(
        branch, [&](KPEngineNotifyWrapper &wrapper) { wrapper.notifiedOfBranchNode(branch, key); });
}

void CKpBaseDocument::branchListChanged(CBaseNode *node)
{
    // The mirrors are brought in line first, because the work total below is summed over the new
    // list of sub nodes.
    syncSubBranches(node, node->branchNode()->branches());
    markDirty(node->GetTimeInfo(), DirtySchedule);
    updateTaskWork(node);
}

void CKpBaseDocument::taskChanged(CBaseNode *node)
{
    auto *task = qobject_cast<KPTaskNode *>(node->branchNode()->taskNode().get());
    CTaskTimeInfo *record = node->GetTimeInfo();
    // No record, no task or a record of another task means that the branch's task was exchanged,
    // so the record is replaced as a whole instead of being read again.
    if (!record || !task || record->node() != task) {
        ReplaceTimeInfo(node);
        changed();
        return;
    }
    // The branch relays a change of the task it keeps, which the task's own
    // notice has told already.
    readEditedTask(record, task, QStringLiteral("task"), DirtySchedule);
}

void CKpBaseDocument::notifiedOfTaskNodeChange(KPNode *node, const QString &key)
{
    heardChange(key);
    auto *task = qobject_cast<KPTaskNode *>(node);
    if (_editing || !task)
        return;
    _observers.deliver(
        task, [&](KPEngineNotifyWrapper &wrapper) { wrapper.notifiedOfTaskNode(task, key); });
}

void CKpBaseDocument::taskNodeChanged(CTaskTimeInfo *record, const QString &key)
{
    KPTaskNode *task = record->taskNode();
    static const QSet<QString> scheduleKeys { QStringLiteral("duration"),
        QStringLiteral("constraintType"), QStringLiteral("constraintDate"),
        QStringLiteral("deadline"), QStringLiteral("manual"), QStringLiteral("active"),
        QStringLiteral("durationFormat"), QStringLiteral("taskRelations"),
        QStringLiteral("taskSuccessors") };
    // Collects what the key makes dirty. "duration" gives schedule, work and cost, "deadline"
    // gives schedule, and "work" gives work alone. A key not listed gives 0, but the record is
    // still read again below.
    std::uint32_t type = 0;
    if (scheduleKeys.contains(key))
        type |= DirtySchedule;
    if (key == QLatin1String("duration"))
        type |= DirtyWork | DirtyCost;
    else if (key == QLatin1String("work"))
        type |= DirtyWork;
    else if (key == QLatin1String("cost"))
        type |= DirtyCost;
    // A new constraint type concerns the links next to the task as well.
    if (key == QLatin1String("constraintType"))
        record->Update(DirtyLinks);
    readEditedTask(record, task, key, type);
    // A task's work is part of the work of every summary above it.
    if (key == QLatin1String("work"))
        updateTaskWork(record->GetOwner()->GetOwner());
}

void CKpBaseDocument::notifiedOfTaskRelationNodeChange(KPNode *node, const QString &key)
{
    heardChange(key);
    if (_editing)
        return;
    // The link's copy of the values follows every change of the link node.
    if (auto *link = objectOf<CTaskRelation>(node))
        relationChanged(link, key);
    auto *relation = static_cast<KPTaskRelationNode *>(node);
    _observers.deliver(relation,
        [&](KPEngineNotifyWrapper &wrapper) { wrapper.notifiedOfTaskRelationNode(relation, key); });
}

void CKpBaseDocument::notifiedOfTaskResourceNodeChange(KPNode *resource, const QString &key)
{
    heardChange(key);
    if (_editing)
        return;
    _observers.deliver(resource,
        [&](KPEngineNotifyWrapper &wrapper) { wrapper.notifiedOfTaskResourceNode(resource, key); });
}

void CKpBaseDocument::relationChanged(CTaskRelation *link, const QString &key)
{
    // The node and the successor's record are taken from the link up front, because the link must
    // not be used once DeleteRelation() has been called. AddRelation() supplies the new one for
    // the mark at the end.
    KPNode *node = link->node();
    readRelation(link, static_cast<KPTaskRelationNode *>(node));
    if (key == QLatin1String("linkType") || key == QLatin1String("predecessorTask")) {
        // The predecessor or the kind of dependency changed: mirror the link afresh.
        CTaskTimeInfo *record = link->GetSuccessorTask();
        auto *relation = static_cast<KPTaskRelationNode *>(node);
        DeleteRelation(link);
        link = AddRelation(record, relation);
    }
    markDirty(link->GetSuccessorTask(), DirtySchedule);
}

void CKpBaseDocument::notifiedOfNodeDidChangeProperty(
    KPNode *node, const std::shared_ptr<PMProperty> &property)
{
    // Only a task's own values can be the schedule's.
    if (!property || !qobject_cast<KPTaskNode *>(node))
        _costsStale = true;
    else
        heardChange(property->propertyName());
    if (_editing)
        return;
    if (auto *task = qobject_cast<KPTaskNode *>(node)) {
        if (CTaskTimeInfo *record = recordOf(task))
            readEditedTask(record, task, property->propertyName(), DirtySchedule);
        return;
    }
    // Of a branch's own properties, percent complete is the one copied into the mirror, so it is
    // read again whichever property changed. A branch without a mirror needs nothing.
    if (auto *branch = qobject_cast<KPBranchNode *>(node)) {
        if (CBaseNode *mirror = mirrorOf(branch)) {
            readPercentComplete(mirror, branch);
            changed();
        }
        return;
    }
    // A resource's rate schedules nothing but prices every task it works
    // on: the deferred run sums the costs again.
    if (qobject_cast<KPTaskResourceNode *>(node) && _updater)
        _updater->objectStateIsChanged(_document);
}

void CKpBaseDocument::notifiedOfProjectNodeChange(KPNode *project, const QString &key)
{
    _costsStale = true;
    if (_editing)
        return;
    _observers.deliver(project,
        [&](KPEngineNotifyWrapper &wrapper) { wrapper.notifiedOfProjectNode(project, key); });
}

void CKpBaseDocument::notifiedOfCalendarNodeChange(KPNode *calendar, const QString &key)
{
    _costsStale = true;
    // Called before the test of _editing, so kept answers are dropped for the engine's own edits
    // too; calendarChanged() itself decides whether to ask for a run.
    calendarChanged();
    if (_editing)
        return;
    _observers.deliver(calendar,
        [&](KPEngineNotifyWrapper &wrapper) { wrapper.notifiedOfCalendarNode(calendar, key); });
}

void CKpBaseDocument::notifiedOfWeekDayNodeChange(KPNode *, const QString &)
{
    // The notice is not passed on to a wrapper. The kept calendar answers are dropped as a whole,
    // without finding out which calendar the day belongs to.
    _costsStale = true;
    calendarChanged();
}

void CKpBaseDocument::notifiedOfWorkingTimeNodeChange(KPNode *, const QString &)
{
    _costsStale = true;
    calendarChanged();
}

void CKpBaseDocument::calendarChanged()
{
    // Kept answers are stale whoever edited the calendar.
    ForgetCalendarAnswers();
    if (!_editing)
        changed();
}

// Results and repairs -------------------------------------------------------------------------------

void CKpBaseDocument::writeBack()
{
    // Raised for the whole run, so the notices of the values written below return early instead of
    // marking the engine for another pass.
    ++_editing;
    // When the last pass names the records it reached, just their nodes are written; a null answer
    // means the whole tree is walked.
    if (const auto *reached = LastPassReached()) {
        for (const CTaskTimeInfo *record : *reached)
            writeBack(record->GetOwner());
    } else {
        ForEachNode([this](CBaseNode *node) { writeBack(node); });
    }
    --_editing;
}

void CKpBaseDocument::writeBack(CBaseNode *node)
{
    if (!node)
        return;
    CTaskTimeInfo *record = node->GetTimeInfo();
    // Handled before the record is looked at, so a node without a task record still has its
    // percentage stored.
    if (node->TakePercentCompleteChanged()) {
        if (KPBranchNode *branch = node->branchNode())
            branch->setValueForPropertyName(
                node->GetPercentComplete(), QString::fromUtf8(percentCompleteKey));
    }
    KPTaskNode *task = record && record->WriteMask() ? record->taskNode() : nullptr;
    if (!task)
        return;
    // The mask is copied before it is cleared, and the tests below use the copy.
    const unsigned mask = record->WriteMask();
    record->ClearWriteMask();
    // The branch hears once of all the task's new values.
    KPTaskNode::BranchNoticeBatch batch(*task);
    const auto date = [](double seconds) {
        // Turns the engine's 0 back into an empty date, the reverse of secondsOf().
        return seconds == 0 ? KPTaskNode::Date() : KPTaskNode::Date(dateOf(seconds));
    };
    // From here on, a value is written when its bit is set. If a pass moved just the end, the
    // start, duration and slack in the node are not touched.
    if (mask & CTaskTimeInfo::WriteConstraintType)
        task->setConstraintType(record->m_ConstraintType);
    if (mask & CTaskTimeInfo::WriteDurationFormat)
        task->setDurationFormat(record->m_DurationFormat);
    if (mask & CTaskTimeInfo::WriteDuration)
        task->setDurationWithoutEvaluation(spanOf(record->m_Duration));
    if (mask & CTaskTimeInfo::WriteStart)
        task->setBeginDateWithoutEvaluate(date(record->GetStartTime()));
    if (mask & CTaskTimeInfo::WriteEnd)
        task->setEndDateWithoutEvaluate(date(record->GetEndTime()));
    if (mask & CTaskTimeInfo::WriteSlack)
        task->setTotalSlack(spanOf(record->GetTotalSlack()));
}

void CKpBaseDocument::ClearDirtyFlag()
{
    const auto clear = [](CTaskTimeInfo *record) {
        if (!record)
            return;
        record->ClearDirtyFlag(DirtyAll);
        // A link is cleared with its successor, in whose list of predecessors it is found; the
        // outgoing links need no second visit here.
        for (const auto &link : record->GetPredecessors())
            link->ClearDirtyFlag(DirtyAll);
    };
    // After a pass that followed edits, the marks go where it reached (the
    // edited tasks and what their edits reached); no pass reads them.
    if (const auto *reached = LastPassReached()) {
        for (CTaskTimeInfo *record : *reached)
            clear(record);
        return;
    }
    // Every record and link, found through the tree: a walk of the registry
    // would test the class of every object.
    ForEachNode([&clear](CBaseNode *node) { clear(node->GetTimeInfo()); });
}

CTimeType *CKpBaseDocument::GetTimeType()
{
    // Made on first use and then kept. When none can be made, the answer is null and the next call
    // tries again.
    if (_timeType || !_document)
        return _timeType.get();
    switch (_document->timeScaleType()) {
    case 5:
        _timeType = std::make_unique<CTimeTypeTaskManagement>(_document);
        break;
    case 6:
        // Without a project node there is nothing to build this type on, so GetTimeType() answers
        // null and InitializeTask() does nothing.
        if (!_project)
            break;
        _timeType = std::make_unique<CTimeTypeProjectManagement>(
            _project->GetProjectNode(), [this](CTaskTimeInfo &record) {
                KPTaskNode *task = record.taskNode();
                if (!task)
                    return;
                // Brings the node up to date and then reads it back. The constraint type is stored
                // first, so updateTask() runs with the engine's value, and readTask() then picks
                // up whatever the node holds afterwards. The bracket keeps the notices of both
                // calls from being handled as edits.
                ++_editing;
                if (task->constraintType() != record.m_ConstraintType)
                    task->setConstraintType(record.m_ConstraintType);
                task->updateTask();
                --_editing;
                readTask(&record, task);
            });
        break;
    default:
        break;
    }
    if (_timeType)
        _timeType->SetPOM(this);
    return _timeType.get();
}

CTaskTimeInfo *CKpBaseDocument::giveNewTask(CBaseNode *node)
{
    KPBranchNode *branch = node ? node->branchNode() : nullptr;
    if (!branch)
        return nullptr;
    // The branch's notice of its new task mirrors the task.
    auto task = KPTaskNode::newTaskNode();
    // The record is expected to exist as soon as this returns, since it is looked up next. Inside
    // an _editing bracket the branch's notice is ignored, so the lookup could then find no record.
    branch->setTaskNode(task);
    return recordOf(qobject_cast<KPTaskNode *>(task.get()));
}

void CKpBaseDocument::InitializeTask(CTaskTimeInfo *record)
{
    if (CTimeType *type = GetTimeType())
        type->InitializeTimeInfo(record);
}

void CKpBaseDocument::updateTaskWork(CBaseNode *node)
{
    // Climbs from the node to the root, setting the work of a task to the sum over its direct sub
    // nodes. With 3600 and 7200 seconds below it, a summary gets 10800, and its own parent is
    // summed next. A null node, as the parent of a root task is, ends the loop at once.
    for (; node; node = node->GetOwner()) {
        CTaskTimeInfo *record = node->GetTimeInfo();
        KPTaskNode *task = record ? record->taskNode() : nullptr;
        if (!task)
            return;
        double total = 0;
        for (const auto &sub : node->GetSubNodes()) {
            if (KPTaskNode *subTask = sub->GetTimeInfo() ? sub->GetTimeInfo()->taskNode() : nullptr)
                total += subTask->workDuration();
        }
        // An unchanged total cannot alter the sums further up, so the climb stops here.
        if (task->workDuration() == total)
            return;
        ++_editing;
        task->setWorkWithoutEvaluate(spanOf(total));
        --_editing;
    }
}

QString CKpBaseDocument::titleOf(const CTaskTimeInfo *record) const
{
    const CBaseNode *node = record ? record->GetOwner() : nullptr;
    return node ? node->branchNode()->title() : QString();
}

void CKpBaseDocument::warn(const QString &message)
{
    // Without a document there is nowhere to keep the warning, and it is dropped.
    if (_document)
        _document->addWarning(KPWarning::warningWithMessage(message, _document, {}));
}

void CKpBaseDocument::LinkRemoved(CTaskRelation *link, LinkRemoval reason)
{
    KPTaskRelationNode *relation = link->relationNode();
    // The titles are read while the link still has both ends; a missing end gives an empty title.
    const QString from = titleOf(link->GetPredecessorTask());
    const QString to = titleOf(link->GetSuccessorTask());
    switch (reason) {
    case LinkRemoval::MissingEnd:
        warn(QStringLiteral("Link removed: a link into \"%1\" was removed because its "
                            "predecessor task no longer exists.")
                 .arg(to));
        break;
    case LinkRemoval::IntoOwnSummary:
        warn(QStringLiteral("Link removed: the link from \"%1\" to \"%2\" was removed because a "
                            "summary task cannot be linked to one of its subtasks.")
                 .arg(from, to));
        break;
    case LinkRemoval::ClosesCycle:
        warn(QStringLiteral("Link removed: the link from \"%1\" to \"%2\" was removed because it "
                            "closed a cycle of links.")
                 .arg(from, to));
        break;
    case LinkRemoval::ByUser:
        break;
    }
    // A link without a node has nothing left to detach, though its warning has been given.
    if (!relation)
        return;
    ++_editing;
    // The link is taken off both tasks, the predecessor's list first. The successor's list comes
    // last because the node may be let go there, and it is not used afterwards.
    if (KPTaskNode *predecessor = relation->predecessorTask())
        predecessor->removeSuccessor(relation);
    if (KPTaskNode *successor = relation->successorTask())
        successor->removeTaskRelation(relation);
    --_editing;
}

CPmEngine::SummaryLinkRepair CKpBaseDocument::ResolveInvalidPredecessorLinkToSummary(
    CTaskRelation *link)
{
    KPTaskRelationNode *relation = link->relationNode();
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Warning;
    request.messageText = filled(localized("Task %@ is linked to %@ with a %@ relationship."),
        { titleOf(link->GetPredecessorTask()), titleOf(link->GetSuccessorTask()),
            KPTaskRelationNode::stringFromLinkType(link->m_LinkType) });
    request.informativeText
        = localized("A summary task can only be linked to its predecessors with a 'Finish to "
                    "Start' or 'Start to Start' relationship.");
    request.buttons = { { localized("Remove link"), 0 }, { localized("Convert to FS"), 1 },
        { localized("Convert to SS"), 2 } };
    const long answer = platform::AlertPresenter::run(request);
    // An answer other than the two conversions, so not just the first button, counts as removal.
    // The link is not removed here: the result tells the caller to do it.
    if (answer != 1 && answer != 2)
        return SummaryLinkRepair::Remove;
    const qint32 type
        = answer == 1 ? KPTaskRelationNode::FinishToStart : KPTaskRelationNode::StartToStart;
    // The new type is stored in the link node inside the bracket, so relationChanged() does not
    // rebuild the mirror while the engine is still working with it. The mirror's own link type is
    // not changed here; the returned value reports the choice.
    if (relation) {
        ++_editing;
        relation->setLinkType(type);
        --_editing;
    }
    return answer == 1 ? SummaryLinkRepair::ConvertToFS : SummaryLinkRepair::ConvertToSS;
}

void CKpBaseDocument::Log(const char *text)
{
    QNLogger::logger(QStringLiteral("props"))->info(QString::fromUtf8(text));
}
