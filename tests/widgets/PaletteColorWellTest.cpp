/*
 * Drives the palette colour well with mouse, keyboard and grabbed pixels. A click on its left
 * segment opens the shared colour grid, whose choice goes back through the well, its delegate,
 * into a bound model; a click on the right segment activates the well and shows the shared colour
 * dialog. Document colours come from the window the well sits in. The grid, the dialog and the
 * user defaults are shared by the whole process, so tests close or reset what they opened or
 * changed.
 */
#include "widgets/QNPaletteColorWell.h"

#include "platform/UserDefaults.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace palettecolorwelltest {

// The setter generated for a MEMBER property emits fillChanged only when the value differs, and
// assigning the field directly emits nothing. A count of the signal is therefore a count of real
// changes made through the property. Q_OBJECT in a source file also needs the moc include at the
// end.
class FillModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor fill MEMBER fill NOTIFY fillChanged)

public:
    QColor fill;

Q_SIGNALS:
    void fillChanged();
};

// A document window as the well sees it.
class DocumentWindow : public QWidget, public QNUsedColorsSource
{
public:
    QList<QColor> colors;
    QList<QColor> usedColors() const override { return colors; }
};

// Keeps the order of the groups, so callers can compare position as well as name.
QStringList groupNames(const QVariantList &groups)
{
    QStringList names;
    for (const QVariant &group : groups)
        names.append(group.toMap().value(QStringLiteral("Name")).toString());
    return names;
}

} // namespace palettecolorwelltest

using namespace palettecolorwelltest;

TEST(PaletteColorWellTest, SizeIsFixed)
{
    QNPaletteColorWell well;
    // The request is ignored: the well stays 68 by 22.
    well.resize(200, 80);
    EXPECT_EQ(well.size(), QSize(68, 22));
}

TEST(PaletteColorWellTest, CellTracksSegments)
{
    QNColorPickerSegmentedCell cell;
    EXPECT_EQ(cell.segmentAtPoint({ 10, 10 }), 0);
    EXPECT_EQ(cell.segmentAtPoint({ 50, 10 }), 1);
    // Points below or to the right of the cell belong to no segment, which is answered as -1.
    EXPECT_EQ(cell.segmentAtPoint({ 10, 30 }), -1);
    EXPECT_EQ(cell.segmentAtPoint({ 70, 10 }), -1);

    cell.startTracking({ 10, 10 });
    EXPECT_EQ(cell.highlightedSegment(), 0);
    // Tracking goes on when the pointer leaves the pressed segment, but the highlight does not
    // move to the one now under it; it is dropped.
    EXPECT_TRUE(cell.continueTracking({ 50, 10 }));
    EXPECT_EQ(cell.highlightedSegment(), -1);
    cell.stopTracking();
    EXPECT_EQ(cell.savedHighlightedSegment(), -1);
}

TEST(PaletteColorWellTest, DocumentPaletteIsDarkestFirstWithoutRepeatsOrClearColours)
{
    // Of the six colours the fully transparent one is dropped and the second white and black are
    // merged, which leaves three, sorted from black through dark red to white.
    const QList<QColor> used { Qt::white, QColor(0, 0, 0, 0), Qt::black, QColor(128, 0, 0),
        Qt::white, Qt::black };
    EXPECT_EQ(QNPaletteColorWell::paletteFromUsedColors(used),
        (QList<QColor> { Qt::black, QColor(128, 0, 0), Qt::white }));

    // Without a window that supplies used colours there is no palette at all, which differs from
    // an empty one.
    QNPaletteColorWell orphan;
    EXPECT_FALSE(orphan.customPalette().has_value());
}

TEST(PaletteColorWellTest, SwatchOpensTheGridAndChoicesReachTheModelOnce)
{
    DocumentWindow window;
    // Red is listed twice, so the Document group checked below holds two items, not three.
    window.colors = { Qt::white, Qt::red, Qt::red };
    auto *well = new QNPaletteColorWell(&window);
    well->setColor(Qt::red);
    FillModel model;
    model.fill = Qt::red;
    int writes = 0;
    QObject::connect(&model, &FillModel::fillChanged, [&] { ++writes; });
    well->bindings().bind(QStringLiteral("value"), &model, QStringLiteral("fill"));
    window.show();

    // x = 10 falls in segment 0, the swatch. The button segment is hit further right, as at x =
    // 50.
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(10, 10));
    KPColorsGridController *grid = KPColorsGridController::sharedColorController();
    ASSERT_TRUE(grid->isActive());
    EXPECT_EQ(grid->delegate(), well);
    EXPECT_EQ(groupNames(grid->items()),
        (QStringList { QStringLiteral("Default"), QStringLiteral("Document") }));
    EXPECT_EQ(grid->items()[1].toMap().value(QStringLiteral("Items")).toList().size(), 2);
    EXPECT_FALSE(KPColorsGridController::defColorItems().isEmpty());

    // Red is the colour the model already has, so nothing is written. The second round picks a
    // different one and gives exactly one change.
    grid->chooseColor(Qt::red);
    EXPECT_EQ(writes, 0);
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(10, 10));
    grid->chooseColor(Qt::blue);
    EXPECT_EQ(model.fill, QColor(Qt::blue));
    EXPECT_EQ(writes, 1);
    // The event loop gets a turn before the grid is expected to be inactive.
    QTest::qWait(0);
    EXPECT_FALSE(grid->isActive());
}

