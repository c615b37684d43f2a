#include "platform/NotificationCenter.h"
#include "widgets/QNCompositing.h"
#include "widgets/QNPopoverController.h"

#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <QTest>
#include <gtest/gtest.h>

namespace popovertest {

const QRect screen(0, 0, 1000, 800);

class PopoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        popover = QNPopoverController::sharedInstance();
        content = new QWidget(&owner);
        content->resize(200, 100);
        popover->setContentView(content);
    }

    void TearDown() override { popover->dismissPopover(); }

    QNPopoverController *popover = nullptr;
    QWidget owner;
    QWidget *content = nullptr;
};

} // namespace popovertest

using namespace popovertest;

TEST_F(PopoverTest, ContentSizesTheWindow)
{
    EXPECT_EQ(popover->window()->size(), QSize(250, 150));
    EXPECT_EQ(content->pos(), QPoint(25, 25));
    EXPECT_EQ(content->parentWidget(), popover->window());
    EXPECT_FALSE(popover->popoverVisible());
}

TEST_F(PopoverTest, SideChoiceAndArrowOffset)
{
    // Middle of the screen: below, arrow on top, centred.
    EXPECT_EQ(popover->constructPopoverForRect({ 490, 390, 20, 20 }, screen), QPoint(375, 410));
    EXPECT_EQ(popover->popoverArrowDirection(), QNPopoverArrow::Top);
    EXPECT_EQ(popover->frameView()->arrowOffset(), 0);

    // Near the left edge: still below, moved right by the overflow, the
    // arrow moved left by as much.
    const QPoint origin = popover->constructPopoverForRect({ 40, 390, 20, 20 }, screen);
    EXPECT_EQ(popover->popoverArrowDirection(), QNPopoverArrow::Top);
    const qreal offset = popover->frameView()->arrowOffset();
    EXPECT_EQ(offset, 60);
    EXPECT_EQ(origin, QPoint(-75 + 60, 410));
    const QRectF arrow = popover->frameView()->rects()[8];
    EXPECT_DOUBLE_EQ(origin.x() + arrow.center().x(), 50);

    // Near the bottom: to the right; near the bottom right: to the left.
    popover->constructPopoverForRect({ 400, 760, 20, 20 }, screen);
    EXPECT_EQ(popover->popoverArrowDirection(), QNPopoverArrow::Left);
    popover->constructPopoverForRect({ 960, 760, 20, 20 }, screen);
    EXPECT_EQ(popover->popoverArrowDirection(), QNPopoverArrow::Right);
    // Nowhere but above.
    const QRect wide(0, 700, 1000, 60);
    EXPECT_EQ(popover->constructPopoverForRect(wide, screen), QPoint(375, 550));
    EXPECT_EQ(popover->popoverArrowDirection(), QNPopoverArrow::Bottom);
}

// A side asked for is tried first; without room there the usual order holds.
TEST_F(PopoverTest, APreferredSideComesFirstWhereItFits)
{
    const struct
    {
        const char *where;
        QRect target;
        QNPopoverArrow expected;
    } cases[] = {
        { "room on the right", { 490, 390, 20, 20 }, QNPopoverArrow::Left },
        { "at the right edge", { 960, 390, 20, 20 }, QNPopoverArrow::Top },
    };
    for (const auto &each : cases) {
        popover->constructPopoverForRect(each.target, screen, QNPopoverArrow::Left);
        EXPECT_EQ(popover->popoverArrowDirection(), each.expected) << each.where;
    }
}

TEST_F(PopoverTest, FrameRectangles)
{
    QNPopoverBackView *back = popover->frameView();
    back->setArrowDirection(QNPopoverArrow::Top);
    back->setArrowOffset(0);
    const auto &rects = back->rects();
    EXPECT_EQ(rects[2], QRectF(15, 15, 20, 20));
    EXPECT_EQ(rects[3], QRectF(35, 15, 180, 10));
    EXPECT_EQ(rects[8], QRectF(125 - 15.5, 0, 31, 16));
}

