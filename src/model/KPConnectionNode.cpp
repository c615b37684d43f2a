/*
 * Implements a connection that points either at a branch of the same document or, through a
 * related link, at another file. The target is held as a reference string such as "branch:42"; the
 * branch pointer is only a cache, resolved on demand by targetNode and dropped when the reference
 * changes. Reading and writing XML translate between that string, the related link and two element
 * names. The style is saved as the connection leaves a document and restored once it joins one, so
 * it survives detaching and copying.
 */
#include "model/KPConnectionNode.h"

#include "foundation/QNBroadcaster.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "platform/XMLElement.h"
#include "properties/PMReference.h"
#include "styles/PMFloatingStyle.h"

namespace {
namespace connectiondetail {

    // The two element names also serve as prefixes of the property keys, so registration, p_title
    // and p_export have to agree on them.
    const QString elementName = QStringLiteral("branchrelation");
    const QString externalElementName = QStringLiteral("branchrelation_external");
    const QString targetAttribute = QStringLiteral("target");
    const QString externalTargetAttribute = QStringLiteral("targetoid");
    // Part of the reference in memory but not of the XML attribute: it is cut off on writing and
    // put back on reading.
    const QString branchPrefix = QStringLiteral("branch:");
    const QString targetRefKey = QStringLiteral("targetRef");

} // namespace connectiondetail
} // namespace

KPConnectionNode::KPConnectionNode()
{
    registerConnectionProperties();
    _type = KindConnection;
}

KPConnectionNode::KPConnectionNode(Uninitialised)
    : KPReferenceNode(Uninitialised {})
{
    registerConnectionProperties();
    _type = KindConnection;
}

// Both constructors call this, and the static flag lets only the first call register. The loop
// yields keys such as "branchrelation.text" and "branchrelation_external.export", the strings that
// p_title and p_export return.
void KPConnectionNode::registerConnectionProperties()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    const QMetaObject *self = &staticMetaObject;
    for (const QString &prefix :
        { connectiondetail::elementName, connectiondetail::externalElementName }) {
        PMReference::registerProperty(prefix + QStringLiteral(".text"), self, "title");
        PMReference::registerProperty(prefix + QStringLiteral(".export"), self, "includeInExport");
    }
}

void KPConnectionNode::initWithNode(const KPNode &node)
{
    KPReferenceNode::initWithNode(node);
    // Tested after the base class has run, so it concerns the link this node now holds.
    if (_relatedLink)
        _relatedLink->setPackAsReference(true);
    // The look travels with the copy until it joins a document.
    if (auto *source = qobject_cast<KPConnectionNode *>(const_cast<KPNode *>(&node)))
        setSavedStyle(source->documentNode() ? source->saveStyle() : source->savedStyle());
}

std::shared_ptr<KPNode> KPConnectionNode::copy() const
{
    auto connection = std::make_shared<KPConnectionNode>(Uninitialised {});
    connection->initWithNode(*this);
    return connection;
}

std::shared_ptr<PMConnectionStyle> KPConnectionNode::connectionStyle()
{
    return PMStyle::styleWithContext<PMConnectionStyle>(context(), this);
}

bool KPConnectionNode::isExternal() const
{
    // The subtype counts too, so a connection whose file link is missing still reports itself as
    // external.
    return _relatedLink || _subtype == SubtypeLinkedConnection;
}

QString KPConnectionNode::referenceName() const
{
    if (_type != KindConnection)
        return {};
    return isExternal() ? connectiondetail::externalElementName : connectiondetail::elementName;
}

QString KPConnectionNode::p_title() const
{
    // Goes by the link alone, unlike referenceName: a linked subtype without a link uses the
    // "branchrelation" keys.
    return (_relatedLink ? connectiondetail::externalElementName : connectiondetail::elementName)
        + QStringLiteral(".text");
}

QString KPConnectionNode::p_export() const
{
    return (_relatedLink ? connectiondetail::externalElementName : connectiondetail::elementName)
        + QStringLiteral(".export");
}

KPBranchNode *KPConnectionNode::targetNode()
{
    // A connection with a related link never resolves to a branch here, even if its reference
    // names one.
    if (_relatedLink || _location != LocationBranch)
        return nullptr;
    const QString id = targetReferenceId();
    KPDocumentNode *document = documentNode();
    // Without a document there is nothing to search, so the cached branch is returned only while
    // its id still matches the reference.
    if (!document)
        return _targetNode && _targetNode->uniqueId() == id ? _targetNode.data() : nullptr;
    // A cached branch that left the document, or another id, is looked up afresh.
    if (!_targetNode || _targetNode->documentNode() != document || _targetNode->uniqueId() != id)
        _targetNode = document->branchForId(id);
    return _targetNode;
}

void KPConnectionNode::setTargetNode(KPNode *branch)
{
    setTargetRef(branch ? targetRefWithLocation(LocationBranch, branch->uniqueId()) : QString());
    // Cached after the reference is set, because a notice for "targetRef" clears the cache. A null
    // node leaves an empty reference and no cached branch.
    _targetNode = qobject_cast<KPBranchNode *>(branch);
}

