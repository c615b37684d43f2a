// The native Word writer, with the native reader as its counterpart and the
// converter's Word export as the other writer.
#include "ExportTestSupport.h"

#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPWordConverter.h"
#include "importexport/KPWordExport.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "office/KPWORDDocumentImporter.h"
#include "platform/Error.h"
#include "styles/PMFloatingStyle.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

using namespace exporttest;

QByteArray png(QColor color, int width, int height)
{
    return pngBytes(color, QSize(width, height));
}

// A null reference, another kind of reference and a note without text give an empty string, so a
// wrong kind of node fails the comparison in the test instead of crashing it.
QString noteText(const std::shared_ptr<KPReferenceNode> &reference)
{
    auto note = std::dynamic_pointer_cast<KPCommentNode>(reference);
    return note && note->text() ? note->text()->string() : QString();
}

// Unzips the Word file and decodes its body as UTF-8. Data that is no archive gives an empty
// string, which would satisfy a check that some text is absent. Such a check therefore says most
// beside one that finds text, as with A1 in the broken template test.
QString mainPart(const QByteArray &docx)
{
    auto archive = QNZipArchive::initWithData(docx);
    return archive ? QString::fromUtf8(archive->dataByPath(QStringLiteral("word/document.xml")))
                   : QString();
}

// Collects the first capture group of each match, in the order of the text and with duplicates
// kept. The pattern needs one pair of parentheses: with id="([^"]*)" the text id="7" adds 7 to the
// list.
QStringList matches(const QString &text, const QString &pattern)
{
    QStringList found;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found << it.next().captured(1);
    return found;
}

// The window's map (Root; A with A1; B) with one of every kind of content.
class NativeWordTest : public windowtest::WindowTest
{
protected:
    // Each test has its own folder, removed with the fixture. The exported resources, the files
    // the reader unpacks and the saved Word file all go below it, so no test finds another's
    // files.
    QTemporaryDir dir;
    AlertLog alerts;
    // write() reads this at the time of the call, so a test changes the entries first and exports
    // afterwards. A change stays for the later exports of the same test.
    QVariantMap options = KPExportOptions::wordExportOptions();
    // This and the floating picture are null until fill() has run.
    std::shared_ptr<KPCommentNode> floatingComment;
    std::shared_ptr<KPPictureNode> floatingPicture;

    // Adds the content that the tests count, so a new item here changes their expected numbers.
    // The three pictures, red on B, blue floating and green attached to A1, make four with the map
    // preview.
    void fill()
    {
        auto note = a->addTextnote();
        note->setText(platform::AttributedString(QStringLiteral("A's note")));
        note->setTitle(QStringLiteral("A's note"));
        auto picture = b->addPicture();
        // Every picture has its own colour and size, so a reader that mixed them up would be
        // noticed: the round trip knows this one by 40 by 20 and the others by their first pixel.
        picture->addPictureData(png(Qt::red, 40, 20), QStringLiteral("red.png"));
        picture->setTitle(QStringLiteral("Red"));
        // The angle brackets and the ampersand are special in XML, so this text survives only if
        // the writer escapes it and the reader undoes that.
        a1->addComment()->setText(
            platform::AttributedString(QStringLiteral("check <this> & that")));

        floatingComment = std::make_shared<KPCommentNode>();
        // The comment belongs to the document and not to a branch. Its tie to B is only the target
        // set below, which the export has to carry along with the offset.
        node()->addComment(floatingComment);
        floatingComment->setText(platform::AttributedString(QStringLiteral("Floating words")));
        floatingComment->setFloatingTargetNode(b.get());
        // The negative number shows that the sign survives and the fraction that the value is
        // rounded: (-12.0, 30.4) comes back as (-12, 30), and the bookmark that carries it ends in
        // -12_30_.
        floatingComment->floatingStyle()->setFloatingTargetOffset(QPointF(-12.0, 30.4));
        floatingPicture = std::make_shared<KPPictureNode>();
        node()->addPicture(floatingPicture);
        floatingPicture->addPictureData(png(Qt::blue, 30, 30), QStringLiteral("blue.png"));
        floatingPicture->setTitle(QStringLiteral("Blue"));
        floatingPicture->setFloatingTargetNode(a.get());
        floatingPicture->floatingStyle()->setFloatingTargetOffset(QPointF(5, 6));

        auto link = root->addAttachment();
        link->setTargetRef(QStringLiteral("http://example.org/plan"));
        link->setTitle(QStringLiteral("Example"));
        auto attached = a1->addAttachmentWithType(KPReferenceNode::SubtypePicture);
        attached->addPictureData(png(Qt::green, 10, 10), QStringLiteral("green.png"));
        attached->setTitle(QStringLiteral("Green"));
        auto button = b->addAttachment();
        button->setTargetRef(QStringLiteral("http://example.org/button"));
        button->setHtmlShowAsButton(true);

        // Two connections to one target, each with its own curve.
        auto first = b->addConnection();
        first->setTargetNode(a1.get());
        first->setTitle(QStringLiteral("B to A1"));
        // Four different numbers, so that swapped axes or swapped offsets would show after the
        // round trip.
        first->connectionStyle()->setConnectionOffset1(QPointF(1, 2));
        first->connectionStyle()->setConnectionOffset2(QPointF(3, 4));
        a->addConnection()->setTargetNode(a1.get());
    }

