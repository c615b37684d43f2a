/*
 * Holds a document's top-level filters behind one hidden root KPFilterNode and moves them to and
 * from XML. Bytes go through parse into initWithParentXMLElement, which fills the root; XMLElement
 * walks the root's list to write it back, and XMLDocument wraps that element for stand-alone use.
 * The root is made on the first read, copy or add, so a set can exist without one, and the
 * read-only methods treat that as an empty list. Attaching and detaching must be handed on to the
 * root here, since the base class does not know it.
 */
#include "model/KPFilterSetNode.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/QNBroadcaster.h"
#include "foundation/QNLogger.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

namespace filtersetdetail {

const QString setElement = QStringLiteral("Filters.list");
const QString legacyPart = QStringLiteral("document.filters.xml");
const QString schemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

void logParserError(const platform::Error &error)
{
    if (!error.isNull())
        QNLogger::logger(QStringLiteral("filters"))->warning(error.localizedDescription);
}

// The parsed data; a parser error that still gave a document is logged.
std::shared_ptr<platform::XMLDocument> parse(const QByteArray &data, platform::Error *outError)
{
    const auto document = platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy, outError);
    if (document && outError) {
        // Logged and then cleared, so whatever the caller later finds in the error comes from
        // reading the elements and not from a parse that was good enough to give a document.
        logParserError(*outError);
        *outError = {};
    }
    return document;
}

} // namespace filtersetdetail

using namespace filtersetdetail;

KPFilterSetNode::KPFilterSetNode() = default;

KPFilterSetNode::KPFilterSetNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

KPFilterSetNode::~KPFilterSetNode()
{
    // The root filter is shared and may outlive the set. It is unlinked here, while the set can
    // still answer the calls setParentNode makes on the old parent; the test leaves alone a filter
    // that has since been given another parent.
    if (_filter && _filter->parentNode() == this)
        _filter->setParentNode(nullptr);
}

std::shared_ptr<KPFilterSetNode> KPFilterSetNode::filterSetFromData(const QByteArray &data)
{
    if (data.isEmpty())
        return nullptr;
    platform::Error error;
    const auto document = parse(data, &error);
    const auto root = document ? document->rootElement() : nullptr;
    // Uninitialised leaves the storage unset, which reading from an element insists on; a
    // default-made set already has one and would fail the assertion.
    auto set = std::make_shared<KPFilterSetNode>(Uninitialised {});
    if (root && set->initWithParentXMLElement(nullptr, *root, &error))
        return set;
    // Reached when there is no document, no root element or a failed read. The failure reason is
    // preferred and the description stands in when the reason is empty.
    QNRunCriticalAlertPanel(QStringLiteral("The filters could not be read."),
        error.localizedFailureReason.isEmpty() ? error.localizedDescription
                                               : error.localizedFailureReason);
    return nullptr;
}

std::shared_ptr<KPFilterSetNode> KPFilterSetNode::initWithDocument(KPDocumentNode *document)
{
    const QByteArray data = document ? document->dataNamed(legacyPart) : QByteArray();
    if (!data.isEmpty()) {
        platform::Error error;
        const auto parsed = parse(data, &error);
        if (const auto root = parsed ? parsed->rootElement() : nullptr) {
            auto set = std::make_shared<KPFilterSetNode>(Uninitialised {});
            // With the document as parent, the set is attached partway through the read, so
            // changes made after that point would reach the document's undo. Undo is turned on
            // again before the result is looked at, so a failed read leaves it balanced too.
            document->disableUndo();
            const bool read = set->initWithParentXMLElement(document, *root, &error);
            document->enableUndo();
            if (read)
                return set;
        }
        // A part that cannot be used is no error for the caller: it is logged, and the method goes
        // on to give an empty set.
        logParserError(error);
    }
    auto set = std::make_shared<KPFilterSetNode>();
    set->setParentNode(document);
    return set;
}

void KPFilterSetNode::initWithNode(const KPNode &node)
{
    KPNode::initWithNode(node);
    const auto *other = qobject_cast<const KPFilterSetNode *>(&node);
    if (!other)
        return;
    for (const auto &filter : other->filters())
        addFilter(filter);
}

