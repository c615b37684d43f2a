#include "app/KPActionRouter.h"
#include "window/KPSlaveFrameView.h"
#include "window/KPSlavePanel.h"
#include "window/WindowTestSupport.h"

#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Corner = KPSlavePanel::Corner;
constexpr quint32 stickyTop = KPSlavePanel::StickyTop, stickyBottom = KPSlavePanel::StickyBottom,
                  stickyLeft = KPSlavePanel::StickyLeft, stickyRight = KPSlavePanel::StickyRight;

// Each row gives a frame, the area and the limits, and the frame that must come out. Sizes are cut
// before the frame is placed, and a cut height keeps the bottom edge: a frame from 50 to 950 cut
// to 500 high starts at 450.
TEST(SlavePanel, FrameForRect)
{
    struct Case
    {
        const char *name;
        QRectF frame, area;
        quint32 flags;
        // Largest share of the area's width and height, where 0 sets no limit. Half of a width of
        // 333 is 166.5 and is rounded up to 167.
        QSizeF relative;
        // Largest share of the area's surface, where 0 sets no limit. With 0.25 of 1000 by 800,
        // 200000 is allowed: a panel of 600 by 500 keeps its longer side and gets 200000 / 600,
        // rounded up to 334, as its height; one of 400 by 700 becomes 286 wide.
        float square;
        QRectF expected;
    };
    const QRectF area(0, 0, 1000, 800);
    // With opposite sticky edges both set, bottom wins over top and left over right. In the offset
    // area the right and bottom edges count from its origin: 20 + 500 - 100 = 420 and 30 + 400 -
    // 50 = 380.
    const Case cases[] = {
        { "pulled in past the right edge", { 950, 100, 100, 50 }, area, 0, {}, 0,
            { 900, 100, 100, 50 } },
        { "pulled in above the top", { 10, -40, 100, 50 }, area, 0, {}, 0, { 10, 0, 100, 50 } },
        { "larger than the area: cut to it", { 10, 10, 1200, 900 }, area, 0, {}, 0,
            { 0, 0, 1000, 800 } },
        { "relative height keeps the bottom", { 0, 50, 300, 900 }, { 0, 0, 1000, 1000 }, 0,
            { 0.5, 0.5 }, 0, { 0, 450, 300, 500 } },
        { "relative width rounds up", { 0, 0, 400, 100 }, { 0, 0, 333, 800 }, 0, { 0.5, 0 }, 0,
            { 0, 0, 167, 100 } },
        { "surface limit on a wide panel cuts its height", { 0, 0, 600, 500 }, area, 0, {}, 0.25f,
            { 0, 166, 600, 334 } },
        { "surface limit on a tall panel cuts its width", { 0, 0, 400, 700 }, area, 0, {}, 0.25f,
            { 0, 0, 286, 700 } },
        { "within the surface limit", { 0, 0, 400, 400 }, area, 0, {}, 0.25f, { 0, 0, 400, 400 } },
        { "sticky right", { 10, 100, 100, 50 }, area, stickyRight, {}, 0, { 900, 100, 100, 50 } },
        { "sticky top", { 10, 100, 100, 50 }, area, stickyTop, {}, 0, { 10, 0, 100, 50 } },
        { "sticky top and bottom ends at the bottom", { 10, 100, 100, 50 }, area,
            stickyTop | stickyBottom, {}, 0, { 10, 750, 100, 50 } },
        { "sticky left and right ends at the left", { 300, 100, 100, 50 }, area,
            stickyLeft | stickyRight, {}, 0, { 0, 100, 100, 50 } },
        { "offset area", { 0, 0, 100, 50 }, { 20, 30, 500, 400 }, stickyRight | stickyBottom, {}, 0,
            { 420, 380, 100, 50 } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            KPSlavePanel::frameForRect(c.frame, c.area, c.flags, c.relative, c.square), c.expected)
            << c.name;
    }
}

