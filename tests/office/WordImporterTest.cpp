/*
 * Runs the Word importers end to end on input built in memory and checks the node tree that comes
 * out. Small helpers produce paragraph, bookmark and picture XML, wordFile zips a body together
 * with its content types and relationships, and importFile opens those bytes, sets the folder for
 * embedded files and then generates the document. Cases that need just a body go through import;
 * those with extra parts or other namespace declarations call wordFile themselves. Bookmark names
 * and paragraph styles in the XML steer what the importer makes of each paragraph. The binary case
 * skips the zip and swaps a shared converter path, which it puts back at its end.
 */
#include "office/KPOfficeOutputFolder.h"
#include "office/KPWORDDocumentImporter.h"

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
#include "model/KPWarning.h"
#include "styles/PMFloatingStyle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::AttributedString;

// Encodes a real image, since one case expects the imported picture to decode to a non-null
// QImage. Size and colour are fixed because the function is called once to fill the package and
// again to compare the attachment's contents, and both calls have to give the same bytes.
QByteArray pngBytes()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Style and text go into the XML unescaped, so callers must pass strings without markup
// characters. The leading QByteArray makes each + a concatenation; two bare char pointers could
// not be added.
QByteArray paragraph(const char *style, const char *text)
{
    return QByteArray("<w:p><w:pPr><w:pStyle w:val=\"") + style + "\"/></w:pPr><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// The start and end marks belong together through the id, so bookmarks sharing a body need
// different ids. The content follows the start mark directly and may be runs or paragraph
// properties with runs after them, as the heading in the connections case shows.
QByteArray bookmarked(const char *name, int id, const QByteArray &inside)
{
    return "<w:p><w:bookmarkStart w:id=\"" + QByteArray::number(id) + "\" w:name=\"" + name + "\"/>" + inside
        + "<w:bookmarkEnd w:id=\"" + QByteArray::number(id) + "\"/></w:p>";
}

// Yields a run, not a paragraph, so it has to be placed inside a w:p. The embed id is the one
// wordFile relates to its PNG: pictures with different names still share the same bytes.
QByteArray picture(const char *name)
{
    return QByteArray("<w:r><w:drawing><a:graphic><a:graphicData><pic:pic><pic:nvPicPr><pic:cNvPr name=\"") + name
        + "\" descr=\"D\"/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"rId5\"/></pic:blipFill></pic:pic>"
          "</a:graphicData></a:graphic></w:drawing></w:r>";
}

// A Word package of that body; `rootOpen` replaces the document element's
// start tag, `relationships` and `entries` add to the document part's
// relationships and to the zip.
QByteArray wordFile(const QByteArray &body, const QByteArray &rootOpen = {}, const QByteArray &relationships = {},
    const QList<std::pair<QString, QByteArray>> &entries = {})
{
    QNZipArchive archive;
    // The Override marks which part is the main document, while the Default entries give types by
    // extension to the remaining parts, including an rtf or xml one passed in through the extra
    // entries.
    archive.setDataForFilePath(
        QByteArrayLiteral(
            "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Default Extension=\"png\" ContentType=\"image/png\"/>"
            "<Default Extension=\"rtf\" ContentType=\"application/rtf\"/>"
            "<Override PartName=\"/word/document.xml\" "
            "ContentType=\"application/vnd.openxmlformats-"
            "officedocument.wordprocessingml.document.main+xml\"/></Types>"),
        QStringLiteral("[Content_Types].xml"));
    // The closing tag is fixed, so a replacement start tag must open w:document and declare the
    // prefixes the body relies on, unless the body declares them itself.
    archive.setDataForFilePath((rootOpen.isEmpty()
                                       ? "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
                                         "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
                                         "xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
                                       : rootOpen)
            + "<w:body>" + body + "</w:body></w:document>",
        QStringLiteral("word/document.xml"));
    // Targets are relative to the folder of the document part: media/image1.png means
    // word/media/image1.png in the zip, and the targets callers add are resolved the same way.
    archive.setDataForFilePath(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId5\" Type=\"t\" Target=\"media/image1.png\"/>"
            + relationships + "</Relationships>",
        QStringLiteral("word/_rels/document.xml.rels"));
    archive.setDataForFilePath(pngBytes(), QStringLiteral("word/media/image1.png"));
    // Extra entries use full paths from the zip root, unlike the relative targets of the
    // relationships that point at them.
    for (const auto &[path, bytes] : entries)
        archive.setDataForFilePath(bytes, path);
    return archive.getZipData();
}

// A failed open is reported with EXPECT and a null result, because the fatal ASSERT macros return
// without a value and cannot be used in a function that returns one. Callers stop on the null with
// their own ASSERT_TRUE.
std::shared_ptr<KPDocumentNode> importFile(const QByteArray &file, const QString &folder = {})
{
    platform::Error error;
    auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(file, &error);
    EXPECT_TRUE(importer) << error.localizedFailureReason.toStdString();
    if (!importer)
        return nullptr;
    // The folder has to be set before the tree is generated: opening the data takes no folder, and
    // the embedded files are written while the nodes are made.
    importer->setEmbeddedFileFolder(folder);
    return importer->generateDocumentNode();
}

std::shared_ptr<KPDocumentNode> import(const QByteArray &body, const QString &folder = {})
{
    return importFile(wordFile(body), folder);
}

// Gives an empty string for a null reference, for a node that is no comment node and for a note
// without text, so a wrong tree shows up as a failed comparison and not as a null dereference.
QString noteText(const std::shared_ptr<KPReferenceNode> &reference)
{
    auto note = std::dynamic_pointer_cast<KPCommentNode>(reference);
    return note && note->text() ? note->text()->string() : QString();
}

TEST(WordImporterTest, headingsBuildTheTreeAndBodyTextTheNotes)
{
    // The first title names the root, and the two normal paragraphs after it merge into one note.
    // Heading3 directly after Heading1 skips a level, yet B still becomes a child of A; the
    // Heading2 that follows is then a sibling of B, not its parent. The last two paragraphs fall
    // under C, the most recent heading.
    const auto document = import(paragraph("Title", "Plan") + paragraph("Normal", "first line")
        + paragraph("Normal", "second") + paragraph("Heading1", "A") + paragraph("Heading3", "B")
        + paragraph("Heading2", "C") + paragraph("Title", "Again") + paragraph("Heading", "body"));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->branches().size(), 1);
    const auto root = document->branches().first();
    EXPECT_EQ(root->title(), QStringLiteral("Plan"));
    ASSERT_EQ(root->textnotes().size(), 1);
    EXPECT_EQ(noteText(root->textnotes().first()), QStringLiteral("first line\nsecond"));
    EXPECT_EQ(root->textnotes().first()->title(), QStringLiteral("first line"));

    ASSERT_EQ(root->branches().size(), 1);
    const auto a = root->branches().first();
    EXPECT_EQ(a->title(), QStringLiteral("A"));
    ASSERT_EQ(a->branches().size(), 2);
    EXPECT_EQ(a->branches()[0]->title(), QStringLiteral("B"));
    EXPECT_EQ(a->branches()[1]->title(), QStringLiteral("C"));
    const auto c = a->branches()[1];
    ASSERT_EQ(c->textnotes().size(), 1) << "a second title and a bare \"Heading\" are body text";
    EXPECT_EQ(noteText(c->textnotes().first()), QStringLiteral("Again\nbody"));
}

