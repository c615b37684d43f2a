/*
 * Tests the Word paragraph reader on its own, without the importer. packageWithBody zips a body
 * with one related picture and one external link and opens it as a package; a Reader is built on
 * that package, and paragraphs returns its body paragraphs in document order so that cases can
 * address them by index. Calls on the instance cover text, enclosing bookmarks and related parts,
 * while static calls work on a single element or name. Run properties, heading levels and bookmark
 * offsets are checked from tables of inputs and expected values.
 */
#include "office/QNOfficePackage.h"
#include "office/QNWordNamespaces.h"
#include "office/QNWordParagraphReader.h"

#include "foundation/zip/QNZipArchive.h"
#include "platform/XMLElement.h"

#include <QColor>
#include <QFont>
#include <QTextListFormat>
#include <gtest/gtest.h>

namespace {

using platform::AttributedString;
using Reader = QNWordParagraphReader;

// Each XML document must declare the prefixes it uses, so this string goes both into the package's
// root element and into the small documents of the run properties table. The pieces are joined
// without separators, hence the space at the end of all but the last.
const QByteArray kNamespaces =
    "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\"";

// A Word package whose body is `body`, with one picture related as rId5 and a link as rId6.
std::unique_ptr<QNOfficePackage> packageWithBody(const QByteArray &body)
{
    QNZipArchive archive;
    archive.setDataForFilePath(
        QByteArrayLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                          "<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                          "officedocument.wordprocessingml.document.main+xml\"/></Types>"),
        QStringLiteral("[Content_Types].xml"));
    archive.setDataForFilePath("<w:document " + kNamespaces + "><w:body>" + body + "</w:body></w:document>",
        QStringLiteral("word/document.xml"));
    // The link is marked External, so its target is an address to be used as it stands, whereas
    // the picture's target is a part inside the zip, relative to the word folder.
    archive.setDataForFilePath(
        QByteArrayLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId5\" Type=\"t\" Target=\"media/image1.png\"/>"
                          "<Relationship Id=\"rId6\" Type=\"t\" Target=\"http://example.com/\" TargetMode=\"External\"/>"
                          "</Relationships>"),
        QStringLiteral("word/_rels/document.xml.rels"));
    // These bytes are no real image; that is enough because the cases compare them and do not
    // decode them.
    archive.setDataForFilePath(QByteArrayLiteral("PNGBYTES"), QStringLiteral("word/media/image1.png"));
    return QNOfficePackage::officePackageWithData(archive.getZipData());
}

QList<std::shared_ptr<platform::XMLElement>> paragraphs(Reader &reader)
{
    QList<std::shared_ptr<platform::XMLElement>> result;
    // The path matches direct children of the body only, so a paragraph nested in another element
    // would not be listed or shift the indexes.
    for (const auto &node : QNWordNamespaces::nodes(*reader.documentRoot(), QStringLiteral("/w:document/w:body/w:p")))
        result.append(node->asElement());
    return result;
}

TEST(WordParagraphReaderTest, skippedTextAndEnclosingBookmarks)
{
    // Three situations in one body: a bookmark inside its paragraph, one opened and closed outside
    // the paragraph it encloses, and one that is never closed. The middle paragraph also holds a
    // txt_noimp bookmark around one of its runs.
    auto package = packageWithBody(
        "<w:p><w:bookmarkStart w:id=\"1\" w:name=\"brt7\"/><w:r><w:t>Head</w:t></w:r><w:bookmarkEnd w:id=\"1\"/></w:p>"
        "<w:bookmarkStart w:id=\"2\" w:name=\"outer\"/>"
        "<w:p><w:r><w:t>keep </w:t></w:r><w:bookmarkStart w:id=\"3\" w:name=\"txt_noimp_1\"/>"
        "<w:r><w:t>skip</w:t></w:r><w:bookmarkEnd w:id=\"3\"/><w:r><w:t>too</w:t></w:r></w:p>"
        "<w:bookmarkEnd w:id=\"2\"/>"
        "<w:p><w:bookmarkStart w:id=\"9\" w:name=\"unended\"/><w:r><w:t>x</w:t></w:r></w:p>");
    ASSERT_TRUE(package);
    Reader reader(*package);
    const auto all = paragraphs(reader);
    ASSERT_EQ(all.size(), 3);
    const auto names = [&](const platform::XMLElement &element) {
        QStringList result;
        for (const auto &bookmark : reader.bookmarks(element))
            result.append(Reader::bookmarkName(*bookmark));
        return result;
    };
    EXPECT_EQ(names(*all[0]), QStringList({ QStringLiteral("brt7") }));
    // A bookmark that begins before the paragraph still counts for it and is listed ahead of the
    // ones inside, following document order. The unended bookmark below is not reported at all.
    EXPECT_EQ(names(*all[1]), QStringList({ QStringLiteral("outer"), QStringLiteral("txt_noimp_1") }));
    EXPECT_TRUE(names(*all[2]).isEmpty());
    // The run between the txt_noimp marks is dropped, so \"keep \" and \"too\" meet directly.
    // Plain and attributed text must agree on this; an ordinary bookmark such as brt7 leaves its
    // text in place.
    EXPECT_EQ(reader.stringOfWordParagraph(*all[1]), QStringLiteral("keep too"));
    EXPECT_EQ(reader.attributedStringOfWordParagraph(*all[1]).string(), QStringLiteral("keep too"));
    EXPECT_EQ(reader.stringOfWordParagraph(*all[0]), QStringLiteral("Head"));
}

