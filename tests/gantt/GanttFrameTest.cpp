#include "gantt/KPGanttView.h"

#include "scheduling/EngineTestSupport.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMOutlineStyle.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The frames the chart shows on screen, compared pixel for pixel with the
// chart drawn straight into an image: whatever the screen reuses between
// frames must not show.
class GanttFrameTest : public schedulingtest::EngineDocumentTest
{
protected:
    std::unique_ptr<KPGanttView> view;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        // Sixty rows: chains of tasks under summaries, milestones between,
        // so bars, links and weekends fill every screen.
        KPTaskNode *previous = nullptr;
        for (int group = 0; group < 6; ++group) {
            KPTaskNode *summary = addTask(QStringLiteral("Phase %1").arg(group), 0);
            for (int i = 0; i < 9; ++i) {
                KPTaskNode *task = addTask(QStringLiteral("Task %1.%2").arg(group).arg(i),
                    i % 4 == 3 ? 0 : 1 + (i * 7 + group) % 5, summary);
                if (previous)
                    link(previous, task);
                previous = task;
            }
        }
        schedule();
        view = std::make_unique<KPGanttView>();
        view->resize(640, 360);
        view->setDocument(document.get());
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        view->reloadData();
        settle();
    }
    void TearDown() override
    {
        view.reset();
        EngineDocumentTest::TearDown();
    }

    static void settle()
    {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::processEvents();
            QTest::qWait(15);
        }
    }

    void scrollTo(int x, int y)
    {
        view->horizontalScrollBar()->setValue(x);
        view->verticalScrollBar()->setValue(y);
        settle();
    }

    QImage screen() const { return view->viewport()->grab().toImage(); }

    // The viewport's background, then the chart drawn directly.
    QImage direct() const
    {
        QWidget *port = view->viewport();
        QImage image(port->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(port->palette().color(port->backgroundRole()));
        QPainter painter(&image);
        const QPointF offset(
            view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
        painter.translate(-offset);
        const QRectF visible(offset, QSizeF(port->size()));
        view->drawChart(&painter, visible, visible);
        return image;
    }

    // The screen at a few places, top to bottom, against the direct drawing.
    void expectFramesMatch(const QString &name)
    {
        QScrollBar *down = view->verticalScrollBar();
        ASSERT_GT(down->maximum(), 400) << "too few rows to scroll";
        const int across = view->horizontalScrollBar()->maximum() / 3;
        for (const QPoint at : { QPoint(0, 0), QPoint(0, 137), QPoint(across, 233),
                 QPoint(across, down->maximum() / 2), QPoint(0, down->maximum()) }) {
            scrollTo(at.x(), at.y());
            const QImage shown = screen().convertToFormat(QImage::Format_RGB32);
            const QImage drawn = direct().convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(shown.size(), drawn.size());
            if (shown != drawn) {
                const QString folder = QDir::currentPath() + QStringLiteral("/test-home");
                QDir().mkpath(folder);
                const QString stem
                    = QStringLiteral("%1/frame-%2-%3-%4").arg(folder, name).arg(at.x()).arg(at.y());
                shown.save(stem + QStringLiteral("-screen.png"));
                drawn.save(stem + QStringLiteral("-direct.png"));
            }
            EXPECT_TRUE(shown == drawn) << name.toStdString() << " at " << at.x() << "," << at.y();
        }
    }

    void restyle(const std::function<void(PMDocumentStyle *)> &change)
    {
        change(document->documentStyle().get());
        view->reloadData();
        settle();
    }
};

TEST_F(GanttFrameTest, ScrolledFramesMatchTheDirectDrawingInEveryStyle)
{
    const struct
    {
        const char *name;
        std::function<void(PMDocumentStyle *)> change;
    } styles[] = {
        { "hatched", [](PMDocumentStyle *) {} },
        { "solid-no-row-lines",
            [](PMDocumentStyle *style) {
                style->setDocumentGanttNoWorkFillType(0);
                style->setDocumentGanttHorizontalLines(false);
            } },
        { "no-lines-no-today",
            [](PMDocumentStyle *style) {
                style->setDocumentGanttVerticalLines(false);
                style->setDocumentGanttShowToday(false);
            } },
        { "gradient", [](PMDocumentStyle *style) { style->setDocumentGanttNoWorkFillType(1); } },
        { "translucent-working-time",
            [](PMDocumentStyle *style) {
                style->setDocumentGanttNoWorkFillType(2);
                style->setDocumentGanttWorkColor1(QColor(255, 240, 200, 128));
            } },
        { "tall-rows",
            [this](PMDocumentStyle *style) {
                style->setDocumentGanttWorkColor1(QColor(250, 250, 240));
                style->setDocumentGanttVerticalLines(true);
                if (const auto outline = PMStyle::styleWithStyle<PMOutlineStyle>(document->style()))
                    outline->setOutlineFontSize(14);
            } },
    };
    for (const auto &row : styles) {
        restyle(row.change);
        expectFramesMatch(QLatin1String(row.name));
    }
}

TEST_F(GanttFrameTest, FramesMatchAtOtherScalesAndAfterADrag)
{
    ASSERT_TRUE(view->zoomIn());
    settle();
    expectFramesMatch(QStringLiteral("zoomed-in"));
    ASSERT_TRUE(view->zoomOut() && view->zoomOut());
    settle();
    expectFramesMatch(QStringLiteral("zoomed-out"));

    // A bar on the screen moved two days, as the drag tool commits it.
    scrollTo(0, 200);
    const int row = int(200 / view->rowHeight()) + 3;
    const QRectF bar = view->convertBoundsForRow(view->cellAtRow(row)->taskFrame(), row);
    KPDragGanttTool *tool = view->dragTool();
    ASSERT_TRUE(tool->start(bar.center()));
    tool->drag(bar.center() + QPointF(60, 0));
    tool->finish(bar.center() + QPointF(60, 0));
    schedule();
    settle();
    expectFramesMatch(QStringLiteral("dragged"));
}

// The screen keeps its drawn background across reloads that move bars; an
// edit of the calendar or of the chart's style must still show at once, each
// edit followed by the reload it asks for. Seen at the right end, past the
// bars, only the background can change.
TEST_F(GanttFrameTest, CalendarAndStyleEditsShowThroughTheKeptBackground)
{
    const struct
    {
        const char *name;
        std::function<void()> edit;
    } edits[] = {
        // Saturday mornings become working time: their shading goes.
        { "working-saturdays",
            [this] {
                ASSERT_TRUE(project->defaultDay(5)->addWorkingTimeStartHour(9, 0, 12, 0));
                schedule();
            } },
        { "hatch-colour",
            [this] { document->documentStyle()->setDocumentGanttNoWorkColor1(QColor(200, 0, 0)); } },
        { "grid-colour",
            [this] { document->documentStyle()->setDocumentGanttGridColor(QColor(0, 160, 0)); } },
    };
    const auto rightEnd = [this] {
        scrollTo(view->horizontalScrollBar()->maximum(), 233);
        return screen();
    };
    QImage before = rightEnd();
    for (const auto &row : edits) {
        row.edit();
        view->reloadData();
        const QImage after = rightEnd();
        EXPECT_FALSE(after == before) << row.name << " does not show";
        EXPECT_TRUE(after.convertToFormat(QImage::Format_RGB32)
            == direct().convertToFormat(QImage::Format_RGB32))
            << row.name;
        before = after;
        expectFramesMatch(QLatin1String(row.name));
    }
}

// What the chart keeps from one reload to the next (each row's width, its
// cells) must leave the chart a chart opened afresh on the same document
// shows: the same canvas, the same frames.
TEST_F(GanttFrameTest, AfterDragsAndEditsTheChartIsTheOneOpenedAfresh)
{
    // A task with no links below the others: its changes move no other row.
    KPTaskNode *loose = addTask(QStringLiteral("Loose"), 1);
    schedule();
    view->reloadData();
    settle();
    const QNDateTime finish = *view->maxTime();
    QRandomGenerator random(5);
    const auto expectAsOpenedAfresh = [this](int step) {
        KPGanttView fresh;
        fresh.resize(view->size());
        fresh.setDocument(document.get());
        fresh.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
        fresh.reloadData();
        settle();
        ASSERT_EQ(view->horizontalScrollBar()->maximum(), fresh.horizontalScrollBar()->maximum())
            << "step " << step;
        ASSERT_EQ(view->verticalScrollBar()->maximum(), fresh.verticalScrollBar()->maximum());
        const int across = view->horizontalScrollBar()->maximum();
        const int down = view->verticalScrollBar()->maximum();
        for (const QPoint at : { QPoint(0, 0), QPoint(across / 2, down / 2), QPoint(across, down) }) {
            scrollTo(at.x(), at.y());
            fresh.horizontalScrollBar()->setValue(at.x());
            fresh.verticalScrollBar()->setValue(at.y());
            settle();
            EXPECT_TRUE(screen() == fresh.viewport()->grab().toImage())
                << "step " << step << " at " << at.x() << "," << at.y();
        }
    };
    for (int step = 0; step < 8; ++step) {
        // The first row's bar moved, which shifts the chart's start and
        // moves its successors, or the loose task made to end with the
        // project and back.
        if (step % 2) {
            const auto span = step % 4 == 1
                ? project->timeSpanStartDate(*loose->beginDate(), finish, false)
                : std::optional(QNTimeSpanTask::initWithDuration(schedulingtest::workingDay));
            ASSERT_TRUE(span);
            loose->setDuration(*span);
        } else {
            const QRectF bar = view->convertBoundsForRow(view->cellAtRow(1)->taskFrame(), 1);
            const QPointF to = bar.center()
                + QPointF((random.bounded(2) ? 1 : -1) * (20 + 20 * int(random.bounded(3))), 0);
            KPDragGanttTool *tool = view->dragTool();
            ASSERT_TRUE(tool->start(bar.center())) << "step " << step;
            tool->drag(to);
            tool->finish(to);
        }
        if (random.bounded(2))
            schedule();
        settle();
        expectAsOpenedAfresh(step);
    }
}

} // namespace
