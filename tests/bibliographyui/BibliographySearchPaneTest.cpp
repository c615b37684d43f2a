/*
 * Checks the search side of the sources window: the wording of the "more" row, a search that
 * fails, and the pane's keys, mouse, progress indicator and drawing. The first two tests set up
 * what they need themselves. The others use a fixture whose constructor starts a search against a
 * local stub, so they begin with a request already under way. Replies come in only while events
 * are processed, hence the waits before results are read. The service address lives in shared user
 * defaults, so the code that sets it also removes it.
 */
#include "bibliography/KPBibliographyEngine.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPBibliographySourceWorldCat.h"
#include "model/KPDocumentNode.h"
#include "platform/UserDefaults.h"
#include "support/StubServer.h"
#include "widgets/KPTableView.h"
#include "widgets/WidgetHelpers.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

TEST(BibliographySearchPaneTest, TheMoreRowTellsWhatIsLeft)
{
    KPBibliographySearchResultsModel model;
    for (int i = 0; i < 10; ++i)
        model.sources.append(
            KPBibliographySourceNode::sourceWithTypeAttributes("Book", { { "title", "T" } }));
    // Fifteen matches are left of 25, yet the row offers 10, as many as one page asks for. Row 10
    // is the extra row after the ten sources.
    model.total = 25;
    EXPECT_EQ(model.rowCount(), 11);
    EXPECT_EQ(model.index(10, 0).data(KPBibliographySourcesModel::SecondLineRole).toString(),
        "10 items from 25");
    // The first number is how many are listed: 25 - 24 leaves one, which has its own wording, and
    // 25 - 20 leaves five, less than a full page.
    EXPECT_EQ(KPBibliographySearchResultsModel::moreText(24, 25), "Last item from 25");
    EXPECT_EQ(KPBibliographySearchResultsModel::moreText(20, 25), "5 items from 25");
    model.total = 10;
    EXPECT_EQ(model.rowCount(), 10);
    // With ten sources listed and a total of 0 the remainder would be negative; the row must be
    // absent then too.
    model.total = 0;
    EXPECT_FALSE(model.hasMoreRow());
}

TEST(BibliographySearchPaneTest, AFailedSearchSaysSoAndTheItemNeedsAnAddress)
{
    KPBibliographySetup::install();
    auto &defaults = platform::UserDefaults::standard();
    auto document = std::make_shared<KPDocumentNode>();
    {
        defaults.removeObject(KPBibliographyEngine::hostPatternKey);
        KPBibliographySourceManager manager(document.get());
        EXPECT_FALSE(manager.actionForIdentifier("BB_WorldCat")->isEnabled());
        EXPECT_FALSE(manager.actionForIdentifier("BB_WorldCat")->toolTip().isEmpty());
    }
    // A port nothing listens on: every host refuses.
    QTcpServer closed;
    // No port is named, so the system picks a free one. Closing the server leaves a number that
    // was just usable but now has no listener.
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    defaults.setString(
        KPBibliographyEngine::hostPatternKey, "http://127.0.0.1:" + QString::number(port) + "/h%1");
    {
        KPBibliographySourceManager manager(document.get());
        ASSERT_TRUE(manager.actionForIdentifier("BB_WorldCat")->isEnabled());
        KPBibliographySourceWorldCat *pane = manager.showSearch();
        pane->searchField()->setText("  keywords ");
        pane->startSearch();
        pane->startSearch(); // Return twice: one search
        EXPECT_EQ(pane->currentString(), "keywords");
        // The reply needs a running event loop. After five seconds the loop gives up, so a search
        // that hangs fails on the status text below instead of blocking the run.
        QDeadlineTimer deadline(5000);
        while (pane->engine()->inProgress() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(pane->statusText().startsWith("The search failed"))
            << pane->statusText().toStdString();
        EXPECT_EQ(pane->results()->rowCount(), 0);
        EXPECT_EQ(pane->engine()->hostIndex(), 2);
    }
    defaults.removeObject(KPBibliographyEngine::hostPatternKey);
    document->destroy();
}

namespace {

// The search pane of a sources window over a stand-in service that answers
// every search with two books of 25 matches, after `delayMs`.
struct SearchPaneFixture
{
    explicit SearchPaneFixture(int delayMs = 0)
        : stub([delayMs](const StubServer::Request &) {
            return StubServer::Reply { 200,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?><bibsearch total=\"25\">"
                "<record kind=\"Book\"><field name=\"title\">First</field></record>"
                "<record kind=\"Book\"><field name=\"title\">Second</field></record></bibsearch>",
                "text/xml", delayMs };
        })
    {
        KPBibliographySetup::install();
        platform::UserDefaults::standard().setString(
            KPBibliographyEngine::hostPatternKey, stub.root() + "/h%1");
        manager = std::make_unique<KPBibliographySourceManager>(document.get());
        manager->show();
        pane = manager->showSearch();
        pane->searchField()->setText("books");
        // Return starts the search and the constructor does not wait for it, so a test with a long
        // delay can look at the running state first.
        QTest::keyClick(pane->searchField(), Qt::Key_Return);
    }
    ~SearchPaneFixture()
    {
        // The manager was given a bare pointer to the document, so it has to go before the
        // document is destroyed.
        manager.reset();
        platform::UserDefaults::standard().removeObject(KPBibliographyEngine::hostPatternKey);
        document->destroy();
    }
    // Reads the window's own list, not the matches in the pane. Sorting keeps the checks
    // independent of where a new source is inserted.
    QStringList listedTitles() const
    {
        QStringList titles;
        for (int row = 0; row < manager->sourcesModel()->rowCount(); ++row)
            titles << manager->sourcesModel()->sourceAt(row)->attribute("title").toString();
        titles.sort();
        return titles;
    }

    // Declared first, so it exists when the constructor asks for its root and is still there while
    // the manager is taken down.
    StubServer stub;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::unique_ptr<KPBibliographySourceManager> manager;
    KPBibliographySourceWorldCat *pane = nullptr;
};

} // namespace

TEST(BibliographySearchPaneTest, SpaceAndTheCardsAddButtonAddTheMatch)
{
    SearchPaneFixture f;
    KPTableView *table = f.pane->sourcesTable();
    // Three rows are the two matches and the "more" row, which is present because the reply
    // announces 25.
    ASSERT_TRUE(StubServer::waitFor([&] { return table->model()->rowCount() == 3; }));

    table->selectRow(1);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Space);
    EXPECT_EQ(f.listedTitles(), QStringList { "Second" });

    // The button sits at the card's right; a click beside it adds nothing.
    const QRect card = table->visualRect(table->model()->index(0, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, card.center() - QPoint(60, 0));
    EXPECT_EQ(f.listedTitles(), QStringList { "Second" });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
        KPBibliographyCardDelegate::addButtonRect(card).center());
    EXPECT_EQ(f.listedTitles(), (QStringList { "First", "Second" }));

    // Space on the "more" row asks for the next page.
    table->selectRow(2);
    QTest::keyClick(table, Qt::Key_Space);
    // The first request was the fixture's own search. Two matches are listed, so the next page
    // starts at index 2, counted from zero.
    ASSERT_TRUE(StubServer::waitFor([&] { return f.stub.requests.size() == 2; }));
    EXPECT_TRUE(f.stub.requests.last().path.endsWith("startIndex=2&count=10"));
}

