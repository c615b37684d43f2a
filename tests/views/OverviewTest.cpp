/*
 * Checks the map overview in two layers. The geometry tests call static functions with tables of
 * plain numbers and need no window. The fixture tests build a zoomed-in map in a fake window
 * controller, attach an inspector to it, and then read the visible frame, the widget geometry and
 * the count of previews drawn. Most of them depend on real time: they wait for fades and refresh
 * delays to run out before looking at the result. The last test makes floating inspectors of its
 * own and passes a panel geometry from one to the next through the user defaults.
 */
#include "ViewsTestSupport.h"

#include "platform/UserDefaults.h"
#include "views/KPOverviewInspector.h"

#include <QElapsedTimer>
#include <QGraphicsEffect>

namespace overviewtest {

using Framed = KPOverviewFramedView;

TEST(OverviewGeometryTest, FittingToTheHostKeepsInsideAndGluesStickyEdges)
{
    // y grows downwards here: Top gives y = 0 and Bottom gives y = 600 - 100 = 500. A frame that
    // is too large cannot satisfy both edges, so left and bottom are kept: x = 0, y = 600 - 700 =
    // -100.
    const QRectF host(0, 0, 800, 600);
    const struct
    {
        QRectF frame;
        int sticky;
        QRectF expected;
        const char *why;
    } cases[] = {
        { { 100, 100, 150, 100 }, 0, { 100, 100, 150, 100 }, "inside: stays" },
        { { 700, -20, 150, 100 }, 0, { 650, 0, 150, 100 }, "past the top right: moved in" },
        { { -30, 550, 150, 100 }, 0, { 0, 500, 150, 100 }, "past the bottom left: moved in" },
        { { 100, 100, 900, 700 }, 0, { 0, -100, 900, 700 },
            "larger than the host: bottom left wins" },
        { { 100, 100, 150, 100 }, Framed::Top | Framed::Right, { 650, 0, 150, 100 },
            "glued top right" },
        { { 100, 100, 150, 100 }, Framed::Bottom | Framed::Left, { 0, 500, 150, 100 },
            "glued bottom left" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(Framed::adaptFrame(c.frame, host, c.sticky), c.expected) << c.why;
    // The inverse of the glued cases above: 650 + 150 reaches the host's right edge at 800, and y
    // = 0 is its top. A frame 10 away from the edges is not sticky.
    EXPECT_EQ(Framed::stickyFlags({ 650, 0, 150, 100 }, host), Framed::Top | Framed::Right);
    EXPECT_EQ(Framed::stickyFlags({ 0, 500, 150, 100 }, host), Framed::Bottom | Framed::Left);
    EXPECT_EQ(Framed::stickyFlags({ 10, 10, 150, 100 }, host), 0);
}

TEST(OverviewGeometryTest, PreviewSizesAndTheSizeFactorsBounds)
{
    EXPECT_EQ(Framed::previewSizeForDocumentSize({ 1000, 500 }, 1.0), QSizeF(158, 79));
    EXPECT_EQ(Framed::previewSizeForDocumentSize({ 500, 1000 }, 1.0), QSizeF(81, 162));
    // Sizes are whole numbers with the fraction dropped: half of 79 is 39.5, which becomes 39.
    EXPECT_EQ(Framed::previewSizeForDocumentSize({ 1000, 500 }, 0.5), QSizeF(79, 39));
    // An empty document gives the default QSizeF, which is invalid (-1 by -1), not a size of zero.
    EXPECT_EQ(Framed::previewSizeForDocumentSize({ 0, 500 }, 1.0), QSizeF());
    // Floating: the document's proportions, the whole view in one direction.
    EXPECT_EQ(
        KPOverviewView::previewSizeForDocumentSize({ 100, 1000 }, { 200, 200 }), QSizeF(20, 200));
    EXPECT_EQ(
        KPOverviewView::previewSizeForDocumentSize({ 1000, 100 }, { 200, 200 }), QSizeF(200, 20));
    EXPECT_EQ(
        KPOverviewView::previewSizeForDocumentSize({ 300, 300 }, { 200, 200 }), QSizeF(200, 200));
    // A host width of 0 means no host, and the factor is held between 0.1 and 5. With a host, the
    // expected values agree with bounds of width * 0.1 / 150 and width * 0.3 / 150: for 1000 about
    // 0.67 to 2, for 300 0.2 to 0.6.
    const struct
    {
        double factor, hostWidth, expected;
    } factors[] = {
        { 1.0, 0, 1.0 },
        { 9.0, 0, 5.0 },
        { 0.01, 0, 0.1 },
        { 1.0, 1000, 1.0 },
        { 3.0, 1000, 2.0 },
        { 0.2, 1000, 1000 * 0.1 / 150 },
        { 0.2, 300, 0.2 },
        { 1.0, 300, 0.6 },
    };
    for (const auto &f : factors)
        EXPECT_DOUBLE_EQ(Framed::clampedSizeFactor(f.factor, f.hostWidth), f.expected)
            << f.factor << " in " << f.hostWidth;
}

// A map larger than its window, zoomed in so it scrolls.
class OverviewTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        root = controller.addRoot(QStringLiteral("Centre"));
        for (int i = 0; i < 12; ++i)
            controller.addChild(root, QStringLiteral("Topic %1").arg(i));
        controller.scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        controller.scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        controller.show();
        // Layout has to be done before zooming and settling, so that the overview is given a
        // controller whose map already has its final size.
        controller.context()->performLayoutIfNeeded();
        controller.scrollView->setScaleFactor(3.0, false);
        settle();
        overview.setController(&controller);
    }
    QRectF visible() const { return overview.framedView()->visibleFrame(); }

    // Declared before the overview, so it is destroyed after it and the inspector never outlives
    // its controller.
    FakeWindowController controller;
    // True makes the attached overlay; the floating test passes false.
    KPOverviewInspector overview { true };
    KPBranchNode *root = nullptr;
};

TEST_F(OverviewTest, AttachedItOpensInTheTopRightCornerAndStaysThereOnResizing)
{
    overview.show();
    Framed *view = overview.framedView();
    ASSERT_TRUE(view && view->isVisible());
    EXPECT_EQ(view->parentWidget(), &controller.window) << "an overlay inside the window";
    // QRect::right() is x + width - 1, hence the - 1 here and 899 for a window 900 wide.
    EXPECT_EQ(view->geometry().right(), controller.window.width() - 1);
    EXPECT_EQ(view->geometry().top(), 0);
    EXPECT_FALSE(view->documentPreview().isNull());
    EXPECT_FALSE(visible().isEmpty());
    EXPECT_LT(visible().width(), view->documentFrame().width())
        << "zoomed in, part of the map shows";
    controller.window.resize(900, 500);
    settle();
    EXPECT_EQ(view->geometry().right(), 899) << "glued to the right edge";
    EXPECT_EQ(view->geometry().top(), 0);
    overview.hide();
    EXPECT_FALSE(overview.isVisible());
}

// Hiding fades the overlay out before it goes; shown again midway, it stays.
TEST_F(OverviewTest, HidingFadesOutAndShowingAgainMidwayKeepsItShown)
{
    overview.show();
    QTest::qWait(250);
    Framed *view = overview.framedView();
    ASSERT_TRUE(view && view->isVisible());
    overview.hide();
    EXPECT_FALSE(overview.isVisible()) << "hidden as far as the commands go";
    EXPECT_TRUE(view->isVisible()) << "still fading";
    QTest::qWait(250);
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(view->graphicsEffect(), nullptr) << "opaque again for its next showing";

    overview.show();
    QTest::qWait(250);
    overview.hide();
    // Short enough to land inside the fade. The 250 ms wait after showing again then outlasts it,
    // so a fade that was not cancelled would hide the view and fail the test.
    QTest::qWait(50);
    overview.show();
    EXPECT_TRUE(overview.isVisible()) << "shown again at once";
    QTest::qWait(250);
    EXPECT_TRUE(view->isVisible());
    EXPECT_TRUE(overview.isVisible());
}

TEST_F(OverviewTest, AClickCentresTheMapThereWithinTheDocument)
{
    overview.show();
    Framed *view = overview.framedView();
    const QRectF document = view->documentFrame();
    const struct
    {
        QPointF documentPoint;
        const char *why;
    } clicks[] = {
        { document.center(), "the middle" },
        { { 0, 0 }, "the top left corner: the frame stops at the origin" },
        { { document.width(), document.height() },
            "the far corner: the frame stops at the far edges" },
    };
    for (const auto &click : clicks) {
        // From document to widget coordinates: scale first, then add the border around the
        // miniature. Rounding to a whole pixel moves the point slightly, which the tolerance of 2
        // below allows for.
        const QPoint at = (click.documentPoint * view->scaleFactor()
            + QPointF(Framed::borderX, Framed::borderY))
                              .toPoint();
        QTest::mouseClick(view, Qt::LeftButton, {}, at);
        settle();
        const QRectF frame = visible();
        // The frame is centred on the click, then held inside the document. A click at 0 asks for
        // -width / 2 and gets 0; one at the far edge gets document width - frame width. std::clamp
        // needs that upper bound to be at least 0, so the frame must not be larger than the
        // document.
        const QPointF wanted(std::clamp(click.documentPoint.x() - frame.width() / 2, 0.0,
                                 document.width() - frame.width()),
            std::clamp(click.documentPoint.y() - frame.height() / 2, 0.0,
                document.height() - frame.height()));
        EXPECT_NEAR(frame.x(), wanted.x(), 2) << click.why;
        EXPECT_NEAR(frame.y(), wanted.y(), 2) << click.why;
    }
}

TEST_F(OverviewTest, TheMiniatureIsDrawnOnlyForChangesAndAtMostOnceInATenthOfASecond)
{
    overview.show();
    const int drawn = overview.previewCount();
    overview.updateOverviewData();
    EXPECT_EQ(overview.previewCount(), drawn) << "nothing changed";
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 20; ++i) {
        // A different title on every pass, so that each one is a real change to the map.
        root->setTitle(QStringLiteral("Centre %1").arg(i));
        controller.context()->performLayoutIfNeeded();
        controller.mapView->repaint();
        // Lets timers and paints that are due run inside the loop, so that redraws can happen
        // between changes.
        QCoreApplication::processEvents();
    }
    const qint64 spent = clock.elapsed();
    // The limit grows with the time measured, so a slow machine does not fail it. With a delay of
    // 100 ms, a loop of 250 ms may draw 1 + 2 = 3 times.
    EXPECT_LE(overview.previewCount() - drawn, 1 + spent / KPOverviewInspector::refreshDelayMs);
    QTest::qWait(2 * KPOverviewInspector::refreshDelayMs);
    settle();
    EXPECT_GT(overview.previewCount(), drawn) << "the last change is drawn in the end";
}

