// The format pane's task bar colours are the ones the chart draws the bars in.
#include "GanttWindowChartTest.h"

#include "gantt/KPGanttTaskBarCell.h"
#include "inspectors/KPBranchInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "model/KPSelection.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using Colour = KPBranchInspector::TaskColorAttribute;

// The chart of the window with A1 selected in the Format tab.
class GanttBarColoursTest : public gantttest::GanttWindowChartTest
{
protected:
    // Looked up in the inspector manager by SetUp and not deleted here.
    KPBranchInspector *pane = nullptr;

    void SetUp() override
    {
        GanttWindowChartTest::SetUp();
        // An ASSERT inside showChart only returns from showChart; the wrapper makes its failure
        // end SetUp too.
        ASSERT_NO_FATAL_FAILURE(showChart(3, QSize(900, 300)));
        KPInspectorsSetup::install(services.services());
        KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
        ASSERT_TRUE(manager);
        manager->setController(controller.get());
        manager->setActiveInspectorType(2);
        pane = manager->inspectorOfClass<KPBranchInspector>();
        ASSERT_TRUE(pane);
        controller->setSelection(KPSelection::selectionWithNode(a1.get()));
        // Lets work queued by the selection change run before a test reads the pane.
        windowtest::turnRunLoop();
    }
    // Each call reloads the chart, so the cell carries the style as it is now. Fetch it again
    // after a change; the result may be null.
    KPGanttTaskBarCell *bar()
    {
        chart->reloadData();
        windowtest::turnRunLoop();
        return chart->cellForTask(taskOf(a1.get()));
    }
};

TEST_F(GanttBarColoursTest, ABarWithoutColoursShowsTheChartsAndKeepsThemWhenOneIsSet)
{
    const auto style = taskOf(a1.get())->taskStyle();
    ASSERT_TRUE(style->drawsChartColours()) << "the common style has no bar colours";
    ASSERT_NE(bar(), nullptr);
    // The pairs hold copies of the colours, so the reload made by each further bar() call leaves
    // them intact.
    for (const auto &[which, drawn] : { std::pair { Colour::Fill, bar()->fillColor1 },
             std::pair { Colour::FillAlt, bar()->fillColor2 },
             std::pair { Colour::Border, bar()->borderColor } }) {
        EXPECT_EQ(pane->taskColor(which), drawn) << int(which);
    }

    pane->setTaskColor(Colour::Fill, Qt::red);
    EXPECT_EQ(bar()->fillColor1, QColor(Qt::red));
    // Checked against the style's own constant, since comparing only pane with bar would miss both
    // changing together.
    EXPECT_EQ(bar()->borderColor, PMTaskStyle::chartBorderColor()) << "the outline stays";
    EXPECT_EQ(pane->taskColor(Colour::Border), bar()->borderColor);
    EXPECT_EQ(pane->taskColor(Colour::FillAlt), bar()->fillColor2);
}

TEST_F(GanttBarColoursTest, ResourceNamesAreDrawnInTheResourceColour)
{
    a1->setTaskReferencesForResources({ node()->addTaskResourceForName(QStringLiteral("Alice")) });
    const std::shared_ptr<PMDocumentStyle> document = node()->documentStyle();
    PMStyle::styleWithStylePrefix<PMTaskStyle>(*document, std::nullopt)->setTaskShowResources(true);
    pane->setTaskColor(Colour::Resources, Qt::red);
    // A second colour unlike the first: names drawn in the text colour would fail the pixel search
    // below.
    pane->setTaskColor(Colour::Text, Qt::blue);
    KPGanttTaskBarCell *cell = bar();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->resourceColor, QColor(Qt::red));
    EXPECT_EQ(cell->textColor, QColor(Qt::blue));

    const QImage image = chart->renderImage();
    // Cell frames are relative to their row and rows start below the header, while the image
    // includes it. With a header of 34 and a row at 40, a frame at 2 lies at 76.
    const QPointF origin = chart->rectOfRow(chart->rowForItem(a1.get())).topLeft()
        + QPointF(0, chart->headerHeight());
    // Rounded outwards, then clipped so that pixelColor stays inside the image.
    const QRect names = cell->resourcesFrame().translated(origin).toAlignedRect() & image.rect();
    ASSERT_FALSE(names.isEmpty());
    bool reddish = false;
    for (int y = names.top(); y <= names.bottom() && !reddish; ++y) {
        for (int x = names.left(); x <= names.right() && !reddish; ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Leaves room for smoothed glyph edges: pure red (255, 0, 0) passes, while red half
            // blended into white (255, 128, 128) and blue do not. One solid pixel is enough.
            reddish = pixel.red() > 150 && pixel.green() < 100 && pixel.blue() < 100;
        }
    }
    EXPECT_TRUE(reddish) << "the resource names are drawn in red";
}

} // namespace
