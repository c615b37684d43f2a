/*
 * Keeps a task's dates, duration, work, costs and constraints as named properties in the node's
 * storage, where getters fall back to a default and setters clear a value by storing an invalid
 * QVariant. Attaching to a document, or a notice from it, compares the time scale and goes through
 * setPM, which fills in missing scheduling values on entering project management and strips them,
 * with an undo step for the lists, on leaving it. Links and assignments hang on the task as
 * optional lists that are attached, detached and restored with it. Display texts are built on
 * request from free text first and the stored values second. Changes reach direct observers at
 * once and the parent branch through notifyChange, which a batch can hold back.
 */
#include "scheduling/nodes/KPTaskNode.h"

#include "foundation/QNBroadcaster.h"
#include "foundation/QNLogger.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/KPSchedulingUndo.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/formatters/KPTimeSpanFormatter.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "dates/DateArithmetic.h"
#include "dates/QNDateTimeFormatter.h"
#include "dates/QNDateTimeKPTaskHelper.h"

#include <QSet>
#include <array>
#include <utility>

namespace {
namespace tasknodedetail {

    // Compared with the document's timeScaleType(): a task is in project management exactly when
    // the two are equal.
    constexpr qint32 projectManagementScale = 6;
    // Given to both dates when a task enters project management.
    constexpr qint32 dayResolution = 2;

    QNLogger &propertyLog()
    {
        return *QNLogger::logger(QStringLiteral("props"));
    }

    QString keyName(const char *key)
    {
        return QString::fromUtf8(key);
    }

    // Both formatters live on between calls and keep the last resolution set on them, so
    // displayText has to set it before each use.
    QNDateTimeFormatter &displayFormatter(bool start)
    {
        static QNDateTimeFormatter startFormatter;
        static QNDateTimeFormatter endFormatter;
        return start ? startFormatter : endFormatter;
    }

    // A missing date gives a null string, while a date the formatter has no text for gives an
    // empty but non-null one, so a caller can still tell the two apart.
    QString displayText(const std::optional<QNDateTime> &date, qint32 resolution, bool start)
    {
        if (!date)
            return QString();
        QNDateTimeFormatter &formatter = displayFormatter(start);
        formatter.setDateResolution(resolution);
        const QString text = formatter.stringForObjectValue(QVariant::fromValue(*date));
        return text.isNull() ? QString(QLatin1String("")) : text;
    }

    // Flags are stored as the integers 1 and 0 rather than as a bool variant.
    QVariant number(bool flag)
    {
        return QVariant(qint32(flag ? 1 : 0));
    }

} // namespace tasknodedetail
} // namespace

KPTaskNode::KPTaskNode()
{
    registerTaskProperties();
}

KPTaskNode::KPTaskNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    registerTaskProperties();
}

// An assignment can outlive its task, for instance in the undo step recorded by _dismissPM, so it
// must not keep this task as its observer or parent.
KPTaskNode::~KPTaskNode()
{
    if (_assignments) {
        for (const auto &assignment : std::as_const(*_assignments)) {
            assignment->removeObserver(this);
            assignment->setParentNode(nullptr);
        }
    }
}

std::shared_ptr<KPNode> KPTaskNode::newTaskNode()
{
    return std::make_shared<KPTaskNode>();
}

void KPTaskNode::registerTaskProperties()
{
    // Both constructors call this, but the properties belong to the class, so only the first task
    // built registers them. The flag has no lock, which fits use on the main thread only.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    // Ties a key to the getter and setter named in the meta object. The names are looked up as
    // text, so renaming a method means changing its string here as well. The returned reference is
    // needed only where dependents are added below.
    const auto bind = [self](const char *key, const QByteArray &getter,
                          const QByteArray &setter = {}, qint32 valueType = PMValueTypeAny) {
        return PMReference::registerProperty(
            tasknodedetail::keyName(key), self, getter, setter, valueType);
    };
    // Values without a plain getter type are read from the storage.
    PMReference *start = bind("task.start", {});
    PMReference *startResolution
        = bind("task.startresolution", "startFormatResolution", "setStartFormatResolution");
    PMReference *startText = bind(
        "task.startdisplaytext", "startDisplayText", "setStartDisplayText", PMValueTypeString);
    bind("task.getstart", "getStartValue");
    PMReference *end = bind("task.end", {});
    PMReference *endResolution
        = bind("task.endresolution", "endFormatResolution", "setEndFormatResolution");
    PMReference *endText
        = bind("task.enddisplaytext", "endDisplayText", "setEndDisplayText", PMValueTypeString);
    bind("task.getend", "getEndValue");
    PMReference *duration = bind("task.duration", {});
    PMReference *format = bind("task.durationformat", "durationFormat", "setDurationFormat");
    PMReference *durationText = bind("task.durationdisplaytext", "durationDisplayText",
        "setDurationDisplayText", PMValueTypeString);
    bind("task.getduration", "getDurationValue");
    bind("task.active", "active", "setActive");
    bind("task.effortdriven", "effortDriven", "setEffortDriven");
    bind("task.actualwork", "actualWork");
    bind("task.remainingwork", "remainingWork");
    bind("task.work", "work");
    bind("task.cost", "cost", "setCost");
    bind("task.remainingcost", "remainingCost", "setRemainingCost");
    bind("task.actualcost", "actualCost", "setActualCost");
    bind("task.schedulingmode", "schedulingMode", "setSchedulingMode");
    bind("task.deadline", {});
    bind("task.constraintdate", {});
    bind("task.constrainttype", "constraintType", "setConstraintType");
    bind("task.contact", "contact", "setContact");
    bind("task.createdate", {});
    bind("task.totalslack", {});
    bind("task.manual", "manual", "setManual");
    bind("task.manualstart", {});
    bind("task.manualend", {});
    bind("task.manualduration", {});
    bind("task.starttext", "startText", "setStartText");
    bind("task.endtext", "endText", "setEndText");
    bind("task.durationtext", "durationText", "setDurationText");
    // Each display text is built from two stored values, a date and its resolution or a duration
    // and its format, so it is made dependent on both.
    start->addDependentProperty(startText);
    startResolution->addDependentProperty(startText);
    end->addDependentProperty(endText);
    endResolution->addDependentProperty(endText);
    duration->addDependentProperty(durationText);
    format->addDependentProperty(durationText);
}

