/*
 * Draws a small map into images and compares single pixels with the colours set in the styles, so
 * that layout, coordinate conversion and drawing are tested together. The fixture builds the
 * branches once, style() dresses them for one context, and render() checks that cells lie inside
 * the drawn area and saves a PNG. A test styles its context first, then turns the run loop, and
 * only then measures the area, because pixel positions are worked out from the same area the image
 * was drawn from. The last test needs no image and checks the frame arithmetic by itself.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPPictureCell.h"
#include "layout/KPSelectionCell.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "layout/KPShapeDrawer.h"
#include "styles/PMBorderStyle.h"
#include "styles/PMBoundaryStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

// Renders a small map in every arrangement into PNGs in the build folder
// ("layout-renders"), for a person to look at, and checks what numbers can.
class RenderTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("Central topic"));
    // Filled in SetUp() and addressed by index in the tests: 0, 4, 8 and 12 are the main topics,
    // each followed by its three items, 16 is the hidden topic and 17 the root. Anything new must
    // go at the end, or these numbers shift.
    QList<KPBranchNode *> branches;
    KPBranchNode *collapsed = nullptr;

    void SetUp() override
    {
        const QStringList mains { QStringLiteral("Plans"), QStringLiteral("Budget"),
            QStringLiteral("People"), QStringLiteral("Risks") };
        for (const QString &title : mains) {
            KPBranchNode *main = addChild(root, title);
            branches << main;
            for (int i = 1; i <= 3; ++i)
                branches << addChild(main, QStringLiteral("%1 item %2").arg(title).arg(i));
        }
        // This is Budget, so collapsing it hides its three items as well as the topic added to it
        // below.
        collapsed = branches[4];
        // A picture above a topic: a small sky over grass.
        QImage sky = filledImage(QSize(60, 40), QColor(120, 180, 240));
        // The painter is a temporary that ends with this statement, so it has let go of the image
        // before the image is encoded. Rows 26 to 39 become grass, the lower 35 percent of the
        // picture.
        QPainter(&sky).fillRect(QRect(0, 26, 60, 14), QColor(90, 170, 80));
        embedImage(*branches[2]->addPicture(), sky);
        branches << addChild(collapsed, QStringLiteral("hidden"));
        branches << root;
    }

    // Styles are asked for through the context, so each new context has to be dressed again,
    // before the loop runs. The settings after the loop must stay there: the cloud border on Risks
    // would otherwise be overwritten with type 0.
    void style(KPLayoutContext &context)
    {
        // One named font at a fixed size for all topics, rather than whatever each style would
        // start with.
        const QFont font(QStringLiteral("DejaVu Sans"), 11);
        for (KPBranchNode *branch : branches) {
            auto s = context.styleForBranch(branch);
            s->setBranchTextFont(font);
            s->setBranchLineColor(QColor(60, 90, 160));
            s->setBranchLineWidth(branch->level() == 1 ? 2.5f : 1.2f);
            s->setBranchCollapserFillColor(Qt::white);
            s->setBranchCollapserLineColor(QColor(60, 90, 160));
            s->setBranchCollapserColor(QColor(60, 90, 160));
            if (branch->level() <= 1) {
                s->setBranchBorderType(0);
                s->branchshapeBorderStyle()->setBorderCornerWidth(6);
                s->branchshapeBorderStyle()->setBorderCornerHeight(6);
                s->setBranchFrameFillColor(
                    branch->level() == 0 ? QColor(250, 220, 120) : QColor(200, 225, 250));
                s->setBranchFrameLineColor(QColor(60, 90, 160));
                s->setBranchLeftGap(6);
                s->setBranchRightGap(6);
                s->setBranchTopGap(4);
                s->setBranchBottomGap(4);
            } else {
                // Type 14 is one of the borderless types that FrameRectanglesFollowTheGaps lists,
                // so items get no frame, and no fill or gaps are set for them.
                s->setBranchBorderType(14);
            }
        }
        context.styleForBranch(collapsed)->setBranchCollapsed(true);
        // A boundary around one subtree.
        auto boundary = context.styleForBranch(branches[8])->boundaryStyle();
        boundary->setBoundaryShow(true);
        boundary->setBoundaryLineColor(QColor(200, 120, 60));
        boundary->setBoundaryFillColor(QColor(255, 240, 225));
        // One main topic in a cloud.
        context.styleForBranch(branches[12])->setBranchBorderType(13);
    }

    QImage render(KPLayoutContext &context, const QString &name)
    {
        // The tests compute this same rectangle to find their pixels. A different margin here
        // would shift every sample they take from the returned image.
        const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
        // Everything drawn lies inside the picture: topics, their pictures
        // and the connections.
        for (KPLayoutCell *cell : context.drawStack()) {
            // A selection mark reaches beyond the topic it frames, so it is left out of this
            // check.
            if (dynamic_cast<KPSelectionCell *>(cell))
                continue;
            // The bounds are mapped to the canvas first, since the area is in canvas coordinates.
            // A failure is recorded without stopping, so the PNG is still written and can be
            // looked at.
            EXPECT_TRUE(area.contains(cell->transLocalToCanvas().mapRect(cell->bounds())))
                << name.toStdString();
            for (KPLayoutCell *sub : cell->subcells())
                EXPECT_TRUE(area.contains(sub->transLocalToCanvas().mapRect(sub->bounds())))
                    << name.toStdString();
        }
        const QImage image = renderArea(context, area);
        // The folder is relative to the working directory; mkpath() also succeeds when it already
        // exists.
        QDir().mkpath(QStringLiteral("layout-renders"));
        image.save(QStringLiteral("layout-renders/%1.png").arg(name));
        return image;
    }
};

TEST_F(RenderTest, EveryArrangementRendersItsTopicsWhereTheyWereLaidOut)
{
    const struct
    {
        qint32 tag;
        const char *name;
    } layouts[] = {
        { KPLayoutContext::MindMap, "mindmap" },
        { KPLayoutContext::TopDown, "topdown" },
        { KPLayoutContext::LeftRight, "right" },
        { KPLayoutContext::TopDownRight, "topdown-indented" },
        { KPLayoutContext::RightLeft, "left" },
    };
    for (const auto &layout : layouts) {
        KPLayoutContext &context = makeContext(layout.tag);
        style(context);
        // Work posted during one turn waits for the next, so several turns let the styles and the
        // layout that follows them come through before anything is measured.
        for (int turn = 0; turn < 3; ++turn)
            runLoop();
        const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
        const QImage image = render(context, QString::fromLatin1(layout.name));
        ASSERT_FALSE(image.isNull()) << layout.name;

        // The root's fill shows just inside its frame's lower-left corner,
        // so the y flip happened exactly once.
        KPBranchCell *rootTopic = context.branchCellForNode(root);
        const QRectF box = rootTopic->boxFrame();
        // With y up, topLeft() is the lower-left corner on screen. A point 8 across is past the 6
        // wide rounded corner, and 3 up lies within the bottom gap of 4, under the title, so the
        // fill is what shows there.
        EXPECT_EQ(QColor(pixelAt(image, area, rootTopic, box.topLeft() + QPointF(8, 3))),
            QColor(250, 220, 120))
            << layout.name;
        KPBranchCell *main = context.branchCellForNode(branches[0]);
        EXPECT_EQ(QColor(pixelAt(image, area, main, main->boxFrame().topLeft() + QPointF(8, 3))),
            QColor(200, 225, 250))
            << layout.name;
        // The collapsed branch's child is neither laid out nor drawn.
        EXPECT_EQ(context.cellForNode(branches[5]), nullptr);
        const auto &stack = context.drawStack();
        // The root, four main branches and the nine items outside the collapsed
        // one: a subtree cell and a topic each, and one boundary.
        EXPECT_EQ(stack.size(), 2 * 14u + 1) << layout.name;
        // The picture's sky shows above its topic, its grass below: upright.
        KPPictureCell *picture = context.branchCellForNode(branches[2])->pictureCell();
        ASSERT_NE(picture, nullptr);
        const QRectF frame = picture->bounds();
        // The upper edge is bottom() here, so 4 below it must be sky; 4 above top() must be grass.
        // A flipped picture would swap the two colours.
        EXPECT_EQ(QColor(pixelAt(image, area, picture, QPointF(frame.center().x(), frame.bottom() - 4))),
            QColor(120, 180, 240))
            << layout.name;
        EXPECT_EQ(QColor(pixelAt(image, area, picture, QPointF(frame.center().x(), frame.top() + 4))),
            QColor(90, 170, 80))
            << layout.name;
        // Retires this arrangement before the next one is made. The list keeps the object until
        // the end, so TearDown() invalidates it a second time.
        context.invalidate();
    }
}

TEST_F(RenderTest, ConnectionsMarksAndASelectedTopicRender)
{
    // Plans to Risks with a label, People item 1 to Budget dashed with open
    // heads, and the Budget topic selected.
    auto labelled = branches[0]->addConnection();
    labelled->setTargetNode(branches[12]);
    labelled->setTitle(QStringLiteral("depends on"));
    auto dashed = branches[9]->addConnection();
    dashed->setTargetNode(branches[4]);
    // A note on People, and priority and completion under Budget.
    branches[8]->addComment();
    branches[4]->setShowInfoForProperty(true, QStringLiteral("priority"));
    branches[4]->setShowInfoForProperty(true, QStringLiteral("completion"));
    branches[4]->setPriority(800);
    branches[4]->setComplete(60);
    // A floating note linked to Plans item 1.
    auto note = std::make_shared<KPCommentNode>();
    note->setPlainText(true);
    document->addComment(note);
    note->setTextString(QStringLiteral("Check the dates"));
    note->setFloatingTargetNode(branches[1]);
    // The context is made once the connections and the note are in the model, and is styled before
    // the first turn of the loop.
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    style(context);
    auto noteStyle = PMStyle::styleWithContext<PMFloatingStyle>(&context, note.get());
    noteStyle->setFloatingTargetOffset(QPointF(10, 30));
    noteStyle->setCommentTextWidth(0);
    noteStyle->setFloatingTextFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    noteStyle->setFloatingFrameBackgroundColor(QColor(255, 250, 200));
    noteStyle->setFloatingFrameColor(QColor(150, 130, 60));
    noteStyle->setFloatingLineColor(QColor(150, 130, 60));
    auto labelStyle = PMStyle::styleWithContext<PMConnectionStyle>(&context, labelled.get());
    labelStyle->setConnectionLabelActive(true);
    labelStyle->setConnectionTextFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    labelStyle->setConnectionColor(QColor(200, 60, 60));
    labelStyle->setConnectionLineWidth(2);
    // The first control point sits this far from the curve's start: 40 to the left and 70 up. The
    // curve is thereby bent away from the straight line between the two topics.
    labelStyle->setConnectionOffset1(QPointF(-40, 70));
    labelStyle->setConnectionOffset2(QPointF(90, 20));
    auto dashedStyle = PMStyle::styleWithContext<PMConnectionStyle>(&context, dashed.get());
    dashedStyle->setConnectionLineDash(1);
    dashedStyle->setConnectionArrowTypeStart(2);
    dashedStyle->setConnectionArrowTypeEnd(2);
    context.setSelection(KPSelection::selectionWithNode(branches[4]));
    for (int turn = 0; turn < 3; ++turn)
        runLoop();
    const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
    const QImage image = render(context, QStringLiteral("mindmap-connections"));

    auto *connection = static_cast<KPConnectionCell *>(context.cellForNode(labelled.get()));
    ASSERT_TRUE(connection->isVisible());
    // The line's colour shows on the curve, a quarter of the way along.
    const QPointF onCurve = connection->connectionPath().pointAtPercent(0.25);
    const QColor line(pixelAt(image, area, connection, onCurve));
    // The line is only 2 wide, so the sampled pixel may be blended a little with what lies behind
    // it. A tolerance of 8 accepts red from 192 to 208 and green from 52 to 68.
    EXPECT_NEAR(line.red(), 200, 8);
    EXPECT_NEAR(line.green(), 60, 8);
    // The label's plate is white inside its frame.
    KPLayoutCell *label = connection->titleCell();
    EXPECT_EQ(QColor(pixelAt(image, area, label, QPointF(1.5, 1.5))), QColor(Qt::white));
    // The selected topic is framed 4 outside its body in the selection colour.
    ASSERT_EQ(context.selectionLayer()->cells().size(), 1u);
    KPLayoutCell *mark = context.selectionLayer()->cells().front().get();
    // The mark's bounds reach 8 beyond the topic's body and its line runs 4 inside them, so x = 4
    // falls on the line. The left knob sits on that line at half height; going 6 higher samples
    // the line and not the knob.
    EXPECT_EQ(QColor(pixelAt(image, area, mark, QPointF(4, mark->bounds().height() / 2 + 6))),
        KPSelectionCell::alternateSelectedControlColor());
}

TEST_F(RenderTest, FrameRectanglesFollowTheGaps)
{
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    auto s = context.styleForBranch(root);
    s->setBranchBorderType(0);
    s->setBranchLeftGap(4);
    s->setBranchRightGap(6);
    s->setBranchTopGap(3);
    s->setBranchBottomGap(2);
    const QRectF content(10, 20, 100, 30);
    // The frame grows by the gap on each side: x is 10 - 4 = 6, the width 100 + 4 + 6 = 110 and
    // the height 30 + 3 + 2 = 35. With y up the bottom gap moves the origin, so y is 20 - 2 = 18
    // and not 20 - 3.
    EXPECT_EQ(KPShapeDrawer::frameRectForContentRect(content, *s), QRectF(6, 18, 110, 35));
    EXPECT_EQ(KPShapeDrawer::contentRectForFrameRect(QRectF(6, 18, 110, 35), *s), content);
    // The gaps set above still stand, so getting the same rectangle back shows that these border
    // types ignore them.
    for (qint64 borderless : { 14, 19, 23, 30 }) {
        s->setBranchBorderType(borderless);
        EXPECT_EQ(KPShapeDrawer::contentRectForFrameRect(content, *s), content) << borderless;
        EXPECT_FALSE(KPShapeDrawer::clipPathForFrameRect(content, *s)) << borderless;
    }
}

} // namespace
