/*
 * Checks the container that stacks a pane's sections: how tile sizes and places them, how the
 * titled header folds them, how modifier clicks reach sibling containers, and the notice sent when
 * a view gets a parent. Sections are plain child widgets, and their size and horizontal size
 * policy are what tile works from.
 */
#include "inspectors/KPInspectorView.h"
#include "platform/NotificationCenter.h"

#include <QFontMetricsF>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The horizontal policy carries the choice: Expanding makes tile stretch the section to the
// container's width, Preferred leaves its own width alone.
QWidget *section(QWidget *parent, int width, int height, bool stretches)
{
    auto *made = new QWidget(parent);
    made->resize(width, height);
    made->setSizePolicy(
        stretches ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    return made;
}

TEST(InspectorView, TilesTopDownAtTheWidestWidth)
{
    KPInspectorView view;
    QWidget *first = section(&view, 100, 20, false);
    QWidget *second = section(&view, 150, 30, true);
    QWidget *third = section(&view, 120, 10, false);
    view.tile();
    // The width is the widest section's, 150, and the height the sum 20 + 30 + 10 = 60. Each
    // section starts where the one above it ends.
    EXPECT_EQ(view.size(), QSize(150, 60));
    EXPECT_EQ(first->geometry(), QRect(0, 0, 100, 20));
    EXPECT_EQ(second->geometry(), QRect(0, 20, 150, 30));
    EXPECT_EQ(third->geometry(), QRect(0, 50, 120, 10));
    first->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view.tile();
    EXPECT_EQ(first->width(), 150);

    // Nested containers reflow outward.
    KPInspectorView outer;
    // Only the inner view is tiled by hand; the outer one takes its new size from that.
    auto *inner = new KPInspectorView(&outer);
    section(inner, 80, 25, false);
    inner->tile();
    EXPECT_EQ(outer.size(), QSize(80, 25));
}

// The old look: a header of the title's height plus 2, the sections 4
// points below it and 4 points at the bottom; collapsed, the header alone.
TEST(InspectorView, TitledHeaderCollapsesOnClicks)
{
    KPInspectorView view;
    view.setTitle(QStringLiteral("Size"));
    view.setNewLook(false);
    QWidget *only = section(&view, 200, 50, false);
    view.tile();
    const int header = int(view.headerHeight());
    EXPECT_GT(header, 2);
    EXPECT_EQ(only->y(), header + 4);
    EXPECT_EQ(view.height(), header + 4 + 50 + 4);

    view.setCollapsed(true);
    EXPECT_TRUE(only->isHidden());
    EXPECT_EQ(view.height(), header);
    // The new look has no header to click, so it opens a collapsed view, and the view is still
    // open when the old look returns.
    view.setNewLook(true);
    EXPECT_FALSE(view.isCollapsed());
    EXPECT_EQ(view.headerHeight(), 0);
    view.setNewLook(false);

    // Only the header strip reacts: y = 20 lies below it and y = 10 within it.
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 20));
    EXPECT_FALSE(view.isCollapsed()) << "below the header strip";
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(50, 10));
    EXPECT_TRUE(view.isCollapsed());
}

TEST(InspectorView, ModifierClicksSetEverySibling)
{
    QWidget parent;
    QList<KPInspectorView *> views;
    for (int i = 0; i < 4; ++i) {
        auto *view = new KPInspectorView(&parent);
        view->setTitle(QStringLiteral("Section %1").arg(i));
        view->setNewLook(false);
        section(view, 100, 30, false);
        view->tile();
        views << view;
    }
    // One sibling starts out collapsed to show that the Alt click gives them all the clicked
    // view's new state; toggling each would have opened this one.
    views[2]->setCollapsed(true);
    QTest::mouseClick(views[0], Qt::LeftButton, Qt::AltModifier, QPoint(50, 5));
    for (KPInspectorView *view : views)
        EXPECT_TRUE(view->isCollapsed());
    // Control opens the clicked view and leaves its siblings closed.
    QTest::mouseClick(views[1], Qt::LeftButton, Qt::ControlModifier, QPoint(50, 5));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(views[i]->isCollapsed(), i != 1) << i;
}

TEST(InspectorView, JoiningAParentIsAnnounced)
{
    KPInspectorView view;
    QWidget window;
    int notices = 0;
    QObject observer;
    // Listens to this view alone, so the count cannot include other containers.
    platform::NotificationCenter::defaultCenter().addObserver(&observer,
        KPInspectorView::DidMoveToWindowNotification, &view,
        [&notices](const platform::Notification &) { ++notices; });
    view.setParent(&window);
    EXPECT_EQ(notices, 1);
    // Losing the parent sends no notice. It also has to happen before the end of the test: window
    // is destroyed first and would delete its child, which lives on the stack.
    view.setParent(nullptr);
    EXPECT_EQ(notices, 1);
}

} // namespace
