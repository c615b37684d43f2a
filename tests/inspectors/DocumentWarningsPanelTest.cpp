/*
 * Checks the warnings panel against a document's list of warnings, and the question a window asks
 * after opening a document that was read with warnings. The panel tests put warnings in through
 * the document node and read the table and the two buttons back. The opening test damages saved
 * package data, reads it into a second document and shows that in a window, where a message box
 * leads to the shared panel. A warning can arrive while another is being solved, so that test
 * identifies warnings by pointer or title and not by row alone.
 */
#include "window/WindowTestSupport.h"

#include "foundation/zip/QNZipArchive.h"
#include "inspectors/KPDocumentWarningsInspector.h"
#include "inspectors/KPInspectorsSetup.h"
#include "package/PackageSupport.h"
#include "platform/Error.h"
#include "window/KPWindowServices.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "properties/PMProperty.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>

namespace {

using windowtest::WindowTest;

// Has a panel of its own, bound to the fixture's controller, and not the shared one that the
// opening test uses.
class DocumentWarningsPanelTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        panel.setController(controller.get());
        // The window is asked for but not shown. The first test relies on this when it checks that
        // arriving warnings leave it hidden.
        panel.window();
    }
    void TearDown() override
    {
        // The panel is a member and lives on after TearDown(), so it lets go of the controller
        // before the base class takes its things down.
        panel.setController(nullptr);
        WindowTest::TearDown();
    }
    // The message has the form "Title: text", which the table splits into its two columns. The
    // info map decides what the solve button offers. The warning is returned so that a test can
    // later compare it by pointer.
    std::shared_ptr<KPWarning> add(
        const QString &message, KPNode *owner, const QVariantMap &info = {})
    {
        auto warning = KPWarning::warningWithMessage(message, owner, info);
        node()->addWarning(warning);
        return warning;
    }
    // A warning about an icon that topic A carries and the document lacks;
    // solving it takes the icon off A.
    std::shared_ptr<KPWarning> absentIcon()
    {
        // The icon goes on A before the warning is made. The info map holds A as a bare QObject
        // pointer, which does not keep it alive.
        a->setIcons({ QStringLiteral("happy") });
        return add(QStringLiteral("Contents: the icon is missing"), node(),
            { { QStringLiteral("absentIcon"), QStringLiteral("happy") },
                { QStringLiteral("object"), QVariant::fromValue<QObject *>(a.get()) } });
    }
    void selectRow(int row)
    {
        // A negative row stands for no selection.
        if (row < 0)
            panel.tableView()->clearSelection();
        else
            panel.tableView()->selectRow(row);
        // The refresh is called directly, so the buttons can be read without a turn of the run
        // loop.
        panel.updateControls();
    }
    // Gives the state of both buttons as one text, for example "Clear on, solve Locate".
    QString buttons()
    {
        QPushButton *clear = panel.clearButton();
        QPushButton *solve = panel.solveButton();
        // isVisibleTo() tells whether the button would show if the panel did. isVisible() would be
        // false for as long as the panel's window is hidden.
        return clear->text() + (clear->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"))
            + QStringLiteral(", solve ")
            + (solve->isVisibleTo(panel.window()) ? solve->text() : QStringLiteral("hidden"));
    }

    KPDocumentWarningsInspector panel;
};