TEST(SlavePanel, StickyFlagsKeepTheOtherBits)
{
    const QRectF area(0, 0, 1000, 800);
    // 900 + 100 reaches the area's right edge at 1000; no other edge is touched.
    EXPECT_EQ(KPSlavePanel::stickyFlags({ 900, 100, 100, 50 }, area, 0), stickyRight);
    EXPECT_EQ(KPSlavePanel::stickyFlags({ 0, 0, 1000, 800 }, area, 0),
        stickyTop | stickyBottom | stickyLeft | stickyRight);
    // The old right flag is dropped, as the frame now ends at 110, while the bits outside the four
    // sticky ones stay.
    EXPECT_EQ(KPSlavePanel::stickyFlags({ 10, 10, 100, 50 }, area, 0x30u | stickyRight), 0x30u);
    // Passing an edge counts like touching it: the left is at -5 and the bottom at 760 + 50 = 810,
    // beyond 800.
    EXPECT_EQ(KPSlavePanel::stickyFlags({ -5, 760, 100, 50 }, area, 0), stickyBottom | stickyLeft);
}

TEST(SlavePanel, CornersAndTheirResizing)
{
    const QSizeF size(200, 100);
    // A corner needs the point close to both of its edges: { 5, 50 } is close to the left one
    // only, and { 14, 5 } is already too far from it.
    const std::pair<QPointF, Corner> corners[] = {
        { { 5, 5 }, Corner::TopLeft },
        { { 195, 5 }, Corner::TopRight },
        { { 195, 95 }, Corner::BottomRight },
        { { 5, 95 }, Corner::BottomLeft },
        { { 100, 50 }, Corner::None },
        { { 5, 50 }, Corner::None },
        { { 14, 5 }, Corner::None },
    };
    for (const auto &[point, corner] : corners)
        EXPECT_EQ(KPSlavePanel::cornerAt(point, size), corner) << point.x() << "," << point.y();

    struct Case
    {
        const char *name;
        Corner corner;
        QRectF start;
        // The whole way from the start of the drag, applied to the starting frame and not to the
        // last one.
        QPointF delta;
        QSizeF relative;
        QRectF expected;
    };
    const QRectF area(0, 0, 1000, 800);
    const QSizeF minimum(120, 80);
    // The corner opposite the dragged one stays put through every cut. In the first row the width
    // would be 300 - 400, is held at 120, and the right edge at 400 puts x at 280. In the cut
    // width row the left edge goes to 200, the width of 700 is cut to 500, and the right edge at
    // 900 gives x = 400.
    const Case cases[] = {
        { "top left past the minimum width keeps the right edge", Corner::TopLeft,
            { 100, 100, 300, 200 }, { 400, 0 }, {}, { 280, 100, 120, 200 } },
        { "top left up past the minimum height", Corner::TopLeft, { 100, 100, 300, 200 },
            { 0, 190 }, {}, { 100, 220, 300, 80 } },
        { "bottom right held by the area", Corner::BottomRight, { 700, 500, 200, 200 },
            { 300, 300 }, {}, { 700, 500, 300, 300 } },
        { "bottom right to below the minimum", Corner::BottomRight, { 700, 500, 200, 200 },
            { -150, -190 }, {}, { 700, 500, 120, 80 } },
        { "a cut width keeps the right edge", Corner::TopLeft, { 600, 100, 300, 200 }, { -400, 0 },
            { 0.5, 0 }, { 400, 100, 500, 200 } },
        { "a cut height of a top corner keeps the bottom", Corner::TopRight, { 0, 300, 200, 200 },
            { 0, -300 }, { 0, 0.5 }, { 0, 100, 200, 400 } },
        { "a cut height of a bottom corner keeps the top", Corner::BottomLeft, { 0, 100, 200, 200 },
            { 0, 400 }, { 0, 0.5 }, { 0, 100, 200, 400 } },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            KPSlavePanel::resizedFrame(c.corner, c.start, c.delta, minimum, area, c.relative, 0),
            c.expected)
            << c.name;
    }
}

