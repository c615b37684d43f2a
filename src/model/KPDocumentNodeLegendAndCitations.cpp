/*
 * Edits and searches three node lists of the document: legend items, citations and bibliography
 * sources. An edit registers undo under the list's keys while the old content is still there, then
 * changes the list and the parent links, and announces the change. Ids, owners and attributes of
 * citations and sources are read through the installed KPBibliographySupport, so searches that
 * need them come back empty without it. Citations refer to sources by id, which is why removing a
 * source also removes the citations that cite it.
 */
#include "model/KPDocumentNode.h"

#include "foundation/graphics/KPColorComparing.h"
#include "model/KPBibliographySupport.h"
#include "model/KPLegendNode.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"

namespace documentcitationsdetail {

const KPDocumentNode::ListKeys legendKeys { QStringLiteral("_setLegend"), QStringLiteral("legend") };
const KPDocumentNode::ListKeys citationKeys { QStringLiteral("_addCitation"),
    QStringLiteral("citations") };
const KPDocumentNode::ListKeys sourceKeys { QStringLiteral("_setBibliographySources"),
    QStringLiteral("bibliographySources") };

// The grey of a new colour item.
const QColor legendGrey = QColor::fromRgbF(0.5, 0.5, 0.5);

// Passes a failed condition on with its text and line. __FILE__ is expanded here, so the helper
// names the right file only for callers in the same source file.
void require(bool condition, const char *text, int line)
{
    if (!condition)
        platform::failedParameterAssertion(text, __FILE__, line);
}

// Compares addresses, not ids, so an equal but separate node is not found. Gives the first
// position, or -1 when the node is not in the list.
template <class Node> qint64 indexIn(const KPDocumentNode::NodeList &list, const Node *node)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].get() == node)
            return i;
    }
    return -1;
}

} // namespace documentcitationsdetail

// The macro captures the condition's text and the caller's line. The bool() is needed because a
// shared_ptr converts to bool only explicitly and could not be passed to require() as it is.
#define ZT_REQUIRE(condition) documentcitationsdetail::require(bool(condition), #condition, __LINE__)

void KPDocumentNode::insertNodeInList(NodeList &list, const std::shared_ptr<KPNode> &node,
    qint64 index, const QString &undoKey, const ListKeys &keys)
{
    // Undo has to be registered before the insert, while the list still holds the content to go
    // back to. The index is not checked here; the callers do that.
    registerNodesUndo(undoKey, list, keys);
    node->setParentNode(this);
    list.insert(index, node);
    notifyDocumentChange(keys.changeKey);
}

// Legend ------------------------------------------------------------------------------

void KPDocumentNode::setLegend(const NodeList &items)
{
    replaceNodes(_legendItems, items, documentcitationsdetail::legendKeys);
}

void KPDocumentNode::addLegendItem(const std::shared_ptr<KPNode> &item)
{
    ZT_REQUIRE(item);
    insertLegendItem(item, _legendItems.size());
}

void KPDocumentNode::insertLegendItem(const std::shared_ptr<KPNode> &item, qint64 index)
{
    // An index equal to the size is allowed and appends, which is what addLegendItem() relies on:
    // a list of three takes 0 to 3.
    ZT_REQUIRE(item && index >= 0 && index <= _legendItems.size());
    insertNodeInList(_legendItems, item, index, QStringLiteral("_insertLegend"),
        documentcitationsdetail::legendKeys);
}

void KPDocumentNode::removeLegendItem(const std::shared_ptr<KPNode> &item)
{
    ZT_REQUIRE(item);
    removeNodeFromList(_legendItems, item, QStringLiteral("_removeLegendItem"),
        documentcitationsdetail::legendKeys);
}