// The node passed in must be a KPTaskNode, since the cast is not checked. The const_cast is there
// because the task's getters are not const; the source is only read.
void KPTaskNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    auto &source = const_cast<KPTaskNode &>(static_cast<const KPTaskNode &>(node));
    if (source._assignments) {
        AssignmentList copies;
        // Each assignment is copied, not shared, because it can have only one parent. The copies
        // are not observed yet: attachToDocumentNode adds the observer and drops those whose
        // resource the document doesn't know.
        for (const auto &assignment : std::as_const(*source._assignments)) {
            auto copied = std::static_pointer_cast<KPResourceAssignmentNode>(assignment->copy());
            copied->setParentNode(this);
            copies.append(copied);
        }
        _assignments = copies;
    }
    // The links travel in the backpack until the pasting code rebuilds them.
    const QVariantMap resources = source.dependedResources();
    // A task without links leaves the backpack as it is. Otherwise entries under the same key are
    // replaced and other keys stay.
    if (!resources.isEmpty()) {
        QVariantMap &kept = backpack();
        for (auto it = resources.begin(); it != resources.end(); ++it)
            kept.insert(it.key(), it.value().toList());
    }
}

std::shared_ptr<KPNode> KPTaskNode::copy() const
{
    // The copy starts uninitialised, as initWithNode supplies its contents.
    auto task = std::make_shared<KPTaskNode>(Uninitialised {});
    task->initWithNode(*this);
    return task;
}

// Mode ----------------------------------------------------------------------------------------

void KPTaskNode::setPM(bool pm)
{
    // Document notices arrive for many reasons and each one ends up here, so the defaults and the
    // clearing must run only on a real change of mode.
    if (pm == _isPM)
        return;
    // Set before the helper runs, so whatever the helper calls already sees the new mode.
    _isPM = pm;
    if (pm)
        _becomePM();
    else
        _dismissPM();
}

bool KPTaskNode::documentLoading() const
{
    KPDocumentNode *document = documentNode();
    return document && document->loading();
}

int KPTaskNode::documentTimeScale() const
{
    KPDocumentNode *document = documentNode();
    return document ? document->timeScaleType() : 0;
}

