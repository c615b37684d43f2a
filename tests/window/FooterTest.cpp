/*
 * Checks the document footer at two levels. The plain tests build a footer or paging control alone
 * and compare its groups, geometry and pixels with worked-out values. The window tests show a real
 * document and follow the zoom control through footer toggling, layout changes and the placing of
 * its panel, running the event loop after each change so that the window has settled before it is
 * read.
 */
#include "WindowTestSupport.h"

#include "model/KPDocumentLayout.h"
#include "views/KPZoomViewController.h"
#include "window/KPDocumentFooterController.h"
#include "window/KPViewsLayoutManager.h"

#include <QAction>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QToolButton>

using namespace windowtest;

namespace {

// A control is kept once per group, not once per footer, so the same label may stand in both Right
// and Left.
TEST(FooterTest, GroupsKeepEachControlOnceAndRemoveFromTheFirst)
{
    KPDocumentFooterController footer(nullptr);
    QWidget home;
    auto *zoom = new QLabel(QStringLiteral("zoom"), &home);
    auto *status = new QLabel(QStringLiteral("status"), &home);
    footer.addSubController(zoom, KPDocumentFooterController::Right);
    footer.addSubController(zoom, KPDocumentFooterController::Right);
    footer.addSubController(zoom, KPDocumentFooterController::Left);
    // 7 is not one of the groups: the control is dropped without an error, and asking for that
    // group gives null.
    footer.addSubController(status, 7);
    EXPECT_EQ(footer.controllersForAlignment(KPDocumentFooterController::Right)->size(), 1);
    EXPECT_EQ(footer.allSubControllers(), (QList<QWidget *> { zoom, zoom }));
    EXPECT_EQ(footer.controllersForAlignment(7), nullptr);

    EXPECT_FALSE(footer.removeSubController(status));
    // Left is searched before Right, so the entry added last goes first and the one in Right
    // remains.
    EXPECT_TRUE(footer.removeSubController(zoom));
    EXPECT_TRUE(footer.controllersForAlignment(KPDocumentFooterController::Left)->isEmpty());
    EXPECT_EQ(footer.allSubControllers(), (QList<QWidget *> { zoom }));
    EXPECT_TRUE(footer.removeSubController(zoom));
    // Out of the bar, a control goes back to the widget that owns it.
    EXPECT_EQ(zoom->parentWidget(), &home);
    EXPECT_TRUE(footer.allSubControllers().isEmpty());
}

// The centre group is placed by the footer's full width: (600 - 100) / 2 = 250. Centring it in the
// gap between its neighbours, from 200 to 546, would give 323 instead. Each group is 20 high in a
// bar of 24, which leaves 2 above.
TEST(FooterTest, TheCentreGroupStaysCentredWhateverItsNeighbours)
{
    KPDocumentFooterController footer(nullptr);
    const auto control = [](int width) {
        auto *widget = new QWidget;
        widget->resize(width, 20);
        return widget;
    };
    footer.addSubController(control(200), KPDocumentFooterController::Left);
    footer.addSubController(control(100), KPDocumentFooterController::Center);
    footer.addSubController(control(30), KPDocumentFooterController::Right);
    footer.addSubController(control(20), KPDocumentFooterController::Right);
    footer.view()->resize(600, 24);
    // Places the groups for the new size before their geometry is read.
    footer.updateUI();
    EXPECT_EQ(footer.stackForAlignment(KPDocumentFooterController::Left)->geometry(),
        QRect(0, 2, 200, 20));
    EXPECT_EQ(footer.stackForAlignment(KPDocumentFooterController::Center)->geometry(),
        QRect(250, 2, 100, 20));
    // Two controls and the spacing between them, against the right edge.
    EXPECT_EQ(footer.stackForAlignment(KPDocumentFooterController::Right)->geometry(),
        QRect(546, 2, 54, 20));
}

TEST(FooterTest, PagingDotsMarkTheSelectedPage)
{
    KPPagingControl paging;
    paging.setSegmentCount(3);
    paging.setSelectedSegment(1);
    paging.resize(paging.sizeHint());
    QImage image(paging.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // With DrawChildren alone the window background is not painted, so pixels outside the dots
    // keep the alpha of 0 that is checked below.
    paging.render(&image, {}, {}, QWidget::DrawChildren);
    const QColor selected = paging.palette().color(QPalette::Highlight);
    const QColor other = paging.palette().color(QPalette::Mid);
    // Every dot is seen on the pane behind it.
    EXPECT_NE(other, paging.palette().color(QPalette::Window));
    EXPECT_NE(other, paging.palette().color(QPalette::Button));
    for (int segment = 0; segment < 3; ++segment) {
        const QRectF dot = paging.dotRectForSegment(segment);
        EXPECT_EQ(dot.size(), QSizeF(6, 6));
        // Sampled at the centre, where a smoothed edge of the dot cannot change the colour.
        EXPECT_EQ(image.pixelColor(dot.center().toPoint()).rgb(),
            (segment == 1 ? selected : other).rgb())
            << segment;
        // Nothing outside the dots.
        EXPECT_EQ(image.pixelColor(QPoint(int(dot.left()) - 2, int(dot.center().y()))).alpha(), 0);
    }
    // Without segments the control must ask for no width at all.
    paging.setSegmentCount(0);
    EXPECT_EQ(paging.sizeHint().width(), 0);
}

using FooterWindowTest = WindowTest;

TEST_F(FooterWindowTest, TheFooterCarriesTheZoomOfTheCurrentLayout)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPViewsLayoutManager *manager = controller->viewsManager();
    turnRunLoop();
    ASSERT_TRUE(manager->isFooterVisible());
    const QList<QWidget *> controls = manager->footerController()->allSubControllers();
    ASSERT_EQ(controls.size(), 1);
    EXPECT_TRUE(controls.first()->isVisible());
    // The control must sit inside the document window and not float as a window of its own.
    EXPECT_EQ(controls.first()->window(), controller->window());

    // View ▸ Footer hides and shows it, and is checked while it shows.
    QAction *item = controller->actionNamed(QStringLiteral("toggleFooter"));
    ASSERT_TRUE(item);
    EXPECT_TRUE(controller->validateUserInterfaceItem(item));
    EXPECT_TRUE(item->isChecked());
    item->trigger();
    turnRunLoop();
    EXPECT_FALSE(manager->isFooterVisible());
    // Refreshes the check mark after the footer was hidden.
    controller->validateUserInterfaceItem(item);
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    turnRunLoop();
    EXPECT_TRUE(manager->isFooterVisible());
}

// Only the maps zoom from the footer; the classic timeline and the outline
// zoom from their menus, and a map shown again gets its control back.
TEST_F(FooterWindowTest, OnlyTheMapsShowAZoomInTheFooter)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    // The order of the rows matters: two layouts without a footer zoom come between two maps, so
    // the last row proves that the control returns.
    const struct
    {
        qint32 tag;
        bool zoom;
    } cases[] = {
        { KPDocumentLayoutTopdown, true },
        { KPDocumentLayoutTimeline, false },
        { KPDocumentLayoutOutline, false },
        { KPDocumentLayoutMindmap, true },
    };
    for (const auto &row : cases) {
        controller->setDocumentLayout(row.tag);
        turnRunLoop();
        ASSERT_EQ(controller->documentLayout(), row.tag);
        const QList<QWidget *> controls
            = controller->viewsManager()->footerController()->allSubControllers();
        // The cast gives null for any other kind of control, so this is true only if a zoom
        // control is among them.
        const bool zoom = std::any_of(controls.cbegin(), controls.cend(),
            [](QWidget *control) { return qobject_cast<KPZoomViewController *>(control); });
        EXPECT_EQ(zoom, row.zoom) << row.tag;
        EXPECT_EQ(controller->zoomController() != nullptr, row.zoom) << row.tag;
    }
}

