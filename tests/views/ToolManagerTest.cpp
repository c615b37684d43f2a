/*
 * Runs the shared KPToolManager against a fake window with two root branches and checks how tools
 * are started, replaced, refused, ended and fed events. Most tests activate a RecordingTool by
 * name, then read the fixture's log, where entries such as "1:start" give the tool's number and
 * the call in the order they came. The manager and the recording tools' static fields live on from
 * test to test, so SetUp resets those fields and TearDown ends whatever tool is current. The last
 * tests send drags to the canvas and map cell tool kinds to their factories.
 */
#include "ToolManagerTest.h"
#include "ViewsTestSupport.h"

#include "platform/Assertion.h"
#include "views/KPAttachmentsTool.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPDragBranchTool.h"
#include "views/KPInplaceOutlineTool.h"
#include "views/KPMapViewInteraction.h"
#include "views/KPYellowNoteTool.h"

#include <QMimeData>

namespace toolmanagertest {

class ToolManagerTest : public ViewsTest
{
protected:
    // The log pointer is set before a test can create a tool, and the window is shown before the
    // branches are added.
    void SetUp() override
    {
        ViewsTest::SetUp();
        KPToolManager::registerTool<RecordingTool>();
        KPToolManager::registerTool<OtherRecordingTool>();
        // Restarting the count makes the first tool of each test number 1, which the expected
        // "1:..." strings rely on.
        RecordingTool::made = 0;
        RecordingTool::refuseCommit = false;
        RecordingTool::log = &log;
        controller.show();
        topic = controller.addRoot(QStringLiteral("Topic"));
        other = controller.addRoot(QStringLiteral("Other"));
    }
    void TearDown() override
    {
        // Finalizing asks the tool to commit, so a refusal left behind by a test is lifted first.
        RecordingTool::refuseCommit = false;
        manager().finalizeCurrentTool();
        // Cleared after finalizing, so the closing calls are still logged, and before the
        // fixture's list is destroyed, so the static pointer does not dangle.
        RecordingTool::log = nullptr;
    }
    static KPToolManager &manager() { return KPToolManager::sharedManager(); }
    // Starts a tool as a left press would. The event lives on the stack, so it is valid just for
    // the length of this call; the context is passed explicitly, so the active window plays no
    // part.
    KPTool *activate(const QString &name, KPNode *object)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        return manager().activateToolNamed(name, object, controller.context(), &press);
    }

    QStringList log;
    FakeWindowController controller;
    KPBranchNode *topic = nullptr;
    KPBranchNode *other = nullptr;
};

// Asking again for the same tool on the same object returns the running instance without a second
// start.
TEST_F(ToolManagerTest, SameToolAndObjectIsKeptAnotherObjectReplacesIt)
{
    KPTool *first = activate(QStringLiteral("RecordingTool"), topic);
    ASSERT_TRUE(first);
    EXPECT_EQ(activate(QStringLiteral("RecordingTool"), topic), first);
    EXPECT_EQ(log, QStringList { QStringLiteral("1:start") });

    KPTool *second = activate(QStringLiteral("RecordingTool"), other);
    // The pointers can be compared because a resigned tool is deleted later, not on the spot, so
    // the new one cannot reuse its address.
    EXPECT_NE(second, first);
    EXPECT_EQ(manager().currentTool(), second);
    // The old tool resigned (commit, then discard, which commits once more
    // through the manager) before the new one started.
    EXPECT_EQ(log.first(), QStringLiteral("1:start"));
    EXPECT_EQ(log.last(), QStringLiteral("2:start"));
    EXPECT_TRUE(log.contains(QStringLiteral("1:commit")));
    EXPECT_TRUE(log.contains(QStringLiteral("1:discard")));
}

TEST_F(ToolManagerTest, AnUnknownNameOrNoContextChangesNothing)
{
    KPTool *current = activate(QStringLiteral("RecordingTool"), topic);
    EXPECT_EQ(activate(QStringLiteral("NoSuchTool"), topic), nullptr);
    EXPECT_EQ(manager().currentTool(), current);
    // With no active window and a null context argument there is no context to start a tool in, so
    // even a registered name gives null.
    QApplication::setActiveWindow(nullptr);
    EXPECT_EQ(manager().activateToolNamed(QStringLiteral("OtherRecordingTool"), nullptr, nullptr),
        nullptr);
    EXPECT_EQ(manager().currentTool(), current);
}

