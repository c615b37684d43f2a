/*
 * Plays through the traffic between the links in a note's text and the citation objects a document
 * holds, against a host that is just two lists in memory. Citations enter the host through cite(),
 * the merge functions read and change it through its overrides, and shown() flattens the resulting
 * text so that one string comparison covers ids, pages and rendered words. The two merge
 * directions differ in which side decides: merging from the document follows the host's list,
 * merging into it follows the links in the text. The fixture gives every test a fresh host with
 * the single source "S".
 */
#include "bibliography/KPBibliographyHost.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationLinks.h"
#include "bibliography/KPCitationNode.h"
#include "foundation/text/KPCitationURL.h"
#include "platform/Error.h"
#include "platform/XMLElement.h"

#include <QUrl>
#include <gtest/gtest.h>

using platform::AttributedString;

namespace {

// The document's citation and source lists, in memory.
class ListHost : public KPBibliographyHost
{
public:
    QList<std::shared_ptr<KPCitationNode>> citationList;
    QList<std::shared_ptr<KPBibliographySourceNode>> sources;

    // The result keeps the order of citationList. Tests that index into it, such as owned.at(1),
    // rely on that order.
    QList<std::shared_ptr<KPCitationNode>> citationsForOwner(const QString &ownerId) override
    {
        QList<std::shared_ptr<KPCitationNode>> owned;
        for (const auto &citation : citationList) {
            if (citation->owner() == ownerId)
                owned.append(citation);
        }
        return owned;
    }
    std::shared_ptr<KPCitationNode> citationForId(const QString &citationId) override
    {
        for (const auto &citation : citationList) {
            if (citation->uniqueId() == citationId)
                return citation;
        }
        return nullptr;
    }
    void addCitation(const std::shared_ptr<KPCitationNode> &citation) override
    {
        citationList.append(citation);
    }
    // Shared pointers compare by the object they point to, so a citation with equal source, owner
    // and pages but another identity stays.
    void removeCitations(const QList<std::shared_ptr<KPCitationNode>> &citations) override
    {
        for (const auto &citation : citations)
            citationList.removeAll(citation);
    }
    // Never returns null. An unknown id gets a source with nothing but that id, and it is stored,
    // so the next request for the id finds the same object. A lookup can therefore lengthen the
    // source list.
    std::shared_ptr<KPBibliographySourceNode> bibliographySourceForId(
        const QString &sourceId) override
    {
        for (const auto &source : sources) {
            if (source->sourceId() == sourceId)
                return source;
        }
        auto placeholder = std::make_shared<KPBibliographySourceNode>();
        placeholder->setSourceId(sourceId);
        sources.append(placeholder);
        return placeholder;
    }

    // Null pages leave the new citation's pages untouched. The citation is already in the list on
    // return, so the caller can compare against its generated id.
    std::shared_ptr<KPCitationNode> cite(const QString &source, KPNode &owner, const QString &pages)
    {
        auto citation = KPCitationNode::citationWithSourceIdForOwner(source, owner.uniqueId());
        if (!pages.isNull())
            citation->setPages(pages);
        addCitation(citation);
        return citation;
    }
};

// A null citation id makes a link that names only a source and pages, which the merges have to
// match or adopt.
AttributedString linked(
    const QString &visible, const QString &source, const QString &citation, const QString &info)
{
    return AttributedString(visible,
        { { AttributedString::Link,
            KPCitations::citationURLForSourceUIDCitationUIDInfo(source, citation, info) } });
}

// The text with each citation link shown as [source/citation id#info].
QString shown(const AttributedString &text)
{
    // A run without a link has no readable citation address and is copied as it is. A linked run
    // for source S, citation C and pages 12 comes out as "[S/C#12 (Plays, 12)]", so a wrong id
    // shows up as clearly as a wrong text.
    QString result;
    for (const AttributedString::Run &run : text.runs()) {
        QString source, citation, info;
        if (KPCitations::getSourceUIDCitationUIDInfo(
                run.attributes.value(AttributedString::Link), &source, &citation, &info))
            result += QStringLiteral("[%1/%2#%3 %4]")
                          .arg(source, citation, info, text.string().mid(run.location, run.length));
        else
            result += text.string().mid(run.location, run.length);
    }
    return result;
}

class CitationTest : public ::testing::Test
{
protected:
    ListHost host;
    KPNode note { QStringLiteral("{NOTE}") };
    KPNode other { QStringLiteral("{OTHER}") };

