/*
 * Checks the image view through the pixels and sizes it returns: turns, flips, crops and drawn
 * strokes are made on a picture with four distinct quarters, so a wrong direction or offset shows
 * as a wrong colour. Edits go onto the view's undo stack, which the tests use to count steps, and
 * resetChanges() brings a test back to the start between its parts. The adjust panel is tested on
 * top of this, as a static pixel function and as a dialog that writes into a view.
 */
#include "capture/editor/KPImageAdjustPanel.h"
#include "capture/editor/QNIKImageView.h"

#include <QSlider>
#include <QTest>
#include <QUndoStack>
#include <gtest/gtest.h>

namespace {

// A 40 x 20 picture whose quarters have their own colours, so that every
// turn and flip shows where each quarter went.
QImage quarters()
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::red);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            // Red and green lie above, blue and yellow below, with the borders at x = 20 and y =
            // 10.
            const bool right = x >= 20, bottom = y >= 10;
            image.setPixelColor(
                x, y, right ? (bottom ? Qt::yellow : Qt::green) : (bottom ? Qt::blue : Qt::red));
        }
    }
    return image;
}

struct ImageViewTest : ::testing::Test
{
    QNIKImageView view;
    ImageViewTest()
    {
        view.resize(200, 200);
        view.setOriginalImage(quarters());
    }
};

TEST_F(ImageViewTest, QuarterTurnsFollowTheAngleRule)
{
    // Right from 0 gives 270; 360 counts as 0 for the next turn.
    const struct
    {
        void (QNIKImageView::*turn)();
        QList<double> angles;
    } cases[] = {
        { &QNIKImageView::rotateImageRight, { 270, 180, 90, 0 } },
        { &QNIKImageView::rotateImageLeft, { 90, 180, 270, 360, 90 } },
    };
    for (const auto &sequence : cases) {
        // Both sequences start from 0. Right turns take off 90 and end on 0, while left turns add
        // 90 and end the circle on 360, from where the next one gives 90.
        view.resetChanges();
        for (double angle : sequence.angles) {
            (view.*sequence.turn)();
            EXPECT_EQ(view.rotationAngle(), angle);
        }
    }
}

TEST_F(ImageViewTest, CurrentImageShowsTurnsAndFlipsInPixels)
{
    view.rotateImageLeft(); // counter-clockwise: the top-right green comes to the top left
    QImage turned = view.currentImage();
    ASSERT_EQ(turned.size(), QSize(20, 40));
    // The samples lie two pixels in from the corners of the 20 x 40 result, well inside their
    // quarters. The old bottom-left blue ends at the bottom right.
    EXPECT_EQ(turned.pixelColor(2, 2), QColor(Qt::green));
    EXPECT_EQ(turned.pixelColor(17, 37), QColor(Qt::blue));

    view.rotateImageLeft();
    view.rotateImageLeft();
    view.rotateImageLeft(); // 360: the picture as it was
    EXPECT_EQ(view.currentImage().pixelColor(2, 2), QColor(Qt::red));

    view.resetChanges();
    view.flipImageHorizontal();
    EXPECT_EQ(view.currentImage().pixelColor(2, 2), QColor(Qt::green));
    // Flips add up: after both, the old bottom-right quarter is at the top left.
    view.flipImageVertical();
    EXPECT_EQ(view.currentImage().pixelColor(2, 2), QColor(Qt::yellow));
}

