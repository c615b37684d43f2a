/*
 * Checks the bookkeeping that ties the parts of an Office package together: relationship ids,
 * content types, document properties and the limits on packages read from disk. Each test starts
 * from a small in-memory tree handed to the packager, changes it through the packager and then
 * looks at the XML of the parts concerned. Missing parts are made from a templates folder, so that
 * folder has to be set before a call that creates one. Lookups go through the same packager, which
 * lets a test see changes before anything is committed.
 */
#include "ConverterTestSupport.h"

#include "converter/office/KPOfficeXMLPackager.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLDate.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLDocument.h"
#include "core/XMLElement.h"

#include <fstream>

using namespace convertertest;

namespace officepackagetest {

// Adds nothing but a factory, so the tests run the base class's own behaviour without any
// format-specific override.
class PlainOffice : public KPOfficeXMLPackager
{
public:
    static PlainOffice *make() { return new PlainOffice(); }
};

// The entry for comments.xml has no matching part in the tree. Creating that part later must
// replace the type "old" instead of adding a second Override for the same name.
const char kTypes[] = R"(<?xml version="1.0"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">
<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>
<Default Extension="xml" ContentType="application/xml"/>
<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>
<Override PartName="/word/comments.xml" ContentType="old"/>
</Types>)";

// The ids leave a gap after rId2, so the next one tells the largest number plus one (rId8) from
// the number of entries plus one (rId4). The type of rId7 lies in a different namespace and shares
// just its last segment, media, with what the lookup asks for.
const char kDocumentRels[] = R"(<?xml version="1.0"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="media/a.png"/>
<Relationship Id="rId7" Type="http://example.com/ns/media" Target="media/b.png"/>
</Relationships>)";

class OfficePackage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        converter = KPConverter::alloc()->init();
        packager = PlainOffice::make();
        packager->initWithFormatConverter("DOCX", converter);
        tree = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        add("[Content_Types].xml", kTypes);
        add("word/document.xml", "<w:document xmlns:w=\"urn:w\"/>");
        add("word/_rels/document.xml.rels", kDocumentRels);
        add("ppt/slides/slide1.xml", "<s/>");
        // None of these three ids has the form rId plus a number, so the largest number cannot
        // supply the next id. The new one comes out as rId4, past the count of entries.
        add("ppt/slides/_rels/slide1.xml.rels",
            "<Relationships><Relationship Id=\"a\"/><Relationship Id=\"b\"/><Relationship Id=\"rel\"/></Relationships>");
        packager->setFileWrapper(tree);
        templates = CLFileWrapper::alloc()->initWithPath(resourcesPath() + "/docx");
        packager->setTemplatesFileWrapper(templates);
    }
    // The fixture owns all four objects, including the tree and templates it has handed to the
    // packager, and gives up its own reference to each here.
    void TearDown() override
    {
        packager->release();
        tree->release();
        templates->release();
        converter->release();
    }
    // Paths are relative to the root of the tree and have no leading slash, whereas the packager
    // names the same part /word/document.xml.
    void add(const char *path, const std::string &bytes)
    {
        tree->addFileWrapperAtPath(path)->setRegularFileContents(CLData::dataWithBytesLength(bytes.data(), bytes.size()));
    }
    // Looks the part up again on each call, so the text shows the types as they stand at that
    // moment.
    std::string typesText()
    {
        return xmlText(packager->documentAtPath(KPOfficeXMLContentTypesPath)->rootElement());
    }

    // As a member it exists from before SetUp until after TearDown, so one pool spans preparation,
    // test body and clean-up.
    PoolScope pool;
    KPConverter *converter = nullptr;
    PlainOffice *packager = nullptr;
    CLFileWrapper *tree = nullptr;
    CLFileWrapper *templates = nullptr;
};