    void SetUp() override
    {
        // The id makes lookups of "S" find this source and not a placeholder; the title is what
        // the rendered "(Plays, 12)" starts with.
        host.sources.append(KPBibliographySourceNode::sourceWithTypeAttributes(
            "Book", { { "title", "Plays" }, { "id", "S" } }));
    }
};

} // namespace

TEST_F(CitationTest, ElementsAndCitationStrings)
{
    const auto citation = host.cite("S", note, "12");
    const auto element = citation->XMLElement();
    ASSERT_TRUE(element);
    EXPECT_EQ(element->name(), "citation");
    const auto back = KPCitationNode::citationWithParentXMLElement(nullptr, *element, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->source(), "S");
    EXPECT_EQ(back->owner(), "{NOTE}");
    EXPECT_EQ(back->pages(), "12");
    EXPECT_NE(back->uniqueId(), citation->uniqueId()) << "ids are new at every reading";

    platform::Error error;
    // An element of another name gives null and fills in the error, with the offending name in the
    // reason.
    EXPECT_EQ(KPCitationNode::citationWithParentXMLElement(
                  nullptr, *platform::XMLElement::create("source"), &error),
        nullptr);
    EXPECT_EQ(error.localizedFailureReason,
        "KPCitationNode cannot be created from XML element with name source");
    // A citation with neither source nor owner has no XML form.
    EXPECT_EQ(KPCitationNode().XMLElement(), nullptr);

    EXPECT_EQ(citation->citationString(host), "(Plays, 12)");
    // Without pages the comma goes as well as the number.
    citation->setPages({});
    EXPECT_EQ(citation->citationString(host), "(Plays)");
    // The lookup of "unknown" ends in the host's placeholder, which has no title to show.
    EXPECT_EQ(KPCitationNode::citationWithSourceIdForOwner("unknown", "x")->citationString(host),
        "(Base source)");
    EXPECT_EQ(KPCitations::citationURLForCitation(*citation),
        "citation://S/" + QUrl::toPercentEncoding(citation->uniqueId()));
}

TEST_F(CitationTest, NothingToMergeLeavesTheTextAlone)
{
    const AttributedString text(QStringLiteral("plain"));
    EXPECT_EQ(KPCitations::attributedStringMergeCitationsFromReference(text, note, host), text);
    EXPECT_EQ(KPCitations::attributedStringMergeCitationsToReference(text, note, host), text);
    EXPECT_TRUE(host.citationList.isEmpty());
}