void KPTaskNode::_becomePM()
{
    KPDocumentNode *document = documentNode();
    // While a document loads, its stored values must not be mixed with defaults, so only the flag
    // changes.
    if (!document || document->loading())
        return;
    // From here on a default is written only where nothing is stored, so values the task already
    // has survive the change of mode. The getters can't be used for this test, since they return a
    // default for a missing value.
    if (!hasStoredValue("task.effortdriven"))
        setEffortDriven(documentDefaultEffortDriven());
    if (!hasStoredValue("task.createdate"))
        setCreateDate(QNDateTime::currentDate());
    KPProjectNode *project = this->project();
    if (!project)
        return;
    // Must come before the default duration below, which is one unit of whatever durationFormat()
    // returns.
    if (!hasStoredValue("task.durationformat"))
        setDurationFormat(project->defaultDurationFormat());
    // Only a project scheduled from its end needs a stored type. For one scheduled from its start
    // the getter's fallback, AsSoonAsPossible, already fits.
    if (!hasStoredValue("task.constrainttype") && !project->scheduleFromStart()) {
        setConstraintType(AsLateAsPossible);
        setConstraintDate(std::nullopt);
    }
    if (!hasStoredValue("task.duration"))
        setDuration(QNTimeSpanTask::initWithDuration(
            KPTimeSpanFormatter::durationForValue(1.0, durationFormat(), project)));

    // A missing or invalid begin is replaced by the project's start, and by the earliest task date
    // if the project has none either.
    QNDateTime start = beginDate().value_or(QNDateTime());
    if (!beginDate() || !QNDateTimeKPTaskHelper::isValidTaskDate(&start))
        start = project->projectStartDate().value_or(QNDateTimeKPTaskHelper::minTaskDate());
    // The start only ever moves forward: a working day found before it is ignored. Start on a
    // Saturday with Monday as the result gives Monday.
    const QNDateTime working = project->findNearestWorkingDay(start, false, 2);
    if (start < working)
        start = working;
    // The date goes in before its resolution, because setStartFormatResolution logs an error when
    // there is no begin date.
    setBeginDateWithoutEvaluate(start);
    setStartFormatResolution(tasknodedetail::dayResolution);

    const bool isElapsed = elapsed();
    const Date end = endDate();
    // A task with a length needs an end after its start; one of zero length is handled at the
    // bottom, where the end is drawn to the start.
    if (duration().value_or(QNTimeSpanTask()).duration() != 0) {
        QNDateTime endCopy = end.value_or(QNDateTime());
        // A usable end is trusted over the stored duration, which is worked out again from the two
        // dates. The comparison uses the start as moved above, so an end that was valid before can
        // now fall behind it and be replaced.
        if (end && QNDateTimeKPTaskHelper::isValidTaskDate(&endCopy) && *end > start) {
            setEndDateWithoutEvaluate(end);
            setEndFormatResolution(tasknodedetail::dayResolution);
            setDuration(project->timeSpanStartDate(start, *end, isElapsed));
            return;
        }
        // Without a usable end the task runs to the close of work on its first day.
        KPWeekDayNode *day = project->day(start, false);
        const auto dayEnd = day ? day->endWorkingTime() : std::nullopt;
        // Whole days up to the start, in seconds, plus the closing time as seconds into the day.
        // With 100 days and a close at 17:00 that is 100 * 86400 + 61200 = 8701200. A day without
        // a closing time adds 0.
        const qint64 endSeconds
            = QNDateTimeKPTaskHelper::totalDays(start) * datearithmetic::secondsPerDay
            + (dayEnd ? dayEnd->baseSeconds() : 0);
        const QNDateTime finish = QNDateTime::dateTimeWithBaseSeconds(endSeconds);
        setEndDateWithoutEvaluate(finish);
        setEndFormatResolution(tasknodedetail::dayResolution);
        setDurationWithoutEvaluation(project->timeSpanStartDate(start, finish, isElapsed));
        return;
    }
    // Zero length: an end that differs is set equal to the start, and a missing end stays missing.
    if (end && *end != start) {
        setEndDateWithoutEvaluate(start);
        setEndFormatResolution(tasknodedetail::dayResolution);
    }
}

void KPTaskNode::_dismissPM()
{
    // The lists leave with an undo step of their own, so undoing the change of
    // time scale gives the links and assignments back with the values.
    if (_relations || _successors || _assignments) {
        // The step holds its own copies of the lists and with them shared ownership of the nodes,
        // so it has to be recorded before the lists are reset below.
        KPSchedulingUndo::record(
            this, QStringLiteral("_dismissPM"),
            [relations = _relations, successors = _successors, assignments = _assignments](
                KPTaskNode *task) { task->restoreLists(relations, successors, assignments); },
            false);
    }
    // Needs the list still in place, since it walks _assignments to find whom to stop observing.
    observeAssignments(false);
    // The nodes may live on in the undo step, so their parent pointers are cleared before the
    // lists let go of them. restoreLists sets them again.
    if (_successors)
        for (const auto &reference : std::as_const(*_successors))
            reference->setParentNode(nullptr);
    if (_assignments)
        for (const auto &assignment : std::as_const(*_assignments))
            assignment->setParentNode(nullptr);
    if (_relations)
        for (const auto &link : std::as_const(*_relations))
            link->setParentNode(nullptr);
    _successors.reset();
    _assignments.reset();
    _relations.reset();

    // What a task keeps outside project management: its creation date and its two dates with their
    // resolutions. Every other property with a value is cleared, so a new property that should
    // survive the change must be added here.
    static const QSet<QString> kept { QStringLiteral("task.createdate"),
        QStringLiteral("task.start"), QStringLiteral("task.startresolution"),
        QStringLiteral("task.end"), QStringLiteral("task.endresolution") };
    const std::shared_ptr<PMStorage> &storage = propertyStorage();
    if (!storage)
        return;
    for (const auto &property : storage->properties()) {
        // Clearing goes through the normal setter instead of emptying the storage directly.
        // Properties without a value are passed over, so they cause no change.
        if (property->hasValue() && !kept.contains(property->propertyName()))
            setValueForProperty(QVariant(), property->ref());
    }
}

// Counterpart of _dismissPM, run by its undo step. It replaces all three lists, so a list that was
// absent then becomes absent again, and puts back the parents and observers taken away there.
void KPTaskNode::restoreLists(const std::optional<RelationList> &relations,
    const std::optional<ReferenceList> &successors,
    const std::optional<AssignmentList> &assignments)
{
    _relations = relations;
    _successors = successors;
    _assignments = assignments;
    if (_relations)
        for (const auto &link : std::as_const(*_relations))
            link->setParentNode(this);
    if (_successors)
        for (const auto &reference : std::as_const(*_successors))
            reference->setParentNode(this);
    if (_assignments)
        for (const auto &assignment : std::as_const(*_assignments))
            assignment->setParentNode(this);
    observeAssignments(true);
}

