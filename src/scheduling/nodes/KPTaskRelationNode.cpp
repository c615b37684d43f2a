/*
 * Holds one task dependency and works out the dates it allows. The predecessor is kept as a
 * reference by id and looked up in the document on each request, while the successor is the parent
 * node. The setters for predecessor, type and duration record an undo step, change the field and
 * then notify observers. Date methods first get the lag from lag(), which turns a percentage into
 * seconds, and validStartTimeUsePredecessor hands it with the tasks' dates to the engine's link
 * rule. XML reading fills the fields before the link joins its parent.
 */
#include "scheduling/nodes/KPTaskRelationNode.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/text/NumberScanning.h"
#include "foundation/QNBroadcaster.h"
#include "foundation/QNLogger.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "platform/XMLElement.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/KPSchedulingUndo.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "dates/QNDateTimeTaskHelper.h"

#include <array>
#include <cmath>
#include <optional>

namespace {
namespace relationdetail {

    constexpr qint32 noFormat = 21;
    constexpr qint32 percentBit = 16;

    // Indexed by the LinkType value, so both arrays must keep the enum's order: 0 is FF, 1 FS, 2
    // SF, 3 SS.
    constexpr std::array<const char *, 4> longNames { "Finish To Finish", "Finish To Start",
        "Start To Finish", "Start To Start" };
    constexpr std::array<const char *, 4> shortNames { "FF", "FS", "SF", "SS" };

    QString localizedName(const char *name)
    {
        return platform::Bundle::main().localizedString(
            QString::fromLatin1(name), QString(), QStringLiteral("PMBase"));
    }

    void report(const QString &text)
    {
        QNLogger::logger(QStringLiteral("app"))->error(text);
    }

    // The double of an attribute at full precision; a missing, unreadable or
    // non-finite text gives the fallback.
    double preciseDouble(const platform::XMLElement &element, const QString &name, double fallback)
    {
        const auto text = element.attributeValue(name);
        if (!text || text->isEmpty())
            return fallback;
        const auto ascii = NumberScanning::asciiBytes(*text);
        if (!ascii)
            return fallback;
        const double value = NumberScanning::strtodC(ascii->constData());
        return std::isfinite(value) ? value : fallback;
    }

} // namespace relationdetail
} // namespace

KPTaskRelationNode::KPTaskRelationNode() = default;

KPTaskRelationNode::KPTaskRelationNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

KPTaskRelationNode::~KPTaskRelationNode() = default;

void KPTaskRelationNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto &other = static_cast<const KPTaskRelationNode &>(node);
    _span = other._span;
    _linkType = other._linkType;
    _durationFormat = other._durationFormat;
    if (other._predecessor) {
        // The reference is copied, not shared, since it can have only one parent and that must be
        // the new link.
        _predecessor = std::static_pointer_cast<KPReferenceNode>(other._predecessor->copy());
        _predecessor->setParentNode(this);
    }
}

std::shared_ptr<KPNode> KPTaskRelationNode::copy() const
{
    auto link = std::make_shared<KPTaskRelationNode>(Uninitialised {});
    link->initWithNode(*this);
    return link;
}

// Link type names -----------------------------------------------------------------------------

QString KPTaskRelationNode::stringFromLinkType(qint32 type, bool shortName)
{
    if (type < FinishToFinish || type > StartToStart)
        return QString();
    const auto &names = shortName ? relationdetail::shortNames : relationdetail::longNames;
    return relationdetail::localizedName(names[size_t(type)]);
}

const QHash<QString, qint32> &KPTaskRelationNode::linkTypesMap()
{
    // Built once, on first use, from the localized names, so a later language change doesn't reach
    // it. Keys are upper case, so lookups must upper-case their text too; short and long names
    // share the map.
    static const QHash<QString, qint32> map = [] {
        QHash<QString, qint32> made;
        for (qint32 type = FinishToFinish; type <= StartToStart; ++type) {
            made.insert(stringFromLinkType(type, true).toUpper(), type);
            made.insert(stringFromLinkType(type, false).toUpper(), type);
        }
        return made;
    }();
    return map;
}

