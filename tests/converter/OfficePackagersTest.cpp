/*
 * Exercises the Word and PowerPoint packagers on top of a real resources folder: which templates
 * each accepts, how glossary placeholders reach the cover page, and how layouts, slides and notes
 * are numbered and linked. A packager is chosen by format name and needs its resources opened and
 * set up before it can create parts. Tests then work on an in-memory tree that the packager
 * shares, so parts added to the tree later are visible to it. The presentation tests end by
 * committing, zipping and handing the package to an external checker.
 */
#include "ConverterTestSupport.h"
#include "support/CommandOutput.h"

#include "converter/office/KPPPTXMLPackager.h"
#include "converter/office/KPWordXMLPackager.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <cstdio>

using namespace convertertest;

namespace officepackagerstest {

CLData *bytes(const std::string &text)
{
    return CLData::dataWithBytesLength(text.data(), text.size());
}

// The document is autoreleased, so callers do not release it and need a live pool, which the
// fixture provides. A parse error is not reported here because no error slot is passed.
XMLDocument *parsed(const std::string &text)
{
    return XMLDocument::alloc()->initWithDataOptionsError(bytes(text), 0, nullptr)->autorelease();
}

// The checker's verdict on a package written to the path: "ok" or its problems.
std::string outsideCheck(const std::string &path)
{
    // The error stream is merged into the output, so a checker that fails to start or crashes
    // yields its message instead of "ok", and the comparison shows why.
    const std::string command
        = "python3 '" + std::string(ZT_FIXTURES) + "/office/check_package.py' '" + path + "' 2>&1";
    return commandOutput(command);
}

// The converter belongs to the fixture, and so does the tree when a test sets one. Packagers come
// from the factory and are not released here.
class OfficePackagers : public ::testing::Test
{
protected:
    void SetUp() override { converter = KPConverter::alloc()->init(); }
    void TearDown() override
    {
        if (tree)
            tree->release();
        converter->release();
    }
    // A preparation that fails on its missing input has opened the resources.
    void openResources()
    {
        converter->setPropertyString("ResourcesFilePath", resourcesPath());
        EXPECT_EQ(converter->prepare(), -1);
    }
    template <typename Packager> Packager *packager(const char *format)
    {
        // The cast gives null when the factory picks a different class for the format, which is
        // what the format checks below rely on.
        return dynamic_cast<Packager *>(KPPackager::packagerWithFormatConverter(format, converter));
    }
    void add(const char *path, const std::string &text)
    {
        tree->addFileWrapperAtPath(path)->setRegularFileContents(bytes(text));
    }

    PoolScope pool;
    KPConverter *converter = nullptr;
    CLFileWrapper *tree = nullptr;
};

TEST_F(OfficePackagers, WordNeedsItsTemplatesFolderAndAWordTemplate)
{
    for (const char *format : { "application/msword-docx", "DOCX", "DOTX", "DOTM" })
        EXPECT_TRUE(packager<KPWordXMLPackager>(format)) << format;
    for (const char *format : { "application/mspowerpoint-pptx", "PPTX", "POTX", "PPSX" })
        EXPECT_TRUE(packager<KPPPTXMLPackager>(format)) << format;

    // These refusals have to be checked before openResources, because the same calls succeed once
    // the resources are there.
    auto *word = packager<KPWordXMLPackager>("DOCX");
    EXPECT_EQ(thrownText([&] { word->canConvertToDocument(); }),
        "ConverterException: Resources folder path is required to export to DOCX format");
    auto *slides = packager<KPPPTXMLPackager>("PPTX");
    EXPECT_EQ(thrownText([&] { slides->canConvertToDocument(); }),
        "ConverterException: Resources folder path is required to export to PPTX format");
    // A missing template and a template of the other format are refused with the same message. The
    // casts give the list a single pointer type.
    for (KPPackager *wrong : { static_cast<KPPackager *>(nullptr), static_cast<KPPackager *>(slides) })
        EXPECT_EQ(thrownText([&] { word->canConvertFromDocumentUsingTemplate(wrong); }),
            "ConverterException: Template is required to export to DOCX format");
    EXPECT_EQ(thrownText([&] { slides->canConvertFromDocumentUsingTemplate(word); }),
        "ConverterException: Template is required to export to PPTX format");

    openResources();
    EXPECT_TRUE(word->canConvertToDocument());
    // Both packagers work from the same resources folder, yet each ends up with the subfolder for
    // its own format, docx here and pptx below.
    EXPECT_EQ(text(word->templatesFileWrapper()->filename()), "docx");
    EXPECT_TRUE(word->canConvertFromDocumentUsingTemplate(packager<KPWordXMLPackager>("DOTX")));
    EXPECT_TRUE(slides->canConvertFromDocumentUsingTemplate(packager<KPPPTXMLPackager>("POTX")));
    EXPECT_EQ(text(slides->templatesFileWrapper()->filename()), "pptx");
}

const char kWordTypes[] = R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
</Types>)";

