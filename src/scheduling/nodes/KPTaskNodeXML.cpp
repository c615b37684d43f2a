/*
 * Writes a task as XML and builds it again from XML. Writing takes the base node's element,
 * renames it, adds the property list and, when _isPM is set, appends child lists for predecessor
 * links, successor ids and assignments. Reading runs the base init first, because the date repairs
 * that follow need the parent's document and the stored properties, and then fills the same three
 * lists. A link or assignment that can't be read makes the result false, but the later steps still
 * run.
 */
#include "scheduling/nodes/KPTaskNode.h"

#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "properties/PMProperty.h"
#include "properties/PMStorage.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

namespace {
namespace taskxmldetail {

    constexpr qint32 historicScale = 3;

    const QString predecessorsName = QStringLiteral("predecessors.list");
    const QString successorsName = QStringLiteral("successors.list");
    const QString assignmentsName = QStringLiteral("assignments.list");
    const QString successorsAttribute = QStringLiteral("successors");

    // Reads the children of the first list element of that name into the
    // list; a list written empty reads back empty, not absent, so saving
    // again gives the same document. The first child that fails ends it.
    template <class Node>
    bool readChildren(KPNode *owner, const platform::XMLElement &element, const QString &listName,
        const QString &childName, std::optional<QList<std::shared_ptr<Node>>> &list,
        platform::Error *outError)
    {
        const auto listElement = element.firstElementForName(listName);
        if (!listElement)
            return true;
        list = QList<std::shared_ptr<Node>>();
        for (const auto &child : listElement->elementsForName(childName)) {
            auto node = std::make_shared<Node>(KPNode::Uninitialised {});
            platform::Error error;
            if (!node->initWithParentXMLElement(owner, *child, &error)) {
                // The failed node is dropped, so the parent its init may have set is cleared.
                // Children read before it stay in the list: if the third of five fails, the list
                // keeps two.
                node->setParentNode(nullptr);
                if (outError)
                    *outError = error;
                return false;
            }
            list->append(node);
        }
        return true;
    }

    QNDateTime firstDay()
    {
        return QNDateTime::initWithYears(1, 1, 1);
    }

} // namespace taskxmldetail
} // namespace

std::shared_ptr<platform::XMLElement> KPTaskNode::XMLElement()
{
    using namespace taskxmldetail;
    auto element = elementRenamed(
        KPNode::XMLElement(), _isPM ? QStringLiteral("task") : QStringLiteral("time"));
    addPropertyListToXMLElement(element);
    if (!_isPM)
        return element;
    if (_relations) {
        auto list = platform::XMLElement::create(predecessorsName);
        for (const auto &link : std::as_const(*_relations)) {
            if (auto child = link->XMLElement())
                list->addChild(child);
        }
        element->addChild(list);
    }
    if (_successors) {
        QStringList ids;
        for (const auto &reference : std::as_const(*_successors)) {
            const QString id = reference->targetReferenceId();
            if (!id.isEmpty())
                ids.append(id);
        }
        // Here an empty list isn't written, unlike the two other lists: with no usable id the
        // element is left out, and _successors has no value after reading.
        if (!ids.isEmpty()) {
            auto list = platform::XMLElement::create(successorsName);
            // Ids t1 and t2 become "t1;t2", which readSuccessors splits at the semicolon, so an id
            // must not contain one.
            list->setAttribute(successorsAttribute, ids.join(QLatin1Char(';')));
            element->addChild(list);
        }
    }
    if (_assignments) {
        auto list = platform::XMLElement::create(assignmentsName);
        for (const auto &assignment : std::as_const(*_assignments))
            list->addChild(assignment->XMLElement());
        element->addChild(list);
    }
    return element;
}

std::shared_ptr<KPNode> KPTaskNode::taskNodeWithParentXMLElement(
    KPNode *branch, const platform::XMLElement &element, platform::Error *outError)
{
    auto task = std::make_shared<KPTaskNode>(Uninitialised {});
    // The result is dropped and the task returned even when reading failed, holding what was read
    // so far; only outError can tell the caller.
    task->initWithParentXMLElement(branch, element, outError);
    return task;
}

bool KPTaskNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    readTaskRepairs();
    bool complete = readLinks(element, outError);
    readSuccessors(element);
    // The call stands left of && so that assignments are read even after a link has failed; the
    // other way round, they would be skipped. If both fail, outError ends up with the assignment's
    // error.
    complete = readAssignments(element, outError) && complete;
    observeAssignments(true);
    // Manual mode doesn't survive loading: it is switched off and a warning carrying this task is
    // raised, but the result stays as the lists left it.
    if (manual()) {
        setManual(false);
        warning(KPWarningMessage(QStringLiteral("TaskManualModeNotSupported")),
            { { QStringLiteral("Loading"), QVariant::fromValue(static_cast<QObject *>(this)) } });
    }
    return complete;
}

// Makes stored dates and their resolutions agree. On the historicScale time scale, a resolution
// without a date gets the first day of year 1; on other scales, or with no document, such a
// resolution is blanked instead.
void KPTaskNode::readTaskRepairs()
{
    using namespace taskxmldetail;
    KPNode *parent = parentNode();
    KPDocumentNode *document = parent ? parent->documentNode() : nullptr;
    const std::shared_ptr<PMStorage> &storage = propertyStorage();
    if (document && document->timeScaleType() == historicScale) {
        if (!hasStoredValue("task.start") && startFormatResolution() != -1)
            storeValue("task.start", QVariant::fromValue(firstDay()));
        const auto endResolution = storage->property(QStringLiteral("task.endresolution"));
        const Date end = endDate();
        if (endResolution && !endResolution->hasValue() && end && end->year() == 1)
            storeValue("task.end", QVariant());
        if (!hasStoredValue("task.end") && endFormatResolution() != -1)
            storeValue("task.end", QVariant::fromValue(firstDay()));
        return;
    }
    if (!hasStoredValue("task.start") && hasStoredValue("task.startresolution"))
        storeValue("task.startresolution", QVariant());
    if (!hasStoredValue("task.end") && hasStoredValue("task.endresolution"))
        storeValue("task.endresolution", QVariant());
}

bool KPTaskNode::readLinks(const platform::XMLElement &element, platform::Error *outError)
{
    // The child name must match the one KPTaskRelationNode::XMLElement() gives its element, or
    // saved links would not be found.
    return taskxmldetail::readChildren(this, element, taskxmldetail::predecessorsName,
        QStringLiteral("taskrelation"), _relations, outError);
}

void KPTaskNode::readSuccessors(const platform::XMLElement &element)
{
    const auto list = element.firstElementForName(taskxmldetail::successorsName);
    if (!list)
        return;
    const QString text
        = list->attributeValue(taskxmldetail::successorsAttribute).value_or(QString());
    // Empty parts are skipped, so "t1;;t2" gives two references. The list is made at the first id,
    // so text without ids leaves _successors as it was.
    for (const QString &id : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        auto reference = makeSuccessorReference(id);
        if (!_successors)
            _successors = ReferenceList();
        _successors->append(reference);
        reference->setParentNode(this);
    }
}

bool KPTaskNode::readAssignments(const platform::XMLElement &element, platform::Error *outError)
{
    return taskxmldetail::readChildren(this, element, taskxmldetail::assignmentsName,
        QStringLiteral("assignment"), _assignments, outError);
}
