/*
 * Checks the thumbnail grid through its layout numbers, its selection, the range it draws and its
 * accessible table, and then the geometry of a single cell. Source supplies the items, and the
 * fixture shows a grid whose viewport is exactly as wide as the widget, which the expected
 * coordinates depend on. Unless a test changes them, the margin is 10, a thumbnail 64 × 64 and the
 * gap 8, so columns and rows repeat every 72. After changing the item count a test calls
 * reloadData() before it looks at the result.
 */
#include "media/KPGridImageView.h"
#include "platform/NotificationCenter.h"

#include <QAccessible>
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace thumbnailgridtest {

// Gives each item the same blue picture and its own index as the title, so a title read back tells
// which item was asked for.
class Source : public KPGridImageDataSource
{
public:
    int count = 10;
    int numberOfItemsGridImageView(KPGridImageView *) override { return count; }
    QImage gridImageViewObjectValueForIndex(KPGridImageView *, int) override
    {
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        return image;
    }
    QString gridImageViewInfoForIndex(KPGridImageView *, int index) override
    {
        return QString::number(index);
    }
    // Notes the index asked for, NotFound included, and returns no menu, so that no popup opens
    // and blocks the test.
    QMenu *gridImageViewMenuForIndex(KPGridImageView *, int index) override
    {
        menusAsked << index;
        return nullptr;
    }
    QList<int> menusAsked;
};

class ThumbnailGridTest : public ::testing::Test
{
protected:
    // A frame or a vertical scroll bar would take width from the viewport and shift the columns,
    // so both are turned off before the first layout.
    void SetUp() override
    {
        grid.setFrameShape(QFrame::NoFrame);
        grid.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        grid.setDataSource(&source);
        grid.show();
        setVisibleWidth(300);
    }
    // The pending events are run first so that the viewport has its new size when the layout is
    // made again. The assertion guards the coordinates expected by the tests; when it fails, it
    // leaves this helper and not the test.
    void setVisibleWidth(int width)
    {
        grid.resize(width, 200);
        QCoreApplication::processEvents();
        ASSERT_EQ(grid.viewport()->width(), width);
        grid.reloadData();
    }
    QList<qreal> rowX(int count)
    {
        QList<qreal> xs;
        for (int i = 0; i < count; ++i)
            xs << grid.rectAtItemIndex(i).x();
        return xs;
    }
    // Sends a press without a release, straight to the viewport, so the tests expect selection and
    // action from the press itself. The point is in viewport coordinates.
    void click(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent press(
            QEvent::MouseButtonPress, at, grid.viewport()->mapToGlobal(at), button, button, {});
        QCoreApplication::sendEvent(grid.viewport(), &press);
    }

    // Declared before the grid, so it is destroyed after it: the grid is given a pointer to it.
    Source source;
    KPGridImageView grid;
};

// At a width of 300 the margins leave 280, which four columns fill exactly: 4 × 64 + 3 × 8 = 280.
// Ten items then need three rows.
TEST_F(ThumbnailGridTest, ItemsAreLaidOutInColumnsToTheVisibleWidth)
{
    EXPECT_EQ(grid.column(), 4);
    EXPECT_EQ(grid.row(), 3);
    EXPECT_EQ(rowX(4), QList<qreal>({ 10, 82, 154, 226 }));
    EXPECT_EQ(grid.rectAtItemIndex(0), QRectF(10, 10, 64, 64));
    // Item 4 opens the second row: 10 + 64 + 8 = 82.
    EXPECT_EQ(grid.rectAtItemIndex(4).y(), 82);
    EXPECT_EQ(grid.contentHeight(), 228); // 2 × 10 + 3 × 64 + 2 × 8, more than the 200 visible
    // Index 10 is one past the last item and gives an empty rectangle.
    EXPECT_EQ(grid.rectAtItemIndex(10), QRectF());
    EXPECT_EQ(grid.itemIndexAtPoint(QPointF(85, 15)), 1);
    // The first column ends at 74 and the second starts at 82, so 78 hits neither.
    EXPECT_EQ(grid.itemIndexAtPoint(QPointF(78, 15)), KPGridImageView::NotFound)
        << "between columns";

    grid.setStretch(true);
    grid.reloadData();
    EXPECT_EQ(rowX(4), QList<qreal>({ 10, 82, 154, 226 })) << "gap floor((280 - 256) / 3) = 8";
    // The width inside the margins is now 290, and 290 - 256 = 34 shared by three gaps gives 11
    // each, rounded down. Columns repeat every 75, and the one pixel left over is not used.
    setVisibleWidth(310);
    EXPECT_EQ(rowX(4), QList<qreal>({ 10, 85, 160, 235 })) << "gap 11";
    // Inside the margins 50 remain, less than one thumbnail, and the grid still keeps one column.
    setVisibleWidth(70);
    EXPECT_EQ(grid.column(), 1) << "one column divides by 1, never by 0";
    EXPECT_EQ(grid.rectAtItemIndex(1).x(), 10);

    // A margin change waits for the next layout; a size change does not.
    setVisibleWidth(300);
    grid.setMargin(20);
    EXPECT_EQ(grid.rectAtItemIndex(0).x(), 10);
    // This lays the grid out at once and so brings in the waiting margin of 20 as well.
    grid.setThumbSize(QSizeF(50, 50));
    EXPECT_EQ(grid.rectAtItemIndex(0), QRectF(20, 20, 50, 50));
    // The 260 is the width of 300 less two margins of 20; each column gets half of it and gives up
    // the gap of 8.
    grid.adjustForColumns(2);
    EXPECT_EQ(grid.thumbSize(), QSizeF(122, 122)); // ceil(260 / 2) - 8
}

TEST_F(ThumbnailGridTest, ClicksSelectAndAnEmptySelectionFallsBackToTheFirstItem)
{
    grid.show();
    QSignalSpy actions(&grid, &KPGridImageView::action);
    int notices = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPGridImageView::selectionDidChangeNotification, nullptr,
        [&](const platform::Notification &) { ++notices; });
    click(QPoint(90, 20));
    EXPECT_EQ(grid.selectedIndexes(), QSet<int>({ 1 }));
    EXPECT_EQ(actions.count(), 1);
    // More than one notice for a click is accepted; the test asks that there is at least one.
    EXPECT_GT(notices, 0);
    // The point lies in the third row, y 154 to 218, which holds just items 8 and 9 at the left,
    // so the click hits no item.
    click(QPoint(290, 190));
    EXPECT_EQ(grid.selectedIndexes(), QSet<int>({ 0 })) << "no empty selection";
    EXPECT_EQ(actions.count(), 2) << "the action still goes";
    grid.setAllowsEmptySelection(true);
    click(QPoint(290, 190));
    EXPECT_TRUE(grid.selectedIndexes().isEmpty());
    grid.setAllowsMultipleSelection(true);
    grid.selectItemAtIndex(2);
    grid.selectItemAtIndex(5);
    // Item 5 is both the latest pick and the highest index, so this does not settle which of the
    // two counts.
    EXPECT_EQ(grid.selectedItem(), 5);
    // Turning multiple selection off goes back to item 0 instead of keeping item 5, even though an
    // empty selection is allowed by now.
    grid.setAllowsMultipleSelection(false);
    EXPECT_EQ(grid.selectedIndexes(), QSet<int>({ 0 }));
    grid.selectItemAtIndex(99);
    EXPECT_EQ(grid.selectedIndexes(), QSet<int>({ 0 })) << "past the end is ignored";

    // A right click asks for a menu over an item and over empty space alike,
    // and sends no action.
    click(QPoint(90, 20), Qt::RightButton);
    click(QPoint(290, 190), Qt::RightButton);
    EXPECT_EQ(source.menusAsked, QList<int>({ 1, KPGridImageView::NotFound }));
    // The three are the left clicks above; neither the right clicks nor selectItemAtIndex() added
    // one.
    EXPECT_EQ(actions.count(), 3);
}

