/*
 * Exercises two scroll views: one whose header slides in and out, and one that keeps its vertical
 * position in step with another. Header changes are followed through the notification centre,
 * because the slide ends some time after the call that starts it. Linked views are driven by
 * setting one scroll bar and reading the other, with and without a viewport that reports a
 * correction.
 */
#include "platform/NotificationCenter.h"
#include "widgets/KPExtScrollView.h"
#include "widgets/QNSynchroScrollView.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace scrollviewstest {

// A viewport with a 20-point header, as the Gantt chart's.
class HeaderViewport : public QWidget, public NSClipViewSyncScroll
{
public:
    double scrollCorrection() const override { return 20; }
};

QWidget *tallContent()
{
    // Far taller than the 200-point views, so there is plenty to scroll.
    auto *content = new QWidget;
    content->resize(200, 2000);
    return content;
}

} // namespace scrollviewstest

using namespace scrollviewstest;

TEST(ExtScrollViewTest, HeaderSlidesInAndOutAnnouncingEachOnce)
{
    KPExtScrollView view;
    view.resize(300, 200);
    view.setWidget(tallContent());
    auto *search = new QLineEdit;
    view.setHeaderView(search);
    view.show();
    QStringList notices;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    // The empty name subscribes to whatever the view posts, so an unexpected or repeated notice
    // would show up in the list too.
    center.addObserver(
        &view, QString(), &view, [&](const platform::Notification &n) { notices << n.name; });

    view.showHeader();
    // A second call during the slide must neither restart it nor announce the header twice.
    view.showHeader();
    EXPECT_TRUE(view.isHeaderInstalled());
    // The header counts as installed at once, but the notice waits for the end of the slide.
    EXPECT_TRUE(notices.isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !notices.isEmpty(); }, 1000));
    EXPECT_EQ(notices, QStringList { KPExtScrollView::HeaderDidShowNotification });
    // QRect::bottom() is the last row inside the rectangle, hence the 1: the viewport starts right
    // below the header.
    EXPECT_EQ(view.headerClipView()->geometry().bottom() + 1, view.viewport()->geometry().top());
    EXPECT_GT(view.viewport()->geometry().top(), search->sizeHint().height() - 1);

    view.toggleHeader();
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.size() == 2; }, 1000));
    EXPECT_EQ(notices.last(), KPExtScrollView::HeaderDidHideNotification);
    EXPECT_FALSE(view.isHeaderInstalled());
    // Hiding keeps the header view, so the next toggle can bring the same one back.
    EXPECT_EQ(view.headerView(), search);

    view.toggleHeader();
    EXPECT_TRUE(view.isHeaderInstalled());
    EXPECT_TRUE(QTest::qWaitFor([&] { return notices.size() == 3; }, 1000));
    // The observer holds a reference to the local list, which is destroyed before the view.
    center.removeObserver(&view);
}

TEST(SynchroScrollViewTest, LinkedViewsFollowEachOtherWithCorrections)
{
    QNSynchroScrollView outline;
    QNSynchroScrollView gantt;
    for (QNSynchroScrollView *view : { &outline, &gantt }) {
        view->resize(200, 200);
        view->setWidget(tallContent());
        view->show();
    }
    // The link is set in both directions, so a move of either view reaches the other and the
    // exchange must still settle.
    outline.setSynchronizedScrollView(&gantt);
    gantt.setSynchronizedScrollView(&outline);
    gantt.verticalScrollBar()->setValue(300);
    EXPECT_EQ(outline.verticalScrollBar()->value(), 300);
    outline.verticalScrollBar()->setValue(120);
    EXPECT_EQ(gantt.verticalScrollBar()->value(), 120);

    // The followed view's header: 20 less; the following view's: 20 more.
    QNSynchroScrollView follower;
    follower.resize(200, 200);
    follower.setWidget(tallContent());
    follower.setViewport(new HeaderViewport);
    follower.setSynchronizedScrollView(&gantt);
    gantt.verticalScrollBar()->setValue(400);
    // The follower's own correction is added: 400 + 20 = 420.
    EXPECT_EQ(follower.verticalScrollBar()->value(), 420);

    // Following a view whose viewport has the header: 20 less.
    QNSynchroScrollView plain;
    plain.resize(200, 200);
    plain.setWidget(tallContent());
    plain.setSynchronizedScrollView(&follower);
    follower.verticalScrollBar()->setValue(500);
    // Here the correction belongs to the followed view and is taken off: 500 - 20 = 480.
    EXPECT_EQ(plain.verticalScrollBar()->value(), 480);

    follower.setSynchronizedScrollView(nullptr);
    gantt.verticalScrollBar()->setValue(100);
    // Still the 500 set above, since the link is gone.
    EXPECT_EQ(follower.verticalScrollBar()->value(), 500);
}