void KPDocumentNode::removeLegendItems(const QList<qint64> &indexes)
{
    QList<qint64> sorted = indexes;
    // Going from the highest index down keeps the remaining indexes valid, and dropping duplicates
    // stops a second removal at the same place. For a, b, c, d and the indexes 1, 3, 1 the order
    // is 3, 1 and a, c remain; going upward, 3 would already be out of range after the first
    // removal.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // One undo registration and one message cover the whole batch, which a loop over
    // removeLegendItem() would not give.
    registerNodesUndo(QStringLiteral("_removeLegendItem"), _legendItems,
        documentcitationsdetail::legendKeys);
    for (qint64 index : std::as_const(sorted)) {
        // Indexes outside the list are skipped rather than treated as a failed requirement, unlike
        // in insertLegendItem().
        if (index < 0 || index >= _legendItems.size())
            continue;
        const auto item = _legendItems.takeAt(index);
        item->setParentNode(nullptr);
    }
    notifyDocumentChange(documentcitationsdetail::legendKeys.changeKey);
}

std::shared_ptr<KPNode> KPDocumentNode::addLegendItemWithType(qint32 type, qint64 index)
{
    ZT_REQUIRE(type == KPLegendNode::ColorItem || KPLegendNode::IconItem == type);
    // The label is translated once, when the item is made, and goes into the item as plain text.
    const QString label = platform::Bundle::main().localizedString(QStringLiteral("Label"));
    std::shared_ptr<KPNode> item = type == KPLegendNode::ColorItem
        ? std::shared_ptr<KPNode>(KPLegendNode::itemWithColor(documentcitationsdetail::legendGrey, label))
        : std::shared_ptr<KPNode>(KPLegendNode::itemWithIcon(QStringLiteral("happy"), label));
    // An index outside the present items, such as -1, means append, so the range check of
    // insertLegendItem() cannot fail here.
    if (index >= 0 && index < _legendItems.size())
        insertLegendItem(item, index);
    else
        addLegendItem(item);
    return item;
}

qint64 KPDocumentNode::indexForLegendItem(const KPNode *item) const
{
    return documentcitationsdetail::indexIn(_legendItems, item);
}

KPNode *KPDocumentNode::legendItemForId(const QString &uniqueId) const
{
    for (const auto &item : _legendItems) {
        if (item->isEqual(uniqueId))
            return item.get();
    }
    return nullptr;
}

QStringList KPDocumentNode::legendIcons()
{
    QStringList icons;
    for (const auto &node : std::as_const(_legendItems)) {
        auto *item = qobject_cast<KPLegendNode *>(node.get());
        // Nodes that are not legend items fail the cast and are passed over. Each icon is listed
        // once, at its first place in the legend.
        if (item && item->type() == KPLegendNode::IconItem && !icons.contains(item->icon()))
            icons << item->icon();
    }
    return icons;
}

QList<QColor> KPDocumentNode::legendColors()
{
    QList<QColor> colors;
    for (const auto &node : std::as_const(_legendItems)) {
        auto *item = qobject_cast<KPLegendNode *>(node.get());
        // Whether a colour is already listed is decided by KPColorComparing, not by
        // QList::contains() and the QColor equality it would use.
        if (item && item->type() == KPLegendNode::ColorItem
            && !KPColorComparing::containsColor(colors, item->color()))
            colors << item->color();
    }
    return colors;
}

// Citations ---------------------------------------------------------------------------

void KPDocumentNode::setCitations(const NodeList &citations)
{
    replaceNodes(_citationItems, citations, documentcitationsdetail::citationKeys);
}

void KPDocumentNode::addCitation(const std::shared_ptr<KPNode> &citation)
{
    ZT_REQUIRE(citation);
    insertCitation(citation, _citationItems.size());
}

void KPDocumentNode::insertCitation(const std::shared_ptr<KPNode> &citation, qint64 index)
{
    ZT_REQUIRE(citation && index >= 0 && index <= _citationItems.size());
    insertNodeInList(_citationItems, citation, index, QStringLiteral("_insertCitation"),
        documentcitationsdetail::citationKeys);
}

void KPDocumentNode::removeCitation(const std::shared_ptr<KPNode> &citation)
{
    ZT_REQUIRE(citation);
    removeNodeFromList(_citationItems, citation, QStringLiteral("_removeCitation"),
        documentcitationsdetail::citationKeys);
}

