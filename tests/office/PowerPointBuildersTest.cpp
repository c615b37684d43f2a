/*
 * Makes a small presentation in memory, runs the PowerPoint element builders on it and checks the
 * parts, ids and XML they leave behind. Each test opens its own package, so parts added in one do
 * not shift the numbers expected in another. Within a test the order of calls matters, because the
 * id counter and the package carry over from one builder to the next and the expected ids follow
 * from that. Results are read back by XPath from the returned shapes, or as text from the stored
 * parts.
 */
#include "office/QNOfficePackage.h"
#include "office/QNPowerPointElements.h"

#include "foundation/zip/QNZipArchive.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QImage>
#include <gtest/gtest.h>

namespace powerpointbuilderstest {

namespace PPT = QNPowerPointElements;

// The XML fragments below use the p:, a: and r: prefixes, so these declarations must stand on the
// root of each one that is parsed by itself. The text has no space at either end: the caller
// writes one before it and the closing bracket after it.
const QByteArray kNamespaces = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
// Only the opening tag; whoever uses it adds the relationships and the closing tag.
const QByteArray kRelationships = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
// Ends in a dot so that the kind of part can follow directly, as in "slide+xml".
const QByteArray kPresentationML = "application/vnd.openxmlformats-officedocument.presentationml.";

// The type serves as shape name and as placeholder type, which lets a test tell by name which
// placeholder it got. The shape id is 2 each time, so two placeholders on one layout share it, and
// the lookup by id at the end of this file depends on that.
QByteArray placeholder(const QByteArray &type, const QByteArray &index, const QByteArray &frame)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"" + type + "\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"" + type + "\" idx=\""
        + index + "\"/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm>" + frame + "</a:xfrm></p:spPr></p:sp>";
}

// Slides 1 and 3 on one layout with a picture placeholder of 2000 x 1000
// EMU at (100, 200) and a body placeholder above the links box.
std::unique_ptr<QNOfficePackage> package()
{
    QNZipArchive archive;
    // Turns the archive's argument order round so that each part below reads as path first,
    // content second.
    auto put = [&](const char *path, const QByteArray &bytes) { archive.setDataForFilePath(bytes, QString::fromLatin1(path)); };
    // Each part that is more than plain XML needs an override here with its own content type; the
    // two defaults cover the relationship parts and the rest. A part added to this package needs
    // its line here as well.
    put("[Content_Types].xml",
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Override PartName=\"/ppt/presentation.xml\" ContentType=\""
            + kPresentationML + "presentation.main+xml\"/><Override PartName=\"/ppt/slides/slide1.xml\" ContentType=\""
            + kPresentationML + "slide+xml\"/><Override PartName=\"/ppt/slides/slide3.xml\" ContentType=\"" + kPresentationML
            + "slide+xml\"/><Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\"" + kPresentationML
            + "slideLayout+xml\"/><Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\"" + kPresentationML
            + "slideMaster+xml\"/></Types>");
    // The slide ids 256 and 300 leave a gap, so an expected 301 can only come from the highest id
    // plus one, not from counting slides. The empty master list and the slide list are there so
    // that the place of a new notes master list can be checked.
    put("ppt/presentation.xml",
        "<p:presentation " + kNamespaces
            + "><p:sldMasterIdLst/><p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/><p:sldId id=\"300\" r:id=\"rId2\"/>"
              "</p:sldIdLst><p:sldSz cx=\"9144000\" cy=\"6858000\"/></p:presentation>");
    put("ppt/_rels/presentation.xml.rels",
        kRelationships + "<Relationship Id=\"rId1\" Type=\"t\" Target=\"slides/slide1.xml\"/>"
                         "<Relationship Id=\"rId2\" Type=\"t\" Target=\"slides/slide3.xml\"/></Relationships>");
    // Number 2 is left out on purpose of the numbering check: with 1 and 3 taken, the next slide
    // is 4, while counting would give 3 and filling the gap would give 2.
    for (const char *n : { "1", "3" }) {
        // The joined path is a temporary, but it lives until the end of the whole call, so its
        // constData() stays valid while put() copies it into a QString.
        put(QByteArray("ppt/slides/slide" + QByteArray(n) + ".xml").constData(),
            "<p:sld " + kNamespaces + "><p:cSld><p:spTree/></p:cSld></p:sld>");
        put(QByteArray("ppt/slides/_rels/slide" + QByteArray(n) + ".xml.rels").constData(),
            kRelationships
                + "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                  "slideLayout\" Target=\"../slideLayouts/slideLayout1.xml\"/></Relationships>");
    }
    // The frames feed later expectations: 2000 x 1000 at (100, 200) bounds the pictures made
    // without a rectangle, and the body's bottom edge at 20 + 500 = 520 is where the links box
    // starts.
    put("ppt/slideLayouts/slideLayout1.xml",
        "<p:sldLayout " + kNamespaces + "><p:cSld><p:spTree>"
            + placeholder("pic", "1", "<a:off x=\"100\" y=\"200\"/><a:ext cx=\"2000\" cy=\"1000\"/>")
            + placeholder("body", "1", "<a:off x=\"10\" y=\"20\"/><a:ext cx=\"3000\" cy=\"500\"/>")
            + "</p:spTree></p:cSld></p:sldLayout>");
    // The one layout id, 2147483649, is what the next one counts on from. The text styles element
    // is present so that the order of the two can be compared.
    put("ppt/slideMasters/slideMaster1.xml",
        "<p:sldMaster " + kNamespaces
            + "><p:cSld><p:spTree/></p:cSld><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
              "</p:sldLayoutIdLst><p:txStyles/></p:sldMaster>");
    // The archive is turned into bytes and opened again, so the tests work on a package that was
    // read and not on one assembled by hand. The caller owns it and keeps it for as long as it
    // uses part pointers from it.
    return QNOfficePackage::officePackageWithData(archive.getZipData());
}