// A picture in body text joins the branch's last note as a picture of the
// note, with its own bytes under its own name; a rich-text chunk becomes a
// note titled with its first line's first 50 characters.
TEST(WordImporterTest, bodyPicturesJoinTheNoteAndChunksAreTitledByTheirFirstLine)
{
    const QByteArray chunk = "<w:altChunk r:id=\"rId6\"/>";
    // The line has 70 + 8 = 78 characters, well over the limit of 50, so the expected title is
    // fifty x's and shows that the cut is made.
    const QString line = QString(QLatin1Char('x')).repeated(70) + QStringLiteral(" the end");
    const QByteArray rtf = "{\\rtf1\\ansi " + line.toLatin1() + "\\par second line}";
    const auto document = importFile(wordFile(paragraph("Title", "Root")
            + paragraph("Normal", "Look:") + "<w:p>" + picture("shot.png") + "</w:p>" + chunk,
        {}, "<Relationship Id=\"rId6\" Type=\"t\" Target=\"chunk.rtf\"/>",
        { { QStringLiteral("word/chunk.rtf"), rtf } }));
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    // The picture paragraph adds no note of its own, as it joins \"Look:\"; the second note is the
    // chunk.
    ASSERT_EQ(root->textnotes().size(), 2);
    auto note = std::dynamic_pointer_cast<KPCommentNode>(root->textnotes().first());
    ASSERT_TRUE(note && note->text());
    const AttributedString text = *note->text();
    // A picture takes up one attachment character in the note's text, and the attributes at that
    // index carry its file. The name checked below comes from the drawing, not from the zip entry,
    // which is called image1.png.
    const qsizetype at = text.string().indexOf(AttributedString::AttachmentCharacter);
    ASSERT_GE(at, 0) << text.string().toStdString();
    const auto attachment = text.attributesAtIndex(at)
                                .value(AttributedString::Attachment)
                                .value<platform::TextAttachment>();
    EXPECT_EQ(attachment.fileName, QStringLiteral("shot.png"));
    EXPECT_EQ(attachment.contents, pngBytes());
    EXPECT_EQ(root->textnotes().last()->title(), line.left(50));
}