bool KPTaskRelationNode::isValidLinkTypeForString(const QString &text)
{
    return !text.isEmpty() && linkTypesMap().contains(text.toUpper());
}

qint32 KPTaskRelationNode::linkTypeFromString(const QString &text)
{
    // Empty and unknown text both give FinishToStart, so only isValidLinkTypeForString can tell a
    // bad name from a real one.
    return text.isEmpty() ? FinishToStart : linkTypesMap().value(text.toUpper(), FinishToStart);
}

// The tasks -----------------------------------------------------------------------------------

std::shared_ptr<KPReferenceNode> KPTaskRelationNode::makePredecessorReference(const QString &taskId)
{
    auto reference = std::make_shared<KPReferenceNode>();
    reference->setType(predecessorReferenceType);
    reference->setTargetRef(
        KPReferenceNode::targetRefWithLocation(KPReferenceNode::LocationTask, taskId));
    return reference;
}

void KPTaskRelationNode::setPredecessorTaskRef(const std::shared_ptr<KPReferenceNode> &reference)
{
    // Compares pointers, not ids: a new reference to the same task still counts as a change and
    // gets an undo step.
    if (reference == _predecessor)
        return;
    // Recorded before the change, while the old reference is still at hand; the lambda's shared
    // pointer keeps it alive. Undo goes through this setter again, so parents and observers are
    // updated as well.
    KPSchedulingUndo::record(this, QStringLiteral("Predecessor Task"),
        [old = _predecessor](KPTaskRelationNode *link) { link->setPredecessorTaskRef(old); });
    if (_predecessor)
        _predecessor->setParentNode(nullptr);
    _predecessor = reference;
    if (_predecessor)
        _predecessor->setParentNode(this);
    notifyChange(QStringLiteral("predecessorTask"));
}

KPTaskNode *KPTaskRelationNode::predecessorTask() const
{
    if (!_predecessor)
        return nullptr;
    return KPTaskNode::taskForId(documentNode(), _predecessor->targetReferenceId());
}

void KPTaskRelationNode::setPredecessorTask(KPTaskNode *task)
{
    // A null task is ignored, so this can't clear the predecessor; setPredecessorTaskRef(nullptr)
    // does that.
    if (!task || task == predecessorTask())
        return;
    const QString id = task->uniqueId();
    if (id.isEmpty())
        return;
    setPredecessorTaskRef(makePredecessorReference(id));
}

KPTaskNode *KPTaskRelationNode::successorTask() const
{
    KPNode *parent = parentNode();
    auto *task = qobject_cast<KPTaskNode *>(parent);
    // A link without a parent gives null quietly; only a parent that isn't a task is reported.
    if (parent && !task)
        relationdetail::report(QStringLiteral("wrong parent"));
    return task;
}

bool KPTaskRelationNode::linkTaskToTask(KPTaskNode *successor, KPTaskNode *predecessor)
{
    ZT_ASSERT_PARAM(successor && predecessor);
    // The reference is set before the link joins the successor, because attachToDocumentNode looks
    // at the predecessor when the link enters a document.
    setPredecessorTaskRef(makePredecessorReference(predecessor->uniqueId()));
    const auto self = std::static_pointer_cast<KPTaskRelationNode>(shared_from_this());
    successor->addTaskRelation(self);
    predecessor->addSuccessor(this);
    return true;
}

// Type and lag --------------------------------------------------------------------------------

void KPTaskRelationNode::setLinkType(qint32 type)
{
    if (type == _linkType)
        return;
    KPSchedulingUndo::record(this, QStringLiteral("Link Type"),
        [old = _linkType](KPTaskRelationNode *link) { link->setLinkType(old); });
    _linkType = type;
    notifyChange(QStringLiteral("linkType"));
}

void KPTaskRelationNode::setDuration(double seconds)
{
    if (seconds == _span.duration())
        return;
    KPSchedulingUndo::record(this, QStringLiteral("Link duration"),
        [old = _span.duration()](KPTaskRelationNode *link) { link->setDuration(old); });
    // With a percent format the number is a percentage despite the parameter's name: 50 is stored
    // as 50 and scaled later by lag().
    _span = QNTimeSpanTask::initWithDuration(seconds);
    notifyChange(QStringLiteral("linkDuration"));
}

