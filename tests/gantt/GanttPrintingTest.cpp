// The chart as the print layout draws it: the header above the rows, every
// bar whatever the window shows, page by page.
#include "GanttWindowChartTest.h"

#include "gantt/KPGanttHeaderView.h"
#include "gantt/KPGanttTaskBarCell.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A1 takes 60 working days, so B lies far right of a small chart's view.
class GanttPrintingTest : public gantttest::GanttWindowChartTest
{
protected:
    void SetUp() override
    {
        GanttWindowChartTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(showChart(60, QSize(300, 200)));
    }

    QImage page(const QRect &rect)
    {
        QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        chart->drawPrintedPage(&painter, rect);
        return image;
    }
};

TEST_F(GanttPrintingTest, PagesPutTogetherAreTheWholeChartWithBarsOutOfView)
{
    const QSizeF size = chart->printedSize();
    EXPECT_EQ(size.height(), chart->chartBounds().height() + chart->headerHeight());
    const QImage whole = chart->renderImage();
    ASSERT_EQ(whole.size(), size.toSize());

    // B's bar is far beyond the visible area, yet printed.
    const int row = chart->rowForItem(b.get());
    const QRectF bar = chart->convertBoundsForRow(chart->cellAtRow(row)->taskFrame(), row);
    ASSERT_GT(bar.left(), chart->viewport()->width() + 256);
    const QPoint inside = bar.center().toPoint() + QPoint(0, int(chart->headerHeight()));
    EXPECT_NE(whole.pixelColor(inside), QColor(Qt::white));

    // Two pages side by side, cut through the header and the rows.
    const int cut = int(bar.center().x());
    const QRect left(0, 0, cut, whole.height());
    const QRect right(cut, 0, whole.width() - cut, whole.height());
    EXPECT_EQ(page(left), whole.copy(left));
    EXPECT_EQ(page(right), whole.copy(right));
}

// The last task is a milestone: its diamond stands out beyond its date and
// its name beside it; the printed chart and the picture hold both whole.
TEST_F(GanttPrintingTest, TheLastMilestoneAndItsNameArePrintedWhole)
{
    // A long name reaches past any interval the scale rounds the end to.
    auto handover = windowtest::branchTitled(
        QStringLiteral("Handover of the keys to the owners, the inspectors and the neighbours"));
    root->insertBranch(handover, -1);
    KPTaskNode *milestone = taskOf(handover.get());
    milestone->setDuration(QNTimeSpanTask::initWithDuration(0));
    ASSERT_TRUE(milestone->addPredecessorTask(taskOf(b.get())));
    // Task names shown beside the bars, as the Gantt menu's switch shows them.
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("toggleTaskName")));
    windowtest::turnRunLoop();
    chart->reloadData();
    ASSERT_TRUE(milestone->isMilestone());

    const int row = chart->rowForItem(handover.get());
    KPGanttTaskBarCell *cell = chart->cellAtRow(row);
    const QRectF diamond = chart->convertBoundsForRow(cell->taskFrame(), row);
    const QRectF drawn = chart->convertBoundsForRow(cell->drawingRectForBounds(QRectF()), row);
    const QSizeF size = chart->printedSize();
    EXPECT_LE(drawn.right(), size.width());
    const QImage whole = chart->renderImage();
    const QPoint tip(int(diamond.right()) - 2, int(diamond.center().y() + chart->headerHeight()));
    EXPECT_NE(whole.pixelColor(tip), QColor(Qt::white)) << "the diamond's right point";
    // The name's last letters are drawn: the picture is not white there.
    const QRectF name = chart->convertBoundsForRow(cell->taskNameFrame(), row)
                            .translated(0, chart->headerHeight());
    const QImage end = whole.copy(
        QRectF(name.right() - 12, name.top(), 10, name.height()).toAlignedRect());
    bool inked = false;
    for (int y = 0; y < end.height() && !inked; ++y)
        for (int x = 0; x < end.width() && !inked; ++x)
            inked = end.pixelColor(x, y).lightness() < 128;
    EXPECT_TRUE(inked) << "the name's end";
}

TEST_F(GanttPrintingTest, ClearingTheFlagLetsGoOfTheDocumentOnlyOutsideAWindow)
{
    // Printed, the header draws its intervals across its frame, whatever
    // was exposed; on screen, with nothing exposed, only its separator line.
    const auto header = [this] {
        QImage image(chart->viewport()->width(), int(chart->headerHeight()),
            QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        chart->drawHeader(&painter, image.rect(), QRectF());
        return image;
    };
    const QImage unexposed = header();
    chart->setNeededForPrinting(true);
    EXPECT_TRUE(chart->neededForPrinting());
    EXPECT_TRUE(chart->headerView()->neededForPrinting());
    EXPECT_NE(header(), unexposed);
    chart->setNeededForPrinting(false);
    EXPECT_EQ(chart->documentNode(), node());

    KPGanttView loose;
    loose.setDocument(node());
    loose.setNeededForPrinting(false);
    EXPECT_EQ(loose.documentNode(), node());
    loose.setNeededForPrinting(true);
    EXPECT_FALSE(loose.renderImage().isNull());
    loose.setNeededForPrinting(false);
    EXPECT_EQ(loose.documentNode(), nullptr);
}

} // namespace
