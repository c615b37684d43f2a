/*
 * Checks a grid of items picked by mouse or keyboard, and a colour palette built from such grids.
 * A picker joins a grid to a receiver that records the chosen items, and a well records the
 * colours the palette reports to its delegate. Choices arrive after a delay, so most tests that
 * choose hold a manual clock and advance it before they look at the result. The palette is one
 * shared object, so the tests that fill it also see to it that it ends up empty.
 */
#include "widgets/KPColorsGridController.h"
#include "widgets/KPGridController.h"

#include "foundation/graphics/NSImageColorPane.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"

#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace gridpickertest {

// Receives the picker's action as a window controller would.
class Receiver : public QObject
{
    Q_OBJECT

public:
    // The represented objects of the chosen items, in the order the actions arrived.
    QList<QVariantMap> chosen;
    // The grid is given this method by name, so the name must match the string passed to
    // setAction. Q_INVOKABLE puts it in the meta-object, which is why the moc output is included
    // at the end.
    Q_INVOKABLE void pick(QObject *sender)
    {
        // A sender of another type casts to null and is not recorded.
        if (auto *item = qobject_cast<KPCollectionViewItem *>(sender))
            chosen.append(item->representedObject());
    }
};

// Records reported colours in order, so that a test can tell a choice from a mere change of
// selection.
class Well : public QObject, public KPColorsGridControllerDelegate
{
public:
    QList<QColor> colors;
    void colorControllerDidChooseColor(KPColorsGridController *, const QColor &color) override
    {
        colors.append(color);
    }
};

// A limit of 0 columns or rows means that direction has no limit. The one spacing serves both
// between items and between lines, and the one margin all four sides.
KPGridLayout layout(int columns, int rows, QSize item, int spacing, int margin)
{
    KPGridLayout grid;
    grid.maximumNumberOfColumns = columns;
    grid.maximumNumberOfRows = rows;
    grid.interitemSpacing = spacing;
    grid.lineSpacing = spacing;
    grid.margins = QMargins(margin, margin, margin, margin);
    grid.itemSize = item;
    return grid;
}

// Tooltip and ObjectPath carry the index, so a test can tell which item it got: item 1 has
// "path/1".
QVariantList items(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i) {
        QImage image(60, 44, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        list.append(QVariantMap { { QStringLiteral("Icon"), image },
            { QStringLiteral("Tooltip"), QStringLiteral("Item %1").arg(i) },
            { QStringLiteral("ObjectPath"), QStringLiteral("path/%1").arg(i) } });
    }
    return list;
}

// A picker of 60 x 44 items in 3 columns, choosing into a receiver.
struct Picker
{
    // Declared first, so it is in place before the grid is built and goes after the grid is
    // destroyed. A delayed action then waits for a test to call advance.
    platform::RunLoop::ManualTime time;
    KPGridController grid;
    Receiver receiver;

    explicit Picker(int count)
    {
        grid.setGridLayout(layout(3, 0, { 60, 44 }, 2, 2));
        grid.setItems(items(count));
        grid.setTarget(&receiver);
        grid.setAction("pick");
    }
};

void press(QWidget *widget, int key)
{
    QTest::keyClick(widget, Qt::Key(key));
}

} // namespace gridpickertest

using namespace gridpickertest;

TEST(GridPickerTest, ContentSizeCountsEveryColumnAndRowOfTheLimit)
{
    struct Case
    {
        int columns, rows, count;
        QSize item;
        int spacing, margin;
        QSize expected;
    };
    // At spacing 2 each column takes its width and 2 more, the last one included: 3 * 62 plus
    // margins of 4 makes 190, and 3 rows of 46 plus 4 make 142. At spacing 1 and at spacing 0 a
    // column or row takes 1 more, so two columns of 10 are 22 wide.
    const Case cases[] = {
        // 3 rows of 60 x 44 items, 2 apart, 2 from the edges.
        { 3, 0, 7, { 60, 44 }, 2, 2, { 190, 142 } },
        // An empty grid is its limit wide and one item high.
        { 6, 0, 0, { 40, 20 }, 2, 2, { 6 * 40 + 6 + 6 + 4, 20 + 4 } },
        // 13 swatches in 6 columns make 3 rows.
        { 6, 0, 13, { 40, 20 }, 2, 2, { 256, 3 * 20 + 3 + 3 + 4 } },
        // A row limit: 5 items in 2 rows take 3 columns.
        { 0, 2, 5, { 10, 10 }, 1, 0, { 3 * 10 + 3, 2 * 10 + 2 } },
        // Spacing 0 still gives every column and row its point.
        { 2, 0, 4, { 10, 10 }, 0, 0, { 22, 22 } },
        // Without a limit there is no grid.
        { 0, 0, 5, { 10, 10 }, 2, 2, { 0, 0 } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            layout(c.columns, c.rows, c.item, c.spacing, c.margin).contentSizeForItemCount(c.count),
            c.expected)
            << c.columns << " columns, " << c.rows << " rows, " << c.count << " items";
    }
}