// Works on the list as it is at the time of the call: stop observing before replacing
// _assignments, start again after.
void KPTaskNode::observeAssignments(bool observe)
{
    if (!_assignments)
        return;
    for (const auto &assignment : std::as_const(*_assignments)) {
        if (observe)
            assignment->addObserver(this);
        else
            assignment->removeObserver(this);
    }
}

// Storage -------------------------------------------------------------------------------------

KPTaskNode::Date KPTaskNode::dateValue(const char *key)
{
    const auto date = dateTimePropertyOr(key, nullptr);
    return date ? Date(*date) : std::nullopt;
}

KPTaskNode::Span KPTaskNode::spanValue(const char *key)
{
    return durationPropertyOr(key, std::nullopt);
}

// The setters in this class write through here. An invalid QVariant means "no value", after which
// the getters return their defaults.
void KPTaskNode::storeValue(const char *key, const QVariant &value)
{
    setValueForPropertyName(value, tasknodedetail::keyName(key));
}

// Tells a stored value from a default, which the getters hide: active() is true both when true is
// stored and when nothing is.
bool KPTaskNode::hasStoredValue(const char *key)
{
    const auto property = propertyByName(key);
    return property && property->hasValue();
}

KPTaskNode::Date KPTaskNode::beginDate()
{
    return dateValue("task.start");
}

KPTaskNode::Date KPTaskNode::endDate()
{
    return dateValue("task.end");
}

qint32 KPTaskNode::startFormatResolution()
{
    return intPropertyOr("task.startresolution", -1);
}

qint32 KPTaskNode::endFormatResolution()
{
    return intPropertyOr("task.endresolution", -1);
}

void KPTaskNode::setStartFormatResolution(qint32 resolution)
{
    // -1 is the getter's answer for "nothing stored", so it is turned into a cleared value and
    // never stored itself. The value is written before the check, so a missing begin date is
    // logged but doesn't stop the change.
    storeValue("task.startresolution", resolution == -1 ? QVariant() : QVariant(resolution));
    if (!beginDate())
        tasknodedetail::propertyLog().error(
            QStringLiteral("invalid value %1 in %2\n%3")
                .arg(QString::number(resolution),
                    QStringLiteral("-[KPTaskNode setStartFormatResolution:]"), uniqueId()));
}

void KPTaskNode::setEndFormatResolution(qint32 resolution)
{
    storeValue("task.endresolution", resolution == -1 ? QVariant() : QVariant(resolution));
    // As with the start, the end date is expected to be set first.
    if (!endDate())
        tasknodedetail::propertyLog().error(
            QStringLiteral("invalid value %1 in %2\n%3")
                .arg(QString::number(resolution),
                    QStringLiteral("-[KPTaskNode setEndFormatResolution:]"), uniqueId()));
}

KPTaskNode::Span KPTaskNode::duration()
{
    return spanValue("task.duration");
}

qint32 KPTaskNode::durationFormat()
{
    return intPropertyOr("task.durationformat", 7);
}

void KPTaskNode::setDurationFormat(qint32 format)
{
    storeValue("task.durationformat", format);
}

bool KPTaskNode::active()
{
    return boolPropertyOr("task.active", true);
}

void KPTaskNode::setActive(bool active)
{
    // True is the default, so activating clears the value and only false is ever stored.
    storeValue("task.active", active ? QVariant() : tasknodedetail::number(false));
    KPBranchNode *branch = parentBranch();
    // Only deactivating a summary task reaches its subtasks. Activating it again leaves them
    // inactive until each is set itself.
    if (active || !summary() || !branch)
        return;
    for (const auto &sub : branch->branches()) {
        // Each subtask repeats this for its own branches, so the change runs down the tree. A
        // branch without a KPTaskNode is skipped together with what lies below it.
        if (auto *task = qobject_cast<KPTaskNode *>(sub->taskNode().get()))
            task->setActive(false);
    }
}

bool KPTaskNode::effortDriven()
{
    // Until a value is stored, the task follows the document's default, including later changes to
    // it.
    return boolPropertyOr("task.effortdriven", documentDefaultEffortDriven());
}

void KPTaskNode::setEffortDriven(bool effortDriven)
{
    // False is stored as well, unlike in setManual: clearing it would bring back the document's
    // default, which may be true.
    storeValue("task.effortdriven", tasknodedetail::number(effortDriven));
}

// False if the document, its common style or the property is missing.
bool KPTaskNode::documentDefaultEffortDriven() const
{
    KPDocumentNode *document = documentNode();
    const auto style = document ? document->commonStyle() : nullptr;
    const auto property = style
        ? style->propertyByName(QStringLiteral("document.defaulttask.effortdriven"))
        : nullptr;
    return property && property->hasValue() ? property->boolValue() : false;
}

