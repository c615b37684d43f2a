// The main part "ZentalyData": the document element, its root branches,
// floating objects, task resources, project and custom properties.
#include "package/KPDocumentPackage.h"

#include "foundation/KPCustomXMLAttributes.h"
#include "foundation/text/UniqueIds.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPCustomPropertyManager.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPIconNode.h"
#include "model/KPPictureNode.h"
#include "model/KPWarning.h"
#include "package/KPZentalyExporter.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

namespace {
namespace mainpartdetail {

    // Elements of "document" that no reader here understands yet (embedded
    // icon items, anything a newer version wrote) are kept as read and
    // written back in place of being dropped.
    const char *const keptElementsProperty = "_zt_keptElements";

    // "standard" is tested by name because XMLDocument() writes it when the time scale has no
    // name. Without the test such an element would be taken for an unknown one and kept.
    bool isTimeTypeName(const QString &name)
    {
        return KPDocumentTimeScaleTypeFromName(name) != 0 || name == QLatin1String("standard");
    }

    // Elements named here are left out of the kept set because the package handles them itself. An
    // element that XMLDocument() begins to write must be added to the list; otherwise a loaded
    // copy would be kept as unknown and saved a second time beside the new one.
    bool isReadHere(const QString &name)
    {
        static const QStringList names { QStringLiteral("docnode"), QStringLiteral("icons"),
            QStringLiteral("AdditionalFolders.list"),
            QStringLiteral("resources.list"), QStringLiteral("cp.list"),
            QStringLiteral("properties.list"), QStringLiteral("Filters.list") };
        return names.contains(name) || isTimeTypeName(name);
    }

    std::shared_ptr<platform::XMLElement> parsedElement(const QByteArray &xml)
    {
        const auto document = platform::XMLDocument::fromData(xml);
        auto root = document ? document->rootElement() : nullptr;
        // The parsed document goes away when this function returns, so the element is taken out of
        // it first and can then be added to another document. XML that does not parse gives null,
        // which the caller skips.
        if (root)
            root->detach();
        return root;
    }

    // Reads one node of the kind; a node that cannot be read is left out with
    // a warning on the document, as the branch reader does for its children.
    template <class T>
    std::shared_ptr<T> readNode(KPDocumentNode &document, KPNode *parent,
        const platform::XMLElement &element)
    {
        // The document is a parameter apart from the parent because floating nodes are read with a
        // null parent, and their warnings still need a document to go to.
        auto node = std::make_shared<T>(KPNode::Uninitialised {});
        platform::Error error;
        if (node->initWithParentXMLElement(parent, element, &error))
            return node;
        // The failed initialiser may already have set the parent, so the link is cut before the
        // node is dropped.
        node->setParentNode(nullptr);
        const QString reason = error.localizedFailureReason.isEmpty()
            ? error.localizedDescription
            : error.localizedFailureReason;
        // With neither a reason nor a description the second placeholder is empty, and trimmed()
        // removes the space left before it.
        document.addWarning(KPWarning::warningWithTitle(QStringLiteral("Contents"),
            QStringLiteral("The element \"%1\" could not be read and was left out. %2")
                .arg(element.name(), reason)
                .trimmed(),
            &document, {}));
        return nullptr;
    }

} // namespace mainpartdetail
} // namespace

qint32 KPDocumentPackage::documentLayoutTag(const KPDocumentNode &node)
{
    return node._documentLayout;
}

// Sets the field directly; no undo step or message is made here.
void KPDocumentPackage::setTimeScaleType(KPDocumentNode &node, qint32 type)
{
    node._timeScaleType = type;
}

// Builds the complete main part and picks out its "document" element, so a call costs as much as
// XMLDocument().
std::shared_ptr<platform::XMLElement> KPDocumentPackage::XMLElement(KPDocumentNode &node)
{
    const auto document = XMLDocument(node);
    return document ? document->rootElement()->firstElementForName(QStringLiteral("document"))
                    : nullptr;
}

