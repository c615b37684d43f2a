/*
 * Adds plain widgets to a list view and checks that it stacks them in one deferred pass, then
 * restacks when one of them grows.
 */
#include "ObjectTestSupport.h"

#include "inspectors/KPListView.h"

#include <QSignalSpy>
#include <QTest>

using namespace objecttest;

namespace {

TEST(ListViewTest, SubviewsAddedInOneTurnTileOnceAsWideAsTheWidest)
{
    KPListView list;
    QSignalSpy tiles(&list, &KPListView::tiled);
    const int widths[] = { 120, 200, 80, 150, 90 };
    QList<QWidget *> views;
    for (int width : widths) {
        auto *view = new QWidget(&list);
        view->setSizePolicy(
            width == 80 ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
        view->resize(width, 20);
        views << view;
    }
    EXPECT_TRUE(list.isTilePending());
    turnRunLoop();
    EXPECT_EQ(tiles.count(), 1);
    // The widest view gives 200, and five views of 20 give 100.
    EXPECT_EQ(list.size(), QSize(200, 100));
    // Three views of 20 lie above the fourth.
    EXPECT_EQ(views[3]->pos(), QPoint(0, 60));
    // Only the expanding one takes the list's width.
    EXPECT_EQ(views[2]->width(), 200);
    EXPECT_EQ(views[0]->width(), 120);

    // A subview growing restacks those below it.
    list.show();
    turnRunLoop();
    views[0]->resize(120, 50);
    turnRunLoop();
    EXPECT_EQ(views[1]->y(), 50);
    // One view of 50 and four of 20 make 130.
    EXPECT_EQ(list.height(), 130);
}

} // namespace
