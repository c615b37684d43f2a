/*
 * Drives the tools that drag topics, floating notes and pictures, and connection ends, by sending
 * presses, moves and releases to a map in a fake window. A test usually starts a drag, looks at
 * the candidate, placeholder or highlight while the button is down, releases, and then compares
 * the model with its state before. Undo is the second half of many tests: the history is emptied
 * after set-up, and undoing whatever the drag recorded must give one step and the old state. The
 * derived fixture adds two notes and a picture that float on the canvas.
 */
#include "ViewsTestSupport.h"

#include "layout/KPBranchDropCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPPictureCell.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPPictureNode.h"
#include "platform/UndoManager.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPDragBranchTool.h"
#include "views/KPDragFloatingTool.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPScalingScrollView.h"
#include "widgets/KPQuickViewController.h"

#include <QBuffer>
#include <QScrollBar>
#include <QDrag>
#include <QMimeData>

namespace dragtoolstest {

class DragToolsTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        root = controller.addRoot(QStringLiteral("Centre"));
        first = controller.addChild(root, QStringLiteral("First"));
        second = controller.addChild(root, QStringLiteral("Second"));
        third = controller.addChild(root, QStringLiteral("Third"));
        controller.show();
        controller.select(root);
        // Building the tree is undoable too; without this its steps would be counted with those of
        // the drag.
        endStep();
    }
    void TearDown() override { KPToolManager::sharedManager().finalizeCurrentTool(); }
    platform::UndoManager *undo() const { return controller.doc.undoManager(); }
    KPMindMapView *map() const { return controller.mapView; }
    KPTool *current() const { return KPToolManager::sharedManager().currentTool(); }
    // The document closes an undo step a moment after its last change.
    void endStep()
    {
        // The delay is in seconds and settle takes milliseconds: a delay of 0.5 would wait 600.
        // Clearing the history before the open step has closed would let that step appear
        // afterwards.
        settle(int(KPDocumentNode::undoGroupingDelay * 1000) + 100);
        undo()->removeAllActions();
    }
    // Counts by undoing, so the call also takes the document back to the last endStep. Checks of
    // the result belong before it, checks of the restored state after it.
    int undoSteps()
    {
        settle(int(KPDocumentNode::undoGroupingDelay * 1000) + 100);
        int steps = 0;
        while (undo()->canUndo()) {
            undo()->undo();
            ++steps;
        }
        return steps;
    }
    // Presses at one point and moves far enough to start a drag.
    void startDrag(QPoint from, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mousePress(map(), Qt::LeftButton, modifiers, from);
        // Four pixels beyond the platform's threshold: with a distance of 10 the pointer moves 14.
        // The button stays down, so the caller has to release it or press Escape.
        QTest::mouseMove(map(), from + QPoint(QApplication::startDragDistance() + 4, 0));
    }
    QPoint emptyPoint() const
    {
        // Just inside the lower left corner of the part of the map that is on screen, where these
        // trees leave the canvas free.
        const QRect visible = map()->visibleRegion().boundingRect();
        return { visible.left() + 4, visible.bottom() - 4 };
    }

    FakeWindowController controller;
    KPBranchNode *root = nullptr;
    KPBranchNode *first = nullptr;
    KPBranchNode *second = nullptr;
    KPBranchNode *third = nullptr;
};

TEST_F(DragToolsTest, ATopicDroppedOnAnotherBecomesItsChildInOneUndoStep)
{
    startDrag(controller.pointOfBranch(first));
    auto *tool = qobject_cast<KPDragBranchTool *>(current());
    ASSERT_TRUE(tool) << "the topic cell starts the drag tool";
    EXPECT_EQ(controller.selection()->lastNode(), first);
    QTest::mouseMove(map(), controller.pointOfBranch(second));
    // While the pointer is over a topic, the target shows in three places: the tool's candidate,
    // the highlights and the placeholder of the target's group. The drop has to clear the last
    // two.
    EXPECT_EQ(tool->candidate(), second);
    EXPECT_TRUE(KPViewSelection::highlights(controller.context())->containsNode(second));
    KPBranchGroupCell *group = controller.context()->branchGroupCellForNode(second);
    EXPECT_EQ(group->placeholderType(), KPBranchGroupCell::ChildPlaceholder);
    QTest::mouseRelease(map(), Qt::LeftButton, {}, controller.pointOfBranch(second));
    // Looked up again instead of reusing the pointer from before the release, since the drop
    // rebuilds part of the tree.
    group = controller.context()->branchGroupCellForNode(second);
    EXPECT_EQ(group->placeholderType(), KPBranchGroupCell::NoPlaceholder);
    EXPECT_EQ(first->parentBranch(), second);
    EXPECT_EQ(controller.selection()->lastNode(), first) << "the moved topic stays selected";
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(KPViewSelection::highlights(controller.context()), nullptr);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(first->parentBranch(), root);
    // Undo restores the position among the siblings as well as the parent.
    EXPECT_EQ(first->branchIndex(), 0);
}

