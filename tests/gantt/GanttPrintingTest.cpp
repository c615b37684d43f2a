// The chart as the print layout draws it: the header above the rows, every
// bar whatever the window shows, page by page.
#include "GanttWindowChartTest.h"

#include "gantt/KPGanttHeaderView.h"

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