qint32 KPTaskNode::documentDefaultSchedulingMode() const
{
    KPDocumentNode *document = documentNode();
    const auto style = document ? document->commonStyle() : nullptr;
    const auto property = style
        ? style->propertyByName(QStringLiteral("document.defaulttask.schedulingmode"))
        : nullptr;
    return property && property->hasValue() ? property->intValue() : 0;
}

QNTimeSpanTask KPTaskNode::actualWork()
{
    return spanValue("task.actualwork").value_or(QNTimeSpanTask());
}

void KPTaskNode::setActualWork(const QNTimeSpanTask &work)
{
    storeValue("task.actualwork", QVariant::fromValue(work));
}

QNTimeSpanTask KPTaskNode::remainingWork()
{
    return spanValue("task.remainingwork").value_or(QNTimeSpanTask());
}

void KPTaskNode::setRemainingWork(const QNTimeSpanTask &work)
{
    storeValue("task.remainingwork", QVariant::fromValue(work));
}

QNTimeSpanTask KPTaskNode::work()
{
    return spanValue("task.work").value_or(QNTimeSpanTask());
}

void KPTaskNode::setRemainingWorkDuration(double seconds)
{
    // Compares exact seconds, so setting the present value again writes nothing.
    if (seconds != remainingWorkDuration())
        setRemainingWork(QNTimeSpanTask::initWithDuration(seconds));
}

void KPTaskNode::setActualWorkDuration(double seconds)
{
    if (seconds != actualWorkDuration())
        setActualWork(QNTimeSpanTask::initWithDuration(seconds));
}

double KPTaskNode::cost()
{
    return doublePropertyOr("task.cost", 0);
}

void KPTaskNode::setCost(double cost)
{
    storeValue("task.cost", cost);
}

double KPTaskNode::remainingCost()
{
    return doublePropertyOr("task.remainingcost", 0);
}

void KPTaskNode::setRemainingCost(double cost)
{
    storeValue("task.remainingcost", cost);
}

double KPTaskNode::actualCost()
{
    return doublePropertyOr("task.actualcost", 0);
}

void KPTaskNode::setActualCost(double cost)
{
    storeValue("task.actualcost", cost);
}

qint32 KPTaskNode::schedulingMode()
{
    return intPropertyOr("task.schedulingmode", 0);
}

void KPTaskNode::setSchedulingMode(qint32 mode)
{
    if (mode == schedulingMode())
        return;
    storeValue("task.schedulingmode", mode);
    // Mode 2 requires an effort-driven task. Leaving that mode doesn't undo this: the flag stays
    // true.
    if (mode == 2 && !effortDriven())
        setEffortDriven(true);
}

KPTaskNode::Date KPTaskNode::deadline()
{
    return datePropertyOr("task.deadline", std::nullopt);
}

void KPTaskNode::setDeadline(const Date &deadline)
{
    storeValue("task.deadline", variantOf(deadline));
    // Sent after the value is stored, so an observer that reads the deadline in its handler gets
    // the new one.
    notifyChange(QStringLiteral("deadline"));
}

KPTaskNode::Date KPTaskNode::constraintDate()
{
    return dateValue("task.constraintdate");
}

qint32 KPTaskNode::constraintType()
{
    return intPropertyOr("task.constrainttype", AsSoonAsPossible);
}

void KPTaskNode::setConstraintType(qint32 type)
{
    storeValue("task.constrainttype", QVariant(quint32(type)));
    notifyChange(QStringLiteral("constraintType"));
}

QString KPTaskNode::contact()
{
    return stringPropertyOr("task.contact", QString());
}

void KPTaskNode::setContact(const QString &contact)
{
    // Only a null string clears the contact; an empty one is stored as a value.
    storeValue("task.contact", contact.isNull() ? QVariant() : QVariant(contact));
    notifyChange(QStringLiteral("contact"));
}

KPTaskNode::Date KPTaskNode::createDate()
{
    return dateValue("task.createdate");
}

void KPTaskNode::setCreateDate(const Date &date)
{
    storeValue("task.createdate", variantOf(date));
}

KPTaskNode::Span KPTaskNode::totalSlack()
{
    return spanValue("task.totalslack");
}

void KPTaskNode::setTotalSlack(const Span &slack)
{
    // A recalculation that arrives at the same slack writes nothing and sends no notice.
    if (slack == totalSlack())
        return;
    storeValue("task.totalslack", variantOf(slack));
    notifyChange(QStringLiteral("totalSlack"));
}

bool KPTaskNode::manual()
{
    return boolPropertyOr("task.manual", false);
}

void KPTaskNode::setManual(bool manual)
{
    // False is the default, so only true is stored.
    storeValue("task.manual", manual ? tasknodedetail::number(true) : QVariant());
}

KPTaskNode::Date KPTaskNode::manualStart()
{
    return dateValue("task.manualstart");
}

void KPTaskNode::setManualStart(const Date &date)
{
    storeValue("task.manualstart", variantOf(date));
}

KPTaskNode::Date KPTaskNode::manualEnd()
{
    return dateValue("task.manualend");
}

