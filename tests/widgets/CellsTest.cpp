/*
 * Checks the geometry, sizing, painting and stored values of three item cells. Most tests call the
 * rectangle and size functions directly with fixed frames, so the expected numbers can be worked
 * out by hand. The image and text cell is also installed as a view's delegate and its painted
 * pixels are read back. Where text is measured, the expectation is computed from the same font, so
 * it holds for whichever font is installed.
 */
#include "platform/Assertion.h"
#include "widgets/KPImageTextCell.h"
#include "widgets/QNImageSetCell.h"
#include "widgets/QNMiddleTextFieldCell.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

TEST(ImageTextCellTest, TextAndEditorMakeRoomForIndentAndImage)
{
    KPImageTextCell cell;
    cell.setIndent(10);
    const QRect frame(0, 0, 200, 20);
    // Indent 10, image 16 and 4 of padding make 30. The image starts at 12 and ends at 28, so the
    // padding is 2 on either side. An invalid size means no image, which leaves the indent alone.
    EXPECT_EQ(cell.nonTextSpace(QSize(16, 16)), 30);
    EXPECT_EQ(cell.textRect(frame, QSize(16, 16)).left(), 30);
    EXPECT_EQ(cell.nonTextSpace(QSize()), 10);
    EXPECT_EQ(cell.textRect(frame, QSize()).left(), 10);
    EXPECT_EQ(cell.imageRect(frame, QSize(16, 16)), QRect(12, 1, 16, 16));

    cell.setIndent(0);
    // The editor moves in by 2 on the left and keeps the right edge (5 + 100 = 7 + 98), and loses
    // 1 at the top and at the bottom.
    EXPECT_EQ(cell.editorRect(QRect(5, 5, 100, 20), QSize()), QRect(7, 6, 98, 18));

    QStandardItemModel model(1, 1);
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    model.setData(model.index(0, 0), QStringLiteral("Text"));
    model.setData(model.index(0, 0), icon, Qt::DecorationRole);
    QTableView view;
    view.setModel(&model);
    cell.setIndent(10);
    // The view does not own its delegate; cell is declared first and therefore outlives it.
    view.setItemDelegate(&cell);
    view.resize(200, 100);
    const QRect item = view.visualRect(model.index(0, 0));
    const QImage shot = view.viewport()->grab().toImage();
    // The image begins at (12, 1) within the item, and 8 more each way reaches the middle of its
    // 16 pixels.
    EXPECT_EQ(shot.pixelColor(item.x() + 12 + 8, item.y() + 1 + 8), QColor(Qt::red));
    QStyleOptionViewItem option;
    option.initFrom(&view);
    EXPECT_GE(cell.sizeHint(option, model.index(0, 0)).width(), 30);

    // Within bounds the text wraps in what the indent, the image and 3 more
    // points leave, and the answer adds their room back.
    const QString words = QStringLiteral("several words that wrap");
    model.setData(model.index(0, 0), words);
    const QFontMetrics metrics(option.font);
    const QSize wide = cell.cellSizeForBounds(option, model.index(0, 0), QRect(0, 0, 1000, 20));
    EXPECT_EQ(wide.width(), metrics.horizontalAdvance(words) + 30);
    // 30 for the indent and image plus the 3 spare leaves exactly the width of "several words",
    // which pushes the rest to a second line. The answer adds back 30 but not the 3, hence narrow
    // - 3 below.
    const int narrow = metrics.horizontalAdvance(QStringLiteral("several words")) + 33;
    const QSize wrapped = cell.cellSizeForBounds(option, model.index(0, 0), QRect(0, 0, narrow, 20));
    EXPECT_LE(wrapped.width(), narrow - 3);
    EXPECT_GT(wrapped.height(), wide.height()) << "two lines";
}

TEST(MiddleTextFieldCellTest, CentresShortTextAndKeepsTallText)
{
    QNMiddleTextFieldCell cell;
    const QFont font;
    const qreal line = QFontMetricsF(font).height();
    const QRectF row(0, 10, 200, 30);
    const QRectF title = cell.titleRectForBounds(row, QStringLiteral("One line"), font);
    EXPECT_DOUBLE_EQ(title.y(), 10 + (30 - line) / 2);
    EXPECT_DOUBLE_EQ(title.height(), line);
    // Half a line is too low to centre in: with a line of 16 the offset would be (8 - 16) / 2 =
    // -4, above the row. The bounds come back unchanged instead.
    const QRectF low(0, 0, 200, line / 2);
    EXPECT_EQ(cell.titleRectForBounds(low, QStringLiteral("Tall"), font), low);
    cell.setCentered(false);
    EXPECT_EQ(cell.titleRectForBounds(row, QStringLiteral("x"), font), row);
}

TEST(MiddleTextFieldCellTest, EditorHasAWhiteBackground)
{
    QNMiddleTextFieldCell cell;
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), QStringLiteral("x"));
    QWidget parent;
    // The editor is also a child of parent. Being declared later it is destroyed first, and leaves
    // parent's child list on the way, so it is deleted once.
    std::unique_ptr<QWidget> editor(
        cell.createEditor(&parent, QStyleOptionViewItem(), model.index(0, 0)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->palette().color(QPalette::Base), QColor(Qt::white));
}

TEST(ImageSetCellTest, SizeAndPlacesOfTheImages)
{
    QImage icon(16, 16, QImage::Format_ARGB32);
    QImage narrow(10, 10, QImage::Format_ARGB32);
    // Three widths of 16 and 4 more give 52. A small image and an empty list both get 20 by 16,
    // the least size answered here.
    EXPECT_EQ(QNImageSetCell::cellSize({ icon, icon, icon }), QSizeF(52, 16));
    EXPECT_EQ(QNImageSetCell::cellSize({ narrow }), QSizeF(20, 16));
    EXPECT_EQ(QNImageSetCell::cellSize({}), QSizeF(20, 16));

    QNImageSetCell cell;
    const QList<QRectF> rects = cell.imageRects(QRectF(0, 0, 100, 20), { icon, icon, icon });
    ASSERT_EQ(rects.size(), 3);
    // The 52 wide group is centred in 100, (100 - 52) / 2 = 24, and vertically (20 - 16) / 2 = 2.
    // The next image follows after 16 and a gap of 1, at 41.
    EXPECT_EQ(rects[0], QRectF(24, 2, 16, 16));
    EXPECT_EQ(rects[1].x(), 41);
    // With alignment 1 the image touches the top of the frame instead of sitting 2 below it.
    cell.setImageAlignment(1);
    EXPECT_EQ(cell.imageRects(QRectF(0, 0, 100, 20), { icon })[0].y(), 0);
}

TEST(ImageSetCellTest, ObjectValues)
{
    QImage first(16, 16, QImage::Format_ARGB32);
    first.fill(Qt::red);
    QImage second(16, 16, QImage::Format_ARGB32);
    second.fill(Qt::blue);
    QNImageSetCell cell;
    cell.setImage(first);
    EXPECT_EQ(cell.image(), first);
    // A list replaces the earlier image, and image() answers its last entry.
    cell.setObjectValue(QVariantList { first, second });
    EXPECT_EQ(cell.image(), second);
    cell.setObjectValue(QVariant());
    EXPECT_TRUE(cell.images().isEmpty());
    // A null value empties the cell, but a value of another type is a caller's error and throws.
    EXPECT_THROW(cell.setObjectValue(QStringLiteral("icon")), platform::InternalInconsistency);
}