QString attribute(const PPT::ElementPtr &element, const QString &xpath, const QString &name)
{
    const auto found = element ? PPT::elements(*element, xpath) : PPT::ElementList();
    return found.isEmpty() ? QStringLiteral("<none>") : found.last()->attributeValue(name).value_or(QStringLiteral("<none>"));
}

// New numbers are one above the highest in use: layout part 1 gives 2, slide part 3 gives 4,
// layout id 2147483649 gives 2147483650 and slide id 300 gives 301.
TEST(PowerPointBuildersTest, slidesAndLayoutsTakeTheNextNumbers)
{
    auto presentation = package();
    ASSERT_TRUE(presentation);
    QNOfficePackagePart *master = presentation->partForPath(QStringLiteral("/ppt/slideMasters/slideMaster1.xml"));
    QNOfficePackagePart *layout = presentation->partForPath(QStringLiteral("/ppt/slideLayouts/slideLayout1.xml"));
    ASSERT_TRUE(master && layout);

    // The existing layout's own XML is the content of the new one, so only the part name and the
    // ids can differ.
    const auto layoutDocument = layout->XMLPartDocument();
    QNOfficePackagePart *added = PPT::addLayout(*presentation, *layoutDocument, *master);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->partPath(), QStringLiteral("/ppt/slideLayouts/slideLayout2.xml"));
    // Read from the master after the call, because addLayout has to enter the new layout there
    // too.
    const QString masterText = QString::fromUtf8(master->data());
    EXPECT_TRUE(masterText.contains(QLatin1String("id=\"2147483650\""))) << masterText.toStdString();
    // The list stays before the text styles, where the schema wants it.
    EXPECT_LT(masterText.indexOf(QLatin1String("sldLayoutIdLst")), masterText.indexOf(QLatin1String("txStyles")));

    // One parsed slide serves both addSlide calls below, so the first call must leave the document
    // usable for the second.
    const auto slideDocument = platform::XMLDocument::fromData("<p:sld " + kNamespaces + "><p:cSld><p:spTree/></p:cSld></p:sld>");
    QNOfficePackagePart *slide = PPT::addSlide(*presentation, *slideDocument, *added);
    ASSERT_TRUE(slide);
    EXPECT_EQ(slide->partPath(), QStringLiteral("/ppt/slides/slide4.xml"));
    // The slide brings a notes slide with its own number, 4. The package starts without a notes
    // master, so the first slide added has to bring that as well.
    EXPECT_TRUE(presentation->partForPath(QStringLiteral("/ppt/notesSlides/notesSlide4.xml")));
    EXPECT_TRUE(presentation->partForPath(QStringLiteral("/ppt/notesMasters/notesMaster1.xml")));
    const QString text = QString::fromUtf8(presentation->partForPath(QStringLiteral("/ppt/presentation.xml"))->data());
    EXPECT_TRUE(text.contains(QLatin1String("<p:sldId id=\"301\""))) << text.toStdString();
    // The notes master list has to come before the slide list in the presentation, although the
    // slide list was there first.
    EXPECT_LT(text.indexOf(QLatin1String("notesMasterIdLst")), text.indexOf(QLatin1String("sldIdLst")));
    // Compares pointers: the slide's link must lead to the very part that addLayout returned, not
    // to another with the same content.
    EXPECT_EQ(PPT::Slide(*slide).slideLayout(), added);

    // A second slide makes no second notes master.
    ASSERT_TRUE(PPT::addSlide(*presentation, *slideDocument, *added));
    // The space at the end of the searched text keeps the list element notesMasterIdLst out of the
    // count, so just the entries in it are counted.
    EXPECT_EQ(QString::fromUtf8(presentation->partForPath(QStringLiteral("/ppt/presentation.xml"))->data())
                  .count(QLatin1String("<p:notesMasterId ")),
        1);
}