void KPTaskNode::setManualEnd(const Date &date)
{
    storeValue("task.manualend", variantOf(date));
}

KPTaskNode::Span KPTaskNode::manualDuration()
{
    return spanValue("task.manualduration");
}

void KPTaskNode::setManualDuration(const Span &span)
{
    storeValue("task.manualduration", variantOf(span));
}

QString KPTaskNode::startText()
{
    return stringPropertyOr("task.starttext", QString());
}

QString KPTaskNode::endText()
{
    return stringPropertyOr("task.endtext", QString());
}

QString KPTaskNode::durationText()
{
    return stringPropertyOr("task.durationtext", QString());
}

void KPTaskNode::setStartText(const QString &text)
{
    // Exactly one of the two forms is kept. Text that reads as a date becomes the manual start and
    // clears the free text; text such as "to be agreed" is kept as written and clears the manual
    // start.
    const Date date = QNDateTime::dateWithString(text);
    setManualStart(date);
    storeValue("task.starttext", date ? QVariant() : QVariant(text));
}

void KPTaskNode::setEndText(const QString &text)
{
    const Date date = QNDateTime::dateWithString(text);
    setManualEnd(date);
    storeValue("task.endtext", date ? QVariant() : QVariant(text));
}

void KPTaskNode::setDurationText(const QString &text)
{
    const Span span = QNTimeSpanTask::timeSpanTaskWithString(text);
    // The same exchange as for the dates: a readable span replaces the text, unreadable text
    // replaces the span.
    setManualDuration(span);
    storeValue("task.durationtext", span ? QVariant() : QVariant(text));
}

// Computed values -----------------------------------------------------------------------------

KPTaskNode::Date KPTaskNode::getStart()
{
    // The manual start counts only in project management with the manual flag set. If it is
    // missing, the scheduled begin is used, so a manual task with no start of its own still shows
    // a date.
    if (_isPM && manual())
        if (Date date = manualStart())
            return date;
    return beginDate();
}

KPTaskNode::Date KPTaskNode::getEnd()
{
    if (_isPM && manual())
        if (Date date = manualEnd())
            return date;
    return endDate();
}

KPTaskNode::Span KPTaskNode::getDuration()
{
    if (_isPM && manual())
        if (Span span = manualDuration())
            return span;
    return duration();
}

QString KPTaskNode::startDisplayText()
{
    // Free text wins over any date. Empty text counts as none, so clearing the field brings the
    // date back.
    const QString text = startText();
    if (!text.isEmpty())
        return text;
    return tasknodedetail::displayText(getStart(), startFormatResolution(), true);
}

QString KPTaskNode::endDisplayText()
{
    const QString text = endText();
    if (!text.isEmpty())
        return text;
    return tasknodedetail::displayText(getEnd(), endFormatResolution(), false);
}

QString KPTaskNode::durationDisplayText()
{
    const QString text = durationText();
    if (!text.isEmpty())
        return text;
    const double seconds = duration().value_or(QNTimeSpanTask()).duration();
    const qint32 format = durationFormat();
    // Seconds become a number of units of the format. The project is passed along for the
    // conversion, and durationForValue does the reverse in _becomePM and setMilestone.
    const double value = KPTimeSpanFormatter::valueForDuration(seconds, format, project());
    const QString shown = KPTimeSpanFormatter::stringForDuration(value, format);
    return shown.isNull() ? QString(QLatin1String("")) : shown;
}

void KPTaskNode::setStartDisplayText(const QString &text)
{
    // A manual task may hold text that is no date, so it takes another path from a scheduled one,
    // where unreadable text ends up as no date at all.
    if (manual()) {
        setStartText(text);
        return;
    }
    const Date date = QNDateTime::dateWithString(text);
    setBeginDate(date);
    // Emptying the field is a normal way to clear the date; only text that could not be read is
    // logged.
    if (!date && !text.isEmpty())
        tasknodedetail::propertyLog().error(
            QStringLiteral("cannot init QNDateTime with %1").arg(text));
}

void KPTaskNode::setEndDisplayText(const QString &text)
{
    if (manual()) {
        setEndText(text);
        return;
    }
    const Date date = QNDateTime::dateWithString(text);
    setEndDate(date);
    if (!date && !text.isEmpty())
        tasknodedetail::propertyLog().error(
            QStringLiteral("cannot init QNDateTime with %1").arg(text));
}

void KPTaskNode::setDurationDisplayText(const QString &text)
{
    // As for the dates: manual tasks keep unreadable text, while scheduled ones pass on an empty
    // span and log it.
    if (manual()) {
        setDurationText(text);
        return;
    }
    const Span span = QNTimeSpanTask::timeSpanTaskWithString(text);
    setDuration(span);
    if (!span && !text.isEmpty())
        tasknodedetail::propertyLog().error(
            QStringLiteral("cannot init QNTimeSpanTask with %1").arg(text));
}

// Derived flags -------------------------------------------------------------------------------

KPBranchNode *KPTaskNode::parentBranch() const
{
    return qobject_cast<KPBranchNode *>(parentNode());
}