    // Without a branch the whole map is exported from its root. Files that go beside the document
    // land in the resources folder, which stays in place between calls, so a second call meets the
    // files of the first.
    QByteArray write(KPBranchNode *branch = nullptr)
    {
        return KPWordExport::exportToWord(
            *node(), branch ? branch : root.get(), options,
            [](const QString &, const QSizeF &, const QString &) {
                // The preview is the same picture whatever is asked for, so the result does not
                // depend on how the map is drawn.
                return png(Qt::yellow, 300, 200);
            },
            dir.filePath(QStringLiteral("resources")));
    }

    // Returns null when the importer can't be made. The check here can't be an ASSERT, because
    // gtest allows those only in functions that return nothing, so the caller has to assert the
    // result before using it.
    std::shared_ptr<KPDocumentNode> read(const QByteArray &docx)
    {
        platform::Error error;
        auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(docx, &error);
        EXPECT_TRUE(importer) << error.localizedFailureReason.toStdString();
        if (!importer)
            return nullptr;
        // Set before the nodes are made, since the picture attachments come back as files in this
        // folder and the test opens them there.
        importer->setEmbeddedFileFolder(dir.filePath(QStringLiteral("imported")));
        return importer->generateDocumentNode();
    }

    // The file is closed when the local object goes at the return, so its bytes are on disk before
    // a test starts another program on the path. A second call overwrites the first file.
    QString save(const QByteArray &docx)
    {
        const QString path = dir.filePath(QStringLiteral("native.docx"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(docx) == docx.size());
        return path;
    }
};

// Deliberate differences of the round trip: the map preview is not read
// back (it is tagged so); a link's title comes back as its target's last
// name unless the names of objects are shown; offsets are whole points;
// picture attachments come back as files in the reader's folder; an
// untitled connection carries its target's title.
TEST_F(NativeWordTest, AMapComesBackThroughTheNativeReader)
{
    fill();
    const auto document = read(write());
    ASSERT_TRUE(document);
    // The counts are asserted, not just expected, because the lines after them take the first
    // element or an index and an empty list would end the whole run.
    ASSERT_EQ(document->branches().size(), 1);
    const auto readRoot = document->branches().first();
    EXPECT_EQ(readRoot->title(), QStringLiteral("Root"));
    ASSERT_EQ(windowtest::titles(readRoot->branches()), QStringList({ "A", "B" }));
    const auto readA = readRoot->branches()[0];
    const auto readB = readRoot->branches()[1];
    ASSERT_EQ(windowtest::titles(readA->branches()), QStringList({ "A1" }));
    const auto readA1 = readA->branches()[0];

    ASSERT_EQ(readA->textnotes().size(), 1);
    // Only this text is trimmed, so blank space or a line end around the note is accepted; the
    // comments below have to match exactly.
    EXPECT_EQ(noteText(readA->textnotes().first()).trimmed(), QStringLiteral("A's note"));
    ASSERT_TRUE(readA1->comment());
    EXPECT_EQ(readA1->comment()->text()->string(), QStringLiteral("check <this> & that"));
    ASSERT_TRUE(readB->picture());
    EXPECT_EQ(readB->picture()->image().size(), QSize(40, 20));
    // The title given in fill() was Red. After the round trip the picture carries a text that
    // names its branch instead.
    EXPECT_EQ(readB->picture()->title(), QStringLiteral("Image for branch B"));

    ASSERT_EQ(document->pictures().size(), 1) << "the floating picture, not the map preview";
    auto picture = std::dynamic_pointer_cast<KPPictureNode>(document->pictures().first());
    EXPECT_EQ(picture->floatingTargetNode(), readA.get());
    EXPECT_EQ(picture->floatingStyle()->floatingTargetOffset(), QPointF(5, 6));
    EXPECT_EQ(picture->image().pixel(0, 0), QColor(Qt::blue).rgb());
    ASSERT_EQ(document->comments().size(), 1);
    auto comment = std::dynamic_pointer_cast<KPCommentNode>(document->comments().first());
    EXPECT_EQ(comment->floatingTargetNode(), readB.get());
    EXPECT_EQ(comment->text()->string(), QStringLiteral("Floating words"));
    EXPECT_EQ(comment->floatingStyle()->floatingTargetOffset(), QPointF(-12, 30));

    ASSERT_EQ(readRoot->attachments().size(), 1);
    EXPECT_TRUE(
        readRoot->attachments().first()->targetRef().endsWith(QStringLiteral("example.org/plan")));
    EXPECT_EQ(readRoot->attachments().first()->title(), QStringLiteral("plan"));
    ASSERT_EQ(readB->attachments().size(), 1);
    EXPECT_TRUE(readB->attachments().first()->htmlShowAsButton());
    ASSERT_EQ(readA1->attachments().size(), 1);
    const auto green = readA1->attachments().first();
    // The label and the title stand together without a space. The options test looks for the same
    // text to tell whether the attachment became a picture.
    EXPECT_EQ(green->title(), QStringLiteral("Attached pictureGreen"));
    EXPECT_EQ(QImage::fromData(contents(green->targetReferenceId())).pixel(0, 0),
        QColor(Qt::green).rgb());

    // Each connection to A1 is linked, with its own offsets.
    ASSERT_EQ(readB->connections().size(), 1);
    ASSERT_EQ(readA->connections().size(), 1);
    auto fromB = std::dynamic_pointer_cast<KPConnectionNode>(readB->connections().first());
    auto fromA = std::dynamic_pointer_cast<KPConnectionNode>(readA->connections().first());
    // The target is compared with the node just read, not with the fixture's own A1, so this shows
    // that the connection was resolved within the new document.
    EXPECT_EQ(fromB->targetNode(), readA1.get());
    EXPECT_EQ(fromA->targetNode(), readA1.get());
    EXPECT_EQ(fromB->title(), QStringLiteral("B to A1"));
    EXPECT_EQ(fromB->connectionStyle()->connectionOffset1(), QPointF(1, 2));
    EXPECT_EQ(fromB->connectionStyle()->connectionOffset2(), QPointF(3, 4));

    // A complete Word file is not taken for a run of Word paragraphs: the call gives a false
    // result for it.
    EXPECT_FALSE(KPWordExport::attributtedStringFromWordParagraphs(write()));
}

// Where the map preview, the table of contents and the page break go, and
// which picture attachments become pictures or links.
TEST_F(NativeWordTest, OptionsPlaceTheFrontMatterAndChooseAttachmentForms)
{
    fill();
    // This goes through the entry point for a window, which gets neither a preview function nor a
    // resources folder from the test.
    const QString body = mainPart(
        KPWordExport::exportToWordForWindowController(controller.get(), root.get(), options));
    const qsizetype title = body.indexOf(QStringLiteral("w:val=\"Title\""));
    const qsizetype map = body.indexOf(QStringLiteral("descr=\"Map preview\""));
    const qsizetype contents = body.indexOf(QStringLiteral("TOC \\o '1-3' \\h \\z"));
    const qsizetype pageBreak = body.indexOf(QStringLiteral("w:type=\"page\""));
    const qsizetype heading = body.indexOf(QStringLiteral("w:val=\"Heading1\""));
    // A text that isn't found has the position -1. As the chain starts at 0 and each step must be
    // greater, one absent part is enough to fail it: with no page break, contents < -1 is false.
    EXPECT_TRUE(
        0 <= title && title < map && map < contents && contents < pageBreak && pageBreak < heading)
        << title << " " << map << " " << contents << " " << pageBreak << " " << heading;

    // A branch below the root is the document's title, its own below it.
    const QString branchA = mainPart(write(a.get()));
    // The closing bracket after A makes this the whole title, and the pattern ties it to the
    // paragraph with the title style. A1 then moves up to the first heading level.
    EXPECT_TRUE(branchA.contains(
        QStringLiteral("<w:pStyle w:val=\"Title\"/></w:pPr><w:r><w:t xml:space=\"preserve\">A<")))
        << branchA.toStdString();
    EXPECT_TRUE(branchA.contains(QStringLiteral("Heading1\"/></w:pPr>")));
    EXPECT_FALSE(branchA.contains(QStringLiteral(">B<")));
    EXPECT_FALSE(mainPart(write(b.get())).contains(QStringLiteral("cnt_br")))
        << "B's connection leads to a branch left out";

    // One value of the attachment option with the forms expected for the green picture: 1 gives
    // only a link to the file in the resources folder, 2 only a picture in the document, 0
    // neither.
    struct Case
    {
        int pictureType;
        bool picture;
        bool link;
    };
    for (const Case &c :
        { Case { 1, false, true }, Case { 2, true, false }, Case { 0, false, false } }) {
        // The options outlive one turn of the loop, so the type is set anew each time; the other
        // two entries are the same for all three cases.
        options.insert(QStringLiteral("WordExport_ExportAttachedPictureType"), c.pictureType);
        options.insert(QStringLiteral("WordExport_NumberingUntil"), 0);
        options.insert(QStringLiteral("WordExport_ExportMapView"), false);
        const QString text = mainPart(write());
        EXPECT_EQ(text.contains(QStringLiteral("Attached pictureGreen")), c.picture)
            << c.pictureType;
        EXPECT_EQ(text.contains(QStringLiteral("resources/green.png")), c.link) << c.pictureType;
        EXPECT_TRUE(text.contains(QStringLiteral("TOC \\o '1-3'")))
            << "level 0 still lists three levels";
        EXPECT_FALSE(text.contains(QStringLiteral("Map preview")));
    }
}

// Bookmarks the sheet pairs get one number each, and a comment that cannot
// be added leaves no marks behind.
TEST_F(NativeWordTest, BookmarksPairUpAndCommentMarksNeedTheirComment)
{
    fill();
    // With this there are three connections but two targets, as A and B both lead to A1 and A1
    // leads to B. The count of two below would be three if bookmarks were made per connection.
    a1->addConnection()->setTargetNode(b.get());
    const QString text = mainPart(write());
    const QStringList starts = matches(text, QStringLiteral("<w:bookmarkStart w:id=\"([^\"]*)\""));
    QStringList ends = matches(text, QStringLiteral("<w:bookmarkEnd w:id=\"([^\"]*)\""));
    // A set drops duplicates, so equal sizes mean that no number is used twice.
    EXPECT_EQ(QSet<QString>(starts.begin(), starts.end()).size(), starts.size())
        << starts.join(' ').toStdString();
    // Bookmarks may nest or overlap, so ends can come in another order than starts. Sorting keeps
    // duplicates, and equal lists therefore mean one end for each start.
    std::sort(ends.begin(), ends.end());
    QStringList sorted = starts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, ends);
    EXPECT_FALSE(text.contains(QStringLiteral("!!!")));
    EXPECT_EQ(matches(text, QStringLiteral("w:name=\"(brt[^\"]*)\"")).size(), 2)
        << "two targets, one bookmark each";
    // Shows that the comment is there with the usual template, which gives the check with the
    // broken template its meaning.
    EXPECT_TRUE(text.contains(QStringLiteral("<w:commentReference w:id=\"1001\"/>")));

