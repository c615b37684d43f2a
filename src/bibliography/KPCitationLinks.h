#pragma once

#include "platform/AttributedString.h"

#include <QList>
#include <QString>
#include <limits>
#include <memory>

class KPBibliographyHost;
class KPCitationNode;
class KPNode;

// Citation links in rich text: runs whose link is a citation URL
// (foundation/KPCitationURL.h), kept in step with the document's citations
// of the text's owner by two merges. The merge from the document rebuilds
// the links of a note that was loaded or whose citations changed
// elsewhere; the merge into the document adds, copies and removes the
// owner's citations after the user edited the text. Both re-render every
// bound link with its citation's current citation string. Main thread only.
namespace KPCitations {

// "After the last character" as an insert position.
inline constexpr qsizetype EndPosition = std::numeric_limits<qsizetype>::max();

// One citation link of a text while it is merged.
struct CitationLinkEntry
{
    QString source;
    QString citation; // the citation's node id; empty when the link has none
    QString info; // empty when the link has none
    qsizetype index = EndPosition;
    qsizetype length = 0; // 0 for a citation not yet in the text
    std::shared_ptr<KPCitationNode> object; // none until bound
};

// The links with a source id, in text order.
QList<CitationLinkEntry> citations(const platform::AttributedString &text);

// The URL of the citation's source, node id and pages; empty without a source.
QString citationURLForCitation(KPCitationNode &citation);

// The text with the links of the owner's citations: links that match a
// citation (by id, or by source and pages) stay, others go, citations not
// shown are inserted at the position (EndPosition appends). The text
// itself when there is nothing to merge. The document is not changed.
platform::AttributedString attributedStringMergeCitationsFromReference(
    const platform::AttributedString &text, KPNode &reference, KPBibliographyHost &host,
    qsizetype insertPosition = EndPosition);

// The owner's citations made to match the links of the text: citations no
// link shows are removed, links without a citation of the owner get a new
// one (a copy when a link repeats another's citation), and the text comes
// back with every link bound.
platform::AttributedString attributedStringMergeCitationsToReference(
    const platform::AttributedString &text, KPNode &reference, KPBibliographyHost &host);

} // namespace KPCitations
