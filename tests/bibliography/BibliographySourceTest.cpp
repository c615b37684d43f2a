/*
 * Tests the source nodes themselves: the tables behind their kinds, how the source id is made, how
 * texts and persons are stored, undone and written as XML. A source keeps texts and person lists
 * under attribute names, and becomes the parent node of the persons it holds. Several tests turn
 * on the difference between an empty value and none at all, and on the id staying the same once it
 * has been made.
 */
#include "bibliography/BibliographyTestSupport.h"
#include "bibliography/KPBibliographyBook.h"
#include "bibliography/KPBibliographyFilm.h"
#include "bibliography/KPBibliographyInternetSite.h"
#include "bibliography/KPBibliographyJournalArticle.h"
#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

std::shared_ptr<KPBibliographySourceNode> book(const QVariantMap &attributes)
{
    return KPBibliographySourceNode::sourceWithTypeAttributes(KPBibliographyTypeBook, attributes);
}

std::shared_ptr<platform::XMLElement> parsed(const QString &xml)
{
    // The parse result is used without a check, so callers must pass well-formed XML. The document
    // is not kept, and callers work with the root element alone.
    return platform::XMLDocument::fromData(xml.toUtf8())->rootElement();
}

} // namespace

TEST(BibliographySourceTest, KindsAndTables)
{
    EXPECT_EQ(
        KPBibliographySourceNode::classForType("Film"), &KPBibliographyFilm::staticMetaObject);
    // "Misc" has no class, so the factory returns null for it. Reading XML is more lenient: a
    // "Misc" element does give a source, as a later test shows.
    EXPECT_EQ(KPBibliographySourceNode::classForType("Misc"), nullptr);
    EXPECT_EQ(KPBibliographySourceNode::sourceWithTypeAttributes("Misc"), nullptr);
    EXPECT_EQ(
        KPBibliographySourceNode::sourceWithTypeAttributes("InternetSite")->type(), "InternetSite");
    // Maps an attribute's name to the key it is stored under, which can differ by more than the
    // prefix: "Author" becomes "source.authors". Unknown names give an empty string.
    EXPECT_EQ(cat2ztdx("Author"), "source.authors");
    EXPECT_EQ(cat2ztdx("yearaccessed"), "source.yearaccessed");
    EXPECT_EQ(cat2ztdx("nothing"), QString());
    EXPECT_EQ(researchType2BibliographyType("web_page"), "InternetSite");
    EXPECT_EQ(researchType2BibliographyType("blog"), QString());
    // 1 stands for a list of persons and 0 for text; the RIS round trip picks its test values by
    // this number.
    EXPECT_EQ(KPBibliographySourceNode::typeForAttributeName("ProducerName"), 1);
    EXPECT_EQ(KPBibliographySourceNode::typeForAttributeName("title"), 0);

    const auto film = KPBibliographySourceNode::sourceWithTypeAttributes("Film");
    EXPECT_EQ(
        film->attributes(), (QStringList { "title", "productioncompany", "year", "Director" }));
    EXPECT_EQ(film->advanceAttributes().size(), 9);
    EXPECT_TRUE(KPBibliographySourceNode().attributes().isEmpty());
    EXPECT_EQ(KPBibliographySourceNode().shortSourceDescription(), "Base source");
}

TEST(BibliographySourceTest, TheSourceIdIsMadeOnceFromTheKindsTexts)
{
    // The author is set on purpose although the expected hash leaves it out: persons do not enter
    // the id. The literal below is split before 2001 because a hex escape takes in all hex digits
    // that follow, so "\x1F2001" would be read as one character.
    const auto source
        = book({ { "title", "T" }, { "year", "2001" }, { "Author", typedPersons({ "Lee Ann" }) } });
    // The kind's texts in name order (city, publisher, standardnumber, title,
    // year), each after a separator, behind the kind.
    const QString expected
        = QString::fromLatin1(QCryptographicHash::hash("Book\x1F\x1F\x1F\x1FT\x1F"
                                                       "2001",
            QCryptographicHash::Md5)
                                  .toHex()
                                  .toUpper());
    EXPECT_EQ(source->sourceId(), expected);
    // The id was made by the call above, so a later change of title no longer affects it.
    // Citations refer to a source by this id and would lose it otherwise.
    source->setValueForAttribute(QStringLiteral("Other"), "title");
    EXPECT_EQ(source->sourceId(), expected);

    // Same title and year, another kind: both can be listed.
    const auto film = KPBibliographySourceNode::sourceWithTypeAttributes(
        "Film", { { "title", "T" }, { "year", "2001" } });
    EXPECT_FALSE(film->isEqualSource(source.get()));
    // Shows why the separators are needed: without them "T2" with "001" and "T" with "2001" would
    // both run together as "T2001" and share an id.
    EXPECT_NE(book({ { "title", "T2" }, { "year", "001" } })->sourceId(),
        book({ { "title", "T" }, { "year", "2001" } })->sourceId());

    const auto empty = book({ { "comments", "not in the id" } });
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{32}$").match(empty->sourceId()).hasMatch());
    // With none of the id's texts filled in, two books still get different ids; equal ones would
    // make all blank books duplicates of each other.
    EXPECT_NE(empty->sourceId(), book({})->sourceId());
    EXPECT_EQ(book({ { "id", "given" } })->sourceId(), "given");
}