// A window whose document uses no colour yet offers the default swatches
// alone, and a well in the screen's bottom right corner opens the palette
// whole on the screen (it had run off the right edge).
TEST(PaletteColorWellTest, AWellAtTheScreensEdgeOpensThePaletteWholeAndNoEmptyGroup)
{
    DocumentWindow window;
    auto *well = new QNPaletteColorWell(&window);
    // Without a frame the geometry set below is the whole window. Changing the flags hides a
    // window, so this comes before show().
    window.setWindowFlags(Qt::FramelessWindowHint);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // bottomRight() is the last pixel inside the rectangle. On a screen of 1000 by 800 at the
    // origin it is (999, 799), so a well of 68 by 22 starts at (931, 777) and ends one pixel short
    // of both edges.
    window.setGeometry(QRect(screen.bottomRight() - QPoint(well->width(), well->height()),
        QSize(well->width(), well->height())));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(10, 10));
    KPColorsGridController *grid = KPColorsGridController::sharedColorController();
    ASSERT_TRUE(grid->isActive());
    EXPECT_EQ(groupNames(grid->items()), QStringList { QStringLiteral("Default") });
    // The grid's view sits inside a popover, so its top-level window is the one to measure.
    QWidget *popover = grid->view()->window();
    ASSERT_TRUE(popover->isVisible());
    EXPECT_TRUE(screen.contains(popover->frameGeometry()))
        << "palette at " << popover->frameGeometry().x() << "," << popover->frameGeometry().y();
    EXPECT_LE(popover->frameGeometry().bottom(), well->mapToGlobal(QPoint(0, 0)).y())
        << "with no room below, the palette opens above the well";
    grid->close();
}

TEST(PaletteColorWellTest, ButtonSegmentActivatesTheColourDialog)
{
    QNPaletteColorWell well;
    QTest::mouseClick(&well, Qt::LeftButton, {}, QPoint(55, 10));
    EXPECT_TRUE(well.isActive());
    EXPECT_EQ(well.cell().selectedSegment(), 1);
    EXPECT_TRUE(QNAbstractColorWell::sharedColorPanel()->isVisible());
    // Pressing the swatch segment takes the well out of its active state and hides the dialog. The
    // last line makes sure the shared grid is closed for the tests that follow.
    QTest::mouseClick(&well, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(well.isActive());
    EXPECT_EQ(well.cell().selectedSegment(), -1);
    EXPECT_FALSE(QNAbstractColorWell::sharedColorPanel()->isVisible());
    KPColorsGridController::sharedColorController()->close();
}

TEST(PaletteColorWellTest, TranslucentColourIsBlendedWithItsOwnTriangle)
{
    QNPaletteColorWell well;
    QColor half(255, 0, 0);
    half.setAlphaF(0.5f);
    well.setColor(half);
    const QImage image = well.grab().toImage();
    const QColor upperLeft = image.pixelColor(8, 6);
    // Half of 255 over black is about 128 with no green; over white, green would be about 127 as
    // well. The upper left is thus backed by black, and the lower right has to look different.
    EXPECT_NEAR(upperLeft.red(), 128, 3);
    EXPECT_EQ(upperLeft.green(), 0);
    EXPECT_NE(image.pixelColor(40, 18), upperLeft);
}

// A fill of no colour shows as the crossed white sign for no colour.
TEST(PaletteColorWellTest, TransparentColourShowsAsNoColour)
{
    QNPaletteColorWell well;
    well.setColor(QColor(0, 0, 0, 0));
    const QImage image = well.grab().toImage();
    const QColor beside = image.pixelColor(8, 6);
    EXPECT_GT(beside.lightness(), 200) << "not a black swatch";
    const QColor onDiagonal = image.pixelColor(22, 11);
    EXPECT_LT(onDiagonal.lightness(), beside.lightness()) << "crossed";
}

// A keyboard user sees where the focus is: Tab into the well rings it in the
// focus colour. Asked for increased contrast, the border is drawn stronger.
TEST(PaletteColorWellTest, TheFocusRingAndTheBorderShowWhatTheUserNeeds)
{
    QWidget pane;
    auto *layout = new QHBoxLayout(&pane);
    auto *before = new QLineEdit(&pane);
    auto *well = new QNPaletteColorWell(&pane);
    layout->addWidget(before);
    layout->addWidget(well);
    well->setColor(Qt::white);
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    before->setFocus();
    // Just inside the top edge, over the white swatch.
    const auto edge = [well] { return well->grab().toImage().pixelColor(30, 1); };
    const QColor plain = edge();
    EXPECT_GT(plain.lightness(), 200);

    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(well->hasFocus());
    const QColor ring = pane.palette().color(QPalette::Highlight);
    const QColor focused = edge();
    // The ring may differ from the highlight colour by up to 40 in each channel.
    EXPECT_NEAR(focused.red(), ring.red(), 40);
    EXPECT_NEAR(focused.green(), ring.green(), 40);
    EXPECT_NEAR(focused.blue(), ring.blue(), 40);
    QTest::keyClick(well, Qt::Key_Tab);
    EXPECT_FALSE(well->hasFocus());
    EXPECT_EQ(edge(), plain) << "the ring goes with the focus";

    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    defaults.setBool(QStringLiteral("KPIncreaseContrast"), true);
    const QColor strong = edge();
    // Removed as soon as the picture is taken, because the setting is shared and would change how
    // later wells are drawn.
    defaults.removeObject(QStringLiteral("KPIncreaseContrast"));
    EXPECT_LT(strong.lightness(), plain.lightness() - 30);
}

#include "PaletteColorWellTest.moc"
