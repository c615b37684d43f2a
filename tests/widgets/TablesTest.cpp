/*
 * Covers the table view's keys and context menu, the header's menus and icon placement, and a grid
 * of buttons together with what it tells assistive tools. The fixture gives most table tests a
 * shown table of four rows and two columns. Key presses go through QTest, so they take the same
 * event path as real ones, while menus are asked for by position and never popped up. The dialog
 * test builds its own table, because there the key has to travel on to the parent.
 */
#include "widgets/KPTableView.h"
#include "widgets/QNMatrix.h"
#include "widgets/QNTableHeaderView.h"

#include <QAccessible>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

namespace tablestest {

// Stands in for the object that deletes rows. The table knows its method only by the name in a
// string, so removeRows must be invokable through the meta-object, which is why the class has
// Q_OBJECT and the file includes its moc output at the end.
class DeleteTarget : public QObject
{
    Q_OBJECT

public:
    // One entry per request, in order, so both the count and the sender can be compared.
    QList<QObject *> senders;
    Q_INVOKABLE void removeRows(QObject *sender) { senders.append(sender); }
};

class TableFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model.setRowCount(4);
        model.setColumnCount(2);
        table.setModel(&model);
        table.resize(300, 300);
        table.show();
    }

    // Declared before the table, so it is destroyed after it and the table never outlives its
    // model.
    QStandardItemModel model;
    KPTableView table;
};

} // namespace tablestest

using namespace tablestest;

TEST_F(TableFixture, KeysClearSelectionAndAskForDeletion)
{
    table.selectRow(1);
    QTest::keyClick(&table, Qt::Key_Escape);
    EXPECT_FALSE(table.selectionModel()->hasSelection());

    // With no target set yet, the key must pass without effect.
    QTest::keyClick(&table, Qt::Key_Delete);
    DeleteTarget target;
    table.setDeleteTarget(&target, "removeRows");
    QTest::keyClick(&table, Qt::Key_Delete);
    QTest::keyClick(&table, Qt::Key_Backspace);
    // Delete and Backspace each send one request, with the table as sender; the earlier Delete
    // left no trace.
    EXPECT_EQ(target.senders, (QList<QObject *> { &table, &table }));
}

// Escape clears a selection first; with none it reaches the dialog, which
// closes, as a focused table must not hold a window open.
TEST(KPTableViewTest, EscapeWithNothingSelectedClosesTheDialog)
{
    QStandardItemModel model(3, 1);
    QDialog dialog;
    auto *table = new KPTableView(&dialog);
    table->setModel(&model);
    dialog.show();
    // Focus goes to the table first, as the case in question is a focused table inside a window.
    table->setFocus();
    table->selectRow(0);
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    EXPECT_TRUE(dialog.isVisible()) << "the first Escape only clears the selection";
    QTest::keyClick(table, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(TableFixture, RightClickSelectsOnlyTheRowUnderIt)
{
    QMenu menu;
    table.setMenu(&menu);
    // Starting with all rows selected shows that the click replaces the selection and does not
    // merely add to it.
    table.selectAll();
    const QRect second = table.visualRect(model.index(2, 0));
    EXPECT_EQ(table.menuForPosition(second.center()), &menu);
    const QModelIndexList rows = table.selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].row(), 2);
    // A point below the four rows hits no row and so gets no menu.
    EXPECT_EQ(table.menuForPosition(QPoint(5, 290)), nullptr);
}

TEST_F(TableFixture, HeaderOffersEachColumnsMenuAndDrawsIcons)
{
    auto *header = new QNTableHeaderView(Qt::Horizontal, &table);
    table.setHorizontalHeader(header);
    QMenu first;
    header->setHeaderCell(0, { QString(), &first });
    EXPECT_EQ(header->menuForPosition(QPoint(5, 5)), &first);
    // Column 1 was given no header cell, so it has no menu to offer.
    EXPECT_EQ(header->menuForPosition(QPoint(header->sectionPosition(1) + 5, 5)), nullptr);
    EXPECT_EQ(header->menuForPosition(QPoint(290, 5)), nullptr);
    // The 16-point icon is centred in the section: (30 - 16) / 2 = 7 and (20 - 16) / 2 = 2.
    EXPECT_EQ(QNTableHeaderView::iconRect(QRect(0, 0, 30, 20)), QRect(7, 2, 16, 16));
}

TEST(MatrixTest, CellsAndAccessibleGrid)
{
    QNMatrix matrix;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column) {
            auto *cell = new QPushButton(QString::number(row * 3 + column));
            cell->setCheckable(true);
            matrix.addCell(cell, row, column);
        }
    matrix.cellAt(1, 2)->setChecked(true);
    EXPECT_EQ(matrix.numberOfRows(), 2);
    EXPECT_EQ(matrix.numberOfColumns(), 3);
    EXPECT_EQ(matrix.selectedCells(), QList<QAbstractButton *> { matrix.cellAt(1, 2) });
    // The cells need their laid-out geometry before the hit tests below can use it.
    matrix.show();

    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&matrix);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Table);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Matrix"));
    EXPECT_EQ(accessible->childCount(), 6);
    QAccessibleTableInterface *grid = accessible->tableInterface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->rowCount(), 2);
    EXPECT_EQ(grid->columnCount(), 3);
    EXPECT_EQ(grid->cellAt(0, 2)->object(), matrix.cellAt(0, 2));
    EXPECT_EQ(grid->selectedCellCount(), 0) << "no selected children, though a cell is on";
    EXPECT_TRUE(grid->selectedCells().isEmpty());
    // Children are numbered row by row: row 1, column 2 is 1 * 3 + 2 = 5.
    EXPECT_EQ(accessible->child(5)->object(), matrix.cellAt(1, 2));
    // childAt() takes screen coordinates, so the points are mapped out of the matrix first.
    const QPoint centre = matrix.mapToGlobal(matrix.cellAt(0, 1)->geometry().center());
    EXPECT_EQ(accessible->childAt(centre.x(), centre.y())->object(), matrix.cellAt(0, 1));
    const QPoint outside = matrix.mapToGlobal(QPoint(-5, -5));
    EXPECT_EQ(accessible->childAt(outside.x(), outside.y()), nullptr);
}

#include "TablesTest.moc"