    // A template whose comments part is no XML takes no comment.
    QNZipArchive broken;
    // Exported with fresh default options and not with the fixture's, to get a well-formed package
    // to borrow parts from.
    auto shipped = QNZipArchive::initWithData(
        KPWordExport::exportToWord(*node(), root.get(), KPExportOptions::wordExportOptions()));
    ASSERT_TRUE(shipped);
    for (const QString &name :
        { QStringLiteral("[Content_Types].xml"), QStringLiteral("_rels/.rels"),
            QStringLiteral("word/_rels/document.xml.rels"), QStringLiteral("word/styles.xml") })
        broken.setDataForFilePath(shipped->dataByPath(name), name);
    // An empty body replaces the exported one, so whatever text the result holds comes from the
    // export under test.
    broken.setDataForFilePath(
        QByteArrayLiteral("<w:document xmlns:w=\"http://schemas.openxmlformats.org/"
                          "wordprocessingml/2006/main\"><w:body/></w:document>"),
        QStringLiteral("word/document.xml"));
    broken.setDataForFilePath(QByteArrayLiteral("not < xml"), QStringLiteral("word/comments.xml"));
    const QString templatePath = dir.filePath(QStringLiteral("broken.docx"));
    QFile file(templatePath);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(broken.getZipData());
    // Closed before the export opens the template by its path, otherwise part of the bytes could
    // still be in the buffer.
    file.close();
    options.insert(QStringLiteral("WordExport_UseCustomTemplate"), true);
    options.insert(QStringLiteral("WordExport_CustomTemplateFile"), templatePath);
    const QString withoutComment = mainPart(write());
    // A1 is the branch that has the comment. Finding it proves that the export went on, as a
    // failed one would give an empty text and pass the next check too.
    EXPECT_TRUE(withoutComment.contains(QStringLiteral("A1")));
    EXPECT_FALSE(withoutComment.contains(QStringLiteral("comment")))
        << withoutComment.toStdString();
}