TEST(GridPickerTest, ViewIsTheContentWithItsMarginAndTheItemsWrapAtTheColumnLimit)
{
    KPGridController grid;
    grid.setGridLayout(layout(3, 0, { 60, 44 }, 2, 2));
    grid.setItems(items(7));
    QWidget *view = grid.view();
    view->show();
    // The geometry is read only once the window is up and its layout has been done.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));

    EXPECT_EQ(grid.collectionView()->geometry(), QRect(8, 8, 190, 142));
    // The view leaves 8 on every side of the collection: 190 + 16 by 142 + 16.
    EXPECT_EQ(view->size(), QSize(206, 158));
    // The seventh item starts the third row; the fourth the second.
    KPCollectionView *collection = grid.collectionView();
    const QModelIndex third = collection->model()->index(2, 0);
    const QModelIndex fourth = collection->model()->index(3, 0);
    const QModelIndex seventh = collection->model()->index(6, 0);
    // Rows follow each other at 46, the item height of 44 and the spacing of 2.
    EXPECT_EQ(collection->visualRect(fourth).top(), 46);
    EXPECT_EQ(collection->visualRect(fourth).left(), collection->visualRect(seventh).left());
    EXPECT_EQ(collection->visualRect(seventh).top(), 92);
    EXPECT_EQ(collection->visualRect(third).top(), 0);
    // Two columns of 60 + 2 lie between the first and the third. Measuring from the fourth item,
    // which is in the first column, leaves the offset of that column out of the sum.
    EXPECT_EQ(collection->visualRect(third).left(), 124 + collection->visualRect(fourth).left());
    EXPECT_EQ(
        collection->model()->data(seventh, Qt::ToolTipRole).toString(), QStringLiteral("Item 6"));

    grid.setItems(items(1));
    // The size is read after the view has been shown again. One item still gives the width of
    // three columns, and a height of 44 + 2 + 4 = 50.
    view->hide();
    view->show();
    EXPECT_EQ(grid.collectionView()->size(), QSize(190, 50));
}

