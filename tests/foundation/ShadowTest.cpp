#include "foundation/graphics/ShadowEx.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>

TEST(ShadowTest, AngleAndDistanceDescribeTheOffset)
{
    const Shadow shadow = Shadow::withAngle(M_PI / 2, 4, 2);
    EXPECT_NEAR(shadow.offset().width(), 0, 1e-6);
    EXPECT_NEAR(shadow.offset().height(), 4, 1e-6);
    EXPECT_NEAR(shadow.angle(), M_PI / 2, 1e-6);
    EXPECT_NEAR(shadow.distance(), 4, 1e-6);

    Shadow flat;
    flat.setDistance(5);
    EXPECT_EQ(flat.offset(), QSizeF(5, 0));
}

TEST(ShadowTest, ContextScaleScalesOffsetAndBlurOnlyWhenAsked)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    painter.scale(2, 2);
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
    EXPECT_EQ(inside.red(), 255);
    EXPECT_NEAR(inside.green(), 127, 1);
    EXPECT_EQ(image.pixelColor(30, 30), QColor(Qt::white));

    // A y-up offset of (10, 10) moves the shadow right and up on the y-down image.
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        Shadow::withOffset({ 10, 10 }, 0, Qt::black).drawUsingPath(painter, square);
    }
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
    const int edge = image.pixelColor(18, 30).red();
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);
    EXPECT_LT(image.pixelColor(30, 30).red(), 30);
}
