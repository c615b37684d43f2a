/*
 * Builds a small map carrying comments, notes, pictures, links, a button, an embedded file and
 * connections, writes it as a PowerPoint package and checks what comes out. The fixture prepares
 * the map before each test, its write helper turns the map into package bytes, and its read helper
 * turns such bytes back into a document. Two documents are compared by flattening them into lines
 * of text, one per branch, so that a mismatch shows up as readable text. Other tests open the
 * package and query its slides, relationships and timing directly, or hand the saved file to an
 * office suite or to Python scripts. Everything written to disk goes below one temporary folder
 * owned by the fixture.
 */
#include "ExportTestSupport.h"
#include "support/MovieFixture.h"

#include "foundation/graphics/NSImageConvenientSaving.h"
#include "importexport/KPExportOptions.h"
#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPCVTDocumentImporter.h"
#include "importexport/KPPowerPointExport.h"
#include "importexport/KPPowerPointExporter.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "office/KPPPTDocumentImporter.h"
#include "office/QNOfficePackage.h"
#include "platform/Error.h"
#include "platform/XMLDocument.h"
#include "styles/PMFloatingStyle.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace nativepowerpointtest {

using windowtest::branchTitledIn;

// Gives PNG bytes of a single colour. The default size is what the round trip later expects as
// "picture=40x20", so changing it means changing that expectation too.
QByteArray png(QColor color, QSize size = QSize(40, 20))
{
    QImage image(size, QImage::Format_ARGB32);
    // A QImage made from a size has uninitialised pixels, so it has to be filled before it is
    // encoded.
    image.fill(color);
    return ConvenientSaving::PNGRepresentation(image);
}

// The map as lines: each branch indented by level with what it carries.
// Loosely: buttons as links, floating pictures without title and offset.
void describe(KPDocumentNode &document, KPBranchNode &branch, int depth, QStringList &lines, bool loose)
{
    // Two spaces per level: A1 sits below A, which sits below Root, so its line starts with four
    // spaces.
    QString line = QString(depth * 2, QLatin1Char(' ')) + branch.title();
    if (branch.comment())
        line += QStringLiteral(" comment=") + branch.comment()->title();
    for (const auto &note : branch.textnotes()) {
        // The cast gives null for a note that is not a comment node, and then the title stands in
        // for the text. Trimming applies to either one and removes the line break that a note's
        // last paragraph gains on the way back.
        auto *comment = qobject_cast<KPCommentNode *>(note.get());
        line += QStringLiteral(" note=") + (comment && comment->text() ? comment->text()->string() : note->title()).trimmed();
    }
    if (branch.picture())
        line += QStringLiteral(" picture=%1x%2").arg(branch.picture()->image().width()).arg(branch.picture()->image().height());
    for (const auto &attachment : branch.attachments()) {
        QString target = attachment->targetRef();
        target = target.section(QLatin1Char('/'), -1);
        line += (attachment->htmlShowAsButton() && !loose ? QStringLiteral(" button=") : QStringLiteral(" link="))
            + attachment->title() + QLatin1Char('>') + target;
    }
    for (const auto &reference : branch.connections()) {
        auto *connection = qobject_cast<KPConnectionNode *>(reference.get());
        // A connection whose target got lost prints "?", so it shows as a difference in the lines
        // instead of crashing the test.
        line += QStringLiteral(" to=") + (connection && connection->targetNode() ? connection->targetNode()->title() : QStringLiteral("?"));
    }
    // Floating comments and pictures are looked up through the document by the branch they are
    // linked to, not through the branch's own lists.
    for (const auto &node : document.commentsLinkedTo(&branch))
        line += QStringLiteral(" floatingcomment=") + qobject_cast<KPCommentNode *>(node.get())->title();
    for (const auto &node : document.picturesLinkedTo(&branch)) {
        auto *picture = qobject_cast<KPPictureNode *>(node.get());
        // The offset is read in loose mode as well, so a linked picture needs a floating style in
        // both modes.
        const QPointF offset = picture->floatingStyle()->floatingTargetOffset();
        line += loose ? QStringLiteral(" floatingpicture")
                      : QStringLiteral(" floatingpicture=%1@%2,%3").arg(picture->title()).arg(offset.x()).arg(offset.y());
    }
    // The line goes in before the children are visited, so a parent stands directly above its
    // sub-branches.
    lines.append(line);
    for (const auto &child : branch.branches())
        describe(document, *child, depth + 1, lines, loose);
}