TEST(WordParagraphReaderTest, runPropertiesTable)
{
    const struct
    {
        const char *properties;
        // Zero means the size is not checked. Word gives sizes in half points: 24 becomes 12, 21
        // would be 10.5 and comes out as 10, and 9 would be 4.5 and is raised to 6.
        double pointSize;
        // Minus one means bold is not checked, which keeps \"not mentioned\" apart from an
        // explicit false or 0.
        int bold;
        QColor colour;
        // Single and double lines have values of their own. The wave style yields 0, yet its
        // colour is still read, so the two attributes are independent.
        int underline;
        QColor underlineColour;
        int superscript;
    } cases[] = {
        { "<w:sz w:val=\"24\"/>", 12, -1, {}, 0, {}, 0 },
        { "<w:sz w:val=\"9\"/>", 6, -1, {}, 0, {}, 0 },
        { "<w:sz w:val=\"21\"/>", 10, -1, {}, 0, {}, 0 },
        { "<w:b/>", 0, 1, {}, 0, {}, 0 },
        { "<w:b w:val=\"false\"/>", 0, 0, {}, 0, {}, 0 },
        { "<w:b w:val=\"0\"/>", 0, 0, {}, 0, {}, 0 },
        { "<w:color w:val=\"FF0000\"/>", 0, -1, QColor(Qt::red), 0, {}, 0 },
        { "<w:color w:val=\"auto\"/>", 0, -1, {}, 0, {}, 0 },
        { "<w:u w:val=\"single\" w:color=\"0000FF\"/>", 0, -1, {}, 1, QColor(Qt::blue), 0 },
        { "<w:u w:val=\"wave\" w:color=\"0000FF\"/>", 0, -1, {}, 0, QColor(Qt::blue), 0 },
        { "<w:u w:val=\"double\"/>", 0, -1, {}, 9, {}, 0 },
        { "<w:vertAlign w:val=\"subscript\"/>", 0, -1, {}, 0, {}, -1 },
    };
    for (const auto &c : cases) {
        const auto document = platform::XMLDocument::fromData(
            "<w:rPr " + kNamespaces + ">" + QByteArray(c.properties) + "</w:rPr>");
        const auto attributes = Reader::runPropertiesAttributes(*document->rootElement());
        // Without a font attribute this is a default QFont, whose size depends on the platform,
        // which is why size and weight are compared only where a row asks for it. The other
        // columns can be compared in each row, because a missing attribute reads as an invalid
        // colour or zero.
        const QFont font = attributes.value(AttributedString::Font).value<QFont>();
        if (c.pointSize > 0)
            EXPECT_DOUBLE_EQ(font.pointSizeF(), c.pointSize) << c.properties;
        if (c.bold >= 0)
            EXPECT_EQ(font.bold(), bool(c.bold)) << c.properties;
        EXPECT_EQ(attributes.value(AttributedString::ForegroundColor).value<QColor>(), c.colour) << c.properties;
        EXPECT_EQ(attributes.value(AttributedString::Underline).toInt(), c.underline) << c.properties;
        EXPECT_EQ(attributes.value(QString::fromLatin1(kUnderlineColorAttribute)).value<QColor>(), c.underlineColour)
            << c.properties;
        EXPECT_EQ(attributes.value(AttributedString::Superscript).toInt(), c.superscript) << c.properties;
    }
}