TEST_F(DocumentWarningsPanelTest, ButtonsFollowTheSelectedWarning)
{
    EXPECT_EQ(panel.tableView()->rowCount(), 0);
    panel.updateControls();
    EXPECT_EQ(buttons(), QStringLiteral("Clear All off, solve hidden"));

    auto link = std::make_shared<KPReferenceNode>();
    a->addReference(link);
    add(QStringLiteral("Links: the file is missing"), a.get(),
        { { QStringLiteral("referenceNode"), QVariant::fromValue<QObject *>(link.get()) } });
    add(QStringLiteral("Plain: nothing to do"), node());
    absentIcon();
    // Stops the test here if rows are missing, since item() gives null for a row that does not
    // exist.
    ASSERT_EQ(panel.tableView()->rowCount(), 3);
    // Warnings arriving never open a hidden panel.
    EXPECT_FALSE(panel.window()->isVisible());
    EXPECT_EQ(panel.tableView()->item(0, 0)->text(), QStringLiteral("Links"));
    EXPECT_EQ(panel.tableView()->item(0, 1)->text(), QStringLiteral("the file is missing"));

    // The title of the clear button depends on whether a row is selected. The solve button depends
    // on the info: row 0 has a "referenceNode" and offers Locate, row 1 has no info and offers
    // nothing, row 2 has an "absentIcon" and offers Remove Icon.
    const struct
    {
        int row;
        QString shown;
    } cases[] {
        { -1, QStringLiteral("Clear All on, solve hidden") },
        { 0, QStringLiteral("Clear on, solve Locate") },
        { 1, QStringLiteral("Clear on, solve hidden") },
        { 2, QStringLiteral("Clear on, solve Remove Icon") },
    };
    for (const auto &c : cases) {
        selectRow(c.row);
        EXPECT_EQ(buttons(), c.shown) << c.row;
    }
}

TEST_F(DocumentWarningsPanelTest, ClearRemovesTheSelectedWarningElseAll)
{
    add(QStringLiteral("One: first"), node());
    auto second = add(QStringLiteral("Two: second"), node());
    add(QStringLiteral("Three: third"), node());
    selectRow(0);
    panel.clearAction();
    ASSERT_EQ(node()->warnings().size(), 2);
    // With the first of three cleared, the second has moved up to the front.
    EXPECT_EQ(node()->warnings().first(), second);
    EXPECT_EQ(panel.tableView()->rowCount(), 2);
    // The selection is cleared explicitly, so that the next clear means all warnings whatever row
    // the table selects after a removal.
    selectRow(-1);
    panel.clearAction();
    EXPECT_TRUE(node()->warnings().isEmpty());
    EXPECT_EQ(panel.tableView()->rowCount(), 0);
}

// Solving may bring news: here a warning arrives while the icon comes off,
// the list reloads and no row is selected any more. Only the solved
// warning goes.
TEST_F(DocumentWarningsPanelTest, SolvingRemovesExactlyTheSolvedWarning)
{
    // An observer that adds a warning from inside solveAction(), at the moment the icons of the
    // watched topic change.
    struct News : KPNodeObserving::NodeDidChangeProperty
    {
        KPNode *topic = nullptr;
        void notifiedOfNodeDidChangeProperty(
            KPNode *node, const std::shared_ptr<PMProperty> &property) override
        {
            if (node == topic && property->propertyName() == QLatin1String("branch.icons"))
                node->warning(QStringLiteral("Later: found while solving"), {});
        }
    } news;
    news.topic = a.get();
    auto other = add(QStringLiteral("Other: unrelated"), node());
    auto icon = absentIcon();
    // Registered only after absentIcon() has put the icon on A, since that change would already
    // set off the news.
    node()->addToObservers(&news);
    selectRow(1);
    ASSERT_EQ(panel.selectedWarning(), icon);
    panel.solveAction();
    // The observer is a local object, so it has to be taken off the document before it goes out of
    // scope.
    node()->removeFromObservers(&news);

    EXPECT_TRUE(a->icons().isEmpty());
    // Two warnings stood before, one came while solving and the solved one went, which leaves the
    // unrelated one first and the new one last.
    ASSERT_EQ(node()->warnings().size(), 2);
    EXPECT_EQ(node()->warnings().first(), other);
    EXPECT_EQ(node()->warnings().last()->title(), QStringLiteral("Later"));
    EXPECT_EQ(panel.tableView()->rowCount(), 2);
}

TEST_F(DocumentWarningsPanelTest, LongMessagesMakeTallRows)
{
    add(QStringLiteral("Short: one line"), node());
    // Thirty repeats of 18 characters make a text of 540, enough to wrap over several lines.
    add(QStringLiteral("Long: ") + QStringLiteral("a word that wraps ").repeated(30), node());
    panel.window()->show();
    // Row heights are read once the window is exposed, when the columns have the widths the text
    // wraps in.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.window()));
    QTableWidget *table = panel.tableView();
    EXPECT_GT(table->rowHeight(1), 2 * table->rowHeight(0));
    panel.window()->hide();
}

