#include "ObjectTestSupport.h"

#include "inspectors/KPListView.h"
#include "inspectors/KPObjectItemCellView.h"

#include <QScrollArea>
#include <QScrollBar>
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
    EXPECT_EQ(list.size(), QSize(200, 100));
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
    EXPECT_EQ(list.height(), 130);
}

// Rows are made only once they come into view, and kept.
TEST(ListViewTest, RowsAreMadeOnlyWhenSeen)
{
    QScrollArea area;
    area.resize(300, 300);
    auto *list = new KPListView;
    area.setWidget(list);
    list->resize(280, 0);
    const int height = KPObjectItemCellView::rowHeight();
    QList<int> made;
    list->setRows(
        200, [height](int) { return height; },
        [&made](int row) {
            made << row;
            return new KPObjectItemCellView;
        });
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    turnRunLoop();
    EXPECT_EQ(list->height(), 200 * height);
    ASSERT_FALSE(made.isEmpty());
    EXPECT_LT(made.size(), 300 / height + 3);
    EXPECT_EQ(made.first(), 0);

    area.verticalScrollBar()->setValue(area.verticalScrollBar()->maximum());
    turnRunLoop();
    EXPECT_TRUE(made.contains(199));
    EXPECT_NE(list->placedViewForRow(199), nullptr);
    EXPECT_EQ(list->placedViewForRow(199)->geometry(), list->rowFrame(199));
    EXPECT_LT(made.size(), 2 * (300 / height + 3));

    list->scrollToRow(100);
    turnRunLoop();
    EXPECT_TRUE(made.contains(100));
    // No row was made twice.
    EXPECT_EQ(QSet<int>(made.cbegin(), made.cend()).size(), made.size());
}

} // namespace