bool KPTaskRelationNode::isElapsed() const
{
    return KPTaskNode::isElapsedFormat(_durationFormat);
}

bool KPTaskRelationNode::isEstimated() const
{
    return (_durationFormat & KPTaskNode::estimatedBit) != 0;
}

QNTimeSpanTask KPTaskRelationNode::lag() const
{
    // noFormat must be tested by itself: 21 is 16 + 4 + 1, so it contains percentBit, and the bit
    // test alone would take a plain lag for a percentage.
    if (_durationFormat == relationdetail::noFormat
        || (_durationFormat & relationdetail::percentBit) == 0)
        return _span;
    KPTaskNode *predecessor = predecessorTask();
    if (!predecessor) {
        relationdetail::report(QStringLiteral("Warning!"));
        return _span;
    }
    predecessor->updateDuration(false);
    const double seconds = predecessor->duration().value_or(QNTimeSpanTask()).duration();
    // A span of 50 on a predecessor of 28800 seconds gives 50 * 28800 / 100 = 14400 seconds.
    return QNTimeSpanTask::initWithDuration(_span.duration() * seconds / 100);
}

QNDateTime KPTaskRelationNode::validStartTimeUsePredecessor(bool usePredecessor) const
{
    KPTaskNode *predecessor = predecessorTask();
    KPTaskNode *successor = successorTask();
    // One task supplies the dates, the other only its duration. With usePredecessor the
    // predecessor's dates limit the successor; without it the roles are swapped.
    KPTaskNode *read = usePredecessor ? predecessor : successor;
    KPTaskNode *measured = usePredecessor ? successor : predecessor;
    QNDateTime date;
    if (!read || !measured) {
        relationdetail::report(QStringLiteral("Not implemented!"));
        return date;
    }
    // An inactive task on either side means the link sets no limit, which callers see as a default
    // date.
    if (!read->active() || !measured->active())
        return date;
    // The engine's rule, on the tasks' own dates: the lag in the project's
    // working time, the other task's duration counted back through the
    // calendars it is scheduled by (its people's, else the project's), or a
    // task of several people would be warned of a link the schedule keeps.
    // A document without project (task management) counts plain time.
    std::optional<CProjectBase> project;
    if (KPProjectNode *projectNode = KPProjectNode::projectOfDocument(documentNode()))
        project.emplace(projectNode, nullptr);
    // A missing date becomes 0, which stands for no date here; the return below turns a bound of 0
    // back into a default date.
    const auto secondsOf = [](const std::optional<QNDateTime> &value) {
        return value ? double(value->baseSeconds()) : 0.0;
    };
    const double span = measured->duration().value_or(QNTimeSpanTask()).duration();
    const bool elapsed = measured->elapsed();
    const double lagSeconds = lag().duration();
    const double bound = CPmEngine::LinkBound(
        _linkType, usePredecessor, secondsOf(read->beginDate()), secondsOf(read->endDate()),
        [&](double from, bool later) {
            if (project)
                return CPmEngine::LaggedDate(*project, from, lagSeconds, isElapsed(), later);
            // Without this test, a missing date would turn into a real one, one lag away from 0.
            // For 100000 and a lag of 3600 the result is 103600 if later, otherwise 96400.
            return from == 0 ? 0.0 : (later ? from + lagSeconds : from - lagSeconds);
        },
        [&](double finish) {
            // Plain time: a finish of 100000 with a span of 28800 starts at 71200.
            if (!project)
                return finish - span;
            const auto begin
                = measured->taskBeginDate(QNDateTime::dateTimeWithBaseSeconds(qint64(finish)),
                    QNTimeSpanTask::initWithDuration(span), elapsed);
            return begin ? double(begin->baseSeconds())
                         : project->GetStartDate(finish, span, elapsed);
        });
    return bound == 0 ? date : QNDateTime::dateTimeWithBaseSeconds(qint64(bound));
}