void KPDocumentNode::removeCitations(const NodeList &citations)
{
    // Registered once for the whole group, before the first removal. Citations that are not in the
    // list are passed over and keep their parent.
    registerNodesUndo(QStringLiteral("_removeCitation"), _citationItems,
        documentcitationsdetail::citationKeys);
    for (const auto &citation : citations) {
        // By identity: a citation without an id still goes.
        if (_citationItems.removeAll(citation) > 0)
            citation->setParentNode(nullptr);
    }
    notifyDocumentChange(documentcitationsdetail::citationKeys.changeKey);
}

qint64 KPDocumentNode::indexForCitation(const KPNode *citation) const
{
    return documentcitationsdetail::indexIn(_citationItems, citation);
}

KPNode *KPDocumentNode::citationsForId(const QString &uniqueId) const
{
    for (const auto &citation : _citationItems) {
        if (citation->isEqual(uniqueId))
            return citation.get();
    }
    return nullptr;
}

// An empty id sets no condition, so a source alone, an owner alone or both can be asked for; with
// both, a citation has to satisfy both. The result is nullopt when both ids are empty, when there
// is no bibliography support and when nothing matches, so a list that is returned holds at least
// one citation.
std::optional<KPDocumentNode::NodeList> KPDocumentNode::citationsForSourceAndOwner(
    const QString &sourceId, const QString &ownerId)
{
    KPBibliographySupport *support = KPBibliographySupport::installed();
    if ((sourceId.isEmpty() && ownerId.isEmpty()) || !support)
        return std::nullopt;
    NodeList found;
    for (const auto &citation : std::as_const(_citationItems)) {
        if (!sourceId.isEmpty() && support->citationSource(citation.get()) != sourceId)
            continue;
        if (!ownerId.isEmpty() && support->citationOwner(citation.get()) != ownerId)
            continue;
        found << citation;
    }
    return found.isEmpty() ? std::nullopt : std::optional(found);
}

std::optional<KPDocumentNode::NodeList> KPDocumentNode::citationsForSource(const QString &sourceId)
{
    return citationsForSourceAndOwner(sourceId, QString());
}

std::optional<KPDocumentNode::NodeList> KPDocumentNode::citationsForOwner(const QString &ownerId)
{
    return citationsForSourceAndOwner(QString(), ownerId);
}

QStringList KPDocumentNode::allCitationOwners()
{
    QStringList owners;
    // Without bibliography support the owners are unknown and the list stays empty. Citations with
    // an empty owner are left out, and each owner appears once in citation order.
    if (KPBibliographySupport *support = KPBibliographySupport::installed()) {
        for (const auto &citation : std::as_const(_citationItems)) {
            const QString owner = support->citationOwner(citation.get());
            if (!owner.isEmpty() && !owners.contains(owner))
                owners << owner;
        }
    }
    return owners;
}

KPDocumentNode::NodeList KPDocumentNode::citationsOwnedBy(const QString &ownerId)
{
    // Turns the missing result into an empty list, for callers that just want to loop.
    return citationsForOwner(ownerId).value_or(NodeList());
}

void KPDocumentNode::addCitations(const NodeList &citations)
{
    // Each citation goes through addCitation(), so three citations give three undo registrations
    // and three messages.
    for (const auto &citation : citations)
        addCitation(citation);
}

// Bibliography sources ----------------------------------------------------------------

void KPDocumentNode::setBibliographySources(const NodeList &sources)
{
    replaceNodes(_bibliographyItems, sources, documentcitationsdetail::sourceKeys);
}

void KPDocumentNode::addBibliographySource(const std::shared_ptr<KPNode> &source)
{
    ZT_REQUIRE(source);
    KPBibliographySupport *support = KPBibliographySupport::installed();
    const QString sourceId = support ? support->sourceId(source.get()) : QString();
    for (const auto &listed : std::as_const(_bibliographyItems)) {
        // A source counts as present if it is the same node or, with bibliography support, has the
        // same source id. Adding it again then returns without an undo step or a message. Without
        // support only the identical node is recognised.
        if (listed == source || (support && support->sourceId(listed.get()) == sourceId))
            return;
    }
    appendNode(_bibliographyItems, source, QStringLiteral("_addBibliographySource"),
        documentcitationsdetail::sourceKeys, true);
    notifyDocumentChange(documentcitationsdetail::sourceKeys.changeKey);
}

