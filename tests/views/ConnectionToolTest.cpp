/*
 * Exercises the tool that joins two topics with a connection, from the geometry of its curve to
 * whole click sequences on a map. The geometry test calls a static function on plain numbers; the
 * others activate the tool by name through the shared tool manager, send mouse events to a map
 * view, and then read the model, the selection and the tool. The current tool and the alert
 * responder are process-wide state, so the fixture clears both after a test. Two tests open a
 * second window to cross from one document into another.
 */
#include "ViewsTestSupport.h"

#include "model/KPConnectionNode.h"
#include "platform/AlertPresenter.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPConnectionTool.h"
#include "widgets/MessageBoxAlertPresenter.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTimer>

namespace connectiontooltest {

TEST(ConnectionCurveTest, TheFirstCurveBowsAlongTheNormalByTheLargestRadius)
{
    // The offset is the direction from c1 to c2 turned by a quarter, (x, y) to (-y, x), times the
    // largest of three lengths: 0.3 of the distance and half of each diagonal. In the second row
    // these are 30, 50 and 5, and the direction (0, 1) turns to (-1, 0), which gives (-50, 0).
    // Centres that meet have no direction to turn, so there is no value.
    const struct
    {
        QPointF c1;
        QSizeF s1;
        QPointF c2;
        QSizeF s2;
        std::optional<QPointF> expected;
        const char *why;
    } cases[] = {
        { { 0, 0 }, { 6, 8 }, { 100, 0 }, { 6, 8 }, QPointF(0, 30), "0.3 of the distance" },
        { { 0, 0 }, { 60, 80 }, { 0, 100 }, { 6, 8 }, QPointF(-50, 0), "the first half diagonal" },
        { { 0, 0 }, { 6, 8 }, { 0, -100 }, { 120, 160 }, QPointF(100, 0),
            "the second half diagonal" },
        { { 5, 5 }, { 60, 80 }, { 5, 5 }, { 60, 80 }, std::nullopt, "centres that meet: no curve" },
    };
    for (const auto &c : cases) {
        const auto offset = KPConnectionTool::initialCurveOffset(c.c1, c.s1, c.c2, c.s2);
        // A fatal check, because the comparison below reads both optionals once the offset has a
        // value.
        ASSERT_EQ(offset.has_value(), c.expected.has_value()) << c.why;
        if (offset) {
            EXPECT_NEAR(offset->x(), c.expected->x(), 1e-9) << c.why;
            EXPECT_NEAR(offset->y(), c.expected->y(), 1e-9) << c.why;
        }
    }
}

// A centre and two topics.
class ConnectionToolTest : public TwoTopicsTest
{
protected:
    void SetUp() override
    {
        // The base builds the topics; their layout has to be done before a test can aim a click at
        // one.
        TwoTopicsTest::SetUp();
        controller.context()->performLayoutIfNeeded();
        settle();
    }
    void TearDown() override
    {
        // A tool left active would receive the next test's events, and a responder may hold
        // references to locals of the test that set it.
        KPToolManager::sharedManager().finalizeCurrentTool();
        platform::AlertPresenter::setScriptedResponder({});
    }
    KPConnectionTool *tool() const
    {
        return qobject_cast<KPConnectionTool *>(KPToolManager::sharedManager().currentTool());
    }
    void start(FakeWindowController &window)
    {
        KPToolManager::sharedManager().activateToolNamed(
            QStringLiteral("KPConnectionTool"), window.context(), nullptr);
        // Tests use tool() without a null check after this helper. ASSERT_TRUE also requires the
        // helper to return void.
        ASSERT_TRUE(tool());
    }
    static void click(FakeWindowController &window, KPBranchNode *branch,
        Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::mouseClick(window.mapView, Qt::LeftButton, mods, window.pointOfBranch(branch));
    }
    static KPConnectionNode *onlyConnection(KPBranchNode *branch)
    {
        // Null stands for none as well as for several, so one check on the result catches both a
        // missing and a doubled connection.
        return branch->connections().size() == 1
            ? static_cast<KPConnectionNode *>(branch->connections().constFirst().get())
            : nullptr;
    }
};

TEST_F(ConnectionToolTest, TwoClicksConnectTwoTopicsWithACurveAndSelectTheConnection)
{
    start(controller);
    click(controller, first);
    EXPECT_EQ(tool()->firstBranch(), first);
    // The same topic twice must not make a connection from a topic to itself, and must not clear
    // the first choice either.
    click(controller, first);
    EXPECT_EQ(tool()->firstBranch(), first) << "the first topic again is ignored";
    EXPECT_TRUE(first->connections().isEmpty());
    click(controller, second);
    // The second topic completes the connection, and the tool ends within that click, with no
    // settling in between.
    EXPECT_EQ(tool(), nullptr);
    KPConnectionNode *connection = onlyConnection(first);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->targetNode(), second);
    EXPECT_EQ(connection->title(), QStringLiteral("Second"));
    EXPECT_EQ(connection->subtype(), 12);
    EXPECT_EQ(controller.selection()->lastNode(), connection);
    EXPECT_EQ(KPViewSelection::highlights(controller.context()), nullptr);
    const auto style = connection->connectionStyle();
    // Both ends bow by the same offset, so the check of the direction below needs just one of
    // them.
    EXPECT_EQ(style->connectionOffset1(), style->connectionOffset2());
    // Perpendicular to the line between the two topics' centres.
    const QPointF line = controller.pointOfBranch(second) - controller.pointOfBranch(first);
    const QPointF offset = style->connectionOffset1();
    // Dividing the dot product by both lengths gives the cosine of the angle, so the tolerance
    // does not depend on how far apart the topics are; 0.05 allows about 3 degrees.
    const double lengths = std::hypot(line.x(), line.y()) * std::hypot(offset.x(), offset.y());
    // A connection without a curve would have a zero offset and turn the division below into 0/0.
    ASSERT_GT(lengths, 0);
    // The widget's y grows down, the canvas's up.
    EXPECT_NEAR((line.x() * offset.x() - line.y() * offset.y()) / lengths, 0, 0.05);
}

