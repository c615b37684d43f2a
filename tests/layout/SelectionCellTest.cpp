/*
 * Selects nodes, grabs the resulting marks by their knobs or handles and checks what a drag writes
 * into styles, model and undo manager. The fixture's select() sets the selection, lets the layout
 * settle and returns the single mark, from which knob() takes the point that drag() presses. Marks
 * and cells belong to the current layout, so a test that goes on after a selection or a drag
 * fetches them again. Most drags call the mark directly, while one test sends events through the
 * context as a view would.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPPictureCell.h"
#include "layout/KPSelectionCell.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPPictureNode.h"
#include "platform/UndoManager.h"
#include "styles/PMFloatingStyle.h"

#include <QImage>

namespace {

TEST(SelectionKnobTest, KnobsSitOnTheFrameFourInside)
{
    const QRectF bounds(0, 0, 108, 48);
    // Knobs count upwards column by column: 1 to 3 on the left, 4 and 5 in the middle, 6 to 8 on
    // the right, so 2 and 7 are the side middles and 8 the upper-right corner. Entry 0 is a
    // filler, as knobAtPoint() returns 0 for no knob. In a width of 108 the columns stand at 4, 54
    // and 104.
    const QPointF expected[9] = { {}, { 4, 4 }, { 4, 24 }, { 4, 44 }, { 54, 4 }, { 54, 44 },
        { 104, 4 }, { 104, 24 }, { 104, 44 } };
    for (int knob = 1; knob <= 8; ++knob)
        EXPECT_EQ(KPSelectionCell::knobPosition(bounds, knob), expected[knob]) << knob;
}

// A root with a child carrying a picture, a third branch and a connection
// from the child to the root.
class SelectionCellTest : public LayoutDocumentTest
{
protected:
    // A member of the derived class, so it is destroyed before the document in the base class.
    // TearDown() therefore has to detach it.
    platform::UndoManager undo;
    KPBranchNode *root = addRoot(QStringLiteral("Centre"));
    KPBranchNode *child = addChild(root, QStringLiteral("Child"));
    KPBranchNode *plain = addChild(root, QStringLiteral("Plain"));
    KPBranchNode *third = addChild(root, QStringLiteral("Third"));
    std::shared_ptr<KPConnectionNode> connection;
    // Points into the base class's std::list, whose elements stay where they are when another
    // context is added.
    KPLayoutContext *context = nullptr;

    void SetUp() override
    {
        embedImage(*child->addPicture(), filledImage(QSize(40, 40), Qt::red));
        connection = child->addConnection();
        connection->setTargetNode(root);
        // Attached only after the model is built, so building it leaves nothing to undo.
        document->setUndoManager(&undo);
        context = &makeContext(KPLayoutContext::MindMap);
        settle();
    }
    void TearDown() override
    {
        // The base class tears the contexts and the document down while the undo manager is still
        // attached; it is detached last, and the document object itself lives on until the fixture
        // goes.
        LayoutDocumentTest::TearDown();
        document->setUndoManager(nullptr);
    }
    // One turn of the loop delivers posted changes, then any layout still due is done at once, so
    // frames can be read straight afterwards.
    void settle()
    {
        runLoop();
        context->performLayoutIfNeeded();
    }
    // Returns null when there is not exactly one mark, as for the document node, or when the mark
    // is of another type.
    KPSelectionCell *select(KPNode *node)
    {
        context->setSelection(KPSelection::selectionWithNode(node));
        settle();
        const auto &cells = context->selectionLayer()->cells();
        return cells.size() == 1 ? dynamic_cast<KPSelectionCell *>(cells.front().get()) : nullptr;
    }
    // A knob's place in canvas (here also view) coordinates.
    static QPointF knob(KPSelectionCell *cell, int number)
    {
        return cell->convertPointToCell(
            KPSelectionCell::knobPosition(cell->bounds(), number), nullptr);
    }
    // With 4 steps the mark sees moves to a quarter, a half and three quarters of the way, and the
    // release brings the full distance. With 1 step there is no move at all, only press and
    // release. Each move is followed by a settle, so the mark must survive a layout in the middle
    // of its drag.
    void drag(KPSelectionCell *cell, QPointF from, QPointF by, int steps = 1)
    {
        // A failed assertion leaves only this helper; the calling test carries on and fails at its
        // own checks.
        ASSERT_TRUE(cell->mouseDown(from));
        for (int step = 1; step < steps; ++step) {
            cell->mouseDragged(from + by * step / steps);
            settle();
        }
        cell->mouseUp(from + by);
        settle();
    }
    QRectF canvas(KPLayoutCell *cell, const QRectF &rect)
    {
        return cell->transLocalToCanvas().mapRect(rect);
    }
};

TEST_F(SelectionCellTest, ModeAndFrameFollowTheMarkedCell)
{
    KPSelectionCell *topic = select(plain);
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic->mode(), KPSelectionCell::Topic);
    KPBranchCell *plainCell = context->branchCellForNode(plain);
    // The body is first widened to whole units, then by 8 on each side: an edge pair of 10.3 and
    // 50.2 becomes 10 and 51, then 2 and 59.
    EXPECT_EQ(topic->frame(),
        canvas(plainCell, plainCell->bodyFrame()).toAlignedRect().toRectF().adjusted(-8, -8, 8, 8));
    EXPECT_EQ(topic->bounds(), QRectF(QPointF(), topic->frame().size()));
    // Only the side middles of a topic answer.
    EXPECT_EQ(topic->knobAtPoint(KPSelectionCell::knobPosition(topic->bounds(), 7)), 7);
    EXPECT_EQ(topic->knobAtPoint(KPSelectionCell::knobPosition(topic->bounds(), 8)), 0);

    // Every selection relays out, so marks and cells are fetched anew after it.
    KPSelectionCell *withPicture = select(child);
    EXPECT_EQ(withPicture->mode(), KPSelectionCell::TopicWithPicture);
    // A topic with a picture answers at the corners though it does not show them.
    EXPECT_EQ(withPicture->knobAtPoint(KPSelectionCell::knobPosition(withPicture->bounds(), 8)), 8);

    // A lambda, not a stored pointer, because each select() below may replace the picture's cell.
    const auto picture = [this] { return context->branchCellForNode(child)->pictureCell(); };
    KPSelectionCell *pictureMark = select(child->picture().get());
    EXPECT_EQ(pictureMark->mode(), KPSelectionCell::Picture);
    EXPECT_EQ(pictureMark->frame(),
        canvas(picture(), picture()->bounds()).toAlignedRect().toRectF().adjusted(-8, -8, 8, 8));
    // The picture counts as selected, and so does it with its topic.
    EXPECT_TRUE(picture()->isPictureSelected());
    select(child);
    EXPECT_TRUE(picture()->isPictureSelected());
    select(plain);
    EXPECT_FALSE(picture()->isPictureSelected());

    KPSelectionCell *curve = select(connection.get());
    EXPECT_EQ(curve->mode(), KPSelectionCell::Connection);
    auto *connectionCell = static_cast<KPConnectionCell *>(context->cellForNode(connection.get()));
    // Held by name: ranging over the optional's value directly would read a
    // destroyed temporary.
    const auto points = connectionCell->points();
    ASSERT_TRUE(points);
    // All four points of the curve must lie inside the mark, or a handle could not be reached.
    for (QPointF point : *points)
        EXPECT_TRUE(curve->frame().contains(point));
    // The document node gets no mark; a node without a cell gets mode 0.
    context->setSelection(KPSelection::selectionWithNode(document.get()));
    settle();
    EXPECT_TRUE(context->selectionLayer()->cells().empty());
    auto loose = makeBranch(QStringLiteral("loose"));
    // The loose branch was never added to the document, so the context has no cell for it; a mark
    // is made all the same.
    EXPECT_EQ(select(loose.get())->mode(), KPSelectionCell::Nothing);
}

TEST_F(SelectionCellTest, ACornerKnobResizesAPictureInOneUndoStep)
{
    auto style = PMStyle::styleWithContext<PMPictureStyle>(context, child->picture().get());
    // The image is square, so with the aspect kept a drag of 30 by 20 could not give a size that
    // grew by exactly that.
    style->setPictureKeepAspect(false);
    settle();
    KPPictureCell *picture = context->branchCellForNode(child)->pictureCell();
    const QSizeF before = picture->frame().size();
    KPSelectionCell *mark = select(child->picture().get());
    // The picture starts at 128 by 128 and ends at 158 by 148; dragging up adds height because y
    // points up. Four steps make several intermediate sizes, and a single undo below must take
    // them all back.
    drag(mark, knob(mark, 8), QPointF(30, 20), 4);
    EXPECT_EQ(style->pictureSize(), before + QSizeF(30, 20));
    EXPECT_EQ(context->branchCellForNode(child)->pictureCell()->frame().size(), before + QSizeF(30, 20));
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    settle();
    EXPECT_EQ(context->branchCellForNode(child)->pictureCell()->frame().size(), before);
    // Nothing may be left over: one entry per move would still be undoable here.
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(SelectionCellTest, ADraggedSelectionStaysBetween20And1000)
{
    auto style = PMStyle::styleWithContext<PMPictureStyle>(context, child->picture().get());
    style->setPictureKeepAspect(false);
    settle();
    KPSelectionCell *mark = select(child->picture().get());
    // Read before dragging, since a side knob must leave the height as it is.
    const double height = context->branchCellForNode(child)->pictureCell()->frame().height();
    // The frame reaches 1000; the picture inside it lies 8 in on each side.
    drag(mark, knob(mark, 7), QPointF(5000, 0));
    EXPECT_EQ(style->pictureSize(), QSizeF(1000 - 16, height));
    mark = select(child->picture().get());
    // Pulling the left side far past the right one stops at a frame of 20, not at zero or a
    // negative width. The picture is left with 20 - 16 = 4, so the lower limit holds for the frame
    // and not for the picture in it.
    drag(mark, knob(mark, 2), QPointF(5000, 0));
    EXPECT_EQ(style->pictureSize(), QSizeF(20 - 16, height));
}

TEST_F(SelectionCellTest, StyleTemplatesRefuseKnobsAndConnectionHandles)
{
    // Set after the context and its cells exist, so the mark has to heed the document's present
    // state.
    document->setStyleTemplate(true);
    KPSelectionCell *mark = select(child->picture().get());
    EXPECT_FALSE(mark->shouldResize());
    EXPECT_FALSE(mark->mouseDown(knob(mark, 8)));
    KPSelectionCell *curve = select(connection.get());
    const auto points = static_cast<KPConnectionCell *>(context->cellForNode(connection.get()))->points();
    for (QPointF point : *points)
        EXPECT_FALSE(curve->mouseDown(point));
    EXPECT_FALSE(curve->isTracking());
}

TEST_F(SelectionCellTest, ControlHandlesBendAndEndHandlesReattachTheConnection)
{
    auto *connectionCell = static_cast<KPConnectionCell *>(context->cellForNode(connection.get()));
    KPSelectionCell *curve = select(connection.get());
    auto points = *connectionCell->points();
    // The points are source end, first control, second control and target end. The distance is
    // chosen so that the control lands 80 to the right of the source end wherever it was before,
    // which is the offset stored.
    drag(curve, points[1], points[0] + QPointF(80, 0) - points[1]);
    EXPECT_EQ(connectionCell->connectionStyle()->connectionOffset1(), QPointF(80, 0));

    // The target end dropped on the connection's own source changes nothing.
    const auto centreOf = [&](KPBranchNode *branch) {
        KPBranchCell *topic = context->branchCellForNode(branch);
        return canvas(topic, topic->boxFrame()).center();
    };
    curve = select(connection.get());
    points = *connectionCell->points();
    // A connection may not start and end on the same topic, so this drop is refused and the old
    // target stays.
    drag(curve, points[3], centreOf(child) - points[3]);
    EXPECT_EQ(connection->targetNode(), root);
    // Onto a third branch it re-targets.
    curve = select(connection.get());
    points = *static_cast<KPConnectionCell *>(context->cellForNode(connection.get()))->points();
    drag(curve, points[3], centreOf(third) - points[3]);
    EXPECT_EQ(connection->targetNode(), third);
    // Topics lit up as possible targets during the drag must be released when it ends.
    EXPECT_TRUE(context->highlights()->isEmpty());
    // The source end dropped on the target leaves the connection where it was.
    curve = select(connection.get());
    points = *static_cast<KPConnectionCell *>(context->cellForNode(connection.get()))->points();
    drag(curve, points[0], centreOf(third) - points[0]);
    EXPECT_EQ(connection->parentNode(), child);
    // Onto another branch it moves there.
    curve = select(connection.get());
    points = *static_cast<KPConnectionCell *>(context->cellForNode(connection.get()))->points();
    // The same connection node changes its parent: it leaves the child's list, enters that of the
    // new branch and keeps its target.
    drag(curve, points[0], centreOf(plain) - points[0]);
    EXPECT_EQ(connection->parentNode(), plain);
    EXPECT_EQ(plain->connections().size(), 1);
    EXPECT_TRUE(child->connections().isEmpty());
    EXPECT_EQ(connection->targetNode(), third);
}

TEST_F(SelectionCellTest, TheViewsEventsReachKnobsAndConnections)
{
    // A context with a view, which hands its mouse events on.
    QNBroadcastObserver view;
    // The context from SetUp() is retired and another takes its place, this time with a view. That
    // view is local to the test and gone before TearDown() runs, which is why the new context is
    // invalidated at the end of the body.
    context->invalidate();
    context = &makeContext(KPLayoutContext::MindMap, &view);
    settle();
    const auto send = [&](KPMouseEvent::Type type, QPointF at,
                          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        KPMouseEvent event;
        event.type = type;
        event.location = at;
        event.modifiers = modifiers;
        return context->trackMouse(event);
    };
    auto style = PMStyle::styleWithContext<PMPictureStyle>(context, child->picture().get());
    style->setPictureKeepAspect(false);
    settle();
    const QSizeF before = context->branchCellForNode(child)->pictureCell()->frame().size();
    KPSelectionCell *mark = select(child->picture().get());
    const QPointF corner = knob(mark, 8);
    ASSERT_TRUE(send(KPMouseEvent::Down, corner));
    EXPECT_TRUE(send(KPMouseEvent::Dragged, corner + QPointF(10, 10)));
    settle();
    // Distances count from the press, not from the last move: after a move of (10, 10), a release
    // at (20, 10) gives 20 by 10 in all and not 30 by 20.
    EXPECT_TRUE(send(KPMouseEvent::Up, corner + QPointF(20, 10)));
    settle();
    EXPECT_EQ(context->branchCellForNode(child)->pictureCell()->frame().size(),
        before + QSizeF(20, 10));
    // A press beside every knob and handle is not a drag.
    EXPECT_FALSE(select(child->picture().get())->mouseDown(corner + QPointF(100, 100)));

    // A plain press on the curve selects the connection.
    auto *connectionCell = static_cast<KPConnectionCell *>(context->cellForNode(connection.get()));
    const QPointF onCurve = connectionCell->connectionPath().pointAtPercent(0.3);
    // Empties the selection first, so that finding the connection in it later can only come from
    // the press.
    context->setSelection(KPSelection::selection());
    settle();
    EXPECT_TRUE(send(KPMouseEvent::Down, onCurve));
    send(KPMouseEvent::Up, onCurve);
    EXPECT_TRUE(context->selection()->containsNode(connection.get()));
    // Hovering highlights it.
    send(KPMouseEvent::Moved, onCurve);
    EXPECT_TRUE(connectionCell->isHighlighted());
    // The view goes first.
    context->invalidate();
}

// Without word wrap the left knob of a floating text moves it (its width
// stays the text's), and one undo puts it back.
TEST_F(SelectionCellTest, TheLeftKnobOfAFloatingTextMovesItInOneUndoStep)
{
    context->documentStyle().setDocumentWordWrap(false);
    auto note = std::make_shared<KPCommentNode>();
    note->setPlainText(true);
    document->addComment(note);
    note->setTextString(QStringLiteral("A floating note"));
    const auto style = PMStyle::styleWithContext<PMFloatingStyle>(context, note.get());
    style->setFloatingTargetOffset(QPointF(300, 120));
    settle();
    // Drops whatever adding and styling the note has registered, so that the final check for an
    // empty undo manager speaks of the drag alone.
    undo.removeAllActions();
    // Looks the cell up at every use, as the drag and the undo both lead to a new layout.
    const auto text = [&] { return dynamic_cast<KPTextCell *>(context->cellForNode(note.get())); };
    ASSERT_NE(text(), nullptr);
    const QRectF before = text()->frame();
    KPSelectionCell *mark = select(note.get());
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->mode(), KPSelectionCell::Text);
    drag(mark, knob(mark, 2), QPointF(-10, 0), 3);
    // The offset follows the knob, 300 - 10 = 290, and the three steps must not add up to more
    // than that.
    EXPECT_EQ(style->floatingTargetOffset(), QPointF(290, 120));
    EXPECT_EQ(text()->frame().topLeft(), QPointF(290, 120));
    EXPECT_EQ(text()->frame().width(), before.width());
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    settle();
    EXPECT_EQ(style->floatingTargetOffset(), QPointF(300, 120));
    EXPECT_EQ(text()->frame().topLeft(), before.topLeft());
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(SelectionCellTest, AMarkTornDownMidDragGivesUndoBack)
{
    KPSelectionCell *mark = select(child->picture().get());
    ASSERT_TRUE(mark->mouseDown(knob(mark, 8)));
    mark->mouseDragged(knob(mark, 8) + QPointF(10, 0));
    EXPECT_TRUE(context->isDisabledCanvasAutosize());
    // The selection changes while the button is still down, and no mouseUp() follows. The mark has
    // to end its drag while being torn down, or canvas autosizing would stay disabled.
    context->setSelection(KPSelection::selectionWithNode(plain));
    settle();
    settle();
    EXPECT_FALSE(context->isDisabledCanvasAutosize());
    // Undo registers again.
    child->setTitle(QStringLiteral("Renamed"));
    // A drag holds back undo registration until it ends. Had the lost mark not released it, this
    // renaming would leave nothing to undo.
    EXPECT_TRUE(undo.canUndo());
}

} // namespace
