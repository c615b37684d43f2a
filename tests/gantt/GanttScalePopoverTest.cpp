// The scale popover chooses the chart's two tiers from the shipped catalogue:
// Weeks over Days by default; Months allows Days below it, Years does not
// (its default bottom unit is Quarters); Hours allows none below it.
#include "GanttTestSupport.h"
#include "GanttWindowChartTest.h"
#include "gantt/KPGanttHeaderView.h"
#include "gantt/KPGanttScaleController.h"
#include "gantt/KPGanttTimeHolder.h"

#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPMindMapInspector.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPWindowServices.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the scale controller through its four combo boxes and compares what they show with what
// the document's style stores. The chart opens on a small project; a right press on the header
// then opens the popover, and a choice goes combo box, scaleAction, document. Both sides are read
// as lists in one order, top unit, top label, bottom unit, bottom label, so they compare directly.
// The same controller class is also tried built by hand and embedded in the document pane.
class GanttScalePopoverTest : public gantttest::GanttWindowChartTest
{
protected:
    void SetUp() override
    {
        GanttWindowChartTest::SetUp();
        // A failed ASSERT inside showChart only returns from showChart, so the wrapper is needed
        // to stop the set-up before a null chart is used.
        ASSERT_NO_FATAL_FAILURE(showChart(3));
    }

    // The scale as the document stores it.
    QStringList stored() const
    {
        const auto style = node()->documentStyle();
        return { style->documentGanttTopUnitId(), style->documentGanttTopLabelId(),
            style->documentGanttBottomUnitId(), style->documentGanttBottomLabelId() };
    }
    static QStringList shown(KPGanttScaleController *scale)
    {
        return { scale->topUnitPopup()->currentData().toString(),
            scale->topLabelPopup()->currentData().toString(),
            scale->bottomUnitPopup()->currentData().toString(),
            scale->bottomLabelPopup()->currentData().toString() };
    }
    // Makes a choice as a user would. setCurrentIndex does not emit the activated signal that a
    // user's pick does, so scaleAction is called by hand with the popup that changed. An id the
    // popup does not list gives index -1 and stops here, before the selection could be cleared.
    static void choose(KPGanttScaleController *scale, QComboBox *popup, const QString &uid)
    {
        const int index = popup->findData(uid);
        ASSERT_GE(index, 0) << uid.toStdString();
        popup->setCurrentIndex(index);
        scale->scaleAction(popup);
    }
    // sendEvent delivers the press before it returns, so the controller can be read at once. It
    // may be null, and callers check that first.
    KPGanttScaleController *openByRightClickOnTheHeader(QPoint at = QPoint(20, 5))
    {
        KPGanttHeaderView *header = chart->headerView();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), header->mapToGlobal(at),
            Qt::RightButton, Qt::RightButton, Qt::NoModifier);
        QCoreApplication::sendEvent(header, &press);
        return chart->scaleController();
    }
};

TEST_F(GanttScalePopoverTest, TheHeadersRightClickOpensItFilledFromTheCurrentScale)
{
    KPGanttScaleController *scale = openByRightClickOnTheHeader();
    ASSERT_NE(scale, nullptr);
    EXPECT_TRUE(scale->isActivePopover());
    EXPECT_EQ(shown(scale), stored());
    EXPECT_EQ(stored()[0], QStringLiteral("Weeks"));
    // Every unit that allows one below it, in catalogue order.
    QStringList units;
    for (int i = 0; i < scale->topUnitPopup()->count(); ++i)
        units << scale->topUnitPopup()->itemData(i).toString();
    EXPECT_EQ(units,
        QStringList({ "Years", "HalfYears", "Quarters", "Months", "Weeks", "Days", "SixHours" }));
    // The bottom popup lists only what the current top unit allows, and under Weeks that is a
    // single unit.
    EXPECT_EQ(scale->bottomUnitPopup()->count(), 1);
    EXPECT_EQ(scale->bottomLabelPopup()->count(), 25);
    // Opening again while shown does nothing.
    chart->showScaleInspector();
    EXPECT_EQ(chart->scaleController(), scale);
}

