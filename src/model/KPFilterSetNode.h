#pragma once

#include "model/KPFilterNode.h"

// The named filters of a document: the sub-filters of one root group, kept
// in the main part as "Filters.list".
//
//     auto set = document->filterSet();
//     set->addFilter(filter);                     // announced as "filters"
//     set->filterById(id);                        // top-level filters only
//
// The document makes its set on first request; the set's parent is the
// document, which attaches the whole filter tree. Main thread only.
class KPFilterSetNode : public KPNode
{
    Q_OBJECT

public:
    KPFilterSetNode();
    explicit KPFilterSetNode(Uninitialised);
    ~KPFilterSetNode() override;

    // A set read from the root element of the data; none for no data. A
    // parser error that comes with a document is logged; one that leaves no
    // set is shown to the user.
    static std::shared_ptr<KPFilterSetNode> filterSetFromData(const QByteArray &data);
    // The set the document keeps in its old package part
    // "document.filters.xml", read with undo off; else an empty set. Either
    // way the document is its parent.
    static std::shared_ptr<KPFilterSetNode> initWithDocument(KPDocumentNode *document);

    // The root group takes the other set's filters (the same objects).
    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;
    // Reads a "Filters.list" element; children that cannot be read are left
    // out.
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    // Whether the document's main part holds the set: an empty one is left
    // out (showing the filters makes one, and looking is no change), unless
    // it stands in for the filters of an older package's own part.
    bool belongsInMainPart(const KPDocumentNode &document) const;
    // A stand-alone document whose root is the set's element.
    std::shared_ptr<platform::XMLDocument> XMLDocument();

    KPFilterNode *rootFilter() const { return _filter.get(); }
    KPFilterNode::FilterList filters() const;
    void addFilter(const std::shared_ptr<KPFilterNode> &filter);
    void removeFilter(const std::shared_ptr<KPFilterNode> &filter);
    KPFilterNode *filterById(const QString &uniqueId) const;

    void notifyChange(const QString &key);
    // Only "filters" (top-level filters added or removed) goes on.
    void notifyChangeOfSubfilter(const QString &key, KPFilterNode *filter);

    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

private:
    KPFilterNode &makeRootFilter();

    std::shared_ptr<KPFilterNode> _filter;
};
