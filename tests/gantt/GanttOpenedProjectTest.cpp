// A project read from its file and edited in the window's Gantt layout: every
// edit of a date or a duration is scheduled, whichever view makes it.
#include "gantt/KPGanttSetup.h"
#include "gantt/KPGanttView.h"
#include "TableCellTyping.h"

#include "model/KPDocumentLayout.h"
#include "package/KPDocument.h"
#include "platform/Error.h"
#include "scheduling/SchedulingTestSupport.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNDateTimePicker.h"
#include "window/WindowTestSupport.h"
#include "window/KPWindowServices.h"

#include <QCalendarWidget>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using schedulingtest::at;

// "house.ztdx": House, a summary of Dig (two working days from Monday
// 2024-03-04 08:00) and Build (three days), which follows Dig.
class GanttOpenedProjectTest : public ::testing::Test
{
protected:
    KPDocument document;
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();
    KPGanttView *chart = nullptr;
    KPOutlineMapView *table = nullptr;
    KPBranchNode *house = nullptr;
    KPBranchNode *dig = nullptr;
    KPBranchNode *build = nullptr;

    KPWindowServicesScope services;
    void SetUp() override
    {
        KPSchedulingSetup::install();
        KPGanttSetup::install(services.services());
        platform::Error error;
        ASSERT_TRUE(document.readFromFile(QStringLiteral(ZT_FIXTURES "/gantt/house.ztdx"),
            KPDocument::ZentalyDocumentType, &error))
            << qPrintable(error.localizedDescription);
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
        chart = controller->documentView()->findChild<KPGanttView *>();
        table = controller->documentView()->findChild<KPOutlineMapView *>();
        ASSERT_TRUE(chart && table);
        house = node()->rootBranches().value(0).get();
        ASSERT_TRUE(house && house->branches().size() == 2);
        dig = house->branches()[0].get();
        build = house->branches()[1].get();
        settle();
        ASSERT_EQ(*task(build)->beginDate(), at(2024, 3, 6, 8));
    }
    void TearDown() override { controller.reset(); }

    KPDocumentNode *node() const { return document.documentNode(); }
    static KPTaskNode *task(KPBranchNode *branch)
    {
        return dynamic_cast<KPTaskNode *>(branch->taskNode().get());
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            windowtest::turnRunLoop();
        chart->reloadData();
    }
    QRectF bar(KPBranchNode *branch)
    {
        const int row = chart->rowForItem(branch);
        return chart->convertBoundsForRow(chart->cellAtRow(row)->taskFrame(), row);
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        const QPointF local = at
            - QPointF(chart->horizontalScrollBar()->value(), chart->verticalScrollBar()->value());
        QMouseEvent event(
            type, local, chart->viewport()->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(chart->viewport(), &event);
    }
    // The topics' titles, in outline order.
    QStringList titles()
    {
        QStringList names;
        for (KPBranchNode *branch : node()->allBranches())
            names << branch->title();
        return names;
    }
};

TEST_F(GanttOpenedProjectTest, DraggingABarMovesItsSuccessorAndTheSummary)
{
    // Dig dragged two days later, by the mouse on its bar.
    const double twoDays = chart->tierHolder()->positionForTime(at(2024, 3, 6, 8))
        - chart->tierHolder()->positionForTime(at(2024, 3, 4, 8));
    const QPointF from = bar(dig).center();
    const QPointF to = from + QPointF(twoDays, 0);
    mouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int step = 1; step <= 4; ++step)
        mouse(QEvent::MouseMove, from + (to - from) * step / 4, Qt::NoButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    settle();

    EXPECT_EQ(*task(dig)->beginDate(), at(2024, 3, 6, 8));
    EXPECT_EQ(*task(build)->beginDate(), at(2024, 3, 8, 8));
    EXPECT_EQ(*task(build)->endDate(), at(2024, 3, 12, 17));
    EXPECT_EQ(*task(house)->endDate(), at(2024, 3, 12, 17));
    // The chart draws the new schedule: Build's bar starts after Dig's.
    EXPECT_GE(bar(build).left(), bar(dig).right() - 1);
}

// A duration typed in the table's cell, ended with Return.
TEST_F(GanttOpenedProjectTest, ReturnInADurationCellSchedulesTheEditAndAddsNoTopic)
{
    const QStringList before = titles();
    gantttest::typeIntoCell(table, dig, KPOutlineColumns::Duration, QStringLiteral("4 days"));
    settle();

    EXPECT_EQ(task(dig)->duration()->duration(), 4 * 8 * 3600);
    EXPECT_EQ(titles(), before);
    EXPECT_EQ(*task(build)->beginDate(), at(2024, 3, 8, 8));
    EXPECT_EQ(*task(house)->endDate(), at(2024, 3, 12, 17));
}

// While it lives, the window keeps the keyboard when another window shows:
// the picker's panel asks never to become active, which a desktop grants but
// the offscreen platform, activating every window it shows, does not.
struct KeepsActive : QObject
{
    KeepsActive() { qApp->installEventFilter(this); }
    ~KeepsActive() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            return static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason;
        return event->type() == QEvent::WindowDeactivate;
    }
};