// Covers both ways to place a picture: into a given rectangle in pixels, or into the picture
// placeholder of the slide's layout. Both keep the picture's proportions and the top left corner
// of the frame.
TEST(PowerPointBuildersTest, picturesFitTheirFrames)
{
    auto presentation = package();
    ASSERT_TRUE(presentation);
    QNOfficePackagePart *slide = presentation->partForPath(QStringLiteral("/ppt/slides/slide1.xml"));
    PPT::Ids ids;
    struct Case
    {
        QSize picture;
        QRectF rect; // empty: the layout's picture placeholder
        QStringList frame; // cx, cy, x, y
    };
    // Worked through: 1600 x 1200 in 800 x 800 has the ratios 2 and 1.5, so it is divided by 2 to
    // 800 x 600, which times 12700 is 10160000 x 7620000; the corner (10, 20) becomes 127000,
    // 254000. In the placeholder of 2000 x 1000, a 50 x 100 picture gets height 1000 and width
    // 500. A 100 x 25 picture would need width 4000 at that height, so the width stops at 2000 and
    // the height falls to 500.
    const QList<Case> cases {
        // Never enlarged, shrunk by the larger ratio; pixels at 72 dpi are 12700 EMU.
        { { 1600, 1200 }, { 10, 20, 800, 800 }, { "10160000", "7620000", "127000", "254000" } },
        { { 100, 50 }, { 0, 0, 800, 800 }, { "1270000", "635000", "0", "0" } },
        // The placeholder's aspect becomes the picture's: as tall as the placeholder.
        { { 50, 50 }, {}, { "1000", "1000", "100", "200" } },
        { { 50, 100 }, {}, { "500", "1000", "100", "200" } },
        { { 100, 25 }, {}, { "2000", "500", "100", "200" } },
    };
    for (const Case &c : cases) {
        // Names the picture size in any failure below, since the cases share the same lines.
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(c.picture.width()).arg(c.picture.height()).toStdString());
        QImage image(c.picture, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before it is encoded.
        image.fill(Qt::gray);
        // Filled in by the call below; its id is what ties the shape to the image part.
        QNOfficePackageRelationship relationship;
        QNOfficePackagePart *part = slide->addImagePartWithImage(image, &relationship, QStringLiteral("ppt"));
        ASSERT_TRUE(part);
        // A default QRectF is empty and picks the overload that takes the slide, which it needs to
        // reach the layout's placeholder. The other overload gets the rectangle and the
        // resolution, 72 dpi, at which one pixel is 914400 / 72 = 12700 EMU.
        const auto shape = c.rect.isEmpty()
            ? PPT::createImageShape(ids, *slide, relationship.relationshipID, *part, QStringLiteral("n"), QStringLiteral("d"))
            : PPT::createImageShape(ids, relationship.relationshipID, *part, QStringLiteral("n"), QStringLiteral("d"), c.rect, 72);
        ASSERT_TRUE(shape);
        // Same order as Case::frame: width, height, x, y.
        const QStringList frame { attribute(shape, QStringLiteral("p:spPr/a:xfrm/a:ext"), QStringLiteral("cx")),
            attribute(shape, QStringLiteral("p:spPr/a:xfrm/a:ext"), QStringLiteral("cy")),
            attribute(shape, QStringLiteral("p:spPr/a:xfrm/a:off"), QStringLiteral("x")),
            attribute(shape, QStringLiteral("p:spPr/a:xfrm/a:off"), QStringLiteral("y")) };
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(attribute(shape, QStringLiteral("p:blipFill/a:blip"), QStringLiteral("r:embed")), relationship.relationshipID);
    }
}