void KPConnectionNode::setExternalLink(const std::shared_ptr<KPReferenceNode> &link)
{
    if (link)
        link->setPackAsReference(true);
    // Set even for a null link, so the connection then counts as external without having a file.
    setSubtype(SubtypeLinkedConnection);
    setRelatedLink(link);
}

void KPConnectionNode::setExternalFilePath(const QString &path)
{
    if (!_relatedLink)
        return;
    _relatedLink->setFilePath(path);
    _relatedLink->setPackAsReference(true);
}

void KPConnectionNode::notifyChange(const QString &key)
{
    // Cleared before anyone is told, so that a listener calling targetNode gets the branch of the
    // new reference.
    if (key == connectiondetail::targetRefKey)
        _targetNode.clear();
    KPReferenceNode::notifyChange(key);
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(
            &KPNodeObserving::ConnectionNodeChange::notifiedOfConnectionNodeChange, this, key);
    // The parent hears only of target changes, under a prefixed key: "targetRef" arrives as
    // "connection.targetRef".
    if (key != connectiondetail::targetRefKey)
        return;
    if (auto *parent = qobject_cast<KPReferenceNode *>(parentNode()))
        parent->notifyChange(QStringLiteral("connection.") + key);
}

void KPConnectionNode::attachToDocumentNode(KPDocumentNode *document)
{
    if (document == documentNode())
        return;
    // The base class attaches first, so the saved style is restored with the document in place.
    KPReferenceNode::attachToDocumentNode(document);
    if (document)
        restoreStyle();
}

void KPConnectionNode::detachFromDocumentNode()
{
    if (!documentNode())
        return;
    // Taken before the base class detaches, while the document is still there; attaching again or
    // copying the detached node uses it.
    setSavedStyle(saveStyle());
    KPReferenceNode::detachFromDocumentNode();
}

QString KPConnectionNode::filehandleId()
{
    // The id is kept once obtained, so one read from the "OId" attribute takes precedence over the
    // base class's and later calls repeat it.
    if (_filehandleId.isEmpty())
        _filehandleId = KPReferenceNode::filehandleId();
    return _filehandleId;
}

std::shared_ptr<platform::XMLElement> KPConnectionNode::XMLElement()
{
    // The name follows the link, not the subtype: an external connection
    // read without its file would otherwise lose its target on the next read.
    auto element = elementRenamed(KPReferenceNode::XMLElement(),
        _relatedLink ? connectiondetail::externalElementName : connectiondetail::elementName);
    const QString attribute = _relatedLink ? connectiondetail::externalTargetAttribute
                                           : connectiondetail::targetAttribute;
    // The text after the prefix, so that a bare "branch:" reads back as itself.
    if (_targetRef.startsWith(connectiondetail::branchPrefix))
        element->setAttribute(attribute, _targetRef.mid(connectiondetail::branchPrefix.size()));
    else if (!_targetRef.isEmpty())
        element->setAttribute(attribute, targetReferenceId());
    return element;
}

bool KPConnectionNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    const QString name = element.name();
    if (name == connectiondetail::externalElementName) {
        if (!KPReferenceNode::initWithParentXMLElement(parent, element, outError))
            return false;
        // The "filehandle" describes the other file, not this connection's
        // target: it becomes the related link and nothing of it stays here.
        _filepath.clear();
        _rel_filepath.clear();
        _streamname.clear();
        const auto target = element.attributeValue(connectiondetail::externalTargetAttribute);
        // A missing attribute gives an empty reference, while an empty one gives "branch:",
        // matching the distinction XMLElement makes.
        _targetRef = target ? connectiondetail::branchPrefix + *target : QString();
        if (auto filehandle = element.firstElementForName(QStringLiteral("filehandle"))) {
            auto link = std::make_shared<KPReferenceNode>(Uninitialised {});
            platform::Error linkError;
            // A file handle that cannot be read does not fail the connection: the error stays
            // local and the node loads without a link.
            if (link->initWithParentXMLElement(this, *filehandle, &linkError)) {
                link->setPackAsReference(true);
                _relatedLink = link;
            }
        }
        _type = KindConnection;
        _subtype = SubtypeLinkedConnection;
        // Runs last, once the reference, type and subtype are final; targetNode relies on the
        // location.
        updateLocation();
        return true;
    }
    // Any other element name is refused before the base class reads anything, and outError is left
    // untouched.
    if (name != connectiondetail::elementName)
        return false;
    if (!KPReferenceNode::initWithParentXMLElement(parent, element, outError))
        return false;
    // The reference reader took the file handle for a package path; the
    // target is the branch the element names.
    if (auto filehandle = element.firstElementForName(QStringLiteral("filehandle")))
        _filehandleId = filehandle->attributeValue(QStringLiteral("OId")).value_or(QString());
    const auto target = element.attributeValue(connectiondetail::targetAttribute);
    _targetRef = target ? connectiondetail::branchPrefix + *target : QString();
    _type = KindConnection;
    _subtype = SubtypeConnection;
    if (_relatedLink)
        _relatedLink->setPackAsReference(true);
    updateLocation();
    return true;
}
