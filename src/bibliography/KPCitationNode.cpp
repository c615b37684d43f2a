/*
 * Implements a citation as a document node that holds three strings in its property storage: the
 * id of the source, the id of the owner and the cited pages. The source is held by id only and
 * looked up through the host when the display text is made. New citations come from the factory
 * with a source and an owner, while copies and citations read from XML start uninitialised and are
 * filled afterwards.
 */
#include "bibliography/KPCitationNode.h"

#include "bibliography/KPBibliographyHost.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "foundation/KPErrors.h"
#include "platform/XMLElement.h"

namespace {
namespace citationnodedetail {

    const QString sourceKey = QStringLiteral("citation.source");
    const QString ownerKey = QStringLiteral("citation.owner");
    const QString pagesKey = QStringLiteral("citation.pages");

} // namespace citationnodedetail
} // namespace

using namespace citationnodedetail;

KPCitationNode::KPCitationNode()
{
    propertyStorage()->setName(QStringLiteral("citation"));
}

KPCitationNode::KPCitationNode(Uninitialised)
    : KPNode(Uninitialised {})
{
}

// The caller still has to set the pages and add the citation to the host; neither id is checked
// here.
std::shared_ptr<KPCitationNode> KPCitationNode::citationWithSourceIdForOwner(
    const QString &sourceId, const QString &ownerId)
{
    auto citation = std::make_shared<KPCitationNode>();
    citation->setSource(sourceId);
    citation->setOwner(ownerId);
    return citation;
}

std::shared_ptr<KPCitationNode> KPCitationNode::citationWithParentXMLElement(
    KPNode *parent, const platform::XMLElement &element, platform::Error *outError)
{
    if (element.name() != u"citation") {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(
                QStringLiteral("KPCitationNode cannot be created from XML element with name %1")
                    .arg(element.name()));
        return nullptr;
    }
    auto citation = std::make_shared<KPCitationNode>(Uninitialised {});
    // Reads without a parent and attaches it last, so a failed read does not touch the parent.
    if (!citation->KPNode::initWithParentXMLElement(nullptr, element, outError))
        return nullptr;
    // Links are bound again by source and pages after reading.
    citation->resetUniqueId();
    citation->setParentNode(parent);
    return citation;
}

std::shared_ptr<KPNode> KPCitationNode::copy() const
{
    auto citation = std::make_shared<KPCitationNode>(Uninitialised {});
    citation->initWithNode(*this);
    return citation;
}

QString KPCitationNode::source()
{
    return stringPropertyOr(sourceKey, QString());
}

QString KPCitationNode::owner()
{
    return stringPropertyOr(ownerKey, QString());
}

QString KPCitationNode::pages()
{
    return stringPropertyOr(pagesKey, QString());
}

// A null string is passed on as an invalid value, while an empty one is passed as a string.
void KPCitationNode::setSource(const QString &source)
{
    setValueForPropertyName(source.isNull() ? QVariant() : QVariant(source), sourceKey);
}

void KPCitationNode::setOwner(const QString &owner)
{
    setValueForPropertyName(owner.isNull() ? QVariant() : QVariant(owner), ownerKey);
}

void KPCitationNode::setPages(const QString &pages)
{
    setValueForPropertyName(pages.isNull() ? QVariant() : QVariant(pages), pagesKey);
}

// A short description "Smith 2001" with pages "12" gives "(Smith 2001, 12)", and without pages
// "(Smith 2001)". The link renderer inserts this text, so its length decides how far later links
// shift.
QString KPCitationNode::citationString(KPBibliographyHost &host)
{
    QString text = QStringLiteral("(");
    if (const auto found = host.bibliographySourceForId(source()))
        text += found->shortSourceDescription();
    if (const QString cited = pages(); !cited.isEmpty())
        text += QStringLiteral(", ") + cited;
    return text + u')';
}

// A citation without a source is not written, so callers must expect null. The element is renamed
// to the name that citationWithParentXMLElement() accepts.
std::shared_ptr<platform::XMLElement> KPCitationNode::XMLElement()
{
    if (source().isEmpty())
        return nullptr;
    return addPropertyListToXMLElement(
        elementRenamed(KPNode::XMLElement(), QStringLiteral("citation")));
}