TEST(BibliographySearchPaneTest, TheFieldSpinsWhileASearchRuns)
{
    SearchPaneFixture f(300);
    ASSERT_TRUE(f.pane->engine()->inProgress());
    QLineEdit *field = f.pane->searchField();
    const QWidget *spinner = SearchFieldProgress::progressIndicator(field);
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisible());
    EXPECT_TRUE(field->geometry().contains(spinner->geometry().center()))
        << "inside the field, where its clear button was";
    EXPECT_FALSE(field->isClearButtonEnabled());
    EXPECT_TRUE(f.pane->statusText().isEmpty()) << "no text says it searches";
    ASSERT_TRUE(StubServer::waitFor([&] { return f.pane->results()->rowCount() == 3; }));
    // The indicator is asked for again because the old pointer may no longer be valid once the
    // search has ended.
    EXPECT_FALSE(SearchFieldProgress::progressIndicator(field));
    EXPECT_TRUE(field->isClearButtonEnabled());
}

TEST(BibliographySearchPaneTest, HidingThePaneCancelsTheSearch)
{
    SearchPaneFixture f(300);
    ASSERT_TRUE(f.pane->engine()->inProgress());
    f.pane->hide();
    EXPECT_FALSE(f.pane->engine()->inProgress());
    EXPECT_FALSE(SearchFieldProgress::progressIndicator(f.pane->searchField()));
    // Waiting 800 ms, well past the 300 ms reply, gives a late answer time to show up as rows.
    QDeadlineTimer quiet(800);
    while (!quiet.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(f.pane->results()->rowCount(), 0) << "no result reaches the hidden pane";

    // Shown again, the same keywords search from the start.
    f.manager->showSearch();
    // The field still holds "books", so Return alone is enough to search.
    QTest::keyClick(f.pane->searchField(), Qt::Key_Return);
    ASSERT_TRUE(StubServer::waitFor([&] { return f.pane->results()->rowCount() == 3; }));
}

// A match's card carries its kind's tinted badge; the "more" row stands for
// no source and shows its two lines without one.
TEST(BibliographySearchPaneTest, TheMoreRowHasNoBadge)
{
    SearchPaneFixture f;
    KPTableView *table = f.pane->sourcesTable();
    ASSERT_TRUE(StubServer::waitFor([&] { return table->model()->rowCount() == 3; }));
    // A selection highlight could change the colours that are compared below.
    table->clearSelection();
    const QImage shown = table->viewport()->grab().toImage();
    const QColor tint = KPBibliographyCardDelegate::tintColorForType(QStringLiteral("Book"));
    const auto tinted = [&](int row) {
        // Where the badge of a card sits: the left of the card, across its middle.
        const QRect card = table->visualRect(table->model()->index(row, 0));
        // Looks at 28 pixels, from 6 to 33 right of the card's edge. Just exact matches count, so
        // pixels drawn over the tint or blended with it are left out, and more than 10 is enough.
        int count = 0;
        for (int x = card.left() + 6; x < card.left() + 34; ++x)
            count += shown.pixelColor(x, card.center().y()) == tint;
        return count;
    };
    EXPECT_GT(tinted(0), 10);
    EXPECT_EQ(tinted(2), 0);
}