// Replacing a tool depends on the old one committing: when that returns false the activation gives
// null and the old tool stays current.
TEST_F(ToolManagerTest, ARefusedCommitKeepsTheCurrentTool)
{
    KPTool *current = activate(QStringLiteral("RecordingTool"), topic);
    RecordingTool::refuseCommit = true;
    EXPECT_EQ(activate(QStringLiteral("OtherRecordingTool"), topic), nullptr);
    EXPECT_EQ(manager().currentTool(), current);
    RecordingTool::refuseCommit = false;
}

TEST_F(ToolManagerTest, FinalizingCommitsAndEndsTheTool)
{
    // With no current tool, finalizing does nothing and logs nothing.
    manager().finalizeCurrentTool();
    EXPECT_TRUE(log.isEmpty());
    // QPointer turns null when the tool is deleted, which lets the test tell an ended tool from a
    // released one.
    QPointer<KPTool> tool = activate(QStringLiteral("RecordingTool"), topic);
    log.clear();
    manager().finalizeCurrentTool();
    EXPECT_EQ(manager().currentTool(), nullptr);
    // The ended tool can still be read here, since its deletion waits for settle() below.
    EXPECT_FALSE(tool->isActive());
    EXPECT_EQ(log.first(), QStringLiteral("1:commit"));
    settle();
    EXPECT_TRUE(tool.isNull()) << "released at the end of the event";
}

// Discarding makes the tool resign, and resigning commits. A count of exactly one shows that the
// round trip through the manager does not commit again.
TEST_F(ToolManagerTest, ASelfDiscardCommitsOnceThroughResigning)
{
    KPTool *tool = activate(QStringLiteral("RecordingTool"), topic);
    log.clear();
    tool->discardTool();
    EXPECT_EQ(manager().currentTool(), nullptr);
    EXPECT_EQ(log.count(QStringLiteral("1:commit")), 1);
}

TEST_F(ToolManagerTest, ClosingTheViewDiscardsItsTool)
{
    KPTool *tool = activate(QStringLiteral("RecordingTool"), topic);
    controller.mapView->detachFromController();
    EXPECT_EQ(manager().currentTool(), nullptr);
    EXPECT_FALSE(tool->isActive());
    // The tool object is still there after the view has gone, but it has let go of the context.
    EXPECT_EQ(tool->context(), nullptr);
}

// RecordingTool does not override the choice of documents it works in, so its refusal is that of
// KPTool itself, while KPStyleSelectionTool is let through.
TEST_F(ToolManagerTest, StyleTemplatesRefuseTheBaseToolButNotTheRubberBand)
{
    controller.documentNode()->setStyleTemplate(true);
    EXPECT_EQ(activate(QStringLiteral("RecordingTool"), topic), nullptr);
    EXPECT_TRUE(activate(QStringLiteral("KPStyleSelectionTool"), nullptr));
    controller.documentNode()->setStyleTemplate(false);
}

TEST_F(ToolManagerTest, ActivatingWithoutAContextIsAProgrammingError)
{
    // Built directly and given no context, unlike a tool the manager starts by name.
    RecordingTool tool(&manager());
    EXPECT_THROW(tool.activateTool(), platform::InternalInconsistency);
}

TEST_F(ToolManagerTest, TheCurrentToolSeesInputEventsFirst)
{
    class Swallowing : public RecordingTool
    {
    public:
        using RecordingTool::RecordingTool;
        // Returning true takes the event away from its receiver; here that applies to key presses
        // alone.
        bool onSendEvent(QObject *, QEvent *event) override
        {
            return event->type() == QEvent::KeyPress;
        }
    };
    auto *tool = new Swallowing(&manager());
    // The context comes first, because activating a tool without one throws, as the test above
    // shows.
    tool->setContext(controller.context());
    ASSERT_TRUE(manager().makeCurrentTool(tool));
    bool delivered = false;
    class Probe : public QWidget
    {
    public:
        bool *delivered;
        void keyPressEvent(QKeyEvent *) override { *delivered = true; }
    } probe;
    // The probe's pointer has no initial value, so it must be set before the first key is sent.
    probe.delivered = &delivered;
    QTest::keyClick(&probe, Qt::Key_A);
    EXPECT_FALSE(delivered);
    // The same key to the same widget arrives once the tool has ended, which proves that it was
    // the tool that held it back.
    manager().finalizeCurrentTool();
    QTest::keyClick(&probe, Qt::Key_A);
    EXPECT_TRUE(delivered);
}

