#pragma once

#include <QList>
#include <QString>
#include <memory>

class KPBibliographySourceNode;
class KPCitationNode;
class KPNode;

// What citations and citation links ask of the document that keeps the
// bibliography: its citations by owner and by id, their addition and
// removal (each an undo step of the document's), and its sources by id.
//
// The document node takes it as a further base class when it keeps the
// citation and source lists; until then nothing answers `of`, and callers
// hand a host in themselves:
//
//     if (KPBibliographyHost *host = KPBibliographyHost::of(note->documentNode()))
//         text = KPCitations::attributedStringMergeCitationsFromReference(text, *note, *host);
class KPBibliographyHost
{
public:
    KPBibliographyHost() = default;
    virtual ~KPBibliographyHost();
    KPBibliographyHost(const KPBibliographyHost &) = delete;
    KPBibliographyHost &operator=(const KPBibliographyHost &) = delete;

    // The host of a document node; none for any other node or none.
    static KPBibliographyHost *of(KPNode *document);

    // In list order.
    virtual QList<std::shared_ptr<KPCitationNode>> citationsForOwner(const QString &ownerId) = 0;
    virtual std::shared_ptr<KPCitationNode> citationForId(const QString &citationId) = 0;
    virtual void addCitation(const std::shared_ptr<KPCitationNode> &citation) = 0;
    virtual void removeCitations(const QList<std::shared_ptr<KPCitationNode>> &citations) = 0;
    // The source of that id; a placeholder of the base kind, added to the
    // list, when there is none.
    virtual std::shared_ptr<KPBibliographySourceNode> bibliographySourceForId(
        const QString &sourceId) = 0;
};
