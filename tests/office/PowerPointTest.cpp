/*
 * Imports small presentations made in memory and checks the document that comes out: its tree,
 * pictures, comments, links, attachments and warnings. The helpers write the XML of single shapes,
 * presentation() puts slides of them into a zip package, and import() runs the importer on the
 * bytes and reports its reason if it fails. The order of the slides matters, as the first one
 * becomes the root and the bullet lists are matched against the slides that follow. The first test
 * needs no package and checks the export tags and shape geometry directly.
 */
#include "office/KPPPTDocumentImporter.h"
#include "office/QNPowerPointElements.h"

#include "foundation/zip/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"
#include "styles/PMFloatingStyle.h"

#include <QDir>
#include <QTemporaryDir>
#include "model/KPWarning.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace powerpointtest {

namespace PPT = QNPowerPointElements;

// Goes on the root of each slide and notes part. The shape helpers return bare fragments without
// declarations, which can be parsed only inside such a root.
const QByteArray kNamespaces = "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                               "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                               "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

// The placeholder is a whole p:ph element, or empty for a free shape. All texts go in as they are,
// so a caller must pass text that is already valid XML. Each shape gets the id 2, so these tests
// tell shapes apart by name or placeholder and not by id.
QByteArray textShape(const QByteArray &name, const QByteArray &placeholder, const QByteArray &paragraphs)
{
    return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"" + name + "\"/><p:cNvSpPr/><p:nvPr>" + placeholder
        + "</p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>" + paragraphs + "</p:txBody></p:sp>";
}

QByteArray title(const QByteArray &text)
{
    return textShape("Title", "<p:ph type=\"title\"/>", "<a:p><a:r><a:t>" + text + "</a:t></a:r></a:p>");
}

// One paragraph for each text in a shape tagged as a bullet list. The importer compares these
// texts with the titles of the slides that follow, so their order and spelling decide the tree.
QByteArray bullets(const QList<QByteArray> &texts)
{
    QByteArray paragraphs;
    for (const QByteArray &text : texts)
        paragraphs += "<a:p><a:r><a:t>" + text + "</a:t></a:r></a:p>";
    return textShape("_KP_BulletList_", {}, paragraphs);
}

// The last argument is a relationship id, not a shape id, and the slide's relationships must
// define it. The name carries the export tag, if there is one, and the description becomes the
// title of a tagged picture.
QByteArray picture(const QByteArray &name, const QByteArray &description, const QByteArray &id)
{
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"9\" name=\"" + name + "\" descr=\"" + description
        + "\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + id
        + "\"/></p:blipFill><p:spPr/></p:pic>";
}

// Raw XML for one slide; empty fields are allowed and leave the matching place in the slide empty.
struct SlideSource
{
    QByteArray shapes;
    // Must define each r:id that the shapes use.
    QByteArray relationships;
    // Written to the name of p:cSld, where the importer recognises a preview slide by
    // "_KP_mindmap_".
    QByteArray name;
};

