/*
 * Checks how floating notes and pictures on a mind map get their size, place, connector and
 * visibility, and how they wrap, resize and paint. One test feeds numbers straight to a size
 * function; the others share a fixture that builds a small tree with one note and one picture. A
 * test changes a node or a style, calls settle() so that the layout catches up, then reads frames,
 * the draw stack or rendered pixels. Map coordinates run y-up while image rows run downwards, so
 * pixel probes have to flip y.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPConnectionCell.h"
#include "layout/KPPictureCell.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPPictureNode.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"

#include <QFontMetricsF>
#include <QImage>

namespace {

TEST(FloatingTextSizeTest, MarginIconAndWidthMakeTheSize)
{
    const struct
    {
        double textWidth;
        QSizeF used;
        bool icon;
        // The width is the smaller of textWidth and used.width(), plus 14 of margin and 16 more
        // for the icon: 30 + 14 + 16 = 60, or 210 + 14 = 224. The height is used.height() + 14,
        // raised to 20 with an icon: 4 + 14 = 18 stays 18 without one.
        QSizeF size;
    } cases[] = {
        // With the icon at least 20 high: text 4 high gives 20, 12 high 26.
        { 30, { 40, 4 }, true, { 60, 20 } },
        { 30, { 40, 12 }, true, { 60, 26 } },
        { 30, { 40, 4 }, false, { 44, 18 } },
        // A text wider than its lines' container runs as wide as they do.
        { 300, { 210, 48 }, false, { 224, 62 } },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPTextCell::floatingSize(c.textWidth, c.used, c.icon), c.size)
            << c.textWidth << " " << c.used.height() << " " << c.icon;
}

// A root with a child; a floating text and a floating picture linked to
// the child.
class FloatingCellTest : public LayoutDocumentTest
{
protected:
    // Members are initialised in the order of their declaration, so root must stay above child and
    // child above grandchild.
    KPBranchNode *root = addRoot(QStringLiteral("Centre"));
    KPBranchNode *child = addChild(root, QStringLiteral("Child"));
    KPBranchNode *grandchild = addChild(child, QStringLiteral("Grandchild"));
    std::shared_ptr<KPCommentNode> note = std::make_shared<KPCommentNode>();
    std::shared_ptr<KPPictureNode> picture = std::make_shared<KPPictureNode>();
    // Null until SetUp() stores the address of the context it makes.
    KPLayoutContext *context = nullptr;

    // Links the picture alone. The note stays free, placed by its offset, until a test gives it a
    // target.
    void SetUp() override
    {
        note->setPlainText(true);
        document->addComment(note);
        note->setTextString(QStringLiteral("A floating note"));
        document->addPicture(picture);
        embedImage(*picture, filledImage(QSize(32, 32), Qt::green));
        picture->setFloatingTargetNode(child);
        context = &makeContext(KPLayoutContext::MindMap);
        settle();
    }
    // Runs the event loop before asking for the layout, so that a layout made due by queued work
    // is done on return.
    void settle()
    {
        runLoop();
        context->performLayoutIfNeeded();
    }
    // Gives null both for a node without a cell and for a cell of another class, so a test asserts
    // the result before relying on it.
    template <class Cell> Cell *cellOf(KPNode *node)
    {
        return dynamic_cast<Cell *>(context->cellForNode(node));
    }
    // Compares pointers and does not dereference cell.
    bool drawn(KPLayoutCell *cell)
    {
        const auto &stack = context->drawStack();
        return std::find(stack.begin(), stack.end(), cell) != stack.end();
    }
};

TEST_F(FloatingCellTest, AFreeTextSitsAtItsOffset)
{
    auto style = PMStyle::styleWithContext<PMFloatingStyle>(context, note.get());
    style->setFloatingTargetOffset(QPointF(300, 120));
    settle();
    auto *text = cellOf<KPTextCell>(note.get());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->isFloating());
    EXPECT_EQ(text->frame().topLeft(), QPointF(300, 120));
    EXPECT_TRUE(text->hitTest(QPointF(5, 5)));
    EXPECT_TRUE(drawn(text));
    // Shorter than the wrap width: one line, with the margin and the icon.
    EXPECT_EQ(text->frame().width(), text->cellTextSize().width() + 14 + 16);
    // The icon's minimum of 20 does not show here: a line more than 6 high already passes it with
    // the margin of 14.
    EXPECT_EQ(text->frame().height(), text->cellTextSize().height() + 14);
    // A text shorter than the wrap width must measure the same with wrapping off.
    context->documentStyle().setDocumentWordWrap(false);
    context->invalidateAll();
    settle();
    // Looked up again after the invalidation, so the checks do not rest on the earlier cell
    // object.
    text = cellOf<KPTextCell>(note.get());
    EXPECT_EQ(text->frame().width(), text->cellTextSize().width() + 14 + 16);
    EXPECT_EQ(text->frame().height(), text->cellTextSize().height() + 14);
    // The floating comments bit of the mask takes it off.
    context->setDrawMask(KPLayoutContext::DrawEverything & ~KPLayoutContext::DrawFloatingComments);
    settle();
    EXPECT_FALSE(drawn(cellOf<KPTextCell>(note.get())));
}

TEST_F(FloatingCellTest, AFloatingTextWrapsBetweenWordsAtItsWrapWidth)
{
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    const QString words = QStringLiteral("Remember to book the rooms before the end of the month");
    const QFontMetricsF metrics(font);
    // The lines words fill one after the other up to the width.
    const auto linesAt = [&](double width) {
        int lines = 1;
        double x = 0;
        for (const QString &word : words.split(u' ')) {
            const double w = metrics.horizontalAdvance(word);
            EXPECT_LT(w, width) << "every word fits a line";
            if (x > 0 && x + metrics.horizontalAdvance(u' ') + w > width) {
                ++lines;
                x = w;
            } else {
                x += (x > 0 ? metrics.horizontalAdvance(u' ') : 0) + w;
            }
        }
        return lines;
    };
    note->setTextString(words);
    auto style = PMStyle::styleWithContext<PMFloatingStyle>(context, note.get());
    // Must be the font behind metrics, or the expected line count would be for other glyph widths.
    style->setFloatingTextFont(font);
    // Without the icon the frame is just the wrap width plus 14.
    style->setFloatingTextIconShow(false);
    context->documentStyle().setDocumentWordWrap(true);
    const struct
    {
        double stored; // 0: none stored
        double width;
    } cases[] = { { 0, 200 }, { 120, 120 }, { 260, 260 } };
    for (const auto &c : cases) {
        note->setWrapwidth(c.stored);
        context->invalidateAll();
        settle();
        auto *text = cellOf<KPTextCell>(note.get());
        ASSERT_NE(text, nullptr);
        // cellTextSize() measures the text unwrapped, so its height is that of one line.
        const double lineHeight = text->cellTextSize().height();
        // A shorter text would shrink the frame below the wrap width and the next check would not
        // test wrapping.
        ASSERT_GT(text->cellTextSize().width(), c.width) << "the text is longer than a line";
        EXPECT_EQ(text->frame().width(), c.width + 14) << c.stored;
        EXPECT_NEAR(text->frame().height(), linesAt(c.width) * lineHeight + 14, 1) << c.stored;
    }
}

TEST_F(FloatingCellTest, ALinkedPictureSitsAtItsTargetPlusTheOffsetWithAConnector)
{
    auto style = PMStyle::styleWithContext<PMFloatingStyle>(context, picture.get());
    style->setFloatingTargetOffset(QPointF(200, 150));
    settle();
    auto *cell = cellOf<KPPictureCell>(picture.get());
    ASSERT_NE(cell, nullptr);
    KPBranchCell *topic = context->branchCellForNode(child);
    // boxFrame() is in the topic's own coordinates, so it is mapped to the canvas before it is
    // compared with the picture's frame.
    const QPointF centre = topic->transLocalToCanvas().mapRect(topic->boxFrame()).center();
    EXPECT_EQ(cell->frame().topLeft(), centre + style->floatingTargetOffset());
    auto *connector = cellOf<KPConnectionCell>(picture->connection().get());
    ASSERT_NE(connector, nullptr);
    EXPECT_FALSE(connector->isBranchConnection());
    EXPECT_TRUE(connector->isVisible());
    // The connector is visible and drawn, yet takes no hits.
    EXPECT_FALSE(connector->hitTest(connector->frame().center()));
    EXPECT_TRUE(drawn(cell));
    EXPECT_TRUE(drawn(connector));
    // The connector shows between the two.
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The area has the image's size, so one map unit is one pixel.
    const QRectF area(centre - QPointF(300, 200), QSizeF(600, 400));
    style->setFloatingLineColor(Qt::red);
    style->setFloatingLineWidth(3);
    context->drawIntoImage(image, area);
    const QPointF gap = (cell->transLocalToCanvas().mapRect(cell->bounds()).center()
        + topic->transLocalToCanvas().mapRect(topic->boxFrame()).center()) / 2;
    const QPointF pixel = gap - area.topLeft();
    // Flips y, because the map's y grows upwards and the image's rows downwards.
    const QColor seen(image.pixel(int(pixel.x()), int(400 - pixel.y())));
    EXPECT_GT(seen.red(), 200);
    // White has full red too, so it is the low green that tells the line from the background.
    EXPECT_LT(seen.green(), 100);
}

TEST_F(FloatingCellTest, ObjectsLinkedIntoACollapsedSubtreeAreHidden)
{
    picture->setFloatingTargetNode(grandchild);
    note->setFloatingTargetNode(grandchild);
    settle();
    EXPECT_TRUE(cellOf<KPTextCell>(note.get())->isVisible());
    // Collapsing child hides grandchild, the target of both objects, while child itself stays.
    context->styleForBranch(child)->setBranchCollapsed(true);
    for (int turn = 0; turn < 3; ++turn)
        settle();
    auto *text = cellOf<KPTextCell>(note.get());
    ASSERT_NE(text, nullptr);
    EXPECT_FALSE(text->isVisible());
    EXPECT_FALSE(drawn(text));
    EXPECT_FALSE(drawn(cellOf<KPPictureCell>(picture.get())));
    // The same inner point that hits a visible text must find no node once the text is hidden.
    EXPECT_EQ(context->nodeAtPoint(text->convertPointToCell(QPointF(5, 5), nullptr)), nullptr);
}

TEST_F(FloatingCellTest, KnobsResizeAFloatingText)
{
    context->documentStyle().setDocumentWordWrap(true);
    settle();
    auto *text = cellOf<KPTextCell>(note.get());
    const QRectF frame = text->frame();
    const auto style = PMStyle::styleWithContext<PMFloatingStyle>(context, note.get());
    // Wider than 40, never wider than the text.
    text->resizing_setFrame(QRectF(frame.topLeft(), QSizeF(60.2, frame.height())), 1, 0);
    // The frame's width is rounded up, 60.2 to 61, and stored in both the style and the note.
    EXPECT_EQ(style->commentTextWidth(), 61);
    EXPECT_EQ(note->wrapwidth(), 61);
    // The left edge moves the offset, rounded up.
    const QPointF offset = style->floatingTargetOffset();
    const QRectF moved(text->frame().x() - 10.5, text->frame().y(), 60.2, frame.height());
    text->resizing_setFrame(moved, -1, 0);
    // Dragging the left edge changes x alone: an offset of 20 would become ceil(9.5) = 10.
    EXPECT_EQ(style->floatingTargetOffset(), QPointF(std::ceil(offset.x() - 10.5), offset.y()));
    text->resizing_setFrame(QRectF(frame.topLeft(), QSizeF(10, frame.height())), 1, 0);
    EXPECT_EQ(style->commentTextWidth(), 40);
    text->resizing_setFrame(QRectF(frame.topLeft(), QSizeF(5000, frame.height())), 1, 0);
    EXPECT_EQ(style->commentTextWidth(), text->cellTextSize().width());
    // The state reports the width after limiting, not the 5000 asked for.
    const QVariantMap state = text->resizing_state();
    EXPECT_EQ(state.value(QStringLiteral("textWidth")).toDouble(), text->cellTextSize().width());
}

// The note inspector's text Background well highlights a floating text's
// lines, above its glyphs too.
TEST_F(FloatingCellTest, AFloatingTextsBackgroundShowsBehindItsLines)
{
    auto *text = cellOf<KPTextCell>(note.get());
    ASSERT_NE(text, nullptr);
    // Taken once and used for both renderings, so the probe compares the same spot.
    const QRectF area = context->visibleCellsBounds().adjusted(-20, -20, 20, 20);
    // y-up: the text runs down from the bounds' bottom(), 6 inside the frame.
    const QPointF lineTop(text->bounds().center().x(), text->bounds().bottom() - 7);
    const auto isRed = [](const QColor &seen) { return seen.red() > 150 && seen.green() < 80; };
    // Shows that the spot is not red beforehand, so the later red must come from the background
    // colour.
    EXPECT_FALSE(isRed(pixelAt(renderArea(*context, area), area, text, lineTop)));

    PMStyle::styleWithContext<PMFloatingStyle>(context, note.get())
        ->setFloatingTextBackgroundColor(QColor(220, 0, 0));
    settle();
    text = cellOf<KPTextCell>(note.get());
    EXPECT_TRUE(isRed(pixelAt(renderArea(*context, area), area, text, lineTop)));
}

} // namespace
