/*
 * Opens maps and projects written in other formats and checks the resulting documents: outline,
 * links, pictures, layout, task dates and warnings. Most tests write their input into the
 * fixture's temporary folder, open it as a KPDocument under a type name and flatten it with
 * outline(), so that a whole tree is compared in one step. Round-trip tests send the document
 * through exportWith and open the result again. Others drive KPAppController, with a path chooser,
 * an alert responder or a queued dialog step standing in for the user. Scheduling and the
 * importers are installed once for the suite, before its first test.
 */
#include "ExportTestSupport.h"

#include "app/KPAccessoryFileTypeViewController.h"
#include "app/KPAppController.h"
#include "foundation/LIBXML.h"
#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPImportExportSetup.h"
#include "importexport/KPXSLDocumentImporters.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPWarning.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentImporter.h"
#include "package/KPZentalyExporter.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "platform/XMLDocument.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPResourceAssignmentNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPIntermediateXMLExport.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
namespace xslimportertest {

    // The map as "depth title" lines in outline order, notes and links
    // marked after the title.
    void describe(KPBranchNode &branch, int depth, QStringList &lines)
    {
        // The indent is one space for each level, so "Night 1" at depth 2 becomes "  Night 1". A
        // branch adds its own line before it descends, which puts parents ahead of their children.
        QString line = QString(depth, QLatin1Char(' ')) + branch.title();
        if (!branch.textnotes().isEmpty())
            line += QStringLiteral(" [note]");
        // Each attachment adds its own bracketed target, so a link that is missing, doubled or
        // unexpected changes the line and fails the comparison.
        for (const auto &attachment : branch.attachments())
            line += QStringLiteral(" [%1]").arg(attachment->targetRef());
        lines << line;
        for (const auto &child : branch.branches())
            describe(*child, depth + 1, lines);
    }

    QStringList outline(KPDocumentNode &document)
    {
        QStringList lines;
        // A document may have several roots. Each starts again at depth 0, so a floating topic
        // shows as a line without an indent.
        for (const auto &root : document.rootBranches())
            describe(*root, 0, lines);
        return lines;
    }

    QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
    {
        // An empty path stands for failure, either to open the file or to take all the bytes.
        // QFile makes no folders, so the parent folder has to exist already. An existing file of
        // the same name is replaced, which the loops below rely on when they reuse one name. The
        // file closes as the function returns, so its content is complete before the caller opens
        // the path.
        const QString path = dir.filePath(name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() ? path
                                                                                  : QString();
    }

    // The encoded bytes of a 4 by 4 image, small enough to embed and to compare byte for byte
    // after an import.
    QByteArray png(QColor color)
    {
        return exporttest::pngBytes(color, QSize(4, 4), QImage::Format_ARGB32);
    }

    // Every test gets its own fixture object and with it a fresh temporary folder, so files of one
    // test do not reach another. The setup is static and runs once for the whole suite.
    class XSLImporting : public ::testing::Test
    {
    protected:
        // The program's setup: a project opens with its scheduling engine.
        static void SetUpTestSuite()
        {
            KPSchedulingSetup::install();
            KPImportExportSetup::install(KPWindowServices::current());
        }

        // Opens the file as a document of the type, as the import command does.
        std::unique_ptr<KPDocument> open(const QString &path, const QString &type)
        {
            auto document = std::make_unique<KPDocument>();
            platform::Error error;
            // A refused file is recorded here together with its type and both error texts, and the
            // caller gets null, which it has to check before it touches the document. ADD_FAILURE
            // is used because a fatal assertion cannot stand in a function that returns a value.
            if (!document->readFromFile(path, type, &error)) {
                ADD_FAILURE() << type.toStdString() << ": "
                              << error.localizedFailureReason.toStdString()
                              << error.localizedDescription.toStdString();
                return nullptr;
            }
            return document;
        }

        // The document as the export sheet's style sheet writes it.
        static QByteArray exportWith(KPDocumentNode &node, const QString &sheet)
        {
            platform::Error error;
            // The document first becomes intermediate XML, and the named style sheet then turns
            // that into the target format. A failed transformation is recorded but does not end
            // the test: the caller gets empty bytes and goes on with them.
            const auto result = LIBXML::objectFromXMLLibByApplyingXSLT(
                *KPZentalyExporter::intermediateXMLDocument(node),
                KPXSLDocumentImporter::styleSheetNamed(sheet), {}, &error);
            EXPECT_TRUE(result) << error.localizedDescription.toStdString();
            return result ? result->XMLData() : QByteArray();
        }

        // Removed with its contents when the fixture is destroyed, after the test's own variables
        // are gone.
        QTemporaryDir dir;
    };

} // namespace xslimportertest
} // namespace

using namespace xslimportertest;