// Each root starts at depth 0. The result is compared as a whole list, so the order of branches,
// and of the items within a branch, counts as well as their content.
QStringList described(KPDocumentNode &document, bool loose = false)
{
    QStringList lines;
    for (const auto &root : document.rootBranches())
        describe(document, *root, 0, lines, loose);
    return lines;
}

// Shared set-up and helpers for the tests below. The branches root, a, b and a1, as well as node()
// and the controller, are not declared here but come from the base class.
class NativePowerPointTest : public windowtest::WindowTest
{
protected:
    // GoogleTest makes a new fixture object for each test and QTemporaryDir deletes its directory
    // when destroyed, so files from one test are not seen by the next.
    QTemporaryDir folder;
    // Only a path; nothing is created here. A test that wants a file there before exporting has to
    // make the directory first.
    QString resources() const { return folder.filePath(QStringLiteral("resources")); }

    void SetUp() override
    {
        // Has to come first, because the lines below already use the branches of the base class.
        windowtest::WindowTest::SetUp();
        root->addComment()->setTitle(QStringLiteral("The whole map"));
        b->addTextnote()->setText(platform::AttributedString(QStringLiteral("Call the printer")));
        a->addPicture()->addPictureData(png(Qt::red), QStringLiteral("red.png"));

        auto site = a->addAttachmentWithType(KPReferenceNode::SubtypeWeb);
        // The ampersand is deliberate: it must be escaped in the package's XML and still come back
        // as a plain one, which the round trip checks.
        site->setTargetRef(QStringLiteral("http://example.org/a?b=1&c=2"));
        site->setTitle(QStringLiteral("Site"));
        auto help = b->addAttachmentWithType(KPReferenceNode::SubtypeWeb);
        help->setTargetRef(QStringLiteral("http://example.org/help"));
        help->setTitle(QStringLiteral("Help"));
        // Makes this attachment print as "button=" instead of "link=" in strict mode, and keeps it
        // out of the links that SortingAndSlideNumbers collects.
        help->setHtmlShowAsButton(true);
        auto embedded = a1->addAttachmentWithType(KPReferenceNode::SubtypeText);
        // These bytes and this name matter to EmbeddedFilesReuseOnlyEqualBytes, which puts a
        // different words.txt in the way and looks for "first words" under another name.
        embedded->addPictureData(QByteArrayLiteral("first words"), QStringLiteral("words.txt"));
        embedded->setTitle(QStringLiteral("Words"));

        // Two connections to one target, one of them from a sub-branch.
        a->addConnection()->setTargetNode(b.get());
        a1->addConnection()->setTargetNode(b.get());
        b->addConnection()->setTargetNode(root.get());

        auto floating = std::make_shared<KPPictureNode>();
        // Added to the document and then tied to b by its target, so it floats beside the branch
        // and is separate from a branch's own picture, such as the red one on a.
        node()->addPicture(floating);
        floating->setFloatingTargetNode(b.get());
        floating->addPictureData(png(Qt::blue), QStringLiteral("blue.png"));
        floating->setTitle(QStringLiteral("Blue"));
        floating->floatingStyle()->setFloatingTargetOffset(QPointF(30, -12));
        auto words = std::make_shared<KPCommentNode>();
        node()->addComment(words);
        words->setTitle(QStringLiteral("Floating words"));
        words->setFloatingTargetNode(a.get());
    }

    QVariantMap options(bool mapView = false)
    {
        // This is a copy, so the three inserts below change only this run's options and leave the
        // defaults as they are.
        QVariantMap set = KPExportOptions::powerPointExportOptions();
        set.insert(QStringLiteral("PowerPointExport_ExportMapView"), mapView);
        set.insert(QStringLiteral("PowerPointExportOption_IncludeHyperlinks"), true);
        set.insert(QStringLiteral("PowerPointExportOption_IncludeTextFiles"), true);
        return set;
    }

    // Exports from the root down. Without a map argument a null image is passed; embedded files
    // are written to the resources directory, beside the returned bytes.
    QByteArray write(const QVariantMap &set, const QImage &map = {})
    {
        KPPowerPointExport writer;
        return writer.exportDocument(*node(), set, root->uniqueId(), resources(), map);
    }