// A document read with warnings, as the program opens one.
class OpeningWarningsTest : public WindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
    }
    // This test's document saved with its central topic damaged: both
    // forms of task data at once, which reading warns about.
    bool readDamaged(KPDocument &damaged)
    {
        platform::Error error;
        auto parts = packagetest::partsOf(document.dataOfType(KPDocument::ZentalyDocumentType, &error));
        QByteArray &xml = parts[QStringLiteral("ZentalyData")];
        // The blank after the name keeps longer element names that begin the same way from
        // matching.
        const qsizetype branch = xml.indexOf("<branch ");
        // Without a branch the second search is skipped, because a negative start would count from
        // the end of the data.
        const qsizetype end = branch < 0 ? -1 : xml.indexOf('>', branch);
        // An element closed in its own tag has no inside to insert into. The helper then reports
        // failure instead of writing broken XML.
        if (end < 0 || xml.at(end - 1) == '/')
            return false;
        // Inserted right behind the opening tag, both elements become the first children of that
        // branch.
        xml.insert(end + 1, "<time/><task/>");
        QNZipArchive archive;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it)
            archive.setDataForFilePath(it.value(), it.key());
        // True only if the damaged data could still be read and did leave a warning, so a caller
        // that asserts it knows there is something to ask about.
        return damaged.readFromData(archive.getZipData(), KPDocument::ZentalyDocumentType, &error)
            && !damaged.documentNode()->warnings().isEmpty();
    }
    // Looks the sheet up by object name and gives null when the window has not asked.
    static QMessageBox *sheetOn(KPWindowController &window)
    {
        return window.window()->findChild<QMessageBox *>(QStringLiteral("KPDocumentWarningsSheet"));
    }
    static QAbstractButton *button(QMessageBox *sheet, const QString &title)
    {
        // The texts are compared exactly, so the caller has to pass the typographic apostrophe of
        // "Don’t Review".
        for (QAbstractButton *each : sheet->buttons()) {
            if (each->text() == title)
                return each;
        }
        return nullptr;
    }
};

// The sheet waits on the window: Review opens the warnings panel, Don't
// Review leaves it closed; a document without warnings asks nothing.
TEST_F(OpeningWarningsTest, ADamagedDocumentOffersItsWarningsOnceOpened)
{
    QDialog *panel = KPDocumentWarningsInspector::sharedInspector().window();
    // The panel is shared and could still be visible from elsewhere. It has to start hidden for
    // the checks in the loop to mean anything.
    panel->hide();
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    // The question comes with a delay, so its absence says something only after the loop has run
    // for a while.
    platform::RunLoop::runFor(0.2);
    EXPECT_FALSE(sheetOn(*controller)) << "nothing to review";

    // The refusal goes first: the panel has to stay hidden then, before the second round opens it.
    for (const bool review : { false, true }) {
        SCOPED_TRACE(review ? "Review" : "Don't Review");
        KPDocument damaged;
        ASSERT_TRUE(readDamaged(damaged));
        // Declared after the document it shows, so the window is destroyed first.
        KPWindowController window;
        ASSERT_TRUE(windowtest::showWindowOn(window, damaged));
        EXPECT_FALSE(sheetOn(window)) << "asked once the window shows";
        platform::RunLoop::runFor(0.2);
        QMessageBox *sheet = sheetOn(window);
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowModality(), Qt::WindowModal);
        EXPECT_EQ(sheet->text(), QStringLiteral("Some warnings occurred. Would you like to review them now?"));
        QAbstractButton *answer
            = button(sheet, review ? QStringLiteral("Review") : QStringLiteral("Don’t Review"));
        ASSERT_TRUE(answer);
        QTest::mouseClick(answer, Qt::LeftButton);
        windowtest::turnRunLoop();
        EXPECT_EQ(panel->isVisible(), review);
        panel->hide();
    }
}

} // namespace