TEST_F(DragToolsTest, DroppedOnEitherHalfOfTheCentralTopicATopicTakesThatSide)
{
    KPLayoutContext *context = controller.context();
    for (const bool left : { true, false }) {
        // Measured anew in each pass, because the drop before may have shifted the central topic.
        KPBranchCell *cell = context->branchCellForNode(root);
        const QRectF box = context->convertRectFromCell(cell->bounds(), cell);
        const QRectF inWidget = map()->widgetRectFromView(box);
        // Three pixels inside the edge: still on the topic, and clearly in one half of it.
        const QPoint at(
            int(left ? inWidget.left() + 3 : inWidget.right() - 3), int(inWidget.center().y()));
        startDrag(controller.pointOfBranch(third));
        QTest::mouseMove(map(), at);
        QTest::mouseRelease(map(), Qt::LeftButton, {}, at);
        // The topic was a child of the root already, so the drop changes its side and not its
        // parent: layout type 3 for the left half, 2 for the right.
        EXPECT_EQ(third->parentBranch(), root);
        EXPECT_EQ(context->styleForBranch(third)->branchLayoutType(), left ? 3 : 2)
            << (left ? "left" : "right");
        endStep();
    }
}

// A topic's picture selected alone is dragged out as the map shows it: the
// drag image is the picture at its drawn size, the data its whole image.
TEST_F(DragToolsTest, ATopicsPictureIsDraggedAsItIsDrawn)
{
    std::shared_ptr<KPPictureNode> picture = first->addPicture();
    // Larger than the map will draw it, so the drawn size and the full size can be told apart
    // below.
    picture->addPictureData(pngOfSize(QSize(400, 300)), QStringLiteral("p.png"));
    KPLayoutContext *context = controller.context();
    controller.select(picture.get());
    // The drawn image is cached by painting, so layout and repaint must both have happened before
    // the cell is read.
    context->performLayoutIfNeeded();
    map()->repaint();
    KPPictureCell *cell = context->branchCellForNode(first)->pictureCell();
    ASSERT_TRUE(cell);
    ASSERT_FALSE(cell->cachedImg().isNull()) << "drawn once";
    const QSize drawn = cell->cachedImg().size();
    // Without this the check of the drag image could pass with an image that was never scaled
    // down.
    ASSERT_LT(drawn.width(), 400);
    const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
    startDrag(map()->widgetRectFromView(inView).center().toPoint());
    // The platform has ended the drag at once; Qt lets the object go later.
    QList<QDrag *> drags = map()->findChildren<QDrag *>();
    // The drag is found as a child of the map, and must be the only one.
    ASSERT_EQ(drags.size(), 1);
    EXPECT_EQ(drags[0]->pixmap().size(), drawn);
    // The drag image lies over the picture as it was drawn: the pointer,
    // pressed in the picture's middle, holds it by its middle.
    const QPoint hotSpot = drags[0]->hotSpot();
    // The hot spot counts from the press and not from where the drag began, which lies at least
    // four pixels further right, beyond the tolerance of 2. A picture drawn 200 wide expects 100.
    EXPECT_NEAR(hotSpot.x(), drawn.width() / 2, 2);
    EXPECT_NEAR(hotSpot.y(), drawn.height() / 2, 2);
    EXPECT_EQ(qvariant_cast<QImage>(drags[0]->mimeData()->imageData()).size(), QSize(400, 300));
    // The private format carries the id of the node, not its image, so a drop inside the program
    // can find the very same picture.
    EXPECT_EQ(drags[0]->mimeData()->data(KPPasteboardTypes::KPPictureNodePboardType),
        picture->uniqueId().toUtf8());
    QTest::mouseRelease(map(), Qt::LeftButton);
}

