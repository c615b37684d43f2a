/*
 * Renders style thumbnails by layout tag and checks single pixels of them, for empty, framed,
 * Gantt and map sketches. The map tests first build a small document with addMap(), then change a
 * branch style through the document's default context and render again, since a thumbnail is a
 * picture of the styles at that moment. Sketches are drawn y-up but image rows count downwards, so
 * a height y in the sketch is read at row 191 - y of the 192 rows.
 */
#include "LayoutTestSupport.h"

#include "layout/KPStylePreview.h"
#include "properties/PMContext.h"
#include "styles/PMBranchStyle.h"

#include <QImage>

namespace {
namespace stylepreviewtest {

    class StylePreviewTest : public ::testing::Test
    {
    protected:
        std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();

        void TearDown() override { document->destroy(); }

        QImage thumbnailFor(qint32 tag)
        {
            // One fixed format, with colour not multiplied by alpha, keeps the pixel checks
            // independent of the format the thumbnail was drawn in.
            return KPStylePreview::styleThumbnail(*document, tag)
                .convertToFormat(QImage::Format_ARGB32);
        }

        void addMap(int children)
        {
            // Undo is off while the map is built, so the setup leaves no undo steps, and is
            // switched on again before the test goes on.
            document->disableUndo();
            auto central = makeBranch(QStringLiteral("central"));
            document->addRootBranch(central);
            for (int i = 0; i < children; ++i)
                central->insertBranch(makeBranch(QStringLiteral("c%1").arg(i)), -1);
            document->enableUndo();
        }

        // Lines on whole coordinates fall on the pixel on either side.
        static bool same(QRgb pixel, const QColor &color)
        {
            // The pixel must be fully opaque, but each channel may be off by 1: a grey of 0.5 is
            // 127.5 in 8 bits and can land on 127 or 128.
            return qAlpha(pixel) == 255 && std::abs(qRed(pixel) - color.red()) <= 1
                && std::abs(qGreen(pixel) - color.green()) <= 1
                && std::abs(qBlue(pixel) - color.blue()) <= 1;
        }
        static bool nearX(const QImage &image, int x, int y, const QColor &color)
        {
            // A line at x = 51 may colour column 50 or 51, so either will do. x must be at least
            // 1.
            return same(image.pixel(x - 1, y), color) || same(image.pixel(x, y), color);
        }
        static bool nearY(const QImage &image, int x, int y, const QColor &color)
        {
            return same(image.pixel(x, y - 1), color) || same(image.pixel(x, y), color);
        }

        static int opaquePixels(const QImage &image)
        {
            // Counts each pixel with any alpha above 0, so faint edge pixels count as well, and 0
            // means the image is wholly transparent.
            int n = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    n += qAlpha(image.pixel(x, y)) > 0;
            }
            return n;
        }
    };

} // namespace stylepreviewtest
} // namespace

using namespace stylepreviewtest;

TEST_F(StylePreviewTest, LayoutsWithoutASketchAreEmptyOrFramed)
{
    for (qint32 tag : { 600, 3 }) {
        const QImage image = thumbnailFor(tag);
        EXPECT_EQ(image.size(), QSize(256, 192));
        EXPECT_EQ(opaquePixels(image), 0) << tag;
    }
    // Column 128 of row 191 is the middle of the bottom edge, where only a frame would reach. The
    // centre at (128, 96) must stay transparent.
    const QImage kanban = thumbnailFor(401);
    EXPECT_GT(qBlue(kanban.pixel(128, 191)), 0) << "framed in blue";
    EXPECT_EQ(qRed(kanban.pixel(128, 191)), 0);
    EXPECT_EQ(kanban.pixelColor(128, 96).alpha(), 0);
}