TEST_F(PopoverTest, DismissingPostsAroundDroppingContentAndWindow)
{
    QStringList order;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(&owner, QNPopoverController::WillHideNotification, popover,
        [&](const platform::Notification &) {
            order << QStringLiteral("will") + (popover->contentView() ? "+" : "-");
        });
    center.addObserver(&owner, QNPopoverController::DidHideNotification, popover,
        [&](const platform::Notification &) {
            order << QStringLiteral("did") + (popover->contentView() ? "+" : "-");
        });
    owner.show();
    popover->presentPopoverFromRect({ 10, 10, 5, 5 }, &owner);
    EXPECT_TRUE(popover->popoverVisible());
    popover->dismissPopover();
    EXPECT_EQ(order, (QStringList { QStringLiteral("will+"), QStringLiteral("did-") }));
    EXPECT_EQ(content->parentWidget(), &owner);
    EXPECT_FALSE(content->isVisible());
    center.removeObserver(&owner);
}

TEST_F(PopoverTest, PresentingInAWindowDismissesAVisiblePopoverFirst)
{
    owner.show();
    popover->presentPopoverFromRect({ 10, 10, 5, 5 }, &owner);
    popover->presentPopoverFromRectInWindow({ 10, 10, 5, 5 }, &owner);
    EXPECT_EQ(popover->contentView(), nullptr);
    EXPECT_EQ(popover->window()->size(), QSize(60, 60));
}

// Without a compositor a translucent window's clear pixels show black: the
// popover is then opaque and cut to its panel's shape; with one it stays
// translucent and whole.
TEST_F(PopoverTest, WithoutACompositorThePopoverIsCutToItsShape)
{
    owner.show();
    for (const bool composited : { false, true }) {
        QNCompositing::setAnswer(composited);
        popover->setContentView(content);
        popover->presentPopoverFromRect({ 10, 10, 5, 5 }, &owner);
        QWidget *window = popover->window();
        EXPECT_EQ(window->testAttribute(Qt::WA_TranslucentBackground), composited);
        const QRegion mask = window->mask();
        if (composited) {
            EXPECT_TRUE(mask.isEmpty());
        } else {
            EXPECT_FALSE(mask.contains(QPoint(1, 1)));
            EXPECT_FALSE(mask.contains(QPoint(window->width() - 2, window->height() - 2)));
            EXPECT_TRUE(mask.contains(window->rect().center()));
        }
        popover->dismissPopover();
    }
    QNCompositing::setAnswer(std::nullopt);
}

// The shape is cut before the popover shows, while its resize is still
// pending: it follows the size given, not the one last shown (a popover
// reopened taller kept the old cut and hid its lower rows).
TEST(PopoverBackViewTest, TheOutlineFollowsASizeGivenWhileHidden)
{
    QNPopoverBackView back;
    back.resize(120, 60);
    EXPECT_LE(back.outline().boundingRect().height(), 60);
    back.resize(120, 200);
    EXPECT_GT(back.outline().boundingRect().height(), 150);
}

// A popover never leaves the screen: content taller than the screen scrolls
// inside it, and a target with no room on any side gets the popover over it.
TEST_F(PopoverTest, ThePopoverStaysOnTheScreen)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    owner.setGeometry(available);
    owner.show();
    QWidget *tall = new QWidget(&owner);
    tall->resize(200, available.height() * 3);
    popover->setContentView(tall);
    popover->presentPopoverFromRect({ 10, 10, 5, 5 }, &owner);
    QWidget *window = popover->window();
    EXPECT_TRUE(available.contains(window->frameGeometry())) << window->height();
    auto *scroller = window->findChild<QScrollArea *>();
    ASSERT_TRUE(scroller);
    EXPECT_EQ(scroller->widget(), tall);
    EXPECT_GT(scroller->verticalScrollBar()->maximum(), 0);
    popover->dismissPopover();
    EXPECT_EQ(tall->parentWidget(), &owner);

    popover->setContentView(content);
    popover->presentPopoverFromRect(owner.rect(), &owner);
    EXPECT_TRUE(available.contains(popover->window()->frameGeometry()));
}