// The three controls differ in the docPart they name. The first matches the style in the glossary,
// the second shows the same text under another name, and the third holds quotes that would end a
// string literal if the value were pasted into a query.
const char kCoverDocument[] = R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>
<w:sdt><w:sdtPr><w:placeholder><w:docPart w:val="CoverTitle"/></w:placeholder></w:sdtPr><w:sdtContent><w:p><w:r><w:t>[Title]</w:t></w:r></w:p></w:sdtContent></w:sdt>
<w:sdt><w:sdtPr><w:placeholder><w:docPart w:val="Other"/></w:placeholder></w:sdtPr><w:sdtContent><w:p><w:r><w:t>[Title]</w:t></w:r></w:p></w:sdtContent></w:sdt>
<w:sdt><w:sdtPr><w:placeholder><w:docPart w:val="x' or '1'='1"/></w:placeholder></w:sdtPr><w:sdtContent><w:p><w:r><w:t>untouched</w:t></w:r></w:p></w:sdtContent></w:sdt>
</w:body></w:document>)";

// The paragraph style of the first entry is the link to the cover page: its value equals the
// docPart named by the first control. The other two have no style, so nothing leads from them to a
// control; the last also has an apostrophe in its text.
const char kGlossary[] = R"(<w:glossaryDocument xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:docParts>
<w:docPart><w:docPartBody><w:p><w:pPr><w:pStyle w:val="CoverTitle"/></w:pPr><w:r><w:t>[Title]</w:t></w:r></w:p></w:docPartBody></w:docPart>
<w:docPart><w:docPartBody><w:p><w:r><w:t>[Company]</w:t></w:r></w:p></w:docPartBody></w:docPart>
<w:docPart><w:docPartBody><w:p><w:r><w:t>[Ann's]</w:t></w:r></w:p></w:docPartBody></w:docPart>
</w:docParts></w:glossaryDocument>)";

