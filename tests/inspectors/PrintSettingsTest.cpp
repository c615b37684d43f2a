/*
 * Checks the print settings pane against the document style it writes to: page counts, alignment
 * codes, scale, paper and printer names, and the logo image. Tests set a value through the pane
 * and read it from the style, or put a raw value in the style and read it through the pane. The
 * logo tests add a temporary folder with one real picture and one impostor. The logo's path lives
 * in the shared user defaults, outside the document, so those tests clear it afterwards.
 */
#include "window/WindowTestSupport.h"

#include "inspectors/KPPrintSettings.h"
#include "layout/KPLayoutContext.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "styles/PMDocumentStyle.h"

#include <QPrinterInfo>
#include <QTemporaryDir>

namespace {

using windowtest::WindowTest;

class PrintSettingsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        print.setController(controller.get());
    }
    // Reads the stored values directly, so a test can tell what the pane wrote from what the pane
    // reports.
    PMDocumentStyle &style() { return controller->layoutContext()->documentStyle(); }

    KPPrintSettings print;
};

TEST_F(PrintSettingsTest, PageCountsStayBetweenOneAndTwenty)
{
    for (qint64 count = 1; count <= 20; ++count) {
        print.setPrintPageHorizontalCount(count);
        print.setPrintPageVerticalCount(count);
        EXPECT_EQ(print.shouldAddPrintPageHorizontal(), count < 20) << count;
        EXPECT_EQ(print.shouldAddPrintPageVertical(), count < 20) << count;
        EXPECT_EQ(print.shouldDelPrintPageHorizontal(), count > 1) << count;
        EXPECT_EQ(print.shouldDelPrintPageVertical(), count > 1) << count;
    }
    // The loop left both counts at 20, so these two additions must have no effect.
    print.addPrintPageHorizontal();
    print.addPrintPageVertical();
    EXPECT_EQ(print.printPageHorizontalCount(), 20);
    EXPECT_EQ(print.printPageVerticalCount(), 20);

    print.setPrintPageHorizontalCount(1);
    print.delPrintPageHorizontal();
    EXPECT_EQ(print.printPageHorizontalCount(), 1);
    print.addPrintPageHorizontal();
    EXPECT_EQ(style().printPageSpreadHorizontal(), 2);

    // Out of range counts are pulled to the nearest limit before they are stored: 0 becomes 1 and
    // 25 becomes 20.
    print.setPrintPageVerticalCount(0);
    EXPECT_EQ(style().printPageSpreadVertical(), 1);
    print.setPrintPageVerticalCount(25);
    EXPECT_EQ(style().printPageSpreadVertical(), 20);

    // A package written elsewhere may hold any count: the pane shows the
    // pages the print makes, and one click of Remove takes one of them off.
    style().setIntegerForAttribute(999, QStringLiteral("print.page.hcount"));
    // Setting the attribute by key goes past the pane's limits, so the style really holds 999 and
    // -4 here.
    style().setIntegerForAttribute(-4, QStringLiteral("print.page.vcount"));
    EXPECT_EQ(print.printPageHorizontalCount(), 20);
    EXPECT_EQ(print.printPageVerticalCount(), 1);
    EXPECT_FALSE(print.shouldAddPrintPageHorizontal());
    EXPECT_FALSE(print.shouldDelPrintPageVertical());
    // The step starts from the count shown, not the one stored: 999 shows as 20 and drops to 19,
    // while -4 shows as 1 and rises to 2.
    print.delPrintPageHorizontal();
    EXPECT_EQ(print.printPageHorizontalCount(), 19);
    print.addPrintPageVertical();
    EXPECT_EQ(print.printPageVerticalCount(), 2);
}

// Legend, logo and document info each store one number, the horizontal tag in tens plus the
// vertical tag in units. Running through all nine pairs on the three of them shows that no setter
// writes to another's place or loses a part.
TEST_F(PrintSettingsTest, AlignmentCodesJoinTheTwoSegmentTags)
{
    for (const qint64 h : { 0, 10, 20 }) {
        for (const qint64 v : { 0, 1, 2 }) {
            print.setLegendAlignment(h, v);
            print.setLogoAlignment(h, v);
            print.setInfoAlignment(h, v);
            EXPECT_EQ(style().printLegendAlignment(), h + v);
            EXPECT_EQ(style().printLogoAlignment(), h + v);
            EXPECT_EQ(style().printDocInfoAlign(), h + v);
            for (const auto &[across, down] :
                { std::pair(print.alignHorizontal(), print.alignVertical()),
                    std::pair(print.alignLogoHorizontal(), print.alignLogoVertical()),
                    std::pair(print.alignInfoHorizontal(), print.alignInfoVertical()) }) {
                // The getter gives the horizontal part as 0, 1 or 2, although the setter takes it
                // as 0, 10 or 20.
                EXPECT_EQ(across, h / 10);
                EXPECT_EQ(down, v);
            }
        }
    }
    print.setLegendAlignment(10, 2);
    EXPECT_EQ(style().printLegendAlignment(), 12);
}