TEST(WordImporterTest, taggedPicturesAndComments)
{
    // The bookmark prefix decides what becomes of the content. _ZT3FP gives a picture floating on
    // the document, _ZT3BP the branch's own picture, cmt_fl a floating comment, and img_noimp is
    // left out. No heading follows the title, so the root is the target of everything here.
    const auto document = import(paragraph("Title", "Root") + bookmarked("_ZT3FP_10_20_30_40_uid", 1, picture("f.png"))
        + bookmarked("_ZT3BP_1_2_0_0_x", 2, picture("b.png")) + bookmarked("img_noimp_1", 3, picture("map.png"))
        + bookmarked("cmt_fl_1_2_5_6_x", 4, "<w:r><w:t>Floating note</w:t></w:r>"));
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    ASSERT_EQ(document->pictures().size(), 1) << "the map preview is not imported";
    auto floating = std::dynamic_pointer_cast<KPPictureNode>(document->pictures().first());
    ASSERT_TRUE(floating);
    EXPECT_EQ(floating->floatingTargetNode(), root.get());
    // The offset is the second pair of numbers in _ZT3FP_10_20_30_40_uid, hence 30 and 40.
    EXPECT_EQ(floating->floatingStyle()->floatingTargetOffset(), QPointF(30, 40));
    EXPECT_FALSE(floating->image().isNull());
    ASSERT_TRUE(root->picture());
    // The title is taken from the drawing's descr attribute, which the picture helper sets to D,
    // and not from the file name b.png.
    EXPECT_EQ(root->picture()->title(), QStringLiteral("D"));
    ASSERT_EQ(document->comments().size(), 1);
    EXPECT_EQ(std::dynamic_pointer_cast<KPCommentNode>(document->comments().first())->floatingTargetNode(), root.get());
}

TEST(WordImporterTest, connectionsReachTheirTargetsAndDanglingOnesGo)
{
    // A REF field names the bookmark it points to, and brt7 is the one around heading A. The same
    // field is used in two connections to check that a target keeps all of its links and not just
    // one.
    const QByteArray reference = "<w:r><w:instrText> REF brt7 \\h </w:instrText></w:r><w:r><w:t>to A</w:t></w:r>";
    const QByteArray missing = "<w:r><w:instrText> REF brt99 \\h </w:instrText></w:r><w:r><w:t>nowhere</w:t></w:r>";
    const auto document = import(bookmarked("brt7", 1,
                                     "<w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>A</w:t></w:r>")
        + paragraph("Heading1", "B") + bookmarked("cnt_br_1_2_3_4_1002", 2, reference)
        + bookmarked("cnt_br_0_0_0_0_1003", 3, reference) + bookmarked("cnt_br_0_0_0_0_1004", 4, missing));
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    // There is no title paragraph, so A and B hang below a root the importer supplies. The
    // connection paragraphs add no branches; they attach to B, the heading just before them.
    ASSERT_EQ(root->branches().size(), 2);
    const auto a = root->branches()[0];
    const auto b = root->branches()[1];
    ASSERT_EQ(b->connections().size(), 2) << "the one to a missing bookmark is removed";
    for (const auto &reference : b->connections()) {
        auto connection = std::dynamic_pointer_cast<KPConnectionNode>(reference);
        EXPECT_EQ(connection->targetNode(), a.get()) << "each connection to a target is linked";
    }
    auto first = std::dynamic_pointer_cast<KPConnectionNode>(b->connections().first());
    // In cnt_br_1_2_3_4_1002 the pairs are swapped against the offsets: the second pair, 3 and 4,
    // is the first offset, and the first pair, 1 and 2, is the second.
    EXPECT_EQ(first->connectionStyle()->connectionOffset1(), QPointF(3, 4));
    EXPECT_EQ(first->connectionStyle()->connectionOffset2(), QPointF(1, 2));
}

