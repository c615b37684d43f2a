/*
 * Drives the layout pages through a real web view over one small map and checks that changes
 * travel both ways between map and page. The fixture builds the map with undo off, then open()
 * joins a new host API to the document and the layout context and loads a page. Tests look into
 * the page by running scripts through evaluate(), and change the map either directly or by events
 * dispatched in the page. Answers come back through the event loop, so nearly all checks on a page
 * wait for a condition. Host, API and context refer to the document, so pages are closed before
 * the document is destroyed.
 */
#include "FakeHostPage.h"
#include "Screenshots.h"

#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/UndoManager.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/ZTWebViewHost.h"
#include "webhost/document/ZTHostAPI.h"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The built, signed layout pages in a real web view on a small map: "Plan"
// with Research, Design (dated, priority 1), Build (dated, with two parts)
// and Launch.
class LayoutPagesTest : public ::testing::Test
{
protected:
    // The document gets a plain pointer to this manager, so it is declared first and destroyed
    // last.
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    std::shared_ptr<KPBranchNode> central = topic("Plan"), research = topic("Research"),
                                  design = topic("Design"), build = topic("Build"),
                                  frame = topic("Frame"), roof = topic("Roof"),
                                  launch = topic("Launch");
    std::unique_ptr<KPLayoutContext> context;
    std::unique_ptr<ZTWebViewHost> host;
    // Set by open(), which makes a new one for each page. It is of use only while that page's host
    // is alive.
    ZTHostAPI *api = nullptr;

    static std::shared_ptr<KPBranchNode> topic(const char *title)
    {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setNodeName(QString::fromLatin1(title));
        return branch;
    }

    // Builds the map while undo is off, so that none of these edits can be taken back by a test.
    void SetUp() override
    {
        // The folder is a static setting that outlives a test, so one set by another fixture is
        // cleared here.
        ZTWebViewDist::setBundleViewsFolder({});
        document->disableUndo();
        document->addRootBranch(central);
        for (const auto &branch : { research, design, build, launch })
            central->insertBranch(branch, -1);
        build->insertBranch(frame, -1);
        build->insertBranch(roof, -1);
        for (const auto &branch : { central, research, design, build, frame, roof, launch })
            branch->setTitle(branch->nodeName());
        design->setPriority(1);
        // Design, Build, Frame and Launch get dates; Plan, Research and Roof stay undated. Launch
        // starts and ends at the same moment. The timeline test counts on these four.
        const struct
        {
            KPBranchNode *branch;
            const char *start;
            const char *end;
        } dates[] = { { design.get(), "2024-02-01T09:00:00Z", "2024-03-15T17:00:00Z" },
            { build.get(), "2024-04-01T09:00:00Z", "2024-08-30T17:00:00Z" },
            { frame.get(), "2024-04-01T09:00:00Z", "2024-05-31T17:00:00Z" },
            { launch.get(), "2024-10-01T09:00:00Z", "2024-10-01T09:00:00Z" } };
        for (const auto &d : dates) {
            d.branch->setValueForPropertyName(
                QString::fromLatin1(d.start), QStringLiteral("task.start"));
            d.branch->setValueForPropertyName(
                QString::fromLatin1(d.end), QStringLiteral("task.end"));
        }
        document->enableUndo();
        document->setUndoManager(&undo);
        // Made last, over the finished map. It takes a plain pointer and has to be invalidated
        // before the document is destroyed.
        context = std::make_unique<KPLayoutContext>(document.get(), KPLayoutContext::Kanban);
    }
    // Closes the page first, then the context, then the document, because each one works on the
    // next through a plain pointer.
    void TearDown() override
    {
        if (host)
            host->destroy();
        host.reset();
        // deleteLater() takes effect only when the event loop handles it, and no loop runs between
        // tests. This carries out the pending deletions while the document still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The palette belongs to the whole application, so the dark one must not leak into the
        // next test.
        QApplication::setPalette(QPalette());
        context->invalidate();
        document->destroy();
    }