QNDateTime KPTaskRelationNode::addLagTime(const QNDateTime &date) const
{
    const QNTimeSpanTask lagSpan = lag();
    // A lag this small counts as zero, so rounding noise can't move the date.
    if (std::abs(lagSpan.duration()) < 1e-6)
        return date;
    const KPProjectNode *project = KPProjectNode::projectOfDocument(documentNode());
    const bool forward = project && project->scheduleFromStart();
    // Elapsed lag needs no calendar, so it is applied without a project, too; forward is then
    // false and the lag is subtracted.
    if (isElapsed()) {
        return forward ? QNDateTimeTaskHelper::timeByIncreasingOnTimeSpan(date, lagSpan)
                       : QNDateTimeTaskHelper::timeByDecreasingOnTimeSpan(date, lagSpan);
    }
    if (!project)
        return date;
    // startDate counts back by the duration it gets, so a forward lag goes in negated: 3600
    // becomes -3600 and moves the date later.
    const double seconds = forward ? -lagSpan.duration() : lagSpan.duration();
    return project->startDate(date, QNTimeSpanTask::initWithDuration(seconds), false);
}

// Membership ----------------------------------------------------------------------------------

void KPTaskRelationNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::TaskRelationNodeChange::notifiedOfTaskRelationNodeChange,
            static_cast<KPNode *>(this), key);
}

void KPTaskRelationNode::attachToDocumentNode(KPDocumentNode *document)
{
    KPNode::attachToDocumentNode(document);
    if (!_predecessor || !document)
        return;
    // While a document is read its tasks join one by one, so a predecessor
    // read later is not there yet; the reference stays until the document
    // repairs its links.
    if (KPTaskNode::taskForId(document, _predecessor->targetReferenceId()) || document->loading()) {
        _predecessor->attachToDocumentNode(document);
        return;
    }
    // No such task in a document that isn't loading: the link drops its reference and stays
    // without a predecessor, with no undo step or notification here. Outside loading, a task must
    // therefore be in the document before links to it.
    if (_predecessor->documentNode())
        _predecessor->detachFromDocumentNode();
    _predecessor.reset();
}

void KPTaskRelationNode::detachFromDocumentNode()
{
    if (_predecessor)
        _predecessor->detachFromDocumentNode();
    KPNode::detachFromDocumentNode();
}

// XML -----------------------------------------------------------------------------------------

std::shared_ptr<platform::XMLElement> KPTaskRelationNode::XMLElement()
{
    using namespace KPCustomXMLAttributes;
    auto element = elementRenamed(KPNode::XMLElement(), QStringLiteral("taskrelation"));
    if (_predecessor) {
        QString id;
        // Without a document no task can be looked up, so the stored id is written. With one, the
        // id comes from the task found, so a reference to a missing task isn't saved.
        if (!documentNode())
            id = _predecessor->targetReferenceId();
        else if (KPTaskNode *task = predecessorTask())
            id = task->uniqueId();
        if (!id.isEmpty())
            element->setAttribute(QStringLiteral("predecessor.ref"), id);
    }
    setIntValueForAttribute(*element, _linkType, QStringLiteral("LinkType"));
    setIntValueForAttribute(*element, _durationFormat, QStringLiteral("LagFormat"));
    // Writes the raw span, not lag(), so a percentage stays one: 50 goes out as 50, and LagFormat
    // tells the reader how to take it.
    setDoubleValueForAttribute(*element, _span.duration(), QStringLiteral("LinkLag"));
    return element;
}

bool KPTaskRelationNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    using namespace KPCustomXMLAttributes;
    _span = QNTimeSpanTask::initWithDuration(
        relationdetail::preciseDouble(element, QStringLiteral("LinkLag"), 0));
    _linkType = intValueForAttribute(element, QStringLiteral("LinkType"), FinishToStart);
    _durationFormat
        = intValueForAttribute(element, QStringLiteral("LagFormat"), relationdetail::noFormat);
    if (const auto id = element.attributeValue(QStringLiteral("predecessor.ref"))) {
        _predecessor = makePredecessorReference(*id);
        _predecessor->setParentNode(this);
    }
    // Joining the parent last lets the link decide about its predecessor
    // with everything read.
    return KPNode::initWithParentXMLElement(parent, element, outError);
}
