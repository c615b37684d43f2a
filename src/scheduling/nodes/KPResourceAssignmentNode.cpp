/*
 * Ties a task to a resource and stores the units, work, costs and dates of that tie. The figures
 * are named properties read with a default, while the resource is a reference node holding an id
 * that taskResource looks up in the document on each call. Setters for the resource and for work
 * compare first, store, then call notifyChange; the cost and date setters only store. Units and
 * work are linked through setUnitsEvaluate, and the two date setters call each other to keep the
 * end from preceding the begin.
 */
#include "scheduling/nodes/KPResourceAssignmentNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceNode.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "platform/Assertion.h"
#include "platform/XMLElement.h"
#include "scheduling/KPSchedulingUndo.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <algorithm>
#include <cmath>

namespace {
namespace assignmentdetail {

    // Registration and accessors share these constants, so a value is stored under the same name
    // it was registered with.
    const char *const unitsKey = "assignment.units";
    const char *const workKey = "assignment.work";
    const char *const remainingWorkKey = "assignment.remainingwork";
    const char *const actualWorkKey = "assignment.actualwork";
    const char *const costKey = "assignment.cost";
    const char *const remainingCostKey = "assignment.remainingcost";
    const char *const actualCostKey = "assignment.actualcost";
    const char *const beginDateKey = "assignment.beginDate";
    const char *const endDateKey = "assignment.endDate";

    constexpr qint32 resourceReferenceType = 4;

    QString keyName(const char *key)
    {
        return QString::fromUtf8(key);
    }

    // A resource reference of an assignment, a child of the owner when one is given.
    std::shared_ptr<KPReferenceNode> makeResourceReference(const QString &id, KPNode *owner)
    {
        auto reference = std::make_shared<KPReferenceNode>();
        reference->setType(resourceReferenceType);
        reference->setTargetRef(
            KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationResource, id));
        // Without an owner the node stays free of a parent; setTaskResourceReference sets the
        // parent itself once the undo step is recorded.
        if (owner)
            reference->setParentNode(owner);
        return reference;
    }

} // namespace assignmentdetail
} // namespace

KPResourceAssignmentNode::KPResourceAssignmentNode()
{
    registerAssignmentProperties();
}

KPResourceAssignmentNode::KPResourceAssignmentNode(Uninitialised)
    : KPNode(Uninitialised {})
{
    // Registration is repeated here because this constructor does not pass through the default
    // one, and the first assignment of the process may well be one that is copied or read from a
    // file.
    registerAssignmentProperties();
}

KPResourceAssignmentNode::KPResourceAssignmentNode(KPTaskResourceNode *resource)
    : KPResourceAssignmentNode()
{
    setReferenceForTaskResource(resource);
}

KPResourceAssignmentNode::KPResourceAssignmentNode(const QString &resourceId)
    : KPResourceAssignmentNode()
{
    setReferenceForTaskResourceID(resourceId);
}

KPResourceAssignmentNode::~KPResourceAssignmentNode() = default;

void KPResourceAssignmentNode::registerAssignmentProperties()
{
    // The registration belongs to the class, not to an object, so the first assignment constructed
    // does it and later ones return at once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    using namespace assignmentdetail;
    const QMetaObject *self = &staticMetaObject;
    // The last argument names the getter as text. Renaming a getter means changing it here too, as
    // the compiler does not check it.
    PMReference::registerProperty(keyName(unitsKey), self, "units");
    PMReference::registerProperty(keyName(workKey), self, "work");
    PMReference::registerProperty(keyName(remainingWorkKey), self, "remainingWork");
    PMReference::registerProperty(keyName(actualWorkKey), self, "actualWork");
    PMReference::registerProperty(keyName(costKey), self, "cost");
    PMReference::registerProperty(keyName(remainingCostKey), self, "remainingCost");
    PMReference::registerProperty(keyName(actualCostKey), self, "actualCost");
    // The dates have no getter a property lookup could call; the class owns them all the same.
    PMReference::registerProperty(keyName(beginDateKey), self, {});
    PMReference::registerProperty(keyName(endDateKey), self, {});
}

void KPResourceAssignmentNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto &other = static_cast<const KPResourceAssignmentNode &>(node);
    if (other._resource) {
        // Builds a new reference to the same id instead of sharing the node, which can have only
        // one parent.
        _resource
            = assignmentdetail::makeResourceReference(other._resource->targetReferenceId(), this);
    }
}

std::shared_ptr<KPNode> KPResourceAssignmentNode::copy() const
{
    auto assignment = std::make_shared<KPResourceAssignmentNode>(Uninitialised {});
    assignment->initWithNode(*this);
    return assignment;
}

// The resource -------------------------------------------------------------------------------

KPTaskResourceNode *KPResourceAssignmentNode::taskResource() const
{
    KPDocumentNode *document = documentNode();
    // Gives none without a reference or a document. An id the document cannot resolve, or one of
    // another kind of node, also ends as none through the cast, so callers have to check the
    // result.
    if (!_resource || !document)
        return nullptr;
    return qobject_cast<KPTaskResourceNode *>(
        document->taskResourceForId(_resource->targetReferenceId()));
}

KPReferenceNode *KPResourceAssignmentNode::setReferenceForTaskResource(KPTaskResourceNode *resource)
{
    // The resource is dereferenced next, so callers must pass one; the constructor taking a
    // resource has the same precondition.
    ZT_ASSERT_PARAM(resource);
    return setReferenceForTaskResourceID(resource->uniqueId());
}

KPReferenceNode *KPResourceAssignmentNode::setReferenceForTaskResourceID(const QString &resourceId)
{
    // With the id unchanged the present node stays, and pointers returned earlier remain valid.
    // The assignment owns the returned node.
    if (!_resource || _resource->targetReferenceId() != resourceId)
        setTaskResourceReference(assignmentdetail::makeResourceReference(resourceId, nullptr));
    return _resource.get();
}

void KPResourceAssignmentNode::setTaskResourceReference(
    const std::shared_ptr<KPReferenceNode> &reference)
{
    // Targets are compared, not nodes: a different node with the same target is ignored and the
    // present one kept.
    const QString oldTarget = _resource ? _resource->targetRef() : QString();
    const QString newTarget = reference ? reference->targetRef() : QString();
    if (oldTarget == newTarget)
        return;
    // The step shares ownership of the old node, so it outlives its removal below. Undo passes it
    // through this same method, which gives it its parent back and records the opposite step.
    KPSchedulingUndo::record(
        this, QStringLiteral("_setTaskResourceReference"),
        [old = _resource](
            KPResourceAssignmentNode *assignment) { assignment->setTaskResourceReference(old); },
        false);
    if (_resource)
        _resource->setParentNode(nullptr);
    _resource = reference;
    if (_resource)
        _resource->setParentNode(this);
    notifyChange(QStringLiteral("resource"));
}

// Units --------------------------------------------------------------------------------------

double KPResourceAssignmentNode::units()
{
    // An assignment without stored units counts as one full unit, so setting 1.0 on it stores
    // nothing.
    return doublePropertyOr(assignmentdetail::unitsKey, 1.0);
}

void KPResourceAssignmentNode::setUnitsEvaluate(double units, bool evaluate)
{
    // Whatever the source (a typed text, the outline, a file), a negative
    // or runaway share means nothing to the engine.
    units = std::isnan(units) ? 0 : std::clamp(units, 0.0, maximumUnits);
    const double old = this->units();
    if (units == old)
        return;
    setValueForPropertyName(units, assignmentdetail::keyName(assignmentdetail::unitsKey));
    KPNode *task = parentNode();
    // Without evaluation, or outside a task, only the units are stored: work stays as it is and no
    // change is announced from here.
    if (!evaluate || !task || !task->isTask())
        return;
    // Work follows the units in proportion: 28800 seconds at 1.0 unit become 14400 at 0.5. Old
    // units of 0 would divide by zero, so 1 stands in for them, and 28800 seconds going from 0 to
    // 2.0 units become 57600.
    const double work = workDuration() / (old != 0 ? old : 1.0) * units;
    // Announces the change of work if there is one, so observers hear of work before units. Both
    // values are stored by then.
    setWorkDuration(std::isnan(work) ? 0 : work);
    notifyChange(QStringLiteral("units"));
}