std::shared_ptr<KPNode> KPFilterSetNode::copy() const
{
    auto set = std::make_shared<KPFilterSetNode>(Uninitialised {});
    set->initWithNode(*this);
    return set;
}

bool KPFilterSetNode::initWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (!KPNode::initWithParentXMLElement(parent, element, outError))
        return false;
    // Made after the base has set the parent. The set's own attach ran while there was no root, so
    // the root joins the document through its setParentNode call instead.
    KPFilterNode &root = makeRootFilter();
    for (const auto &child : element.childElements()) {
        auto filter = std::make_shared<KPFilterNode>(Uninitialised {});
        // A separate error for each child, so one bad filter neither fails the set nor shows up in
        // outError.
        platform::Error error;
        // The set is the parent while the child is read. A failed child may already be linked to
        // it, and through it to the document, so the link is taken back.
        if (filter->initWithParentXMLElement(this, *child, &error))
            root.addFilter(filter);
        else
            filter->setParentNode(nullptr);
    }
    return true;
}

std::shared_ptr<platform::XMLElement> KPFilterSetNode::XMLElement()
{
    // The id is written only when the set has one.
    auto element = elementRenamed(KPNode::XMLElement(), setElement);
    for (const auto &filter : filters()) {
        // An empty filter is not written, so it is gone after the document is saved and read
        // again.
        if (filter->isEmpty())
            continue;
        if (auto child = filter->XMLElement())
            element->addChild(child);
    }
    return element;
}

std::shared_ptr<platform::XMLDocument> KPFilterSetNode::XMLDocument()
{
    auto root = XMLElement();
    root->addNamespace(QStringLiteral("xsi"), schemaInstance);
    // The attribute is tied to the namespace by its URI; the declaration above supplies the xsi
    // prefix for it.
    root->setAttribute(
        QStringLiteral("noNamespaceSchemaLocation"), QStringLiteral("filters.xsd"), schemaInstance);
    return platform::XMLDocument::createWithRootElement(root);
}

// The only place the root is made. Its parent is the set, so a root made while the set is attached
// joins the document at once.
KPFilterNode &KPFilterSetNode::makeRootFilter()
{
    if (!_filter) {
        _filter = std::make_shared<KPFilterNode>();
        _filter->setParentNode(this);
    }
    return *_filter;
}

KPFilterNode::FilterList KPFilterSetNode::filters() const
{
    return _filter ? _filter->filters() : KPFilterNode::FilterList();
}

bool KPFilterSetNode::belongsInMainPart(const KPDocumentNode &document) const
{
    return !filters().isEmpty() || !document.dataNamed(filtersetdetail::legacyPart).isEmpty();
}

void KPFilterSetNode::addFilter(const std::shared_ptr<KPFilterNode> &filter)
{
    makeRootFilter().addFilter(filter);
}

void KPFilterSetNode::removeFilter(const std::shared_ptr<KPFilterNode> &filter)
{
    // Without a root there is nothing to remove, and none is made just for that.
    if (_filter)
        _filter->removeFilter(filter);
}

KPFilterNode *KPFilterSetNode::filterById(const QString &uniqueId) const
{
    if (uniqueId.isEmpty())
        return nullptr;
    // The list is a temporary copy, but the pointer handed out belongs to a filter the root holds,
    // so it is good only as long as that filter lives.
    for (const auto &filter : filters())
        if (filter->isEqual(uniqueId))
            return filter.get();
    return nullptr;
}

void KPFilterSetNode::notifyChange(const QString &key)
{
    if (QNBroadcaster *broadcaster = observers())
        broadcaster->send(&KPNodeObserving::FilterSetNodeChange::notifiedOfFilterSetNodeChange,
            static_cast<KPNode *>(this), key);
}

void KPFilterSetNode::notifyChangeOfSubfilter(const QString &key, KPFilterNode *)
{
    if (key == QLatin1String("filters"))
        notifyChange(key);
}

// The set joins first, so the root filter finds its parent already in the document.
void KPFilterSetNode::attachToDocumentNode(KPDocumentNode *document)
{
    KPNode::attachToDocumentNode(document);
    if (_filter)
        _filter->attachToDocumentNode(document);
}

void KPFilterSetNode::detachFromDocumentNode()
{
    KPNode::detachFromDocumentNode();
    if (_filter)
        _filter->detachFromDocumentNode();
}