TEST_F(ImageViewTest, CropTakesTheSelectionAndUndoRestoresIt)
{
    view.crop(); // no selection: nothing
    EXPECT_FALSE(view.undoStack()->canUndo());

    QPainterPath selection;
    selection.addRect(15, 5, 100, 100); // reaches past the picture
    view.setSelection(selection);
    view.crop();
    // The selection is cut to the picture: 40 - 15 = 25 wide and 20 - 5 = 15 high. New (0, 0) is
    // old (15, 5), and (24, 14) is old (39, 19).
    EXPECT_EQ(view.currentImage().size(), QSize(25, 15));
    EXPECT_EQ(view.currentImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(view.currentImage().pixelColor(24, 14), QColor(Qt::yellow));
    EXPECT_TRUE(view.selection().isEmpty());

    view.undoStack()->undo();
    EXPECT_EQ(view.currentImage().size(), QSize(40, 20));
    view.undoStack()->redo();
    EXPECT_EQ(view.currentImage().size(), QSize(25, 15));
}

TEST_F(ImageViewTest, ToolsWorkByDragging)
{
    // At actual size one viewport pixel is one picture pixel, so drag distances can be read as
    // picture coordinates once origin is added.
    view.zoomImageToActualSize();
    const QPoint origin = view.mapFromScene(QPointF(0, 0));
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, origin + from);
        QTest::mouseMove(view.viewport(), origin + (from + to) / 2);
        QTest::mouseMove(view.viewport(), origin + to);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, origin + to);
    };

    // A crop tool's drag crops at once.
    view.setCurrentToolMode(QNIKImageView::ToolModeCrop);
    drag({ 22, 2 }, { 38, 18 });
    EXPECT_EQ(view.currentImage().size(), QSize(16, 16));
    EXPECT_EQ(view.currentImage().pixelColor(0, 0), QColor(Qt::green));

    // An annotation is drawn into the pixels as one step.
    view.resetChanges();
    view.setCurrentToolMode(QNIKImageView::ToolModeAnnotate);
    drag({ 5, 5 }, { 35, 5 });
    EXPECT_EQ(view.undoStack()->count(), 1);
    EXPECT_NE(view.currentImage().pixelColor(30, 5), QColor(Qt::green));

    // Escape during a selection drag leaves no selection.
    view.setCurrentToolMode(QNIKImageView::ToolModeSelectRect);
    // Not done with drag(), because Escape must come between the move and the release; the release
    // must then not bring the selection back.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, origin + QPoint(2, 2));
    QTest::mouseMove(view.viewport(), origin + QPoint(10, 10));
    QTest::keyClick(&view, Qt::Key_Escape);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, origin + QPoint(10, 10));
    EXPECT_TRUE(view.selection().isEmpty());
}

TEST_F(ImageViewTest, ResetReturnsToTheOriginalAndZoomStepsCancel)
{
    view.rotateImageRight();
    view.flipImageVertical();
    view.resetChanges();
    EXPECT_EQ(view.currentImage(), quarters());
    EXPECT_FALSE(view.undoStack()->canUndo());

    view.setZoomFactor(0.5);
    view.zoomIn();
    view.zoomOut();
    EXPECT_NEAR(view.zoomFactor(), 0.5, 1e-6);
    view.zoomImageToFit();
    // The 40 x 20 picture is wider in proportion than the square view, so the width sets the zoom.
    EXPECT_NEAR(view.zoomFactor() * 40, view.viewport()->width(), 1);

    // The same picture again keeps the edits; another one replaces them.
    view.rotateImageLeft();
    view.setOriginalImage(view.originalImage());
    EXPECT_EQ(view.rotationAngle(), 90);
}

TEST(ImageAdjustTest, AdjustmentsMoveColoursTheWayTheirNamesSay)
{
    QImage image(1, 1, QImage::Format_ARGB32);
    image.fill(QColor(200, 100, 50));
    auto pixel = [&](int brightness, int contrast, int saturation) {
        return KPImageAdjustPanel::adjustedImage(image, brightness, contrast, saturation)
            .pixelColor(0, 0);
    };
    // 0, 0, 100 is the neutral setting and must change nothing.
    EXPECT_EQ(pixel(0, 0, 100), QColor(200, 100, 50));
    EXPECT_GT(pixel(50, 0, 100).red(), 200);
    EXPECT_LT(pixel(-50, 0, 100).blue(), 50);
    const QColor grey = pixel(0, 0, 0);
    EXPECT_EQ(grey.red(), grey.green());
    EXPECT_EQ(grey.green(), grey.blue());
    const QColor flat = pixel(0, -100, 100);
    EXPECT_EQ(flat.red(), flat.blue());
    // Full contrast and double saturation push the channels to the ends of the range, where they
    // must stop at 255 and 0.
    const QColor vivid = pixel(0, 100, 200);
    EXPECT_EQ(vivid.red(), 255);
    EXPECT_EQ(vivid.blue(), 0);
}

TEST(ImageAdjustTest, PanelAppliesOneStepOnOkAndNothingOnCancel)
{
    QNIKImageView view;
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(100, 100, 100));
    view.setOriginalImage(image);
    KPImageAdjustPanel panel(&view);

    panel.brightnessSlider()->setValue(40);
    panel.reject();
    EXPECT_FALSE(view.undoStack()->canUndo());
    EXPECT_EQ(view.currentImage().pixelColor(0, 0), QColor(100, 100, 100));

    // The panel was ended by reject(), so it is reloaded before its second use.
    panel.reloadData();
    panel.brightnessSlider()->setValue(40);
    panel.accept();
    EXPECT_EQ(view.undoStack()->count(), 1);
    EXPECT_GT(view.currentImage().pixelColor(0, 0).red(), 100);
}

} // namespace