TEST_F(OfficePackagers, GlossaryPlaceholdersFillTheCoverPage)
{
    openResources();
    auto *word = packager<KPWordXMLPackager>("DOCX");
    word->setupResources();
    tree = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    add("[Content_Types].xml", kWordTypes);
    add("word/document.xml", kCoverDocument);
    word->setFileWrapper(tree);
    // No glossary part and no template for one: nothing happens.
    word->setGlossaryProperty("Map", "[Title]");
    EXPECT_FALSE(tree->lookupFileWrapperAtPath("word/glossary/document.xml"));

    // The tree is already attached to the packager, which still finds a part added to it
    // afterwards.
    add("word/glossary/document.xml", kGlossary);
    XMLElement *document = word->documentAtPath("/word/document.xml")->rootElement();
    XMLElement *glossary = word->documentAtPath("/word/glossary/document.xml")->rootElement();
    // Elements are picked by name, so the line breaks between controls do not count and index 0 is
    // the first control. The text is read afresh from the live document on each call.
    const auto shown = [&](size_t control) {
        CLArray *controls = document->firstElementForName("w:body")->elementsForName("w:sdt");
        auto *sdt = static_cast<XMLElement *>(controls->objectAtIndex(control));
        return text(sdt->stringValue());
    };
    // Both parts are compared together, so none of the three calls may touch either one: an
    // unknown placeholder, an empty value and an empty placeholder are all ignored.
    const std::string before = xmlText(glossary) + xmlText(document);
    word->setGlossaryProperty("Someone", "[Manager]");
    word->setGlossaryProperty("", "[Title]");
    word->setGlossaryProperty("Map", "");
    EXPECT_EQ(xmlText(glossary) + xmlText(document), before);

    // The placeholder text finds the glossary entry, and that entry's style, CoverTitle, finds the
    // control. Control 1 also shows [Title] but names Other, so it must keep its text; matching on
    // text alone would change both. The angle brackets are stored as text and get escaped on
    // output.
    word->setGlossaryProperty("My <map>", "[Title]");
    EXPECT_EQ(shown(0), "My <map>");
    EXPECT_EQ(shown(1), "[Title]");
    EXPECT_NE(xmlText(glossary).find("<w:t>My &lt;map&gt;</w:t>"), std::string::npos);

    // Without a paragraph style only the glossary changes; texts that would
    // break a query are compared as they are.
    const std::string documentBefore = xmlText(document);
    word->setGlossaryProperty("ACME", "[Company]");
    word->setGlossaryProperty("Ann", "[Ann's]");
    EXPECT_EQ(xmlText(document), documentBefore);
    EXPECT_NE(xmlText(glossary).find("<w:t>ACME</w:t>"), std::string::npos);
    EXPECT_NE(xmlText(glossary).find("<w:t>Ann</w:t>"), std::string::npos);
    EXPECT_EQ(shown(2), "untouched");
}

class Presentation : public OfficePackagers
{
protected:
    void SetUp() override
    {
        // The base has to run first, since it creates the converter that openResources and the
        // packager lookup use.
        OfficePackagers::SetUp();
        openResources();
        slides = packager<KPPPTXMLPackager>("PPTX");
        slides->setupResources();
        // Stored in the base fixture's member, so its TearDown releases the tree.
        tree = CLFileWrapper::alloc()->initWithPath(std::string(ZT_SOURCE_DIR) + "/resources/converter/pptx-template");
        slides->setFileWrapper(tree);
        master = slides->documentAtPath("/ppt/slideMasters/slideMaster1.xml");
        ASSERT_TRUE(master);
    }
    // The name goes into the attribute as it is, so it must not contain quotes, ampersands or
    // angle brackets.
    XMLDocument *layout(const char *name)
    {
        return parsed(std::string("<p:sldLayout xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
                                  "<p:cSld name=\"") + name + "\"/></p:sldLayout>");
    }
    XMLDocument *slide()
    {
        return parsed("<p:sld xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld/></p:sld>");
    }
    // PresentationML fixes the order of these children, so the tests compare the whole sequence
    // and not just which names are present. Each name is followed by a space, the last one too.
    std::string rootNames()
    {
        std::string names;
        CLArray *children = slides->documentAtPath("/ppt/presentation.xml")->rootElement()->children();
        for (size_t i = 0; i < children->count(); ++i)
            names += text(static_cast<XMLNode *>(children->objectAtIndex(i))->name()) + " ";
        return names;
    }
    // The list must exist in the part, as its children are read without a check. Expected strings
    // end in a space because one follows each id.
    std::string listIds(XMLDocument *part, const char *list)
    {
        std::string ids;
        CLArray *entries = part->rootElement()->firstElementForName(list)->children();
        for (size_t i = 0; i < entries->count(); ++i)
            ids += text(static_cast<XMLElement *>(entries->objectAtIndex(i))->stringValueForAttributeName("id")) + " ";
        return ids;
    }

