#pragma once

#include "model/KPNode.h"

class KPBibliographyHost;

// One object's citation of a bibliography source: the source id, the node
// id of the citing object (its owner) and free text, as a rule the pages.
// The citation's own node id names it in citation links; it is not kept in
// the package, so a read citation has a new one.
//
//     auto citation = KPCitationNode::citationWithSourceIdForOwner(sourceId, note->uniqueId());
//     citation->setPages(QStringLiteral("12-14"));
class KPCitationNode : public KPNode
{
    Q_OBJECT

public:
    KPCitationNode();
    explicit KPCitationNode(Uninitialised);

    static std::shared_ptr<KPCitationNode> citationWithSourceIdForOwner(
        const QString &sourceId, const QString &ownerId);
    // Null, with the reason, for an element that is no "citation".
    static std::shared_ptr<KPCitationNode> citationWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError);

    std::shared_ptr<KPNode> copy() const override;

    // Null when unset.
    QString source();
    QString owner();
    QString pages();
    void setSource(const QString &source);
    void setOwner(const QString &owner);
    void setPages(const QString &pages);

    // "(" short description of the source [", " pages] ")"; the host finds
    // the source, or a placeholder for an id it does not hold.
    QString citationString(KPBibliographyHost &host);

    // "citation" with the property list; null without a source.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
};
