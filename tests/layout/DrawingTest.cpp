/*
 * Tests what a layout context paints, by reading pixels back from small images. One test draws the
 * page background under changing colours, tiles and draw masks. The other draws topics through
 * display(), which needs a view, and counts the pixels that are no longer white.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "platform/Assertion.h"
#include "styles/PMDocumentStyle.h"

#include <QImage>
#include <QPainter>

namespace {

class DrawingTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("root"));

    // The background of a 48 x 48 canvas square drawn over white.
    QImage background(KPLayoutContext &context)
    {
        QImage image(48, 48, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        context.drawBackgroundInRect(painter, QRectF(0, 0, 48, 48));
        return image;
    }
};

TEST_F(DrawingTest, PageColourAndTilesFollowTheMaskAndTheDocument)
{
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    runLoop();
    context.documentStyle().setDocumentPageColor(Qt::red);
    EXPECT_EQ(background(context).pixelColor(5, 5), QColor(Qt::red));

    // A tile covers the page colour; the map overview's mask paints no page
    // colour but still the tile.
    const QColor gridLine(200, 210, 225);
    const QColor paper(250, 250, 252);
    // The grid's lines are found at x = 0 and x = 16, with plain paper at 5, so the pattern is
    // seen to repeat and not just to start.
    context.documentStyle().setDocumentPageTile(QStringLiteral("grid"));
    QImage tiled = background(context);
    EXPECT_EQ(tiled.pixelColor(5, 5), paper);
    EXPECT_EQ(tiled.pixelColor(0, 5), gridLine);
    EXPECT_EQ(tiled.pixelColor(16, 5), gridLine);
    context.setDrawMask(0x7FFFFFDE);
    EXPECT_EQ(background(context).pixelColor(16, 5), gridLine);

    // Another tile replaces the cached pattern; an unknown one draws nothing.
    context.documentStyle().setDocumentPageTile(QStringLiteral("dots"));
    EXPECT_EQ(background(context).pixelColor(6, 6), QColor(190, 190, 190));
    context.documentStyle().setDocumentPageTile(QStringLiteral("no such tile"));
    // The mask set above still holds and leaves out the red page colour, so without a tile the
    // white of the image remains.
    EXPECT_EQ(background(context).pixelColor(6, 6), QColor(Qt::white));
}

TEST_F(DrawingTest, ViewDisplayDrawsOnlyWhatMeetsTheExposedRectangle)
{
    // A minimal view whose transform is the identity, so canvas and view coordinates are the same.
    class View : public KPDocumentViewing, public QNBroadcastObserver
    {
    public:
        std::optional<QTransform> documentViewTransform() const override { return QTransform(); }
    } view;
    addChild(root, QStringLiteral("child"));
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight, &view);
    runLoop();
    const QRectF topic = context.convertRectFromCell(
        context.branchCellForNode(root)->bounds(), context.branchCellForNode(root));
    const QRectF area = context.visibleCellsBounds();

    auto drawn = [&](const QRectF &exposed) {
        QImage image(area.size().toSize(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        // These three steps map the area's corner with the smallest x and y to the image's lower
        // left, with y growing upwards.
        painter.translate(0, area.height());
        painter.scale(1, -1);
        painter.translate(-area.topLeft());
        context.display(painter, exposed);
        painter.end();
        // Counts the pixels that are not white; only the comparison between two counts matters,
        // not the number itself.
        int ink = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ink += image.pixel(x, y) != qRgb(255, 255, 255);
        return ink;
    };
    const int all = drawn(area);
    // Shrunk by 2 on each side, the exposed rectangle stays inside the root's topic, so the child
    // should not be drawn and the ink must be less.
    const int rootOnly = drawn(topic.adjusted(2, 2, -2, -2));
    EXPECT_GT(all, rootOnly);
    EXPECT_GT(rootOnly, 0);
    context.invalidate(); // before the view goes

    // Made without a view, so display() has nothing to display in and throws.
    KPLayoutContext &export_ = makeContext(KPLayoutContext::LeftRight);
    QImage image(8, 8, QImage::Format_RGB32);
    QPainter painter(&image);
    EXPECT_THROW(export_.display(painter, QRectF(0, 0, 8, 8)), platform::InternalInconsistency);
}

} // namespace