    // Gives null when no importer can be made from the bytes, so callers assert on the result
    // before using it. Files embedded in the presentation have a folder of their own, apart from
    // the export's resources.
    std::shared_ptr<KPDocumentNode> read(const QByteArray &pptx)
    {
        platform::Error error;
        auto importer = KPPPTDocumentImporter::importerWithPPTXMLDocumentData(pptx, &error);
        if (!importer)
            return nullptr;
        importer->setEmbeddedFileFolder(folder.filePath(QStringLiteral("imported")));
        return importer->generateDocumentNode(&error);
    }

    // The local QFile is flushed and closed as the function returns, so the path can be handed
    // straight to another process.
    QString saved(const QByteArray &bytes, const QString &name)
    {
        const QString path = folder.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }
};

// An office suite opens the native presentation and shows its slides' titles.
TEST_F(NativePowerPointTest, AcceptedByAnOfficeSuite)
{
    QString shown;
    ASSERT_TRUE(exporttest::officeSuiteText(saved(write(options()), QStringLiteral("suite.pptx")), shown)) << shown.toStdString();
    for (const char *title : { "Root", "A1" })
        EXPECT_TRUE(shown.contains(QLatin1String(title))) << title << "\n" << shown.toStdString();
}

TEST_F(NativePowerPointTest, RoundTripThroughTheNativeReaderKeepsTheMap)
{
    // The expected lines are the same for both passes, so a map slide must not come back as a
    // branch of its own.
    for (const bool mapView : { false, true }) {
        SCOPED_TRACE(mapView ? "with the map slide" : "without the map slide");
        const QByteArray pptx = write(options(mapView), mapView ? QImage::fromData(png(Qt::green, QSize(300, 200))) : QImage());
        ASSERT_FALSE(pptx.isEmpty());
        const auto back = read(pptx);
        ASSERT_TRUE(back);
        // Deliberate differences: embedded files come back as links to the
        // files written beside the presentation; the branch picture keeps its
        // pixels; a text note's last paragraph ends in a line break; a
        // floating comment's offset is not compared (its style has none).
        const QStringList expected {
            QStringLiteral("Root comment=The whole map"),
            QStringLiteral("  A picture=40x20 link=Site>a?b=1&c=2 to=B floatingcomment=Floating words"),
            QStringLiteral("    A1 link=Words>words.txt to=B"),
            QStringLiteral("  B note=Call the printer button=Help>help to=Root floatingpicture=Blue@30,-12"),
        };
        EXPECT_EQ(described(*back), expected);
    }
}

TEST_F(NativePowerPointTest, TheWindowsExportDrawsItsMapOnTheFirstSlide)
{
    // The call returns a reference, so this assignment stores the options for the controller. The
    // export below takes none as an argument.
    KPPowerPointExport::exportOptionsForWindowController(*controller) = options(true);
    KPPowerPointExport writer;
    // Starts at a instead of the root, which is why the first slide is titled A and only A1 is
    // left below it when the package is read back.
    const QByteArray pptx = writer.exportToPowerPoint(*controller, a->uniqueId(), resources());
    auto package = QNOfficePackage::officePackageWithData(pptx);
    ASSERT_TRUE(package);
    QNOfficePackagePart *first = package->partForPath(QStringLiteral("/ppt/slides/slide1.xml"));
    ASSERT_TRUE(first);
    QNPowerPointElements::Slide slide(*first);
    EXPECT_EQ(slide.slideName(), QLatin1String(PowerPointShapeNames::kMapPreviewSlide));
    EXPECT_EQ(slide.slideTitle(), QStringLiteral("A"));
    const auto pictures = QNPowerPointElements::elements(*slide.root(), QStringLiteral("//p:pic"));
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(QNPowerPointElements::imageName(*pictures.first()), QLatin1String(PowerPointShapeNames::kMapPreviewPicture));
    // QImage::fromData gives a null image for bytes it can't decode, so this follows the relation
    // from the picture to its data and proves that the data is an image.
    EXPECT_FALSE(QImage::fromData(slide.dataForRelationId(QNPowerPointElements::imageRelationId(*pictures.first()))).isNull());
    // The reader skips the map slide: the branch and its sub-branch come back.
    const auto back = read(pptx);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->rootBranches().size(), 1);
    EXPECT_EQ(back->rootBranches().first()->title(), QStringLiteral("A"));
    EXPECT_EQ(windowtest::titles(back->rootBranches().first()->branches()), QStringList { QStringLiteral("A1") });
}