// A presentation of the slides, in order, each slide<n>.xml with its relationships.
QByteArray presentation(const QList<SlideSource> &slides, const QByteArray &extra = {})
{
    QNZipArchive archive;
    QByteArray overrides;
    QByteArray ids;
    QByteArray presentationRels;
    for (qsizetype i = 0; i < slides.size(); ++i) {
        // Slides count from 1, and the same number names the part, its relationships and its
        // relationship id in the presentation. The third slide is slide3.xml with rId3, so a link
        // in a test can name its target in advance.
        const QByteArray n = QByteArray::number(i + 1);
        overrides += "<Override PartName=\"/ppt/slides/slide" + n
            + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>";
        // Slide ids start at 256, the lowest value the format allows.
        ids += "<p:sldId id=\"" + QByteArray::number(256 + i) + "\" r:id=\"rId" + n + "\"/>";
        presentationRels += "<Relationship Id=\"rId" + n + "\" Type=\"t\" Target=\"slides/slide" + n + ".xml\"/>";
        archive.setDataForFilePath("<p:sld " + kNamespaces + "><p:cSld name=\"" + slides[i].name + "\"><p:spTree>"
                + slides[i].shapes + "</p:spTree></p:cSld></p:sld>",
            QStringLiteral("ppt/slides/slide%1.xml").arg(i + 1));
        // Written for each slide, with an empty list if it has no relationships.
        archive.setDataForFilePath("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                + slides[i].relationships + "</Relationships>",
            QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(i + 1));
    }
    // Comes after the loop because it needs the overrides gathered there; the two parts that
    // follow use the lists of ids and targets in the same way.
    archive.setDataForFilePath("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                               "<Default Extension=\"png\" ContentType=\"image/png\"/>"
                               "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/"
                               "vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>"
            + overrides + "</Types>",
        QStringLiteral("[Content_Types].xml"));
    archive.setDataForFilePath("<p:presentation " + kNamespaces + "><p:sldIdLst>" + ids + "</p:sldIdLst></p:presentation>",
        QStringLiteral("ppt/presentation.xml"));
    archive.setDataForFilePath("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
            + presentationRels + "</Relationships>",
        QStringLiteral("ppt/_rels/presentation.xml.rels"));
    // Present in each package whether a slide uses it or not. The bytes are no real PNG, so the
    // tests can check names, sizes from tags and saved files, but nothing that needs the pixels.
    archive.setDataForFilePath(QByteArrayLiteral("picture bytes"), QStringLiteral("ppt/media/image1.png"));
    // The notes of the first slide. The test that uses them writes no relationship from the slide
    // to this part and still expects the text on the first slide's branch.
    if (!extra.isEmpty())
        archive.setDataForFilePath(extra, QStringLiteral("ppt/notesSlides/notesSlide1.xml"));
    return archive.getZipData();
}

// Returns null after recording a failure, so each caller asserts the result before using it. The
// default folder does not exist; a test that expects a picture to be saved passes a real one.
std::shared_ptr<KPDocumentNode> import(const QByteArray &bytes, const QString &folder = QStringLiteral("/nonexistent"))
{
    platform::Error error;
    auto importer = KPPPTDocumentImporter::importerWithPPTXMLDocumentData(bytes, &error);
    // An EXPECT and a plain return, because the ASSERT macros return without a value and so cannot
    // be used in a function that returns one.
    EXPECT_TRUE(importer) << error.localizedFailureReason.toStdString();
    if (!importer)
        return nullptr;
    // Set before the document is made, since pictures are saved to this folder during that call.
    importer->setEmbeddedFileFolder(folder);
    auto document = importer->generateDocumentNode(&error);
    EXPECT_TRUE(document) << error.localizedFailureReason.toStdString();
    return document;
}

// Takes the direct children only, in their order; a deeper level needs a call of its own.
QStringList titles(const KPBranchNode &branch)
{
    QStringList result;
    for (const auto &child : branch.branches())
        result.append(child->title());
    return result;
}