void KPDocumentNode::removeBibliographySource(const std::shared_ptr<KPNode> &source)
{
    ZT_REQUIRE(source);
    // The caller may pass a reference to an entry of the list itself. This copy keeps the node
    // alive and reachable until the method ends, even when removeAll() drops that entry.
    const std::shared_ptr<KPNode> keep = source;
    registerNodesUndo(QStringLiteral("_removeBibliographySource"), _bibliographyItems,
        documentcitationsdetail::sourceKeys);
    keep->setParentNode(nullptr);
    KPBibliographySupport *support = KPBibliographySupport::installed();
    if (support) {
        // The citations go while the source is still listed. removeCitations() registers its own
        // undo and sends its own message, ahead of the message for the sources below.
        if (const auto citing = citationsForSource(support->sourceId(keep.get())))
            removeCitations(*citing);
    }
    _bibliographyItems.removeAll(keep);
    notifyDocumentChange(documentcitationsdetail::sourceKeys.changeKey);
}

// Finds the source or creates it, so a lookup can lengthen the list; that is why the method is not
// const. It returns null only when there is no bibliography support to read ids or make a source.
std::shared_ptr<KPNode> KPDocumentNode::bibliographySourceForId(const QString &sourceId)
{
    // The string literal is always true and merely adds a word to the reported condition text.
    ZT_REQUIRE(!sourceId.isEmpty() && "uid");
    KPBibliographySupport *support = KPBibliographySupport::installed();
    if (!support)
        return nullptr;
    for (const auto &source : std::as_const(_bibliographyItems)) {
        if (support->sourceId(source.get()) == sourceId)
            return source;
    }
    // Made on a read, so it is no edit: no undo step, no message.
    auto source = support->newSource(sourceId);
    source->setParentNode(this);
    _bibliographyItems.append(source);
    return source;
}

// A null citation, or one without a source id, gives null before bibliographySourceForId() can
// reject an empty id. Otherwise that method may create the source it returns.
std::shared_ptr<KPNode> KPDocumentNode::bibliographySourceForCitation(KPNode *citation)
{
    KPBibliographySupport *support = KPBibliographySupport::installed();
    const QString sourceId = citation && support ? support->citationSource(citation) : QString();
    return sourceId.isEmpty() ? nullptr : bibliographySourceForId(sourceId);
}

KPNode *KPDocumentNode::bibliographySourceForAttribute(const QString &name, const QVariant &value)
{
    ZT_REQUIRE(!name.isEmpty() && value.isValid());
    KPBibliographySupport *support = KPBibliographySupport::installed();
    if (!support)
        return nullptr;
    // The first match in list order wins. The pointer returned is not an owning one, so it must
    // not outlive the node held by the list.
    for (const auto &source : std::as_const(_bibliographyItems)) {
        if (support->sourceAttribute(source.get(), name) == value)
            return source.get();
    }
    return nullptr;
}

KPNode *KPDocumentNode::bibliographySourceForType(const QString &type, const QVariantMap &attributes)
{
    KPBibliographySupport *support = KPBibliographySupport::installed();
    if (!support)
        return nullptr;
    for (const auto &source : std::as_const(_bibliographyItems)) {
        if (support->sourceType(source.get()) != type)
            continue;
        const QVariantMap held = support->sourceAttributes(source.get());
        // The attributes asked for need only be a subset of those held: asking for a year finds a
        // source that has a year and a title. An empty map matches the first source of the type,
        // since all_of is true for an empty range.
        const bool matches = std::all_of(attributes.keyValueBegin(), attributes.keyValueEnd(),
            [&held](const auto &entry) { return held.value(entry.first) == entry.second; });
        if (matches)
            return source.get();
    }
    return nullptr;
}

#undef ZT_REQUIRE