TEST_F(OfficePackage, RelationshipIdsGrowPastTheLargestAndTargetsAreReused)
{
    XMLDocument *document = packager->documentAtPath("/word/document.xml");
    ASSERT_TRUE(document);
    EXPECT_EQ(text(packager->addRelationshipDocumentTargetMode("image", document, "media/c.png", "Internal")), "rId8");
    XMLElement *root = packager->relsForDocument(document)->rootElement();
    // Drops rId1, leaving rId2, rId7 and rId8. The next id must still be rId9: numbering by the
    // three remaining entries would give rId4 and could later run into an id in use.
    root->removeChildAtIndex(0);
    EXPECT_EQ(text(packager->addRelationshipDocumentTargetMode("hyperlink", document, "http://x.org/a b", "External")),
        "rId9");
    // Same target and type: the first id, no new element; another type: a new one.
    EXPECT_EQ(text(packager->addRelationshipDocumentTargetMode("image", document, "media/a.png", "External")), "rId2");
    EXPECT_EQ(text(packager->addRelationshipDocumentTargetMode("video", document, "media/a.png", "")), "rId10");
    // Three entries at the start, plus c.png, minus the removed styles, plus the hyperlink and the
    // video, make five. The repeated image request added none.
    EXPECT_EQ(root->elementsForName("Relationship")->count(), 5u);
    XMLElement *external = packager->relationshipForDocumentWithId(document, "rId9");
    ASSERT_TRUE(external);
    EXPECT_EQ(text(KPOfficeXMLPackager::targetModeOfRelationship(external)), "External");
    // rId8 was added with "Internal" and rId10 with an empty mode. Neither writes a TargetMode
    // attribute, so both read back as null.
    for (const char *id : { "rId8", "rId10" })
        EXPECT_EQ(KPOfficeXMLPackager::targetModeOfRelationship(packager->relationshipForDocumentWithId(document, id)),
            nullptr) << id;
    EXPECT_EQ(xmlText(external),
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "hyperlink\" Target=\"http://x.org/a b\" TargetMode=\"External\"/>");

    // The short type name matches a.png from the fixture and c.png added above. A type without
    // entries gives null, not an empty array, so callers have to test the result before counting.
    CLArray *images = packager->relationshipForDocumentWithType(document, "image");
    ASSERT_TRUE(images);
    EXPECT_EQ(images->count(), 2u);
    EXPECT_EQ(packager->relationshipForDocumentWithType(document, "comments"), nullptr);
    ASSERT_EQ(packager->relationshipForDocumentWithType(document, "media")->count(), 1u);

    XMLDocument *slide = packager->documentAtPath("/ppt/slides/slide1.xml");
    EXPECT_EQ(text(packager->addRelationshipDocumentTargetMode("slideLayout", slide, "../x.xml", "Internal")), "rId4");

    EXPECT_EQ(thrownText([&] { packager->addRelationshipDocumentTargetMode("", document, "t", ""); }),
        paramFailure("reltype"));
    EXPECT_EQ(thrownText([&] { packager->addRelationshipDocumentTargetMode("image", document, "", ""); }),
        paramFailure("target"));
    // The path of a relationship part is derived from its source's path, and a document that was
    // not opened through the packager has none.
    XMLDocument *stranger = XMLDocument::alloc()->init();
    EXPECT_EQ(thrownText([&] { packager->relsForDocument(stranger); }), paramFailure("path"));
    stranger->release();
}

TEST_F(OfficePackage, RelationshipPartsFollowTheirSourceAndComeFromTheTemplate)
{
    // A null source stands for the package itself, whose relationships live in _rels/.rels. The
    // fixture has no such part, so this call has to create it.
    packager->addRelationshipDocumentTargetMode("officeDocument", nullptr, "word/document.xml", "Internal");
    EXPECT_TRUE(tree->lookupFileWrapperAtPath("_rels/.rels"));
    XMLDocument *slide = packager->documentAtPath("/ppt/slides/slide1.xml");
    EXPECT_EQ(packager->pathForDocument(packager->relsForDocument(slide))->UTF8String(),
        std::string("/ppt/slides/_rels/slide1.xml.rels"));

    // Existing relationship parts open without templates. The new slide has none, so asking for
    // its relationships needs the template and fails on the missing folder.
    packager->setTemplatesFileWrapper(nullptr);
    add("ppt/slides/slide2.xml", "<s/>");
    XMLDocument *second = packager->documentAtPath("/ppt/slides/slide2.xml");
    EXPECT_EQ(thrownText([&] { packager->relsForDocument(second); }), paramFailure("_tmpls"));
}

