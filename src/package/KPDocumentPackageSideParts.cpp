// The side parts of the legend, the citations and the bibliography sources.
#include "package/KPDocumentPackage.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "foundation/text/UniqueIds.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <functional>

namespace {
namespace sidepartsdetail {

    // Each part: its name (also its container element's) and its list element.
    struct Part
    {
        // The same string is the name under which the part is stored and looked up, so changing it
        // would also cut the link to parts already saved.
        QString name;
        QString list;
    };
    const Part legendPart { QStringLiteral("legend"), QStringLiteral("legendlist.list") };
    const Part citationsPart { QStringLiteral("citations"), QStringLiteral("citations.list") };
    const Part sourcesPart { QStringLiteral("bibliographysources"),
        QStringLiteral("bibliographysources.list") };

    using ItemReader = std::function<std::shared_ptr<KPNode>(const platform::XMLElement &)>;

    // The item elements of a part: root > container > list > items whose
    // names the filter takes. A part that is missing or unreadable gives none.
    QList<std::shared_ptr<platform::XMLElement>> itemElements(const platform::XMLDocument &document,
        const Part &part, const std::function<bool(const QString &)> &isItem)
    {
        const auto root = document.rootElement();
        // A document with a foreign root is treated like an empty part, not as an error, so
        // loading goes on with the other parts.
        if (!root || root->name() != KPDocumentPackage::rootElementName)
            return {};
        const auto holder = root->firstElementForName(part.name);
        const auto list = holder ? holder->firstElementForName(part.list) : nullptr;
        QList<std::shared_ptr<platform::XMLElement>> items;
        if (!list)
            return items;
        for (const auto &child : list->childElements()) {
            if (isItem(child->name()))
                items.append(child);
        }
        return items;
    }

    KPDocumentNode::NodeList readItems(const platform::XMLDocument &document, const Part &part,
        const std::function<bool(const QString &)> &isItem, const ItemReader &read)
    {
        KPDocumentNode::NodeList items;
        for (const auto &element : itemElements(document, part, isItem)) {
            // An item that cannot be read is left out; the others are kept.
            if (auto item = read(*element))
                items.append(item);
        }
        return items;
    }

    // Always gives a complete part, even for no items: the list element is then empty. The save
    // relies on this to overwrite a stored part whose items have all been removed. An item that
    // gives no element is left out.
    std::shared_ptr<platform::XMLDocument> partDocument(const Part &part, const QString &id,
        const QString &owner, const KPDocumentNode::NodeList &items)
    {
        auto document = KPDocumentPackage::XMLDocument();
        auto holder = platform::XMLElement::create(part.name);
        holder->setAttribute(QStringLiteral("OId"), id);
        holder->setAttribute(QStringLiteral("Owner.ref"), owner);
        document->rootElement()->addChild(holder);
        auto list = platform::XMLElement::create(part.list);
        holder->addChild(list);
        for (const auto &item : items) {
            if (auto element = item->XMLElement())
                list->addChild(element);
        }
        return document;
    }

    // A prefix test, so different kinds of legend element pass; sources and citations are matched
    // by their exact names instead.
    bool isLegendItem(const QString &name)
    {
        return name.startsWith(QLatin1String("legend"));
    }

} // namespace sidepartsdetail
} // namespace

// Only reads and returns the sources; the node's own list is not touched, and loadSideParts() does
// the attaching. Children not named "source" are ignored, and so are sources that cannot be read.
KPDocumentNode::NodeList KPDocumentPackage::bibliographySourcesFromXML(
    const platform::XMLDocument &document, KPNode *parent)
{
    return sidepartsdetail::readItems(document, sidepartsdetail::sourcesPart,
        [](const QString &name) { return name == QLatin1String("source"); },
        [parent](const platform::XMLElement &element) -> std::shared_ptr<KPNode> {
            return KPBibliographySourceNode::sourceWithParentXMLElement(parent, element, nullptr);
        });
}