TEST_F(CitationTest, MergingFromTheDocumentBindsRendersAndInserts)
{
    const auto twelve = host.cite("S", note, "12");
    const auto notShown = host.cite("S", note, "99");
    // Same source and pages as the first citation but another owner: it must not turn up in this
    // note's text.
    host.cite("S", other, "12");

    // A link read from Word RTF: source and pages, no citation id.
    AttributedString text(QStringLiteral("See "));
    // With no citation id, the link can be matched only by source and pages. S with 12 fits the
    // first citation, so the link takes over its id and its freshly rendered text.
    text.append(linked("(old text)", "S", {}, "12"));
    text.append(QStringLiteral(" and "));
    // No citation of the note has pages 7, so this link disappears together with its text and
    // leaves " and ." behind.
    text.append(linked("(gone)", "S", {}, "7"));
    text.append(QStringLiteral("."));

    // Position 4 lies right behind "See ", where the first link begins. The citation for page 99
    // has no link yet and is inserted behind that first link, not ahead of it.
    const AttributedString merged
        = KPCitations::attributedStringMergeCitationsFromReference(text, note, host, 4);
    EXPECT_EQ(shown(merged),
        QStringLiteral("See [S/%1#12 (Plays, 12)][S/%2#99 (Plays, 99)] and .")
            .arg(twelve->uniqueId(), notShown->uniqueId()));

    // The new pages must reach the text through rendering. With no links in "x" and no position
    // given, both citations go to the end in list order.
    twelve->setPages("13");
    const AttributedString appended = KPCitations::attributedStringMergeCitationsFromReference(
        AttributedString(QStringLiteral("x")), note, host);
    EXPECT_EQ(shown(appended),
        QStringLiteral("x[S/%1#13 (Plays, 13)][S/%2#99 (Plays, 99)]")
            .arg(twelve->uniqueId(), notShown->uniqueId()))
        << "citations not shown are appended";
    EXPECT_EQ(host.citationList.size(), 3) << "the document is not changed";
}

TEST_F(CitationTest, MergingIntoTheDocumentAddsCopiesAndRemoves)
{
    const auto kept = host.cite("S", note, "1");
    const auto dropped = host.cite("S", note, "2");
    // Source T is not in the host, so rendering its citation later creates a placeholder.
    const auto foreign = host.cite("T", other, "3");

    AttributedString text(QStringLiteral("a"));
    text.append(linked("(one)", "S", kept->uniqueId(), "1"));
    text.append(QStringLiteral(" "));
    // Two links cannot share one citation. The first keeps the id, and the repeat gets a copy with
    // the same source and pages but an id of its own.
    text.append(linked("(one again)", "S", kept->uniqueId(), "1"));
    text.append(QStringLiteral("b"));
    text.append(linked("(pasted)", "T", foreign->uniqueId(), "3"));
    text.append(linked("(new)", "U", {}, "4"));

    const AttributedString merged
        = KPCitations::attributedStringMergeCitationsToReference(text, note, host);
    const auto owned = host.citationsForOwner(note.uniqueId());
    // One citation per link, in the order of the links: the kept one, the copy for its repeat, the
    // pasted one and the new one. The citation for page 2 has no link and is taken out.
    ASSERT_EQ(owned.size(), 4);
    EXPECT_EQ(owned.at(0), kept);
    EXPECT_FALSE(host.citationList.contains(dropped));
    // The pasted link was copied for this note, so the other owner keeps the original.
    EXPECT_TRUE(host.citationList.contains(foreign));
    const auto copy = owned.at(1);
    EXPECT_NE(copy, kept);
    EXPECT_EQ(copy->source(), "S");
    EXPECT_EQ(copy->pages(), "1");
    EXPECT_EQ(owned.at(2)->source(), "T") << "a pasted link gets a citation of its own";
    EXPECT_EQ(owned.at(3)->source(), "U");
    EXPECT_EQ(owned.at(3)->pages(), "4");
    EXPECT_EQ(host.sources.size(), 3) << "placeholders for the unknown sources";

    // The returned text carries the new ids. Without them the next merge would take the copied
    // links for repeats or pasted ones again.
    EXPECT_EQ(shown(merged),
        QStringLiteral("a[S/%1#1 (Plays, 1)] [S/%2#1 (Plays, 1)]b[T/%3#3 (Base source, 3)]"
                       "[U/%4#4 (Base source, 4)]")
            .arg(kept->uniqueId(), copy->uniqueId(), owned.at(2)->uniqueId(),
                owned.at(3)->uniqueId()));

    // Deleting every link removes every citation of the note.
    KPCitations::attributedStringMergeCitationsToReference(
        AttributedString(QStringLiteral("ab")), note, host);
    EXPECT_TRUE(host.citationsForOwner(note.uniqueId()).isEmpty());
    EXPECT_EQ(host.citationList, QList { foreign });
}
