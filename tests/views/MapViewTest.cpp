/*
 * Checks the map view from the outside: key focus, page size, scale and scroll position, selection
 * by mouse, and the pixels painted for topics, hatches, the sheet and its shadow. The tests build
 * a map in the fixture's window, show it, and then compare geometry or grab the widget into an
 * image and sample its colours. To find a pixel, a cell's bounds go through the view's coordinates
 * to those of the widget, so the current scale and scroll position are counted in. Tests that
 * change a style or the tree on a shown map run a layout before they read places from it.
 */
#include "ViewsTestSupport.h"

#include "foundation/graphics/Hatch.h"
#include "styles/KPStylesStorage.h"
#include "styles/PMDocumentStyle.h"
#include "styles/ZTStyleDocument.h"

#include <QImage>
#include <QLineEdit>
#include <algorithm>

namespace mapviewtest {

class MapViewTest : public ViewsTest
{
protected:
    // Large enough for a small map's page, which is at least a screen.
    FakeWindowController controller { QSize(2400, 2000) };
    KPMindMapView *map() const { return controller.mapView; }

    // A central topic with enough wide children to be larger than the window.
    void makeWideMap(int children = 40)
    {
        // The tests call this before show(), so the first showing already finds the whole map and
        // can choose its scale by it.
        KPBranchNode *root = controller.addRoot(QStringLiteral("Centre"));
        for (int i = 0; i < children; ++i)
            controller.addChild(root,
                QStringLiteral("A topic with a rather long title, number %1, to be wide").arg(i));
    }
};

// The map has the key focus while it takes the keys of the active window,
// never while it shows an older version read-only.
TEST_F(MapViewTest, TheKeyFocusFollowsTheFocusOfTheActiveWindow)
{
    controller.addRoot(QStringLiteral("Centre"));
    // A rival for the focus within the same window, so the map can lose the keys while its window
    // stays active.
    QLineEdit other(&controller.window);
    controller.show();
    QWidget *window = map()->window();
    window->activateWindow();
    // Activation is up to the window system and arrives later, so the test has to wait: in an
    // inactive window no widget has the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    map()->setFocus();
    KPLayoutContext *context = controller.context();
    EXPECT_TRUE(context->hasKeyFocus());
    // The widget keeps Qt's focus here and only the document's flag changes, so hasKeyFocus() has
    // to depend on both.
    controller.documentNode()->setViewing(true);
    EXPECT_FALSE(context->hasKeyFocus()) << "an older version is only looked at";
    // Turned off again before the focus moves, so the next result is due to the other field alone.
    controller.documentNode()->setViewing(false);
    other.setFocus();
    EXPECT_FALSE(context->hasKeyFocus()) << "another field of the window takes the keys";
    // A context made directly on the document has no widget whose focus it could follow.
    KPLayoutContext unviewed(controller.documentNode(), KPLayoutContext::MindMap);
    EXPECT_FALSE(unviewed.hasKeyFocus()) << "no view";
}

TEST_F(MapViewTest, ASmallMapIsCentredOnAPageAsLargeAsTheVisibleArea)
{
    controller.addRoot(QStringLiteral("Alone"));
    controller.show();
    ASSERT_TRUE(map()->layoutContext());
    EXPECT_DOUBLE_EQ(controller.scrollView->scaleFactor(), 1.0) << "a small map opens at 100 %";
    const QSizeF visible = controller.scrollView->documentVisibleRect().size();
    // The map is smaller than the window, so the frame is exactly the visible area and the centre
    // of the page lies at half its size, give or take one unit.
    EXPECT_EQ(map()->scalingFrameSize(), visible);
    const QRectF page = map()->pageBounds();
    EXPECT_NEAR(page.center().x(), visible.width() / 2, 1);
    EXPECT_NEAR(page.center().y(), visible.height() / 2, 1);
    // The remembered centre is a point of the canvas, so it is compared with the canvas's frame
    // and not with the page.
    EXPECT_NEAR(map()->lastMapCenter().x(), map()->canvasFrame().center().x(), 1);
    EXPECT_NEAR(map()->lastMapCenter().y(), map()->canvasFrame().center().y(), 1);
}

TEST_F(MapViewTest, AWideMapFitsOnItsFirstShowing)
{
    makeWideMap();
    controller.show();
    // Forty long titles don't fit at full size, so the first showing has to choose a scale below
    // 1.
    EXPECT_LT(controller.scrollView->scaleFactor(), 1.0);
    // The frame must leave at least 40 units of room beyond the height of the page.
    EXPECT_GE(map()->scalingFrameSize().height(), map()->pageBounds().height() + 40);
}

TEST_F(MapViewTest, TheCentreStaysWhenTheLayoutChanges)
{
    makeWideMap();
    controller.show();
    // The scale and the scroll position are set by hand, so the centre to be kept is not simply
    // the one that the first showing chose.
    controller.scrollView->setScaleFactor(1.0, false);
    controller.scrollView->scrollPoint(QPointF(100, 100));
    // Taken before the topic is added, as the new layout may change the page and with it the
    // scroll position that shows this point.
    const QPointF centre = map()->lastMapCenter();
    KPBranchNode *root = controller.documentNode()->branches().front().get();
    controller.addChild(root, QStringLiteral("One more"));
    map()->layoutContext()->performLayoutIfNeeded();
    settle();
    // With a null cell the point comes out in the canvas's coordinates, the same ones
    // lastMapCenter() uses.
    const QPointF now = map()->layoutContext()->convertPointToCell(
        controller.scrollView->documentVisibleRect().center(), nullptr);
    EXPECT_NEAR(now.x(), centre.x(), 1);
    EXPECT_NEAR(now.y(), centre.y(), 1);
}

TEST_F(MapViewTest, AQuickReturnKeepsTheContextALaterOneKeepsScaleAndCentre)
{
    makeWideMap();
    controller.show();
    controller.scrollView->setScaleFactor(0.5, false);
    controller.scrollView->scrollPoint(QPointF(40, 40));
    // Kept to compare the address: hiding and showing at once must not build a new context.
    KPLayoutContext *first = map()->layoutContext();
    controller.scrollView->hide();
    controller.scrollView->show();
    settle();
    EXPECT_EQ(map()->layoutContext(), first);

    const QPointF centre = map()->lastMapCenter();
    controller.scrollView->hide();
    // The longer wait lets the hidden view give up its context, as the next check shows. The
    // pointer in first must not be followed from here on.
    settle(700);
    EXPECT_EQ(map()->layoutContext(), nullptr);
    controller.scrollView->show();
    settle();
    ASSERT_NE(map()->layoutContext(), nullptr);
    // The new context takes up the scale set by hand and does not fit the wide map to the window
    // again.
    EXPECT_DOUBLE_EQ(controller.scrollView->scaleFactor(), 0.5);
    // The remembered centre is a canvas point, shown again in the middle.
    const QPointF shown = map()->layoutContext()->convertPointToCell(
        controller.scrollView->documentVisibleRect().center(), nullptr);
    // At a scale of 0.5 one widget pixel spans two units of the canvas, which the tolerance of 2
    // matches.
    EXPECT_NEAR(shown.x(), centre.x(), 2);
    EXPECT_NEAR(shown.y(), centre.y(), 2);
}

TEST_F(MapViewTest, SelectAllSkipsTheDescendantsOfCollapsedTopics)
{
    KPBranchNode *root = controller.addRoot(QStringLiteral("Centre"));
    KPBranchNode *open = controller.addChild(root, QStringLiteral("Open"));
    KPBranchNode *closed = controller.addChild(root, QStringLiteral("Closed"));
    KPBranchNode *visible = controller.addChild(open, QStringLiteral("Visible"));
    controller.addChild(closed, QStringLiteral("Hidden"));
    controller.show();
    map()->layoutContext()->styleForBranch(closed)->setBranchCollapsed(true);
    map()->selectAll();
    // The order counts in this comparison. It goes level by level: both topics come before
    // "Visible", although that one hangs on the first of them. "Hidden" must be missing, while its
    // collapsed parent is still selected.
    const QList<KPNode *> expected { root, open, closed, visible };
    QList<KPNode *> selected;
    for (const auto &node : controller.selection()->nodes())
        selected.append(node.get());
    EXPECT_EQ(selected, expected);
}

TEST_F(MapViewTest, ClicksSelectTopicsAndDoubleClicksOnEmptyCanvasAddATopic)
{
    KPBranchNode *root = controller.addRoot(QStringLiteral("Centre"));
    KPBranchNode *child = controller.addChild(root, QStringLiteral("Child"));
    controller.show();
    QTest::mouseClick(map(), Qt::LeftButton, {}, controller.pointOfBranch(child));
    EXPECT_EQ(controller.selection()->lastNode(), child);
    QTest::mouseDClick(map(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(controller.addedRoots, 0) << "a topic is selected";
    // A click on the empty corner first drops the topic's selection. Only with the document
    // selected does the double click add a topic, so the count goes from 0 to 1.
    QTest::mouseClick(map(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(controller.selection()->isDocument());
    QTest::mouseDClick(map(), Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(controller.addedRoots, 1);
}

TEST_F(MapViewTest, TheCanvasDrawsTheCellsWhereTheLayoutPutThem)
{
    KPBranchNode *root = controller.addRoot(QStringLiteral("Centre"));
    platform::Error error;
    // Gives the central topic a fill that the test can tell from the page.
    ZTStyleDocument style(KPStylesStorage::sharedStorage().pathToDefaultStyleForLayout(0),
        ZTStyleDocument::type(), &error);
    controller.documentNode()->applyDocumentStyle(&style, 0);
    controller.show();
    for (const double scale : { 1.0, 0.5, 2.0 }) {
        controller.scrollView->setScaleFactor(scale, false);
        // The image is read at widget coordinates below, which fit its pixels when the device
        // pixel ratio is 1.
        const QImage image = map()->grab().toImage();
        const QPoint centre = controller.pointOfBranch(root);
        // The central topic's dark fill, not the white page.
        int dark = 0;
        // Looks at 13 by 7 pixels, 91 in all, around the centre of the topic. Asking for more than
        // 20 dark ones leaves room for light letters on the fill.
        for (int dx = -6; dx <= 6; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                dark += qGray(image.pixel(centre + QPoint(dx, dy))) < 150;
        EXPECT_GT(dark, 20) << scale;
    }
}

// A diagonal hatch is one unbroken line through every tile, and a zoomed
// map draws each of its pixels as an equal block: down any column the
// line's crossings are equally long and equally far apart.
TEST_F(MapViewTest, HatchLinesStayEvenWhenTheMapIsZoomed)
{
    // Tall enough for several tiles of the pattern.
    KPBranchNode *root = controller.addRoot(QStringLiteral("i\ni\ni\ni\ni\ni"));
    controller.show();
    const auto style = map()->layoutContext()->styleForBranch(root);
    style->setBranchFillType(2);
    style->setBranchFillPattern(19); // a thin diagonal in a four-point tile
    style->setBranchFrameFillColor(QColor(0, 0, 255));
    style->setBranchFrameFillAltColor(QColor(255, 255, 0));
    // Whole scales only, because then each pixel of the tile becomes a block of exactly scale by
    // scale pixels.
    for (const int scale : { 2, 3 }) {
        SCOPED_TRACE(scale);
        controller.scrollView->setScaleFactor(scale, false);
        KPLayoutContext *context = controller.context();
        // The changed style can alter the cell, so the layout runs before its bounds are read.
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = context->branchCellForNode(root);
        const QRect topic = map()->widgetRectFromView(
                                       context->convertRectFromCell(cell->bounds(), cell))
                                .toAlignedRect();
        const QImage image = map()->grab().toImage();
        // Every column of one tile's width beside the title.
        const int left = topic.left() + topic.width() / 6;
        // Covers one tile's width: 8 columns at scale 2 and 12 at scale 3.
        for (int x = left; x < left + 4 * scale; ++x) {
            // Both lists grow together at the start of a run, so the same index names the start
            // and the length of one crossing.
            QList<int> starts, lengths;
            bool inLine = false;
            // Leaves out a sixth of the height at the top and at the bottom, which keeps the
            // topic's outline out of the column.
            for (int y = topic.top() + topic.height() / 6;
                 y < topic.bottom() - topic.height() / 6; ++y) {
                const QColor pixel = image.pixelColor(x, y);
                // The line's colour (0, 0, 255) passes and the ground's (255, 255, 0) fails both
                // tests. An even blend of the two, about (128, 128, 128), fails as well, so a
                // blurred edge would make a run too short.
                const bool line = pixel.blue() > 200 && pixel.red() < 60;
                if (line && !inLine) {
                    starts << y;
                    lengths << 0;
                }
                if (line)
                    ++lengths.last();
                inLine = line;
            }
            // The loop below leaves out the first and the last run, so four crossings ensure that
            // at least two are checked. With two or fewer it would check none and still pass.
            ASSERT_GE(starts.size(), 4) << "column " << x - left << ": the line crosses it";
            // The first and last runs may be cut by the column's ends.
            for (qsizetype i = 1; i + 1 < starts.size(); ++i) {
                // At scale 3 an inner run is 3 pixels long, and the runs start 12 pixels apart.
                EXPECT_EQ(lengths[i], scale) << "column " << x - left << ", crossing " << i;
                EXPECT_EQ(starts[i] - starts[i - 1], 4 * scale)
                    << "column " << x - left << ", crossing " << i;
            }
        }
    }
}

// A pattern is seen on the map as its tile is drawn: "Light Upward
// Diagonal" rises to the right. Every pattern that differs from itself
// turned upside down is checked: a stretch of the topic's fill is the tile
// repeated, at some offset.
TEST_F(MapViewTest, HatchPatternsShowTheWayUpTheirTilesAreDrawn)
{
    // A wide and tall topic whose middle holds no text.
    const QString line = QStringLiteral("i") + QString(30, u' ') + QStringLiteral("i");
    KPBranchNode *root = controller.addRoot(QStringList(6, line).join(u'\n'));
    controller.show();
    const auto style = map()->layoutContext()->styleForBranch(root);
    // The two colours are furthest apart in the blue channel, 255 against 0, which marks() splits
    // at 127.
    const QColor fore(0, 0, 255), back(255, 255, 0);
    style->setBranchFillType(2);
    style->setBranchFrameFillColor(fore);
    style->setBranchFrameFillAltColor(back);
    // At scale 1 a pixel of the tile is a pixel of the map, so grabbed rows can be compared with
    // the tile's rows directly.
    controller.scrollView->setScaleFactor(1, false);
    // Which of the two colours a pixel is nearer to.
    const auto marks = [](const QImage &image, QRect area) {
        // Turns the area into one string per row, with '#' for the fore colour and '.' for the
        // back colour. The strings also make a failure readable as a small picture.
        QList<QString> rows;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            QString row;
            for (int x = area.left(); x <= area.right(); ++x)
                row += image.pixelColor(x, y).blue() > 127 ? u'#' : u'.';
            rows << row;
        }
        return rows;
    };
    // Whether the rows are the tile's rows repeated from some offset.
    const auto tiles = [](const QList<QString> &rows, const QList<QString> &tile) {
        // Tries each of the h * w offsets. The modulo repeats the tile, so the rows may cover more
        // than one tile: with h = 8 and dy = 3, row 6 is compared with the tile's row 1. The tile
        // needs at least one row, and all its rows must be equally wide.
        const qsizetype h = tile.size(), w = tile.first().size();
        for (qsizetype dy = 0; dy < h; ++dy)
            for (qsizetype dx = 0; dx < w; ++dx) {
                bool same = true;
                for (qsizetype y = 0; same && y < rows.size(); ++y)
                    for (qsizetype x = 0; same && x < rows[y].size(); ++x)
                        same = rows[y][x] == tile[(y + dy) % h][(x + dx) % w];
                if (same)
                    return true;
            }
        return false;
    };
    int checked = 0;
    for (qint32 pattern = 0; pattern <= 52; ++pattern) {
        const QImage tileImage = Hatch::imageWithHatchPattern(pattern, fore, back);
        const QList<QString> tile = marks(tileImage, tileImage.rect());
        QList<QString> upsideDown = tile;
        std::reverse(upsideDown.begin(), upsideDown.end());
        // A tile that matches its own flipped copy at some offset, as even horizontal stripes do,
        // looks alike either way up and could prove nothing.
        if (tiles(upsideDown, tile))
            continue;
        ++checked;
        style->setBranchFillPattern(pattern);
        KPLayoutContext *context = controller.context();
        context->performLayoutIfNeeded();
        KPLayoutCell *cell = context->branchCellForNode(root);
        const QRect topic
            = map()
                  ->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
                  .toAlignedRect();
        // Between the title's letters, clear of the outline.
        const QRect stretch(topic.center().x() - 8, topic.top() + topic.height() / 4, 16, 16);
        // Outside the topic the stretch would pick up the page and compare that with the tile.
        ASSERT_TRUE(topic.contains(stretch)) << pattern;
        const QImage shown = map()->grab().toImage();
        // The offset is left open, as the test is about the way up and not about where the first
        // tile starts.
        EXPECT_TRUE(tiles(marks(shown, stretch), tile))
            << "pattern " << pattern << " shows as\n"
            << marks(shown, stretch).join(u'\n').toStdString() << "\nwhere its tile is\n"
            << tile.join(u'\n').toStdString();
    }
    // Keeps the test from passing with little compared: if the tiles came out blank or symmetric,
    // the loop would skip them all.
    EXPECT_GE(checked, 15) << "the diagonals, zigzag, wave, bricks, weave, plaid, shingle...";
}

TEST_F(MapViewTest, TheSheetHasTheDocumentsPageColourAndTheShadowLiesBesideIt)
{
    controller.addRoot(QStringLiteral("Centre"));
    const QColor page(250, 240, 200);
    // The colour is not white, so a sheet painted plain white would fail the comparison.
    controller.documentNode()->documentStyle()->setDocumentPageColor(page);
    controller.show();
    controller.scrollView->setScaleFactor(0.5, false);
    const QImage image = map()->grab().toImage();
    const QRect sheet = map()->widgetRectFromView(map()->pageBounds()).toAlignedRect();
    ASSERT_TRUE(image.rect().contains(sheet.adjusted(-4, -4, 4, 4))) << "the whole sheet shows";
    const auto gray = [&image](QPoint at) { return qGray(image.pixel(at)); };
    // Three pixels in from two opposite corners, where a shadow that spread over the sheet would
    // tint it.
    for (const QPoint inside :
        { sheet.topLeft() + QPoint(3, 3), sheet.bottomRight() - QPoint(3, 3) })
        EXPECT_EQ(image.pixelColor(inside).name(), page.name()) << "the sheet, also near its edges";
    const QColor window = map()->palette().color(QPalette::Window);
    // Fifteen pixels to the right at half the height lies the bare margin, whose grey is the
    // reference for the shadow checks below.
    const QPoint beside = sheet.topRight() + QPoint(15, sheet.height() / 2);
    EXPECT_EQ(image.pixelColor(beside).name(), window.name()) << "the margin around the sheet";
    EXPECT_LT(gray(sheet.bottomLeft() + QPoint(sheet.width() / 2, 2)), gray(beside))
        << "the shadow below the sheet";
    // A soft shadow: it fades out step by step below the sheet and is gone
    // a blur's width away, with no band of one flat grey.
    QList<int> fade;
    // Goes down along the middle of the lower edge. A larger grey value is lighter, so going away
    // from the sheet the values may only stay equal or rise.
    for (int below = 1; below <= 10; ++below)
        fade << gray(sheet.bottomLeft() + QPoint(sheet.width() / 2, below));
    EXPECT_EQ(fade.last(), gray(beside)) << "gone ten pixels below";
    // Index 0 is one pixel below the sheet, so index i is i + 1 pixels below.
    for (qsizetype i = 1; i < fade.size(); ++i)
        EXPECT_GE(fade[i], fade[i - 1]) << i + 1 << " pixels below";
    // A hard band of one grey followed by the margin would pass the check for rising values, but
    // it has only two shades.
    EXPECT_GE(QSet<int>(fade.begin(), fade.end()).size(), 5) << "shades of the fade";
}

TEST_F(MapViewTest, TheOverviewPictureShowsTheMap)
{
    controller.addRoot(QStringLiteral("Centre"));
    controller.show();
    QImage image(200, 150, QImage::Format_ARGB32);
    // Starts out black, so any part that the overview leaves unpainted counts as not white below
    // and can push the count past its limit.
    image.fill(Qt::black);
    map()->overviewDrawPreviewToImage(image);
    int dark = 0;
    // Counts all pixels that are not exactly opaque white, so light shades and edges count too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += image.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(dark, 0) << "the topic is drawn";
    // The picture has 200 * 150 = 30000 pixels, so fewer than 15000 may differ from white.
    EXPECT_LT(dark, image.width() * image.height() / 2) << "on a white sheet";
}

} // namespace mapviewtest