TEST(GridPickerTest, ClickSendsTheActionOnceAfterTheMouseGoesUp)
{
    Picker picker(4);
    picker.grid.view()->show();
    KPCollectionView *collection = picker.grid.collectionView();
    const QPoint second = collection->visualRect(collection->model()->index(1, 0)).center();

    QTest::mousePress(collection->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(collection->highlightedItem(), 1);
    QTest::mouseRelease(collection->viewport(), Qt::LeftButton, {}, second);
    EXPECT_EQ(collection->highlightedItem(), -1);
    // A second click before any time has passed: the two together must send one action.
    QTest::mouseClick(collection->viewport(), Qt::LeftButton, {}, second);
    // The delay lies between 0.19 and 0.21 seconds: nothing has come just before, and the action
    // is there just after.
    picker.time.advance(0.19);
    EXPECT_TRUE(picker.receiver.chosen.isEmpty());
    picker.time.advance(0.02);
    ASSERT_EQ(picker.receiver.chosen.size(), 1);
    EXPECT_EQ(
        picker.receiver.chosen[0].value(QStringLiteral("ObjectPath")), QStringLiteral("path/1"));
}

TEST(GridPickerTest, KeysSelectFirstAndChooseTheSelectedItem)
{
    Picker picker(3);
    KPCollectionView *collection = picker.grid.collectionView();
    collection->setSelectable(true);
    collection->setCurrentIndex(collection->model()->index(2, 0));
    // Empties the selection but leaves item 2 current, which is the item the keys act on.
    collection->deselectAll();

    // With nothing selected, Return only selects the current item; the next key press chooses it.
    press(collection, Qt::Key_Return);
    picker.time.advance(0.3);
    EXPECT_EQ(collection->selectionIndexes(), QList<int> { 2 });
    EXPECT_TRUE(picker.receiver.chosen.isEmpty());
    press(collection, Qt::Key_Enter);
    picker.time.advance(0.3);
    EXPECT_EQ(picker.receiver.chosen.size(), 1);
    press(collection, Qt::Key_Escape);
    EXPECT_TRUE(collection->selectionIndexes().isEmpty());
    // With nothing left to clear, Escape goes on to the window, so that a
    // popover holding the picker closes.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // event() is public in QObject but protected in QWidget, hence the cast. Calling it directly
    // passes the event to no parent, so the accepted flag is the collection's own answer.
    static_cast<QObject *>(collection)->event(&escape);
    EXPECT_FALSE(escape.isAccepted());
    // Space chooses at once although Escape has just emptied the selection, where Return would
    // only have selected.
    press(collection, Qt::Key_Space);
    picker.time.advance(0.3);
    EXPECT_EQ(picker.receiver.chosen.size(), 2);

    // Without selection Return chooses at once, and nothing can be selected.
    collection->setSelectable(false);
    collection->setSelectionIndexes({ 0 });
    EXPECT_TRUE(collection->selectionIndexes().isEmpty());
    press(collection, Qt::Key_Return);
    picker.time.advance(0.3);
    EXPECT_EQ(picker.receiver.chosen.size(), 3);
}

TEST(GridPickerTest, ATargetWithoutTheActionIgnoresTheChoice)
{
    Picker picker(2);
    QObject target;
    picker.grid.setTarget(&target);
    picker.grid.setAction("switchRootShape");
    // A plain QObject has no method of this name. The click itself goes through; the lookup can
    // only matter once the delay is over, so the time has to be advanced too.
    picker.grid.collectionView()->itemClicked(0);
    picker.time.advance(0.3);
    // Getting here is the whole check: the choice must pass without a crash.
    SUCCEED();
}

TEST(GridPickerTest, HoveredItemGrowsOnlyWithAnimatedHover)
{
    for (const bool animated : { true, false }) {
        KPGridController grid;
        grid.setGridLayout(layout(3, 0, { 60, 44 }, 2, 2));
        grid.setItems(items(3));
        grid.setAnimatedHover(animated);
        grid.view()->show();
        KPCollectionView *collection = grid.collectionView();
        QTest::mouseMove(collection->viewport(),
            collection->visualRect(collection->model()->index(1, 0)).center());
        // There is no manual clock in this test, so the growth runs in real time and must have
        // reached its final scale by the end of this wait.
        QTest::qWait(260);
        EXPECT_DOUBLE_EQ(collection->scaleForItem(1), animated ? 1.04 : 1.0);
        EXPECT_DOUBLE_EQ(collection->scaleForItem(0), 1.0);
    }
}

TEST(GridPickerTest, IconIsPreferredToTheNamedImage)
{
    QImage red(8, 8, QImage::Format_ARGB32);
    red.fill(Qt::red);
    const QString named = QStringLiteral("canvas_attachment_indicator");
    // Both keys are given, and the red pixel shows that Icon won. ImageName counts only when there
    // is no Icon, and a name that finds no picture gives a null icon.
    const QIcon both = KPCollectionView::imageForItem(
        { { QStringLiteral("Icon"), red }, { QStringLiteral("ImageName"), named } });
    EXPECT_EQ(both.pixmap(8, 8).toImage().pixelColor(4, 4), QColor(Qt::red));
    EXPECT_FALSE(
        KPCollectionView::imageForItem({ { QStringLiteral("ImageName"), named } }).isNull());
    EXPECT_TRUE(KPCollectionView::imageForItem(
        { { QStringLiteral("ImageName"), QStringLiteral("no such picture") } })
                    .isNull());
}

TEST(ColorPaletteTest, PaletteStringsGiveColoursAndSwatches)
{
    struct Case
    {
        QString text;
        QColor color; // invalid: skipped
        QString tooltip;
    };
    QColor halfRed(255, 0, 0, 0x80);
    // A colour is three or four numbers from 0 to 1 separated by commas, or # with six hex digits,
    // or eight with the alpha first. Five or seven digits, two or five numbers, a number above 1
    // and colour names are skipped. The tooltip leaves out a full alpha and cuts fractions down:
    // 0.5 * 255 is 127.5, which becomes 7F.
    const Case cases[] = {
        { QStringLiteral("1,0,0"), QColor(255, 0, 0), QStringLiteral("#FF0000") },
        { QStringLiteral("0, 0.5 ,1"), QColor::fromRgbF(0, 0.5f, 1), QStringLiteral("#007FFF") },
        { QStringLiteral("0,0,0,0"), QColor::fromRgbF(0, 0, 0, 0), QStringLiteral("Clear") },
        { QStringLiteral("#80FF0000"), halfRed, QStringLiteral("#80FF0000") },
        { QStringLiteral("#00ff00"), QColor(0, 255, 0), QStringLiteral("#00FF00") },
        { QStringLiteral("#FF000"), {}, {} },
        { QStringLiteral("#FF00000"), {}, {} },
        { QStringLiteral("#GG0000"), {}, {} },
        { QStringLiteral("1,0"), {}, {} },
        { QStringLiteral("1,0,0,1,1"), {}, {} },
        { QStringLiteral("2,0,0"), {}, {} },
        { QStringLiteral("red"), {}, {} },
    };
    for (const Case &c : cases) {
        const QVariantList swatches = KPColorsGridController::itemsFromColorslist({ c.text });
        if (!c.color.isValid()) {
            EXPECT_TRUE(swatches.isEmpty()) << c.text.toStdString();
            continue;
        }
        // Must be fatal, as the next line reads the first element.
        ASSERT_EQ(swatches.size(), 1) << c.text.toStdString();
        const QVariantMap swatch = swatches[0].toMap();
        // Compares eight bits a channel. Comparing QColor objects would also compare their finer
        // stored values and could tell equal swatches apart.
        EXPECT_EQ(swatch.value(QStringLiteral("Color")).value<QColor>().rgba(), c.color.rgba())
            << c.text.toStdString();
        EXPECT_EQ(swatch.value(QStringLiteral("Tooltip")).toString(), c.tooltip)
            << c.text.toStdString();
        const QImage icon = swatch.value(QStringLiteral("Icon")).value<QImage>();
        EXPECT_EQ(icon.size(), QSize(40, 20)) << c.text.toStdString();
        // Copies of a QImage share their cache key, so equal keys mean the swatch uses the common
        // picture for clear and not one that merely looks the same.
        if (c.color.alpha() == 0)
            EXPECT_EQ(icon.cacheKey(), ColorPane::imageClearColor().cacheKey());
    }
    // Colours pass as they are, in order, among skipped entries.
    const QVariantList mixed = KPColorsGridController::itemsFromColorslist(
        { QColor(Qt::blue), QStringLiteral("nothing"), 3, QStringLiteral("#000000") });
    // Four entries give two swatches, since the word and the number 3 are no colours.
    ASSERT_EQ(mixed.size(), 2);
    EXPECT_EQ(mixed[0].toMap().value(QStringLiteral("Color")).value<QColor>(), QColor(Qt::blue));

    EXPECT_FALSE(platform::Bundle::main()
                     .pathForResource(QStringLiteral("palette-short"), QStringLiteral("plist"))
                     .isEmpty());
    // Equal sizes mean that no default colour was skipped on the way to a swatch.
    EXPECT_EQ(
        KPColorsGridController::defColorItems().size(), KPColorsGridController::defColors().size());
    EXPECT_GE(KPColorsGridController::defColors().size(), 12);
}

TEST(ColorPaletteTest, SecondGroupHasAHeaderAndTheGridHoldsEveryGroup)
{
    KPColorsGridController *palette = KPColorsGridController::sharedColorController();
    const QVariantList colours = KPColorsGridController::itemsFromColorslist(
        { QStringLiteral("#FF0000"), QStringLiteral("#00FF00") });
    // 13 swatches in rows of 6 make 3 rows, which are 3 * 22 + 4 = 70 high; that is the 70 in the
    // size expected below.
    QVariantList thirteen;
    for (int i = 0; i < 13; ++i)
        thirteen.append(colours[i % 2]);
    palette->setItems({ QVariantMap { { QStringLiteral("Items"), thirteen },
                            { QStringLiteral("Name"), QStringLiteral("Default") } },
        QVariantMap { { QStringLiteral("Items"), colours },
            { QStringLiteral("Name"), QStringLiteral("Document") } } });

    // The first group gets no header although it has a name.
    EXPECT_EQ(palette->headerForSection(0), nullptr);
    ASSERT_NE(palette->headerForSection(1), nullptr);
    EXPECT_EQ(palette->headerForSection(1)->text(), QStringLiteral("Document"));
    // 3 rows and 1 row of swatches, widest section wide.
    EXPECT_EQ(palette->collectionViewContentSize(),
        QSize(256, 70 + KPColorsGridController::headerHeight + 20 + 1 + 1 + 4));
    // The view adds 2 on each side of the content.
    EXPECT_EQ(palette->view()->size(), palette->collectionViewContentSize() + QSize(4, 4));
    // The controller is shared, so groups left here would still be there for the next test.
    palette->setItems({});
}

TEST(ColorPaletteTest, ChoosingClickingAndClosing)
{
    platform::RunLoop::ManualTime time;
    KPColorsGridController *palette = KPColorsGridController::sharedColorController();
    Well well;
    QWidget anchor;
    anchor.show();
    palette->setDelegate(&well);
    palette->editColorWithPositioningView(Qt::red, &anchor);
    ASSERT_TRUE(palette->isActive());
    // Opened without groups: the default swatches as one group without header.
    ASSERT_EQ(palette->sectionViews().size(), 1);
    EXPECT_EQ(palette->headerForSection(0), nullptr);
    KPCollectionView *swatches = palette->sectionViews()[0];
    ASSERT_EQ(swatches->numberOfItems(), KPColorsGridController::defColors().size());
    // White is the answer while no swatch is selected, as again after the second click below.
    EXPECT_EQ(palette->selectedColor(), QColor(Qt::white));

    const QColor first = KPColorsGridController::defColors()[0];
    const QPoint place = swatches->visualRect(swatches->model()->index(0, 0)).center();
    QTest::mouseClick(swatches->viewport(), Qt::LeftButton, {}, place);
    // The selection changes with the click, but the delegate hears of it only after the delay.
    EXPECT_EQ(palette->selectedColor(), first);
    time.advance(0.21);
    EXPECT_EQ(well.colors, QList<QColor> { first });
    // A click on the selected swatch takes it back and chooses nothing.
    QTest::mouseClick(swatches->viewport(), Qt::LeftButton, {}, place);
    EXPECT_EQ(palette->selectedColor(), QColor(Qt::white));
    // Lets the delay run out, so that a choice wrongly sent by the second click would be counted.
    time.advance(0.21);
    EXPECT_EQ(well.colors.size(), 1);

    // Return toggles the current swatch.
    const QColor second = KPColorsGridController::defColors()[1];
    swatches->setCurrentIndex(swatches->model()->index(1, 0));
    // Leaves swatch 1 current but not selected, so the first Return selects it and the second
    // takes it back. The plain picker differs: there a second press chooses.
    swatches->deselectAll();
    press(swatches, Qt::Key_Return);
    EXPECT_EQ(palette->selectedColor(), second);
    press(swatches, Qt::Key_Return);
    EXPECT_EQ(palette->selectedColor(), QColor(Qt::white));
    palette->selectColor(second);
    EXPECT_EQ(swatches->selectionIndexes(), QList<int> { 1 });
    // A colour that no swatch has clears the selection instead of leaving the old one.
    palette->selectColor(QColor(1, 2, 3));
    EXPECT_TRUE(swatches->selectionIndexes().isEmpty());

    // Closing (a click outside does so) forgets the groups and the well.
    palette->popover()->close();
    EXPECT_FALSE(palette->isActive());
    EXPECT_TRUE(palette->items().isEmpty());
    // The well is a local of this test while the palette lives on, so a delegate kept after
    // closing would point to a destroyed object.
    EXPECT_EQ(palette->delegate(), nullptr);
}

#include "GridPickerTest.moc"