// A selected connection's end: the pointer is a hand while it is held, the
// map scrolls after it past the visible part, and dropped on another topic
// it moves the connection there; the pointer is an arrow again after.
TEST_F(DragToolsTest, AConnectionsEndIsDraggedOntoAnotherTopic)
{
    const std::shared_ptr<KPConnectionNode> connection = first->addConnection();
    connection->setTargetNode(second);
    // Small enough that the map overflows its window; the scroll check below needs a range to move
    // in.
    controller.window.resize(320, 260);
    settle();
    // The end can be grabbed because the connection is selected; the press further down relies on
    // it.
    controller.select(connection.get());
    settle();
    KPLayoutContext *context = controller.context();
    context->performLayoutIfNeeded();
    auto *cell = dynamic_cast<KPConnectionCell *>(context->cellForNode(connection.get()));
    ASSERT_TRUE(cell);
    // The first point of the cell is the end at the source topic, here the one on First.
    const QPointF sourceEnd = cell->points()->at(0);
    // The conversion to widget coordinates takes a rectangle, so the point travels as one of zero
    // size and is read back as its top left corner.
    const QPoint from
        = map()->widgetRectFromView(QRectF(context->convertPointFromCell(sourceEnd, cell), QSizeF()))
              .topLeft()
              .toPoint();
    QTest::mousePress(map(), Qt::LeftButton, {}, from);
    EXPECT_EQ(map()->cursor().shape(), Qt::PointingHandCursor);
    QScrollBar *bar = map()->scalingScrollView()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the map is larger than its window";
    const int before = bar->value();
    const QRect visible = map()->visibleRegion().boundingRect();
    // Drags towards the side that has room. A bar at 0 cannot go up, so the pointer goes 40 pixels
    // below the visible part; a bar already moved lets it go 40 above.
    QTest::mouseMove(map(), QPoint(from.x(), before > 0 ? visible.top() - 40 : visible.bottom() + 40));
    settle();
    EXPECT_NE(bar->value(), before);
    // Asked for after the scroll, so that it matches where the topic is now.
    const QPoint onThird = controller.pointOfBranch(third);
    QTest::mouseMove(map(), onThird);
    settle();
    EXPECT_TRUE(context->highlights()->containsNode(third));
    QTest::mouseRelease(map(), Qt::LeftButton, {}, onThird);
    settle();
    // The source end was moved, so the connection changes its parent from First to Third and keeps
    // Second as its target.
    EXPECT_EQ(connection->parentNode(), third);
    EXPECT_EQ(connection->targetNode(), second);
    EXPECT_TRUE(first->connections().isEmpty());
    EXPECT_EQ(map()->cursor().shape(), Qt::ArrowCursor);
    EXPECT_TRUE(context->highlights()->isEmpty());
}

// On the map a click on a connection selects it, Shift adds it, and Ctrl or
// Alt empties the selection, whatever it held.
TEST_F(DragToolsTest, AModifiedClickOnAConnectionEmptiesTheSelection)
{
    const std::shared_ptr<KPConnectionNode> connection = first->addConnection();
    connection->setTargetNode(second);
    settle();
    KPLayoutContext *context = controller.context();
    context->performLayoutIfNeeded();
    auto *cell = dynamic_cast<KPConnectionCell *>(context->cellForNode(connection.get()));
    ASSERT_TRUE(cell);
    // The point halfway along the drawn path. The centre of the cell's bounds would not do, since
    // a bowed curve need not pass through it.
    const QPoint onCurve = map()
                               ->widgetRectFromView(QRectF(context->convertPointFromCell(
                                                               cell->connectionPath().pointAtPercent(0.5), cell),
                                   QSizeF()))
                               .topLeft()
                               .toPoint();
    for (const Qt::KeyboardModifier modifier : { Qt::ControlModifier, Qt::AltModifier }) {
        SCOPED_TRACE(int(modifier));
        // Each pass begins with Third alone, and Shift then makes it two. A selection with
        // something besides the connection shows that the modified click empties it all instead of
        // toggling one entry.
        controller.select(third);
        QTest::mouseClick(map(), Qt::LeftButton, Qt::ShiftModifier, onCurve);
        settle();
        ASSERT_EQ(context->selection()->count(), 2);
        EXPECT_TRUE(context->selection()->containsNode(connection.get()));
        QTest::mouseClick(map(), Qt::LeftButton, modifier, onCurve);
        settle();
        EXPECT_FALSE(context->selection()->containsNode(connection.get()));
        EXPECT_FALSE(context->selection()->containsNode(third));
    }
}