KPProjectNode *KPTaskNode::project() const
{
    return KPProjectNode::projectOfDocument(documentNode());
}

bool KPTaskNode::summary() const
{
    KPBranchNode *branch = parentBranch();
    // A task is a summary when the branch it sits on has branches of its own. Nothing is stored
    // for this, so it changes as soon as subtasks are added or removed.
    return branch && !branch->branches().isEmpty();
}

bool KPTaskNode::isMilestone()
{
    // A missing duration counts as zero. A summary is never a milestone, whatever its duration.
    return duration().value_or(QNTimeSpanTask()).duration() == 0 && !summary();
}

bool KPTaskNode::isCritical()
{
    const Span slack = totalSlack();
    // Slack that has not been computed counts as critical, as do zero and negative slack.
    return !slack || slack->duration() <= 0;
}

bool KPTaskNode::isElapsedFormat(qint32 format)
{
    // The last six codes are the first six plus 32, such as 4 and 36 or 20 and 52. The search
    // wants an exact match, so a new code needs its partner too.
    static constexpr std::array<qint32, 12> codes { 4, 6, 8, 10, 12, 20, 36, 38, 40, 42, 44, 52 };
    return std::find(codes.begin(), codes.end(), format) != codes.end();
}

bool KPTaskNode::isStartConstraint(qint32 type)
{
    return type == AsSoonAsPossible || type == AsLateAsPossible || type == MustStartOn
        || type == StartNoEarlierThan || type == StartNoLaterThan;
}

bool KPTaskNode::elapsed()
{
    return isElapsedFormat(durationFormat());
}

bool KPTaskNode::estimated()
{
    // The mark is one bit inside the duration format, not a property of its own, so writing the
    // format also writes the mark.
    return (durationFormat() & estimatedBit) != 0;
}

void KPTaskNode::setEstimated(bool estimated)
{
    // Besides saving a write, this keeps an unset format unset when the mark already has the
    // wanted state.
    if (estimated == this->estimated())
        return;
    const qint32 format = durationFormat();
    setDurationFormat(estimated ? format | estimatedBit : format & ~estimatedBit);
}

void KPTaskNode::setMilestone(bool milestone)
{
    KPProjectNode *project = this->project();
    // Without a document and a project there is nothing to convert one unit into seconds with, so
    // the task stays as it is.
    if (milestone == isMilestone() || !documentNode() || !project)
        return;
    // A milestone is simply a task of zero duration. Turning it off gives the task one unit of its
    // present format, as _becomePM does for a task without a duration.
    setDuration(QNTimeSpanTask());
    if (!milestone)
        setDuration(QNTimeSpanTask::initWithDuration(
            KPTimeSpanFormatter::durationForValue(1.0, durationFormat(), project)));
}

// Plain time between the scheduled dates, regardless of working hours and manual dates. It is 0 if
// either date is missing.
double KPTaskNode::span()
{
    const Date begin = beginDate();
    const Date end = endDate();
    if (!begin || !end)
        return 0;
    const double seconds = end->timeIntervalSinceDate(*begin);
    // Dates in the wrong order break an invariant and raise an error instead of being rounded to
    // 0.
    if (seconds < 0)
        platform::raiseInternalInconsistency(
            QStringLiteral("End date must be later than begin date"));
    // Less than a second counts as no length: 0.4 gives 0, 90 gives 90.
    return seconds < 1 ? 0 : seconds;
}

// Notices and undo ----------------------------------------------------------------------------

void KPTaskNode::notifyChange(const QString &key)
{
    // Without a broadcaster the parent branch isn't told either.
    QNBroadcaster *broadcaster = observers();
    if (!broadcaster)
        return;
    // Direct observers get every notice at once, even inside a batch; only the branch notice can
    // wait.
    broadcaster->send(&KPNodeObserving::TaskNodeChange::notifiedOfTaskNodeChange,
        static_cast<KPNode *>(this), key);
    if (_branchBatchDepth > 0) {
        // Only the latest key is held. Changing "deadline" and then "contact" in one batch tells
        // the branch once, with "contact".
        _heldBranchNotice = key;
        return;
    }
    // Disabling the broadcaster silences the branch as well, although it is called directly.
    if (auto *branch = qobject_cast<KPBranchNode *>(parentNode()); branch && !broadcaster->disabled())
        branch->notifiedOfTaskNodeChange(this, key);
}

// Batches may be nested: with a depth of 2, ending the inner one gives 1 and sends nothing, and
// ending the outer one sends the held notice.
KPTaskNode::BranchNoticeBatch::~BranchNoticeBatch()
{
    if (--_task._branchBatchDepth > 0 || _task._heldBranchNotice.isEmpty())
        return;
    // The held key is emptied before the branch is called, so a change made by the branch in
    // response starts afresh and the same notice isn't sent twice.
    const QString key = std::exchange(_task._heldBranchNotice, QString());
    QNBroadcaster *broadcaster = _task.observers();
    // The parent is looked up now, not when the change was made, so the notice goes to the branch
    // the task belongs to at the end of the batch.
    if (auto *branch = qobject_cast<KPBranchNode *>(_task.parentNode());
        branch && broadcaster && !broadcaster->disabled())
        branch->notifiedOfTaskNodeChange(&_task, key);
}