TEST_F(ThumbnailGridTest, OnlyItemsNearTheVisibleRectangleAreDrawn)
{
    source.count = 100;
    grid.resize(300, 210);
    QCoreApplication::processEvents();
    grid.reloadData();
    // With 210 visible and 20 more allowed, the limit is 230: the row at 226 is in, the next one
    // at 298 is out. Four rows of four make 16.
    EXPECT_EQ(grid.visibleItemIndexes().first(), 0);
    EXPECT_EQ(grid.visibleItemIndexes().size(), 16)
        << "rows at y 10, 82, 154 and 226 (within 20 of the bottom)";
    grid.verticalScrollBar()->setValue(300);
    // Item 12 opens the row from y 226 to 290, whose lower edge is within 20 of the scrolled top
    // at 300. The row before it ends at 218 and is left out.
    EXPECT_EQ(grid.visibleItemIndexes().first(), 12) << "the row at 298 (within 20 of the top)";
}

// Assistive tools see a table laid out as the grid is, whose cells can be
// pressed like a click and tell which one has the focus.
TEST_F(ThumbnailGridTest, AccessibilitySeesATableOfTheThumbnails)
{
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(&grid);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->role(), QAccessible::Table);
    EXPECT_EQ(table->childCount(), 10);
    QAccessibleTableInterface *rows = table->tableInterface();
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->columnCount(), 4);
    // Row 1, column 2 is index 1 × 4 + 2 = 6. Comparing pointers below also requires the table to
    // hand out the same interface for a cell each time.
    QAccessibleInterface *seventh = rows->cellAt(1, 2);
    ASSERT_TRUE(seventh);
    EXPECT_EQ(seventh, table->child(6));
    EXPECT_EQ(rows->cellAt(2, 2), table->child(10)) << "past the last item: none";
    EXPECT_EQ(seventh->role(), QAccessible::Cell);
    EXPECT_EQ(seventh->text(QAccessible::Name), QStringLiteral("6"));
    EXPECT_EQ(seventh->rect().size(), QSize(64, 64));
    EXPECT_EQ(table->indexOfChild(seventh), 6);
    // Both rect() and childAt() work in screen coordinates, so the centre can be passed on
    // unchanged.
    EXPECT_EQ(table->childAt(seventh->rect().center().x(), seventh->rect().center().y()), seventh);
    ASSERT_TRUE(seventh->tableCellInterface());
    EXPECT_EQ(seventh->tableCellInterface()->rowIndex(), 1);
    EXPECT_EQ(seventh->tableCellInterface()->columnIndex(), 2);
    EXPECT_EQ(seventh->tableCellInterface()->table(), table);

    // Press: the item selected, and the action sent.
    QSignalSpy actions(&grid, &KPGridImageView::action);
    // Another item is selected first, so that the press has to replace a selection. The spy is
    // already listening and the count of 1 below shows that this call sends no action.
    grid.selectItemAtIndex(2);
    ASSERT_TRUE(seventh->actionInterface());
    EXPECT_EQ(seventh->actionInterface()->actionNames(),
        QStringList { QAccessibleActionInterface::pressAction() });
    seventh->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(grid.selectedIndexes(), QSet<int>({ 6 }));
    EXPECT_EQ(actions.count(), 1);
    EXPECT_TRUE(seventh->state().selected);
    EXPECT_EQ(rows->selectedCells(), QList<QAccessibleInterface *>({ seventh }));

    // The selected cell is the focused one while the grid has the focus.
    EXPECT_TRUE(seventh->state().focusable);
    grid.clearFocus();
    EXPECT_FALSE(seventh->state().focused);
    // A widget has the focus only while its window is active, and activation may take a few
    // events, hence the wait below.
    QApplication::setActiveWindow(&grid);
    grid.setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.hasFocus(); }));
    EXPECT_TRUE(seventh->state().focused);
    EXPECT_FALSE(table->child(2)->state().focused);
    // The accessible focus moves with the selection while the keyboard focus stays on the grid.
    grid.selectItemAtIndex(3);
    EXPECT_TRUE(table->child(3)->state().focused);
    EXPECT_FALSE(seventh->state().focused);

    source.count = 3;
    grid.reloadData();
    EXPECT_EQ(table->childCount(), 3);
    EXPECT_EQ(rows->rowCount(), 1);
}

