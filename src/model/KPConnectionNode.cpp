#include "model/KPConnectionNode.h"

#include "model/KPBranchNode.h"
#include "platform/XMLElement.h"

namespace {
namespace connectiondetail {

    const QString elementName = QStringLiteral("branchrelation");
    const QString targetAttribute = QStringLiteral("target");
    const QString branchPrefix = QStringLiteral("branch:");

} // namespace connectiondetail
} // namespace

KPConnectionNode::KPConnectionNode()
{
    _type = KindConnection;
}

KPConnectionNode::KPConnectionNode(Uninitialised)
    : KPReferenceNode(Uninitialised {})
{
    _type = KindConnection;
}

std::shared_ptr<KPNode> KPConnectionNode::copy() const
{
    auto connection = std::make_shared<KPConnectionNode>(Uninitialised {});
    connection->initWithNode(*this);
    return connection;
}

void KPConnectionNode::setTargetNode(KPBranchNode *branch)
{
    setTargetRef(branch ? targetRefWithLocation(LocationBranch, branch->uniqueId()) : QString());
}

QString KPConnectionNode::filehandleId()
{
    if (_filehandleId.isEmpty())
        _filehandleId = KPReferenceNode::filehandleId();
    return _filehandleId;
}

std::shared_ptr<platform::XMLElement> KPConnectionNode::XMLElement()
{
    auto element = addPropertyListToXMLElement(
        elementRenamed(KPReferenceNode::XMLElement(), connectiondetail::elementName));
    // The text after the prefix, so that a bare "branch:" reads back as itself.
    if (_targetRef.startsWith(connectiondetail::branchPrefix))
        element->setAttribute(connectiondetail::targetAttribute,
            _targetRef.mid(connectiondetail::branchPrefix.size()));
    else if (!_targetRef.isEmpty())
        element->setAttribute(connectiondetail::targetAttribute, targetReferenceId());
    return element;
}

bool KPConnectionNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPReferenceNode::initWithParentXMLElement(parent, element, outError))
        return false;
    if (element.name() != connectiondetail::elementName)
        return true;
    // The reference reader took the file handle for a package path; the
    // target is the branch the element names.
    if (auto filehandle = element.firstElementForName(QStringLiteral("filehandle")))
        _filehandleId = filehandle->attributeValue(QStringLiteral("OId")).value_or(QString());
    const auto target = element.attributeValue(connectiondetail::targetAttribute);
    _targetRef = target ? connectiondetail::branchPrefix + *target : QString();
    _subtype = SubtypeConnection;
    updateLocation();
    return true;
}
