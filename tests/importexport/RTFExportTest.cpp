/*
 * Builds small maps in memory, exports them through KPRTFExport, and checks both the attributed
 * text and the files written from it. Most tests take the same path: an RTFExportMap supplies the
 * document, an options map chooses what goes in, attributedStringForBranch makes the text, and
 * writeToPath turns it into a plain RTF file or an RTFD folder. The text is inspected through
 * paragraphs and attachmentsOf, while written files are read back with the program's RTF reader
 * and in places with outside programs. The last test goes through a window controller instead,
 * where the stored options and a map preview source come into play.
 */
#include "ExportTestSupport.h"

#include "importexport/KPExportOptions.h"
#include "importexport/KPRTFExport.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "package/KPPackageSetup.h"
#include "platform/Error.h"
#include "platform/RichTextRTF.h"
#include "window/KPWindowController.h"
#include "support/DiskRoom.h"
#include "window/WindowTestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::AttributedString;

// A document with one root branch titled "Plan", to which the tests add what they need. The
// document is made by its member initialiser, so it exists before the constructor body runs
// install(); the root branch is made after that call.
struct RTFExportMap
{
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> root;

    RTFExportMap()
    {
        KPPackageSetup::install();
        root = std::make_shared<KPBranchNode>();
        root->setTitle(QStringLiteral("Plan"));
        document->addRootBranch(root);
    }
    // The destructor body runs before the members are released, so destroy() still finds the root
    // branch alive.
    ~RTFExportMap() { document->destroy(); }

    // The index -1 puts the new branch after its siblings, so the order of add() calls is the
    // order in which sections are numbered.
    std::shared_ptr<KPBranchNode> add(KPBranchNode &parent, const QString &title)
    {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(title);
        parent.insertBranch(branch, -1);
        return branch;
    }
};

// Empty pieces are dropped, so blank lines are not part of what the tests compare: "Plan\n\n1
// Alpha\n" gives the two entries "Plan" and "1 Alpha".
QStringList paragraphs(const AttributedString &text)
{
    return text.string().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The size of 4 by 3 pixels is part of an expectation: WrittenFilesReadBack looks for measures
// derived from it in the package's text.
QByteArray rtfExportPng(QColor color)
{
    return exporttest::pngBytes(color, QSize(4, 3));
}

// Walks the runs from start to end, so the result is in text order. A run without an attachment
// yields an invalid QVariant, which cannot be converted and is passed over.
QList<platform::TextAttachment> attachmentsOf(const AttributedString &text)
{
    QList<platform::TextAttachment> found;
    for (const auto &run : text.runs()) {
        const QVariant value = run.attributes.value(AttributedString::Attachment);
        if (value.canConvert<platform::TextAttachment>())
            found.append(value.value<platform::TextAttachment>());
    }
    return found;
}

} // namespace