std::shared_ptr<platform::XMLDocument> KPDocumentPackage::XMLDocument(KPDocumentNode &node)
{
    // Built from the root down: an element joins the document before its
    // children do, so no large subtree moves between documents twice.
    auto document = XMLDocument();
    using namespace KPCustomXMLAttributes;
    const QString uid = node.uniqueId();
    // The qualified call takes the base class's element and bypasses any override in the document
    // node; the result is then renamed to "document".
    auto element = KPNode::elementRenamed(node.KPNode::XMLElement(), QStringLiteral("document"));
    // The icons element is referred to before it exists: this id goes into icons.ref now and
    // becomes the OId of the icons element below. It is new on each call, so two writes of an
    // unchanged document are not byte for byte equal.
    const QString iconsId = UniqueIds::bracketedUUID();
    const QString timeScaleName = KPDocumentTimeScaleNameFromType(node._timeScaleType);
    // Both conditions are needed. A project node left over under another time scale is not
    // written, and the project time scale without a node gets the plain element made further down.
    const bool project
        = node._timeScaleType == KPDocumentTimeScaleProjectManagement && node._project;
    const QString timeTypeId = project ? node._project->uniqueId() : UniqueIds::bracketedUUID();

    // The element itself always carries the fixed main id; the node's own id travels in
    // documentnode.ref.
    element->setAttribute(QStringLiteral("OId"), KPDocumentNode::mainDocumentId);
    element->setAttribute(QStringLiteral("documentnode.ref"), uid);
    element->setAttribute(
        QStringLiteral("Packed"), node.isDocumentPacked() ? QStringLiteral("-1") : QStringLiteral("0"));
    element->setAttribute(QStringLiteral("origin"), applicationIdentifier);
    element->setAttribute(QStringLiteral("build"), applicationBuild);
    element->setAttribute(QStringLiteral("icons.ref"), iconsId);
    element->setAttribute(QStringLiteral("timescale"), timeScaleName);
    element->setAttribute(QStringLiteral("timetype.ref"), timeTypeId);
    document->rootElement()->addChild(element);

    QHash<QString, std::shared_ptr<platform::XMLElement>> kept;
    QStringList keptOrder;
    // The kept elements are stored as text and parsed again for each write, so every document gets
    // elements of its own. Text that no longer parses is passed over.
    for (const QString &xml : node.QObject::property(mainpartdetail::keptElementsProperty).toStringList()) {
        if (auto child = mainpartdetail::parsedElement(xml.toUtf8())) {
            keptOrder.append(child->name());
            kept.insert(child->name(), child);
        }
    }

    // Written even without embedded icons, since icons.ref above already points to its id.
    auto icons = platform::XMLElement::create(QStringLiteral("icons"));
    icons->setAttribute(QStringLiteral("OId"), iconsId);
    element->addChild(icons);
    if (!node._iconItems.isEmpty()) {
        auto list = platform::XMLElement::create(QStringLiteral("embeddedicons.list"));
        icons->addChild(list);
        for (const auto &item : std::as_const(node._iconItems)) {
            if (auto written = item->XMLElement())
                list->addChild(written);
        }
    }
    if (auto folders = additionalFoldersXMLElement(node))
        element->addChild(folders);

    auto docnode = platform::XMLElement::create(QStringLiteral("docnode"));
    // The "document" element has already taken the main id. A node whose own id is that same value
    // therefore gets a fresh one here, so that no two elements share an OId.
    docnode->setAttribute(QStringLiteral("OId"),
        uid == KPDocumentNode::mainDocumentId ? UniqueIds::bracketedUUID() : uid);
    element->addChild(docnode);
    auto branches = platform::XMLElement::create(QStringLiteral("subbranches.list"));
    docnode->addChild(branches);
    for (const auto &branch : node._branches)
        branch->writeXMLInto(branches->addElement(QStringLiteral("branch")));
    // A floating object linked to a branch is written with that branch.
    auto floating = platform::XMLElement::create(QStringLiteral("branchresources.list"));
    for (const auto *list : { &node._comments, &node._pictures }) {
        for (const auto &item : *list) {
            // An item that is not a reference node cannot have a floating target, so it is always
            // written here.
            auto *reference = qobject_cast<KPReferenceNode *>(item.get());
            if (reference && reference->floatingTargetNode())
                continue;
            if (auto child = item->XMLElement())
                floating->addChild(child);
        }
    }
    // The list is attached only when it has children; if every floating object is linked to a
    // branch, no empty list is left behind.
    if (floating->childCount() > 0)
        docnode->addChild(floating);

    if (!node._taskResources.isEmpty()) {
        auto resources = platform::XMLElement::create(QStringLiteral("resources.list"));
        for (const auto &resource : node._taskResources) {
            if (auto child = resource->XMLElement())
                resources->addChild(child);
        }
        element->addChild(resources);
    }
    std::shared_ptr<platform::XMLElement> timeType
        = project ? node._project->XMLElement() : nullptr;
    // Reached without a project and also when the project gives no element. In both cases the
    // placeholder takes timeTypeId, so timetype.ref still finds its target. An empty time scale
    // name becomes "standard", the name isTimeTypeName() accepts on reading.
    if (!timeType) {
        timeType = platform::XMLElement::create(
            timeScaleName.isEmpty() ? QStringLiteral("standard") : timeScaleName);
        timeType->setAttribute(QStringLiteral("OId"), timeTypeId);
    }
    element->addChild(timeType);
    // The filter set decides whether it belongs in this part, so its absence here does not mean
    // that the document has no filters.
    if (node._filters && node._filters->belongsInMainPart(node))
        element->addChild(node._filters->XMLElement());
    for (const QString &name : keptOrder)
        element->addChild(kept.value(name));
    if (node._customPropertyManager) {
        if (auto properties = node._customPropertyManager->XMLElement())
            element->addChild(properties);
    }
    node.addPropertyListToXMLElement(element);
    return document;
}