// A video attached to a topic plays on the topic's slide: a picture of the
// movie's first frame linked to the movie, started by the slide's timing.
TEST_F(NativePowerPointTest, AVideoPlaysOnItsTopicsSlide)
{
    const QString movie = folder.filePath(QStringLiteral("clip.avi"));
    // Two frames of clearly different colours, red first and then blue, so the poster's colour
    // tells which frame was taken.
    ASSERT_TRUE(moviefixture::writeMovie(movie, { QColor(200, 30, 40), QColor(20, 40, 220) }, 64, 48));
    auto clip = b->addAttachmentWithType(KPReferenceNode::SubtypeVideo);
    // The target is stored as "file:" plus the bare path, while the relationship is expected below
    // as an encoded URL built by QUrl::fromLocalFile.
    clip->setTargetRef(QStringLiteral("file:") + movie);
    clip->setTitle(QStringLiteral("Clip"));
    QVariantMap set = options();
    set.insert(QStringLiteral("PowerPointExportOption_VideoExportMethod"), 2);
    auto package = QNOfficePackage::officePackageWithData(write(set));
    ASSERT_TRUE(package);

    const QList<QNOfficePackagePart *> slides = QNPowerPointElements::slides(
        *package, *package->partForPath(QStringLiteral("/ppt/presentation.xml")));
    // Stays null if no slide is titled B; the assertion after the loop then ends the test before
    // the pointer is used.
    QNOfficePackagePart *slidePart = nullptr;
    for (QNOfficePackagePart *part : slides) {
        if (QNPowerPointElements::Slide(*part).slideTitle() == QStringLiteral("B"))
            slidePart = part;
    }
    ASSERT_TRUE(slidePart);
    QNPowerPointElements::Slide slide(*slidePart);
    // Selects only pictures that carry a video file reference. The floating blue picture is linked
    // to the same branch and must not be counted.
    const auto videos = QNPowerPointElements::elements(*slide.root(), QStringLiteral("//p:pic[p:nvPicPr/p:nvPr/a:videoFile]"));
    ASSERT_EQ(videos.size(), 1);
    const auto &video = *videos.first();
    EXPECT_EQ(QNPowerPointElements::imageName(video), QStringLiteral("Clip"));
    const QNOfficePackageRelationship *link
        = slidePart->relationshipForID(QNPowerPointElements::mediaAttachmentRelationId(video));
    ASSERT_TRUE(link);
    // External means that the package holds a link to the movie, not the movie's bytes.
    EXPECT_EQ(link->targetMode, QNOfficePackageRelationship::External);
    EXPECT_EQ(link->targetPath, QUrl::fromLocalFile(movie).toString(QUrl::FullyEncoded));
    const QImage poster = QImage::fromData(slide.dataForRelationId(QNPowerPointElements::imageRelationId(video)));
    // A fatal check, because the next line reads a pixel at the centre, which exists only if the
    // poster has the movie's size.
    ASSERT_EQ(poster.size(), QSize(64, 48));
    // The first frame has a red value of 200 and the second of 20. A bound of 150 tells them apart
    // and leaves room for the colour shift of lossy compression.
    EXPECT_GT(qRed(poster.pixel(32, 24)), 150);
    const auto names = QNPowerPointElements::elements(video, QStringLiteral("p:nvPicPr/p:cNvPr"));
    ASSERT_EQ(names.size(), 1);
    // A missing attribute becomes an empty string, which the next assertion turns into a failure.
    const QString id = names.first()->attributeValue(QStringLiteral("id")).value_or(QString());
    ASSERT_FALSE(id.isEmpty());
    // The timing names the shape it plays by id. If the picture's id were 7, the query would look
    // for a p:spTgt whose spid is '7'; an id that differs between the two places finds nothing.
    EXPECT_FALSE(QNPowerPointElements::elements(
        *slide.root(), QStringLiteral("//p:timing//p:spTgt[@spid='%1']").arg(id))
                     .isEmpty())
        << QString::fromUtf8(slidePart->data()).toStdString();
}