// Links: "file:" targets become file URLs, percent-encoded in the field;
// connections to files are left out; an embedded file goes beside the
// document once per content, never over another file.
TEST_F(NativeWordTest, LinksAndEmbeddedFiles)
{
    auto file = a->addAttachment();
    file->setTargetRef(QStringLiteral("file:/tmp/a plan.txt"));
    auto external = b->addConnection();
    // This connection has a link to a file but no target node, so it has no branch to lead to and
    // gets no mark in the document.
    external->addRelatedLink()->setTargetRef(QStringLiteral("file:/tmp/other.ztd"));
    auto one = b->addAttachment();
    // The two files share a name but not their content. The expected names follow the order of
    // adding: B's file is same.bin, although A1 comes before B in the map.
    one->addPictureData(QByteArrayLiteral("first"), QStringLiteral("same.bin"));
    auto two = a1->addAttachment();
    two->addPictureData(QByteArrayLiteral("second"), QStringLiteral("same.bin"));

    const QString text = mainPart(write());
    // The same target appears in two forms: encoded in the field, where the space becomes %20, and
    // with a plain space in the text the reader of the document sees.
    EXPECT_TRUE(text.contains(QStringLiteral("HYPERLINK \"file:///tmp/a%20plan.txt\"")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("file:///tmp/a plan.txt</w:t>")));
    EXPECT_FALSE(text.contains(QStringLiteral("cnt_br")));

    const QDir resources(dir.filePath(QStringLiteral("resources")));
    // entryList sorts by name unless told otherwise, and the dot comes before the underscore,
    // which fixes the order expected here.
    EXPECT_EQ(resources.entryList(QDir::Files), QStringList({ "same.bin", "same_001.bin" }));
    EXPECT_EQ(contents(resources.filePath(QStringLiteral("same.bin"))), QByteArrayLiteral("first"));
    EXPECT_EQ(
        contents(resources.filePath(QStringLiteral("same_001.bin"))), QByteArrayLiteral("second"));
    // The folder already holds both files from the first export. Without the comparison by content
    // this call would add further numbered copies.
    write();
    EXPECT_EQ(resources.entryList(QDir::Files).size(), 2) << "equal files are reused";

    // Without a folder nothing outside the Word file could open them.
    const QString alone = mainPart(KPWordExport::exportToWord(*node(), root.get(), options));
    EXPECT_FALSE(alone.contains(QStringLiteral("same")));
}