// A day picked in the picker of a task's End cell is the task's finish when
// that day's work ends; the start follows by the task's duration and the
// task must finish no earlier than that.
TEST_F(GanttOpenedProjectTest, AFinishPickedInTheEndCellEndsWithTheDaysWork)
{
    const QModelIndex end = table->outlineModel()->indexForBranch(dig, KPOutlineColumns::End);
    ASSERT_TRUE(end.isValid());
    const KeepsActive keep;
    table->setFocus();
    table->scrollTo(end);
    QApplication::processEvents();
    const QRect cell = table->visualRect(end);
    ASSERT_FALSE(cell.isEmpty());
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
    auto *field = table->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    auto *dates = field->findChild<QNDateTimeField *>();
    ASSERT_NE(dates, nullptr);
    dates->beginEditing();
    QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
    ASSERT_TRUE(picker->isAttached());
    QCalendarWidget *calendar = nullptr;
    for (auto *shown : picker->currentView()->findChildren<QCalendarWidget *>())
        if (shown->isVisibleTo(picker->currentView()))
            calendar = shown;
    ASSERT_NE(calendar, nullptr);
    calendar->setSelectedDate(QDate(2024, 3, 12));
    Q_EMIT calendar->clicked(QDate(2024, 3, 12));
    // A calendar that can show a time stays open until Return.
    if (picker->isAttached())
        QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_FALSE(picker->isAttached());

    // Tuesday's work ends at 17:00; two days of work start on Monday.
    EXPECT_EQ(*task(dig)->endDate(), at(2024, 3, 12, 17));
    EXPECT_EQ(*task(dig)->beginDate(), at(2024, 3, 11, 8));
    EXPECT_EQ(task(dig)->duration()->duration(), 2 * 8 * 3600);
    EXPECT_EQ(task(dig)->constraintType(), KPTaskNode::FinishNoEarlierThan);
    ASSERT_TRUE(task(dig)->constraintDate());
    EXPECT_EQ(*task(dig)->constraintDate(), at(2024, 3, 12, 17));
    // Build follows from Wednesday for three days; the summary with it.
    EXPECT_EQ(*task(build)->beginDate(), at(2024, 3, 13, 8));
    EXPECT_EQ(*task(house)->endDate(), at(2024, 3, 15, 17));
    // The table shows it.
    KPOutlineModel *model = table->outlineModel();
    const auto shown = [model](KPBranchNode *branch, int column) {
        return model->data(model->indexForBranch(branch, column)).toString();
    };
    EXPECT_EQ(shown(dig, KPOutlineColumns::End),
        shown(house, KPOutlineColumns::End).replace(QStringLiteral("15"), QStringLiteral("12")));
    EXPECT_EQ(shown(dig, KPOutlineColumns::Duration), QStringLiteral("2 days"));
    // The bar ends where Build's begins.
    EXPECT_LE(bar(dig).right(), bar(build).left() + 1);
}

} // namespace