// Numbering reaches two levels here: Alpha is 1 and Alpha one is 1.1, while Deep on the third
// level keeps its bare title. Hidden uses up no number, so Beta is 2 and not 3.
TEST(RTFExport, HeadingsAreNumberedDownToTheLevelAndConnectionsNameTheirSections)
{
    RTFExportMap map;
    const auto a = map.add(*map.root, QStringLiteral("Alpha"));
    const auto a1 = map.add(*a, QStringLiteral("Alpha one"));
    const auto deep = map.add(*a1, QStringLiteral("Deep"));
    const auto hidden = map.add(*map.root, QStringLiteral("Hidden"));
    map.add(*hidden, QStringLiteral("Under hidden"));
    // Takes the whole subtree out of the export: neither Hidden nor Under hidden is among the
    // expected paragraphs, and the connection from Alpha to Hidden leaves no line either.
    hidden->setIncludeInExport(false);
    const auto b = map.add(*map.root, QStringLiteral("Beta"));
    const auto b1 = map.add(*b, QStringLiteral("Beta one"));
    // Forward to a branch numbered later, to one never numbered, and back.
    a->addConnection()->setTargetNode(b1.get());
    a->addConnection()->setTargetNode(deep.get());
    b->addConnection()->setTargetNode(a1.get());
    a->addConnection()->setTargetNode(hidden.get());
    deep->addConnection()->setTargetNode(b.get());

    QVariantMap options = KPExportOptions::rtfExportOptionsWithExportMapView(false, 2, true, true);
    options.insert(QStringLiteral("RTFExport_ExportBranchConnections"), true);
    const AttributedString text = KPRTFExport::attributedStringForBranch(*map.root, options, {});
    // A branch's connection lines follow its own heading and come before its children. Where the
    // target has a number, it stands after one space and before two; where it has none, as for
    // Deep, two spaces are left after the colon.
    EXPECT_EQ(paragraphs(text),
        (QStringList { QStringLiteral("Plan"), QStringLiteral("1 Alpha"),
            QStringLiteral("Beta one: See section: 2.1  Beta one"),
            QStringLiteral("Deep: See section:  Deep"), QStringLiteral("1.1 Alpha one"),
            QStringLiteral("Deep"),
            // Below the numbered levels a connection names no section.
            QStringLiteral("Beta: See section:  Beta"), QStringLiteral("2 Beta"),
            QStringLiteral("Alpha one: See section: 1.1  Alpha one"),
            QStringLiteral("2.1 Beta one") }));
    // Titles are bold and a level's size; the document title is centred.
    const QFont heading = text.attributesAtIndex(text.string().indexOf(QStringLiteral("1 Alpha")))
                              .value(AttributedString::Font)
                              .value<QFont>();
    EXPECT_TRUE(heading.bold());
    EXPECT_EQ(heading.pointSizeF(), 14);
    // Index 0 lies in "Plan", the first paragraph, so this reads the style of the document title.
    EXPECT_EQ(text.attributesAtIndex(0)
                  .value(AttributedString::Paragraph)
                  .value<platform::ParagraphStyle>()
                  .alignment,
        Qt::AlignHCenter);
}

// Four attachments of different kinds share one branch. The web link and the picture reach the
// first text, the video appears once RTFExport_IncludeVideoFiles is set, and the plain-text one
// never has a line among the expected paragraphs.
TEST(RTFExport, AttachmentsFollowTheirKindsAndEmbeddedFilesAreCopiedUnderFreeNames)
{
    RTFExportMap map;
    const auto branch = map.add(*map.root, QStringLiteral("Files"));
    const auto web = branch->addAttachmentWithType(KPReferenceNode::SubtypeWeb);
    web->setTargetRef(QStringLiteral("https://example.org/a"));
    web->setTitle(QStringLiteral("Site"));
    const auto video = branch->addAttachmentWithType(KPReferenceNode::SubtypeVideo);
    video->setTargetRef(QStringLiteral("file:/films/v.mp4"));
    const auto odd = branch->addAttachmentWithType(KPReferenceNode::SubtypePlainText);
    odd->setTitle(QStringLiteral("Odd"));
    const auto picture = branch->addAttachmentWithType(KPReferenceNode::SubtypePicture);
    picture->setTitle(QStringLiteral("Photo"));
    picture->addPictureData(rtfExportPng(Qt::red), QStringLiteral("photo.png"));
    // The copying checked below concerns embedded files, which are told by a target beginning with
    // "local:". Were the picture stored in another way, the later checks would test something
    // else.
    ASSERT_TRUE(picture->targetRef().startsWith(QLatin1String("local:")));

    QTemporaryDir resources;
    ASSERT_TRUE(resources.isValid());
    // A file of the user's with the picture's name is left as it is.
    QFile mine(QDir(resources.path()).filePath(QStringLiteral("photo.png")));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("mine");
    mine.close();

    QVariantMap options = KPExportOptions::rtfExportOptions();
    options.insert(QStringLiteral("RTFExport_IncludeHyperlinks"), true);
    // With method 1 and a resources folder, the picture is written to that folder and the text
    // holds a link to it. The numbering test below uses method 2 and finds the attached picture
    // inside the text instead.
    options.insert(QStringLiteral("RTFExport_PictureExportMethod"), 1);
    AttributedString text
        = KPRTFExport::attributedStringForBranch(*map.root, options, resources.path());
    // The name photo.png is already taken in the folder, so the copy gets a number before the
    // extension: "photo 2.png".
    const QString copied = QDir(resources.path()).filePath(QStringLiteral("photo 2.png"));
    EXPECT_EQ(paragraphs(text),
        (QStringList { QStringLiteral("Plan"), QStringLiteral("1 Files"),
            QStringLiteral("Site <https://example.org/a>"),
            QStringLiteral("Photo <file://%1>").arg(copied) }));
    QFile kept(mine.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("mine"));
    QFile copy(copied);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), rtfExportPng(Qt::red));
    EXPECT_EQ(text.attributesAtIndex(text.string().indexOf(QStringLiteral("Site")))
                  .value(AttributedString::Link)
                  .toString(),
        QStringLiteral("https://example.org/a"));
    // The attachment of no exported kind leaves a warning on its branch.
    ASSERT_EQ(map.document->warnings().size(), 1);
    // Two attachments were left out of the text, the video and the plain-text one, yet the list
    // holds a single warning.
    EXPECT_EQ(map.document->warnings().constFirst()->owner(), branch.get());
    EXPECT_EQ(map.document->warnings().constFirst()->message(),
        KPWarningMessage(QStringLiteral("RTFExportAttachmentWasNotExported")));

    // Without a resources folder the embedded target stays.
    options.insert(QStringLiteral("RTFExport_IncludeVideoFiles"), true);
    // The video was given no title, so the check looks for its bracketed target alone. The
    // picture's target is the "local:" one asserted at the start.
    text = KPRTFExport::attributedStringForBranch(*map.root, options, {});
    EXPECT_TRUE(text.string().contains(QStringLiteral("<file:/films/v.mp4>")));
    EXPECT_TRUE(text.string().contains(picture->targetRef()));
}