// It opens where the header was clicked, just below the pointer, not at the
// chart's left edge.
TEST_F(GanttScalePopoverTest, ItOpensAtTheClick)
{
    KPGanttHeaderView *header = chart->headerView();
    // Far to the right, on the screen.
    const int right = header->mapFromGlobal(header->screen()->availableGeometry().topRight()).x();
    // Keeps the click on the screen when the header runs past it: with a header 900 wide and the
    // screen's edge at 700 in header coordinates, the click lands at x 690.
    const QPoint click(std::min(header->width(), right) - 10, header->height() / 2);
    KPGanttScaleController *scale = openByRightClickOnTheHeader(click);
    ASSERT_NE(scale, nullptr);
    ASSERT_TRUE(scale->isVisible());
    // Without this the test could pass by accident: a popover opened at the chart's left edge
    // would cover the pointer too if it were wider than the click's distance from that edge.
    ASSERT_LT(scale->width(), click.x());
    const QPoint pointer = header->mapToGlobal(click);
    const QRect shown = scale->geometry();
    // Only the span is checked, not the left edge, since this close to the screen's right side a
    // popover may have to shift left to fit.
    EXPECT_TRUE(shown.left() <= pointer.x() && pointer.x() <= shown.right())
        << shown.left() << "-" << shown.right() << " " << pointer.x();
    EXPECT_NEAR(shown.top(), pointer.y(), 3);
}

TEST_F(GanttScalePopoverTest, ChoicesApplyAtOnceAndFollowTheUnitsDefaults)
{
    KPGanttScaleController *scale = openByRightClickOnTheHeader();
    ASSERT_NE(scale, nullptr);
    // The rows run in order and each starts from the scale the one before left. The third needs
    // Days still at the bottom for Years to refuse it, and the fourth picks Months from the list
    // that Years allows. The popup pointers are taken once, so the combo boxes must stay the same
    // objects while their entries change.
    const struct
    {
        const char *what;
        QComboBox *popup;
        QString uid;
        QStringList after;
    } cases[] = {
        { "a top unit that allows the bottom unit keeps it", scale->topUnitPopup(),
            QStringLiteral("Months"), { "Months", "L0", "Days", "L24" } },
        { "a label changes only itself", scale->bottomLabelPopup(), QStringLiteral("L3"),
            { "Months", "L0", "Days", "L3" } },
        { "a top unit that does not switches to its default below", scale->topUnitPopup(),
            QStringLiteral("Years"), { "Years", "L0", "Quarters", "L3" } },
        { "a bottom unit takes its default label", scale->bottomUnitPopup(),
            QStringLiteral("Months"), { "Years", "L0", "Months", "L3" } },
        { "a top label changes only itself", scale->topLabelPopup(), QStringLiteral("L1"),
            { "Years", "L1", "Months", "L3" } },
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        choose(scale, row.popup, row.uid);
        EXPECT_EQ(stored(), row.after);
        EXPECT_EQ(shown(scale), row.after);
    }
    // A zoom step while it is shown refills the buttons.
    ASSERT_TRUE(chart->zoomIn());
    EXPECT_EQ(shown(scale), stored());
}