TEST_F(OfficePackage, PartsMadeFromTemplatesRegisterTheirType)
{
    // With no contents given, the root comes from the template for this type. The short type name
    // is widened to the full content type with its prefix and +xml ending.
    XMLDocument *comments = packager->documentAtPathOfficeType("/word/comments.xml", "wordprocessingml.comments", true, nullptr);
    ASSERT_TRUE(comments);
    EXPECT_EQ(text(comments->rootElement()->name()), "w:comments");
    EXPECT_EQ(text(packager->contentTypeForPath("/word/comments.xml")),
        "application/vnd.openxmlformats-officedocument.wordprocessingml.comments+xml");
    // The two are the main document and comments.xml, whose "old" entry was overwritten in place.
    EXPECT_EQ(packager->documentAtPath(KPOfficeXMLContentTypesPath)->rootElement()->elementsForName("Override")->count(), 2u);

    packager->documentAtPathOfficeType("/docProps/custom.xml", "custom-properties", true, nullptr);
    EXPECT_EQ(text(packager->contentTypeForPath("/docProps/custom.xml")),
        "application/vnd.openxmlformats-officedocument.custom-properties+xml");
    // With false the part is created but its type is not recorded. The lookup then gives null even
    // though the package has a Default for xml, so it does not fall back to the extension.
    packager->documentAtPathOfficeType("/word/unlisted.xml", "custom-properties", false, nullptr);
    EXPECT_EQ(packager->contentTypeForPath("/word/unlisted.xml"), nullptr);

    // A part the package has stays as it is, and so do the content types.
    const std::string before = typesText();
    // Asking for an existing part under the type "theme" neither retypes it nor applies that
    // template.
    XMLDocument *document = packager->documentAtPathOfficeType("/word/document.xml", "theme", true, nullptr);
    EXPECT_EQ(text(document->rootElement()->name()), "w:document");
    EXPECT_EQ(typesText(), before);
    // Given contents replace its root; contents that do not parse change nothing.
    const std::string bad = "<broken";
    packager->documentAtPathOfficeType("/word/document.xml", "x", true, CLData::dataWithBytesLength(bad.data(), bad.size()));
    EXPECT_EQ(text(document->rootElement()->name()), "w:document");
    const std::string good = "<w:body xmlns:w=\"urn:w\"><w:p/></w:body>";
    // The root is swapped inside the same document object, so the pointer obtained earlier shows
    // the new contents.
    packager->documentAtPathOfficeType("/word/document.xml", "x", true, CLData::dataWithBytesLength(good.data(), good.size()));
    EXPECT_EQ(xmlText(document->rootElement()), good);

    EXPECT_EQ(thrownText([&] { packager->documentAtPathOfficeType("/word/x.xml", "glossaryDocument", true, nullptr); }),
        "ConverterException: Failed to load template for glossaryDocument");

    CLArray *paths = packager->pathsAtContentType("wordprocessingml.comments");
    ASSERT_EQ(paths->count(), 1u);
    EXPECT_EQ(text(static_cast<CLString *>(paths->objectAtIndex(0))), "/word/comments.xml");

    // The type comes first in setContentTypeForPath but second in addExtensionContentType. In both
    // cases a repeated key reads back with the later value.
    packager->addExtensionContentType("png", "image/png");
    packager->addExtensionContentType("png", "image/x-png");
    packager->setContentTypeForPath("a/b", "/x");
    packager->setContentTypeForPath("c/d", "/x");
    EXPECT_EQ(text(packager->contentTypeForPath("/x")), "c/d");
    EXPECT_NE(typesText().find("<Default Extension=\"png\" ContentType=\"image/x-png\"/>"), std::string::npos);
}