TEST_F(StylePreviewTest, GanttSketchHasItsGridAndBar)
{
    const QImage image = thumbnailFor(200);
    const QColor grey = QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    // y-up drawing: the bar is the bottom ten rows of the image.
    for (int x : { 51, 102, 153, 204 })
        EXPECT_TRUE(nearX(image, x, 100, grey)) << x;
    // Column 30 lies between the left edge and the first grid line at 51, so nothing may be drawn
    // there.
    EXPECT_EQ(image.pixelColor(30, 100).alpha(), 0);
    // Row 187 is a height of about 5 in the sketch, halfway up the ten-row bar. White is expected
    // there at x = 20 and the bar's blue at x = 49, while row 189, below the stroke, is blue at x
    // = 20 too.
    EXPECT_TRUE(nearY(image, 20, 192 - 5, QColor(Qt::white)));
    EXPECT_TRUE(nearY(image, 49, 192 - 5, QColor(0, 0, 255))) << "between the white strokes";
    EXPECT_EQ(image.pixelColor(20, 191 - 2), QColor(0, 0, 255));
}

TEST_F(StylePreviewTest, MapSketchDrawsTheFirstBranchStylesAndWidensThem)
{
    addMap(2);
    const auto first = PMStyle::styleWithContext<PMBranchStyle>(
        document->defaultContext(), document->rootBranches().first()->branches().first().get());
    // Only the first of the two sub-branches is made red, so a pure red pixel in the sketch must
    // come from its style.
    first->setBranchLineColor(QColor(255, 0, 0));
    const QImage image = thumbnailFor(0);
    EXPECT_GT(opaquePixels(image), 1000);
    bool red = false;
    for (int y = 0; y < image.height() && !red; ++y) {
        for (int x = 0; x < image.width() && !red; ++x)
            red = image.pixelColor(x, y) == QColor(255, 0, 0);
    }
    EXPECT_TRUE(red) << "the lines use the first sub-branch's style";
    // Both widths are read after the thumbnail was made: drawing the sketch leaves 5 and 8 in the
    // style itself, not just in the picture.
    EXPECT_EQ(first->branchLineWidth(), 5);
    EXPECT_EQ(first->branchFrameLineWidth(), 8);
}

// The sketch draws topics and lines as the map does: a central topic whose
// style asks for a cloud is a cloud, not a box, and the map's own frame is
// drawn round it.
TEST_F(StylePreviewTest, MapSketchDrawsTheShapesTheStylesAskFor)
{
    addMap(1);
    const auto central = PMStyle::styleWithContext<PMBranchStyle>(
        document->defaultContext(), document->rootBranches().first().get());
    const QColor fill(200, 40, 40);
    central->setBranchFrameFillColor(fill);
    // The central frame, y-up: (0.325 W, 0.35 H) 0.35 W by 0.3 H of the
    // 252 x 180 rectangle inset from (2, 6).
    const QRectF frame(81.9, 63, 88.2, 54);
    const auto shown = [](const QImage &image, QPointF yUp) {
        // Flips the height into a row. The point near the corner is (85.9, 67), which reads column
        // 85 and row 191 - 67 = 124.
        return image.pixelColor(int(yUp.x()), 191 - int(yUp.y()));
    };
    // Four units in from the frame's lowest, leftmost corner: inside the box, but outside the
    // curve of a cloud drawn in the same frame.
    const QPointF nearCorner = frame.topLeft() + QPointF(4, 4);

    central->setBranchBorderType(0);
    const QImage box = thumbnailFor(0);
    EXPECT_EQ(shown(box, frame.center()), fill);
    EXPECT_GT(shown(box, nearCorner).alpha(), 0) << "a box fills its corners";

    // Only the border type changes between the two pictures, so the different corner comes from
    // the shape, while the centre keeps the same fill.
    central->setBranchBorderType(13);
    const QImage cloud = thumbnailFor(0);
    EXPECT_EQ(shown(cloud, frame.center()), fill);
    EXPECT_EQ(shown(cloud, nearCorner).alpha(), 0) << "a cloud leaves them empty";
}