TEST_F(GanttScalePopoverTest, ATopUnitWhoseDefaultBelowNamesNoUnitChangesNothing)
{
    using gantttest::unitSection;
    // A over B is the starting scale. C allows only D, so it cannot keep B, and its default below,
    // Nowhere, is the id of no unit here. C still needs an allowed unit to be offered as a top
    // unit at all.
    QVariantMap catalogue {
        { QStringLiteral("Unit0"),
            unitSection(QStringLiteral("A"), QStringLiteral("1W"), { QStringLiteral("%D#20#a") },
                QStringLiteral("B"), QStringLiteral("B")) },
        { QStringLiteral("Unit1"),
            unitSection(QStringLiteral("B"), QStringLiteral("1D"), { QStringLiteral("%D#20#b") }) },
        { QStringLiteral("Unit2"),
            unitSection(QStringLiteral("C"), QStringLiteral("1M"), { QStringLiteral("%D#20#c") },
                QStringLiteral("D"), QStringLiteral("Nowhere")) },
        { QStringLiteral("Unit3"),
            unitSection(QStringLiteral("D"), QStringLiteral("1D"), { QStringLiteral("%D#20#d") }) },
        { QStringLiteral("General"),
            QVariantMap { { QStringLiteral("DefaultTopUnit"), QStringLiteral("A") } } },
    };
    ASSERT_TRUE(chart->timeHolder()->loadFromVariant(catalogue));
    KPGanttScaleController scale(chart);
    scale.setGanttView(chart);
    const QStringList before = shown(&scale);
    EXPECT_EQ(before, QStringList({ "A", "L0", "B", "L0" }));
    choose(&scale, scale.topUnitPopup(), QStringLiteral("C"));
    // choose has already moved the popup to C, so this also proves that the refused choice is put
    // back in the combo boxes.
    EXPECT_EQ(shown(&scale), before);
    EXPECT_EQ(chart->timeHolder()->topUnit()->uid(), QStringLiteral("A"));
}

TEST_F(GanttScalePopoverTest, ClosingRunsTheCallbackOnceAndTheNextOpeningStartsAfresh)
{
    KPGanttScaleController *scale = openByRightClickOnTheHeader();
    ASSERT_NE(scale, nullptr);
    int closed = 0;
    // A second controller, owned by the test. Its callback refers to the local counter, so it is
    // deleted before that counter goes out of scope.
    auto *own = new KPGanttScaleController(chart);
    own->setGanttView(chart);
    own->showWithPositioningView(chart, QRect(), [&closed] { ++closed; });
    own->close();
    // Hiding after closing is a second chance for the callback to run; the count must stay at one.
    own->hide();
    EXPECT_EQ(closed, 1);
    delete own;

    scale->close();
    // Deletions put off with deleteLater wait for the event loop, so they are carried out here.
    // The old pointer must not be used afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(chart->scaleController(), nullptr);
    KPGanttScaleController *again = openByRightClickOnTheHeader();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isActivePopover());
}

// The document pane's Format tab in the Gantt layout holds the same
// choices, pointed at the window's chart, and lets go of it when the
// selection moves on.
TEST_F(GanttScalePopoverTest, TheDocumentPaneChoosesTheScaleOfTheWindowsChart)
{
    KPInspectorsSetup::install(services.services());
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    auto *pane = manager->inspectorOfClass<KPMindMapInspector>();
    ASSERT_TRUE(pane);
    manager->setActiveInspectorType(2);
    controller->setSelection(KPSelection::selectionWithArray({ node() }));
    windowtest::turnRunLoop();
    const QString title = pane->inspectorTitle();
    ASSERT_EQ(title, KPMindMapInspector::tooltipForLayout(KPDocumentLayoutGantt));
    // Called for its effect, as the returned view is not used; the section's widget is asked for
    // after it.
    pane->inspectorViewForTitle(title);
    EXPECT_TRUE(pane->sectionsForTitle(title).contains(KPMindMapInspector::GanttScaleSection));
    auto *scale = qobject_cast<KPGanttScaleController *>(
        pane->sectionWidget(title, KPMindMapInspector::GanttScaleSection));
    ASSERT_NE(scale, nullptr);
    EXPECT_EQ(scale->ganttView(), chart);
    // Here the controller is a child widget of the pane, not a popover with a window of its own.
    EXPECT_FALSE(scale->isWindow());
    EXPECT_EQ(shown(scale), stored());
    choose(scale, scale->topUnitPopup(), QStringLiteral("Months"));
    EXPECT_EQ(stored()[0], QStringLiteral("Months"));

    // Selecting a branch in place of the document node makes the pane drop the chart. The
    // controller itself must outlive the change, as it is asked for its chart afterwards.
    controller->setSelection(KPSelection::selectionWithArray({ a.get() }));
    windowtest::turnRunLoop();
    EXPECT_EQ(scale->ganttView(), nullptr);
}

} // namespace
