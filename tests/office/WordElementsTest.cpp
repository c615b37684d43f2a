/*
 * Checks the Word export helpers: the template store, heading numbering, the XML builders, picture
 * sizes, comments and link snippets. Builders that need unique ids take a W::Ids, whose numbers
 * here begin at 1001 and go on from call to call, so the expected ids depend on the order of calls
 * within a test. Tests that need a document open a fresh minimal package, and results are compared
 * as exact XML or read back as elements.
 */
#include "office/KPExportXMLTemplateManager.h"
#include "office/QNOfficePackage.h"
#include "office/QNWordElements.h"
#include "office/QNWordNamespaces.h"

#include "core/OfficePartNames.h"
#include "foundation/zip/QNZipArchive.h"
#include "platform/XMLElement.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

namespace W = QNWordElements;

// The smallest package used here, with a main document and no comments part, so the comments test
// can see that part being made.
std::unique_ptr<QNOfficePackage> wordPackage()
{
    QNZipArchive archive;
    archive.setDataForFilePath(
        QByteArrayLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                          "officedocument.wordprocessingml.document.main+xml\"/></Types>"),
        QStringLiteral("[Content_Types].xml"));
    archive.setDataForFilePath(
        QByteArrayLiteral("<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                          "<w:body><w:p/></w:body></w:document>"),
        QStringLiteral("word/document.xml"));
    return QNOfficePackage::officePackageWithData(archive.getZipData());
}

TEST(WordElementsTest, templatesAreReadOnceAndMissingOnesNotKept)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The template lies two folders down but is asked for by its bare name, so the search has to
    // go into subfolders.
    QDir(folder.path()).mkpath(QStringLiteral("deep/er"));
    QFile file(folder.filePath(QStringLiteral("deep/er/T.xml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<t a=\"__A__\">__B__ __UNKNOWN_ONE__</t>");
    // Closed before the manager reads it, so that the text is on disk and not still in the buffer.
    file.close();
    KPExportXMLTemplateManager manager(folder.path());
    EXPECT_EQ(manager.templateNamed(QStringLiteral("T.xml")), QStringLiteral("<t a=\"__A__\">__B__ __UNKNOWN_ONE__</t>"));
    // With the file gone, the second request can be answered only from what the first one kept.
    QFile::remove(file.fileName());
    EXPECT_TRUE(manager.templateNamed(QStringLiteral("T.xml"))) << "kept after the first read";
    EXPECT_FALSE(manager.templateNamed(QStringLiteral("Missing.xml")));
    // A name with a path in it finds nothing, even though a template T.xml is already held.
    EXPECT_FALSE(manager.templateNamed(QStringLiteral("../T.xml")));

    // Values are plain text and are escaped on filling, so quotes and ampersands read back
    // unchanged. The value for __B__ contains __A__, which must stay as it is. The name
    // __UNKNOWN_ONE__ has no value and becomes empty, which leaves the space at the end of the
    // result.
    const auto filled = manager.filledTemplate(QStringLiteral("T.xml"),
        { { QStringLiteral("__A__"), QStringLiteral("\"q\" & 'a'") }, { QStringLiteral("__B__"), QStringLiteral("<__A__>") } });
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->rootElement()->attributeValue(QStringLiteral("a")), QStringLiteral("\"q\" & 'a'"));
    EXPECT_EQ(filled->rootElement()->stringValue(), QStringLiteral("<__A__> ")) << "values are never refilled";
    EXPECT_EQ(&KPExportXMLTemplateManager::sharedManager(), &KPExportXMLTemplateManager::sharedManager());
}

TEST(WordElementsTest, headingNumberingStopsAboveTheLevel)
{
    // A style sheet with nine heading styles, each numbered to begin with, so a missing level can
    // only have been removed.
    QString styles = QStringLiteral("<w:styles xmlns:w=\"%1\">").arg(QString::fromLatin1(QNWordNamespaces::kWordprocessingML));
    for (int level = 1; level <= 9; ++level)
        styles += QStringLiteral("<w:style w:type=\"paragraph\" w:styleId=\"Heading%1\"><w:pPr><w:numPr/></w:pPr></w:style>").arg(level);
    styles += QStringLiteral("</w:styles>");
    // Lists the heading levels that still have numbering; a level without a style is passed over.
    const auto numbered = [&](platform::XMLDocument &document) {
        QList<int> levels;
        for (int level = 1; level <= 9; ++level) {
            const auto style = W::wordStyleElementForHeadingLevel(document, level);
            if (style && !QNWordNamespaces::nodes(*style, QStringLiteral("w:pPr/w:numPr")).isEmpty())
                levels.append(level);
        }
        return levels;
    };
    auto document = platform::XMLDocument::fromData(styles.toUtf8());
    // Goes first because both calls work on the same document: level 9 keeps all nine, and then
    // level 3 strips 4 to 9.
    W::wordStyleSetNumberingForHeadingUpToLevel(*document, 9);
    EXPECT_EQ(numbered(*document).size(), 9);
    W::wordStyleSetNumberingForHeadingUpToLevel(*document, 3);
    EXPECT_EQ(numbered(*document), QList<int>({ 1, 2, 3 }));
}