TEST_F(NativePowerPointTest, PresentationPassesTheOutsideChecks)
{
    const QByteArray pptx = write(options(true), QImage::fromData(png(Qt::green, QSize(300, 200))));
    const QString path = saved(pptx, QStringLiteral("native.pptx"));
    // The script is run as if started from the command line: sys.argv is rebuilt so that the
    // package path is its first argument, and the run name '__main__' lets a main guard in it take
    // effect.
    const auto verdict = exporttest::python(QStringLiteral("import runpy, sys; sys.argv = ['check', sys.argv[1]]; "
                                                           "runpy.run_path('%1/office/check_package.py', run_name='__main__')")
                                                .arg(QStringLiteral(ZT_FIXTURES)),
        path);
    // GTEST_FAIL returns from the test, so the verdict is dereferenced below only when there is
    // one.
    if (!verdict)
        GTEST_FAIL() << "python3 is not installed (tools/packages.txt)";
    EXPECT_EQ(*verdict, QStringLiteral("ok"));
    // Extracts each .xml and .rels entry into a temporary directory and runs xmllint on it.
    // Entries with a non-zero exit code are collected by name, so the output is either "ok" or the
    // list of parts that don't parse.
    const auto lint = exporttest::python(QStringLiteral("import sys, zipfile, subprocess, tempfile\n"
                                                        "bad = []\n"
                                                        "with tempfile.TemporaryDirectory() as d:\n"
                                                        "    z = zipfile.ZipFile(sys.argv[1])\n"
                                                        "    for n in z.namelist():\n"
                                                        "        if n.endswith(('.xml', '.rels')):\n"
                                                        "            p = z.extract(n, d)\n"
                                                        "            if subprocess.call(['xmllint', '--noout', p], stderr=subprocess.DEVNULL):\n"
                                                        "                bad.append(n)\n"
                                                        "print(' '.join(bad) or 'ok')\n"),
        path);
    EXPECT_EQ(*lint, QStringLiteral("ok"));
}