TEST(WordParagraphReaderTest, listsLinksFieldsAndPictures)
{
    // The order matters, as the checks below use the index: two list items, the second without
    // text, then a link, two HYPERLINK fields, a REF field and a picture.
    auto package = packageWithBody(
        "<w:p><w:pPr><w:numPr/></w:pPr><w:r><w:t>abc</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:numPr/></w:pPr></w:p>"
        "<w:p><w:hyperlink r:id=\"rId6\"><w:r><w:t>site</w:t></w:r></w:hyperlink></w:p>"
        "<w:p><w:r><w:instrText> HYPERLINK \"a\" \\o \"'file:///x y.txt'\" </w:instrText></w:r></w:p>"
        "<w:p><w:r><w:instrText> HYPERLINK \"a\"</w:instrText></w:r></w:p>"
        "<w:p><w:r><w:instrText> REF brt42 \\h </w:instrText></w:r></w:p>"
        "<w:p><w:r><w:drawing><a:graphic><a:graphicData><pic:pic><pic:nvPicPr><pic:cNvPr name=\"p.png\" descr=\"A\"/>"
        "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId5\"/></pic:blipFill></pic:pic></a:graphicData></a:graphic>"
        "</w:drawing></w:r></w:p>");
    ASSERT_TRUE(package);
    Reader reader(*package);
    const auto all = paragraphs(reader);
    ASSERT_EQ(all.size(), 7);

    const AttributedString list = reader.attributedStringOfWordParagraph(*all[0]);
    // The list marker is written into the text as tab, bullet, tab, which fills indexes 0 to 2.
    // The letters start at 3, so index 4 below is the b of abc and shows that the list style
    // reaches past the marker.
    EXPECT_EQ(list.string(), QStringLiteral("\t\u2022\tabc"));
    EXPECT_EQ(list.attributesAtIndex(4).value(AttributedString::Paragraph).value<platform::ParagraphStyle>().listStyle,
        QTextListFormat::ListDisc);
    EXPECT_EQ(reader.attributedStringOfWordParagraph(*all[1]).string(), QStringLiteral("\t\u2022\t"));

    const AttributedString link = reader.attributedStringOfWordParagraph(*all[2]);
    EXPECT_EQ(link.string(), QStringLiteral("site"));
    // The XML holds just the id rId6; the address comes from the package's relationships.
    EXPECT_EQ(link.attributesAtIndex(0).value(AttributedString::Link).toString(), QStringLiteral("http://example.com/"));

    // The address is read from the argument after \\o, with its single quotes removed, and not
    // from the first argument \"a\". A field without that switch therefore gives an empty result.
    EXPECT_EQ(Reader::hyperlink(*all[3]), QStringLiteral("file:///x y.txt"));
    EXPECT_TRUE(Reader::hyperlink(*all[4]).isEmpty());
    // Only a REF field names a connection target; a HYPERLINK field gives none.
    EXPECT_EQ(Reader::connectionTargetUid(*all[5]), QStringLiteral("brt42"));
    EXPECT_TRUE(Reader::connectionTargetUid(*all[3]).isEmpty());

    const auto pictures = Reader::pictureNodes(*all[6]);
    ASSERT_EQ(pictures.size(), 1);
    // Finding picture nodes and their names needs the XML alone, but the bytes sit in another
    // part, so this call goes through the reader and its package. The branch image calls further
    // down reach the same picture straight from the paragraph.
    EXPECT_EQ(reader.pictureData(*pictures[0]), QByteArrayLiteral("PNGBYTES"));
    EXPECT_EQ(Reader::pictureName(*pictures[0]), QStringLiteral("p.png"));
    EXPECT_EQ(Reader::pictureDescription(*pictures[0]), QStringLiteral("A"));
    EXPECT_EQ(reader.branchImageData(*all[6]), QByteArrayLiteral("PNGBYTES"));
    EXPECT_EQ(Reader::branchImageName(*all[6]), QStringLiteral("p.png"));
}

TEST(WordParagraphReaderTest, headingLevelsAndBookmarkOffsets)
{
    // A style counts as a heading only if something follows the word Heading; the bare word gives
    // -1 like normal text. A suffix that is not a positive number, as in HeadingX or Heading0,
    // still means a heading and falls to level 9.
    const struct
    {
        const char *style;
        int level;
    } levels[] = { { "Heading3", 3 }, { "Heading", -1 }, { "HeadingX", 9 }, { "Heading0", 9 }, { "Normal", -1 }, { "", -1 } };
    for (const auto &c : levels)
        EXPECT_EQ(Reader::branchLevelFromHeadingStyle(QString::fromLatin1(c.style)), c.level) << c.style;

    // The main offset is the third and fourth number, so _ZT3BP_7_8_120_45 gives 120 and 45. Only
    // the cnt_br name also fills the second offset, from its first pair. A name with too few
    // numbers or an unknown prefix gives a null point, not a partial one.
    const struct
    {
        const char *name;
        QPoint offset;
        QPoint offset2;
    } offsets[] = {
        { "_ZT3BP_7_8_120_45", QPoint(120, 45), QPoint() },
        { "_ZT3FP_10_20_30_40_uid", QPoint(30, 40), QPoint() },
        { "_ZT3BP_7_8_120", QPoint(), QPoint() },
        { "cnt_br_1_2_3_4_1002", QPoint(3, 4), QPoint(1, 2) },
        { "other_1_2_3_4_5", QPoint(), QPoint() },
    };
    for (const auto &c : offsets) {
        EXPECT_EQ(Reader::offsetFromBookmark(QString::fromLatin1(c.name)), c.offset) << c.name;
        EXPECT_EQ(Reader::offset2FromBookmark(QString::fromLatin1(c.name)), c.offset2) << c.name;
    }
}

} // namespace
