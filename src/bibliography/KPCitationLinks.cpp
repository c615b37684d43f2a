/*
 * Keeps the citation links in a rich text and the citations of the text's owner in step, in either
 * direction. Both merges read the links into entries, match these with the owner's citations by
 * node id or by source and pages, and hand the surviving entries to one renderer that deletes the
 * old links and inserts fresh ones. An entry is first read from a URL, then given a citation id,
 * then bound to a citation object; the renderer skips entries that never get an object. Only the
 * merge to the reference adds or removes citations in the host.
 */
#include "bibliography/KPCitationLinks.h"

#include "bibliography/KPBibliographyHost.h"
#include "bibliography/KPCitationNode.h"
#include "foundation/text/KPCitationURL.h"

#include <QUrl>
#include <algorithm>

namespace KPCitations {

using platform::AttributedString;

namespace {
    namespace citationlinksdetail {

        using Entries = QList<CitationLinkEntry>;
        using Citations = QList<std::shared_ptr<KPCitationNode>>;

        struct LinkRun
        {
            qsizetype start = 0;
            qsizetype length = 0;
            QVariant link;
        };

        // The longest range of one link value around a position.
        LinkRun linkRunAt(const AttributedString &text, qsizetype position)
        {
            LinkRun result;
            for (const AttributedString::Run &run : text.runs()) {
                const QVariant link = run.attributes.value(AttributedString::Link);
                const qsizetype end = run.location + run.length;
                if (end <= position)
                    continue;
                // Neighbouring runs may differ in other attributes and still carry one link, so
                // they are joined: runs of length 2 at 4 and length 3 at 6 with the same URL give
                // start 4, length 5. Runs that end before the position are not considered, so
                // callers step from the end of one range to the next to get whole links.
                if (result.length == 0) {
                    result = LinkRun { run.location, run.length, link };
                } else if (link == result.link) {
                    result.length += run.length;
                } else {
                    break;
                }
            }
            return result;
        }

        // The link value can be a URL object or a string. The string test includes the colon, so a
        // longer scheme that begins with the same letters does not match.
        bool hasCitationScheme(const QVariant &link)
        {
            if (link.typeId() == QMetaType::QUrl)
                return link.toUrl().scheme().compare(KPCitationScheme, Qt::CaseInsensitive) == 0;
            return link.toString().startsWith(KPCitationScheme + u':', Qt::CaseInsensitive);
        }

        // The sort is stable because entries with equal indexes must keep their list order; the
        // renderer places them one after another in that order.
        void sortEntries(Entries &entries)
        {
            std::stable_sort(entries.begin(), entries.end(),
                [](const CitationLinkEntry &a, const CitationLinkEntry &b) {
                    return a.index < b.index;
                });
        }

        void bindUnbound(Entries &entries, KPBibliographyHost &host)
        {
            for (CitationLinkEntry &entry : entries) {
                if (!entry.object && !entry.citation.isEmpty())
                    entry.object = host.citationForId(entry.citation);
            }
        }

        // Works in two passes: old links out, with the indexes adjusted to the shorter text, then
        // new links in. Entries must arrive sorted by index, EndPosition last, because the first
        // pass compares each with the one before it.
        AttributedString rerender(
            const AttributedString &text, Entries entries, KPBibliographyHost &host)
        {
            AttributedString result = text;
            qsizetype position = 0;
            while (position < result.length()) {
                const LinkRun run = linkRunAt(result, position);
                if (!hasCitationScheme(run.link)) {
                    position = run.start + run.length;
                    continue;
                }
                // Links are deleted by scheme, whether or not they have an entry, which is how the
                // text of links dropped by a merge disappears.
                result.deleteCharacters(run.start, run.length);
                qsizetype previous = -1;
                for (CitationLinkEntry &entry : entries) {
                    // With links at 5 and 12, each 4 long, removing the first leaves its own entry
                    // at 5 and moves the other to 8. EndPosition is a marker and must not be
                    // shifted.
                    if (entry.index != EndPosition && entry.index > run.start) {
                        entry.index -= run.length;
                        if (entry.index < previous)
                            entry.index = previous + 1;
                        entry.index = std::max<qsizetype>(entry.index, 0);
                    }
                    previous = entry.index;
                }
                // The following text has moved up to this place, so stepping further would miss an
                // adjacent link.
                position = run.start;
            }
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const CitationLinkEntry &entry = entries.at(i);
                // An unbound entry gets no new link, and its old text is already gone.
                if (!entry.object)
                    continue;
                const QString url = citationURLForCitation(*entry.object);
                if (url.isEmpty())
                    continue;
                const AttributedString link(
                    entry.object->citationString(host), { { AttributedString::Link, url } });
                // An index at or past the end also appends, so an insert position larger than the
                // text is accepted.
                const bool append = entry.index == EndPosition || entry.index >= result.length();
                result.insert(link, append ? result.length() : entry.index);
                // Later entries at the same place stay behind this one, so
                // adjacent links keep their order.
                for (qsizetype j = 0; j < entries.size(); ++j) {
                    CitationLinkEntry &other = entries[j];
                    if (j == i || other.index == EndPosition)
                        continue;
                    // If two entries stand at 4 and the first link is 10 characters long, the
                    // second moves to 14.
                    if (other.index > entry.index || (j > i && other.index == entry.index))
                        other.index += link.length();
                }
            }
            return result;
        }

        // Qt treats null and empty strings as equal, so a link without pages matches a citation
        // without pages.
        bool sameSourceAndPages(const CitationLinkEntry &entry, KPCitationNode &citation)
        {
            return entry.source == citation.source() && entry.info == citation.pages();
        }

    } // namespace citationlinksdetail
} // namespace

using namespace citationlinksdetail;