    // Opens the layout's page and waits until it has drawn the map.
    void open(const QString &view)
    {
        // Document and context are set before the page loads, so they are in place when its first
        // calls arrive.
        api = new ZTHostAPI;
        api->setDocumentNode(document.get());
        api->setLayoutContext(context.get());
        host = std::make_unique<ZTWebViewHost>(api);
        host->webView()->resize(1100, 640);
        host->webView()->show();
        host->loadView(view);
        // A failed ASSERT leaves open() but not the test that called it. The 30 seconds allow for
        // the start of the web engine.
        ASSERT_TRUE(QTest::qWaitFor([this] { return api->viewReady(); }, 30000))
            << view.toStdString();
    }
    // Runs a script in the page and answers its value.
    QVariant evaluate(const QString &script)
    {
        QVariant answer;
        bool done = false;
        api->jsEval(script, [&](const QVariant &result, const QString &) {
            answer = result;
            done = true;
        });
        // The wait keeps the event loop turning, which is what lets the answer arrive. After 10
        // seconds without one the result is an invalid QVariant, which reads as false, 0 or an
        // empty string.
        QTest::qWaitFor([&] { return done; }, 10000);
        return answer;
    }
    bool pageShows(const QString &text)
    {
        // Asks again until the text is there, since a change in the model reaches the page some
        // time later. jsLiteral() turns the text into a script literal, so quotes in it cannot end
        // the string early.
        return QTest::qWaitFor(
            [&] {
                return evaluate(QStringLiteral("document.body.textContent.includes(%1)")
                                    .arg(ZTHostHandler::jsLiteral(text)))
                    .toBool();
            },
            10000);
    }
    // The page as the user sees it.
    void screenshot(const QString &name)
    {
        // Gives the page a moment to paint: the document tree can be up to date before the pixels
        // are.
        QTest::qWait(200);
        EXPECT_TRUE(saveScreenshot(host->webView()->grab().toImage(), name));
    }
};

} // namespace

