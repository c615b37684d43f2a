/*
 * Checks the arithmetic that sizes a previewed picture, then the state of the shared preview as
 * pictures come and go. The first test uses static functions alone, where the room found feeds the
 * scale and both feed the layout. The second drives one shared controller, so its steps depend on
 * their order: each starts from the picture the last one left.
 */
#include "widgets/KPQuickViewController.h"

#include <QLabel>
#include <QSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

TEST(QuickView, FitsLargePicturesAndKeepsSmallOnesAtTheirSize)
{
    // Two points come off each dimension, and the two further arguments come off as well: 408 - 15
    // = 393 and 208 - 15 = 193.
    const QSizeF room = KPQuickViewController::availableSize({ 410, 210 }, 0, 0);
    EXPECT_EQ(room, QSizeF(408, 208));
    EXPECT_EQ(KPQuickViewController::availableSize({ 410, 210 }, 15, 15), QSizeF(393, 193));

    // A small picture at its own size, centred.
    EXPECT_DOUBLE_EQ(KPQuickViewController::fittingScale({ 200, 100 }, room), 1.0);
    auto layout = KPQuickViewController::layoutFor({ 200, 100 }, 1.0, room);
    EXPECT_EQ(layout.documentSize, QSizeF(408, 208));
    // Centred in the room: (408 - 200) / 2 = 104 and (208 - 100) / 2 = 54.
    EXPECT_EQ(layout.imageFrame, QRectF(104, 54, 200, 100));

    // A large one fitted with a margin, each side rounded up.
    const double scale = KPQuickViewController::fittingScale({ 2000, 1000 }, room);
    // Equals 95 per cent of the room's width over the picture's, 387.6 / 2000; the height alone
    // would allow 0.1976, so the width decides.
    EXPECT_NEAR(scale, 0.1938, 0.0001);
    layout = KPQuickViewController::layoutFor({ 2000, 1000 }, scale, room);
    EXPECT_EQ(layout.imageFrame.size(), QSizeF(388, 194));

    // A tiny one still shows as something to look at; enlarged, it scrolls.
    EXPECT_EQ(
        KPQuickViewController::layoutFor({ 10, 10 }, 1.0, room).imageFrame.size(), QSizeF(20, 20));
    EXPECT_EQ(
        KPQuickViewController::layoutFor({ 200, 100 }, 3.0, room).documentSize, QSizeF(600, 300));
    // An empty picture must not lead to a division by zero.
    EXPECT_DOUBLE_EQ(KPQuickViewController::fittingScale({ 0, 0 }, room), 1.0);
}

TEST(QuickView, OnlyAPictureFromAFileCanBeShownInItsFolder)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath(QStringLiteral("photo.png"));
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // The name says PNG but the content is plain text, so a refusal has to come from reading the
    // file.
    const QString text = folder.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    KPQuickViewController *quickView = KPQuickViewController::sharedController();
    ASSERT_TRUE(quickView->showWithPath(picture, nullptr, {}));
    EXPECT_EQ(quickView->path(), picture);
    EXPECT_TRUE(quickView->saveButton()->isEnabled());
    EXPECT_DOUBLE_EQ(quickView->scale(), 1.0);
    EXPECT_EQ(quickView->imageView()->size(), QSize(40, 30));

    // What cannot be read changes nothing.
    EXPECT_FALSE(quickView->showWithPath(text, nullptr, {}));
    EXPECT_FALSE(quickView->showWithPath(folder.filePath(QStringLiteral("gone.png")), nullptr, {}));
    EXPECT_EQ(quickView->path(), picture);
    EXPECT_TRUE(quickView->saveButton()->isEnabled());

    quickView->showWithImage(image, nullptr, {});
    EXPECT_TRUE(quickView->path().isEmpty());
    EXPECT_FALSE(quickView->saveButton()->isEnabled());

    // The slider scales the picture.
    quickView->scaleControl()->setValue(200);
    EXPECT_DOUBLE_EQ(quickView->scale(), 2.0);
    EXPECT_EQ(quickView->imageView()->size(), QSize(80, 60));

    quickView->windowWillClose();
    EXPECT_TRUE(quickView->path().isEmpty());
}

} // namespace