TEST_F(OfficePackage, DocumentPropertiesAndDates)
{
    // Setting a property again rewrites its element instead of adding another dc:title. The
    // ampersand is passed as plain text and reads back as such.
    packager->setDocumentTitle("First");
    packager->setDocumentTitle("Second & more");
    packager->setDocumentCreator("Ann");
    packager->setAppDocumentProperty("Zentaly", "Application");
    XMLElement *core = packager->documentAtPath("/docProps/core.xml")->rootElement();
    EXPECT_EQ(core->elementsForName("dc:title")->count(), 1u);
    EXPECT_EQ(text(core->firstElementForName("dc:title")->stringValue()), "Second & more");
    EXPECT_TRUE(packager->removeCoreDocumentProperty("dc:creator"));
    EXPECT_FALSE(packager->removeCoreDocumentProperty("dc:creator"));
    // Core properties use the vnd.openxmlformats-package prefix while the application properties
    // use vnd.openxmlformats-officedocument, so one common prefix would not fit both.
    EXPECT_EQ(text(packager->contentTypeForPath("/docProps/core.xml")),
        "application/vnd.openxmlformats-package.core-properties+xml");
    EXPECT_EQ(text(packager->contentTypeForPath("/docProps/app.xml")),
        "application/vnd.openxmlformats-officedocument.extended-properties+xml");

    // 2 January 2006, 03:04:05.9 UTC; fractions are dropped, also before 1970.
    CLDate *date = CLDate::alloc()->initWithTimeIntervalSinceReferenceDate(1136171045.9 - CLDate::kReferenceDateOffset);
    EXPECT_EQ(text(packager->formatDate(date)), "2006-01-02T03:04:05Z");
    date->release();
    // Half a second before 1970 must round down to -1, which is 23:59:59 on the day before.
    // Cutting toward zero would give midnight of 1 January 1970.
    date = CLDate::alloc()->initWithTimeIntervalSinceReferenceDate(-0.5 - CLDate::kReferenceDateOffset);
    EXPECT_EQ(text(packager->formatDate(date)), "1969-12-31T23:59:59Z");
    date->release();
}

TEST_F(OfficePackage, EveryFileWrittenHasAContentType)
{
    // The upper-case WEBP must share the entry for webp, and the file with no extension cannot
    // have a Default, so it needs an Override under its own part name.
    for (const char *path : { "word/media/pic1.webp", "word/media/pic2.svg", "word/media/pic3.WEBP",
             "word/media/doc.pdf", "word/media/noextension" })
        add(path, "bytes");
    // The missing types are filled in by the commit, so the text has to be taken after it.
    packager->commitAllDocuments();
    const std::string types = typesText();
    EXPECT_NE(types.find("Extension=\"webp\" ContentType=\"image/webp\""), std::string::npos);
    EXPECT_NE(types.find("Extension=\"svg\" ContentType=\"image/svg+xml\""), std::string::npos);
    EXPECT_NE(types.find("Extension=\"pdf\" ContentType=\"application/pdf\""), std::string::npos);
    EXPECT_EQ(types.find("WEBP"), std::string::npos);
    EXPECT_NE(types.find("PartName=\"/word/media/noextension\""), std::string::npos);
    // The second search starts one character past the first hit, so finding nothing shows that the
    // Default for xml was not added twice.
    EXPECT_EQ(types.find("Extension=\"xml\"", types.find("Extension=\"xml\"") + 1), std::string::npos);
}

TEST_F(OfficePackage, OutsidePackagesBeyondTheLimitsAreRefused)
{
    TempDirectory dir;
    // A part of 8 MB of one byte deflates about a thousandfold.
    CLFileWrapper *bomb = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    const std::string zeros(8u << 20, '\0');
    bomb->addFileWrapperAtPath("word/document.xml")->setRegularFileContents(
        CLData::dataWithBytesLength(zeros.data(), zeros.size()));
    const std::string bombPath = dir / "bomb.docx";
    bomb->writeToFileAtomicallyUpdateFilenames(bombPath, true, false);
    bomb->release();
    EXPECT_EQ(thrownText([&] { packager->readFromFile(bombPath); }),
        "ConverterException: The file bomb.docx cannot be opened as a DOCX document: one of its parts is compressed "
        "far beyond what a document holds");
    // A refused file leaves the packager without a tree; the one set in SetUp is no longer
    // attached either.
    EXPECT_EQ(packager->fileWrapper(), nullptr);

    const std::string junkPath = dir / "junk.docx";
    std::ofstream(junkPath) << "not a zip at all";
    const std::string junk = thrownText([&] { packager->readFromFile(junkPath); });
    // Searching backwards from position 0 can match just at the start, so the reason after the
    // colon is left open.
    EXPECT_EQ(junk.rfind("ConverterException: The file junk.docx cannot be opened as a DOCX document: ", 0), 0u) << junk;
}

} // namespace officepackagetest