// Two degrees of failure. An attachment that is no picture is left out with one warning on the
// document while the rest is written; a template that can't be opened ends the export with empty
// data and one alert.
TEST_F(NativeWordTest, FailuresEndTheExportOrLeaveOneObjectOut)
{
    auto broken = a->addAttachmentWithType(KPReferenceNode::SubtypePicture);
    broken->addPictureData(QByteArrayLiteral("no picture"), QStringLiteral("broken.png"));
    const QString text = mainPart(write());
    EXPECT_FALSE(text.contains(QStringLiteral("Attached picture")));
    EXPECT_TRUE(text.contains(QStringLiteral(">A1<")));
    ASSERT_EQ(node()->warnings().size(), 1);
    // The expected text is built from the same message table, with the attachment's target in
    // place of the placeholder, so the test doesn't depend on the wording.
    EXPECT_EQ(node()->warnings().first()->message(),
        KPWarningMessage(QStringLiteral("WordExportAttachedPictureNotFound"))
            .replace(QLatin1String("%@"), broken->targetRef()));

    options.insert(QStringLiteral("WordExport_UseCustomTemplate"), true);
    options.insert(QStringLiteral("WordExport_CustomTemplateFile"),
        dir.filePath(QStringLiteral("missing.dotx")));
    EXPECT_TRUE(write().isEmpty());
    // The alerts of both exports are counted, so a single one also shows that the unreadable
    // picture raised none.
    ASSERT_EQ(alerts.alerts.size(), 1);
    EXPECT_EQ(alerts.alerts.first(),
        QStringLiteral("Word Export | Failed to open Word template file missing.dotx"));
}