TEST_F(ConnectionToolTest, EscapeTheCommandAndCommittingEarlyOrTwiceMakeNothingMore)
{
    start(controller);
    click(controller, first);
    // Committing with one topic chosen does nothing and leaves the tool active, which is why
    // Escape is still needed to end it.
    KPToolManager::sharedManager().commitCurrentTool();
    KPToolManager::sharedManager().commitCurrentTool();
    EXPECT_TRUE(first->connections().isEmpty()) << "one topic makes no connection";
    ASSERT_TRUE(tool());
    QTest::keyClick(controller.mapView, Qt::Key_Escape);
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(KPViewSelection::highlights(controller.context()), nullptr);

    start(controller);
    // Called with no first topic and no target, the command ends the tool instead of waiting for
    // clicks.
    tool()->makeBranchConnection(nullptr);
    EXPECT_EQ(tool(), nullptr);

    start(controller);
    click(controller, first);
    click(controller, second);
    // The second click has already ended the tool, so these two calls find nothing to commit and
    // the count stays at 1.
    KPToolManager::sharedManager().commitCurrentTool();
    KPToolManager::sharedManager().finalizeCurrentTool();
    EXPECT_EQ(first->connections().size(), 1);
}

TEST_F(ConnectionToolTest, AltOnTheSecondClickStartsTheNextConnection)
{
    start(controller);
    click(controller, first);
    click(controller, second, Qt::AltModifier);
    EXPECT_EQ(first->connections().size(), 1);
    // The connection exists at once, but the command that starts the next one is delivered later,
    // when events are processed.
    EXPECT_TRUE(controller.commands.isEmpty()) << "only after the click";
    settle();
    EXPECT_EQ(controller.commands, QStringList { QStringLiteral("makeBranchConnection") });
}