// One id counter runs through the whole test. The button takes 101, the links box 102 and the
// template text shape 103, while the paragraphs take no shape id; a builder call put in between
// would move the later numbers.
TEST(PowerPointBuildersTest, shapesAndLinksOfOneRun)
{
    auto presentation = package();
    ASSERT_TRUE(presentation);
    QNOfficePackagePart *slide = presentation->partForPath(QStringLiteral("/ppt/slides/slide1.xml"));
    PPT::Ids ids;
    // The space in the link and the ampersand in the caption check that both survive being written
    // to XML and read back.
    const auto button = PPT::createButtonShape(ids, *slide, QStringLiteral("file:///tmp/a b.txt"), QStringLiteral("Open & read"));
    ASSERT_TRUE(button);
    EXPECT_EQ(attribute(button, QStringLiteral("p:nvSpPr/p:cNvPr"), QStringLiteral("id")), QStringLiteral("101"));
    EXPECT_EQ(attribute(button, QStringLiteral("p:nvSpPr/p:cNvPr"), QStringLiteral("name")), QStringLiteral("_KP_Button 51"));
    EXPECT_EQ(PPT::buttonName(*button), QStringLiteral("Open & read"));
    // The shape holds just a relationship id; the link itself is in the slide's relationships,
    // marked external because the file lies outside the package.
    const QNOfficePackageRelationship *link = slide->relationshipForID(PPT::buttonRelationId(*button));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->targetMode, QNOfficePackageRelationship::External);

    // The links box sits right below the body placeholder.
    const auto box = PPT::createHyperlinkTextBox(ids, *slide);
    ASSERT_TRUE(box);
    // The body placeholder is at (10, 20) and 3000 x 500 in size, so the box keeps x and size and
    // starts at y = 20 + 500 = 520.
    EXPECT_EQ(PPT::shapeRect(*box), QRect(10, 520, 3000, 500));
    EXPECT_EQ(PPT::shapeName(*box), QLatin1String(PPT::kLinkTextBoxName));

    struct Case
    {
        int type;
        QString action;
    };
    for (const Case &c : { Case { 1, QStringLiteral("ppaction://hlinkfile") }, Case { 2, QStringLiteral("ppaction://hlinkfile") },
             Case { 3, QStringLiteral("<none>") } }) {
        const auto paragraph = PPT::createHyperlinkParagraph(*slide, QStringLiteral("http://example.org"), QStringLiteral("x"), c.type);
        EXPECT_EQ(attribute(paragraph, QStringLiteral("a:r/a:rPr/a:hlinkClick"), QStringLiteral("action")), c.action) << c.type;
    }
    // A jump inside the presentation names the target slide by its file name next to this slide,
    // and the paragraph again carries only the relationship id that leads to it.
    const auto jump = PPT::createInternalHyperlinkParagraph(*slide, QStringLiteral("slide3.xml"), QStringLiteral("B"));
    EXPECT_EQ(attribute(jump, QStringLiteral("a:r/a:rPr/a:hlinkClick"), QStringLiteral("action")),
        QLatin1String(PPT::kSlideJumpAction));
    EXPECT_EQ(PPT::Slide(*slide).pathForRelationId(PPT::paragraphLinkId(*jump)), QStringLiteral("slide3.xml"));

    const auto old = PPT::createTemplateTextShape(ids, QStringLiteral("a < b"), QStringLiteral("Old"), QStringLiteral("body"), 2);
    ASSERT_TRUE(old);
    EXPECT_EQ(attribute(old, QStringLiteral("p:nvSpPr/p:cNvPr"), QStringLiteral("id")), QStringLiteral("103"));
    EXPECT_EQ(attribute(old, QStringLiteral("p:nvSpPr/p:nvPr/p:ph"), QStringLiteral("idx")), QStringLiteral("2"));
    // The text comes back with its plain "<", so it was escaped on the way in and decoded on the
    // way out.
    EXPECT_EQ(PPT::commentText(*old), QStringLiteral("a < b"));

    // A fresh run starts its ids again.
    PPT::Ids fresh;
    // The last argument makes this a plain text box. It then carries txBox="1" and no placeholder
    // element, even though a type and an index are passed.
    const auto text = PPT::createTextShape(fresh, platform::AttributedString(QStringLiteral("t")), QStringLiteral("Branch notes"),
        QStringLiteral("body"), 1, true);
    EXPECT_EQ(attribute(text, QStringLiteral("p:nvSpPr/p:cNvPr"), QStringLiteral("id")), QStringLiteral("101"));
    EXPECT_EQ(attribute(text, QStringLiteral("p:nvSpPr/p:cNvSpPr"), QStringLiteral("txBox")), QStringLiteral("1"));
    EXPECT_TRUE(PPT::elements(*text, QStringLiteral("p:nvSpPr/p:nvPr/p:ph")).isEmpty());

    // A video's timing joins the slide once it has a timing list.
    PPT::addVideoTiming(*slide, 7);
    // The part's data is read after the call, so the timing must have been written back to the
    // slide.
    const QString slideText = QString::fromUtf8(slide->data());
    EXPECT_TRUE(slideText.contains(QLatin1String("spid=\"7\""))) << slideText.toStdString();
    EXPECT_TRUE(slideText.contains(QLatin1String("id=\"75\"")));
}

