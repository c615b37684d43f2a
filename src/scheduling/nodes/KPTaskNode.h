#pragma once

#include "dates/QNDateTime.h"
#include "dates/QNTimeSpanTask.h"
#include "model/KPNode.h"
#include "model/KPNodeObserving.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"

#include <QList>
#include <optional>

class KPBranchNode;
class KPCalendarNode;
class KPProjectNode;
class KPReferenceNode;
class KPResourceAssignmentNode;
class KPTaskRelationNode;

// The task data of one branch: dates, duration and its format, constraint,
// scheduling mode, work and costs, the links to its predecessors, references
// to the links of the tasks that follow it, and its resource assignments.
//
// In a project-management document (time scale 6) the task is scheduled
// against the project calendar; elsewhere only its dates and their display
// resolutions matter and nothing is evaluated:
//
//     auto task = KPTaskNode::newTaskNode();
//     task->setParentNode(branch);                 // attaches, picks the mode
//     task->setDuration(QNTimeSpanTask::initWithDuration(2 * 28800));
//     task->addPredecessorTask(other, &error);     // a Finish To Start link
//
// Each list stays absent until first needed; an absent list and an empty one
// are written differently. Main thread only.
class PMTaskStyle;

class KPTaskNode : public KPNode,
                   public KPNodeObserving::DocumentNodeChange,
                   public KPNodeObserving::ResourceAssignmentNodeChange
{
    Q_OBJECT

public:
    using RelationList = QList<std::shared_ptr<KPTaskRelationNode>>;
    using ReferenceList = QList<std::shared_ptr<KPReferenceNode>>;
    using AssignmentList = QList<std::shared_ptr<KPResourceAssignmentNode>>;
    using Date = std::optional<QNDateTime>;
    using Span = std::optional<QNTimeSpanTask>;

    enum ConstraintType : qint32 {
        AsSoonAsPossible = 0,
        AsLateAsPossible = 1,
        MustStartOn = 2,
        MustFinishOn = 3,
        StartNoEarlierThan = 4,
        StartNoLaterThan = 5,
        FinishNoEarlierThan = 6,
        FinishNoLaterThan = 7,
    };

    // Duration formats of a task whose duration was never initialised.
    static constexpr qint32 nullDurationFormat = 21;
    static constexpr qint32 estimatedBit = 32;

    KPTaskNode();
    explicit KPTaskNode(Uninitialised);
    ~KPTaskNode() override;

    // An empty task node, as a branch makes on first request.
    static std::shared_ptr<KPNode> newTaskNode();
    // A task node read from its element ("task" or "time") with the branch as
    // parent; the node even when a link or an assignment failed (the error says so).
    static std::shared_ptr<KPNode> taskNodeWithParentXMLElement(
        KPNode *branch, const platform::XMLElement &element, platform::Error *outError);

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // Identity and mode.
    bool isTask() const override { return true; }
    bool isPM() const { return _isPM; }
    void setPM(bool pm);

    // Stored values.
    Date beginDate();
    Date endDate();
    Q_INVOKABLE qint32 startFormatResolution();
    Q_INVOKABLE void setStartFormatResolution(qint32 resolution);
    Q_INVOKABLE qint32 endFormatResolution();
    Q_INVOKABLE void setEndFormatResolution(qint32 resolution);
    Span duration();
    Q_INVOKABLE qint32 durationFormat();
    Q_INVOKABLE void setDurationFormat(qint32 format);
    Q_INVOKABLE bool active();
    Q_INVOKABLE void setActive(bool active);
    Q_INVOKABLE bool effortDriven();
    Q_INVOKABLE void setEffortDriven(bool effortDriven);
    Q_INVOKABLE QNTimeSpanTask actualWork();
    void setActualWork(const QNTimeSpanTask &work);
    Q_INVOKABLE QNTimeSpanTask remainingWork();
    void setRemainingWork(const QNTimeSpanTask &work);
    Q_INVOKABLE QNTimeSpanTask work();
    Q_INVOKABLE double cost();
    Q_INVOKABLE void setCost(double cost);
    Q_INVOKABLE double remainingCost();
    Q_INVOKABLE void setRemainingCost(double cost);
    Q_INVOKABLE double actualCost();
    Q_INVOKABLE void setActualCost(double cost);
    Q_INVOKABLE qint32 schedulingMode();
    Q_INVOKABLE void setSchedulingMode(qint32 mode);
    Date deadline();
    void setDeadline(const Date &deadline);
    Date constraintDate();
    Q_INVOKABLE qint32 constraintType();
    Q_INVOKABLE void setConstraintType(qint32 type);
    Q_INVOKABLE QString contact();
    Q_INVOKABLE void setContact(const QString &contact);
    Date createDate();
    void setCreateDate(const Date &date);
    Span totalSlack();
    void setTotalSlack(const Span &slack);
    Q_INVOKABLE bool manual();
    Q_INVOKABLE void setManual(bool manual);
    Date manualStart();
    void setManualStart(const Date &date);
    Date manualEnd();
    void setManualEnd(const Date &date);
    Span manualDuration();
    void setManualDuration(const Span &span);
    Q_INVOKABLE QString startText();
    Q_INVOKABLE void setStartText(const QString &text);
    Q_INVOKABLE QString endText();
    Q_INVOKABLE void setEndText(const QString &text);
    Q_INVOKABLE QString durationText();
    Q_INVOKABLE void setDurationText(const QString &text);

    // Computed dates: the manual values of a manual project task.
    Date getStart();
    Date getEnd();
    Span getDuration();
    Q_INVOKABLE QVariant getStartValue() { return variantOf(getStart()); }
    Q_INVOKABLE QVariant getEndValue() { return variantOf(getEnd()); }
    Q_INVOKABLE QVariant getDurationValue() { return variantOf(getDuration()); }

    // Display texts.
    Q_INVOKABLE QString startDisplayText();
    Q_INVOKABLE void setStartDisplayText(const QString &text);
    Q_INVOKABLE QString endDisplayText();
    Q_INVOKABLE void setEndDisplayText(const QString &text);
    Q_INVOKABLE QString durationDisplayText();
    Q_INVOKABLE void setDurationDisplayText(const QString &text);

    // The look of the task's bar, under the keys of its kind; whether the
    // task is hidden is one of its values (KPTaskNodeStyle.cpp).
    std::shared_ptr<PMTaskStyle> taskStyle();
    // What the style facades ask of a task.
    Kind styleNodeKind() const override { return Kind::Task; }
    bool styleIsSummaryTask() const override { return isSummary(); }
    bool styleIsMilestone() const override;

    // Derived flags.
    bool summary() const;
    bool isSummary() const { return summary(); }
    bool isMilestone();
    bool isStandard() { return !isSummary() && !isMilestone(); }
    bool isCritical();
    bool elapsed();
    bool estimated();
    void setEstimated(bool estimated);
    void setMilestone(bool milestone);
    // End minus begin in seconds; 0 below one second. The end must not lie
    // before the begin.
    double span();
    static bool isElapsedFormat(qint32 format);
    static bool isStartConstraint(qint32 type);

    // Work as seconds.
    double workDuration() { return work().duration(); }
    double remainingWorkDuration() { return remainingWork().duration(); }
    double actualWorkDuration() { return actualWork().duration(); }
    void setRemainingWorkDuration(double seconds);
    void setActualWorkDuration(double seconds);

    // Dates, duration and constraint, evaluating in project-management mode.
    void setBeginDate(const Date &date);
    void setEndDate(const Date &date);
    void setBeginDateEvaluate(const Date &date, bool evaluate);
    void setEndDateEvaluate(const Date &date, bool evaluate);
    void setBeginDateWithoutEvaluate(const Date &date) { setBeginDateEvaluate(date, false); }
    void setEndDateWithoutEvaluate(const Date &date) { setEndDateEvaluate(date, false); }
    void checkAndCorrectEndDate();
    void checkAndCorrectBeginDate();
    void setDuration(const Span &span) { setDurationEvaluate(span, true); }
    void setDurationWithoutEvaluation(const Span &span) { setDurationEvaluate(span, false); }
    void setDurationEvaluate(const Span &span, bool evaluate);
    void updateDuration(bool setThroughSetter);
    void updateTask();
    void updateTaskUseResources(bool useResourceCalendars);
    void updateConstraint() { updateConstraintUseNewStart(true); }
    void updateConstraintUseNewStart(bool newStart);
    void setConstraintDate(const Date &date) { setConstraintDateInitialize(date, false); }
    void setConstraintDateWithInitialize(const Date &date)
    {
        setConstraintDateInitialize(date, true);
    }
    void setConstraintDateInitialize(const Date &date, bool initialize);
    // The finish (begin) of the task from its begin (end) in its work
    // resources' calendars, else the project's; none without document or project.
    Date taskFinishDate(const QNDateTime &begin, const QNTimeSpanTask &span, bool elapsed);
    Date taskBeginDate(const QNDateTime &end, const QNTimeSpanTask &span, bool elapsed);
    // Whether a duration of that many seconds keeps the task inside the dates
    // a plan can hold: from the date it keeps (its begin, or its end in a
    // project scheduled from the finish) the other end stays short of the
    // last (first) task date, where the calendar would stop it and the
    // duration be cut to fit. Always true outside project management.
    bool durationFitsPlan(double seconds, bool elapsed);
    // A duration the user typed for the tasks of these branches, as
    // KPTimeSpanFormatter::typedDuration reads it, refused also when it would
    // carry one of them past the dates a plan can hold. Where the user types
    // a duration (the outline's cell, the task sheet, the sidebar), this is
    // what reads it.
    static std::optional<KPTimeSpanFormatter::Typed> typedDurationForBranches(
        const QString &text, const QList<KPBranchNode *> &branches, QString *error);
    // The end of the first second at or after date in which the task can
    // work (later), or the start of the last one at or before it: by the
    // calendars of its work resources, else by the project's.
    Date taskWorkingSecond(const QNDateTime &date, bool later);

    // Assignments.
    const std::optional<AssignmentList> &assignments() const { return _assignments; }
    KPResourceAssignmentNode *resourceAssignmentForResource(const QString &resourceId) const;
    KPResourceAssignmentNode *resourceAssignmentForId(const QString &assignmentId) const;
    AssignmentList resourceAssignmentsByType(qint32 type) const;
    void setResourceAssignments(const std::optional<AssignmentList> &assignments);
    KPResourceAssignmentNode *addResourceAssignmentForResource(const QString &resourceId);
    void removeResourceAssignmentForResource(const QString &resourceId);
    void removeResourceAssignment(KPResourceAssignmentNode *assignment);
    void removeResourceAssignments(const AssignmentList &assignments);
    KPResourceAssignmentNode *getResourceAssignment(KPReferenceNode *reference);

    // Work and cost.
    void setWork(const QNTimeSpanTask &work) { setWorkEvaluate(work, true); }
    void setWorkWithoutEvaluate(const QNTimeSpanTask &work) { setWorkEvaluate(work, false); }
    void setWorkEvaluate(const QNTimeSpanTask &work, bool evaluate);
    void setWorkDuration(double seconds) { setWorkDurationEvaluate(seconds, true); }
    void setWorkDurationEvaluate(double seconds, bool evaluate);
    bool isSetWorkAllowed() const;
    bool updateResourceAssignmentsDurationChanged(bool force, bool durationChanged);
    bool updateCost();
    void notifiedOfResourceAssignmentNodeChange(KPNode *assignment, const QString &key) override;

    // Successor side of the links.
    const std::optional<ReferenceList> &successors() const { return _successors; }
    KPReferenceNode *successorForTaskRelation(KPTaskRelationNode *link);
    void setSuccessors(const std::optional<ReferenceList> &successors);
    bool addSuccessor(KPTaskRelationNode *link);
    void removeSuccessor(KPTaskRelationNode *link);
    void removeAllSuccessors();

    // Predecessor side.
    RelationList relations();
    const std::optional<RelationList> &taskRelations() const { return _relations; }
    KPTaskRelationNode *taskRelationForId(const QString &relationId) const;
    void setTaskRelations(const std::optional<RelationList> &relations);
    void addTaskRelation(const std::shared_ptr<KPTaskRelationNode> &link);
    void removeTaskRelations(const RelationList &links);
    void removeTaskRelation(KPTaskRelationNode *link);
    void removeAllTaskRelation();
    std::shared_ptr<KPTaskRelationNode> addPredecessorTask(
        KPTaskNode *predecessor, platform::Error *outError = nullptr);
    std::shared_ptr<KPTaskRelationNode> addPredecessorTaskLinkType(
        KPTaskNode *predecessor, qint32 linkType, platform::Error *outError);
    bool isLinksEnforced();

    // Online synchronisation of the branch's task.
    bool isOnlineTask();
    void setOnlineTask(bool online);

    // The task of that id attached to the document; none otherwise.
    static KPTaskNode *taskForId(KPDocumentNode *document, const QString &taskId);
    static KPTaskRelationNode *taskRelationForId(
        KPDocumentNode *document, const QString &relationId);
    KPProjectNode *project() const;
    KPBranchNode *parentBranch() const;

    void notifyChange(const QString &key);
    // While one lives, the task's branch hears of the task's changes once,
    // when the outermost ends, as one change of the branch's task; the
    // task's own observers still hear each changed value:
    //
    //     { KPTaskNode::BranchNoticeBatch batch(*task); task->set...; task->set...; }
    class BranchNoticeBatch
    {
    public:
        explicit BranchNoticeBatch(KPTaskNode &task) : _task(task) { ++_task._branchBatchDepth; }
        ~BranchNoticeBatch();
        BranchNoticeBatch(const BranchNoticeBatch &) = delete;
        BranchNoticeBatch &operator=(const BranchNoticeBatch &) = delete;

    private:
        KPTaskNode &_task;
    };
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    QString undoActionForProperty(
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

    // Attaching, detaching and what a detached task keeps.
    QVariantMap dependedResources() override;
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    // XML.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

private:
    static void registerTaskProperties();
    template <class T> static QVariant variantOf(const std::optional<T> &value)
    {
        return value ? QVariant::fromValue(*value) : QVariant();
    }
    Date dateValue(const char *key);
    Span spanValue(const char *key);
    void storeValue(const char *key, const QVariant &value);
    bool hasStoredValue(const char *key);
    void storeTimeModeDate(const char *key, const char *resolutionKey, const Date &date);
    bool documentLoading() const;
    int documentTimeScale() const;
    void _becomePM();
    void _dismissPM();
    void restoreLists(const std::optional<RelationList> &relations,
        const std::optional<ReferenceList> &successors,
        const std::optional<AssignmentList> &assignments);
    void observeAssignments(bool observe);
    bool documentDefaultEffortDriven() const;
    qint32 documentDefaultSchedulingMode() const;
    bool askToMoveBeforeProjectStart(const QNDateTime &date);
    Date resourceCalendarDate(
        const QNDateTime &date, const QNTimeSpanTask &span, bool elapsed, bool finish);
    // The calendars of the work resources a task is scheduled by, with their
    // assignments; none for a summary or an elapsed task.
    QList<std::pair<KPCalendarNode *, KPResourceAssignmentNode *>> workCalendars();
    // The project whose calendar the task's dates need; none, reported,
    // without document or project.
    KPProjectNode *calendarProject();
    void readTaskRepairs();
    bool readLinks(const platform::XMLElement &element, platform::Error *outError);
    bool readAssignments(const platform::XMLElement &element, platform::Error *outError);
    void readSuccessors(const platform::XMLElement &element);
    static std::shared_ptr<KPReferenceNode> makeSuccessorReference(const QString &linkId);

    bool _isPM = false;
    int _branchBatchDepth = 0;
    // The last change held back from the branch by a batch; empty for none.
    QString _heldBranchNotice;
    std::optional<RelationList> _relations;
    std::optional<ReferenceList> _successors;
    std::optional<AssignmentList> _assignments;
    bool _inResourceAssignmentNodeChangeHandler = false;
};