TEST_F(PrintSettingsTest, ScaleLegendAndMarkers)
{
    print.setPrintMapScale(2.5);
    // Resets the scale from 2.5 to 1.0; starting from another value shows that the action did the
    // work.
    print.printActualSizeAction();
    EXPECT_EQ(style().printMapScale(), 1.0f);
    EXPECT_FALSE(print.hasLegend());
    node()->addLegendItemWithType(1, -1);
    EXPECT_TRUE(print.hasLegend());

    // Without a controller there is no document to read, so the getters must give values that test
    // false and offer neither adding nor removing pages.
    KPPrintSettings detached;
    EXPECT_FALSE(detached.printPageHorizontalCount());
    EXPECT_FALSE(detached.printMapScale());
    EXPECT_FALSE(detached.printLegendShow());
    EXPECT_FALSE(detached.shouldAddPrintPageHorizontal());
    EXPECT_FALSE(detached.shouldDelPrintPageHorizontal());
}

TEST_F(PrintSettingsTest, PapersComeFromThePrinterOrTheStandardSizes)
{
    const QStringList papers = print.papers();
    ASSERT_FALSE(papers.isEmpty());
    // The A4 check is made only on a machine with no printer, because an installed printer decides
    // its own list of papers.
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        EXPECT_TRUE(papers.contains(QPageSize(QPageSize::A4).name()));
    for (const QString &paper : { papers.first(), papers.last() }) {
        print.setCurrentPaperName(paper);
        EXPECT_EQ(print.currentPaperName(), paper);
    }
    // An unknown name is ignored. The loop above ended on the last paper, so that one must still
    // be current.
    print.setCurrentPaperName(QStringLiteral("No Such Paper"));
    EXPECT_EQ(print.currentPaperName(), papers.last());
    const QString printer = print.currentPrinterName();
    print.setCurrentPrinterName(QStringLiteral("No Such Printer"));
    EXPECT_EQ(print.currentPrinterName(), printer);
}

// Adds the logo files and a recorder for alerts. The stored path is shared by the whole process,
// so TearDown removes it to keep one test's logo out of the next.
class PrintLogoTest : public PrintSettingsTest
{
protected:
    void SetUp() override
    {
        PrintSettingsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        picture = folder.filePath(QStringLiteral("logo.png"));
        // The 8 x 4 size serves as a mark: later tests recognise the loaded logo by it.
        QImage image(8, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(picture));
        notPicture = folder.filePath(QStringLiteral("notes.png"));
        QFile file(notPicture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The name ends in png but the content is text, so a check of the extension alone would
        // accept this file.
        file.write("plain text, whatever the name says");
        file.close();
        platform::AlertPresenter::setScriptedResponder(
            [this](const platform::AlertRequest &request) {
                alerts << request.messageText;
                return 0;
            });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        defaults().removeObject(KPPrintSettings::PrintLogoPathKey);
        PrintSettingsTest::TearDown();
    }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standard(); }
    QString storedPath() const { return defaults().string(KPPrintSettings::PrintLogoPathKey); }

    QTemporaryDir folder;
    QString picture;
    QString notPicture;
    QStringList alerts;
};

TEST_F(PrintLogoTest, AChosenFileThatIsNoPictureIsReportedAndChangesNothing)
{
    ASSERT_TRUE(print.choosePrintLogo(picture));
    EXPECT_EQ(storedPath(), picture);
    // A scale other than 1.0 is set so that a reset by the refused file below would show. 0.5 is
    // exact as a float, which lets the tests compare without a tolerance.
    print.setPrintLogoScale(0.5);

    EXPECT_FALSE(print.choosePrintLogo(notPicture));
    EXPECT_EQ(alerts, QStringList { QStringLiteral("The file is no picture.") });
    EXPECT_EQ(storedPath(), picture);
    EXPECT_EQ(style().printLogoScale(), 0.5f);
    EXPECT_EQ(print.loadPrintLogo().size(), QSize(8, 4));

    // A picture chosen again starts at its own size.
    ASSERT_TRUE(print.choosePrintLogo(picture));
    EXPECT_EQ(style().printLogoScale(), 1.0f);
}

// Dropping differs from choosing in two ways: a good picture leaves the scale at 0.5 instead of
// resetting it to 1.0, and a bad file beeps without an alert.
TEST_F(PrintLogoTest, ADroppedFileKeepsTheScaleAndOneThatIsNoPictureBeeps)
{
    print.setPrintLogoScale(0.5);
    ASSERT_TRUE(print.dropPrintLogo(picture));
    EXPECT_EQ(storedPath(), picture);
    EXPECT_EQ(style().printLogoScale(), 0.5f);

    // The beep counter belongs to the class and may already have counted, so the test compares it
    // with its earlier value.
    const int beeps = KPWindowController::beepCount();
    EXPECT_FALSE(print.dropPrintLogo(notPicture));
    EXPECT_EQ(KPWindowController::beepCount(), beeps + 1);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(storedPath(), picture);
    EXPECT_FALSE(print.loadPrintLogo().isNull());
}

TEST_F(PrintLogoTest, TheStoredPathIsReadOnceAndAMissingFileGivesNoLogo)
{
    defaults().setString(KPPrintSettings::PrintLogoPathKey, picture);
    // Each path is stored before its own settings object is made, so the outcome does not depend
    // on when an object reads it.
    KPPrintSettings fresh(controller.get());
    EXPECT_EQ(fresh.loadPrintLogo().size(), QSize(8, 4));

    defaults().setString(
        KPPrintSettings::PrintLogoPathKey, folder.filePath(QStringLiteral("gone.png")));
    // The path is set but no such file was ever created, and loading must give a null image.
    KPPrintSettings missing(controller.get());
    EXPECT_TRUE(missing.loadPrintLogo().isNull());
}

} // namespace