TEST(WordElementsTest, buildersMakeTheirElements)
{
    // Each element is compared with its whole XML text, so the order of attributes counts. The
    // fragments carry no namespace declarations, and the ampersand must come out escaped. The
    // number given to the contents paragraph ends its range: 3 gives '1-3'.
    const struct
    {
        W::ElementPtr element;
        const char *xml;
    } cases[] = {
        { W::wordParagraph(QStringLiteral("Heading1"), { W::wordRun(W::wordText(QStringLiteral("a & b"))) }),
            "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>a &amp; b</w:t></w:r></w:p>" },
        { W::wordTOCParagraph(3),
            "<w:p><w:pPr><w:pStyle w:val=\"TOC1\"/></w:pPr><w:fldSimple w:instr=\"TOC \\o '1-3' \\h \\z\" w:dirty=\"true\"/></w:p>" },
        { W::wordTableOfContents(QStringLiteral("\\f"), false), "<w:fldSimple w:instr=\"TOC \\f\" w:dirty=\"false\"/>" },
        { W::bookmarkStart(7), "<w:bookmarkStart w:id=\"7\" w:name=\"Bookmark_7\"/>" },
        { W::bookmarkEnd(7), "<w:bookmarkEnd w:id=\"7\"/>" },
        { W::commentReferenceRun(4), "<w:r><w:commentReference w:id=\"4\"/></w:r>" },
        { W::commentRangeStart(4), "<w:commentRangeStart w:id=\"4\"/>" },
        { W::wordAltChunk(QStringLiteral("rId3")), "<w:altChunk r:id=\"rId3\"/>" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.element->XMLString(), QString::fromUtf8(c.xml));
}

TEST(WordElementsTest, picturesShrinkToTheirLimits)
{
    // An area of 0 means no limit on the area. 2000 x 1000 is halved to fit the width of 1000; 300
    // x 200 fits and is not enlarged. 400 x 100 covers 40000, four times the allowed 10000, so
    // each side is divided by the root of 4 to give 200 x 50. 100 x 100 fits its area but is
    // halved for the width of 50.
    const struct
    {
        QSizeF pixels;
        float area;
        QSizeF size;
        QSizeF expected;
    } cases[] = {
        { { 2000, 1000 }, 0, { 1000, 1000 }, { 1000, 500 } },
        { { 300, 200 }, 0, { 1000, 1000 }, { 300, 200 } },
        { { 400, 100 }, 10000, { 1000, 1000 }, { 200, 50 } },
        { { 100, 100 }, 1000000, { 50, 1000 }, { 50, 50 } },
    };
    for (const auto &c : cases) {
        const QSizeF size = W::pictureSize(c.pixels, c.area, c.size);
        // Compared with a tolerance, since scaling by area need not give exact values.
        EXPECT_NEAR(size.width(), c.expected.width(), 0.001);
        EXPECT_NEAR(size.height(), c.expected.height(), 0.001);
    }
}

TEST(WordElementsTest, pictureParagraphCarriesItsIdsAndSize)
{
    auto package = wordPackage();
    ASSERT_TRUE(package);
    QNOfficePackagePart *document = W::wordDocumentPart(*package);
    ASSERT_TRUE(document);
    QImage image(2000, 1000, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QNOfficePackageRelationship relationship;
    QNOfficePackagePart *imagePart = document->addImagePartWithImage(image, &relationship, QStringLiteral("word"));

    W::Ids ids;
    // The picture of 2000 x 1000 pixels is limited to 1000 x 500. At 96 dpi a pixel is 914400 / 96
    // = 9525 EMU, which gives the 9525000 x 4762500 expected below.
    const auto paragraph = W::wordDocumentImage(ids, relationship.relationshipID, QStringLiteral("a <picture>"),
        QStringLiteral("image.png"), *imagePart, 0, QSizeF(1000, 1000), QStringLiteral("_ZT3BP_1"), 96);
    ASSERT_TRUE(paragraph);
    const QString xml = paragraph->XMLString();
    EXPECT_TRUE(xml.contains(QStringLiteral("cx=\"9525000\" cy=\"4762500\""))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("pic:cNvPr id=\"1001\" name=\"image.png\" descr=\"a &lt;picture&gt;\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("wp:docPr id=\"1001\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("w:bookmarkStart w:id=\"1001\" w:name=\"_ZT3BP_1\"")));
    EXPECT_TRUE(xml.contains(QStringLiteral("r:embed=\"%1\"").arg(relationship.relationshipID)));
    // Empty title, file name and bookmark name are allowed, and the call still uses up a picture
    // id although its result is dropped.
    W::wordDocumentImage(ids, relationship.relationshipID, {}, {}, *imagePart, 0, QSizeF(1000, 1000), {}, 96);
    EXPECT_EQ(ids.pictureObject, 1002u);
    EXPECT_EQ(W::Ids().pictureObject + 1, 1001u) << "a new run starts again";
}

TEST(WordElementsTest, commentsGoIntoTheirPartWithTheirText)
{
    auto package = wordPackage();
    ASSERT_TRUE(package);
    QNOfficePackagePart *comments = W::wordCommentsPart(*package);
    ASSERT_TRUE(comments);
    // The first call makes the part and links it to the document. A second call must return the
    // same part and add no further link, which the count of relationships confirms.
    EXPECT_EQ(W::wordCommentsPart(*package), comments);
    EXPECT_EQ(W::wordDocumentPart(*package)
                  ->relationshipsForType(QString::fromLatin1(OfficePartNames::kRelationshipType_Comments))
                  .size(),
        1);
    W::Ids ids;
    // The return value is the id of the new comment, which a reference in the text needs to point
    // to it.
    EXPECT_EQ(W::addCommentWithText(*comments, ids, QStringLiteral("R&D <now>")), 1001);
    EXPECT_EQ(W::addCommentWithText(*comments, ids, QStringLiteral("second")), 1002);
    // Parsed from the part's stored bytes, so both comments must have been written back.
    const auto document = platform::XMLDocument::fromData(comments->data());
    ASSERT_TRUE(document);
    const auto all = QNWordNamespaces::nodes(*document, QStringLiteral("/w:comments/w:comment"));
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all[0]->stringValue(), QStringLiteral("R&D <now>"));
    EXPECT_EQ(QNWordNamespaces::attribute(*all[1]->asElement(), QStringLiteral("id")), QStringLiteral("1002"));

    // A part that is no XML takes no comment, and no id comes back for one.
    comments->setData(QByteArrayLiteral("not xml"));
    EXPECT_FALSE(W::addCommentWithText(*comments, ids, QStringLiteral("lost")));
}