TEST(WordImporterTest, embeddedFilesGetFreeSafeNames)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // This subfolder does not exist yet, so the import has to create it before it can save
    // anything.
    const QString target = folder.filePath(QStringLiteral("out"));
    // Both pictures end up wanting the same name: the directory steps of the first are dropped,
    // which leaves escape.png inside the target folder, and the second then finds that name taken
    // and gets the suffix _001.
    const auto document = import(bookmarked("img_at_1_2_0_0_x", 1, picture("../../escape.png"))
            + bookmarked("img_at_1_2_0_0_y", 2, picture("escape.png")),
        target);
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    ASSERT_EQ(root->attachments().size(), 2);
    EXPECT_EQ(QDir(target).entryList(QDir::Files), QStringList({ QStringLiteral("escape.png"), QStringLiteral("escape_001.png") }));
    // The link must follow the renamed file; one built from the name in the document would open
    // the first picture.
    EXPECT_TRUE(root->attachments()[1]->targetRef().endsWith(QStringLiteral("escape_001.png")))
        << root->attachments()[1]->targetRef().toStdString();
    // A name made up of dots alone has no usable part and falls back to a fixed word. Backslashes
    // count as separators on each platform, so a Windows path is cut down to its last part.
    EXPECT_EQ(KPOfficeOutputFolder::safeComponent(QStringLiteral("..")), QStringLiteral("attachment"));
    EXPECT_EQ(KPOfficeOutputFolder::safeComponent(QStringLiteral("C:\\a\\b.txt")), QStringLiteral("b.txt"));
}