// The board by priority has the three steps of the one priority scale
// (0 to 1000, 500 for none): Design's priority 1 is low, Research has none.
TEST_F(LayoutPagesTest, KanbanCardDraggedToAnotherColumnIsOneUndoStep)
{
    // Puts Build into the "High" column with a value other than 1000, so the column takes a range.
    // The change is made with undo on, so the stack is emptied to leave the drag as its first
    // step.
    build->setPriority(800);
    undo.removeAllActions();
    open(QStringLiteral("kanban"));
    // Seven topics less the central one: Build's two parts have cards of their own.
    EXPECT_EQ(evaluate(QStringLiteral("document.querySelectorAll('.card').length")).toInt(), 6);
    EXPECT_EQ(evaluate(QStringLiteral(
                  "Array.from(document.querySelectorAll('.column h2')).map(h => h.firstChild.textContent).join('|')"))
                  .toString(),
        QStringLiteral("High|Normal|Low"));
    // %1 is the column's key and %2 the topic's id. The same pattern is used before the drag and
    // after the undo.
    const QString inColumn = QStringLiteral(
        "document.querySelector('.column[data-key=\"%1\"] .card[data-oid=\"%2\"]') !== null");
    EXPECT_TRUE(evaluate(inColumn.arg("low", design->uniqueId())).toBool());
    EXPECT_TRUE(evaluate(inColumn.arg("normal", research->uniqueId())).toBool());
    EXPECT_TRUE(evaluate(inColumn.arg("high", build->uniqueId())).toBool());
    // The view's selection shows on the board.
    context->setSelection(KPSelection::selectionWithNode(research.get()));
    // With no card selected the script gives undefined, which differs from the id, so the wait
    // goes on.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return evaluate(QStringLiteral("document.querySelector('.card.selected')?.dataset.oid"))
                       .toString()
                == research->uniqueId();
        },
        10000));
    screenshot(QStringLiteral("kanban-light"));

    // The page's drag of Launch onto the "High" column.
    evaluate(QStringLiteral(R"js((() => {
        const card = document.querySelector('.card[data-oid="%1"]');
        const lane = document.querySelector('.column[data-key="high"]');
        const data = new DataTransfer();
        card.dispatchEvent(new DragEvent('dragstart', { dataTransfer: data, bubbles: true }));
        lane.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, bubbles: true, cancelable: true }));
        lane.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
        return true;
    })())js")
                 .arg(launch->uniqueId()));
    // The move sets the value the outline's pop-up sets for "High".
    ASSERT_TRUE(QTest::qWaitFor([this] { return launch->priority() == 1000 && undo.canUndo(); }));
    // The value can change before the undo group around it is closed. Undoing has to wait until no
    // group is open.
    ASSERT_TRUE(QTest::qWaitFor([this] { return undo.groupingLevel() == 0; }));
    EXPECT_EQ(undo.undoActionName(), "Move Card");

    // Undo moves the card back on the page too.
    undo.undo();
    // Back to 500, the value for no priority, which is why the card is then looked for under
    // "Normal".
    EXPECT_EQ(launch->priority(), 500);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return evaluate(inColumn.arg("normal", launch->uniqueId())).toBool(); }, 10000));
    // The stack was empty before the drag, so nothing left after one undo proves that the drag
    // made a single step.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(LayoutPagesTest, TitlesChangedInTheModelReachEveryPage)
{
    for (const QString view : { "kanban", "yearwheel", "timeline", "fishbone" }) {
        open(view);
        EXPECT_TRUE(pageShows(QStringLiteral("Design"))) << view.toStdString();
        design->setTitle(QStringLiteral("Design review"));
        // The longer title contains the old one, so only this second check shows that the change
        // arrived.
        EXPECT_TRUE(pageShows(QStringLiteral("Design review"))) << view.toStdString();
        screenshot(view + QStringLiteral("-light"));
        // The map is shared by all four passes. If the new title stayed, the next page would show
        // it from the start and its check would prove nothing.
        design->setTitle(QStringLiteral("Design"));
        // Closes this page before open() replaces host and API. The reset pointer also tells
        // TearDown that there is nothing left to close.
        host->destroy();
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LayoutPagesTest, PagesFollowTheDarkTheme)
{
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x21, 0x24));
    // The palette is changed before the pages open, so they are tested on starting dark, not on
    // switching.
    QApplication::setPalette(dark);
    for (const QString view : { "kanban", "yearwheel", "timeline", "fishbone" }) {
        open(view);
        EXPECT_EQ(
            evaluate(QStringLiteral("document.documentElement.dataset.theme")).toString(), "dark");
        screenshot(view + QStringLiteral("-dark"));
        host->destroy();
        host.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LayoutPagesTest, TimelineAnswersItsCommandsWithTheirStates)
{
    open(QStringLiteral("timeline"));
    const QStringList toggles { "event.timeline.showcompressed", "event.timeline.showtimebreaks",
        "event.timeline.showdurationbars", "event.timeline.togglestacktopics" };
    // Asks for all six states, with "expandtimeline" last, and the wait below is for that last
    // one. A state is null until the page has answered.
    for (const QString &command : toggles
            + QStringList { "event.timeline.compresstimeline", "event.timeline.expandtimeline" })
        api->buttonUpdate(command);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return api->buttonState("event.timeline.expandtimeline") != nullptr; }, 10000));
    EXPECT_TRUE(api->buttonState("event.timeline.showdurationbars")->checked());
    EXPECT_FALSE(api->buttonState("event.timeline.showcompressed")->checked());
    EXPECT_TRUE(api->buttonState("event.timeline.compresstimeline")->enabled());

    // Without duration bars every dated topic is a point.
    api->buttonEvent("event.timeline.showdurationbars", toggles);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !api->buttonState("event.timeline.showdurationbars")->checked(); }, 10000));
    EXPECT_EQ(evaluate("document.querySelectorAll('.bar').length").toInt(), 0);
    // Design, Build, Frame and Launch. Before the switch the bars were on, as checked above, so
    // this also shows that the page redrew.
    EXPECT_EQ(evaluate("document.querySelectorAll('.point').length").toInt(), 4);
}