TEST_F(NativePowerPointTest, EachJumpNamesTheSlideItsTargetGot)
{
    // The map slide comes first and pushes the branch slides back by one, so a jump numbered
    // without regard to it would lead to the wrong slide in one of the two passes.
    for (const bool mapView : { false, true }) {
        SCOPED_TRACE(mapView ? "with the map slide" : "without the map slide");
        const QByteArray pptx = write(options(mapView), QImage::fromData(png(Qt::green)));
        auto package = QNOfficePackage::officePackageWithData(pptx);
        ASSERT_TRUE(package);
        // The slide whose title is B, and the parts whose jumps lead there.
        QString slideOfB;
        QStringList jumpsToB;
        for (QNOfficePackagePart *part : package->partsForName(QStringLiteral("^/ppt/slides/slide[0-9]+\\.xml$"))) {
            // A slide counts as B's if its title text is followed by the expected markup or if its
            // name is the branch's id in braces. Only the file name is kept, because the
            // relationship targets compared below are relative, such as "slide4.xml".
            if (QString::fromUtf8(part->data()).contains(QLatin1String("<a:t>B</a:t></a:r></a:p></p:txBody></p:sp><p:sp>"))
                || QString::fromUtf8(part->data()).contains(QLatin1String("name=\"{") + b->uniqueId() + QLatin1String("}\"")))
                slideOfB = part->partPath().section(QLatin1Char('/'), -1);
        }
        ASSERT_FALSE(slideOfB.isEmpty());
        // Needs a pass of its own: a slide that jumps to B may come before B, when the target's
        // file name is not yet known.
        for (QNOfficePackagePart *part : package->partsForName(QStringLiteral("^/ppt/slides/slide[0-9]+\\.xml$"))) {
            for (const auto &relationship : part->relationships()) {
                // The slash in the suffix matters, and so does matching at the end: a type ending
                // in "/slideLayout" is not a jump and is left out.
                if (relationship.type.endsWith(QLatin1String("/slide")) && relationship.targetPath == slideOfB)
                    jumpsToB.append(part->partPath());
            }
        }
        // One jump from A and one from A1, the two branches that SetUp connects to b.
        EXPECT_EQ(jumpsToB.size(), 2) << jumpsToB.join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(NativePowerPointTest, FooterItemsFillThreeColumns)
{
    auto c = windowtest::branchTitled(QStringLiteral("C"));
    root->insertBranch(c, -1);
    for (const char *text : { "one", "two", "three", "four" })
        c->addTextnote()->setText(platform::AttributedString(QString::fromLatin1(text)));
    auto package = QNOfficePackage::officePackageWithData(write(options()));
    ASSERT_TRUE(package);
    QList<QRect> frames;
    for (QNOfficePackagePart *part : package->partsForName(QStringLiteral("^/ppt/slides/slide[0-9]+\\.xml$"))) {
        QNPowerPointElements::Slide slide(*part);
        // A branch's slide is named after the branch's id in braces, so this skips the slides of
        // other branches whatever their titles are.
        if (slide.slideName() != QLatin1Char('{') + c->uniqueId() + QLatin1Char('}'))
            continue;
        for (const auto &shape : QNPowerPointElements::elements(*slide.root(), QStringLiteral("//p:sp")))
            if (QNPowerPointElements::shapeName(*shape) == QLatin1String("Branch notes")) {
                frames.append(QNPowerPointElements::shapeRect(*shape));
                // Readers take a text body with a list style of its own for
                // a bullet list; notes are none.
                EXPECT_TRUE(QNPowerPointElements::elements(*shape, QStringLiteral("p:txBody/a:lstStyle")).isEmpty());
            }
    }
    // Fatal, because the loop below indexes the frames by cell.
    ASSERT_EQ(frames.size(), 4);
    // The top of the footer is taken from the first note instead of being fixed here, so the test
    // checks how the notes are arranged relative to each other and to that height.
    const float footer = float(frames.first().y());
    EXPECT_GT(footer, 0);
    // Column and row of each note in order. Three fit side by side, so the fourth starts the
    // second row at column 0.
    const QList<QPoint> cells { { 0, 0 }, { 1, 0 }, { 2, 0 }, { 0, 1 } };
    for (qsizetype k = 0; k < cells.size(); ++k) {
        const QRectF expected = QNPowerPointElements::footerShapeRect(cells[k].x(), cells[k].y(), footer, 96);
        // The computed rectangle is cut to whole numbers before the comparison, so 33.7 would
        // count as 33; rounding instead would give 34.
        EXPECT_EQ(frames[k], QRect(int(expected.x()), int(expected.y()), int(expected.width()), int(expected.height()))) << k;
    }
}

TEST_F(NativePowerPointTest, EmbeddedFilesReuseOnlyEqualBytes)
{
    // Opening a QFile for writing does not create missing directories, so the path must exist
    // first.
    QDir().mkpath(resources());
    QFile other(QDir(resources()).filePath(QStringLiteral("words.txt")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("other words");
    // Closing flushes the bytes, so the export finds the full content when it compares files.
    other.close();
    // The first run meets a words.txt with other bytes and has to use words_001.txt. The second
    // run meets its own bytes there and must reuse that file, or a third one would appear in the
    // listing.
    write(options());
    write(options());
    const QStringList files = QDir(resources()).entryList(QDir::Files, QDir::Name);
    // Sorted by name, and a dot sorts before an underscore, so words.txt comes first.
    EXPECT_EQ(files, (QStringList { QStringLiteral("words.txt"), QStringLiteral("words_001.txt") }));
    EXPECT_EQ(exporttest::contents(QDir(resources()).filePath(QStringLiteral("words.txt"))), QByteArray("other words"));
    EXPECT_EQ(exporttest::contents(QDir(resources()).filePath(QStringLiteral("words_001.txt"))), QByteArray("first words"));
}

TEST_F(NativePowerPointTest, CountersBelongToTheRun)
{
    // Two runs of the same map write the same slides: ids start again each run.
    const QByteArray first = write(options());
    // Runs in the same process with a new writer, so a counter that outlived the first run would
    // show here as different ids.
    const QByteArray second = write(options());
    auto one = QNOfficePackage::officePackageWithData(first);
    auto two = QNOfficePackage::officePackageWithData(second);
    ASSERT_TRUE(one && two);
    const QString slide = QStringLiteral("/ppt/slides/slide2.xml");
    ASSERT_TRUE(one->partForPath(slide) && two->partForPath(slide));
    EXPECT_EQ(one->partForPath(slide)->data(), two->partForPath(slide)->data());
    // Equal slides alone don't tell which ids were used, so one is pinned by its value.
    EXPECT_TRUE(one->partForPath(slide)->data().contains("id=\"101\""));
}

TEST_F(NativePowerPointTest, SortingAndSlideNumbers)
{
    QVariantMap set = options();
    set.insert(QStringLiteral("PowerPointExportOption_PictureExportMethod"), 2);
    auto picture = b->addAttachmentWithType(KPReferenceNode::SubtypePicture);
    auto connectionKind = b->addAttachmentWithType(KPReferenceNode::SubtypeConnection);
    QList<KPReferenceNode *> images, videos, links;
    // Sorts the attachments of b into the three lists passed in. The comparison below is by
    // pointer, so it must be the very node added above and not a copy.
    KPPowerPointExport::attachmentsForBranchNode(*b, set, images, videos, links);
    EXPECT_EQ(images, QList<KPReferenceNode *> { picture.get() });
    EXPECT_TRUE(videos.isEmpty());
    // The button stays out; the connection-kind attachment is never sorted.
    EXPECT_TRUE(links.isEmpty());

    // The p prefix is declared on the wrapping element so that both slides inside it resolve to
    // the presentation namespace.
    auto slides = platform::XMLDocument::fromData("<s xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\">"
                                                  "<p:sld><p:cSld name=\"{x1}\"/></p:sld><p:sld><p:cSld name=\"{y2}\"/></p:sld></s>");
    const auto list = QNPowerPointElements::elements(*slides->rootElement(), QStringLiteral("*"));
    // The position counts from zero, so y2 on the second slide gives 1. The id is passed without
    // the braces that surround it in the slide's name. An unknown id gives -1, as does an empty
    // list.
    EXPECT_EQ(KPPowerPointExport::slideNumberWithId(QStringLiteral("y2"), list), 1);
    EXPECT_EQ(KPPowerPointExport::slideNumberWithId(QStringLiteral("z"), list), -1);
    EXPECT_EQ(KPPowerPointExport::slideNumberWithId(QStringLiteral("z"), {}), -1);
}

TEST_F(NativePowerPointTest, OptionsComeFromTheDocumentOnce)
{
    QVariantMap &set = KPPowerPointExport::exportOptionsForWindowController(*controller);
    set.insert(QStringLiteral("marker"), 1);
    QVariantMap &again = KPPowerPointExport::exportOptionsForWindowController(*controller);
    // Compares addresses, not contents: both calls must lead to the same stored map, so a change
    // made through one reference is seen through the other.
    EXPECT_EQ(&set, &again);
    EXPECT_EQ(again.value(QStringLiteral("marker")).toInt(), 1);
}

TEST_F(NativePowerPointTest, ConverterPresentationReadsNativelyAsTheConverterReadsIt)
{
    const QString path = folder.filePath(QStringLiteral("converter.pptx"));
    // Here the presentation comes from KPPowerPointExporter instead of the native writer; its file
    // is then read by both importers and the two documents are compared.
    KPPowerPointExporter::saveAsPPTXFile(*node(), path, resources(), options());
    const QByteArray pptx = exporttest::contents(path);
    ASSERT_FALSE(pptx.isEmpty());

    KPPowerPointDocumentImporter converter;
    converter.setImportBulletsAsSubbranches(true);
    // A different folder from the one the native reader uses, so the files of the two readers
    // don't mix. The comparison is not affected, since only the last part of a target is printed.
    converter.setExternalResourcePath(folder.filePath(QStringLiteral("converted")));
    platform::Error error;
    ASSERT_TRUE(converter.setSourceData(pptx, &error)) << error.localizedFailureReason.toStdString();
    const auto expected = converter.generateDocumentNode();
    ASSERT_TRUE(expected);
    const auto native = read(pptx);
    ASSERT_TRUE(native);
    // Deliberate differences: a button comes back as a button natively and
    // as a link through the converter; a floating picture takes its title
    // and offset from its tag natively, from its frame through the converter.
    EXPECT_EQ(described(*native, true), described(*expected, true));
}

} // namespace nativepowerpointtest