TEST_F(XSLImporting, EachFormatOpensUnderItsTypeAndAsXMLDocument)
{
    // The rows differ in where a format keeps its titles, notes and links: in attributes, in child
    // elements or in rich content. In the second row two top outlines are gathered under the
    // head's title. In the last one a Group wraps a node and must not show up as a level of its
    // own, so Right stands at the same depth as Left.
    const struct
    {
        const char *file;
        QString type;
        QByteArray data;
        QStringList outline;
    } cases[] = {
        { "plan.opml", KPOPMLDocumentImporter::OPMLDocumentType,
            "<?xml version=\"1.0\"?><opml version=\"2.0\"><head><title>Plan</title></head><body>"
            "<outline text=\"Trip\" _note=\"pack light\"><outline text=\"Tickets &amp; visa\" "
            "url=\"https://example.org/visa\"/><outline text=\"Hotel\"><outline text=\"Night 1\"/>"
            "</outline></outline></body></opml>",
            { QStringLiteral("Trip [note]"),
                QStringLiteral(" Tickets & visa [https://example.org/visa]"),
                QStringLiteral(" Hotel"), QStringLiteral("  Night 1") } },
        { "several.opml", KPOPMLDocumentImporter::OPMLDocumentType,
            "<opml version=\"1.0\"><head><title>Week</title></head><body><outline text=\"Mon\"/>"
            "<outline text=\"Tue\"/></body></opml>",
            { QStringLiteral("Week"), QStringLiteral(" Mon"), QStringLiteral(" Tue") } },
        { "ideas.mm", KPFreeMindDocumentImporter::FreeMindDocumentType,
            "<map version=\"1.0.1\"><node ID=\"ID_1\" TEXT=\"Ideas\"><node ID=\"ID_2\" "
            "TEXT=\"Garden\" "
            "LINK=\"https://example.org/g\"><icon BUILTIN=\"idea\"/><icon BUILTIN=\"full-3\"/>"
            "<icon BUILTIN=\"no-such-icon\"/><arrowlink DESTINATION=\"ID_3\"/></node>"
            "<node ID=\"ID_3\"><richcontent TYPE=\"NODE\"><html><body><p>Kitchen</p></body></html>"
            "</richcontent><richcontent TYPE=\"NOTE\"><html><body><p>new tiles</p></body></html>"
            "</richcontent></node></node></map>",
            { QStringLiteral("Ideas"), QStringLiteral(" Garden [https://example.org/g]"),
                QStringLiteral(" Kitchen [note]") } },
        { "map.xml", KPVisualMindDocumentImporter::VisualMindDocumentType,
            "<Map><Node Text=\"Center\"><Node Text=\"Left\"/><Group><Node><Title>Right</Title>"
            "</Node></Group></Node></Map>",
            { QStringLiteral("Center"), QStringLiteral(" Left"), QStringLiteral(" Right") } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = write(dir, QString::fromLatin1(c.file), c.data);
        // The same file is opened under its own type and then under the general XML type, where
        // the matching reader has to be found first. Both ways must give the same outline.
        for (const QString &type : { c.type, KPZTXMLDocumentImporter::KPXMLDocument }) {
            const auto document = open(path, type);
            ASSERT_TRUE(document);
            EXPECT_EQ(outline(*document->documentNode()), c.outline) << type.toStdString();
            // The map opens as an untitled one: the path of the source must not become the
            // document's own file name.
            EXPECT_TRUE(document->fileName().isEmpty());
            EXPECT_EQ(document->documentNode()->documentLayout(), 0);
        }
    }
    // The FreeMind icons the program has, and the arrow link.
    const auto document = open(
        dir.filePath(QStringLiteral("ideas.mm")), KPFreeMindDocumentImporter::FreeMindDocumentType);
    // Garden lists three icons. "idea" keeps its name, "full-3" becomes "priority3", and
    // "no-such-icon" is left out, so two names remain in the order of the source.
    const auto &garden = document->documentNode()->rootBranches()[0]->branches()[0];
    EXPECT_EQ(garden->stringPropertyOr(QStringLiteral("branch.icons"), {}),
        QStringLiteral("idea;priority3"));
    // The arrow link names ID_3, a node that comes later in the file than the link, and still
    // gives one connection.
    EXPECT_EQ(garden->connections().size(), 1);
}

// A FreeMind map's own layout comes along: each main branch on the side the
// map gives it, top to bottom as there, folded nodes folded; a link to a node
// of the same map becomes a connection to that topic (one to no node is
// dropped), never a web address.
TEST_F(XSLImporting, FreeMindSidesFoldsAndLinksWithinTheMap)
{
    // The source alternates between the sides (West, East, South west, South east), so a reader
    // that just kept the file's order would not give the expected outline. South west links to
    // ID_2, which is East. South east links to ID_9, which no node carries.
    const QString path = write(dir, QStringLiteral("sides.mm"),
        "<map version=\"1.0.1\"><node ID=\"ID_0\" TEXT=\"Center\">"
        "<node ID=\"ID_1\" TEXT=\"West\" POSITION=\"left\"/>"
        "<node ID=\"ID_2\" TEXT=\"East\" POSITION=\"right\" FOLDED=\"true\"><node ID=\"ID_5\" "
        "TEXT=\"Inside\"/></node>"
        "<node ID=\"ID_3\" TEXT=\"South west\" POSITION=\"left\" LINK=\"#ID_2\"/>"
        "<node ID=\"ID_4\" TEXT=\"South east\" POSITION=\"right\" LINK=\"#ID_9\"/>"
        "</node></map>");
    const auto document = open(path, KPFreeMindDocumentImporter::FreeMindDocumentType);
    ASSERT_TRUE(document);
    KPDocumentNode *node = document->documentNode();
    // The map view keeps the right side first, then the left from the bottom up.
    EXPECT_EQ(outline(*node),
        QStringList({ QStringLiteral("Center"), QStringLiteral(" East"), QStringLiteral("  Inside"),
            QStringLiteral(" South east"), QStringLiteral(" South west"),
            QStringLiteral(" West") }));
    // The branches are looked up by title because their positions no longer match the order in the
    // file.
    KPBranchNode *east = windowtest::branchTitledIn(node, QStringLiteral("East"));
    KPBranchNode *southWest = windowtest::branchTitledIn(node, QStringLiteral("South west"));
    KPBranchNode *southEast = windowtest::branchTitledIn(node, QStringLiteral("South east"));
    ASSERT_TRUE(east && southWest && southEast);
    ASSERT_EQ(southWest->connections().size(), 1);
    const auto *connection
        = dynamic_cast<KPConnectionNode *>(southWest->connections().first().get());
    ASSERT_TRUE(connection);
    EXPECT_EQ(const_cast<KPConnectionNode *>(connection)->targetNode(), east);
    // The link within the map must not be kept as an attachment besides the connection. South east
    // ends up with neither, as its target does not exist.
    EXPECT_TRUE(southWest->attachments().isEmpty());
    EXPECT_TRUE(southEast->attachments().isEmpty());
    EXPECT_TRUE(southEast->connections().isEmpty());

    // Sides and folding are read from the layout's cells, so the document has to be shown in a
    // window first. The controller is declared after the document and is therefore destroyed
    // before it, while the document it shows still exists.
    KPWindowController controller;
    ASSERT_TRUE(windowtest::showWindowOn(controller, *document));
    windowtest::turnRunLoop();
    KPLayoutContext *context = controller.layoutContext();
    ASSERT_TRUE(context);
    // The frames read below have to be up to date, so the layout is done explicitly here and not
    // left to a later event. Turning the run loop before and after lets queued events run.
    context->performLayoutIfNeeded();
    windowtest::turnRunLoop();
    KPBranchGroupCell *eastCell = context->branchGroupCellForNode(east);
    ASSERT_TRUE(eastCell);
    EXPECT_TRUE(eastCell->isCollapsed());
    EXPECT_FALSE(context->branchGroupCellForNode(southWest)->isCollapsed());
    QStringList sides;
    QList<double> heights;
    // A cell whose centre has a negative x counts as left, which takes the map to be laid out
    // around x = 0. Both lists are filled in branch order, so heights[2] belongs to South west and
    // heights[3] to West.
    for (const auto &main : node->rootBranches().first()->branches()) {
        KPBranchGroupCell *cell = context->branchGroupCellForNode(main.get());
        ASSERT_TRUE(cell);
        sides << main->title()
                + (cell->frame().center().x() < 0 ? QStringLiteral(" left")
                                                  : QStringLiteral(" right"));
        heights << cell->frame().center().y();
    }
    EXPECT_EQ(sides,
        QStringList({ QStringLiteral("East right"), QStringLiteral("South east right"),
            QStringLiteral("South west left"), QStringLiteral("West left") }));
    // West above South west, as in the source (the layout's y grows upwards).
    EXPECT_GT(heights[3], heights[2]);
}

// Several outlines under an untitled head hang under a root named after the
// file, as a Word document's untitled root is; a title names it.
TEST_F(XSLImporting, AnUntitledOutlinesRootIsNamedAfterTheFile)
{
    // A title that holds nothing but a space counts as no title. The file has the same name in
    // each round, so the head alone decides between "Weekly plan", the file name without its
    // extension, and "Week".
    const struct
    {
        const char *head;
        QString root;
    } cases[] = {
        { "<head><title> </title></head>", QStringLiteral("Weekly plan") },
        { "<head/>", QStringLiteral("Weekly plan") },
        { "<head><title>Week</title></head>", QStringLiteral("Week") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.head);
        const QString path = write(dir, QStringLiteral("Weekly plan.opml"),
            QByteArray("<opml version=\"2.0\">") + c.head
                + "<body><outline text=\"Mon\"/><outline text=\"Tue\"/></body></opml>");
        const auto document = open(path, KPOPMLDocumentImporter::OPMLDocumentType);
        ASSERT_TRUE(document);
        // Both outlines must sit one level below the root, whichever way the root got its name.
        EXPECT_EQ(outline(*document->documentNode()),
            QStringList({ c.root, QStringLiteral(" Mon"), QStringLiteral(" Tue") }));
    }
}

TEST_F(XSLImporting, TheXMLDocumentWalkTriesEveryFormatAndReportsTheLast)
{
    platform::Error error;
    const QString type = KPZTXMLDocumentImporter::KPXMLDocument;
    // The input is well-formed, but its root element belongs to none of the formats. The reason
    // left in the error is FreeMind's, as the last format of the walk, so a change in the order of
    // the formats would change this text.
    EXPECT_FALSE(KPDocumentImporter::importerWithDocumentData("<notes/>", type, &error));
    EXPECT_EQ(error.localizedFailureReason,
        QStringLiteral(
            "The document's content does not correspond to the format of FreeMind Document."));
    // Visual Mind repairs small markup faults; the strict formats refuse them.
    EXPECT_TRUE(KPDocumentImporter::importerWithDocumentData(
        "<Map><Node Text=\"A\"><Node Text=\"B\"></Map>", type, &error));
    EXPECT_FALSE(KPDocumentImporter::importerWithDocumentData(
        "<opml><body><outline text=\"A\"></body></opml>", KPOPMLDocumentImporter::OPMLDocumentType,
        &error));
    EXPECT_EQ(KPDocumentImporter::iconNameForType(KPProjectDocumentImporter::KPFormatProjectXML),
        QStringLiteral("i_msproject"));
}

TEST_F(XSLImporting, ProjectFilesOpenAsTaskMapsInTheGanttLayout)
{
    // Task 0 at outline level 0 stands for the project itself and gives no branch. The levels 1,
    // 2, 2, 1 of the others make Build with Walls and Roof below it, and then Move in. Resource 0
    // has no name. The calendar has a free Sunday (DayType 1), a Monday from 07:00 to 15:00
    // (DayType 2) and two days off on 10 and 11 March.
    const QByteArray project = R"(<?xml version="1.0" encoding="UTF-8"?>
<Project xmlns="http://schemas.microsoft.com/project">
 <Name>House</Name><ScheduleFromStart>1</ScheduleFromStart><StartDate>2025-03-03T08:00:00</StartDate>
 <MinutesPerDay>480</MinutesPerDay><CalendarUID>1</CalendarUID>
 <Calendars><Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar><WeekDays>
  <WeekDay><DayType>1</DayType><DayWorking>0</DayWorking></WeekDay>
  <WeekDay><DayType>2</DayType><DayWorking>1</DayWorking><WorkingTimes>
   <WorkingTime><FromTime>07:00:00</FromTime><ToTime>15:00:00</ToTime></WorkingTime></WorkingTimes></WeekDay>
  <WeekDay><DayType>0</DayType><DayWorking>0</DayWorking><TimePeriod>
   <FromDate>2025-03-10T00:00:00</FromDate><ToDate>2025-03-11T23:59:00</ToDate></TimePeriod></WeekDay>
 </WeekDays></Calendar></Calendars>
 <Tasks>
  <Task><UID>0</UID><Name>House</Name><OutlineLevel>0</OutlineLevel></Task>
  <Task><UID>1</UID><Name>Build</Name><OutlineLevel>1</OutlineLevel>
   <Start>2025-03-03T08:00:00</Start><Finish>2025-03-07T17:00:00</Finish></Task>
  <Task><UID>2</UID><Name>Walls</Name><OutlineLevel>2</OutlineLevel><Notes>brick</Notes>
   <Start>2025-03-03T08:00:00</Start><Finish>2025-03-04T17:00:00</Finish>
   <Duration>PT16H0M0S</Duration><DurationFormat>7</DurationFormat></Task>
  <Task><UID>3</UID><Name>Roof</Name><OutlineLevel>2</OutlineLevel>
   <Start>2025-03-06T08:00:00</Start><Finish>2025-03-07T17:00:00</Finish>
   <Duration>PT16H0M0S</Duration><DurationFormat>7</DurationFormat>
   <PredecessorLink><PredecessorUID>2</PredecessorUID><Type>1</Type><LinkLag>4800</LinkLag>
   <LagFormat>7</LagFormat></PredecessorLink></Task>
  <Task><UID>4</UID><Name>Move in</Name><OutlineLevel>1</OutlineLevel>
   <Start>2025-03-10T08:00:00</Start><Finish>2025-03-10T08:00:00</Finish><Milestone>1</Milestone></Task>
 </Tasks>
 <Resources><Resource><UID>0</UID></Resource><Resource><UID>1</UID><Name>Ann</Name><Type>1</Type></Resource></Resources>
 <Assignments><Assignment><TaskUID>2</TaskUID><ResourceUID>1</ResourceUID><Units>1</Units>
  <Work>PT16H0M0S</Work></Assignment></Assignments>
</Project>)";
    const QString path = write(dir, QStringLiteral("house.xml"), project);
    // The project reader has to be reached both by its own type and through the general XML type,
    // with the same result.
    for (const QString &type :
        { KPProjectDocumentImporter::KPFormatProjectXML, KPZTXMLDocumentImporter::KPXMLDocument }) {
        SCOPED_TRACE(type.toStdString());
        const auto document = open(path, type);
        ASSERT_TRUE(document);
        KPDocumentNode &node = *document->documentNode();
        EXPECT_EQ(node.documentLayout(), 200);
        EXPECT_EQ(outline(node),
            (QStringList { QStringLiteral("Build"), QStringLiteral(" Walls [note]"),
                QStringLiteral(" Roof"), QStringLiteral("Move in") }));
        const auto &build = node.rootBranches()[0];
        // The cast gives null for a branch without a task of this kind, so both pointers are
        // checked before they are used.
        auto *walls = qobject_cast<KPTaskNode *>(build->branches()[0]->taskNode().get());
        auto *roof = qobject_cast<KPTaskNode *>(build->branches()[1]->taskNode().get());
        ASSERT_TRUE(walls && roof);
        ASSERT_TRUE(walls->beginDate());
        EXPECT_EQ(walls->beginDate()->year(), 2025);
        EXPECT_EQ(walls->beginDate()->month(), 3);
        EXPECT_EQ(walls->beginDate()->day(), 3);
        // Walls keeps the hour the file states, 8, although the file's Monday begins work at 07:00
        // and 3 March 2025 is a Monday.
        EXPECT_EQ(walls->beginDate()->hour(), 8);
        ASSERT_TRUE(walls->assignments());
        EXPECT_EQ(walls->assignments()->size(), 1);
        // The link is held by the successor, Roof, as it is in the file. PredecessorUID 2 must
        // lead to the very task object that the Walls branch holds, not to a copy of it.
        const auto links = roof->relations();
        ASSERT_EQ(links.size(), 1);
        EXPECT_EQ(links[0]->predecessorTask(), walls);
        // LinkLag counts tenths of a minute: 4800 is 480 minutes, or 8 hours. The relation holds
        // the lag in seconds.
        EXPECT_EQ(links[0]->duration(), 8 * 3600);
    }
}