TEST(BibliographySourceTest, AttributesAndPersons)
{
    const auto source = book({ { "title", "T" }, { "city", "C" }, { "year", "2001" } });
    // A text attribute the kind has but nobody set reads as an empty string. An unknown name and a
    // person list that was not set both read as an invalid value.
    EXPECT_EQ(source->attribute("publisher"), QString(""));
    EXPECT_EQ(source->valueForAttributeDefaults("publisher", "P"), "P");
    EXPECT_FALSE(source->attribute("nothing").isValid());
    EXPECT_FALSE(source->attribute("Editor").isValid());
    EXPECT_EQ(source->stringValueForAttributeDefaults("Editor", "none"), "none");

    source->setValueForAttribute(42, "title");
    EXPECT_EQ(source->attribute("title"), "T") << "values of the wrong kind are ignored";

    // Semicolons separate persons, because the comma belongs inside a name. The piece after the
    // last semicolon is blank and adds nobody.
    source->setStringValueForAttributeDefaults(
        QStringLiteral("Lee, Ann; Roe, Kim ;"), "Author", {});
    EXPECT_EQ(personNames(source->attribute("Author")), (QStringList { "Lee, Ann", "Roe, Kim" }));
    EXPECT_EQ(source->sourceDescription(), "T; Lee, Ann, Roe, Kim; 2001; C");
    EXPECT_EQ(source->shortSourceDescription(), "T; Lee, Ann, Roe, Kim");
    for (const auto &person : source->attribute("Author").value<KPPersonList>())
        EXPECT_EQ(person->parentNode(), source.get());

    const QString id = source->sourceId();
    const QVariantMap all = source->allAttributes();
    // Texts are listed under their stored keys, such as "source.title", but person lists under the
    // plain attribute name.
    EXPECT_EQ(all.value("source.title"), "T");
    EXPECT_EQ(all.value("source.id"), id);
    EXPECT_EQ(personNames(all.value("Author")), (QStringList { "Lee, Ann", "Roe, Kim" }));

    struct Case
    {
        const char *typed;
        const char *first, *middle, *last, *shown;
    };
    // With a comma, the part before it is the last name. Without one, two words are read as last
    // then first name, but from four words on the last word is the last name: "A B C D E" gives
    // first "A", middle "B C D" and last "E". A single word is a last name.
    const Case cases[] = {
        { "Lee Ann", "Ann", "", "Lee", "Lee, Ann" },
        { "Lee, Ann May", "Ann", "May", "Lee", "Lee, Ann May" },
        { "A B C D E", "A", "B C D", "E", "E, A B C D" },
        { "A B C D", "A", "B C", "D", "D, A B C" },
        { "Lee", "", "", "Lee", "Lee" },
        { "", "", "", "", "" },
    };
    for (const Case &c : cases) {
        const auto person = KPPersonItem::personWithString(QString::fromUtf8(c.typed));
        EXPECT_EQ(person->firstName(), QString::fromUtf8(c.first)) << c.typed;
        EXPECT_EQ(person->middleName(), QString::fromUtf8(c.middle)) << c.typed;
        EXPECT_EQ(person->lastName(), QString::fromUtf8(c.last)) << c.typed;
        EXPECT_EQ(person->stringRepresentation(), QString::fromUtf8(c.shown)) << c.typed;
    }
    EXPECT_EQ(KPPersonItem::personWithNames("Ann", {}, {})->stringRepresentation(), "Ann");
    // The third argument is the middle name. Its leading blank stays even when nothing comes
    // before it, so the expected text begins with one.
    EXPECT_EQ(KPPersonItem::personWithNames({}, {}, "May")->stringRepresentation(), " May");
}