// Reaches the canvas's drag handlers as the drag machinery does.
struct DropTarget : KPMindMapView
{
    // The handlers are protected in QWidget. Naming them through this derived struct gives access,
    // and the resulting member pointer has the type of the class that declares the handler, so it
    // can be applied to a plain KPMindMapView without a cast.
    static void move(KPMindMapView *map, QDragMoveEvent *event)
    {
        (map->*(&DropTarget::dragMoveEvent))(event);
    }
    static void drop(KPMindMapView *map, QDropEvent *event)
    {
        (map->*(&DropTarget::dropEvent))(event);
    }
};

TEST_F(ToolManagerTest, DragsOverTheCanvasGoToTheDropToolUnlessPresenting)
{
    auto *data = new QMimeData;
    data->setText(QStringLiteral("plain text"));
    const QPoint at = controller.pointOfBranch(topic);
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    DropTarget::move(controller.mapView, &move);
    EXPECT_TRUE(move.isAccepted());
    // The source offers both copy and move, and the canvas settles on copy.
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    // The class is compared by name, so the test needs no header for the drop tool.
    EXPECT_EQ(QLatin1String(manager().currentTool()->metaObject()->className()),
        QLatin1String("KPDropTool"));
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    DropTarget::drop(controller.mapView, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // The two roots have no stored places and lie on top of each other.
    EXPECT_EQ(topic->textnotes().size() + other->textnotes().size(), 1)
        << "the drop tool made the text a note of the topic";

    controller.presenting = true;
    QDragMoveEvent refused(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // Accepted beforehand, so that a refused event afterwards shows the handler's own decision and
    // not the event's initial state.
    refused.accept();
    DropTarget::move(controller.mapView, &refused);
    EXPECT_FALSE(refused.isAccepted());
    controller.presenting = false;
    // The drag events do not own the mime data, so it is freed here after the last one has used
    // it.
    delete data;
}

// The tool a map cell asks for is the views' tool of that kind: each kind
// reaches the factory registered under its tool's class.
TEST_F(ToolManagerTest, ACellsToolKindStartsTheViewsToolOfThatKind)
{
    using Tool = KPMapViewInteraction::Tool;
    // Each row pairs a tool kind with the class expected for it and the call that puts the real
    // factory back.
    const struct
    {
        Tool tool;
        const QMetaObject *meta;
        void (*restore)();
    } cases[] {
        { Tool::Attachments, &KPAttachmentsTool::staticMetaObject,
            &KPToolManager::registerTool<KPAttachmentsTool> },
        { Tool::Note, &KPYellowNoteTool::staticMetaObject,
            &KPToolManager::registerTool<KPYellowNoteTool> },
        { Tool::InplaceOutline, &KPInplaceOutlineTool::staticMetaObject,
            &KPToolManager::registerTool<KPInplaceOutlineTool> },
        { Tool::DragBranch, &KPDragBranchTool::staticMetaObject,
            &KPToolManager::registerTool<KPDragBranchTool> },
        { Tool::BranchTitle, &KPBranchTitleTool::staticMetaObject,
            &KPToolManager::registerTool<KPBranchTitleTool> },
    };
    KPMapViewInteraction interaction(controller.mapView);
    for (const auto &row : cases) {
        const QString name = QString::fromLatin1(row.meta->className());
        // The replacement factory makes a RecordingTool named after the class, overwriting its
        // number, so the object name tells which factory ran. The name is captured by value
        // because the manager keeps the factory beyond this statement.
        KPToolManager::registerToolClass(*row.meta, [name](KPToolManager *tools) -> KPTool * {
            auto *tool = new RecordingTool(tools);
            tool->setObjectName(name);
            return tool;
        });
        interaction.activateTool(row.tool, topic, nullptr, controller.context(), nullptr);
        KPTool *current = manager().currentTool();
        EXPECT_TRUE(current && current->objectName() == name) << qPrintable(name);
        manager().finalizeCurrentTool();
        // Registrations outlast the test, so without this a later test in the same process would
        // get a RecordingTool in place of the real one. The check above is an EXPECT, which does
        // not return, so this line is reached after a failure too.
        row.restore();
    }
}

} // namespace toolmanagertest