    KPPPTXMLPackager *slides = nullptr;
    XMLDocument *master = nullptr;
};

TEST_F(Presentation, LayoutsJoinTheMasterAndAreFoundByName)
{
    CLString *path = nullptr;
    // The template already has one layout, so the new part gets number 2, and its id is one above
    // the largest in the master's list: 2147483649 is followed by 2147483650.
    XMLDocument *added = slides->powerPoint_addLayoutToMasterSlide(layout("Zentaly Branch"), master, &path);
    EXPECT_EQ(text(path), "/ppt/slideLayouts/slideLayout2.xml");
    EXPECT_EQ(slides->getMaxLayoutNumber(), 2);
    EXPECT_EQ(listIds(master, "p:sldLayoutIdLst"), "2147483649 2147483650 ");
    // The link has to run both ways: the master lists the layout, and the layout points back at
    // its master with a target relative to its own folder.
    CLArray *up = slides->relationshipForDocumentWithType(added, "slideMaster");
    ASSERT_TRUE(up);
    EXPECT_EQ(text(KPOfficeXMLPackager::targetOfRelationship(static_cast<XMLElement *>(up->objectAtIndex(0)))),
        "../slideMasters/slideMaster1.xml");

    CLString *found = nullptr;
    EXPECT_EQ(slides->getSlideLayoutByName("Zentaly Branch", &found), added);
    EXPECT_EQ(text(found), "/ppt/slideLayouts/slideLayout2.xml");
    // A failed lookup must leave the caller's path alone, so it is preset to a value that can be
    // recognised. The name searched for is itself query syntax and has to be compared as plain
    // text; otherwise it could match some layout.
    CLString *untouched = CLString::stringWithUTF8String("kept");
    found = untouched;
    EXPECT_EQ(slides->getSlideLayoutByName("x'] | //*[@name='", &found), nullptr);
    EXPECT_EQ(found, untouched);

    // Ten above the first id gives eleven above; a master without a list starts one.
    static_cast<XMLElement *>(master->rootElement()->firstElementForName("p:sldLayoutIdLst")->children()->lastObject())
        ->setStringValueForAttributeName("2147483659", "id");
    // The path result is optional and may be null.
    slides->powerPoint_addLayoutToMasterSlide(layout("A"), master, nullptr);
    EXPECT_EQ(listIds(master, "p:sldLayoutIdLst"), "2147483649 2147483659 2147483660 ");
    // With the list gone there is no largest id to count from, so numbering starts over at
    // 2147483649. PresentationML requires layout ids of at least 2147483648.
    master->rootElement()->firstElementForName("p:sldLayoutIdLst")->detach();
    slides->powerPoint_addLayoutToMasterSlide(layout("B"), master, nullptr);
    EXPECT_EQ(listIds(master, "p:sldLayoutIdLst"), "2147483649 ");
}

