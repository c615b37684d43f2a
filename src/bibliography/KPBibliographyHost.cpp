/*
 * Gives citation code access to a document's bibliography, either through the document itself when
 * it implements the interface or through an adapter that forwards to the document's lists. The
 * adapters sit in one static table keyed by document address; the lookup makes one at first use
 * and returns the same one later. An entry goes when its document is destroyed. The table has no
 * lock of its own.
 */
#include "bibliography/KPBibliographyHost.h"

#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "model/KPDocumentNode.h"

#include <QHash>
#include <QPointer>

namespace bibliographyhostdetail {

// The document's own lists, seen with their node kinds.
class DocumentHost : public KPBibliographyHost
{
public:
    explicit DocumentHost(KPDocumentNode *document)
        : _document(document)
    {
    }
    QList<std::shared_ptr<KPCitationNode>> citationsForOwner(const QString &ownerId) override
    {
        QList<std::shared_ptr<KPCitationNode>> citations;
        if (!_document)
            return citations;
        for (const auto &node : _document->citationsOwnedBy(ownerId)) {
            // Nodes of another kind in the list are passed over.
            if (auto citation = std::dynamic_pointer_cast<KPCitationNode>(node))
                citations << citation;
        }
        return citations;
    }
    std::shared_ptr<KPCitationNode> citationForId(const QString &citationId) override
    {
        if (!_document)
            return nullptr;
        for (const auto &node : _document->citations()) {
            // The first node that matches ends the search; if it is no citation, the result is
            // null.
            if (node->isEqual(citationId))
                return std::dynamic_pointer_cast<KPCitationNode>(node);
        }
        return nullptr;
    }
    void addCitation(const std::shared_ptr<KPCitationNode> &citation) override
    {
        if (_document)
            _document->addCitation(citation);
    }
    void removeCitations(const QList<std::shared_ptr<KPCitationNode>> &citations) override
    {
        if (_document)
            _document->removeCitations(
                KPDocumentNode::NodeList(citations.cbegin(), citations.cend()));
    }
    std::shared_ptr<KPBibliographySourceNode> bibliographySourceForId(
        const QString &sourceId) override
    {
        if (!_document)
            return nullptr;
        return std::dynamic_pointer_cast<KPBibliographySourceNode>(
            _document->bibliographySourceForId(sourceId));
    }

private:
    // Weak: a host someone kept past its document answers nothing.
    QPointer<KPDocumentNode> _document;
};

QHash<const QObject *, std::shared_ptr<DocumentHost>> &hosts()
{
    static QHash<const QObject *, std::shared_ptr<DocumentHost>> made;
    return made;
}

} // namespace bibliographyhostdetail

KPBibliographyHost::~KPBibliographyHost() = default;

KPBibliographyHost *KPBibliographyHost::of(KPNode *document)
{
    // Tried first, so a document with its own implementation never gets an adapter. A null
    // document fails both casts and returns null.
    if (auto *host = dynamic_cast<KPBibliographyHost *>(document))
        return host;
    auto *documentNode = qobject_cast<KPDocumentNode *>(document);
    if (!documentNode)
        return nullptr;
    auto &hosts = bibliographyhostdetail::hosts();
    auto found = hosts.find(documentNode);
    if (found == hosts.end()) {
        // The entry must not outlive the document: a new document at the same address would find
        // an adapter whose weak pointer is already null.
        found = hosts.insert(
            documentNode, std::make_shared<bibliographyhostdetail::DocumentHost>(documentNode));
        // The host goes with its document.
        QObject::connect(documentNode, &QObject::destroyed, documentNode,
            [documentNode] { bibliographyhostdetail::hosts().remove(documentNode); });
    }
    // The table keeps ownership; the caller's pointer is good only while the document lives.
    return found->get();
}