TEST(WordImporterTest, anEmbeddedFileThatCannotBeSavedStillLinksWhereItWasMeantToGo)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A regular file stands where a parent folder would be needed, so creating plain/sub fails
    // whoever runs the test.
    QFile plain(scratch.filePath(QStringLiteral("plain")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // No one, not even the superuser, makes files in /proc.
    const bool procfs = QFileInfo(QStringLiteral("/proc/self")).exists();
    struct Case
    {
        QString folder, link, why;
    };
    // The two rows fail at different stages. In the first the folder itself cannot be made, so
    // there is no path to give and the link holds just the name. In the second the folder exists
    // but the file cannot be written, so the link keeps the full path.
    const QList<Case> cases {
        { plain.fileName() + QStringLiteral("/sub"), QStringLiteral("file:x.png"), QStringLiteral("no folder: the picture's name") },
        { QStringLiteral("/proc"), QStringLiteral("file:/proc/x.png"), QStringLiteral("a failed write: the file's path") },
    };
    for (const Case &c : cases) {
        // Systems without procfs would fail this row at the folder stage instead, with a different
        // link, so it is skipped there.
        if (c.folder == QLatin1String("/proc") && !procfs)
            continue;
        const auto document = import(bookmarked("img_at_1_2_0_0_x", 1, picture("x.png")), c.folder);
        ASSERT_TRUE(document);
        const auto root = document->branches().first();
        // The attachment is kept even though nothing was saved; the single warning, owned by the
        // same branch, is how the loss is told to the user.
        ASSERT_EQ(root->attachments().size(), 1) << c.why.toStdString();
        EXPECT_EQ(root->attachments().first()->targetRef(), c.link) << c.why.toStdString();
        ASSERT_EQ(document->warnings().size(), 1);
        EXPECT_EQ(document->warnings().first()->owner(), root.get());
        EXPECT_TRUE(document->warnings().first()->message().contains(QStringLiteral("could not be saved")))
            << document->warnings().first()->message().toStdString();
    }
}

TEST(WordImporterTest, namespacesAreReadAsOneDocumentAndCommentsWhereTheDocumentRelatesThem)
{
    const QByteArray wordML = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
    // "w" is bound afresh on a paragraph: the first binding holds, so it is a
    // heading; a prefix first declared deep inside serves as well.
    const QByteArray body = "<w:p xmlns:w=\"urn:elsewhere\"><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr>"
                            "<w:r><w:t>Rebound</w:t></w:r><w:r><w:commentReference w:id=\"4\"/></w:r></w:p>"
                            "<x:p xmlns:x=\""
        + wordML + "\"><x:pPr><x:pStyle x:val=\"Heading1\"/></x:pPr><x:r><x:t>Inner</x:t></x:r></x:p>";
    // The id 4 matches the commentReference in the first heading. That reference adds nothing to
    // the heading's title, and the text arrives as the branch's comment.
    const QByteArray comments = "<w:comments xmlns:w=\"" + wordML
        + "\"><w:comment w:id=\"4\"><w:p><w:r><w:t>Said here</w:t></w:r></w:p></w:comment></w:comments>";
    // The root declares w alone, so the x prefix is known just from the paragraph that carries it.
    // The comments part sits under an unusual path, word/notes/remarks.xml, and can be found only
    // through its relationship.
    const auto document = importFile(wordFile(body, "<w:document xmlns:w=\"" + wordML + "\">",
        "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "comments\" Target=\"notes/remarks.xml\"/>",
        { { QStringLiteral("word/notes/remarks.xml"), comments } }));
    ASSERT_TRUE(document);
    const auto root = document->branches().first();
    ASSERT_EQ(root->branches().size(), 2);
    const auto rebound = root->branches()[0];
    EXPECT_EQ(rebound->title(), QStringLiteral("Rebound"));
    EXPECT_EQ(root->branches()[1]->title(), QStringLiteral("Inner"));
    ASSERT_TRUE(rebound->comment());
    ASSERT_TRUE(rebound->comment()->text());
    EXPECT_EQ(rebound->comment()->text()->string(), QStringLiteral("Said here"));

    QList<std::pair<QString, QString>> found;
    const auto xml = platform::XMLDocument::fromData(
        "<a xmlns:p=\"u1\"><b xmlns:q=\"u2\"><c xmlns:p=\"u3\"/></b><d xmlns=\"u4\"/></a>", platform::XMLDocument::Strict);
    ASSERT_TRUE(xml);
    KPWORDDocumentImporter::allNamespacesForXMLElement(*xml->rootElement(), found);
    // Declarations are listed in document order, outer elements first. A prefix bound twice
    // appears twice, so p comes with u1 and later with u3, and a default namespace has an empty
    // prefix. Taking the first match for a prefix thus gives the outermost binding here.
    EXPECT_EQ(found, (QList<std::pair<QString, QString>> { { "p", "u1" }, { "q", "u2" }, { "p", "u3" }, { "", "u4" } }));
}

TEST(WordImporterTest, unreadableInputEndsWithAnError)
{
    platform::Error error;
    EXPECT_FALSE(KPWORDDocumentImporter::importerWithWordXMLDocumentData(QByteArrayLiteral("plain text"), &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("failed to open Word zip arhcive"));

    // A package without a document part still gives a map.
    QNZipArchive archive;
    // The bytes form a valid zip, so opening succeeds, unlike the plain text above; the missing
    // document part matters only when the tree is generated.
    archive.setDataForFilePath(QByteArrayLiteral("x"), QStringLiteral("a.txt"));
    auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(archive.getZipData(), &error);
    ASSERT_TRUE(importer);
    const auto document = importer->generateDocumentNode();
    EXPECT_EQ(document->branches().first()->title(), QStringLiteral("Root"));
}

TEST(WordImporterTest, binaryDocumentsReadThroughTheTextReader)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString script = folder.filePath(QStringLiteral("reader.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The script ignores its input and prints a fixed text, so the result does not depend on an
    // installed converter. The doubled backslashes leave \\t and \\n for the shell's printf to
    // expand.
    file.write("#!/bin/sh\nprintf '\\tTabbed start\\nmore'\n");
    // Closing flushes the script and ends the write access; Linux refuses to execute a file that
    // is still open for writing. The execute permission is added next, as a newly created file
    // lacks it.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // converterProgram returns a reference to a setting shared by all users of this importer, so
    // the old value is kept for the last line to put back.
    const QString original = KPWORDBINARYDocumentImporter::converterProgram();
    KPWORDBINARYDocumentImporter::converterProgram() = script;
    platform::Error error;
    auto importer = KPWORDBINARYDocumentImporter::importerWithWordBinaryDocumentData(QByteArrayLiteral("doc"), &error);
    ASSERT_TRUE(importer) << error.localizedFailureReason.toStdString();
    const auto document = importer->generateDocumentNode();
    const auto root = document->branches().first();
    // With no title to take, the root keeps its default one and the whole text, leading tab
    // included, goes into the note.
    EXPECT_EQ(root->title(), root->defaultTitle()) << "the text starts with a tab: no title";
    EXPECT_EQ(noteText(root->textnotes().first()), QStringLiteral("\tTabbed start\nmore"));

    // Nothing was created under this name, so the converter cannot start. Only the beginning of
    // the reason is compared, which leaves the rest of the message free to vary.
    KPWORDBINARYDocumentImporter::converterProgram() = folder.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(KPWORDBINARYDocumentImporter::importerWithWordBinaryDocumentData(QByteArrayLiteral("doc"), &error));
    EXPECT_TRUE(error.localizedFailureReason.startsWith(QStringLiteral("failed to open Word binary file. ")));
    KPWORDBINARYDocumentImporter::converterProgram() = original;
}

} // namespace