TEST(PowerPointTest, exportTagsAndGeometry)
{
    // A button's name follows the tag directly and ends at the next underscore. In the other tags
    // the name stands between the prefix and the kind.
    EXPECT_EQ(PPT::nameFromKPExportTag(QStringLiteral("_KP_ButtonNext_x")), QStringLiteral("Next"));
    EXPECT_EQ(PPT::nameFromKPExportTag(QStringLiteral("_KP_Idea_branch_120_80")), QStringLiteral("Idea"));
    EXPECT_EQ(PPT::sizeFromKPExportTag(QStringLiteral("_KP_Idea_branch_120_80")), QSize(120, 80));
    // A comment tag ends in four numbers, the offset first and then the size, so 10_20_300_40
    // gives (10, 20) and 300 x 40. A branch tag has just the two numbers of its size.
    EXPECT_EQ(PPT::offsetFromKPExportTag(QStringLiteral("_KP_Note_Comment_10_20_300_40")), QPoint(10, 20));
    EXPECT_EQ(PPT::sizeFromKPExportTag(QStringLiteral("_KP_Note_Comment_10_20_300_40")), QSize(300, 40));
    // Without the leading underscore the name is no tag, and the result is the point (0, 0), not
    // an error.
    EXPECT_EQ(PPT::offsetFromKPExportTag(QStringLiteral("KP_Note_Comment_10_20_300_40")), QPoint());
    EXPECT_TRUE(PPT::nameFromKPExportTag(QStringLiteral("_KP")).isEmpty());

    const auto shape = platform::XMLDocument::fromData(
        "<p:sp " + kNamespaces + "><p:spPr><a:xfrm><a:off x=\"1\" y=\"2\"/><a:ext cx=\"30\" cy=\"40\"/></a:xfrm></p:spPr></p:sp>");
    EXPECT_EQ(PPT::shapeRect(*shape->rootElement()), QRect(1, 2, 30, 40));
    // The fraction is cut off and not rounded: 5.9 is stored as 5.
    PPT::setShapeRect(*shape->rootElement(), QRectF(5.9, 6, 70, 80));
    EXPECT_EQ(PPT::shapeRect(*shape->rootElement()), QRect(5, 6, 70, 80));

    PPT::Ids ids;
    const auto box = PPT::createTextShape(ids, platform::AttributedString(QStringLiteral("x")), QStringLiteral("Box"),
        QStringLiteral("body"), 1, true);
    const QString xml = box->XMLString();
    // The text box flag wins over the "body" type passed in, so no placeholder is written.
    EXPECT_TRUE(xml.contains(QStringLiteral("<p:cNvPr id=\"101\" name=\"Box\"/><p:cNvSpPr txBox=\"1\"/>"))) << xml.toStdString();
    EXPECT_FALSE(xml.contains(QStringLiteral("p:ph")));
    // Empty text is allowed, and the index 0 is written out instead of being left off.
    const auto placeholder = PPT::createTextShape(ids, {}, QStringLiteral("T"), QStringLiteral("title"), 0, false);
    EXPECT_TRUE(placeholder->XMLString().contains(QStringLiteral("<p:ph type=\"title\" idx=\"0\"/>")));
    // The counter holds the last id given out, not the next one: the box took 101 and the
    // placeholder 102.
    EXPECT_EQ(ids.shape, 102);
}

TEST(PowerPointTest, bulletListsBuildTheTree)
{
    // R lists A and B; C is not next, so B is made from the bullet and C and
    // the slide B go under the root.
    auto document = import(presentation({ { title("R") + bullets({ "A", "B" }), {}, {} }, { title("A"), {}, {} },
        { title("C"), {}, {} }, { title("B"), {}, {} } }));
    ASSERT_TRUE(document);
    // The first slide makes the only top branch looked at here; the other slides end up below it.
    auto root = document->branches().first();
    EXPECT_EQ(root->title(), QStringLiteral("R"));
    EXPECT_EQ(titles(*root), QStringList({ "A", "B", "C", "B" }));

    // Here the slides come in the order the lists ask for. A lists C and C is next, so it goes
    // under A; then the slide B meets the bullet of R that is still waiting and takes its place,
    // so no second B appears.
    document = import(presentation({ { title("R") + bullets({ "A", "B" }), {}, {} },
        { title("A") + bullets({ "C" }), {}, {} }, { title("C"), {}, {} }, { title("B"), {}, {} } }));
    ASSERT_TRUE(document);
    root = document->branches().first();
    EXPECT_EQ(titles(*root), QStringList({ "A", "B" }));
    EXPECT_EQ(titles(*root->branches().first()), QStringList({ "C" }));
}

