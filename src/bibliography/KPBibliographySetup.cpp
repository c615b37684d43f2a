/*
 * Connects the model to the bibliography nodes. An adapter answers the model's calls on plain
 * KPNode pointers by casting them to citation or source nodes, and a function placed in the note
 * text codec binds citation links again. install() hands over both.
 */
#include "bibliography/KPBibliographySetup.h"

#include "bibliography/KPBibliographyHost.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationLinks.h"
#include "bibliography/KPCitationNode.h"
#include "model/KPBibliographySupport.h"
#include "model/KPCommentNode.h"
#include "platform/Assertion.h"

namespace bibliographysetupdetail {

// qobject_cast gives null for a null node as well as for one of another class, so both meet the
// same assertion.
template <class Node> Node &as(KPNode *node)
{
    auto *typed = qobject_cast<Node *>(node);
    ZT_ASSERT_PARAM(typed);
    return *typed;
}

class Support : public KPBibliographySupport
{
public:
    QString citationSource(KPNode *citation) const override
    {
        return as<KPCitationNode>(citation).source();
    }
    QString citationOwner(KPNode *citation) const override
    {
        return as<KPCitationNode>(citation).owner();
    }
    std::shared_ptr<KPNode> newSource(const QString &sourceId) const override
    {
        auto source = std::make_shared<KPBibliographySourceNode>();
        // Set at once, so that sourceId() finds a stored id and does not derive one of its own.
        source->setSourceId(sourceId);
        return source;
    }
    QString sourceId(KPNode *source) const override
    {
        // Asking can write: a source without a stored id makes one here and keeps it.
        return as<KPBibliographySourceNode>(source).sourceId();
    }
    QString sourceType(KPNode *source) const override
    {
        return as<KPBibliographySourceNode>(source).type();
    }
    QVariant sourceAttribute(KPNode *source, const QString &name) const override
    {
        return as<KPBibliographySourceNode>(source).attribute(name);
    }
    QVariantMap sourceAttributes(KPNode *source) const override
    {
        return as<KPBibliographySourceNode>(source).allAttributes();
    }
};

} // namespace bibliographysetupdetail

namespace KPBibliographySetup {

void install()
{
    KPBibliographySupport::install(std::make_unique<bibliographysetupdetail::Support>());
    // A note read back binds its citation links to the citations it owns
    // again, as RTF keeps no citation ids.
    KPNoteTextCodec codec = KPCommentNode::textCodec();
    // Just this function is replaced; the codec goes back with its others as they were.
    codec.mergeCitations = [](const platform::AttributedString &text, KPNode *note,
                               qint64 insertPosition) {
        KPBibliographyHost *host = note ? KPBibliographyHost::of(note->documentNode()) : nullptr;
        // Without a note or a bibliography host there is nothing to bind to, so the text returns
        // unchanged.
        if (!host)
            return text;
        // A negative position stands for the end of the text.
        return KPCitations::attributedStringMergeCitationsFromReference(text, *note, *host,
            insertPosition < 0 ? KPCitations::EndPosition : qsizetype(insertPosition));
    };
    KPCommentNode::setTextCodec(codec);
}

} // namespace KPBibliographySetup