void KPDocumentPackage::loadSideParts(KPDocumentNode &node)
{
    using namespace sidepartsdetail;
    // Reading is no edit: the lists are filled in place, with no undo step
    // and no message.
    const auto attach = [&node](KPDocumentNode::NodeList &list, KPDocumentNode::NodeList items) {
        for (const auto &item : items)
            item->setParentNode(&node);
        list = std::move(items);
    };
    // A part that cannot be fetched leaves its list as it was; lists are replaced, never merged,
    // when the part is there.
    if (const auto legend = xmlNamed(node, legendPart.name, nullptr)) {
        attach(node._legendItems,
            readItems(*legend, legendPart, isLegendItem,
                [&node](const platform::XMLElement &element) -> std::shared_ptr<KPNode> {
                    auto item = std::make_shared<KPLegendNode>(KPNode::Uninitialised {});
                    // Failure is silent here: no error object is passed and no warning is added,
                    // unlike in the main part. The parent is cleared because the initialiser may
                    // have set it.
                    if (!item->initWithParentXMLElement(&node, element, nullptr)) {
                        item->setParentNode(nullptr);
                        return nullptr;
                    }
                    return item;
                }));
    }
    if (const auto sources = xmlNamed(node, sourcesPart.name, nullptr))
        attach(node._bibliographyItems, bibliographySourcesFromXML(*sources, &node));
    if (const auto citations = xmlNamed(node, citationsPart.name, nullptr)) {
        attach(node._citationItems,
            readItems(*citations, citationsPart,
                [](const QString &name) { return name == QLatin1String("citation"); },
                [&node](const platform::XMLElement &element) -> std::shared_ptr<KPNode> {
                    return KPCitationNode::citationWithParentXMLElement(&node, element, nullptr);
                }));
    }
}

// Null means that there is nothing to write: no legend items and no stored part. Once a part is
// stored, an empty legend still gives a document, so that the old items do not come back on the
// next load.
std::shared_ptr<platform::XMLDocument> KPDocumentPackage::legendXML(KPDocumentNode &node)
{
    if (node._legendItems.isEmpty() && !hasDataNamed(node, sidepartsdetail::legendPart.name))
        return nullptr;
    // The legend has fixed ids for itself and its owner, while the other two parts get a new id
    // per call and name the node's own id as owner.
    return sidepartsdetail::partDocument(
        sidepartsdetail::legendPart, mainLegendId, KPDocumentNode::mainDocumentId, node._legendItems);
}

std::shared_ptr<platform::XMLDocument> KPDocumentPackage::citationsXML(KPDocumentNode &node)
{
    return sidepartsdetail::partDocument(sidepartsdetail::citationsPart,
        UniqueIds::bracketedUUID(), node.uniqueId(), node._citationItems);
}

// Gives a document even without sources; whether it is stored is decided in saveSideParts().
std::shared_ptr<platform::XMLDocument> KPDocumentPackage::bibliographySourcesXML(
    KPDocumentNode &node)
{
    return sidepartsdetail::partDocument(sidepartsdetail::sourcesPart,
        UniqueIds::bracketedUUID(), node.uniqueId(), node._bibliographyItems);
}

// Legend, sources and citations are written one after another, each replacing the stored part as a
// whole.
void KPDocumentPackage::saveSideParts(KPDocumentNode &node, platform::Error *outError)
{
    using namespace sidepartsdetail;
    if (const auto legend = legendXML(node))
        setXmlNamed(node, *legend, legendPart.name, outError);
    // The second condition covers removal: after the last source is deleted the list is empty but
    // the old part is still stored, so it is overwritten with an empty list. A document that never
    // had sources gets no such part.
    if (!node._bibliographyItems.isEmpty() || hasDataNamed(node, sourcesPart.name))
        setXmlNamed(node, *bibliographySourcesXML(node), sourcesPart.name, outError);
    if (!node._bibliographyItems.isEmpty() || hasDataNamed(node, citationsPart.name))
        setXmlNamed(node, *citationsXML(node), citationsPart.name, outError);
}
