// A project edited at random is what it would be if it were saved and
// opened afresh: after every edit and the recalculation it brings, a full
// pass changes nothing, and every few edits the saved copy shows the same
// schedule, costs and chart after a full pass, and after a second one.
#include "gantt/KPGanttTaskBarCell.h"
#include "gantt/KPGanttView.h"

#include "package/KPDocument.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "scheduling/KPSchedulingSetup.h"
#include "scheduling/RandomProject.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

// The static helpers take any document node rather than the fixture's own, so the edited project
// and its reopened copy go through the same pass and are written out the same way for comparison.
class ReopenedProjectTest : public EngineDocumentTest
{
protected:
    // Holds the fixture's document node for saving. It is let go before the base fixture is reset
    // or torn down.
    std::unique_ptr<KPDocument> file;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        EngineDocumentTest::SetUp();
        // A manual task read from a file warns that it is scheduled again.
        platform::AlertPresenter::setScriptedResponder(
            [](const platform::AlertRequest &) { return 0; });
    }
    void TearDown() override
    {
        // The responder is set through a static call and would otherwise stay in place for later
        // tests.
        platform::AlertPresenter::setScriptedResponder({});
        file.reset();
        EngineDocumentTest::TearDown();
    }

    // Work done in one loop may post to the other, so Qt's events and the platform's run loop take
    // turns. Three rounds are a fixed limit: a longer chain of postponed work would still be
    // pending on return.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            platform::RunLoop::runFor(0.001);
        }
    }

    // Every task's schedule and costs, in outline order, and each bar as
    // the chart draws it.
    static QStringList shown(KPDocumentNode *node)
    {
        QStringList rows;
        // A missing date is written as 0, so a date lost in one copy shows up as a difference.
        const auto seconds
            = [](const std::optional<QNDateTime> &date) { return date ? date->baseSeconds() : 0; };
        for (KPBranchNode *branch : node->allBranches()) {
            auto *task = qobject_cast<KPTaskNode *>(branch->taskNode().get());
            if (!task)
                continue;
            rows << QStringLiteral("%1 %2-%3 d%4 s%5 c%6/%7/%8 %9% k%10")
                        .arg(branch->title())
                        .arg(seconds(task->beginDate()))
                        .arg(seconds(task->endDate()))
                        .arg(task->duration().value_or(QNTimeSpanTask()).duration())
                        .arg(task->totalSlack().value_or(QNTimeSpanTask()).duration())
                        .arg(task->cost())
                        .arg(task->actualCost())
                        .arg(task->remainingCost())
                        .arg(branch->complete())
                        .arg(task->constraintType());
        }
        // A new chart of fixed size for each call keeps scrolling or layout from an earlier call
        // out of the bar positions.
        KPGanttView chart;
        chart.resize(1200, 400);
        chart.setDocument(node);
        chart.reloadData();
        for (int row = 0; row < chart.numberOfRows(); ++row) {
            KPGanttTaskBarCell *cell = chart.cellAtRow(row);
            // A row without a cell still adds a line, with a frame of four zeros, so the lists
            // stay aligned.
            const QRectF bar = cell ? chart.convertBoundsForRow(cell->taskFrame(), row) : QRectF();
            // Numbers given to arg() as doubles keep six significant digits: a left edge of
            // 1234.5678 is written as 1234.57, and smaller differences go unnoticed.
            rows << QStringLiteral("bar %1 %2 %3 %4 %5")
                        .arg(chart.itemAtRow(row)->title())
                        .arg(bar.left())
                        .arg(bar.top())
                        .arg(bar.width())
                        .arg(bar.height());
        }
        return rows;
    }

    static void fullPass(KPDocumentNode *node)
    {
        // The update is only dispatched here; the schedule may be read once settle() has run it.
        KPPMEngine::ofDocument(node)->dispatchAsyncUpdateTaskDependencies();
        settle();
    }
};

TEST_F(ReopenedProjectTest, AfterEveryEditTheProjectIsWhatItsSavedCopyGives)
{
    struct Shape
    {
        // One generator started from this seed drives the building, the assignments and the edits
        // in turn, so an added or reordered draw changes every later edit.
        quint32 seed;
        quint32 lateOneIn;
        bool nested;
    };
    for (const Shape shape :
        { Shape { 5, 12, true }, Shape { 6, 3, false }, Shape { 7, 4, true } }) {
        file.reset();
        reset();
        // The plan is given raw pointers to the document and project, so it is made anew after
        // each reset().
        RandomProject plan(document.get(), project.get(),
            [this](const QString &title, double days, KPTaskNode *parent) {
                return addTask(title, days, parent);
            });
        QRandomGenerator random(shape.seed);
        plan.build(random, shape.lateOneIn, shape.nested);
        file = std::make_unique<KPDocument>();
        file->setDocumentNode(document);
        fullPass(document.get());
        plan.assignAndFix(random);
        settle();
        QStringList edits;
        for (int step = 0; step < 24; ++step) {
            edits << plan.anyEdit(random);
            settle();
            // Taken before the full pass, so it records what the edit's own recalculation
            // produced.
            const QStringList edited = shown(document.get());
            // Called only when an assertion fails. It names the edits since the last comparison
            // with a saved copy.
            const auto where = [&] {
                return QStringLiteral("seed %1, step %2, edits %3")
                    .arg(shape.seed)
                    .arg(step)
                    .arg(edits.join(QStringLiteral(", ")))
                    .toStdString();
            };
            fullPass(document.get());
            ASSERT_EQ(edited, shown(document.get())) << where() << ", a full pass after it";
            // Steps 3, 7, 11, 15, 19 and 23 go on to save and reopen, six times for each shape.
            if (step % 4 != 3)
                continue;

            platform::Error error;
            const QByteArray saved = file->dataOfType(KPDocument::ZentalyDocumentType, &error);
            ASSERT_FALSE(saved.isEmpty()) << error.localizedDescription.toStdString();
            KPDocument reopened;
            ASSERT_TRUE(reopened.readFromData(saved, KPDocument::ZentalyDocumentType, &error))
                << error.localizedDescription.toStdString();
            KPDocumentNode *copy = reopened.documentNode();
            // A file keeps no task scheduled by hand; the user marks them again.
            for (KPTaskNode *leaf : plan.leaves) {
                if (!leaf->manual())
                    continue;
                // The copy has nodes of its own, so tasks are matched by branch title; branches
                // sharing a title would all be marked.
                for (KPBranchNode *branch : copy->allBranches()) {
                    if (branch->title() == leaf->parentBranch()->title())
                        qobject_cast<KPTaskNode *>(branch->taskNode().get())->setManual(true);
                }
            }
            fullPass(copy);
            ASSERT_EQ(edited, shown(copy)) << where();
            // A schedule that came out right once but moved when calculated again from its own
            // result would fail here.
            fullPass(copy);
            ASSERT_EQ(edited, shown(copy)) << where() << ", a second full pass";
            edits.clear();
        }
    }
}

} // namespace