QString KPResourceAssignmentNode::unitsAsStringForResourceType(qint32 type)
{
    KPTaskResourceNode *resource = taskResource();
    if (!resource)
        return QString();
    // Type -1 stands for the resource's own type; any other value is used in its place.
    return KPTaskResourceNode::unitAsString(
        units(), type == -1 ? resource->type() : type, resource->materialLabel());
}

// Work ---------------------------------------------------------------------------------------

QNTimeSpanTask KPResourceAssignmentNode::spanProperty(const char *key)
{
    return durationPropertyOr(key, QNTimeSpanTask()).value_or(QNTimeSpanTask());
}

void KPResourceAssignmentNode::setSpanProperty(
    const char *key, const QNTimeSpanTask &span, const QString &change)
{
    // Only durations are compared, so a span of equal duration is not stored, whatever else
    // differs in it. A missing property reads as a default span, so setting one of that same
    // duration stores nothing either.
    if (spanProperty(key).duration() == span.duration())
        return;
    setValueForPropertyName(QVariant::fromValue(span), assignmentdetail::keyName(key));
    notifyChange(change);
}

QNTimeSpanTask KPResourceAssignmentNode::work()
{
    return spanProperty(assignmentdetail::workKey);
}

QNTimeSpanTask KPResourceAssignmentNode::remainingWork()
{
    return spanProperty(assignmentdetail::remainingWorkKey);
}

QNTimeSpanTask KPResourceAssignmentNode::actualWork()
{
    return spanProperty(assignmentdetail::actualWorkKey);
}

void KPResourceAssignmentNode::setWork(const QNTimeSpanTask &work)
{
    setSpanProperty(assignmentdetail::workKey, work, QStringLiteral("work"));
}

void KPResourceAssignmentNode::setRemainingWork(const QNTimeSpanTask &work)
{
    setSpanProperty(assignmentdetail::remainingWorkKey, work, QStringLiteral("remainingWork"));
}

void KPResourceAssignmentNode::setActualWork(const QNTimeSpanTask &work)
{
    setSpanProperty(assignmentdetail::actualWorkKey, work, QStringLiteral("actualWork"));
}

void KPResourceAssignmentNode::setWorkDuration(double seconds)
{
    // Takes seconds, so a day of 8 hours is 28800, and goes through setWork for its comparison and
    // notification.
    setWork(QNTimeSpanTask::initWithDuration(seconds));
}

void KPResourceAssignmentNode::setRemainingWorkDuration(double seconds)
{
    setRemainingWork(QNTimeSpanTask::initWithDuration(seconds));
}

void KPResourceAssignmentNode::setActualWorkDuration(double seconds)
{
    setActualWork(QNTimeSpanTask::initWithDuration(seconds));
}

// Costs --------------------------------------------------------------------------------------

double KPResourceAssignmentNode::cost()
{
    // A cost that was never stored reads as 0.
    return doublePropertyOr(assignmentdetail::costKey, 0);
}

double KPResourceAssignmentNode::remainingCost()
{
    return doublePropertyOr(assignmentdetail::remainingCostKey, 0);
}

double KPResourceAssignmentNode::actualCost()
{
    return doublePropertyOr(assignmentdetail::actualCostKey, 0);
}

void KPResourceAssignmentNode::setCost(double cost)
{
    setValueForPropertyName(cost, assignmentdetail::keyName(assignmentdetail::costKey));
}

void KPResourceAssignmentNode::setRemainingCost(double cost)
{
    setValueForPropertyName(cost, assignmentdetail::keyName(assignmentdetail::remainingCostKey));
}

