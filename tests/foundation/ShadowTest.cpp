/*
 * Checks a shadow's geometry as numbers, then its drawing by painting on small images and reading
 * pixels back. Offsets are y up, so a positive height moves the shadow towards the top of an
 * unflipped image. Pixels are compared exactly where a plain colour is expected, and with a
 * tolerance or a range where blending or blur decides the value.
 */
#include "foundation/graphics/ShadowEx.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>

TEST(ShadowTest, AngleAndDistanceDescribeTheOffset)
{
    // The offset is the distance times the cosine and sine of the angle: 4 at a quarter turn gives
    // (0, 4).
    const Shadow shadow = Shadow::withAngle(M_PI / 2, 4, 2);
    EXPECT_NEAR(shadow.offset().width(), 0, 1e-6);
    EXPECT_NEAR(shadow.offset().height(), 4, 1e-6);
    EXPECT_NEAR(shadow.angle(), M_PI / 2, 1e-6);
    EXPECT_NEAR(shadow.distance(), 4, 1e-6);

    Shadow flat;
    // A zero offset has no direction, so the distance is laid out along angle 0 and gives (5, 0).
    flat.setDistance(5);
    EXPECT_EQ(flat.offset(), QSizeF(5, 0));
}

TEST(ShadowTest, ContextScaleScalesOffsetAndBlurOnlyWhenAsked)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.scale(2, 2);
    // The painter's scale of 2 doubles both: (3, -3) becomes (6, -6) and the blur of 4 becomes 8.
    const Shadow scaled = Shadow::withOffset({ 3, -3 }, 4, Qt::red, &painter, true);
    EXPECT_EQ(scaled.offset(), QSizeF(6, -6));
    EXPECT_EQ(scaled.blurRadius(), 8);
    EXPECT_EQ(scaled.color(), QColor(Qt::red));
    const Shadow plain = Shadow::withOffset({ 3, -3 }, 4, {}, &painter, false);
    EXPECT_EQ(plain.offset(), QSizeF(3, -3));
    EXPECT_FALSE(plain.color().isValid());
}

TEST(ShadowTest, DrawsOnlyTheShadowNeverThePath)
{
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainterPath square;
    square.addRect(10, 10, 10, 10);
    {
        QPainter painter(&image);
        Shadow::withOffset({ 0, 0 }, 0, Qt::red).drawUsingPath(painter, square, 0.5);
    }
    const QColor inside = image.pixelColor(15, 15);
    // Half-opaque red over white leaves red at 255 and halves green: 255 * 0.5 is 127.5, so 127
    // and 128 both pass.
    EXPECT_EQ(inside.red(), 255);
    EXPECT_NEAR(inside.green(), 127, 1);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));

    // A y-up offset of (10, 10) moves the shadow right and up on the y-down image.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Shadow::withOffset({ 10, 10 }, 0, Qt::black).drawUsingPath(painter, square);
    }
    // The square spans 10 to 20 both ways. Moved by 10 right and 10 up it spans x 20 to 30 and y 0
    // to 10, so (25, 5) is inside, while the square's own place stays white.
    EXPECT_EQ(image.pixelColor(25, 5), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(15, 15), QColor(Qt::white));
}

TEST(ShadowTest, BlurSpreadsTheSilhouette)
{
    QImage image(60, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainterPath square;
    square.addRect(20, 20, 20, 20);
    QPainter painter(&image);
    Shadow::withOffset({ 0, 0 }, 9, Qt::black).drawUsingPath(painter, square);
    painter.end();
    // x = 18 is two pixels left of the square, where a shadow without blur would leave plain
    // white.
    const int edge = image.pixelColor(18, 30).red();
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_LT(image.pixelColor(30, 30).red(), 30);
}

// A rectangle's shadow pieced from its corners and edges is the shadow of
// its path, under the painter's scale and flip, at any size.
TEST(ShadowTest, ARectanglesShadowIsItsPathsShadow)
{
    const Shadow shadow
        = Shadow::withOffset({ 0, -1 }, 5, QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.5f));
    for (const QRectF &rect : { QRectF(20, 20, 60, 40), QRectF(12.5, 30, 120, 16) }) {
        SCOPED_TRACE(rect.width());
        QImage pieced(180, 120, QImage::Format_ARGB32);
        QImage whole = pieced;
        for (QImage *image : { &pieced, &whole }) {
            image->fill(Qt::white);
            QPainter painter(image);
            // y up, as the map draws its page.
            painter.translate(0, 120);
            // Together with the translation this maps y to 120 - 1.2y: the first rectangle lands
            // at x 24 to 96 and y 48 to 96, inside the image with room for the blur.
            painter.scale(1.2, -1.2);
            if (image == &pieced) {
                shadow.drawUsingRect(painter, rect);
            } else {
                QPainterPath path;
                path.addRect(rect);
                shadow.drawUsingPath(painter, path);
            }
        }
        // The largest grey difference over the whole image; up to 3 of 255 is accepted.
        int worst = 0;
        for (int y = 0; y < whole.height(); ++y)
            for (int x = 0; x < whole.width(); ++x)
                worst = std::max(
                    worst, std::abs(qGray(pieced.pixel(x, y)) - qGray(whole.pixel(x, y))));
        EXPECT_LE(worst, 3);
    }
    // Left alone under the rectangle when asked.
    QImage image(100, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    shadow.drawUsingRect(painter, QRectF(20, 20, 60, 60), 1.0, false);
    painter.end();
    EXPECT_EQ(image.pixelColor(50, 50), QColor(Qt::white));
    // (50, 22) is two pixels inside the top edge: the soft rim reaches into the rectangle although
    // its middle is left alone.
    EXPECT_NE(image.pixelColor(50, 22), QColor(Qt::white)) << "its edges are drawn";
}