// A Project XML file written by another scheduler, not by hand: TaskJuggler
// places the tasks in its own working hours, and the import keeps them.
TEST_F(XSLImporting, ProjectXMLWrittenByTaskJugglerKeepsItsDates)
{
    const QString tj3 = QStandardPaths::findExecutable(QStringLiteral("tj3"));
    // A missing tool fails the test and does not skip it, so a run without TaskJuggler cannot pass
    // unnoticed. GTEST_FAIL also returns from the test, so nothing below runs with an empty
    // program path.
    if (tj3.isEmpty())
        GTEST_FAIL() << "TaskJuggler (tj3) is not installed (tools/packages.txt)";
    // The exclamation mark in "!walls" makes the reference relative to the enclosing task, here
    // Build. The fixed time zone keeps the run independent of the machine's own. The export line
    // produces the house.xml that is opened below.
    const QByteArray plan = R"(project house "House" 2025-03-03 +2m {
  timezone "UTC"
}
resource ann "Ann"
task build "Build" {
  task walls "Walls" { start 2025-03-03-08:00 effort 2d allocate ann }
  task roof "Roof" { depends !walls length 2d }
}
task movein "Move in" { depends build milestone }
export "house" {
  formats mspxml
}
)";
    const QString source = write(dir, QStringLiteral("house.tjp"), plan);
    ASSERT_FALSE(source.isEmpty());
    QProcess run;
    // The export is named without a folder, so the tool has to run inside the temporary folder for
    // house.xml to land there. Merging the channels puts its error messages into the text shown
    // when the exit code is not 0.
    run.setWorkingDirectory(dir.path());
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(tj3, { QStringLiteral("--no-color"), QStringLiteral("house.tjp") });
    // The wait ends after 60 seconds, so a tool that hangs fails the test instead of blocking it.
    // A tool that did not start fails here as well. The exit code is read only after this, since
    // it has a meaning only once the process has finished.
    ASSERT_TRUE(run.waitForFinished(60000)) << run.errorString().toStdString();
    ASSERT_EQ(run.exitCode(), 0) << run.readAll().toStdString();
    const QString path = dir.filePath(QStringLiteral("house.xml"));
    ASSERT_TRUE(QFileInfo::exists(path));

    const auto document = open(path, KPProjectDocumentImporter::KPFormatProjectXML);
    ASSERT_TRUE(document);
    KPDocumentNode &node = *document->documentNode();
    // TaskJuggler writes its top tasks at outline level 0, without the
    // project's summary task.
    ASSERT_EQ(outline(node),
        (QStringList { QStringLiteral("Build"), QStringLiteral(" Walls"), QStringLiteral(" Roof"),
            QStringLiteral("Move in") }));
    const auto &build = node.rootBranches()[0];
    const auto task = [](const std::shared_ptr<KPBranchNode> &branch) {
        return qobject_cast<KPTaskNode *>(branch->taskNode().get());
    };
    // Month, day, hour and minute are padded to two digits, so nine o'clock on 3 March reads
    // "2025-03-03 09:00" and can be compared with the literals below. A missing date reads "none",
    // which fails the comparison without reading an empty value.
    const auto stamp = [](const KPTaskNode::Date &date) {
        return date ? QStringLiteral("%1-%2-%3 %4:%5")
                          .arg(date->year())
                          .arg(date->month(), 2, 10, QLatin1Char('0'))
                          .arg(date->day(), 2, 10, QLatin1Char('0'))
                          .arg(date->hour(), 2, 10, QLatin1Char('0'))
                          .arg(date->minute(), 2, 10, QLatin1Char('0'))
                    : QStringLiteral("none");
    };
    // TaskJuggler works from nine to five: Walls starts at nine, not at the
    // eight asked for. Roof, two days long, follows it: TaskJuggler starts it
    // at the end of Tuesday, the engine, which schedules the file as it
    // opens, at the same moment of working time, Wednesday morning.
    struct Expected
    {
        KPTaskNode *task;
        const char *begin;
        const char *end;
    };
    KPTaskNode *walls = task(build->branches()[0]);
    KPTaskNode *roof = task(build->branches()[1]);
    ASSERT_TRUE(walls && roof);
    // Two days of eight hours from 09:00 on Monday the 3rd end at 17:00 on Tuesday the 4th. Roof
    // then fills Wednesday and Thursday in the same way.
    for (const Expected &expected : { Expected { walls, "2025-03-03 09:00", "2025-03-04 17:00" },
             Expected { roof, "2025-03-05 09:00", "2025-03-06 17:00" } }) {
        SCOPED_TRACE(expected.begin);
        EXPECT_EQ(stamp(expected.task->beginDate()), QString::fromLatin1(expected.begin));
        EXPECT_EQ(stamp(expected.task->endDate()), QString::fromLatin1(expected.end));
    }
    ASSERT_EQ(roof->relations().size(), 1);
    EXPECT_EQ(roof->relations()[0]->predecessorTask(), walls);
}