TEST(PowerPointTest, taggedShapesComeBack)
{
    // Points through rId3 to slide3.xml, the third slide of the package made below.
    const QByteArray jump = "<a:p><a:r><a:rPr><a:hlinkClick r:id=\"rId3\" action=\"ppaction://hlinksldjump\"/></a:rPr>"
                            "<a:t>to second</a:t></a:r></a:p>";
    // The relationship rId4 exists, but its target slide9.xml is not in the package, so this link
    // can lead to no branch.
    const QByteArray jumpMissing = "<a:p><a:r><a:rPr><a:hlinkClick r:id=\"rId4\" action=\"ppaction://hlinksldjump\"/></a:rPr>"
                                   "<a:t>nowhere</a:t></a:r></a:p>";
    const QByteArray rels = "<Relationship Id=\"rId2\" Type=\"t\" Target=\"../media/image1.png\"/>"
                            "<Relationship Id=\"rId3\" Type=\"t\" Target=\"slide3.xml\"/>"
                            "<Relationship Id=\"rId4\" Type=\"t\" Target=\"slide9.xml\"/>";
    const QByteArray notes = "<p:notes " + kNamespaces + "><p:cSld><p:spTree>"
        + textShape("Notes", "<p:ph type=\"body\"/>", "<a:p><a:r><a:t>Speaker notes</a:t></a:r></a:p>")
        + "</p:spTree></p:cSld></p:notes>";
    // The folder and the picture saved in it are removed at the end of the test.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The first slide holds one shape of each kind the importer tells apart: a floating picture, a
    // branch picture, a comment, a box of links, an untagged picture and untagged text. The second
    // has only the name of a preview, and the third is the target of the jump.
    const auto document = import(presentation({ { title("Root") + picture("_KP_x_floating_5_6_30_40", "Flo", "rId2")
                                                       + picture("_KP_x_branch_120_80", "Bra", "rId2")
                                                       + textShape("_KP_u_Comment_10_20_300_10", {}, "<a:p><a:r><a:t>Note</a:t></a:r></a:p>")
                                                       + textShape("_KP_LinkTextBox_", {}, jump + jumpMissing)
                                                       + picture("photo", "", "rId2")
                                                       + textShape("Body", {}, "<a:p><a:r><a:t>Free text</a:t></a:r></a:p>"),
                                                     rels, {} },
                                                { {}, {}, "_KP_mindmap_" }, { title("Second"), {}, {} } },
                                     notes),
        folder.path());
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    EXPECT_EQ(titles(*root), QStringList({ "Second" })) << "the preview slide adds nothing";
    ASSERT_TRUE(root->picture());
    // The title comes from the picture's description and the size from its tag, 120_80, as the
    // image data itself holds no usable size.
    EXPECT_EQ(root->picture()->title(), QStringLiteral("Bra"));
    EXPECT_EQ(root->picture()->pictureStyle()->pictureSize(), QSizeF(120, 80));
    // The floating picture and the comment belong to the document and not to the root, each with
    // the offset from its tag: 5_6 and 10_20.
    ASSERT_EQ(document->pictures().size(), 1);
    auto floating = std::dynamic_pointer_cast<KPPictureNode>(document->pictures().first());
    EXPECT_EQ(floating->floatingStyle()->floatingTargetOffset(), QPointF(5, 6));
    ASSERT_EQ(document->comments().size(), 1);
    auto comment = std::dynamic_pointer_cast<KPCommentNode>(document->comments().first());
    EXPECT_EQ(comment->floatingStyle()->floatingTargetOffset(), QPointF(10, 20));
    ASSERT_EQ(root->connections().size(), 1) << "the link to a missing slide goes";
    // Compares nodes by address: the jump must end at the very branch made from the slide
    // "Second".
    EXPECT_EQ(std::dynamic_pointer_cast<KPConnectionNode>(root->connections().first())->targetNode(),
        root->branches().first().get());
    // The untagged picture becomes an attachment. Its description is empty, so the title is its
    // name.
    ASSERT_EQ(root->attachments().size(), 1);
    EXPECT_EQ(root->attachments().first()->title(), QStringLiteral("photo"));
    // Three pictures use the same image part, yet the folder holds a single file, named after that
    // part.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList({ QStringLiteral("image1.png") }));
    // Untagged text becomes a text note, while the speaker notes become the comment of the branch.
    ASSERT_EQ(root->textnotes().size(), 1);
    EXPECT_EQ(root->textnotes().first()->title(), QStringLiteral("Free text"));
    ASSERT_TRUE(root->comment());
    EXPECT_EQ(root->commentText(), QStringLiteral("Speaker notes"));
}