TEST(BibliographySourceTest, PersonListsAreUndoneInTheDocument)
{
    platform::UndoManager undo;
    auto document = std::make_shared<KPDocumentNode>();
    document->setUndoManager(&undo);
    const auto source = book({ { "title", "T" }, { "Editor", typedPersons({ "Lee Ann" }) } });
    // Attaching the source must not be recorded, or it would be among the changes that the undo
    // below reverts.
    document->disableUndo();
    source->setParentNode(document.get());
    document->enableUndo();
    const auto editor = source->attribute("Editor").value<KPPersonList>().constFirst();
    EXPECT_EQ(editor->documentNode(), document.get());

    // An empty list is still a value, so the attribute stays valid; an invalid value removes the
    // list altogether. In both cases the editor no longer belongs to the source.
    source->setValueForAttribute(QVariant::fromValue(KPPersonList {}), "Editor");
    EXPECT_TRUE(source->attribute("Editor").isValid());
    EXPECT_TRUE(source->attribute("Editor").value<KPPersonList>().isEmpty());
    EXPECT_EQ(editor->parentNode(), nullptr);
    source->setValueForAttribute(QVariant(), "Editor");
    EXPECT_FALSE(source->attribute("Editor").isValid());
    // Lets the run loop turn so that pending undo work is done. Both changes above sit in one
    // step: a single undo brings back the original list and makes the source the editor's parent
    // again.
    platform::RunLoop::runFor(0.4);
    undo.undo();
    EXPECT_EQ(personNames(source->attribute("Editor")), (QStringList { "Lee, Ann" }));
    EXPECT_EQ(editor->parentNode(), source.get());

    source->setParentNode(nullptr);
    // Persons reach the document through their source, so detaching the source cuts them off too.
    EXPECT_EQ(editor->documentNode(), nullptr);
    document->destroy();
}

TEST(BibliographySourceTest, ElementsReadBackWithTheirPersons)
{
    // The title holds characters that XML must escape, and the empty editor list checks that such
    // a list is written and read back instead of vanishing.
    const auto source = book({ { "title", "Tï & <x>" }, { "year", "2001" },
        { "Author", typedPersons({ "Lee, Ann May", "Roe" }) }, { "Editor", typedPersons({}) } });
    const auto element = source->XMLElement();
    EXPECT_EQ(element->name(), "source");
    EXPECT_EQ(element->attributeValue("n"), "Book");

    const auto back
        = KPBibliographySourceNode::sourceWithParentXMLElement(nullptr, *element, nullptr);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->type(), "Book");
    EXPECT_EQ(back->sourceId(), source->sourceId());
    EXPECT_EQ(back->attribute("title"), "Tï & <x>");
    EXPECT_EQ(personNames(back->attribute("Author")), (QStringList { "Lee, Ann May", "Roe" }));
    EXPECT_TRUE(back->attribute("Editor").isValid());
    // The source id names the work and survives the trip, while the unique id belongs to the node,
    // so the copy gets its own.
    EXPECT_NE(back->uniqueId(), source->uniqueId());
    EXPECT_EQ(
        back->attribute("Author").value<KPPersonList>().constFirst()->parentNode(), back.get());

    // Persons only still write their lists.
    const auto onlyPersons = KPBibliographySourceNode::sourceWithTypeAttributes(
        "Film", { { "Director", typedPersons({ "Kim" }) } });
    const auto film = KPBibliographySourceNode::sourceWithParentXMLElement(
        nullptr, *onlyPersons->XMLElement(), nullptr);
    EXPECT_EQ(personNames(film->attribute("Director")), (QStringList { "Kim" }));

    // An unknown kind is refused with null, but "Misc" is accepted and keeps the id stored in its
    // properties.
    EXPECT_EQ(KPBibliographySourceNode::sourceWithParentXMLElement(
                  nullptr, *parsed("<source n=\"Poem\"><properties.list/></source>"), nullptr),
        nullptr);
    const auto misc = KPBibliographySourceNode::sourceWithParentXMLElement(nullptr,
        *parsed("<source n=\"Misc\"><properties.list><p n=\"source.id\" "
                "v=\"X1\"/></properties.list></source>"),
        nullptr);
    ASSERT_TRUE(misc);
    EXPECT_EQ(misc->sourceId(), "X1");

    const auto site = KPBibliographySourceNode::sourceWithParentXMLElement(nullptr,
        *parsed(
            "<source n=\"InternetSite\"><properties.list><persons n=\"URL\"><persons.list>"
            "<person><properties.list><p n=\"person.lastName\" v=\"x\"/></properties.list></person>"
            "</persons.list></persons></properties.list></source>"),
        nullptr);
    ASSERT_TRUE(site);
    // The element says "URL" but the list is found under "url", so the name is matched to the
    // attribute's own spelling. The persons are kept even though other tests give this attribute
    // as text.
    EXPECT_EQ(personNames(site->allAttributes().value("url")), (QStringList { "x" }));
}