// The footer's zoom panel opens below its button, or above it when the
// window sits at the screen's bottom, and always whole on the screen.
TEST_F(FooterWindowTest, TheZoomPanelOpensWholeOnTheScreen)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    turnRunLoop();
    auto *zoom = controller->window()->findChild<KPZoomViewController *>();
    ASSERT_TRUE(zoom && zoom->isVisible());
    QMainWindow *window = controller->window();
    const QRect screen = window->screen()->availableGeometry();
    // At most half the screen's height, so that one side of the button has room for the panel. On
    // a screen 600 high the window gets min(400, 300) = 300.
    window->resize(std::min(700, screen.width()), std::min(400, screen.height() / 2));
    struct Case
    {
        const char *where;
        int top;
        bool above;
    };
    const QList<Case> cases {
        { "at the top", screen.top(), false },
        { "at the bottom", screen.bottom() + 1 - window->frameGeometry().height(), true },
    };
    for (const Case &each : cases) {
        window->move(screen.left(), each.top);
        turnRunLoop();
        zoom->zoomButton()->click();
        turnRunLoop();
        QFrame *panel = zoom->zoomPopover();
        ASSERT_TRUE(panel->isVisible()) << each.where;
        const QRect frame = panel->geometry();
        EXPECT_TRUE(screen.contains(frame)) << each.where;
        // Mapped to screen coordinates, the same as those the panel's geometry is compared in.
        const QRect button(
            zoom->zoomButton()->mapToGlobal(QPoint(0, 0)), zoom->zoomButton()->size());
        if (each.above)
            EXPECT_LE(frame.bottom(), button.top()) << each.where;
        else
            EXPECT_GE(frame.top(), button.bottom()) << each.where;
        // Closed so that the next position starts without a panel and has to place it anew.
        panel->hide();
    }
}

} // namespace