void KPTaskNode::notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &)
{
    // Notices from a document the task no longer belongs to are ignored. The key isn't examined,
    // as setPM returns at once if the mode stays the same.
    if (document && document == documentNode())
        setPM(document->timeScaleType() == tasknodedetail::projectManagementScale);
}

QString KPTaskNode::undoActionForProperty(
    const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
{
    const QString &name = property->propertyName();
    // Both dates share one undo name, which depends on the mode; other properties take the base
    // class's name.
    if (name == QLatin1String("task.start") || name == QLatin1String("task.end"))
        return platform::Bundle::main().localizedString(
            _isPM ? QStringLiteral("_Task Date") : QStringLiteral("_Date"));
    return KPNode::undoActionForProperty(property, oldValue);
}

// Attaching -----------------------------------------------------------------------------------

void KPTaskNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
    // Has to come first: setPM and the defaults behind it ask documentNode() for the project and
    // the document's settings.
    KPNode::attachToDocumentNode(document);
    if (!document)
        return;
    // If this leaves project management, the three lists are already gone when the loops below
    // look for them.
    setPM(document->timeScaleType() == tasknodedetail::projectManagementScale);
    document->addObserverForTarget(this, document);
    if (_relations)
        for (const auto &link : std::as_const(*_relations))
            link->attachToDocumentNode(document);
    if (_successors)
        for (const auto &reference : std::as_const(*_successors))
            reference->attachToDocumentNode(document);
    if (_assignments) {
        AssignmentList known;
        for (const auto &assignment : std::as_const(*_assignments)) {
            KPReferenceNode *reference = assignment->taskResourceReference();
            // An assignment is kept only if the document knows its resource. Of three assignments,
            // one naming a resource from elsewhere, two remain.
            if (reference && document->taskResourceForId(reference->targetReferenceId()))
                known.append(assignment);
        }
        _assignments = known;
        // Runs over the local list, so a change to _assignments while a node attaches can't
        // disturb the loop.
        for (const auto &assignment : std::as_const(known)) {
            assignment->attachToDocumentNode(document);
            assignment->addObserver(this);
        }
    }
    // Last, when the links and assignments it may look at belong to the document.
    updateTask();
}

void KPTaskNode::detachFromDocumentNode()
{
    // Kept in a local because the links are still looked up in this document further down.
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    if (_assignments) {
        for (const auto &assignment : std::as_const(*_assignments)) {
            // Observing stops before the assignment detaches, so its changes on the way out don't
            // come back to this task. The list itself stays, ready for attaching again.
            assignment->removeObserver(this);
            assignment->detachFromDocumentNode();
        }
    }
    // Taken while the links are still in place; after removeAllTaskRelation there would be nothing
    // left to record.
    const QVariantMap resources = dependedResources();
    QVariantMap &kept = backpack();
    if (resources != kept) {
        // The old backpack is about to be replaced. A link in it that is still attached to a
        // document but no longer in its successor's list would be left behind there, so it is
        // detached first.
        for (const QVariant &entry : kept.value(QStringLiteral("KPRelations")).toList()) {
            auto link = std::dynamic_pointer_cast<KPTaskRelationNode>(
                entry.value<std::shared_ptr<KPNode>>());
            if (!link || !link->documentNode())
                continue;
            KPTaskNode *owner = link->successorTask();
            const bool held = owner && owner->_relations && owner->_relations->contains(link);
            if (!held)
                link->detachFromDocumentNode();
        }
        // The pasting code, or attaching again, finds the links of this moment here.
        kept = resources;
    }
    removeAllTaskRelation();
    if (_successors) {
        // Removing a link from the task that owns it can change this task's _successors, so the
        // loop runs over a copy, and the list is tested again before the second loop.
        const ReferenceList references = *_successors;
        for (const auto &reference : references) {
            KPTaskRelationNode *link = taskRelationForId(document, reference->targetReferenceId());
            if (KPTaskNode *owner = link ? link->successorTask() : nullptr)
                owner->removeTaskRelation(link);
        }
        if (_successors)
            for (const auto &reference : std::as_const(*_successors))
                reference->detachFromDocumentNode();
    }
    // The base class comes last, so the steps above still find the task in its document.
    KPNode::detachFromDocumentNode();
}

KPTaskNode *KPTaskNode::taskForId(KPDocumentNode *document, const QString &taskId)
{
    if (!document || taskId.isEmpty())
        return nullptr;
    // An id that belongs to another kind of node gives null, just like an unknown one.
    return qobject_cast<KPTaskNode *>(document->nodeForId(taskId));
}

KPTaskRelationNode *KPTaskNode::taskRelationForId(
    KPDocumentNode *document, const QString &relationId)
{
    if (!document || relationId.isEmpty())
        return nullptr;
    return qobject_cast<KPTaskRelationNode *>(document->nodeForId(relationId));
}