QList<CitationLinkEntry> citations(const AttributedString &text)
{
    Entries entries;
    qsizetype position = 0;
    while (position < text.length()) {
        const LinkRun run = linkRunAt(text, position);
        // Moves on before the checks, so that a skipped run cannot stall the loop.
        position = run.start + run.length;
        CitationLinkEntry entry;
        if (!run.link.isValid()
            || !getSourceUIDCitationUIDInfo(run.link, &entry.source, &entry.citation, &entry.info))
            continue;
        entry.index = run.start;
        entry.length = run.length;
        entries.append(entry);
    }
    return entries;
}

QString citationURLForCitation(KPCitationNode &citation)
{
    const QString source = citation.source();
    if (source.isEmpty())
        return {};
    return citationURLForSourceUIDCitationUIDInfo(source, citation.uniqueId(), citation.pages());
}

AttributedString attributedStringMergeCitationsFromReference(const AttributedString &text,
    KPNode &reference, KPBibliographyHost &host, qsizetype insertPosition)
{
    Entries entries = citations(text);
    const Citations owned = host.citationsForOwner(reference.uniqueId());
    if (entries.isEmpty() && owned.isEmpty())
        return text;
    QList<bool> settled(entries.size(), false);
    Citations unmatched;
    // A citation settles at most one link, and a settled link is not offered again. If the owner
    // has citation A and two links carry its id, the first stays and the second is removed when
    // rendering.
    for (const auto &citation : owned) {
        const QString id = citation->uniqueId();
        bool matched = false;
        for (qsizetype i = 0; i < entries.size() && !matched; ++i) {
            CitationLinkEntry &entry = entries[i];
            if (settled.at(i))
                continue;
            if (entry.citation == id
                || (entry.citation.isEmpty() && sameSourceAndPages(entry, *citation))) {
                entry.citation = id;
                settled[i] = true;
                matched = true;
            }
        }
        if (!matched)
            unmatched.append(citation);
    }
    Entries kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (settled.at(i))
            kept.append(entries.at(i));
    }
    // These go behind the kept links in the list, so after the stable sort a citation inserted at
    // the position of a kept link appears after it.
    for (const auto &citation : unmatched)
        kept.append(CitationLinkEntry {
            citation->source(), citation->uniqueId(), citation->pages(), insertPosition, 0, {} });
    sortEntries(kept);
    bindUnbound(kept, host);
    return rerender(text, kept, host);
}

AttributedString attributedStringMergeCitationsToReference(
    const AttributedString &text, KPNode &reference, KPBibliographyHost &host)
{
    Entries entries = citations(text);
    const Citations owned = host.citationsForOwner(reference.uniqueId());
    if (entries.isEmpty() && owned.isEmpty())
        return text;
    // Without links no citation is shown, so the owner loses all of them and there is nothing to
    // render.
    if (entries.isEmpty()) {
        host.removeCitations(owned);
        return text;
    }
    for (CitationLinkEntry &entry : entries) {
        if (entry.object)
            continue;
        if (entry.citation.isEmpty()) {
            // Several links without an id can pick the same citation here; they then share its id
            // and are told apart below as duplicates.
            const auto match = std::find_if(owned.cbegin(), owned.cend(),
                [&entry](const auto &citation) { return sameSourceAndPages(entry, *citation); });
            if (match != owned.cend())
                entry.citation = (*match)->uniqueId();
        } else if (auto citation = host.citationForId(entry.citation)) {
            entry.object = citation;
        }
    }
    // Suppose the owner has A and the links carry A, A and B, where B belongs to another owner.
    // Then duplicate is false, true, false and needsCitation is false, false, true: the second
    // link gets a copy and the third a new citation.
    QList<bool> duplicate(entries.size(), false);
    QList<bool> needsCitation(entries.size(), true);
    Citations keptCitations;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString &id = entries.at(i).citation;
        for (qsizetype j = 0; j < i && !id.isEmpty(); ++j) {
            if (entries.at(j).citation == id)
                duplicate[i] = true;
        }
        for (const auto &citation : owned) {
            if (!id.isEmpty() && citation->uniqueId() == id) {
                needsCitation[i] = false;
                if (!keptCitations.contains(citation))
                    keptCitations.append(citation);
            }
        }
    }
    Citations removed;
    for (const auto &citation : owned) {
        if (!keptCitations.contains(citation))
            removed.append(citation);
    }
    if (!removed.isEmpty())
        host.removeCitations(removed);
    const QString ownerId = reference.uniqueId();
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!needsCitation.at(i) && !duplicate.at(i))
            continue;
        CitationLinkEntry &entry = entries[i];
        std::shared_ptr<KPCitationNode> citation;
        // A repeated link takes source and pages from the citation it repeats, not from its URL.
        // When the lookup finds nothing, the URL supplies them as for a new link.
        const auto repeated = duplicate.at(i) ? host.citationForId(entry.citation) : nullptr;
        if (repeated) {
            citation = KPCitationNode::citationWithSourceIdForOwner(
                repeated->source(), repeated->owner());
            citation->setPages(repeated->pages());
        } else {
            // Called for its effect, as the result is unused: a document makes a "Misc" source for
            // an id it does not know.
            host.bibliographySourceForId(entry.source);
            citation = KPCitationNode::citationWithSourceIdForOwner(entry.source, ownerId);
            citation->setPages(entry.info);
        }
        host.addCitation(citation);
        entry.citation = citation->uniqueId();
        // Must replace an object bound earlier, since the rendered URL and text come from it;
        // otherwise the link would still point to the other citation.
        entry.object = citation;
    }
    sortEntries(entries);
    // Binds the links that got their id by source and pages, which have no object yet.
    bindUnbound(entries, host);
    return rerender(text, entries, host);
}

} // namespace KPCitations