// False comes back only for a wrong root name or a missing "document" child, and the node is still
// untouched then. After that the load goes through: a child that readNode() cannot read costs a
// warning, not the whole document.
bool KPDocumentPackage::loadXML(
    KPDocumentNode &node, const platform::XMLElement &root, platform::Error *outError)
{
    using namespace KPCustomXMLAttributes;
    if (root.name() != rootElementName)
        return false;
    const auto document = root.firstElementForName(QStringLiteral("document"));
    if (!document)
        return false;
    const auto docnode = document->firstElementForName(QStringLiteral("docnode"));

    // 0 stands for an origin that is not recognised. The namespaces are consulted only when the
    // origin attribute is missing; an origin that matches neither prefix stays 0 whatever the root
    // declares.
    qint32 generator = 0;
    if (const auto origin = document->attributeValue(QStringLiteral("origin"))) {
        if (origin->startsWith(applicationIdentifier))
            generator = 1;
        else if (origin->startsWith(QLatin1String("zto")))
            generator = 2;
    } else {
        const auto namespaces = root.namespaceDeclarations();
        if (namespaces.value(QStringLiteral("utils")) == QLatin1String("urn:myExtension")
            || namespaces.value(QStringLiteral("tqzt")) == KPZentalyExporter::namespaceURI)
            generator = 2;
    }
    const auto build = document->attributeValue(QStringLiteral("build"));
    // Takes what follows the last dot: "12.0.345" gives 345, and "345" gives 345 as well. A
    // missing build or a last part that is not a number gives 0.
    node.setDocumentOrigin(
        generator, build ? build->section(QLatin1Char('.'), -1).toULongLong() : 0);

    // Loading must not leave undo steps. Undo is switched on again just before the final return,
    // and nothing in between returns; an early return added there would have to call enableUndo()
    // itself.
    node.disableUndo();
    node._timeScaleType = KPDocumentTimeScaleTypeFromName(
        stringValueForAttribute(*document, QStringLiteral("timescale"), QString()));
    node.setDocumentPacked(boolValueForAttribute(*document, QStringLiteral("Packed"), false));

    QStringList kept;
    for (const auto &child : document->childElements()) {
        const QString name = child->name();
        if (mainpartdetail::isReadHere(name))
            continue;
        // What a newer writer added is kept, but the user is told that this
        // version does not show it.
        kept.append(child->XMLString());
        node.addWarning(KPWarning::warningWithTitle(QStringLiteral("Contents"),
            QStringLiteral("The element \"%1\" is not known to this version; it is kept "
                           "unchanged.")
                .arg(name),
            &node, { { QStringLiteral("element"), name } }));
    }
    // Set even when the list is empty, so loading into a node again clears what an earlier load
    // had kept.
    node.setProperty(mainpartdetail::keptElementsProperty, kept);

    if (const auto icons = document->firstElementForName(QStringLiteral("icons"))) {
        if (const auto list = icons->firstElementForName(QStringLiteral("embeddedicons.list"))) {
            for (const auto &child : list->elementsForName(QStringLiteral("iconitem"))) {
                // Icons are read with the document as parent, unlike the floating pictures and
                // texts below, which are read with none and then handed to addFloatingNode().
                if (auto icon = mainpartdetail::readNode<KPIconNode>(node, &node, *child))
                    node.addIconItem(icon);
            }
        }
    }
    // A document without "docnode" still loads; it gets no branches or floating objects from here,
    // while resources, folders, properties and filters are read as usual.
    if (docnode) {
        if (const auto list = docnode->firstElementForName(QStringLiteral("subbranches.list")))
            node.setBranches(KPBranchNode::branchesFromXMLElement(&node, *list));
        if (const auto list = docnode->firstElementForName(QStringLiteral("branchresources.list"))) {
            for (const auto &child : list->elementsForName(QStringLiteral("floatingpicture"))) {
                if (auto picture = mainpartdetail::readNode<KPPictureNode>(node, nullptr, *child))
                    node.addFloatingNode(picture);
            }
            for (const auto &child : list->elementsForName(QStringLiteral("floatingtext"))) {
                if (auto comment = mainpartdetail::readNode<KPCommentNode>(node, nullptr, *child))
                    node.addFloatingNode(comment);
            }
        }
    }
    if (const auto list = document->firstElementForName(QStringLiteral("resources.list"))) {
        // Collected first and set in one call. A list whose items all fail sets an empty list;
        // without the element the node's resources stay as they are.
        KPDocumentNode::NodeList resources;
        for (const auto &child : list->elementsForName(QStringLiteral("resource"))) {
            if (auto resource = mainpartdetail::readNode<KPTaskResourceNode>(node, &node, *child))
                resources.append(resource);
        }
        node.setTaskResources(resources);
    }
    if (const auto list = document->firstElementForName(QStringLiteral("AdditionalFolders.list")))
        loadAdditionalFolders(node, *list);
    if (const auto list = document->firstElementForName(QStringLiteral("cp.list")))
        node.customPropertyManager()->loadFromXMLElement(list.get());
    if (const auto lists = document->elementsForName(QStringLiteral("Filters.list"));
        !lists.isEmpty()) {
        // The field is cleared before the old set loses its parent, so the node never holds a set
        // that no longer belongs to it. If there are several lists the last one counts, and if
        // that one cannot be read the node is left without filters.
        if (const auto old = std::exchange(node._filters, nullptr))
            old->setParentNode(nullptr);
        node._filters = mainpartdetail::readNode<KPFilterSetNode>(node, &node, *lists.last());
    }
    loadZTSettings(node);
    // Tests the node's field and not the attribute read earlier, so a type set in the meantime is
    // the one that counts.
    if (node._timeScaleType == KPDocumentTimeScaleProjectManagement) {
        if (const auto element = document->firstElementForName(QStringLiteral("projectmanagement")))
            node._project = mainpartdetail::readNode<KPProjectNode>(node, &node, *element);
    }
    node.enableUndo();
    (void)outError;
    return true;
}

// The folders are checked by this class because they are held as a plain map; branches, pictures,
// comments and icons are nodes and check themselves.
void KPDocumentPackage::validateContent(KPDocumentNode &node)
{
    validateAdditionalFolders(node);
    for (const auto &branch : node._branches)
        branch->validateContent();
    for (const auto *list : { &node._pictures, &node._comments, &node._iconItems }) {
        for (const auto &item : *list)
            item->validateContent();
    }
}
