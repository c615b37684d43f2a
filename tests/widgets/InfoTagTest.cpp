/*
 * Exercises the info tag from its text to its window: sizing, default and attributed colours, the
 * placement arithmetic, and showing, fading and hiding on a real owner window. The two placement
 * functions are static and take plain rectangles, so they are checked with fixed numbers and no
 * window. The default colour and the shared instance belong to the class, so a test that changes
 * them affects the tags made after it.
 */
#include "platform/Assertion.h"
#include "platform/NotificationCenter.h"
#include "widgets/QNInfoTag.h"

#include <QTest>
#include <QTextDocument>
#include <gtest/gtest.h>

TEST(InfoTagTest, SizesToItsTextAndWrapsLongTitles)
{
    QNInfoTag tag;
    tag.setTitle(QStringLiteral("Short"));
    tag.sizeToFit();
    const QSize shortSize = tag.size();
    EXPECT_LT(shortSize.width(), 100);
    // The title is 8 * 40 = 320 characters long. sizeToFit() is not called again: setting the
    // title on this tag has to resize it by itself, to at most 400 wide and over several lines.
    tag.setTitle(QString(QStringLiteral("wrap me ")).repeated(40));
    EXPECT_LE(tag.size().width(), 400);
    EXPECT_GT(tag.size().height(), shortSize.height() * 2);

    // A null title is ignored and the previous one stays.
    tag.setTitle(QString());
    EXPECT_TRUE(tag.title().startsWith(QStringLiteral("wrap me")));
}

TEST(InfoTagTest, DefaultsApplyToPlainTitlesOnly)
{
    QNInfoTag tag;
    QNInfoTag::setDefaultColor(QColor(Qt::red));
    tag.setTitle(QStringLiteral("Red"));
    EXPECT_EQ(tag.attributedTitle()
                  .attributesAtIndex(0)
                  .value(platform::AttributedString::ForegroundColor)
                  .value<QColor>(),
        QColor(Qt::red));
    // The default is static and would colour the plain titles of later tests, so it is cleared
    // here. A fresh title then has to come out with no colour attribute at all.
    QNInfoTag::setDefaultColor(std::nullopt);
    tag.setTitle(QStringLiteral("Plain"));
    EXPECT_FALSE(tag.attributedTitle().attributesAtIndex(0).contains(
        platform::AttributedString::ForegroundColor));

    platform::AttributedString rich(QStringLiteral("Green"),
        { { platform::AttributedString::ForegroundColor, QColor(Qt::green) } });
    tag.setAttributedTitle(rich);
    EXPECT_EQ(tag.attributedTitle()
                  .attributesAtIndex(0)
                  .value(platform::AttributedString::ForegroundColor)
                  .value<QColor>(),
        QColor(Qt::green));
    EXPECT_THROW(tag.setBackgroundColor(QColor()), platform::InternalInconsistency);
}

TEST(InfoTagTest, PlacementBesideTheRectangle)
{
    const QSize view(300, 200);
    // The first tag sits at the rectangle's left and bottom, 10 + 20 = 30. In the second case 200
    // + 30 passes the view's height of 200, so y is 180 - 30 = 150 and x is the centre 130 less 90
    // / 3, which is 100. In the third, 260 + 90 passes 300, so x becomes 300 - 90 = 210.
    const QSize tag(90, 30);
    // Room below.
    EXPECT_EQ(QNInfoTag::placementForRect({ 10, 10, 50, 20 }, view, tag), QPoint(10, 30));
    // Near the bottom: above, a third of the tag left of the centre.
    EXPECT_EQ(QNInfoTag::placementForRect({ 100, 180, 60, 20 }, view, tag), QPoint(100, 150));
    // Near the right: pulled in to end at the view's edge.
    EXPECT_EQ(QNInfoTag::placementForRect({ 260, 10, 30, 20 }, view, tag), QPoint(210, 30));
    // Larger than the view: below, as it is.
    EXPECT_EQ(
        QNInfoTag::placementForRect({ 260, 10, 30, 20 }, view, QSize(400, 30)), QPoint(260, 30));
}