TEST(WordElementsTest, snippetsCarryTheirMarkup)
{
    W::Ids ids;
    // The address is checked inside a quoted field argument; its ampersand is plain again because
    // stringValue() gives the decoded text.
    const auto link = W::hyperlinkParagraph(ids, QStringLiteral("_ZT3AT_1"), QStringLiteral("http://x/?a=1&b=2"),
        QStringLiteral("tip"), QStringLiteral("Site"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->stringValue().contains(QStringLiteral("\\o \"http://x/?a=1&b=2\""))) << link->XMLString().toStdString();
    EXPECT_EQ(QNWordNamespaces::attribute(*QNWordNamespaces::lastChild(*link, QStringLiteral("bookmarkStart")), QStringLiteral("id")),
        QStringLiteral("1001"));

    // The link above used 1001, so this element goes on with 1002, which also ends the name of its
    // first bookmark, and its second bookmark gets 1003. The REF field names brt42, the bookmark
    // of the branch it leads to.
    const auto connection = W::branchConnectionElement(ids, QStringLiteral("brt42"), QStringLiteral("Target"), QStringLiteral("1_2_3_4"));
    ASSERT_TRUE(connection);
    const auto starts = QNWordNamespaces::children(*connection, QStringLiteral("bookmarkStart"));
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(QNWordNamespaces::attribute(*starts[0], QStringLiteral("name")), QStringLiteral("cnt_br_1_2_3_4_1002"));
    EXPECT_EQ(QNWordNamespaces::attribute(*starts[1], QStringLiteral("id")), QStringLiteral("1003"));
    EXPECT_TRUE(connection->stringValue().contains(QStringLiteral("REF brt42")));
}

} // namespace