TEST_F(XSLImporting, OnlyFilesBesideTheSourceOrInTheResourceFolderAreRead)
{
    // A map may name any path; reading one outside the folders the user gave
    // would copy a private file into a document that may be shared.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("source/pictures")));
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("private")));
    // One picture lies in a subfolder beside the map, the other in a folder next to source. The
    // map names the second one twice, by its absolute path and by climbing out with "..", so both
    // ways of leaving the folder are tried.
    write(dir, QStringLiteral("source/pictures/inside.png"), png(Qt::red));
    const QString secret = write(dir, QStringLiteral("private/secret.png"), png(Qt::blue));
    const QByteArray map
        = QStringLiteral("<?xml version=\"1.0\"?><tqzt:Zentaly "
                         "xmlns:tqzt=\"urn:zentaly:intermediate:1\"><tqzt:Roots>"
                         "<tqzt:Branch><tqzt:BranchText>Inside</tqzt:BranchText>"
                         "<tqzt:BranchPicture Path=\"pictures/inside.png\"/></tqzt:Branch>"
                         "<tqzt:Branch><tqzt:BranchText>Absolute</tqzt:BranchText>"
                         "<tqzt:BranchPicture Path=\"%1\"/></tqzt:Branch>"
                         "<tqzt:Branch><tqzt:BranchText>Climbing</tqzt:BranchText>"
                         "<tqzt:BranchPicture Path=\"../private/secret.png\"/></tqzt:Branch>"
                         "</tqzt:Roots></tqzt:Zentaly>")
              .arg(secret)
              .toUtf8();
    const QString path = write(dir, QStringLiteral("source/map.xml"), map);
    const auto document = open(path, KPZTXMLDocumentImporter::KPFormatZTXML);
    ASSERT_TRUE(document);
    const auto &roots = document->documentNode()->rootBranches();
    ASSERT_EQ(roots.size(), 3);
    ASSERT_TRUE(roots[0]->picture());
    // The temporary folder may itself be reached through a symbolic link, and then one file has
    // two spellings. Canonical paths make the comparison about the file and not about how its path
    // is written.
    EXPECT_EQ(QFileInfo(roots[0]->picture()->targetReferenceId()).canonicalFilePath(),
        QFileInfo(dir.filePath(QStringLiteral("source/pictures/inside.png"))).canonicalFilePath());
    for (int index : { 1, 2 }) {
        SCOPED_TRACE(index);
        const auto &branch = roots[index];
        // The outside file stays a link the user sees, never a picture read.
        EXPECT_FALSE(branch->picture());
        // Each of the two branches keeps exactly one link, and its target still ends with the path
        // the map gave: absolute for index 1, relative for index 2. Comparing only the end leaves
        // room for whatever stands in front of it.
        ASSERT_EQ(branch->attachments().size(), 1);
        EXPECT_TRUE(branch->attachments()[0]->targetRef().endsWith(
            index == 1 ? secret : QStringLiteral("../private/secret.png")));
    }
}

// The exchange file names a picture by path alone, so an embedded picture
// does not travel with it: opened again, the map says which picture it lost
// rather than keeping a link to nothing.
TEST_F(XSLImporting, AnExportedMapsEmbeddedPictureOpensAsAWarning)
{
    // The document is built by hand with a picture given as bytes. No beach.png is written beside
    // the map, so the path in the exported file leads to nothing when the map is opened again.
    auto node = std::make_shared<KPDocumentNode>();
    auto branch = std::make_shared<KPBranchNode>();
    branch->setTitle(QStringLiteral("Holiday"));
    node->addRootBranch(branch);
    branch->addPicture()->addPictureData(png(Qt::red), QStringLiteral("beach.png"));
    const QString path = dir.filePath(QStringLiteral("map.xml"));
    ASSERT_TRUE(KPIntermediateXMLExport::write(*node, {}, path));
    ASSERT_TRUE(QFile::exists(path));

    const auto document = open(path, KPZTXMLDocumentImporter::KPFormatZTXML);
    ASSERT_TRUE(document);
    const auto &read = document->documentNode()->rootBranches();
    ASSERT_EQ(read.size(), 1);
    // The lost picture must leave neither a picture nor a link on the branch. It shows up as a
    // single warning instead, which belongs to that branch and names the path that was not found.
    EXPECT_FALSE(read[0]->picture());
    EXPECT_TRUE(read[0]->attachments().isEmpty());
    const auto &warnings = document->documentNode()->warnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_EQ(warnings[0]->owner(), read[0].get());
    EXPECT_TRUE(warnings[0]->message().contains(QStringLiteral("Resources/beach.png")))
        << warnings[0]->message().toStdString();
}