// Each export names its pictures "image1.png", "image2.png" ... in text
// order, the map's and those inside notes alike, so the same map always
// gives the same package.
TEST(RTFExport, PicturesOfEachExportAreNumberedFromOneInTextOrder)
{
    RTFExportMap map;
    const auto branch = map.add(*map.root, QStringLiteral("Shown"));
    branch->addPicture()->addPictureData(rtfExportPng(Qt::blue), QStringLiteral("p.png"));
    // The note is parsed from RTF that contains a picture group, so its picture arrives as an
    // attachment within the note's text. The assertion after it makes sure of that before the
    // numbering relies on it.
    const QByteArray noteRTF = "{\\rtf1 Note "
        + platform::RichTextRTF::pictureGroupForImageData(rtfExportPng(Qt::green), {}) + " end}";
    const AttributedString note = platform::RichTextRTF::attributedStringFromRTF(noteRTF);
    ASSERT_EQ(attachmentsOf(note).size(), 1);
    branch->addTextnote()->setText(note);
    const auto attached = branch->addAttachmentWithType(KPReferenceNode::SubtypePicture);
    attached->addPictureData(rtfExportPng(Qt::red), QStringLiteral("photo.png"));
    // The first argument asks for the map picture, whose bytes are handed to the export as its
    // last argument. In the tests that pass false here, no map picture is expected.
    QVariantMap options = KPExportOptions::rtfExportOptionsWithExportMapView(true, 2, true, true);
    options.insert(QStringLiteral("RTFExport_IncludeHyperlinks"), true);
    options.insert(QStringLiteral("RTFExport_PictureExportMethod"), 2);
    const QByteArray mapPicture = exporttest::pngBytes(Qt::yellow, QSize(8, 8));

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Both rounds export the same map with the same options. If the numbering carried on from one
    // export to the next, the second round would start at image5.png and fail.
    for (const char *name : { "first.rtfd", "second.rtfd" }) {
        const AttributedString text
            = KPRTFExport::attributedStringForBranch(*map.root, options, {}, mapPicture);
        QStringList names;
        QList<QColor> colours;
        for (const auto &picture : attachmentsOf(text)) {
            names.append(picture.fileName);
            colours.append(QImage::fromData(picture.contents).pixelColor(0, 0));
        }
        EXPECT_EQ(names,
            (QStringList { QStringLiteral("image1.png"), QStringLiteral("image2.png"),
                QStringLiteral("image3.png"), QStringLiteral("image4.png") }))
            << name;
        // Each source has its own colour, so one pixel tells where a picture came from: yellow for
        // the map, blue for the branch's picture, green for the note's, red for the attachment.
        EXPECT_EQ(colours,
            (QList<QColor> { QColor(Qt::yellow), QColor(Qt::blue), QColor(Qt::green),
                QColor(Qt::red) }))
            << name;
        const QString package = folder.filePath(QString::fromLatin1(name));
        platform::Error error;
        ASSERT_TRUE(KPRTFExport::writeToPath(text, package, KPRTFExport::OutputRTFD, &error));
        // QDir sorts names without regard to case by default, so TXT.rtf comes after image4.png
        // and can be appended to the list. The comparison also shows that the package holds no
        // further files.
        names.append(QStringLiteral("TXT.rtf"));
        EXPECT_EQ(QDir(package).entryList(QDir::Files), names) << name;
    }
}