TEST_F(OverviewTest, FloatingItIsAToolWindowShowingATallMapWholeAndCentred)
{
    KPOverviewInspector floating(false);
    floating.setController(&controller);
    floating.show();
    QWidget *panel = floating.window();
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->isWindow());
    // windowType() leaves out the window hints, so extra flags on the panel do not matter.
    EXPECT_EQ(panel->windowType(), Qt::Tool);
    KPOverviewView *view = floating.floatingView();
    const QRectF work = view->workFrame();
    EXPECT_TRUE(QRectF(view->rect()).contains(work));
    EXPECT_NEAR(work.center().x(), view->width() / 2.0, 1) << "centred across";
    EXPECT_NEAR(work.center().y(), view->height() / 2.0, 1) << "and down";
    // Exact equality in one direction is enough: the other is shorter unless the proportions
    // match.
    EXPECT_TRUE(work.width() == view->width() || work.height() == view->height())
        << "whole, as large as fits";

    // Where the panel is left is where the next launch opens it.
    const QRect left(QPoint(40, 60), QSize(320, 240));
    panel->setGeometry(left);
    settle();
    // Hidden before the second inspector is created, which has to find the geometry in the
    // defaults.
    floating.hide();
    KPOverviewInspector next(false);
    next.setController(&controller);
    next.show();
    ASSERT_TRUE(next.window());
    EXPECT_EQ(next.window()->geometry(), left);
    next.hide();
    // The stored geometry would outlast this test and affect later floating panels. It is removed
    // after the last hide, so that anything stored by hiding goes too.
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPOverviewWindow"));
}

} // namespace overviewtest