// A button's subtype follows its link, but for files only folder or file;
// each picture no reader takes leaves one warning.
TEST(PowerPointTest, buttonsTakeTheirLinksKindAndUntakenPicturesWarnOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Each link with the subtype expected for it. Only the first path exists and is a directory,
    // so it alone gives a folder; photo.png stays a plain file in spite of its ending.
    const QList<std::pair<QByteArray, qint32>> links { { "file:" + folder.path().toUtf8(), KPReferenceNode::SubtypeFolder },
        { "file:/nowhere/notes.xyz", KPReferenceNode::SubtypeFile }, { "file:/nowhere/photo.png", KPReferenceNode::SubtypeFile },
        { "mailto:a@example.org", KPReferenceNode::SubtypeMail }, { "https://example.org/", KPReferenceNode::SubtypeWeb } };
    QByteArray shapes = title("Root");
    QByteArray rels;
    // The relationship ids start at rId10 to stay clear of rId2, which the pictures use. For i = 0
    // this gives rId10, shape id 20, the name _KP_Button0 and the caption B0.
    for (qsizetype i = 0; i < links.size(); ++i) {
        const QByteArray id = "rId" + QByteArray::number(10 + i);
        shapes += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + QByteArray::number(20 + i) + "\" name=\"_KP_Button" + QByteArray::number(i)
            + "\"><a:hlinkClick r:id=\"" + id + "\"/></p:cNvPr><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/>"
            + "<a:p><a:r><a:t>B" + QByteArray::number(i) + "</a:t></a:r></a:p></p:txBody></p:sp>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"t\" Target=\"" + links[i].first + "\" TargetMode=\"External\"/>";
    }
    // Both names have the tag prefix but no kind the importer knows, so they are taken neither as
    // tagged pictures nor as attachments.
    shapes += picture("_KP_unknown_1", "", "rId2") + picture("_KP_unknown_2", "", "rId2");
    rels += "<Relationship Id=\"rId2\" Type=\"t\" Target=\"../media/image1.png\"/>";
    const auto document = import(presentation({ { shapes, rels, {} } }), folder.path());
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    // The count equals the number of links, which also shows that the two pictures were not
    // attached. It is asserted before the loop because at() must not run past the end.
    ASSERT_EQ(root->attachments().size(), links.size());
    for (qsizetype i = 0; i < links.size(); ++i) {
        const auto &attachment = root->attachments().at(i);
        EXPECT_EQ(attachment->title(), QStringLiteral("B%1").arg(i));
        EXPECT_TRUE(attachment->htmlShowAsButton());
        EXPECT_EQ(attachment->subtype(), links[i].second) << links[i].first.constData();
    }
    // Only this kind of warning is counted. The expected text is looked up by its key, so a new
    // wording does not break the test.
    qsizetype ignored = 0;
    for (const auto &warning : document->warnings())
        ignored += warning->message() == KPWarningMessage(QStringLiteral("PPImportPictureIgnored")) ? 1 : 0;
    EXPECT_EQ(ignored, 2);
}

TEST(PowerPointTest, untitledSlidesAndBadInput)
{
    auto document = import(presentation({ { {}, {}, {} } }));
    ASSERT_TRUE(document);
    // A slide without a title is named by its position counted from 0.
    EXPECT_EQ(document->branches().first()->title(), QStringLiteral("Slide 0"));

    platform::Error error;
    // Bytes that are no zip file give a null importer, and the reason is passed back in the error.
    EXPECT_FALSE(KPPPTDocumentImporter::importerWithPPTXMLDocumentData(QByteArrayLiteral("nope"), &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("failed to open PowerPoint zip arhcive"));
}

TEST(PowerPointTest, aPictureThatCannotBeSavedLinksWhereItWasMeantToGo)
{
    // No one, not even the superuser, makes files in /proc.
    if (!QFileInfo(QStringLiteral("/proc/self")).exists())
        GTEST_SKIP() << "no /proc here";
    // The picture is untagged, so it becomes an attachment and has to be saved to the folder,
    // which fails here.
    const auto document = import(presentation({ { title("Root") + picture("photo", "", "rId2"),
                                     "<Relationship Id=\"rId2\" Type=\"t\" Target=\"../media/image1.png\"/>", {} } }),
        QStringLiteral("/proc"));
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    ASSERT_EQ(root->attachments().size(), 1);
    // The attachment is kept although no file was written, and its link names the path the file
    // would have had.
    EXPECT_EQ(root->attachments().first()->targetRef(), QStringLiteral("file:/proc/image1.png"));
    ASSERT_EQ(document->warnings().size(), 1);
    // The warning belongs to the branch whose picture failed, so it can be traced to its place in
    // the tree.
    EXPECT_EQ(document->warnings().first()->owner(), root.get());
    EXPECT_TRUE(document->warnings().first()->message().contains(QStringLiteral("could not be saved")));
}

} // namespace powerpointtest
