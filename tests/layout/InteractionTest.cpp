/*
 * Feeds mouse events to a laid-out context and checks the selection, whether trackMouse took the
 * event, and the calls that reach the surrounding view. The fixture's map is a root with a, b and
 * c, and a1 below a; one recording view serves the context both as its view and as its
 * interaction. Waits, such as the one before a held press becomes a drag, pass only when a test
 * advances the clock, so a test can stop just before or after a deadline. The later tests send no
 * events and ask directly for drop parents, arrow-key neighbours, drop zones and the drawn
 * placeholder.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchDropCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPMapInteraction.h"
#include "layout/KPMouseEvent.h"
#include "layout/KPTextCell.h"
#include "model/KPConnectionNode.h"
#include "platform/Assertion.h"
#include "styles/PMBranchStyle.h"

#include <QImage>
#include <QPainter>

namespace {

// The view around the map: records the tools and commands the cells ask for.
class RecordingView : public QNBroadcastObserver, public KPMapInteraction
{
public:
    // A tool is written as its word, a space and the node's name, such as "drag b"; a command is a
    // single word. Tests compare the whole list, so order and repeats count.
    QStringList calls;
    // The cell of the latest tool call, borrowed from the context and not owned.
    KPLayoutCell *toolCell = nullptr;
    bool presenting = false;
    bool isPresentationMode() const override { return presenting; }
    void activateTool(Tool tool, KPNode *node, KPLayoutCell *cell, KPLayoutContext *,
        const KPMouseEvent *) override
    {
        calls << toolWord(tool) + QLatin1Char(' ') + node->nodeName();
        toolCell = cell;
    }
    void discardCurrentTool() override { calls << QStringLiteral("discard"); }
    void addSubbranch() override { calls << QStringLiteral("addSubbranch"); }
};

// A cell that takes mouse moves over its bounds and records the hover calls.
class HoverCell : public KPLayoutCell
{
public:
    using KPLayoutCell::KPLayoutCell;
    QStringList calls;
    bool acceptsMouseMoves(const KPMouseEvent &) override { return true; }
    void mouseEntered(const KPMouseEvent &) override { calls << QStringLiteral("entered"); }
    void mouseExited(const KPMouseEvent &) override { calls << QStringLiteral("exited"); }
    void mouseMoved(const KPMouseEvent &) override { calls << QStringLiteral("moved"); }
};

class InteractionTest : public LayoutDocumentTest
{
protected:
    // Has to come before context, whose initialiser takes its address.
    RecordingView view;
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *a = addChild(root, QStringLiteral("a"));
    KPBranchNode *b = addChild(root, QStringLiteral("b"));
    KPBranchNode *c = addChild(root, QStringLiteral("c"));
    KPBranchNode *a1 = addChild(a, QStringLiteral("a1"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight, &view);

    void SetUp() override
    {
        // The view passed to makeContext does not stand in for this call in the fixture: the
        // interaction is set on its own. A context made with neither throws on a press, as the
        // hover test checks.
        context.setInteraction(&view);
        runLoop();
    }
    KPBranchCell *topic(KPBranchNode *branch) { return context.branchCellForNode(branch); }
    QPointF centreOf(KPLayoutCell *cell)
    {
        return context.convertRectFromCell(cell->bounds(), cell).center();
    }
    // The click count travels in the event itself, so a double click is a press with a count of 2
    // and does not depend on the clock.
    static KPMouseEvent event(KPMouseEvent::Type type, QPointF at,
        Qt::KeyboardModifiers modifiers = Qt::NoModifier, int clicks = 1)
    {
        KPMouseEvent e;
        e.type = type;
        e.location = at;
        e.modifiers = modifiers;
        e.clickCount = clicks;
        return e;
    }
    // A press and a release at once: a quick click.
    void click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, int clicks = 1)
    {
        // The clock stands still between the two events, so the wait that turns a press into a
        // drag cannot run out.
        context.trackMouse(event(KPMouseEvent::Down, at, modifiers, clicks));
        context.trackMouse(event(KPMouseEvent::Up, at, modifiers, clicks));
    }
    // Null for no selection, for an empty one and for several nodes alike, so comparing with a
    // node also proves that it is selected alone.
    KPNode *selected() const
    {
        return context.selection() && context.selection()->count() == 1
            ? context.selection()->firstNode()
            : nullptr;
    }
};

TEST_F(InteractionTest, ClicksSelectAndModifiersAreLeftToTheCanvas)
{
    click(centreOf(topic(a)));
    EXPECT_EQ(selected(), a);
    click(centreOf(topic(b)), Qt::ShiftModifier);
    EXPECT_EQ(context.selection()->count(), 2);
    click(centreOf(topic(a)), Qt::ShiftModifier);
    EXPECT_EQ(selected(), b) << "Shift takes a selected topic out again";
    // False means that the context did not take the press. The selection must also stay as the
    // Shift clicks left it, with b alone.
    for (Qt::KeyboardModifier modifier : { Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier })
        EXPECT_FALSE(context.trackMouse(event(KPMouseEvent::Down, centreOf(topic(c)), modifier)));
    EXPECT_EQ(selected(), b);
    // A press far outside the map hits no cell and is not taken either.
    EXPECT_FALSE(context.trackMouse(event(KPMouseEvent::Down, QPointF(-5000, -5000))));
    EXPECT_TRUE(view.calls.isEmpty());
}

// Ctrl (the command key here), Alt or Meta on a connection empties the
// selection, whatever it held.
TEST_F(InteractionTest, AModifiedClickOnAConnectionEmptiesTheSelection)
{
    const auto connection = a->addConnection();
    connection->setTargetNode(c);
    runLoop();
    auto *cell = dynamic_cast<KPConnectionCell *>(context.cellForNode(connection.get()));
    ASSERT_NE(cell, nullptr);
    // The path is in canvas coordinates, while convertPointFromCell expects those of the cell, so
    // the middle of the curve is first mapped through transCanvasToLocal.
    const QPointF onCurve = context.convertPointFromCell(
        cell->transCanvasToLocal().map(cell->connectionPath().pointAtPercent(0.5)), cell);
    for (Qt::KeyboardModifier modifier : { Qt::ControlModifier, Qt::AltModifier, Qt::MetaModifier }) {
        // Each round starts again from b alone, and Shift then adds the connection. With two
        // objects selected, emptying can be told from merely taking the connection out, which
        // would leave one.
        click(centreOf(topic(b)));
        EXPECT_TRUE(context.trackMouse(event(KPMouseEvent::Down, onCurve, Qt::ShiftModifier)));
        EXPECT_EQ(context.selection()->count(), 2);
        EXPECT_TRUE(context.trackMouse(event(KPMouseEvent::Down, onCurve, modifier)));
        EXPECT_TRUE(context.selection()->isEmpty()) << int(modifier);
    }
    // Without a modifier the same point selects the connection, so the emptying above came from
    // the modifier and not from the place.
    EXPECT_TRUE(context.trackMouse(event(KPMouseEvent::Down, onCurve)));
    EXPECT_EQ(selected(), connection.get());
}

TEST_F(InteractionTest, RestingOnTheNoteMarkOpensTheNote)
{
    b->setCommentText(QStringLiteral("a note"));
    runLoop();
    // The mark's cell belongs to the layout made after the note was set, so it is fetched only
    // once the loop has run.
    KPLayoutCell *mark = topic(b)->commentCell();
    ASSERT_NE(mark, nullptr);
    const QPointF onMark = centreOf(mark);
    // Leaving the mark before 0.2 s cancels the popover.
    context.trackMouse(event(KPMouseEvent::Moved, onMark));
    // Half of the 0.2 s wait passes before the pointer moves to the title. The 0.5 s that follow
    // would take it well past the deadline, had the wait gone on.
    time.advance(0.1);
    context.trackMouse(event(KPMouseEvent::Moved, centreOf(topic(b)->titleCell())));
    time.advance(0.5);
    EXPECT_TRUE(view.calls.isEmpty());
    context.trackMouse(event(KPMouseEvent::Moved, onMark));
    // A second move within the mark must not start a second wait: after 0.2 s there is one call,
    // not two.
    context.trackMouse(event(KPMouseEvent::Moved, onMark + QPointF(0.5, 0)));
    time.advance(0.2);
    ASSERT_EQ(view.calls.size(), 1);
    EXPECT_TRUE(view.calls.first().startsWith(QStringLiteral("note ")));
    // A click on the mark opens it at once.
    click(onMark);
    // The clock has not moved since the popover call, so the second entry comes from the click
    // itself.
    EXPECT_EQ(view.calls.size(), 2);
}

TEST_F(InteractionTest, SecondClickOnASelectedTitleEditsIt)
{
    const QPointF onTitle = centreOf(topic(a)->titleCell());
    // The topic is not selected yet, so this click selects it and starts no wait for editing: a
    // full second later there is still no call.
    click(onTitle);
    time.advance(1);
    EXPECT_TRUE(view.calls.isEmpty()) << "the first click only selects";
    // Now a is already selected, and the same click starts the wait. The title tool is asked for
    // only once the clock has moved on by 0.5 s.
    click(onTitle);
    EXPECT_TRUE(view.calls.isEmpty()) << "editing waits for a second click";
    time.advance(0.5);
    EXPECT_EQ(view.calls, QStringList({ "title a" }));

    // A double click adds one sub-branch, a triple click no second one, and
    // neither edits the title.
    view.calls.clear();
    // a is still selected, so this first click starts the wait for editing once more. No title
    // entry follows even after a second, which shows that the double or triple click ended the
    // wait.
    click(onTitle);
    click(onTitle, Qt::NoModifier, 2);
    click(onTitle, Qt::NoModifier, 3);
    time.advance(1);
    EXPECT_EQ(view.calls, QStringList({ "discard", "addSubbranch", "discard" }));
}

TEST_F(InteractionTest, AHeldOrDraggedPressDragsTheTopic)
{
    // No release is sent, so the press stays held while the clock runs.
    context.trackMouse(event(KPMouseEvent::Down, centreOf(topic(b))));
    EXPECT_TRUE(view.calls.isEmpty());
    time.advance(0.5);
    EXPECT_EQ(view.calls, QStringList({ "drag b" }));
    // The tool is handed the topic's cell, and the press has also selected b.
    EXPECT_EQ(view.toolCell, topic(b));
    EXPECT_EQ(selected(), b);

    view.calls.clear();
    context.trackMouse(event(KPMouseEvent::Down, centreOf(topic(c))));
    // A move of 5 in each direction starts the drag at once, with no time passed.
    context.trackMouse(event(KPMouseEvent::Dragged, centreOf(topic(c)) + QPointF(5, 5)));
    EXPECT_EQ(view.calls, QStringList({ "drag c" }));
    time.advance(1);
    EXPECT_EQ(view.calls.size(), 1) << "the drag ended the wait";
}

TEST_F(InteractionTest, ACollapseClickFlipsTheBranchAndOptionTheSubtree)
{
    // Gives a1 a child of its own, so that it too is a branch which can be collapsed.
    addChild(a1, QStringLiteral("a11"));
    runLoop();
    KPBranchGroupCell *group = context.branchGroupCellForNode(a);
    ASSERT_NE(group->collapseCell(), nullptr);
    const QPointF button = centreOf(group->collapseCell());
    EXPECT_TRUE(context.trackMouse(event(KPMouseEvent::Down, button)));
    // The style changes with the press itself, but the cells follow only when the loop runs: a1
    // loses its topic cell after that.
    EXPECT_TRUE(context.styleForBranch(a)->branchCollapsed());
    runLoop();
    EXPECT_EQ(context.branchCellForNode(a1), nullptr);

    // The group and its button are looked up afresh, so the test does not rely on cells outlasting
    // the reload.
    EXPECT_TRUE(context.trackMouse(event(KPMouseEvent::Down,
        centreOf(context.branchGroupCellForNode(a)->collapseCell()), Qt::AltModifier)));
    runLoop();
    EXPECT_FALSE(context.styleForBranch(a)->branchCollapsed());
    EXPECT_FALSE(context.styleForBranch(a1)->branchCollapsed());

    // In a style template the press on the same button is not taken.
    document->setStyleTemplate(true);
    EXPECT_FALSE(context.trackMouse(
        event(KPMouseEvent::Down, centreOf(context.branchGroupCellForNode(a)->collapseCell()))));
}

TEST_F(InteractionTest, HoverEntersMovesAndExitsOnce)
{
    context.trackMouse(event(KPMouseEvent::Moved, centreOf(topic(a))));
    EXPECT_EQ(context.cellUnderMouse(), topic(a));
    context.trackMouse(event(KPMouseEvent::Moved, QPointF(-5000, -5000)));
    EXPECT_EQ(context.cellUnderMouse(), nullptr);

    // A hover cell in front of everything (the selection layer's place).
    auto *hover = static_cast<HoverCell *>(context.selectionLayer()->addCell(
        std::make_unique<HoverCell>(&context, context.selectionLayer(), nullptr)));
    hover->setFrame(QRectF(-5000, -5000, 10, 10));
    // The cell was added by hand after the layout, so the draw stack is marked stale before the
    // pointer goes looking for it.
    context.invalidateDrawStack();
    // The middle of the 10 x 10 frame that starts at (-5000, -5000). One step further, at (-4994,
    // -4994), is still inside, while -4000 and -3000 are outside.
    const QPointF inside(-4995, -4995);
    context.trackMouse(event(KPMouseEvent::Moved, inside));
    context.trackMouse(event(KPMouseEvent::Moved, inside + QPointF(1, 1)));
    context.trackMouse(event(KPMouseEvent::Moved, QPointF(-4000, -4000)));
    context.trackMouse(event(KPMouseEvent::Moved, QPointF(-3000, -3000)));
    // Four moves make four calls: the first gives entered and moved, the second moved, the first
    // one outside exited, and the last one nothing.
    EXPECT_EQ(hover->calls, QStringList({ "entered", "moved", "moved", "exited" }));
    // Puts the cell under the pointer again, so that it is the context's current hover cell at the
    // moment it is removed.
    context.trackMouse(event(KPMouseEvent::Moved, inside));
    // The layer owns its cells, so hover must not be used after this.
    context.selectionLayer()->removeAllCells();
    EXPECT_EQ(context.cellUnderMouse(), nullptr) << "a torn-down cell is forgotten";

    // While the document is only being viewed, a press on a topic is not taken.
    document->setViewing(true);
    EXPECT_FALSE(context.trackMouse(event(KPMouseEvent::Down, centreOf(topic(a)))));
    document->setViewing(false);

    // This context has neither a view nor an interaction, and a press on it is treated as a
    // programming error, not ignored.
    KPLayoutContext &noView = makeContext(KPLayoutContext::LeftRight);
    EXPECT_THROW(
        noView.trackMouse(event(KPMouseEvent::Down, QPointF())), platform::InternalInconsistency);
}

TEST_F(InteractionTest, DropParentsByDistanceAndQuadrant)
{
    const QRectF ra = context.convertRectFromCell(topic(a)->bounds(), topic(a));
    const QRectF rc = context.convertRectFromCell(topic(c)->bounds(), topic(c));
    // b is the dragged topic. An index of -1 appends to the parent, and otherwise the children
    // count from 0 with b still among them: a is 0, b 1, c 2, so after c is 3. QRectF calls the
    // smaller y top(), which is the lower edge on this upward canvas, so rc.top() - 5 lies 5 below
    // c and ra.bottom() + 3 lies 3 above a.
    const struct
    {
        const char *name;
        QPointF point;
        KPBranchNode *parent;
        qint64 index;
    } cases[] = {
        { "on a topic: its last child", ra.center(), a, -1 },
        { "below a right-hand topic: after it", QPointF(rc.right() + 5, rc.top() - 5), root, 3 },
        { "above it: before it", QPointF(ra.left() - 2, ra.bottom() + 3), root, 0 },
        { "150 away: nothing", QPointF(rc.right() + 400, rc.center().y()), nullptr, 7 },
    };
    for (const auto &test : cases) {
        // A value that none of the hits yields, so the last row can show that a miss leaves the
        // caller's index alone.
        qint64 index = 7;
        KPBranchCell *parent = context.parentForBranchCell(topic(b), test.point, &index);
        EXPECT_EQ(parent, test.parent ? topic(test.parent) : nullptr) << test.name;
        EXPECT_EQ(index, test.index) << test.name;
    }
    // Dropping a on a1, or on itself, would make the branch its own ancestor. Both answers are
    // null, and the index still holds its 7 after the two calls.
    qint64 index = 7;
    EXPECT_EQ(context.parentForBranchCell(topic(a), centreOf(topic(a1)), &index), nullptr)
        << "nothing inside the dragged branch";
    EXPECT_EQ(context.parentForBranchCell(topic(a), centreOf(topic(a)), &index), nullptr);
    EXPECT_EQ(index, 7);
}

TEST_F(InteractionTest, ArrowKeyBranchesFollowTheSubtreeKind)
{
    // Left to right, siblings are stacked, so above and below go along the children while left and
    // right go to the parent and the first child.
    KPBranchGroupCell *cellB = context.branchGroupCellForNode(b);
    EXPECT_EQ(cellB->branchAbove(), a);
    EXPECT_EQ(cellB->branchBelow(), c);
    EXPECT_EQ(cellB->branchOnLeft(), root);
    EXPECT_EQ(context.branchGroupCellForNode(a)->branchOnRight(), a1);

    // Top down, the roles turn by a quarter: siblings lie left and right, the parent above and the
    // first child below.
    KPLayoutContext &topDown = makeContext(KPLayoutContext::TopDown);
    runLoop();
    KPBranchGroupCell *row = topDown.branchGroupCellForNode(b);
    EXPECT_EQ(row->branchAbove(), root);
    EXPECT_EQ(row->branchOnLeft(), a);
    EXPECT_EQ(row->branchOnRight(), c);
    EXPECT_EQ(topDown.branchGroupCellForNode(a)->branchBelow(), a1);

    KPLayoutContext &mindMap = makeContext(KPLayoutContext::MindMap);
    runLoop();
    // The root of a mind map has children on both sides: c is reached on the left, a on the right,
    // and nothing above.
    KPBranchGroupCell *centre = mindMap.branchGroupCellForNode(root);
    EXPECT_EQ(centre->branchOnLeft(), c);
    EXPECT_EQ(centre->branchOnRight(), a);
    EXPECT_EQ(centre->branchAbove(), nullptr);
    // c went left; on the left of a root, up is the next sibling.
    KPBranchGroupCell *left = mindMap.branchGroupCellForNode(c);
    // The checks below hold only for a left-hand branch, so the side is made sure of first.
    ASSERT_EQ(left->storedLayoutType(), KPBranchGroupCell::VerticalLeft);
    // c is the last child and has no next sibling, so up leads nowhere and down leads back to b.
    // The parent lies to its right.
    EXPECT_EQ(left->branchAbove(), nullptr);
    EXPECT_EQ(left->branchBelow(), b);
    EXPECT_EQ(left->branchOnRight(), root);
}

TEST_F(InteractionTest, DropZonesSplitTheTopic)
{
    const QRectF frame(0, 0, 80, 40);
    // For a frame of 80 x 40, zones 2 and 3 are the outer quarters of the width, 20 each, at full
    // height. Zone 1 is the middle 40 in the half with the larger y, and 4 and 5 share the other
    // half, 20 wide each. A number past the last zone gives an empty rectangle.
    const struct
    {
        int zone;
        QRectF rect;
    } zones[] = {
        { 1, QRectF(20, 20, 40, 20) },
        { 2, QRectF(0, 0, 20, 40) },
        { 3, QRectF(60, 0, 20, 40) },
        { 4, QRectF(20, 0, 20, 20) },
        { 5, QRectF(40, 0, 20, 20) },
        { 6, QRectF() },
    };
    for (const auto &test : zones)
        EXPECT_EQ(KPBranchDropCell::frameFromFrame(frame, test.zone), test.rect) << test.zone;

    // Ownership goes to the topic and drop below is only borrowed, so it must not be used once
    // setDropCell(nullptr) has run.
    topic(b)->setDropCell(std::make_unique<KPBranchDropCell>(&context, topic(b), b));
    KPBranchDropCell *drop = topic(b)->dropCell();
    const QRectF body = topic(b)->bodyFrame();
    EXPECT_EQ(drop->frame(), body);
    // One unit inside the left edge lies in the left quarter, which is zone 2.
    EXPECT_EQ(drop->highlightDropZoneAtPoint(QPointF(body.left() + 1, body.center().y())), 2);
    // A point 50 past the right edge returns 0 for no zone, though the stored highlight stays at
    // 2, so the two values may differ.
    EXPECT_EQ(drop->highlightDropZoneAtPoint(QPointF(body.right() + 50, 0)), 0);
    EXPECT_EQ(drop->highlightedDropZone(), 2) << "a miss keeps the highlight";
    EXPECT_FALSE(drop->constructStrokePath().isEmpty());
    topic(b)->setDropCell(nullptr);
}

TEST_F(InteractionTest, PlaceholdersDrawWhereTheTopicWouldLand)
{
    // Past the last child of a right-hand list the bar lies below it, with
    // index 0 above the first child.
    KPBranchGroupCell *group = context.branchGroupCellForNode(root);
    // The margin of 100 on each side leaves room in the image for a bar drawn outside the cells.
    const QRectF canvas = context.visibleCellsBounds().adjusted(-100, -100, 100, 100);
    // Draws the map twice, with and without the placeholder, and returns the first and last image
    // row where the two differ. Only the placeholder changes between the drawings, so those rows
    // are its ink.
    auto inkRows = [&](qint64 index) {
        group->setPlaceholderType(KPBranchGroupCell::ChildPlaceholder, index);
        QImage image(canvas.size().toSize(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        context.drawIntoImage(image, canvas);
        // Takes the placeholder away before the second drawing, and also leaves the group as it
        // was for the next call.
        group->setPlaceholderType(KPBranchGroupCell::NoPlaceholder, -1);
        QImage plain(image.size(), QImage::Format_ARGB32);
        plain.fill(Qt::white);
        context.drawIntoImage(plain, canvas);
        // Image rows run top-down: the first and last row that differ.
        int first = -1;
        int last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != plain.pixel(x, y)) {
                    // Rows come in rising order, so the first one found is kept while last is
                    // overwritten each time. One differing pixel settles a row, hence the break.
                    first = first < 0 ? y : first;
                    last = y;
                    break;
                }
        return std::pair(first, last);
    };
    // Turns a canvas y into an image row by measuring down from the largest y: on a canvas from
    // -200 to 300, y 300 is row 0 and y -200 is row 500.
    auto imageRow = [&](double canvasY) { return canvas.bottom() - canvasY; };
    const QRectF ra = context.convertRectFromCell(topic(a)->bounds(), topic(a));
    const QRectF rc = context.convertRectFromCell(topic(c)->bounds(), topic(c));
    // Index -1 stands for the place past the last child.
    const auto [afterFirst, afterLast] = inkRows(-1);
    EXPECT_GT(afterLast, imageRow(rc.top())) << "below the last child";
    const auto [beforeFirst, beforeLast] = inkRows(0);
    EXPECT_LT(beforeFirst, imageRow(ra.bottom())) << "above the first child";
}

} // namespace