// python-docx reads the native file as another program would.
TEST_F(NativeWordTest, PythonDocxSeesHeadingsPicturesAndBookmarks)
{
    fill();
    const QString path = save(write());
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(ZT_FIXTURES "/office/docx_reader.py"), path });
    // A start that fails and a run of over a minute both end up here, as does exit code 3. Other
    // exit codes go on to the checks below, which print what was read.
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit
        || python.exitCode() == 3)
        GTEST_FAIL() << "python3 with python-docx is not installed (tools/packages.txt)";
    const QString read = QString::fromUtf8(python.readAllStandardOutput());
    const QStringList headings
        = read.split('\n').filter(QRegularExpression(QStringLiteral("^heading ")));
    EXPECT_EQ(
        headings, QStringList({ "heading 0 Root", "heading 1 A", "heading 2 A1", "heading 1 B" }))
        << read.toStdString();
    // Red, blue, green and the yellow map preview.
    EXPECT_TRUE(read.contains(QStringLiteral("pictures 4\n"))) << read.toStdString();
    // Most of these are only the beginning of a name, as the search is for contained text; the
    // offset of the floating comment is spelled out.
    for (const char *mark :
        { "bookmark _ZT3BP_30_15_0_0_", "bookmark _ZT3FP_", "bookmark cmt_fl_0_0_-12_30_",
            "bookmark img_at_", "bookmark brt", "bookmark cnt_br_" })
        EXPECT_TRUE(read.contains(QLatin1String(mark))) << mark;
}