TEST_F(XSLImporting, MindjetArchivesServeTheirPicturesAndChooseTheLayout)
{
    // The %1 near the end takes the style elements that vary between the cases. Launch has its
    // text after its sub-topics, so the title must be found wherever it stands in the topic. The
    // floating topic Aside becomes a second root. The picture's mmarch address names a path within
    // the archive, the bin/chart.png that is stored below.
    const QString map = QStringLiteral(
        "<?xml version=\"1.0\"?><ap:Map "
        "xmlns:ap=\"http://schemas.mindjet.com/MindManager/Application/2003\" "
        "xmlns:cor=\"http://schemas.mindjet.com/MindManager/Core/2003\"><ap:OneTopic><ap:Topic>"
        "<ap:SubTopics><ap:Topic><ap:Text PlainText=\"Budget\"/><ap:Image><ap:ImageData>"
        "<cor:Uri>mmarch://bin/chart.png</cor:Uri></ap:ImageData></ap:Image>"
        "<ap:NotesGroup><ap:NotesXhtmlData PreviewPlainText=\"by "
        "Friday\"/></ap:NotesGroup></ap:Topic>"
        "<ap:Topic><ap:Text PlainText=\"Team\"/><ap:Hyperlink "
        "Url=\"https://example.org/team\"/></ap:Topic>"
        "</ap:SubTopics><ap:Text PlainText=\"Launch\"/>"
        "<ap:FloatingTopics><ap:Topic><ap:Text PlainText=\"Aside\"/></ap:Topic></ap:FloatingTopics>"
        "</ap:Topic></ap:OneTopic><ap:StyleGroup>%1</ap:StyleGroup></ap:Map>");
    // The vertical direction is left as a placeholder of its own and is filled in for each case.
    const QString shape
        = QStringLiteral("<ap:DefaultSubTopicsShape SubTopicsGrowthDirection=\"urn:mindjet:Right\" "
                         "SubTopicsVerticalGrowthDirection=\"urn:mindjet:%1\"/>");
    const QStringList expected { QStringLiteral("Launch"), QStringLiteral(" Budget [note]"),
        QStringLiteral(" Team [https://example.org/team]"), QStringLiteral("Aside") };
    // A shape that grows UpAndDown gives layout 2, one that grows Down gives 5, and a map without
    // a shape gives 0. In the third row a shape without a vertical direction comes before one with
    // Down. It must not settle the matter, so the result is still 5.
    const struct
    {
        QString shapes;
        qint32 layout;
    } layouts[]
        = { { shape.arg(QStringLiteral("UpAndDown")), 2 }, { shape.arg(QStringLiteral("Down")), 5 },
              { QStringLiteral(
                    "<ap:DefaultSubTopicsShape SubTopicsGrowthDirection=\"urn:mindjet:Right\"/>")
                      + shape.arg(QStringLiteral("Down")),
                  5 },
              { {}, 0 } };
    const QByteArray picture = png(Qt::green);
    for (const auto &c : layouts) {
        SCOPED_TRACE(c.layout);
        // A new archive is built for each case and written over the last one. The map has to be
        // stored as Document.xml; an archive that lacks it is refused further down.
        QNZipArchive archive;
        archive.setDataForFilePath(map.arg(c.shapes).toUtf8(), QStringLiteral("Document.xml"));
        archive.setDataForFilePath(picture, QStringLiteral("bin/chart.png"));
        const QString path = write(dir, QStringLiteral("launch.mmap"), archive.getZipData());
        const auto document = open(path, KPMindJetDocumentImporter::MindJetDocumentType);
        ASSERT_TRUE(document);
        KPDocumentNode &node = *document->documentNode();
        EXPECT_EQ(outline(node), expected);
        EXPECT_EQ(node.documentLayout(), c.layout);
        // The picture came from the archive, embedded.
        const auto &budget = node.rootBranches()[0]->branches()[0];
        ASSERT_TRUE(budget->picture());
        // Embedded pictures are fetched from the document's host by name, which is the last part
        // of the reference. Comparing all the bytes shows that the picture was taken over
        // unchanged.
        KPReferenceHost *host = KPReferenceHost::of(&node);
        ASSERT_TRUE(host);
        EXPECT_EQ(host->internalResourceForName(
                      QFileInfo(budget->picture()->targetReferenceId()).fileName()),
            picture);
    }
    // Plain XML opens too; an archive without a map is refused.
    const QString plain = write(dir, QStringLiteral("plain.xmmap"), map.arg(QString()).toUtf8());
    // Here the picture's address has no archive behind it. The map must open all the same and give
    // the same outline.
    const auto document = open(plain, KPMindJetDocumentImporter::MindJetDocumentType);
    ASSERT_TRUE(document);
    EXPECT_EQ(outline(*document->documentNode()), expected);
    // This is a readable archive that holds a file, but not the map, so the refusal comes from
    // what is missing inside it.
    QNZipArchive empty;
    empty.setDataForFilePath("x", QStringLiteral("other.txt"));
    platform::Error error;
    EXPECT_FALSE(KPDocumentImporter::importerWithDocumentData(
        empty.getZipData(), KPMindJetDocumentImporter::MindJetDocumentType, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Data is invalid"));
    // These bytes are neither an archive nor XML and get a reason of their own, different from
    // that of an archive without a map.
    EXPECT_FALSE(KPDocumentImporter::importerWithDocumentData(
        "neither", KPMindJetDocumentImporter::MindJetDocumentType, &error));
    EXPECT_EQ(error.localizedFailureReason,
        QStringLiteral("Unsupported format or broken document content"));
}

TEST_F(XSLImporting, TheImportCommandOpensTheChosenFileAsAnUntitledMap)
{
    // Import kinds are known by number: 8888 is OPML, and 8899 is the general XML entry, which
    // accepts three file extensions. A number without a kind, such as 8890, gives an empty name.
    EXPECT_EQ(
        KPAppController::documentTypeNameForImportType(8888), QStringLiteral("OPML Document"));
    EXPECT_EQ(KPAppController::documentTypesForImportType(8899),
        (QStringList { QStringLiteral("xml"), QStringLiteral("opml"), QStringLiteral("mm") }));
    EXPECT_TRUE(KPAppController::documentTypeNameForImportType(8890).isEmpty());

    const QString path = write(dir, QStringLiteral("Groceries.opml"),
        "<opml version=\"2.0\"><body><outline text=\"Shop\"><outline text=\"Milk\"/></outline>"
        "</body></opml>");
    KPAppController controller;
    QList<int> asked;
    // The chooser stands in for the file dialog. It is given the number of the command and returns
    // the path together with the number to read the file as. The returned number decides: asked
    // for 8899, it answers 8888, and the file is read as OPML.
    controller.setImportPathChooser([&](int tag) {
        asked << tag;
        // Under "XML Document" the user picked the OPML type.
        return std::make_pair(path, 8888);
    });
    // The command finds the kind in the action's "tag" property, just as it would for a menu item.
    QAction item;
    item.setProperty("tag", 8899);
    // Counts are compared with this starting value, so documents that were open before do not
    // matter. The newest document is the last in the list.
    const qsizetype before = controller.documentController().documents().size();
    controller.importDocument(&item);
    EXPECT_EQ(asked, QList<int> { 8899 });
    ASSERT_EQ(controller.documentController().documents().size(), before + 1);
    KPDocument *document = controller.documentController().documents().constLast();
    EXPECT_TRUE(document->fileName().isEmpty());
    EXPECT_EQ(outline(*document->documentNode()),
        (QStringList { QStringLiteral("Shop"), QStringLiteral(" Milk") }));
    // The title comes from the source's name without the extension, while the document's own file
    // name stays empty.
    EXPECT_EQ(document->documentNode()->documentTitle(), QStringLiteral("Groceries"));
    EXPECT_EQ(platform::UserDefaults::standard().string(QStringLiteral("KPLastDocumentFolder")),
        dir.path());

    // A file that is no map of the chosen type is reported, and nothing opens.
    controller.setImportPathChooser([&](int) { return std::make_pair(path, 8881); });
    QStringList alerts;
    // The responder answers alerts in place of the user and records both texts, joined by a bar.
    // It refers to the local list, so it is taken out again straight after the import; left in
    // place, it would write to a list that no longer exists once the test has ended.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts << request.messageText + QLatin1Char('|') + request.informativeText;
        return 0;
    });
    EXPECT_FALSE(controller.importDocumentType(8881));
    platform::AlertPresenter::setScriptedResponder({});
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.constFirst().startsWith(QStringLiteral(
        "Zentaly was unable to open the Groceries.opml|Failed to parse Windows document file: ")))
        << alerts.constFirst().toStdString();
    EXPECT_EQ(controller.documentController().documents().size(), before + 1);

    // Under the catch-all filter a file of another kind goes to its own
    // reader, here a Word document named by hand.
    const QString word = dir.filePath(QStringLiteral("Garden.docx"));
    // The fixture is copied under another name so that the root's title can be traced to the file:
    // Garden.docx gives Garden.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/office/python-docx.docx"), word));
    controller.setImportPathChooser([&](int) { return std::make_pair(word, 8899); });
    // The chooser answers 8899 again, so this time no particular kind is named and the reader has
    // to be found from the file.
    EXPECT_TRUE(controller.importDocumentType(8899));
    ASSERT_EQ(controller.documentController().documents().size(), before + 2);
    const QStringList garden
        = outline(*controller.documentController().documents().constLast()->documentNode());
    ASSERT_FALSE(garden.isEmpty());
    EXPECT_EQ(garden.constFirst(), QStringLiteral("Garden [note]"));
    // The defaults are shared across the process, so the folder remembered by these imports is
    // removed before another test can meet it.
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastDocumentFolder"));
}

// An import shows the progress panel while it reads: the kind's picture, a
// bar from 0 to 1, no Cancel, and nothing else to click meanwhile.
TEST_F(XSLImporting, AnImportShowsTheProgressPanelWhileItReads)
{
    const QString path = write(dir, QStringLiteral("Chores.opml"),
        "<opml version=\"2.0\"><body><outline text=\"Dishes\"/></body></opml>");
    // What the panel shows at the moment it appears. Each default is a value that the checks below
    // refuse, so a field that was never filled in cannot pass.
    struct Seen
    {
        QString label;
        bool image = false;
        bool cancelShown = true;
        int maximum = 0;
        Qt::WindowModality modality = Qt::NonModal;
    };
    QList<Seen> seen;
    // The import runs from start to end inside one call, so the test has no moment of its own to
    // look at the panel. An event filter on the whole application sees the Show event of every
    // widget and picks out the panel by its class.
    struct ShowWatch : QObject
    {
        std::function<void(QNProgressPanel *)> shown;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Show)
                if (auto *panel = qobject_cast<QNProgressPanel *>(object))
                    shown(panel);
            // Returning false lets the event go on to its widget; true would swallow it.
            return false;
        }
    } watch;
    watch.shown = [&](QNProgressPanel *panel) {
        // The button is asked with isHidden() because isVisible() also depends on its parents
        // being on screen. isHidden() tells whether the button itself was hidden, whatever the
        // state of the panel around it.
        seen.append({ panel->labelTextField()->text(), !panel->imageView()->pixmap().isNull(),
            !panel->cancelButton()->isHidden(), panel->progressIndicator()->maximum(),
            panel->windowModality() });
    };
    // The filter is in place only around the import, so panels shown at other times are not
    // counted.
    qApp->installEventFilter(&watch);
    KPAppController controller;
    controller.setImportPathChooser([&](int) { return std::make_pair(path, 8888); });
    EXPECT_TRUE(controller.importDocumentType(8888));
    qApp->removeEventFilter(&watch);

    // The panel must appear exactly once. This check is fatal because the lines below read the
    // first entry.
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].label, QStringLiteral("OPML Document importing..."));
    EXPECT_TRUE(seen[0].image);
    EXPECT_FALSE(seen[0].cancelShown);
    EXPECT_GT(seen[0].maximum, 0);
    EXPECT_EQ(seen[0].modality, Qt::ApplicationModal);
    // The panel object may still exist after the import, but none may be left on the screen.
    for (QWidget *window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QNProgressPanel *>(window) && window->isVisible());
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastDocumentFolder"));
}