// The item is 100 wide and 120 high: the picture gets a square of the full width at the top, and
// the title starts 2 below it.
TEST(ThumbnailCellTest, GeometryOfTheImageAndTheTitle)
{
    const QRectF item(0, 0, 100, 120);
    EXPECT_EQ(KPThumbnailCell::imageSquare(item), QRectF(0, 0, 100, 100));
    EXPECT_EQ(KPThumbnailCell::titleFrame(item), QRectF(0, 102, 100, 19));
    KPThumbnailCell cell;
    QImage picture(400, 200, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    cell.setImage(picture);
    // The picture is twice as wide as high, so the width of 80 is the limit and the height follows
    // as 40.
    EXPECT_EQ(cell.imageSizeForCellSize(QSizeF(92, 92)), QSizeF(80, 40)); // box 80 × 84
    // The same 80 × 40 is centred in the frame: (100 - 80) / 2 = 10 and (100 - 40) / 2 = 30.
    EXPECT_EQ(cell.imageFrameWithFrame(QRectF(0, 0, 100, 100)), QRectF(10, 30, 80, 40));
    // A frame too small for the inner spacing is returned as it is, instead of a size below zero.
    EXPECT_EQ(cell.imageFrameWithFrame(QRectF(0, 0, 6, 6)), QRectF(0, 0, 6, 6));
    QImage small(10, 5, QImage::Format_ARGB32);
    // Its pixels are left unset, as just its size of 10 × 5 counts here; it grows eightfold to the
    // same 80 × 40.
    cell.setImage(small);
    EXPECT_EQ(cell.imageSizeForCellSize(QSizeF(92, 92)), QSizeF(80, 40))
        << "enlarged as well as reduced";
    EXPECT_EQ(cell.dragImageWithFrame(QRectF(0, 0, 100, 100)).size(), QSize(80, 40));

    // Drawn: the picture where its frame says; an empty title draws nothing below.
    cell.setImage(picture);
    QImage canvas(100, 120, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    cell.drawWithFrame(painter, item, nullptr);
    painter.end();
    // The picture covers y 30 to 70 of the square, so y 50 is inside it and y 20 is above.
    EXPECT_EQ(canvas.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(50, 20), QColor(Qt::white));
    // Samples every seventh pixel along y 110, inside the title frame that starts at 102.
    for (int x = 0; x < 100; x += 7)
        EXPECT_EQ(canvas.pixelColor(x, 110), QColor(Qt::white));
}

} // namespace thumbnailgridtest