TEST_F(Presentation, SlidesComeWithNotesAndOneNotesMaster)
{
    XMLDocument *firstLayout = slides->documentAtPath("/ppt/slideLayouts/slideLayout1.xml");
    // The first slide also brings in the notes master, which must be listed between the slide
    // masters and the slides, and a second theme part.
    XMLDocument *first = slides->powerPoint_addSlideWithXMLDocument(slide(), firstLayout);
    EXPECT_EQ(text(slides->pathForDocument(first)), "/ppt/slides/slide1.xml");
    EXPECT_EQ(rootNames(), "p:sldMasterIdLst p:notesMasterIdLst p:sldIdLst p:sldSz p:notesSz ");
    EXPECT_TRUE(tree->lookupFileWrapperAtPath("ppt/theme/theme2.xml"));
    XMLDocument *firstNotes = slides->documentAtPath("/ppt/notesSlides/notesSlide1.xml");
    ASSERT_TRUE(firstNotes);
    // Kept to show that adding further slides does not rewire the notes of the first one.
    const std::string firstNotesRels = xmlText(slides->relsForDocument(firstNotes)->rootElement());

    // Here the layout is given by its path and the document is null. This slide must reuse the
    // notes master, so neither another list entry nor a third theme may appear.
    slides->powerPoint_addSlideToLayout(slide(), nullptr, "/ppt/slideLayouts/slideLayout1.xml");
    EXPECT_EQ(rootNames(), "p:sldMasterIdLst p:notesMasterIdLst p:sldIdLst p:sldSz p:notesSz ");
    EXPECT_FALSE(tree->lookupFileWrapperAtPath("ppt/theme/theme3.xml"));
    EXPECT_EQ(slides->pathsAtContentType(KPcvtContentType_Openxmlformats_Presentationml_NotesMaster)->count(), 1u);
    EXPECT_EQ(xmlText(slides->relsForDocument(firstNotes)->rootElement()), firstNotesRels);
    XMLDocument *presentation = slides->documentAtPath("/ppt/presentation.xml");
    // Slide ids start at 256, the lowest value PresentationML allows.
    EXPECT_EQ(listIds(presentation, "p:sldIdLst"), "256 257 ");

    // Slides 1, 2 and 5 with ids up to 300: the next is slide 6, id 301.
    static_cast<XMLElement *>(presentation->rootElement()->firstElementForName("p:sldIdLst")->children()->lastObject())
        ->setStringValueForAttributeName("300", "id");
    // Adds slide 5 as a part without listing it in the presentation. This separates the two
    // counters: the part number follows the highest existing file, 5 to 6, while the id follows
    // the highest listed entry, 300 to 301.
    slides->documentAtPathOfficeType(
        "/ppt/slides/slide5.xml", KPcvtContentType_Openxmlformats_Presentationml_Slide, true, slide()->XMLData());
    XMLDocument *sixth = slides->powerPoint_addSlideWithXMLDocument(slide(), firstLayout);
    EXPECT_EQ(text(slides->pathForDocument(sixth)), "/ppt/slides/slide6.xml");
    EXPECT_TRUE(slides->documentAtPath("/ppt/notesSlides/notesSlide6.xml"));
    EXPECT_EQ(listIds(presentation, "p:sldIdLst"), "256 300 301 ");

    // Notes of another slide under the next slide's number stay as they are.
    const std::string others = "<p:notes xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"><p:cSld "
                               "name=\"others\"/></p:notes>";
    // Takes notes number 7 in advance, so the next slide and its notes cannot share a number.
    XMLDocument *taken = slides->documentAtPathOfficeType("/ppt/notesSlides/notesSlide7.xml",
        KPcvtContentType_Openxmlformats_Presentationml_NotesSlide, true,
        CLData::dataWithBytesLength(others.data(), others.size()));
    const std::string takenXml = xmlText(taken->rootElement());
    XMLDocument *seventh = slides->powerPoint_addSlideWithXMLDocument(slide(), firstLayout);
    EXPECT_EQ(text(slides->pathForDocument(seventh)), "/ppt/slides/slide7.xml");
    EXPECT_EQ(xmlText(taken->rootElement()), takenXml);
    // Slide 7 has to point at notes 8, so the link follows the notes part really created instead
    // of being worked out from the slide's number.
    EXPECT_NE(xmlText(slides->relsForDocument(seventh)->rootElement()).find("../notesSlides/notesSlide8.xml"),
        std::string::npos);

    // Documents edited in memory reach the tree with the commit, so it must come before the
    // archive is built from the tree's files.
    slides->commitAllDocuments();
    TempDirectory dir;
    const std::string path = dir / "slides.pptx";
    CLFileWrapper *zip = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(tree->fileWrappers());
    zip->writeToFileAtomicallyUpdateFilenames(path, true, false);
    zip->release();
    // Judges the package after all the steps above together, with a reader that shares no code
    // with the packager.
    EXPECT_EQ(outsideCheck(path), "ok");
}

} // namespace officepackagerstest