TEST(InfoTagTest, WindowStaysOnTheScreen)
{
    const QRect screen(0, 0, 1000, 800);
    // The right side keeps a gap of 5: 1000 - 100 - 5 = 895. The left side is held at 0 without a
    // gap.
    EXPECT_EQ(
        QNInfoTagWindow::adjustedFrame({ 950, 100, 100, 30 }, screen), QRect(895, 100, 100, 30));
    EXPECT_EQ(
        QNInfoTagWindow::adjustedFrame({ -20, 100, 100, 30 }, screen), QRect(0, 100, 100, 30));
    // The top keeps the gap of 5, while the bottom does not: 800 - 30 = 770.
    EXPECT_EQ(QNInfoTagWindow::adjustedFrame({ 50, -10, 100, 30 }, screen), QRect(50, 5, 100, 30));
    EXPECT_EQ(
        QNInfoTagWindow::adjustedFrame({ 50, 790, 100, 30 }, screen), QRect(50, 770, 100, 30));
    EXPECT_EQ(
        QNInfoTagWindow::adjustedFrame({ 900, 100, 1200, 30 }, screen), QRect(900, 100, 1200, 30));
}

TEST(InfoTagTest, ShowHideFadeAndOwnerWindow)
{
    QWidget owner;
    owner.resize(300, 200);
    owner.show();
    QNInfoTag tag;
    int willHide = 0;
    // The lambda holds a reference to a local counter, so the observer is removed before the test
    // returns.
    platform::NotificationCenter::defaultCenter().addObserver(&tag, QNInfoTag::WillHideNotification,
        &tag, [&](const platform::Notification &) { ++willHide; });
    tag.setTitle(QStringLiteral("Tag"));
    tag.showWithAlignRelativeToRect({ 10, 10, 50, 20 }, &owner);
    EXPECT_TRUE(tag.isVisible());
    EXPECT_EQ(tag.window(), &owner);
    EXPECT_EQ(tag.tagWindow()->pos(), owner.mapToGlobal(QPoint(10, 30)));

    tag.hideWithFadeOutEffect();
    // The notification and the loss of the owner window come at once, while the tag's own window
    // is still fading.
    EXPECT_EQ(willHide, 1);
    EXPECT_EQ(tag.window(), nullptr);
    EXPECT_TRUE(tag.tagWindow()->isFadingOut());
    // Waiting for the opacity to drop makes sure that the next show interrupts a fade under way.
    // It has to stop the fade and restore full opacity.
    EXPECT_TRUE(QTest::qWaitFor([&] { return tag.tagWindow()->windowOpacity() < 1.0; }, 2000));
    tag.showWithTopLeft(QPoint(20, 20));
    EXPECT_FALSE(tag.tagWindow()->isFadingOut());
    EXPECT_EQ(tag.tagWindow()->windowOpacity(), 1.0);

    tag.hideWithFadeOutEffect();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tag.isVisible(); }, 2000));
    EXPECT_FALSE(tag.isVisible());
    // A completed fade also puts the opacity back, ready for the next show.
    EXPECT_EQ(tag.tagWindow()->windowOpacity(), 1.0);
    platform::NotificationCenter::defaultCenter().removeObserver(&tag);
}

TEST(InfoTagTest, LastMadeTagIsShared)
{
    auto first = std::make_unique<QNInfoTag>();
    auto second = std::make_unique<QNInfoTag>();
    EXPECT_EQ(QNInfoTag::sharedInstance(), second.get());
    // Destroying an older tag leaves the shared one alone. Destroying the shared one still leaves
    // a non-null answer.
    first.reset();
    EXPECT_EQ(QNInfoTag::sharedInstance(), second.get());
    second.reset();
    EXPECT_NE(QNInfoTag::sharedInstance(), nullptr);
}
