#pragma once

#include "gantt/KPGanttSetup.h"
#include "gantt/KPGanttView.h"

#include "model/KPDocumentLayout.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "window/WindowTestSupport.h"
#include "window/KPWindowServices.h"

#include <gtest/gtest.h>

namespace gantttest {

// The window's Gantt layout on rows Root, A, A1, B of a project started on
// Monday 2020-01-06: B takes four working days after A.
class GanttWindowChartTest : public windowtest::WindowTest
{
protected:
    KPGanttView *chart = nullptr;
    KPWindowServicesScope services;

    // A1 takes a1Days working days; the chart is resized when size is valid.
    void showChart(double a1Days, QSize size = {})
    {
        KPGanttSetup::install(services.services());
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        project()->setProjectStartDate(QNDateTime::initWithYears(2020, 1, 6));
        const double day = 8 * 3600;
        taskOf(a1.get())->setDuration(QNTimeSpanTask::initWithDuration(a1Days * day));
        taskOf(b.get())->setDuration(QNTimeSpanTask::initWithDuration(4 * day));
        ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        controller->setDocumentLayout(KPDocumentLayoutGantt);
        ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
        chart = controller->documentView()->findChild<KPGanttView *>();
        ASSERT_NE(chart, nullptr);
        if (size.isValid())
            chart->resize(size);
        chart->reloadData();
        windowtest::turnRunLoop();
        chart->reloadData();
        document.undoManager()->removeAllActions();
    }

    KPTaskNode *taskOf(KPBranchNode *branch)
    {
        return dynamic_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    KPProjectNode *project() { return dynamic_cast<KPProjectNode *>(node()->project()); }
};

} // namespace gantttest