// Under "XML Document" the import dialog's accessory offers every kind; the
// kind chosen narrows the files shown and is the type the file is read as.
TEST_F(XSLImporting, TheImportDialogsAccessoryChoosesTheKind)
{
    const QString path = write(dir, QStringLiteral("Errands.opml"),
        "<opml version=\"2.0\"><body><outline text=\"Post\"/></body></opml>");
    KPAppController controller;
    const qsizetype before = controller.documentController().documents().size();
    QStringList filters;
    // A failed ASSERT in here leaves only this lambda, not the test, and the dialog may then still
    // be open. The caller closes it for that reason.
    const auto choose = [&](QFileDialog *dialog) {
        auto *accessory = dialog->findChild<KPAccessoryFileTypeViewController *>();
        ASSERT_TRUE(accessory);
        EXPECT_TRUE(accessory->isVisible());
        QComboBox *kinds = accessory->typelistButton();
        EXPECT_EQ(accessory->selectedType(), 8899);
        const int opml = kinds->findData(8888);
        ASSERT_GE(opml, 0);
        // setCurrentIndex() alone does not send activated(), which Qt keeps for a choice made by
        // the user. The signal is therefore sent by hand, and the filters are read only after it.
        kinds->setCurrentIndex(opml);
        Q_EMIT kinds->activated(opml);
        filters = dialog->nameFilters();
        // accept() is protected in QFileDialog but public in QDialog, hence the cast in the call
        // below. The method is virtual, so QFileDialog's own version still runs.
        dialog->selectFile(path);
        // As the Open button does.
        static_cast<QDialog *>(dialog)->accept();
    };
    // importDocumentType does not return until the dialog is closed, so the steps have to be
    // queued before the call. They run as soon as the dialog's event loop turns, when the dialog
    // is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        choose(dialog);
        // A failed step must not leave the test waiting on the dialog.
        if (dialog->isVisible())
            dialog->reject();
    });
    ASSERT_TRUE(controller.importDocumentType(8899));
    // The dialog opened on 8899, the entry for all kinds. After OPML was picked a single filter is
    // left, and the file is read as that kind.
    EXPECT_EQ(filters, QStringList { QStringLiteral("OPML Document (*.opml)") });
    ASSERT_EQ(controller.documentController().documents().size(), before + 1);
    EXPECT_EQ(outline(*controller.documentController().documents().constLast()->documentNode()),
        QStringList { QStringLiteral("Post") });
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastDocumentFolder"));
}

TEST_F(XSLImporting, TheExportSheetsWriteWhatTheImportersReadBack)
{
    // A map imported, written by an export sheet and imported again keeps
    // its outline, notes, task dates and links.
    const QString opml = write(dir, QStringLiteral("in.opml"),
        "<opml version=\"2.0\"><body><outline text=\"Trip &lt;2025&gt;\" _note=\"pack light\">"
        "<outline text=\"Hotel\"/></outline></body></opml>");
    const auto outlineDocument = open(opml, KPOPMLDocumentImporter::OPMLDocumentType);
    ASSERT_TRUE(outlineDocument);
    const QByteArray written = exportWith(*outlineDocument->documentNode(), QStringLiteral("opml"));
    EXPECT_TRUE(written.contains("<opml version=\"2.0\">")) << written.toStdString();
    const auto again = open(
        write(dir, QStringLiteral("out.opml"), written), KPOPMLDocumentImporter::OPMLDocumentType);
    ASSERT_TRUE(again);
    // The title contains < and >, which have to be escaped on the way out for the second import to
    // read the same line. Outlines are compared and not bytes, so the sheet is free to lay out its
    // markup differently from the source.
    EXPECT_EQ(outline(*again->documentNode()), outline(*outlineDocument->documentNode()));

    // Roof's stated start, 08:00 on the 4th, leaves out the lag of its link to Walls. After
    // opening, the link decides and not the stated date, which the checks on Roof's begin show.
    const QString project = write(
        dir, QStringLiteral("in.xml"), R"(<Project xmlns="http://schemas.microsoft.com/project">
 <StartDate>2025-03-03T08:00:00</StartDate><Calendars><Calendar><UID>1</UID><IsBaseCalendar>1</IsBaseCalendar>
 <WeekDays><WeekDay><DayType>1</DayType><DayWorking>0</DayWorking></WeekDay></WeekDays></Calendar></Calendars>
 <Tasks><Task><UID>1</UID><Name>Build</Name><OutlineLevel>1</OutlineLevel>
   <Start>2025-03-03T08:00:00</Start><Finish>2025-03-04T17:00:00</Finish></Task>
  <Task><UID>2</UID><Name>Walls</Name><OutlineLevel>2</OutlineLevel><Notes>brick</Notes>
   <Start>2025-03-03T08:00:00</Start><Finish>2025-03-03T17:00:00</Finish><Duration>PT8H0M0S</Duration></Task>
  <Task><UID>3</UID><Name>Roof</Name><OutlineLevel>2</OutlineLevel>
   <Start>2025-03-04T08:00:00</Start><Finish>2025-03-04T17:00:00</Finish><Duration>PT8H0M0S</Duration>
   <PredecessorLink><PredecessorUID>2</PredecessorUID><Type>1</Type><LinkLag>600</LinkLag><LagFormat>7</LagFormat></PredecessorLink></Task>
 </Tasks></Project>)");
    const auto planned = open(project, KPProjectDocumentImporter::KPFormatProjectXML);
    ASSERT_TRUE(planned);
    const QByteArray projectXML
        = exportWith(*planned->documentNode(), QStringLiteral("Project XML"));
    const auto replanned = open(write(dir, QStringLiteral("out.xml"), projectXML),
        KPProjectDocumentImporter::KPFormatProjectXML);
    ASSERT_TRUE(replanned) << projectXML.toStdString();
    KPDocumentNode &node = *replanned->documentNode();
    EXPECT_EQ(outline(node), outline(*planned->documentNode()));
    const auto &build = node.rootBranches()[0];
    auto *walls = qobject_cast<KPTaskNode *>(build->branches()[0]->taskNode().get());
    auto *roof = qobject_cast<KPTaskNode *>(build->branches()[1]->taskNode().get());
    ASSERT_TRUE(walls && roof && roof->beginDate());
    // Opening schedules the file: Roof waits the link's hour after Walls.
    EXPECT_EQ(roof->beginDate()->day(), 4);
    // Walls takes the whole of Monday the 3rd. One hour of working time after its end is 09:00 on
    // Tuesday the 4th, an hour later than the file states.
    EXPECT_EQ(roof->beginDate()->hour(), 9);
    const auto links = roof->relations();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links[0]->predecessorTask(), walls);
    // LinkLag 600 is 60 minutes, counted in tenths of a minute, and must still be 3600 seconds
    // after it has been written and read again.
    EXPECT_EQ(links[0]->duration(), 3600);
}