TEST_F(ConnectionToolTest, ATopicOfAnotherDocumentIsLinkedByItsFileWithoutACurve)
{
    FakeWindowController otherWindow;
    KPBranchNode *there = otherWindow.addRoot(QStringLiteral("Elsewhere"));
    otherWindow.show();
    otherWindow.context()->performLayoutIfNeeded();
    settle();
    QStringList alerts;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts.append(request.messageText);
        return 0;
    });

    // Never saved: refused with an alert.
    start(controller);
    click(controller, first);
    // This click moves the tool to the other window and chooses no topic yet; the second click on
    // the same topic is the one that chooses it.
    click(otherWindow, there);
    EXPECT_EQ(tool()->context(), otherWindow.context()) << "the first event there moves the tool";
    click(otherWindow, there);
    EXPECT_EQ(tool(), nullptr);
    settle();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(first->connections().isEmpty());

    // A file name and a document type are all that differ from the refused attempt above; the link
    // stores this name as its target.
    otherWindow.doc.setFileName(QStringLiteral("/tmp/elsewhere.ztdx"));
    otherWindow.doc.setFileType(KPDocument::ZentalyDocumentType);
    start(controller);
    click(controller, first);
    click(otherWindow, there);
    click(otherWindow, there);
    KPConnectionNode *connection = onlyConnection(first);
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->title(), QStringLiteral("Elsewhere"));
    ASSERT_TRUE(connection->relatedLink());
    EXPECT_EQ(
        connection->relatedLink()->targetReferenceId(), QStringLiteral("/tmp/elsewhere.ztdx"));
    EXPECT_EQ(controller.selection()->lastNode(), connection);
    // A new, untouched connection supplies the default offset, so the check holds whatever that
    // default is.
    const auto fresh = second->addConnection();
    EXPECT_EQ(connection->connectionStyle()->connectionOffset1(),
        fresh->connectionStyle()->connectionOffset1())
        << "no curve from a topic the other map does not show";

    // Before a first topic, entering another map ends the tool.
    start(controller);
    // One click is enough here, since without a first topic there is nothing to carry over.
    click(otherWindow, there);
    EXPECT_EQ(tool(), nullptr);
}

// The refusal is a modal alert of its own: Escape, the user's way out of
// it, reaches it and closes it, and the tool has already ended.
TEST_F(ConnectionToolTest, TheRefusalsAlertTakesItsOwnEscape)
{
    FakeWindowController otherWindow;
    KPBranchNode *there = otherWindow.addRoot(QStringLiteral("Elsewhere"));
    otherWindow.show();
    otherWindow.context()->performLayoutIfNeeded();
    settle();
    MessageBoxAlertPresenter boxes;
    platform::AlertPresenter *before = platform::AlertPresenter::current();
    platform::AlertPresenter::setCurrent(&boxes);
    // Declared after boxes and so run before it is destroyed: the presenter is put back while the
    // temporary one still exists.
    const auto restore = qScopeGuard([&] { platform::AlertPresenter::setCurrent(before); });
    // Answers the alert as the user does, with Escape; a box Escape left
    // open is closed with its button, so the test ends either way.
    int escapes = 0;
    bool toolWhileShown = false;
    // Declared after the variables its handler captures by reference, so it is destroyed first and
    // cannot fire into dead locals.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // Ticks before the alert opens, or after it has closed, find no modal box and change
        // nothing.
        if (!box)
            return;
        toolWhileShown = toolWhileShown || tool();
        // The count is 1 just when Escape closed the box. Had it stayed open, the next tick 20 ms
        // later would make it 2 and press the button.
        if (escapes++ == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->buttons().constFirst()->click();
    });
    answer.start(20);

    start(controller);
    click(controller, first);
    click(otherWindow, there);
    click(otherWindow, there);
    // Room for about ten ticks of the 20 ms timer, enough to show the alert and answer it.
    QTest::qWait(200);
    EXPECT_EQ(escapes, 1) << "Escape closed the alert";
    EXPECT_FALSE(toolWhileShown) << "the tool ends before the alert asks";
    EXPECT_EQ(tool(), nullptr);
    EXPECT_TRUE(first->connections().isEmpty());
}

} // namespace connectiontooltest