// Takes one text through both output forms and then through two writes that must fail. The steps
// share a folder, and the later ones compare against what the earlier ones left there, so their
// order matters.
TEST(RTFExport, WrittenFilesReadBack)
{
    RTFExportMap map;
    const auto branch = map.add(*map.root, QStringLiteral("Café notes"));
    map.add(*branch, QStringLiteral("Sub"));
    branch->addTextnote()->setText(AttributedString(QStringLiteral("Note body")));
    branch->addPicture()->addPictureData(rtfExportPng(Qt::blue), QStringLiteral("p.png"));
    const AttributedString text = KPRTFExport::attributedStringForBranch(
        *map.root, KPExportOptions::rtfExportOptions(), {});
    // The package checks below take the first attachment without asking again, so there has to be
    // exactly one.
    ASSERT_EQ(attachmentsOf(text).size(), 1);

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString rtfPath = folder.filePath(QStringLiteral("out.rtf"));
    platform::Error error;
    ASSERT_TRUE(KPRTFExport::writeToPath(text, rtfPath, KPRTFExport::OutputWordRTF, &error));
    QFile rtf(rtfPath);
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const AttributedString read = platform::RichTextRTF::attributedStringFromRTF(rtf.readAll());
    EXPECT_TRUE(read.string().contains(QStringLiteral("1 Café notes")));
    EXPECT_TRUE(read.string().contains(QStringLiteral("1.1 Sub")));
    EXPECT_TRUE(read.string().contains(QStringLiteral("Note body")));
    EXPECT_EQ(attachmentsOf(read).size(), 1);
    // pandoc serves as a second reader where it is installed. Where it is not found, the block is
    // skipped and the test goes on without it.
    if (const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
        !pandoc.isEmpty()) {
        QProcess process;
        process.start(pandoc,
            { QStringLiteral("-f"), QStringLiteral("rtf"), QStringLiteral("-t"),
                QStringLiteral("plain"), rtfPath });
        // Returns false if the program could not be started or runs longer than 60 seconds, so a
        // hanging converter ends the test instead of blocking it.
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString plain = QString::fromUtf8(process.readAllStandardOutput());
        EXPECT_TRUE(plain.contains(QStringLiteral("1.1 Sub"))) << plain.toStdString();
        EXPECT_TRUE(plain.contains(QStringLiteral("Café notes"))) << plain.toStdString();
    }

    // The package holds the text and the picture as a file it names; it
    // replaces an older package whole.
    const QString package = folder.filePath(QStringLiteral("out.rtfd"));
    // Creates the package folder together with a subfolder "old" inside it. The listing after the
    // write includes folders, so "old" would show up there if the new package were merged into the
    // existing one.
    ASSERT_TRUE(QDir().mkpath(package + QStringLiteral("/old")));
    ASSERT_TRUE(KPRTFExport::writeToPath(text, package, KPRTFExport::OutputRTFD, &error));
    const QString pictureName = attachmentsOf(text).constFirst().fileName;
    EXPECT_EQ(QDir(package).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
        (QStringList { pictureName, QStringLiteral("TXT.rtf") }));
    QFile txt(QDir(package).filePath(QStringLiteral("TXT.rtf")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    const QByteArray txtData = txt.readAll();
    // The picture is written at 20 units a pixel: 4 pixels give \width80 and 3 give \height60. The
    // file name in the group must be the attachment's own, since that is how the text finds the
    // picture beside it.
    const QByteArray group
        = "{{\\NeXTGraphic " + pictureName.toLatin1() + " \\width80 \\height60}\xAC}";
    EXPECT_TRUE(txtData.contains(group)) << txtData.toStdString();
    EXPECT_TRUE(platform::RichTextRTF::attributedStringFromRTF(txtData).string().contains(
        QStringLiteral("1.1 Sub")));
    // Hidden entries are listed too, so a temporary file or folder left beside the results would
    // make this fail.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { QStringLiteral("out.rtf"), QStringLiteral("out.rtfd") }));

    // A disk without room for the new package leaves the old one whole.
    {
        // The object lives just for this block, which confines the shortage to the one write.
        // Asserting limited() matters because without a real limit the write would succeed for
        // reasons that have nothing to do with the exporter.
        const testsupport::DiskRoom disk(64);
        ASSERT_TRUE(disk.limited());
        EXPECT_FALSE(KPRTFExport::writeToPath(text, package, KPRTFExport::OutputRTFD, &error));
    }
    QFile kept(QDir(package).filePath(QStringLiteral("TXT.rtf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    // Compares with the bytes read after the successful write, so even a partly rewritten text
    // would be noticed. The folder listing that follows shows that the failed attempt left nothing
    // beside the package.
    EXPECT_EQ(kept.readAll(), txtData);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList { QStringLiteral("out.rtf"), QStringLiteral("out.rtfd") }));

    // A target that cannot be written is reported and left alone.
    EXPECT_FALSE(KPRTFExport::writeToPath(text, package, KPRTFExport::OutputWordRTF, &error));
    // The path handed to the plain RTF writer is the package folder from before. A file cannot
    // take its place, so the write fails and the folder has to remain.
    EXPECT_TRUE(QFileInfo(package).isDir());
    EXPECT_FALSE(error.localizedFailureReason.isEmpty());
}

// Characters beyond the first plane, and those above 32767, are written as
// RTF's signed 16-bit escapes: an office suite reads them from the plain RTF
// and from the package's text, and so does the program.
TEST(RTFExport, CharactersBeyondTheFirstPlaneReachOutsideReaders)
{
    RTFExportMap map;
    // Holds one character of each troublesome sort. U+1F680 needs two UTF-16 units, and U+9AD8 is
    // 39640, which as a signed 16-bit number is 39640 - 65536 = -25896.
    const QString title = QStringLiteral("Launch \U0001F680 \u9AD8");
    const auto branch = map.add(*map.root, title);
    branch->addTextnote()->setText(AttributedString(QStringLiteral("Note \U0001F600 end")));
    const AttributedString text = KPRTFExport::attributedStringForBranch(
        *map.root, KPExportOptions::rtfExportOptions(), {});

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString rtfPath = folder.filePath(QStringLiteral("emoji.rtf"));
    const QString package = folder.filePath(QStringLiteral("emoji.rtfd"));
    platform::Error error;
    ASSERT_TRUE(KPRTFExport::writeToPath(text, rtfPath, KPRTFExport::OutputWordRTF, &error));
    ASSERT_TRUE(KPRTFExport::writeToPath(text, package, KPRTFExport::OutputRTFD, &error));
    // The plain file and the package's TXT.rtf are both RTF, so the same checks run on either.
    for (const QString &path : { rtfPath, QDir(package).filePath(QStringLiteral("TXT.rtf")) }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray rtf = file.readAll();
        // 128640 is U+1F680 as a single number, too large for a 16-bit escape. Its two surrogates,
        // 0xD83D and 0xDE80, are -10179 and -8576 when written as signed values.
        EXPECT_FALSE(rtf.contains("\\u128640")) << path.toStdString();
        const QString read = platform::RichTextRTF::attributedStringFromRTF(rtf).string();
        EXPECT_TRUE(read.contains(title)) << path.toStdString();
        EXPECT_TRUE(read.contains(QStringLiteral("Note \U0001F600 end"))) << path.toStdString();
        std::string shown;
        ASSERT_TRUE(officesuite::charactersOf(path.toStdString(), shown)) << shown;
        const QString outside = QString::fromStdString(shown);
        EXPECT_TRUE(outside.contains(title)) << shown;
        EXPECT_TRUE(outside.contains(QStringLiteral("Note \U0001F600 end"))) << shown;
    }
}

// A map picture wider than the page is shown between the margins: an office
// suite lays it out 6 inches wide, the width of RTF's page between its
// margins, instead of cutting it at the right.
TEST(RTFExport, AWideMapPictureFitsThePrintableWidth)
{
    RTFExportMap map;
    const QByteArray png = exporttest::pngBytes(Qt::darkCyan, QSize(712, 300));
    const AttributedString text = KPRTFExport::attributedStringForBranch(*map.root,
        KPExportOptions::rtfExportOptionsWithExportMapView(true, 2, true, true), {}, png);
    ASSERT_EQ(attachmentsOf(text).size(), 1);
    // Six inches at 1440 twips an inch are 8640. The height keeps the proportions: 8640 * 300 /
    // 712 is 3640.4, cut to 3640. At 20 twips a pixel the width would have been 14240.
    EXPECT_EQ(attachmentsOf(text).constFirst().twips, QSize(8640, 3640));

    QTemporaryDir folder;
    const QString rtfPath = folder.filePath(QStringLiteral("wide.rtf"));
    platform::Error error;
    ASSERT_TRUE(KPRTFExport::writeToPath(text, rtfPath, KPRTFExport::OutputWordRTF, &error));
    std::string shown;
    // This conversion also leaves wide.pdf beside the RTF file, and pdfimages reads it next, so
    // the two calls cannot change places.
    ASSERT_TRUE(officesuite::textOf(rtfPath.toStdString(), shown)) << shown;
    std::string images;
    ASSERT_TRUE(officesuite::runCommand(
        "pdfimages -list '" + folder.filePath(QStringLiteral("wide.pdf")).toStdString() + "'", images))
        << images;
    // page num type width height color comp bpc enc interp object ID x-ppi ...
    QStringList rows = QString::fromStdString(images).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The listing opens with a heading and a line of dashes, so the first picture is in row 2 and
    // at least three rows are needed.
    ASSERT_GE(rows.size(), 3) << images;
    const QStringList columns = rows.at(2).simplified().split(QLatin1Char(' '));
    ASSERT_GE(columns.size(), 14) << images;
    // Pixels divided by pixels per inch give the width on the page. The density is listed as a
    // whole number, so 712 pixels at 119 give 5.98 and not exactly 6, which the tolerance of 0.05
    // allows for.
    const double inches = columns.at(3).toDouble() / columns.at(12).toDouble();
    EXPECT_NEAR(inches, 6.0, 0.05) << images;
}

namespace {

class RTFExportWindowTest : public windowtest::WindowTest
{
protected:
    void TearDown() override
    {
        // The preview source is set through a static call and would outlive the test, while the
        // test's function holds a reference to a local variable. Clearing it here keeps a later
        // export from calling into a finished test.
        KPRTFExport::setMapPreviewSource({});
        windowtest::WindowTest::TearDown();
    }
};

} // namespace

TEST_F(RTFExportWindowTest, TheWindowsStoredSetDecidesAndItsMapPictureLeads)
{
    // This is a reference to the window's own set, so the key inserted below changes what the
    // export reads. A copy would leave the export with the defaults.
    QVariantMap &stored = KPRTFExport::exportOptionsForWindowController(controller.get());
    EXPECT_EQ(stored, KPExportOptions::rtfExportOptions());
    stored.insert(QStringLiteral("RTFExport_NumberingUntil"), 0);
    KPWindowController *asked = nullptr;
    KPRTFExport::setMapPreviewSource([&asked](KPWindowController *controller) {
        asked = controller;
        QImage map(3000, 1500, QImage::Format_RGB32);
        map.fill(Qt::white);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        map.save(&buffer, "JPEG");
        return jpeg;
    });
    // The options handed in are not the window's: they are not read.
    const AttributedString text = KPRTFExport::attributedStringForWindowController(controller.get(),
        root.get(), KPExportOptions::rtfExportOptionsWithExportMapView(false, 9, true, true), {});
    EXPECT_EQ(asked, controller.get());
    // The set handed in asks for no map picture and for numbering down to level 9. The attachment
    // character after the title and the bare "A", "A1" and "B" follow the stored set instead, with
    // its numbering limit of 0.
    EXPECT_EQ(paragraphs(text),
        (QStringList { QStringLiteral("Root"), QString(AttributedString::AttachmentCharacter),
            QStringLiteral("A"), QStringLiteral("A1"), QStringLiteral("B") }));
    const auto pictures = attachmentsOf(text);
    ASSERT_EQ(pictures.size(), 1);
    // The source's 3000 by 1500 picture is reduced to 2048 on its longer side, and the height
    // follows: 1500 * 2048 / 3000 = 1024.
    EXPECT_EQ(QImage::fromData(pictures.constFirst().contents).size(), QSize(2048, 1024));
}