// pandoc reads the headings and pictures; it keeps no unused bookmarks and
// merges no RTF chunks, so the notes are Word's alone.
TEST_F(NativeWordTest, PandocSeesHeadingsAndPictures)
{
    fill();
    const QString path = save(write());
    QProcess pandoc;
    pandoc.start(QStringLiteral("pandoc"),
        { QStringLiteral("-f"), QStringLiteral("docx"), QStringLiteral("-t"),
            QStringLiteral("json"), path });
    // Only a program that can't be started gets this message; one that starts but hangs fails the
    // assertion after it.
    if (!pandoc.waitForStarted(5000))
        GTEST_FAIL() << "pandoc is not installed (tools/packages.txt)";
    ASSERT_TRUE(pandoc.waitForFinished(60000));
    const QJsonArray blocks = QJsonDocument::fromJson(pandoc.readAllStandardOutput())
                                  .object()
                                  .value("blocks")
                                  .toArray();
    QStringList headers;
    QString all;
    for (const auto &block : blocks) {
        const QJsonObject object = block.toObject();
        // Images sit deep inside paragraphs, so they are counted in the text of all blocks. The
        // compact form has no spaces after the colons, which the search strings below rely on.
        all += QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        if (object.value("t") == QLatin1String("Header")) {
            // A pandoc header holds its level, its attributes and its inline elements, in this
            // order. A space element has no content and adds nothing, so a title of two words
            // would come out joined; the titles here have one word each.
            const QJsonArray c = object.value("c").toArray();
            QString words;
            for (const auto &inline_ : c.at(2).toArray())
                words += inline_.toObject().value("c").toString();
            headers << QStringLiteral("%1 %2").arg(c.at(0).toInt()).arg(words);
        }
    }
    // Root is not in the list because it is the document's title and not a heading.
    EXPECT_EQ(headers, QStringList({ "1 A", "2 A1", "1 B" })) << all.toStdString();
    EXPECT_EQ(all.count(QStringLiteral("\"t\":\"Image\"")), 4);
    // Pandoc makes a separate string of each word, so the search is for one word and not for the
    // whole comment.
    EXPECT_TRUE(all.contains(QStringLiteral("\"Floating\"")))
        << "floating comments are plain paragraphs";
}

// An office suite opens the native Word file and shows its headings.
TEST_F(NativeWordTest, AcceptedByAnOfficeSuite)
{
    fill();
    QString shown;
    // The same string serves as the text searched below and as the message when the call fails.
    ASSERT_TRUE(exporttest::officeSuiteText(save(write()), shown)) << shown.toStdString();
    for (const char *title : { "Root", "A1" })
        EXPECT_TRUE(shown.contains(QLatin1String(title))) << title << "\n" << shown.toStdString();
}

// The converter's Word file read natively gives the map's headings and notes.
TEST_F(NativeWordTest, AConverterWordFileReadsNatively)
{
    auto note = a->addTextnote();
    note->setText(platform::AttributedString(QStringLiteral("Converter note")));
    const QString path = dir.filePath(QStringLiteral("converter.docx"));
    // The converter writes the file itself, so the result is read back from the path; the alerts
    // are printed if that can't be read.
    KPWordConverter::saveAsDOCXFile(*node(), path, {}, options);
    const auto document = read(contents(path));
    ASSERT_TRUE(document) << alerts.alerts.join('\n').toStdString();
    QStringList outline;
    QString notes;
    for (KPBranchNode *branch : document->allBranches()) {
        // Two spaces for each level: B at level 1 gets two and A1 at level 2 gets four, so the
        // expected text checks the nesting as well as the order.
        outline << QString(branch->level() * 2, QLatin1Char(' ')) + branch->title();
        for (const auto &reference : branch->textnotes())
            notes += branch->title() + QStringLiteral(": ") + noteText(reference);
    }
    EXPECT_TRUE(outline.join('\n').contains(QStringLiteral("A\n    A1\n  B")))
        << outline.join('\n').toStdString();
    EXPECT_TRUE(notes.contains(QStringLiteral("A: Converter note"))) << notes.toStdString();
}

} // namespace