// A resource on a calendar of its own keeps it through Project XML both
// ways: Ann works Tuesday to Thursday, so her three days of Survey end on
// Thursday and Report, which follows, on the next Monday; on the project's
// calendar alone both would end days earlier.
TEST_F(XSLImporting, ResourceCalendarsSurviveProjectXMLBothWays)
{
    // The path is changed at the end of each round: the first round opens this text, the second
    // what the exporter made of it. Calendar 2 builds on calendar 1 and turns DayType 2 and 6,
    // Monday and Friday, into days off. The rest of its week comes from calendar 1.
    QString path
        = write(dir, QStringLiteral("survey.xml"), R"(<?xml version="1.0" encoding="UTF-8"?>
<Project xmlns="http://schemas.microsoft.com/project">
 <StartDate>2027-01-04T08:00:00</StartDate><CalendarUID>1</CalendarUID>
 <Calendars>
  <Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar></Calendar>
  <Calendar><UID>2</UID><Name>Ann</Name><IsBaseCalendar>0</IsBaseCalendar><BaseCalendarUID>1</BaseCalendarUID>
   <WeekDays><WeekDay><DayType>2</DayType><DayWorking>0</DayWorking></WeekDay>
    <WeekDay><DayType>6</DayType><DayWorking>0</DayWorking></WeekDay></WeekDays></Calendar>
 </Calendars>
 <Tasks>
  <Task><UID>1</UID><Name>Survey</Name><OutlineLevel>1</OutlineLevel><Start>2027-01-04T08:00:00</Start>
   <Duration>PT24H0M0S</Duration><DurationFormat>7</DurationFormat></Task>
  <Task><UID>2</UID><Name>Report</Name><OutlineLevel>1</OutlineLevel><Start>2027-01-04T08:00:00</Start>
   <Duration>PT16H0M0S</Duration><DurationFormat>7</DurationFormat>
   <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>1</Type></PredecessorLink></Task>
 </Tasks>
 <Resources><Resource><UID>1</UID><Name>Ann</Name><Type>1</Type><CalendarUID>2</CalendarUID></Resource>
  <Resource><UID>2</UID><Name>Bob</Name><Type>1</Type><CalendarUID>1</CalendarUID></Resource></Resources>
 <Assignments><Assignment><TaskUID>1</TaskUID><ResourceUID>1</ResourceUID><Units>1</Units>
  <Work>PT24H0M0S</Work></Assignment></Assignments>
</Project>)");
    // 4 January 2027 is a Monday, so the 4th to the 8th make a full working week and the 11th is
    // the Monday after it.
    const auto day = [](int number, int hour) {
        return QNDateTime::initWithYears(2027, 1, number, hour, 0, 0);
    };
    for (const char *round : { "imported", "exported and imported again" }) {
        SCOPED_TRACE(round);
        const auto document = open(path, KPProjectDocumentImporter::KPFormatProjectXML);
        ASSERT_TRUE(document);
        KPDocumentNode &node = *document->documentNode();
        auto *ann
            = qobject_cast<KPTaskResourceNode *>(node.taskResourceForName(QStringLiteral("Ann")));
        auto *bob
            = qobject_cast<KPTaskResourceNode *>(node.taskResourceForName(QStringLiteral("Bob")));
        ASSERT_TRUE(ann && bob);
        KPCalendarNode *calendar = ann->calendar();
        ASSERT_TRUE(calendar);
        // Ann needs a calendar apart from the project's. If she were given the project's, the 4th
        // and the 8th would be working days for her.
        EXPECT_NE(calendar, node.project());
        for (int date = 4; date <= 8; ++date)
            EXPECT_EQ(calendar->isWorkingDay(day(date, 0)), date != 4 && date != 8) << date;
        // Bob may have no calendar of his own, which leaves him on the project's. If he has one,
        // Monday the 4th has to be a working day in it, unlike in Ann's.
        EXPECT_TRUE(!bob->calendar() || bob->calendar()->isWorkingDay(day(4, 0)));
        auto *survey = qobject_cast<KPTaskNode *>(node.rootBranches()[0]->taskNode().get());
        auto *report = qobject_cast<KPTaskNode *>(node.rootBranches()[1]->taskNode().get());
        ASSERT_TRUE(survey && report && survey->endDate() && report->endDate());
        // Survey's 24 hours fill the 5th, 6th and 7th. Report has nobody assigned and follows the
        // project's calendar, so its 16 hours fall on Friday the 8th and Monday the 11th.
        EXPECT_EQ(*survey->endDate(), day(7, 17));
        EXPECT_EQ(*report->endDate(), day(11, 17));

        const QByteArray written = exportWith(node, QStringLiteral("Project XML"));
        const auto xml = platform::XMLDocument::fromData(written);
        ASSERT_TRUE(xml) << written.toStdString();
        // The paths match by local-name() because the elements are in the Project namespace, and a
        // plain name in XPath 1.0 matches only elements without one. The texts come back in
        // document order, so the lists below check the order as well as the values.
        const auto texts = [&](const QString &path) {
            QStringList found;
            for (const auto &element : xml->nodesForXPath(path))
                found << element->stringValue();
            return found;
        };
        EXPECT_EQ(texts(QStringLiteral("//*[local-name()='Calendar']/*[local-name()='Name']")),
            (QStringList { QStringLiteral("Standard"), QStringLiteral("Ann") }))
            << written.toStdString();
        // Bob works by the project's calendar.
        EXPECT_EQ(
            texts(QStringLiteral("//*[local-name()='Resource']/*[local-name()='CalendarUID']")),
            (QStringList { QStringLiteral("2"), QStringLiteral("1") }));
        // The next round starts from this file, so a calendar or link that the exporter lost would
        // fail the checks above there.
        path = write(dir, QStringLiteral("again.xml"), written);
    }
}