TEST(SlavePanel, LimitsAreHeldToTheirBounds)
{
    KPSlavePanel panel;
    panel.setRelativeSize({ 0.05, 2.0 });
    // Both setters raise a too small share to 0.1, and a relative size above 1 comes down to the
    // whole area.
    EXPECT_EQ(panel.relativeSize(), QSizeF(0.1, 1.0));
    panel.setSquareSize(0.01f);
    EXPECT_FLOAT_EQ(panel.squareSize(), 0.1f);
    // Not glued: its frame is its own.
    EXPECT_EQ(panel.slaveFrame({ 900, 0, 300, 50 }, { 0, 0, 1000, 800 }), QRectF(900, 0, 300, 50));
}

// The document window's stand-in: its delegate answers the work area.
class WorkArea : public QObject
{
    Q_OBJECT
public:
    // Assigning it tells nobody; the tests resize the window afterwards so that the panel asks
    // again.
    QRect area { 0, 0, 600, 400 };
    // Invokable, because code that knows this object only as a QObject can reach the method just
    // by its name.
    Q_INVOKABLE QRect workAreaRect() const { return area; }
};

// A shown window hears of its new size once the event loop turns.
void resizeWindow(QWidget *window, int width, int height)
{
    window->resize(width, height);
    QCoreApplication::processEvents();
}