TEST_F(DragToolsTest, AClickMovesNothingAndEscapeEndsADragWithoutMoving)
{
    const QPoint at = controller.pointOfBranch(first);
    // Press and release at one spot stay below the drag threshold, so the click selects and leaves
    // no tool behind.
    QTest::mouseClick(map(), Qt::LeftButton, {}, at);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(controller.selection()->lastNode(), first);

    startDrag(controller.pointOfBranch(third));
    QTest::mouseMove(map(), controller.pointOfBranch(second));
    ASSERT_TRUE(qobject_cast<KPDragBranchTool *>(current()));
    QTest::keyClick(map(), Qt::Key_Escape);
    EXPECT_EQ(current(), nullptr);
    // The button is still down after Escape. Its release over another topic must not count as a
    // drop.
    QTest::mouseRelease(map(), Qt::LeftButton, {}, controller.pointOfBranch(second));
    EXPECT_EQ(third->parentBranch(), root);

    const QPointF before = controller.context()->styleForBranch(root)->branchParentOffset();
    startDrag(controller.pointOfBranch(root));
    QTest::mouseMove(map(), emptyPoint());
    // The offset follows the pointer during the drag, before any commit. This makes sure there is
    // something for Escape to put back.
    ASSERT_NE(controller.context()->styleForBranch(root)->branchParentOffset(), before);
    QTest::keyClick(map(), Qt::Key_Escape);
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(controller.context()->styleForBranch(root)->branchParentOffset(), before)
        << "a topic moved freely goes back";
    QTest::mouseRelease(map(), Qt::LeftButton, {}, emptyPoint());
    // Both abandoned drags must leave the history empty, including the offset that was changed and
    // restored.
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(DragToolsTest, ShiftMovesAMainTopicOfACustomLayoutFreelyOverOtherTopics)
{
    // In a custom layout a main topic has a free offset of its own, which is what a drag with
    // Shift changes.
    controller.documentNode()->documentStyle()->setDocumentLayoutCustom(true);
    controller.context()->performLayoutIfNeeded();
    // The switch of layout is a change to the document and must not count as part of the drag.
    endStep();
    const QPointF before = controller.context()->styleForBranch(first)->branchParentOffset();
    startDrag(controller.pointOfBranch(first));
    auto *tool = qobject_cast<KPDragBranchTool *>(current());
    ASSERT_TRUE(tool);
    // Built by hand because QTest::mouseMove has no argument for modifiers. A move event names no
    // button of its own, hence NoButton, while the held one is given in the button state.
    QMouseEvent shifted(QEvent::MouseMove, controller.pointOfBranch(second) + QPoint(2, 0),
        map()->mapToGlobal(controller.pointOfBranch(second) + QPoint(2, 0)), Qt::NoButton,
        Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(map(), &shifted);
    EXPECT_EQ(tool->candidate(), nullptr) << "no parent is looked for";
    QTest::mouseRelease(map(), Qt::LeftButton, Qt::ShiftModifier,
        controller.pointOfBranch(second) + QPoint(2, 0));
    EXPECT_EQ(first->parentBranch(), root);
    // The topic was released over Second, yet kept its parent and changed its offset instead.
    EXPECT_NE(controller.context()->styleForBranch(first)->branchParentOffset(), before);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(controller.context()->styleForBranch(first)->branchParentOffset(), before);
}

TEST_F(DragToolsTest, AClickOnASelectedTitleEditsItOnceNoSecondClickCame)
{
    // The topic has to be selected before the click; a click on an unselected one selects it, as
    // another test shows.
    controller.select(first);
    QTest::mouseClick(map(), Qt::LeftButton, {}, controller.pointOfBranch(first));
    EXPECT_EQ(current(), nullptr) << "a second click may still come";
    // Has to outlast the time in which a second click would turn this one into a double click.
    settle(700);
    EXPECT_TRUE(qobject_cast<KPBranchTitleTool *>(current()));
}

TEST_F(DragToolsTest, ARootTopicOverItsOwnTreeMovesFreelyAndOneUndoRestoresIt)
{
    const QPointF before = controller.context()->styleForBranch(root)->branchParentOffset();
    startDrag(controller.pointOfBranch(root));
    auto *tool = qobject_cast<KPDragBranchTool *>(current());
    ASSERT_TRUE(tool);
    // Making a topic the child of its own descendant would close the tree into a loop, so First is
    // no candidate for the root.
    QTest::mouseMove(map(), controller.pointOfBranch(first));
    EXPECT_EQ(tool->candidate(), nullptr) << "its own tree offers no parent";
    QTest::mouseMove(map(), emptyPoint());
    QTest::mouseRelease(map(), Qt::LeftButton, {}, emptyPoint());
    const QPointF after = controller.context()->styleForBranch(root)->branchParentOffset();
    EXPECT_NE(after, before);
    // The pointer passed over the tree and then over empty canvas, but the moves in between add no
    // steps of their own.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(controller.context()->styleForBranch(root)->branchParentOffset(), before);
}

TEST_F(DragToolsTest, CommittingADragTwiceMovesOnceWithOneStep)
{
    startDrag(controller.pointOfBranch(first));
    QTest::mouseMove(map(), controller.pointOfBranch(third));
    KPTool *tool = current();
    ASSERT_TRUE(tool);
    // A repeated commit reports success without moving again. The manager's finalize and the late
    // release then find the work already done.
    EXPECT_TRUE(tool->commitTool());
    EXPECT_TRUE(tool->commitTool());
    KPToolManager::sharedManager().finalizeCurrentTool();
    QTest::mouseRelease(map(), Qt::LeftButton, {}, controller.pointOfBranch(third));
    EXPECT_EQ(first->parentBranch(), third);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(first->parentBranch(), root);
}

TEST_F(DragToolsTest, MovingSeveralBranchesKeepsTheirOrderAndSkipsTheTargetsAncestors)
{
    // A child already present under the target makes the insert position visible in the results.
    KPBranchNode *deep = controller.addChild(third, QStringLiteral("Deep"));
    KPLayoutContext *context = controller.context();
    // An offset left over from the old place would displace the topic under its new parent; the
    // move has to reset it to zero.
    context->styleForBranch(first)->setBranchParentOffset(QPointF(5, 5));
    endStep();
    // One move and its outcome: where to insert, which placeholder was shown, the target's
    // children afterwards, and the layout type expected on a moved branch.
    struct Case
    {
        qint64 index;
        int placeholder;
        QList<KPBranchNode *> expected;
        qint64 side;
    };
    // Each case starts from a fresh copy of the tree: undo the previous one.
    const QList<Case> cases {
        { 0, KPBranchGroupCell::ChildPlaceholder, { first, second, deep }, 0 },
        { -1, KPBranchGroupCell::LeftPlaceholder, { deep, first, second }, 3 },
        { 1, KPBranchGroupCell::RightPlaceholder, { deep, first, second }, 2 },
    };
    for (const Case &c : cases) {
        // The root is in the list though it holds the target, and has to be skipped. With index 1
        // the target's [deep] becomes [deep, first, second]: the second branch goes in after the
        // first. With 0 they come before deep, and -1 appends them.
        KPDragBranchTool::moveBranches(
            context, { first, root, second }, third, c.index, c.placeholder);
        QList<KPBranchNode *> children;
        for (const auto &child : third->branches())
            children.append(child.get());
        EXPECT_EQ(children, c.expected) << "index " << c.index;
        EXPECT_EQ(root->parentBranch(), nullptr) << "an ancestor of the target stays";
        EXPECT_EQ(context->styleForBranch(first)->branchParentOffset(), QPointF(0, 0));
        EXPECT_EQ(context->styleForBranch(second)->branchLayoutType(), c.side);
        // Called for its effect, not its count: it brings back the tree and the offset of (5, 5)
        // for the next case.
        undoSteps();
        // Fatal, because the next case would otherwise start from a tree that was not restored.
        ASSERT_EQ(first->parentBranch(), root);
        ASSERT_EQ(second->parentBranch(), root);
    }
}

// Adds objects that float on the canvas to the tree of the base fixture. They are placed by an
// offset and may be tied to a topic, and all start untied.
class FloatingDragTest : public DragToolsTest
{
protected:
    void SetUp() override
    {
        DragToolsTest::SetUp();
        KPDocumentNode *document = controller.documentNode();
        for (int i = 0; i < 2; ++i) {
            auto note = std::make_shared<KPCommentNode>();
            note->setPlainText(true);
            note->setTitle(QStringLiteral("Note %1").arg(i));
            document->addComment(note);
            // The notes stand side by side, at x -250 and -190 with the same y.
            note->floatingStyle()->setFloatingTargetOffset(QPointF(-250 + 60 * i, -120));
            notes.append(note.get());
        }
        auto image = std::make_shared<KPPictureNode>();
        image->addPictureData(pngOfSize(QSize(120, 90)), QStringLiteral("p.png"));
        document->addPicture(image);
        // Set to the image's own 120 by 90.
        image->pictureStyle()->setPictureSize(QSizeF(120, 90));
        image->floatingStyle()->setFloatingTargetOffset(QPointF(200, 60));
        picture = image.get();
        controller.context()->performLayoutIfNeeded();
        endStep();
    }
    QPoint pointOfNode(KPNode *node) const
    {
        KPLayoutContext *context = controller.context();
        // A drag or an undo may have changed the layout since the last call, so it is brought up
        // to date before the cell is measured.
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = context->cellForNode(node);
        const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
        return map()->widgetRectFromView(inView).center().toPoint();
    }
    QPointF offsetOf(KPNode *node) const
    {
        // The cast is used unchecked: the node must be a floating one, not a topic.
        return qobject_cast<KPFloatingNode *>(node)->floatingStyle()->floatingTargetOffset();
    }

    QList<KPNode *> notes;
    KPPictureNode *picture = nullptr;
};

TEST_F(FloatingDragTest, AClickSelectsAFloatingObjectAndShiftAddsAnother)
{
    QTest::mouseClick(map(), Qt::LeftButton, {}, pointOfNode(notes[0]));
    EXPECT_EQ(controller.selection()->lastNode(), notes[0]);
    EXPECT_EQ(controller.selection()->count(), 1);
    QTest::mouseClick(map(), Qt::LeftButton, Qt::ShiftModifier, pointOfNode(picture));
    EXPECT_EQ(controller.selection()->count(), 2);
    EXPECT_TRUE(controller.selection()->containsNode(picture));
}

// A double click on a floating picture shows it in the quick view.
TEST_F(FloatingDragTest, ADoubleClickOnAFloatingPictureOpensItsQuickView)
{
    KPQuickViewController *quick = KPQuickViewController::sharedController();
    // The quick view is shared by the whole process, so it is hidden first; otherwise the check
    // could pass on a window left open earlier.
    quick->view()->window()->hide();
    QTest::mouseDClick(map(), Qt::LeftButton, {}, pointOfNode(picture));
    QApplication::processEvents();
    EXPECT_TRUE(quick->view()->isVisible());
    quick->view()->window()->hide();
    // Ends whatever tool the double click may have left, so that it does not reach the next test.
    KPToolManager::sharedManager().discardCurrentTool();
}

TEST_F(FloatingDragTest, DraggedObjectsMoveByThePointerAndOneUndoPutsEachBack)
{
    controller.context()->setSelection(
        KPSelection::selectionWithArray(QList<KPNode *> { notes[0], notes[1], picture }));
    QList<QPointF> before;
    // The cast gives the braced list one element type; notes holds KPNode pointers and picture is
    // a KPPictureNode.
    for (KPNode *node : { notes[0], notes[1], static_cast<KPNode *>(picture) })
        before.append(offsetOf(node));
    // The drag starts on one note, but the whole selection moves with it.
    const QPoint from = pointOfNode(notes[0]);
    startDrag(from);
    ASSERT_TRUE(qobject_cast<KPDragFloatingTool *>(current()));
    // Shift keeps the objects free of the topics they pass.
    const QPoint to = controller.pointOfBranch(first);
    QTest::mouseEvent(QTest::MouseMove, map(), Qt::NoButton, Qt::ShiftModifier, to);
    QTest::mouseRelease(map(), Qt::LeftButton, Qt::ShiftModifier, to);
    EXPECT_EQ(current(), nullptr);
    KPLayoutContext *context = controller.context();
    // Both points go through the map to canvas coordinates, for which the null cell stands. The
    // difference thus has the canvas's scale and y direction, as the stored offsets do.
    const QPointF moved = context->convertPointToCell(map()->viewPointFromWidget(to), nullptr)
        - context->convertPointToCell(map()->viewPointFromWidget(from), nullptr);
    int i = 0;
    for (KPNode *node : { notes[0], notes[1], static_cast<KPNode *>(picture) }) {
        EXPECT_EQ(qobject_cast<KPFloatingNode *>(node)->floatingTargetNode(), nullptr);
        // All three shift by the same amount: a pointer moved 80 units to the right takes the
        // notes from -250 and -190 to -170 and -110. The tolerance absorbs the rounding to whole
        // pixels.
        EXPECT_NEAR(offsetOf(node).x(), before[i].x() + moved.x(), 1.0);
        EXPECT_NEAR(offsetOf(node).y(), before[i].y() + moved.y(), 1.0);
        ++i;
    }
    EXPECT_EQ(undoSteps(), 1);
    i = 0;
    for (KPNode *node : { notes[0], notes[1], static_cast<KPNode *>(picture) })
        EXPECT_EQ(offsetOf(node), before[i++]);
}

TEST_F(FloatingDragTest, APictureReleasedOnATopicsLeftZoneBecomesItsPicture)
{
    controller.select(picture);
    startDrag(pointOfNode(picture));
    ASSERT_TRUE(qobject_cast<KPDragFloatingTool *>(current()));
    KPLayoutContext *context = controller.context();
    KPBranchCell *cell = context->branchCellForNode(second);
    // Zone 2 of the drop frames, computed from the topic's body just as it lies before the drag
    // reaches it.
    const QRectF zone = KPBranchDropCell::frameFromFrame(cell->bodyFrame(), 2);
    const QPointF inView = context->convertPointFromCell(zone.center(), cell);
    const QPoint at = map()->widgetRectFromView(QRectF(inView, QSizeF())).topLeft().toPoint();
    QTest::mouseMove(map(), at);
    QTest::mouseRelease(map(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(second->picture());
    // The very same node moves over: it becomes the topic's picture and leaves the document's
    // list, so it never has two places.
    EXPECT_EQ(second->picture().get(), picture);
    EXPECT_FALSE(controller.documentNode()->pictures().contains(second->picture()));
    EXPECT_EQ(context->styleForBranch(second)->branchPicturePosition(), 8);
    EXPECT_EQ(cell->dropCell(), nullptr) << "the drop zones go with the tool";
    EXPECT_EQ(undoSteps(), 1);
    // The single step reverses both halves, emptying the topic and returning the picture to the
    // document.
    EXPECT_EQ(second->picture(), nullptr);
    EXPECT_EQ(controller.documentNode()->pictures().size(), 1);
}

TEST_F(FloatingDragTest, OverATopicTheGroupIsTiedToItAndLeavingItFreesTheGroupAgain)
{
    controller.context()->setSelection(
        KPSelection::selectionWithArray(QList<KPNode *> { notes[0], notes[1] }));
    const QList<QPointF> before { offsetOf(notes[0]), offsetOf(notes[1]) };
    KPLayoutContext *context = controller.context();
    // Measures where an object appears on the canvas, whatever its offset is relative to. The
    // offset alone will not do here, since tying a note to a topic changes what it counts from.
    const auto placeOf = [&](KPNode *node) {
        KPLayoutCell *cell = context->cellForNode(node);
        return cell->transLocalToCanvas().mapRect(cell->bounds()).center();
    };
    const QList<QPointF> places { placeOf(notes[0]), placeOf(notes[1]) };
    startDrag(pointOfNode(notes[0]));
    ASSERT_TRUE(qobject_cast<KPDragFloatingTool *>(current()));
    QTest::mouseMove(map(), controller.pointOfBranch(first));
    for (int i = 0; i < 2; ++i) {
        auto *note = qobject_cast<KPFloatingNode *>(notes[i]);
        EXPECT_EQ(note->floatingTargetNode(), first);
        // The new tie changes the layout, which has to be computed before the place is read.
        context->performLayoutIfNeeded();
        EXPECT_NEAR(placeOf(notes[i]).x(), places[i].x(), 1.0) << "shown where it started";
        EXPECT_NEAR(placeOf(notes[i]).y(), places[i].y(), 1.0);
    }
    QTest::mouseMove(map(), emptyPoint());
    // Leaving the topic undoes the tie for the whole group, not just for the note under the
    // pointer.
    for (KPNode *node : notes)
        EXPECT_EQ(qobject_cast<KPFloatingNode *>(node)->floatingTargetNode(), nullptr);
    QTest::mouseRelease(map(), Qt::LeftButton, {}, emptyPoint());
    EXPECT_NE(offsetOf(notes[0]), before[0]) << "it follows the pointer again";
    // Tying, freeing and moving all happened within one drag and make one step.
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(offsetOf(notes[0]), before[0]);
    EXPECT_EQ(offsetOf(notes[1]), before[1]);
}

TEST_F(FloatingDragTest, APictureReleasedOnTheTieOrAttachmentZoneOfATopic)
{
    KPLayoutContext *context = controller.context();
    // Zone 4 ties the picture to the topic and keeps it floating; zone 5 turns it into an
    // attachment and removes it from the document.
    for (const int zone : { 4, 5 }) {
        controller.select(picture);
        startDrag(pointOfNode(picture));
        ASSERT_TRUE(qobject_cast<KPDragFloatingTool *>(current()));
        KPBranchCell *cell = context->branchCellForNode(second);
        const QRectF box = KPBranchDropCell::frameFromFrame(cell->bodyFrame(), zone);
        const QPointF inView = context->convertPointFromCell(box.center(), cell);
        const QPoint at = map()->widgetRectFromView(QRectF(inView, QSizeF())).topLeft().toPoint();
        QTest::mouseMove(map(), at);
        QTest::mouseRelease(map(), Qt::LeftButton, {}, at);
        if (zone == 4) {
            EXPECT_EQ(picture->floatingTargetNode(), second);
            // The list holds shared pointers, so the plain pointer is turned into one before the
            // lookup.
            EXPECT_TRUE(controller.documentNode()->pictures().contains(
                std::static_pointer_cast<KPPictureNode>(picture->shared_from_this())));
        } else {
            EXPECT_TRUE(controller.documentNode()->pictures().isEmpty());
            EXPECT_EQ(second->allReferences().size(), 1) << "an image attachment";
            EXPECT_EQ(second->picture(), nullptr);
        }
        EXPECT_EQ(undoSteps(), 1) << "zone " << zone;
        // The next pass drags the same picture again, so it must be back in the document, untied,
        // before the loop goes on.
        ASSERT_EQ(controller.documentNode()->pictures().size(), 1);
        EXPECT_EQ(picture->floatingTargetNode(), nullptr);
        EXPECT_TRUE(second->allReferences().isEmpty());
    }
}

// Escape gives the drag up: released over a topic's attachment zone the
// picture stays a floating picture where it was, and nothing is undone. A
// system drag passing meanwhile is handed to the drag under way, which is a
// drop tool too, and does not end it.
TEST_F(FloatingDragTest, EscapeGivesAFloatingDragUp)
{
    KPLayoutContext *context = controller.context();
    const QPointF before = offsetOf(picture);
    controller.select(picture);
    startDrag(pointOfNode(picture));
    KPTool *dragging = current();
    ASSERT_TRUE(qobject_cast<KPDragFloatingTool *>(dragging));
    KPBranchCell *cell = context->branchCellForNode(second);
    // The attachment zone is where a release would change the most: the picture would leave the
    // document.
    const QRectF box = KPBranchDropCell::frameFromFrame(cell->bodyFrame(), 5);
    const QPointF inView = context->convertPointFromCell(box.center(), cell);
    const QPoint at = map()->widgetRectFromView(QRectF(inView, QSizeF())).topLeft().toPoint();
    QTest::mouseMove(map(), at);
    QMimeData text;
    text.setText(QStringLiteral("passing"));
    // Sent straight to the map, as a system drag would arrive, with the mime data kept alive by
    // the local above.
    QDragMoveEvent passing(at, Qt::CopyAction, &text, Qt::LeftButton, {});
    QCoreApplication::sendEvent(map(), &passing);
    EXPECT_EQ(current(), dragging);

    QTest::keyClick(map(), Qt::Key_Escape);
    EXPECT_EQ(current(), nullptr);
    // The release lands on the attachment zone after the tool has ended, and must not attach the
    // picture.
    QTest::mouseRelease(map(), Qt::LeftButton, {}, at);
    EXPECT_EQ(controller.documentNode()->pictures().size(), 1);
    EXPECT_TRUE(second->allReferences().isEmpty());
    EXPECT_EQ(offsetOf(picture), before);
    // The zones shown on the topic during the drag must go with Escape too, not just after a drop.
    EXPECT_EQ(cell->dropCell(), nullptr);
    EXPECT_EQ(undoSteps(), 0);
}

TEST_F(FloatingDragTest, CommittingAFloatingDragTwiceStoresItOnce)
{
    controller.select(notes[0]);
    const QPointF before = offsetOf(notes[0]);
    const QPoint from = pointOfNode(notes[0]);
    startDrag(from);
    QTest::mouseMove(map(), from + QPoint(0, 40));
    KPTool *tool = current();
    ASSERT_TRUE(qobject_cast<KPDragFloatingTool *>(tool));
    // The second commit must neither add another step nor apply the distance again; the undo below
    // returns to the first offset in one go.
    EXPECT_TRUE(tool->commitTool());
    EXPECT_TRUE(tool->commitTool());
    KPToolManager::sharedManager().finalizeCurrentTool();
    QTest::mouseRelease(map(), Qt::LeftButton, {}, from + QPoint(0, 40));
    EXPECT_NE(offsetOf(notes[0]), before);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(offsetOf(notes[0]), before);
}

TEST_F(FloatingDragTest, AltGivesTheTopicAPictureWithTheFloatingPicturesTarget)
{
    controller.select(picture);
    // Read before the drag, because the drop takes the floating picture out of the document.
    const QString target = picture->targetRef();
    startDrag(pointOfNode(picture));
    ASSERT_TRUE(qobject_cast<KPDragFloatingTool *>(current()));
    // The middle of the topic, with no zone aimed at: Alt alone decides that the topic gets the
    // picture.
    const QPoint at = controller.pointOfBranch(second);
    QTest::mouseEvent(QTest::MouseMove, map(), Qt::NoButton, Qt::AltModifier, at);
    QTest::mouseRelease(map(), Qt::LeftButton, Qt::AltModifier, at);
    ASSERT_TRUE(second->picture());
    // Compares the target and not the node, so the topic may hold a picture node of its own that
    // refers to the same image.
    EXPECT_EQ(second->picture()->targetRef(), target);
    EXPECT_TRUE(controller.documentNode()->pictures().isEmpty());
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(second->picture(), nullptr);
    EXPECT_EQ(controller.documentNode()->pictures().size(), 1);
}

} // namespace dragtoolstest