// Ann works neither on Mondays nor on Fridays; Cabling, hers, follows the
// start of Bob's Frame by two days, which end on a Friday evening. Opened,
// written and opened again, a project keeps every task's dates and its own,
// scheduled from its start as from its finish, and Ann's tasks start and end
// on her days. The file gives its tasks no dates, as a scheduler may.
TEST_F(XSLImporting, AProjectXMLRoundTripKeepsEveryDate)
{
    // %1 is the direction of scheduling and %2 the kind of constraint on Frame. Link type 3 ties
    // the start of Cabling to the start of Frame, and its lag of 9600 tenths of a minute is 960
    // minutes, or two days of eight hours. Cabling and Survey are Ann's, Frame is Bob's, and
    // Report has nobody assigned.
    const char *file = R"(<?xml version="1.0" encoding="UTF-8"?>
<Project xmlns="http://schemas.microsoft.com/project">
 <ScheduleFromStart>%1</ScheduleFromStart>
 <StartDate>2027-01-04T08:00:00</StartDate><FinishDate>2027-02-05T17:00:00</FinishDate><CalendarUID>1</CalendarUID>
 <Calendars>
  <Calendar><UID>1</UID><Name>Standard</Name><IsBaseCalendar>1</IsBaseCalendar></Calendar>
  <Calendar><UID>2</UID><Name>Ann</Name><IsBaseCalendar>0</IsBaseCalendar><BaseCalendarUID>1</BaseCalendarUID>
   <WeekDays><WeekDay><DayType>2</DayType><DayWorking>0</DayWorking></WeekDay>
    <WeekDay><DayType>6</DayType><DayWorking>0</DayWorking></WeekDay></WeekDays></Calendar>
 </Calendars>
 <Tasks>
  <Task><UID>1</UID><Name>Frame</Name><OutlineLevel>1</OutlineLevel>
   <Duration>PT32H0M0S</Duration><DurationFormat>7</DurationFormat>
   <ConstraintType>%2</ConstraintType><ConstraintDate>2027-01-14T08:00:00</ConstraintDate></Task>
  <Task><UID>2</UID><Name>Cabling</Name><OutlineLevel>1</OutlineLevel>
   <Duration>PT32H0M0S</Duration><DurationFormat>7</DurationFormat>
   <PredecessorLink><PredecessorUID>1</PredecessorUID><Type>3</Type><LinkLag>9600</LinkLag><LagFormat>7</LagFormat></PredecessorLink></Task>
  <Task><UID>3</UID><Name>Survey</Name><OutlineLevel>1</OutlineLevel>
   <Duration>PT24H0M0S</Duration><DurationFormat>7</DurationFormat></Task>
  <Task><UID>4</UID><Name>Report</Name><OutlineLevel>1</OutlineLevel>
   <Duration>PT8H0M0S</Duration><DurationFormat>7</DurationFormat>
   <PredecessorLink><PredecessorUID>3</PredecessorUID><Type>1</Type></PredecessorLink></Task>
 </Tasks>
 <Resources><Resource><UID>1</UID><Name>Ann</Name><Type>1</Type><CalendarUID>2</CalendarUID></Resource>
  <Resource><UID>2</UID><Name>Bob</Name><Type>1</Type><CalendarUID>1</CalendarUID></Resource></Resources>
 <Assignments>
  <Assignment><TaskUID>1</TaskUID><ResourceUID>2</ResourceUID><Units>1</Units><Work>PT32H0M0S</Work></Assignment>
  <Assignment><TaskUID>2</TaskUID><ResourceUID>1</ResourceUID><Units>1</Units><Work>PT32H0M0S</Work></Assignment>
  <Assignment><TaskUID>3</TaskUID><ResourceUID>1</ResourceUID><Units>1</Units><Work>PT24H0M0S</Work></Assignment>
 </Assignments>
</Project>)";
    // Dates are compared as text, so a missing one reads "none" and a failure prints both sides in
    // a readable form.
    const auto text = [](const std::optional<QNDateTime> &date) {
        return date ? date->description() : QStringLiteral("none");
    };
    const auto taskOf = [](const KPBranchNode &branch) {
        return qobject_cast<KPTaskNode *>(branch.taskNode().get());
    };
    // Gives one line for each root branch and a last one for the project, so comparing two of
    // these lists covers the dates of the tasks and of the project together. A branch without a
    // task gets a line too, which keeps a lost task from going unnoticed.
    const auto dates = [&](KPDocumentNode &node) {
        QStringList found;
        for (const auto &branch : node.rootBranches()) {
            KPTaskNode *task = taskOf(*branch);
            found << branch->title() + QLatin1Char(' ')
                    + (task ? text(task->beginDate()) + QStringLiteral(" - ")
                                + text(task->endDate())
                            : QStringLiteral("no task"));
        }
        auto *project = qobject_cast<KPProjectNode *>(node.project());
        if (project)
            found << QStringLiteral("project ") + text(project->projectStartDate())
                    + QStringLiteral(" - ") + text(project->projectFinishDate());
        return found;
    };
    const auto day = [](int month, int number, int hour) {
        return QNDateTime::initWithYears(2027, month, number, hour, 0, 0);
    };
    // Frame starts no earlier, or no later, than Thursday the 14th.
    for (const bool fromStart : { true, false }) {
        SCOPED_TRACE(fromStart ? "from the start" : "from the finish");
        // From the start the file gets constraint type 4, start no earlier than; from the finish
        // it gets 5, start no later than. arg() fills the lowest placeholder first, so the
        // direction has to be passed before the constraint.
        const auto opened = open(
            write(dir, QStringLiteral("cabling.xml"),
                QString::fromLatin1(file).arg(fromStart ? 1 : 0).arg(fromStart ? 4 : 5).toUtf8()),
            KPProjectDocumentImporter::KPFormatProjectXML);
        ASSERT_TRUE(opened);
        KPDocumentNode &node = *opened->documentNode();
        const auto &roots = node.rootBranches();
        ASSERT_EQ(roots.size(), 4);
        KPTaskNode *cabling = taskOf(*roots[1]);
        KPTaskNode *survey = taskOf(*roots[2]);
        ASSERT_TRUE(cabling && survey);
        // Frame starts on Thursday the 14th, and two working days later it is Friday evening. Ann
        // is free on Friday and Monday, so Cabling starts on Tuesday the 19th. Its 32 hours fill
        // the 19th, 20th and 21st and, after another free Friday and Monday, the 26th. Both
        // directions of scheduling give these dates.
        EXPECT_EQ(text(cabling->beginDate()), text(day(1, 19, 8)));
        EXPECT_EQ(text(cabling->endDate()), text(day(1, 26, 17)));
        // From the finish Survey moves back as far as its slack goes: to
        // the project's first day, a Thursday, then Tuesday and Wednesday.
        EXPECT_EQ(text(survey->beginDate()), text(fromStart ? day(1, 5, 8) : day(1, 14, 8)));
        // From the start Survey skips Monday the 4th, a free day for Ann, and fills the 5th to the
        // 7th. From the finish its three days are the 14th, the 19th and the 20th.
        EXPECT_EQ(text(survey->endDate()), text(fromStart ? day(1, 7, 17) : day(1, 20, 17)));
        // Taken before the export, as the list the reopened document has to match.
        const QStringList first = dates(node);

        const QByteArray written = exportWith(node, QStringLiteral("Project XML"));
        const auto xml = platform::XMLDocument::fromData(written);
        ASSERT_TRUE(xml);
        const auto project = qobject_cast<KPProjectNode *>(node.project());
        ASSERT_TRUE(project && project->projectStartDate() && project->projectFinishDate());
        // The path reaches only direct children of the root element, so an element of the same
        // name deeper in the file, within a task for instance, is not picked up.
        const auto written_ = [&](const char *name) {
            const auto found = xml->nodesForXPath(
                QStringLiteral("/*/*[local-name()='%1']").arg(QLatin1String(name)));
            return found.isEmpty() ? QString() : found.first()->stringValue();
        };
        // The written dates are held against those of the scheduled project and not against the
        // template, because scheduling may move an end of the project away from the date in the
        // file.
        EXPECT_EQ(written_("StartDate"),
            KPZentalyExporter::dateTimeToXMLDateTime(project->projectStartDate()));
        EXPECT_EQ(written_("FinishDate"),
            KPZentalyExporter::dateTimeToXMLDateTime(project->projectFinishDate()));

        const auto again = open(write(dir, QStringLiteral("again.xml"), written),
            KPProjectDocumentImporter::KPFormatProjectXML);
        ASSERT_TRUE(again);
        EXPECT_EQ(dates(*again->documentNode()), first) << written.toStdString();
    }
}

// An assignment without Work, imported from the File menu, gets its task's
// duration times its units as work, whatever the task's stored dates say:
// Ann at half time does four hours a day of Paint's two days, and Plan stays
// two days long although its dates are a week apart.
TEST_F(XSLImporting, AnAssignmentWithoutWorkWorksTheTasksDuration)
{
    KPAppController controller;
    // The chooser ignores the number it is given and returns a fixture file with 8884, the same
    // number the action carries.
    controller.setImportPathChooser([](int) {
        return std::make_pair(
            QStringLiteral(ZT_FIXTURES "/importexport/assignments-without-work.xml"), 8884);
    });
    QAction item;
    item.setProperty("tag", 8884);
    const qsizetype before = controller.documentController().documents().size();
    controller.importDocument(&item);
    ASSERT_EQ(controller.documentController().documents().size(), before + 1);
    KPDocumentNode &node = *controller.documentController().documents().constLast()->documentNode();
    ASSERT_EQ(node.rootBranches().size(), 2);
    // Both tasks last 16 hours. Paint at 0.5 units gives 16 × 0.5 = 8 hours of work, and Plan at 1
    // unit gives 16.
    const struct
    {
        const char *title;
        double units, workHours;
    } tasks[] = { { "Paint", 0.5, 8 }, { "Plan", 1, 16 } };
    for (std::size_t row = 0; row < std::size(tasks); ++row) {
        const auto &expected = tasks[row];
        SCOPED_TRACE(expected.title);
        KPBranchNode &branch = *node.rootBranches()[qsizetype(row)];
        // The rows rely on the order of the branches, so the title is checked first. A changed
        // order then stops the test here, before numbers of the wrong task are compared.
        ASSERT_EQ(branch.title(), QLatin1String(expected.title));
        auto *task = qobject_cast<KPTaskNode *>(branch.taskNode().get());
        // The conditions are evaluated from left to right, so each pointer is checked before the
        // next step uses it, and the list holds one entry before its first is read.
        ASSERT_TRUE(task && task->assignments() && task->assignments()->size() == 1);
        KPResourceAssignmentNode &assignment = *task->assignments()->first();
        EXPECT_EQ(assignment.units(), expected.units);
        // Work is held in seconds, so the hours of the table are multiplied by 3600: 28800 for
        // Paint and 57600 for Plan.
        EXPECT_EQ(assignment.workDuration(), expected.workHours * 3600);
        EXPECT_EQ(task->duration().value_or(QNTimeSpanTask()).duration(), 16 * 3600);
        // Two days of eight hours from Monday, 4 March 2024, at 08:00 end on Tuesday at 17:00. The
        // same dates are expected for both tasks, so for Plan the duration decides and not the
        // later finish stored in the file.
        EXPECT_EQ(*task->beginDate(), QNDateTime::initWithYears(2024, 3, 4, 8, 0, 0));
        EXPECT_EQ(*task->endDate(), QNDateTime::initWithYears(2024, 3, 5, 17, 0, 0));
    }
}