void dragPanel(QWidget *widget, QPoint from, QPoint to)
{
    // Positions are the panel's own, so from { 100, 50 } to { 0, 50 } is 100 to the left. The
    // global position is worked out anew for each event: at the release the panel has already
    // moved, and that shift must not move it a second time.
    const auto send = [widget](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(
            type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, to, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

TEST(SlavePanel, GluedToItsWindowsWorkArea)
{
    QMainWindow window;
    window.resize(800, 600);
    WorkArea workArea;
    // Set before the panel is attached, as attaching already fits the panel into the work area.
    KPActionRouter::setWindowDelegate(&window, &workArea);
    auto *panel = new KPSlavePanel(new QLineEdit);
    panel->setMinimumSize(60, 40);
    panel->setGeometry(700, 500, 200, 100);
    panel->setParentWindow(&window);
    window.show();
    EXPECT_TRUE(panel->isSlaveMode());
    // The right edge at 900 and the bottom at 600 come back to 600 and 400, which leaves 400, 300
    // for the top left.
    EXPECT_EQ(panel->geometry(), QRect(400, 300, 200, 100)) << "pulled into the work area";

    // Dragged left, then on past the right edge: it stops there, right-sticky.
    dragPanel(panel, { 100, 50 }, { 0, 50 });
    EXPECT_EQ(panel->geometry(), QRect(300, 300, 200, 100));
    EXPECT_FALSE(panel->flags() & stickyRight);
    dragPanel(panel, { 100, 50 }, { 400, 50 });
    // x plus width, since QRect::right() is one less for historical reasons.
    EXPECT_EQ(panel->geometry().x() + panel->width(), 600);
    EXPECT_TRUE(panel->flags() & stickyRight);

    // The window grows: the panel follows its right edge.
    workArea.area = { 0, 0, 700, 400 };
    resizeWindow(&window, 900, 600);
    EXPECT_EQ(panel->geometry(), QRect(500, 300, 200, 100));

    // Moved away from the edge, it stays put (inside) when the window shrinks.
    dragPanel(panel, { 100, 50 }, { 0, 50 });
    EXPECT_EQ(panel->geometry(), QRect(400, 300, 200, 100));
    EXPECT_EQ(panel->flags() & (stickyLeft | stickyRight), 0u);
    workArea.area = { 0, 0, 580, 400 };
    resizeWindow(&window, 780, 600);
    // No longer sticky sideways, it moves only as far as it must: 400 + 200 would pass 580, so x
    // becomes 380.
    EXPECT_EQ(panel->geometry(), QRect(380, 300, 200, 100));

    // A dragPanel at the top left corner resizes, keeping the bottom right corner.
    dragPanel(panel, { 2, 2 }, { 182, 82 });
    // 180 by 80 off the size would leave 20 by 20, so the minimum of 60 by 40 holds, measured from
    // the fixed corner at 580, 400.
    EXPECT_EQ(panel->geometry(), QRect(520, 360, 60, 40));

    // Closing the window lets go of the panel.
    window.close();
    EXPECT_FALSE(panel->isSlaveMode());
    workArea.area = { 0, 0, 300, 300 };
    resizeWindow(&window, 500, 500);
    // The panel now lies outside the 300 by 300 area and is left there.
    EXPECT_EQ(panel->geometry(), QRect(520, 360, 60, 40));
    // workArea is declared after the window and so destroyed before it; the window must not keep
    // it as its delegate.
    KPActionRouter::setWindowDelegate(&window, nullptr);
}

TEST(SlavePanel, FrameShowsWhetherThePanelIsActive)
{
    QMainWindow window;
    window.resize(400, 300);
    auto *outside = new QLineEdit(&window);
    auto *edit = new QLineEdit;
    auto *panel = new KPSlavePanel(edit);
    panel->setParentWindow(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus starts outside the panel, so the first checks see the inactive frame; focus in the
    // panel's content then makes it active.
    outside->setFocus();
    EXPECT_FALSE(panel->isActive());
    EXPECT_EQ(panel->frameView()->borderColor(), panel->palette().color(QPalette::Dark));
    edit->setFocus();
    EXPECT_TRUE(panel->isActive());
    EXPECT_EQ(panel->frameView()->borderColor(), panel->palette().color(QPalette::Highlight));
}

class SlavePanelOnADocument : public windowtest::WindowTest
{
};

// On a document window the panel keeps to the map on screen: never over the
// note pane or the footer beside it.
TEST_F(SlavePanelOnADocument, KeepsToTheMapOnScreen)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->setTextNoteVisible(true);
    windowtest::turnRunLoop();
    QWidget *viewport = controller->mapView()->scalingScrollView()->viewport();
    // The viewport's own rectangle starts at its own origin; it is mapped into the window, the
    // coordinates the work area uses.
    const QRect map(viewport->mapTo(controller->window(), QPoint()), viewport->size());
    // An empty rectangle would make the comparisons below say nothing.
    ASSERT_FALSE(map.isEmpty());
    EXPECT_EQ(controller->workAreaRect(), map);

    auto *panel = new KPSlavePanel(new QLineEdit);
    panel->setGeometry(0, 0, 5000, 5000);
    panel->setParentWindow(controller->window());
    EXPECT_EQ(panel->workAreaRect(), QRectF(map));
    EXPECT_TRUE(map.contains(panel->geometry())) << panel->geometry().y() << " " << map.bottom();
}

// The footer shown or hidden under the map changes the work area without
// resizing the window: a panel on the map's bottom edge follows that edge
// once the window has updated, rather than lying over the footer or
// floating above the map's new bottom.
TEST_F(SlavePanelOnADocument, FollowsTheMapsBottomAsTheFooterComesAndGoes)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    windowtest::turnRunLoop();
    auto *panel = new KPSlavePanel(new QLineEdit);
    // Far below the map, so attaching pulls the panel up to the bottom edge and marks it sticky
    // there.
    panel->setGeometry(0, 5000, 200, 40);
    panel->setParentWindow(controller->window());
    ASSERT_TRUE(panel->flags() & KPSlavePanel::StickyBottom);
    QList<int> bottoms;
    // Two turns cover both directions and leave the footer as it was at the start.
    for (int turn = 0; turn < 2; ++turn) {
        controller->toggleFooter(nullptr);
        windowtest::turnRunLoop();
        const QRect map = controller->workAreaRect();
        bottoms << map.bottom();
        EXPECT_TRUE(map.contains(panel->geometry())) << turn;
        EXPECT_EQ(panel->geometry().bottom(), map.bottom()) << turn;
    }
    // The first toggle hides the footer and the second brings it back, so the first bottom noted
    // is the lower one on screen.
    EXPECT_GT(bottoms.first(), bottoms.last()) << "the footer took the map's lower edge";
}

} // namespace

#include "SlavePanelTest.moc"