// Shapes are found by id, name and placeholder type, the last of several
// where the slide or layout holds more than one; every picture that is no
// attachment of the writer's counts as a wild one, tagged or not.
TEST(PowerPointBuildersTest, shapesAreFoundByIdNameAndType)
{
    auto presentation = package();
    ASSERT_TRUE(presentation);
    QNOfficePackagePart *slidePart = presentation->partForPath(QStringLiteral("/ppt/slides/slide1.xml"));
    PPT::Ids ids;
    // Two shapes share the name "Box" but have the ids 101 and 102, so a lookup by name has to
    // choose and a lookup by id does not.
    for (const char *text : { "one", "two" })
        PPT::addShape(*slidePart,
            PPT::createTextShape(ids, platform::AttributedString(QString::fromLatin1(text)), QStringLiteral("Box"),
                QStringLiteral("body"), 1, true));
    // The first picture is marked as an attachment by its description, the second is tagged by its
    // name, and the third has neither mark.
    for (const auto &[name, description] : { std::pair { "attached", "_KP_Attachment" },
             std::pair { "_KP_x_branch_1_2", "" }, std::pair { "photo", "holiday" } }) {
        const auto picture = platform::XMLDocument::fromData("<p:pic " + kNamespaces + "><p:nvPicPr><p:cNvPr id=\"9\" name=\""
            + QByteArray(name) + "\" descr=\"" + QByteArray(description) + "\"/></p:nvPicPr></p:pic>");
        ASSERT_TRUE(picture);
        const PPT::ElementPtr root = picture->rootElement();
        // Taken out of its own document first, so that it belongs to one tree only when it joins
        // the slide.
        root->detach();
        PPT::addShape(*slidePart, root);
    }
    const PPT::Slide slide(*slidePart);
    const auto byName = slide.slideShapeByName(QStringLiteral("Box"));
    ASSERT_TRUE(byName);
    EXPECT_EQ(PPT::commentText(*byName), QStringLiteral("two"));
    const auto byId = slide.slideShapeById(QStringLiteral("101"));
    ASSERT_TRUE(byId);
    EXPECT_EQ(PPT::commentText(*byId), QStringLiteral("one"));
    EXPECT_FALSE(slide.slideShapeById(QStringLiteral("9"))) << "a picture is no shape";
    // The quotes must be compared as plain text. Pasted unescaped into an XPath condition, this
    // name would make it true for each shape and one would be returned.
    EXPECT_FALSE(slide.slideShapeByName(QStringLiteral("' or '1'='1")));
    const auto names = [](const PPT::ElementList &pictures) {
        QStringList list;
        for (const auto &picture : pictures)
            list << PPT::imageName(*picture);
        return list;
    };
    // The picture marked as an attachment is in neither list. The one with the tagged name counts
    // as wild but not as media, so only "photo" is in both.
    EXPECT_EQ(names(slide.wildAttachments()), QStringList({ "_KP_x_branch_1_2", "photo" }));
    EXPECT_EQ(names(slide.wildMediaAttachments()), QStringList({ "photo" }));

    QNOfficePackagePart *layout = slide.slideLayout();
    ASSERT_TRUE(layout);
    // Both placeholders have the id 2: the later one answers.
    const auto layoutShape = PPT::layoutShapeById(*layout, QStringLiteral("2"));
    ASSERT_TRUE(layoutShape);
    EXPECT_EQ(PPT::shapeName(*layoutShape), QStringLiteral("body"));
    EXPECT_EQ(PPT::layoutShapesByType(*layout, QStringLiteral("pic")).size(), 1);
    // A type that is not on the layout gives an empty list, and an unknown id gives null.
    EXPECT_TRUE(PPT::layoutShapesByType(*layout, QStringLiteral("title")).isEmpty());
    EXPECT_FALSE(PPT::layoutShapeById(*layout, QStringLiteral("3")));
}

} // namespace powerpointbuilderstest