void KPResourceAssignmentNode::setActualCost(double cost)
{
    setValueForPropertyName(cost, assignmentdetail::keyName(assignmentdetail::actualCostKey));
}

// Dates --------------------------------------------------------------------------------------

std::optional<QNDateTime> KPResourceAssignmentNode::dateProperty(const char *key)
{
    auto stored = propertyByName(key);
    // A cleared date is written as an empty QVariant, so finding the property is not enough; it
    // must also hold a value.
    return stored && stored->hasValue() ? stored->dateTimeValue() : std::nullopt;
}

std::optional<QNDateTime> KPResourceAssignmentNode::beginDate()
{
    return dateProperty(assignmentdetail::beginDateKey);
}

std::optional<QNDateTime> KPResourceAssignmentNode::endDate()
{
    return dateProperty(assignmentdetail::endDateKey);
}

void KPResourceAssignmentNode::setBeginDate(const std::optional<QNDateTime> &date)
{
    // This test, with its twin in setEndDate, ends the calls the two setters make to each other.
    if (beginDate() == date)
        return;
    // An end must not stand without a begin, so clearing the begin clears the end first. A begin
    // without an end is allowed.
    if (!date)
        setEndDate(std::nullopt);
    setValueForPropertyName(date ? QVariant::fromValue(*date) : QVariant(),
        assignmentdetail::keyName(assignmentdetail::beginDateKey));
    const auto end = endDate();
    // A begin moved past the end takes the end along. With the 3rd to the 5th, a begin on the 8th
    // gives the 8th to the 8th; setEndDate then finds the begin already there and goes no further.
    if (date && end && *end < *date)
        setEndDate(date);
}

void KPResourceAssignmentNode::setEndDate(const std::optional<QNDateTime> &date)
{
    if (endDate() == date)
        return;
    setValueForPropertyName(date ? QVariant::fromValue(*date) : QVariant(),
        assignmentdetail::keyName(assignmentdetail::endDateKey));
    const auto begin = beginDate();
    // An end before the begin pulls the begin back: with the 3rd to the 5th, an end on the 1st
    // gives the 1st to the 1st. The first end set on an assignment without dates becomes its begin
    // as well.
    if (date && (!begin || *date < *begin))
        setBeginDate(date);
}

// Membership ---------------------------------------------------------------------------------

void KPResourceAssignmentNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::ResourceAssignmentNodeChange::notifiedOfResourceAssignmentNodeChange,
            static_cast<KPNode *>(this), key);
}

void KPResourceAssignmentNode::attachToDocumentNode(KPDocumentNode *document)
{
    KPNode::attachToDocumentNode(document);
    // The reference is attached after the assignment itself and detached before it, so it is never
    // in the document without its parent.
    if (_resource)
        _resource->attachToDocumentNode(document);
}

void KPResourceAssignmentNode::detachFromDocumentNode()
{
    if (_resource)
        _resource->detachFromDocumentNode();
    KPNode::detachFromDocumentNode();
}

// XML ----------------------------------------------------------------------------------------

std::shared_ptr<platform::XMLElement> KPResourceAssignmentNode::XMLElement()
{
    auto element = elementRenamed(KPNode::XMLElement(), QStringLiteral("assignment"));
    if (_resource) {
        // An unresolved reference keeps its id, so saving never drops the link.
        KPTaskResourceNode *resource = taskResource();
        // A resolved resource supplies its own id.
        element->setAttribute(QStringLiteral("resource.ref"),
            resource ? resource->uniqueId() : _resource->targetReferenceId());
    }
    return addPropertyListToXMLElement(element);
}

bool KPResourceAssignmentNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    // Assigned directly rather than through setTaskResourceReference, so reading a file records no
    // undo step and announces nothing. Without the attribute the assignment has no reference, and
    // taskResource gives none.
    if (const auto id = element.attributeValue(QStringLiteral("resource.ref")))
        _resource = assignmentdetail::makeResourceReference(*id, this);
    return true;
}
