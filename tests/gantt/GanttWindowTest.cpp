#include "app/KPActionRouter.h"
#include "gantt/KPGanttSetup.h"
#include "gantt/KPGanttTierHolderCell.h"
#include "gantt/KPGanttView.h"
#include "gantt/KPTaskInfoManager.h"
#include "gantt/KPTaskPredecessorTable.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPMindMapInspector.h"

#include "model/KPDocumentLayout.h"
#include "model/KPSelection.h"
#include "package/KPPackageSetup.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "foundation/graphics/NSImageEx.h"
#include "scheduling/nodes/KPProjectNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"
#include "scheduling/nodes/KPWeekDayNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/PMBranchStyle.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "views/KPViewsSetup.h"
#include "widgets/KPCollectionView.h"
#include "window/KPToolbar.h"
#include "window/KPWindowServices.h"
#include "window/QNToolbarItem.h"
#include "window/WindowTestSupport.h"

#include <QAction>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

using windowtest::branchTitled;

// A project document in a window: a house built in three steps.
class GanttWindowTest : public windowtest::WindowTest
{
protected:
    KPTaskNode *taskOf(KPBranchNode *branch)
    {
        return dynamic_cast<KPTaskNode *>(branch->ensuredTaskNode());
    }
    // B, linked after A, selected in the Gantt layout, whose commands the
    // services give.
    void selectBAfterAInTheGantt(KPWindowServicesScope &services)
    {
        KPGanttSetup::install(services.services());
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
        windowtest::turnRunLoop();
        controller->setDocumentLayout(KPDocumentLayoutGantt);
        controller->setSelection(KPSelection::selectionWithNode(b.get()));
        windowtest::turnRunLoop();
    }
    // The document made a project that starts at the date, in a window whose
    // commands the services give.
    KPProjectNode *projectStartingOn(KPWindowServicesScope &services, const QNDateTime &start)
    {
        KPGanttSetup::install(services.services());
        node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
        auto *project = qobject_cast<KPProjectNode *>(node()->project());
        if (project)
            project->setProjectStartDate(start);
        return project;
    }
    // The window shown and active (menu items act on the active window) in
    // the Gantt layout; answers its task table.
    KPOutlineMapView *showGanttTable(int width)
    {
        QMainWindow *window = controller->window();
        window->resize(width, 640);
        window->show();
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window))
            return nullptr;
        controller->setDocumentLayout(KPDocumentLayoutGantt);
        windowtest::turnRunLoop();
        return controller->documentView()->findChild<KPOutlineMapView *>();
    }
};

TEST_F(GanttWindowTest, TheGanttLayoutShowsTheTableBesideTheChart)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    const double day = 8 * 3600;
    taskOf(a1.get())->setDuration(QNTimeSpanTask::initWithDuration(3 * day));
    taskOf(b.get())->setDuration(QNTimeSpanTask::initWithDuration(4 * day));
    ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
    windowtest::turnRunLoop();

    controller->setDocumentLayout(KPDocumentLayoutGantt);
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
    auto *split = qobject_cast<QSplitter *>(controller->documentView());
    ASSERT_NE(split, nullptr);
    auto *table = split->findChild<KPOutlineMapView *>();
    auto *chart = split->findChild<KPGanttView *>();
    ASSERT_TRUE(table && chart);
    EXPECT_EQ(controller->layoutContext(), table->layoutContext());
    // The table and the chart open half and half; the table is never made
    // narrower than 200 points.
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    windowtest::turnRunLoop();
    EXPECT_LE(std::abs(table->width() - chart->width()), split->handleWidth() + 1)
        << table->width() << " " << chart->width();
    split->setSizes({ 50, split->width() - 50 });
    EXPECT_EQ(table->width(), 200);
    chart->resize(700, 300);
    chart->reloadData();
    EXPECT_EQ(chart->numberOfRows(), 4);
    EXPECT_EQ(chart->relationCells().size(), 1u);
    // B follows A: its bar starts where A's ends, or later.
    const QRectF barA = chart->cellForTask(taskOf(a.get()))->taskFrame();
    const QRectF barB = chart->cellForTask(taskOf(b.get()))->taskFrame();
    EXPECT_GE(barB.left(), barA.right() - 1);

    const QImage image = chart->renderImage();
    const QString folder = QDir::currentPath() + QStringLiteral("/test-home");
    QDir().mkpath(folder);
    EXPECT_TRUE(image.save(folder + QStringLiteral("/gantt-window.png")));
}

// The toolbar's Fit fits the chart's time scale to the chart, as View >
// Fit to Window does.
TEST_F(GanttWindowTest, TheToolbarsFitFitsTheChart)
{
    KPWindowServicesScope services;
    selectBAfterAInTheGantt(services);
    ASSERT_TRUE(showGanttTable(900));
    auto *chart = controller->documentView()->findChild<KPGanttView *>();
    ASSERT_TRUE(chart);
    const auto span = [chart] {
        return chart->tierHolder()->positionForTime(*chart->maxTime())
            - chart->tierHolder()->positionForTime(*chart->minTime());
    };
    for (int step = 0; step < 8 && span() <= chart->viewport()->width(); ++step) {
        chart->zoomIn();
        windowtest::turnRunLoop();
    }
    ASSERT_GT(span(), chart->viewport()->width()) << "zoomed in beyond the chart";
    QNToolbarItem *fit = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPFitToScreen"));
    ASSERT_TRUE(fit);
    KPActionRouter::shared().validateActions();
    windowtest::turnRunLoop();
    ASSERT_TRUE(fit->isEnabled());
    ASSERT_TRUE(fit->sendAction());
    windowtest::turnRunLoop();
    EXPECT_LE(span(), chart->viewport()->width());
}

// Fitting a project of three weeks into the chart shows its days, from the
// View menu as from the toolbar: a scale of weeks or months would leave most
// of the chart empty.
TEST_F(GanttWindowTest, FittingAThreeWeekProjectShowsItsDays)
{
    KPWindowServicesScope services;
    KPProjectNode *project
        = projectStartingOn(services, QNDateTime::initWithYears(2027, 1, 4, 8, 0, 0));
    ASSERT_TRUE(project);
    const double day = 8 * 3600;
    taskOf(a1.get())->setDuration(QNTimeSpanTask::initWithDuration(10 * day));
    taskOf(b.get())->setDuration(QNTimeSpanTask::initWithDuration(5 * day));
    ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
    windowtest::turnRunLoop();
    ASSERT_TRUE(showGanttTable(1200));
    // The table narrowed to its least, as a user makes room for the chart.
    auto *split = qobject_cast<QSplitter *>(controller->documentView());
    ASSERT_TRUE(split);
    split->setSizes({ 200, split->width() - 200 });
    windowtest::turnRunLoop();
    auto *chart = controller->documentView()->findChild<KPGanttView *>();
    ASSERT_TRUE(chart);
    ASSERT_EQ(*taskOf(b.get())->endDate(), QNDateTime::initWithYears(2027, 1, 22, 17, 0, 0));
    QNToolbarItem *toolbarFit
        = controller->toolbar()->itemWithIdentifier(QStringLiteral("KPFitToScreen"));
    ASSERT_TRUE(toolbarFit);
    const std::pair<const char *, std::function<void()>> ways[] = {
        { "View > Fit to Window",
            [&] {
                ASSERT_FALSE(windowtest::vettedMenuText(*controller, "fitToScreen").isEmpty());
                QAction *item = controller->actionNamed(QStringLiteral("fitToScreen"));
                ASSERT_TRUE(item->isEnabled());
                item->trigger();
            } },
        { "the toolbar's Fit",
            [&] {
                KPActionRouter::shared().validateActions();
                windowtest::turnRunLoop();
                ASSERT_TRUE(toolbarFit->isEnabled());
                ASSERT_TRUE(toolbarFit->sendAction());
            } },
    };
    for (const auto &[way, fit] : ways) {
        SCOPED_TRACE(way);
        // Zoomed out to years first, so the fit has to choose.
        while (chart->zoomOut())
            windowtest::turnRunLoop();
        ASSERT_NE(chart->timeHolder()->bottomUnit()->uid(), QStringLiteral("Days"));
        fit();
        windowtest::turnRunLoop();
        EXPECT_EQ(chart->timeHolder()->bottomUnit()->uid(), QStringLiteral("Days"))
            << chart->timeHolder()->topUnit()->uid().toStdString() << " over "
            << chart->timeHolder()->bottomUnit()->uid().toStdString() << " in "
            << chart->viewport()->width() << " points";
        const auto span = chart->tierHolder()->positionForTime(*chart->maxTime())
            - chart->tierHolder()->positionForTime(*chart->minTime());
        EXPECT_LE(span, chart->viewport()->width());
        EXPECT_GT(span, chart->viewport()->width() / 3.0);
    }
}

// A finish-to-finish link into a task of two people is kept by the schedule
// through their own days: the task table marks its constraint, not the link
// as overridden. Ann has Mondays and Fridays off, so the two days of Review
// start with her on the Wednesday before A1's Friday finish.
TEST_F(GanttWindowTest, TheTableMarksNoLinkTheScheduleKeepsByThePeoplesDays)
{
    KPWindowServicesScope services;
    KPProjectNode *project
        = projectStartingOn(services, QNDateTime::initWithYears(2027, 1, 4, 8, 0, 0));
    ASSERT_TRUE(project);
    QList<KPNode *> people;
    for (const QString &name : { QStringLiteral("Ann"), QStringLiteral("Bob") }) {
        auto resource = KPTaskResourceNode::taskResourceWithName(name);
        resource->setType(KPTaskResourceNode::TypeWork);
        node()->addTaskResource(resource);
        people << resource.get();
    }
    project->evaluateCalendars();
    KPCalendarNode *annsDays = static_cast<KPTaskResourceNode *>(people[0])->calendar();
    ASSERT_TRUE(annsDays && annsDays != project);
    for (const qint32 dayOff : { 0, 4 }) {
        auto day = std::make_shared<KPWeekDayNode>();
        day->setDayType(dayOff);
        annsDays->setDefaultDay(day);
    }
    const double day = 8 * 3600;
    taskOf(a1.get())->setDuration(QNTimeSpanTask::initWithDuration(5 * day));
    b->setTaskReferencesForResources(people);
    KPTaskNode *review = taskOf(b.get());
    review->setDuration(QNTimeSpanTask::initWithDuration(2 * day));
    ASSERT_TRUE(review->addPredecessorTaskLinkType(
        taskOf(a1.get()), KPTaskRelationNode::FinishToFinish, nullptr));
    review->setConstraintType(KPTaskNode::StartNoEarlierThan);
    review->setConstraintDate(QNDateTime::initWithYears(2027, 1, 4, 8, 0, 0));
    windowtest::turnRunLoop();

    KPOutlineMapView *table = showGanttTable(1200);
    ASSERT_TRUE(table);
    windowtest::turnRunLoop();
    ASSERT_EQ(*taskOf(a1.get())->endDate(), QNDateTime::initWithYears(2027, 1, 8, 17, 0, 0));
    ASSERT_EQ(*review->beginDate(), QNDateTime::initWithYears(2027, 1, 6, 8, 0, 0));
    const auto marks = [&] {
        QStringList names;
        const QVariantList images = table->outlineModel()
                                        ->indexForBranch(b.get(), KPOutlineColumns::Indicators)
                                        .data(KPOutlineModel::ImagesRole)
                                        .toList();
        for (const QVariant &image : images)
            for (const char *name :
                { "gantt_calendar_green", "gantt_calendar_red", "gantt_date_attention" })
                if (image.value<QImage>()
                    == NSImageEx::imageNamedInDirectory(
                        QLatin1String(name), QStringLiteral("Images")))
                    names << QLatin1String(name);
        return names.join(u' ');
    };
    EXPECT_EQ(marks(), QStringLiteral("gantt_calendar_green"));
    // Fixed to start on Tuesday, before the link allows, it is marked.
    review->setConstraintType(KPTaskNode::MustStartOn);
    review->setConstraintDate(QNDateTime::initWithYears(2027, 1, 5, 8, 0, 0));
    windowtest::turnRunLoop();
    windowtest::turnRunLoop();
    EXPECT_EQ(marks(), QStringLiteral("gantt_calendar_red gantt_date_attention"));
}

// The Gantt chart shows projects: a document that is none yet becomes one
// when the user agrees, and stays as it was when not; the chart opens folded
// central topics as the outline does.
TEST_F(GanttWindowTest, ChoosingTheGanttChartAsksToMakeTheDocumentAProject)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    root->branchStyle()->setBranchCollapsed(true);
    QStringList asked;
    int answer = 1;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        asked << request.messageText;
        return answer;
    });
    controller->switchToViewWithTag(KPDocumentLayoutGantt);
    EXPECT_EQ(asked, QStringList { QStringLiteral("Show this document as a project?") });
    EXPECT_EQ(controller->documentLayout(), KPDocumentLayoutMindmap);
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleStandard);

    answer = 0;
    controller->switchToViewWithTag(KPDocumentLayoutGantt);
    EXPECT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    EXPECT_FALSE(root->branchStyle()->branchCollapsed());

    controller->switchToViewWithTag(KPDocumentLayoutOutline);
    controller->switchToViewWithTag(KPDocumentLayoutGantt);
    EXPECT_EQ(asked.size(), 2) << "a project is shown without asking";
    EXPECT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);

    // No longer a project, the document leaves the chart, which goes with
    // the schedule; a project again, it gets a chart of its own.
    const QPointer<QWidget> chart = controller->documentView();
    ASSERT_TRUE(controller->setDocumentMode(KPDocumentTimeScaleTaskManagement));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(controller->documentLayout(), KPDocumentLayoutOutline);
    EXPECT_TRUE(chart.isNull());
    controller->switchToViewWithTag(KPDocumentLayoutGantt);
    windowtest::turnRunLoop();
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
    EXPECT_NE(controller->documentView(), nullptr);
    EXPECT_EQ(node()->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    platform::AlertPresenter::setScriptedResponder({});
}

// Looking at a project as its Gantt chart is no edit of it: the title keeps
// no mark and there is nothing to undo.
TEST_F(GanttWindowTest, ShowingTheGanttChartOfAProjectEditsNothing)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    KPPackageSetup::install();
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    QTemporaryDir folder;
    ASSERT_TRUE(document.saveAs(folder.filePath(QStringLiteral("house.ztdx")), nullptr));
    ASSERT_FALSE(document.isDocumentEdited());
    // A window made once the chart's library is in, as the program's are.
    controller = std::make_unique<KPWindowController>();
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    windowtest::turnRunLoop();
    QAction *gantt = nullptr;
    for (QAction *item :
        controller->window()->findChildren<QAction *>(QStringLiteral("switchToView"))) {
        if (item->data().toInt() == KPDocumentLayoutGantt && !item->menu())
            gantt = item;
    }
    ASSERT_TRUE(gantt) << "View ▸ Gantt Chart";
    gantt->trigger();
    windowtest::pauseBetweenEdits();
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(controller->window()->isWindowModified());
    EXPECT_FALSE(document.undoManager()->canUndo());
}

// Turned to with the View menu, the Gantt layout gives the keyboard to its
// chart, the layout's document view, where the window's keys act on the
// task picked as on the map: Tab adds a sub-task, Return a task after it.
// Edit Title opens the task's title in the table beside the chart.
TEST_F(GanttWindowTest, TheChartTakesTheWindowsKeysAndEditTitleOpensTheTable)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    // A window made once the chart's library is in, as the program's are.
    controller = std::make_unique<KPWindowController>();
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    QMainWindow *window = controller->window();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    controller->setSelection(KPSelection::selectionWithNode(a.get()));
    windowtest::turnRunLoop();
    QAction *gantt = nullptr;
    for (QAction *item : window->findChildren<QAction *>(QStringLiteral("switchToView"))) {
        if (item->data().toInt() == KPDocumentLayoutGantt && !item->menu())
            gantt = item;
    }
    ASSERT_TRUE(gantt) << "View > Gantt Chart";
    gantt->trigger();
    windowtest::turnRunLoop();
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutGantt);
    auto *chart = controller->documentView()->findChild<KPGanttView *>();
    ASSERT_TRUE(chart);
    EXPECT_EQ(QApplication::focusWidget(), chart);
    ASSERT_EQ(controller->selectedBranch(), a.get());

    const qsizetype before = a->subbranchCount();
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    windowtest::turnRunLoop();
    ASSERT_EQ(a->subbranchCount(), before + 1);
    EXPECT_EQ(controller->selectedBranch(), a->branches().last().get());
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    windowtest::turnRunLoop();
    EXPECT_EQ(a->subbranchCount(), before + 2);

    KPOutlineMapView *table = controller->documentView()->findChild<KPOutlineMapView *>();
    ASSERT_TRUE(table);
    QAction *editTitle = controller->actionNamed(QStringLiteral("editTitle"));
    ASSERT_TRUE(editTitle);
    editTitle->trigger();
    windowtest::turnRunLoop();
    EXPECT_TRUE(table->isEditing());
    QWidget *editor = QApplication::focusWidget();
    EXPECT_TRUE(editor && table->viewport()->isAncestorOf(editor));
}

// The Edit menu's row commands move the rows of the task table beside the
// chart as they move the outline's.
// The Styles gallery of the Format tab pictures the styles with their own
// layout's sketch: the Gantt chart's bar of columns, the outline's frame;
// never the map the styles are shown on.
TEST_F(GanttWindowTest, TheStylesGalleryPicturesTheLayoutsOwnSketch)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    KPInspectorsSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    // As the application starts: the views draw the styles' previews.
    KPPackageSetup::install();
    KPViewsSetup::install();
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setController(controller.get());
    auto *pane = manager->inspectorOfClass<KPMindMapInspector>();
    ASSERT_TRUE(pane);
    struct Case
    {
        qint32 layout;
        QPoint blueAt;
    };
    // Points of the 256 x 192 picture: the chart's heading bar runs along
    // its foot, the outline's frame along its edges; both leave the middle empty.
    for (const Case &c : { Case { KPDocumentLayoutGantt, { 2, 185 } },
             Case { KPDocumentLayoutOutline, { 0, 96 } } }) {
        SCOPED_TRACE(c.layout);
        controller->switchToViewWithTag(c.layout);
        windowtest::turnRunLoop();
        ASSERT_EQ(controller->documentLayout(), c.layout);
        manager->setActiveInspectorType(2);
        controller->setSelection(KPSelection::selectionWithArray({ node() }));
        windowtest::turnRunLoop();
        const QString title = pane->inspectorTitle();
        pane->inspectorViewForTitle(title);
        QWidget *styles = pane->sectionWidget(title, KPMindMapInspector::StylesGallerySection);
        ASSERT_TRUE(styles);
        auto *strip = styles->findChild<KPCollectionView *>();
        ASSERT_TRUE(strip && strip->numberOfItems() > 0);
        const QImage icon = strip->itemAt(0).value(QStringLiteral("Icon")).value<QImage>();
        ASSERT_EQ(icon.size(), QSize(256, 192));
        EXPECT_EQ(icon.pixelColor(c.blueAt).blue(), 255);
        EXPECT_EQ(icon.pixelColor(c.blueAt).red(), 0);
        EXPECT_EQ(icon.pixelColor(128, 96).alpha(), 0);
    }
}

TEST_F(GanttWindowTest, RowCommandsMoveTheTaskTablesRows)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    KPOutlineMapView *table = showGanttTable(900);
    ASSERT_TRUE(table);
    // The user picks b's row before each command.
    const auto pickB = [this, table] {
        const QModelIndex index
            = table->outlineModel()->indexForBranch(b.get(), KPOutlineColumns::Title);
        ASSERT_TRUE(index.isValid());
        table->scrollTo(index);
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(index).center());
        windowtest::turnRunLoop();
        ASSERT_EQ(controller->selectedBranch(), b.get());
    };
    const auto run = [this, &pickB](const char *name) {
        pickB();
        QAction *item = controller->actionNamed(QString::fromLatin1(name));
        // As the menu does before it opens: the verdict applied to the item.
        if (!item || !controller->validateUserInterfaceItem(item))
            return false;
        item->trigger();
        windowtest::turnRunLoop();
        return true;
    };
    ASSERT_TRUE(run("moveItemUp"));
    EXPECT_EQ(root->branches().first().get(), b.get());
    EXPECT_FALSE(run("moveItemUp")) << "the first row goes no higher";
    ASSERT_TRUE(run("moveItemDown"));
    EXPECT_EQ(root->branches().last().get(), b.get());
    ASSERT_TRUE(run("indentItem"));
    EXPECT_EQ(b->parentBranch(), a.get());
}

TEST_F(GanttWindowTest, TaskSheetCommandsOpenTheSheetAtTheirSection)
{
    KPWindowServicesScope services;
    ASSERT_NO_FATAL_FAILURE(selectBAfterAInTheGantt(services));

    const struct
    {
        const char *command;
        const char *section;
    } cases[] = { { "showTaskInfo", "GEN" }, { "showPredecessorsInfo", "PRE" },
        { "showTaskResourcesList", "RES" } };
    for (const auto &row : cases) {
        const QString command = QLatin1String(row.command);
        EXPECT_TRUE(controller->validateAction(command)) << row.command;
        ASSERT_TRUE(controller->performWindowCommand(command)) << row.command;
        auto *sheet = controller->window()->findChild<KPTaskInfoManager *>();
        ASSERT_NE(sheet, nullptr) << row.command;
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->currentSection(), QLatin1String(row.section));
        EXPECT_EQ(sheet->predecessorTable()->rowOfPredecessor(taskOf(a.get())), 0);
        sheet->close();
        delete sheet;
    }
}

// The predecessors table shows all its columns as the sheet opens on it:
// none, the lag last of all, lies beyond the table's width.
TEST_F(GanttWindowTest, ThePredecessorsColumnsFitTheTable)
{
    KPWindowServicesScope services;
    ASSERT_NO_FATAL_FAILURE(selectBAfterAInTheGantt(services));
    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("showPredecessorsInfo")));
    auto *sheet = controller->window()->findChild<KPTaskInfoManager *>();
    ASSERT_TRUE(sheet && sheet->isVisible());
    windowtest::turnRunLoop();
    QTableView *table = nullptr;
    for (QTableView *view : sheet->findChildren<QTableView *>()) {
        if (view->model() == sheet->predecessorTable())
            table = view;
    }
    ASSERT_TRUE(table && table->isVisible());
    QHeaderView *header = table->horizontalHeader();
    const int lag = int(KPTaskPredecessorTable::columnIdentifiers().indexOf(QStringLiteral("LAG")));
    EXPECT_LE(header->length(), table->viewport()->width());
    EXPECT_EQ(table->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(header->isSectionHidden(lag));
    EXPECT_LE(header->sectionViewportPosition(lag) + header->sectionSize(lag),
        table->viewport()->width());
    for (int column = 0; column < header->count(); ++column) {
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << "column " << column << " is cut short";
    }
    sheet->close();
    delete sheet;
}

} // namespace

// A click on the selected row's Predecessors or Resources cell, then a
// double click there: the sheet opens, and no cell editor waits beneath it
// to write the cell's old text back over what the sheet changed.
TEST_F(GanttWindowTest, TheSheetOpenedFromACellLeavesNoCellEditorBeneath)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    const auto linkAndAssign = [this] {
        ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
        b->addReferenceForTaskResource(node()->addTaskResourceForName(QStringLiteral("Ann")));
    };
    linkAndAssign();
    KPOutlineMapView *table = showGanttTable(1400);
    ASSERT_TRUE(table);
    QMainWindow *window = controller->window();

    for (const int column :
        { int(KPOutlineColumns::Predecessors), int(KPOutlineColumns::Resources) }) {
        SCOPED_TRACE(column);
        table->setDisabledColumns({});
        table->loadColumns();
        windowtest::turnRunLoop();
        ASSERT_FALSE(table->isColumnHidden(column));
        const QModelIndex cell = table->outlineModel()->indexForBranch(b.get(), column);
        ASSERT_TRUE(cell.isValid());
        table->scrollTo(cell);
        const QPoint at = table->visualRect(cell).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        windowtest::turnRunLoop();
        ASSERT_EQ(controller->selectedBranch(), b.get());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        auto *sheet = window->findChild<KPTaskInfoManager *>();
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(sheet->isVisible());
        // The sheet takes the link and the assignment away; then the user
        // comes back to the table.
        taskOf(b.get())->removeAllTaskRelation();
        b->setTaskResourceReferences({});
        QTest::qWait(QApplication::doubleClickInterval() + 200);
        EXPECT_FALSE(table->isEditing());
        EXPECT_EQ(table->viewport()->findChild<QLineEdit *>(), nullptr);
        sheet->close();
        delete sheet;
        table->setFocus();
        const QModelIndex elsewhere
            = table->outlineModel()->indexForBranch(a.get(), KPOutlineColumns::Title);
        QTest::mouseClick(
            table->viewport(), Qt::LeftButton, {}, table->visualRect(elsewhere).center());
        windowtest::turnRunLoop();
        EXPECT_TRUE(taskOf(b.get())->relations().isEmpty()) << "the old link came back";
        EXPECT_TRUE(b->taskResourceReferences().isEmpty()) << "the old assignment came back";
        linkAndAssign();
    }
}

// A click on the selected row's Predecessors cell edits its links as text
// once no double click follows (the double click opens the sheet): a lag
// that does not read is refused aloud and the links stay as they were; an
// entry number typed instead of the list makes it the one link.
TEST_F(GanttWindowTest, APredecessorListIsTypedIntoItsCell)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    ASSERT_TRUE(taskOf(b.get())->addPredecessorTask(taskOf(a.get())));
    QStringList alerts;
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &r) {
        alerts << r.messageText + QStringLiteral(": ") + r.informativeText;
        return 0;
    });
    KPOutlineMapView *table = showGanttTable(1400);
    ASSERT_TRUE(table);
    table->setDisabledColumns({});
    table->loadColumns();
    windowtest::turnRunLoop();
    ASSERT_FALSE(table->isColumnHidden(KPOutlineColumns::Predecessors));
    const QModelIndex cell
        = table->outlineModel()->indexForBranch(b.get(), KPOutlineColumns::Predecessors);
    ASSERT_TRUE(cell.flags() & Qt::ItemIsEditable);
    table->scrollTo(cell);
    const QPoint at = table->visualRect(cell).center();
    const qint64 entryOfA1 = node()->entryForBranch(a1.get());
    for (const QString &typed :
        { QStringLiteral("%1FS+2x").arg(entryOfA1), QString::number(entryOfA1) }) {
        SCOPED_TRACE(typed.toStdString());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        windowtest::turnRunLoop();
        ASSERT_EQ(controller->selectedBranch(), b.get());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::qWait(QApplication::doubleClickInterval() + 100);
        ASSERT_TRUE(table->isEditing());
        auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(field);
        field->selectAll();
        QTest::keyClicks(field, typed);
        QTest::keyClick(field, Qt::Key_Return);
        windowtest::turnRunLoop();
        EXPECT_FALSE(table->isEditing());
    }
    EXPECT_EQ(alerts, QStringList { QStringLiteral("Invalid value: Wrong duration format") });
    const auto links = taskOf(b.get())->relations();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.first()->predecessorTask(), taskOf(a1.get()));
    platform::AlertPresenter::setScriptedResponder({});
}

namespace {

// The task table keeps 200 points however far its divider is dragged, and
// the panes' frames go into the document's ui-state.
TEST_F(GanttWindowTest, TheTaskTableKeepsItsWidthAndTheDocumentItsFrames)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    controller->window()->resize(1200, 700);
    controller->setDocumentLayout(KPDocumentLayoutGantt);
    windowtest::turnRunLoop();
    auto *split = qobject_cast<QSplitter *>(controller->documentView());
    ASSERT_TRUE(split);
    auto *table = split->findChild<KPOutlineMapView *>();
    ASSERT_TRUE(table);
    windowtest::dragSplitter(split, -table->width());
    EXPECT_EQ(table->width(), 200);
    const QVariantMap &options = node()->userInterfaceOptions();
    EXPECT_EQ(options.value(QStringLiteral("200_SplitFrame1")).toString(),
        QStringLiteral("{{0, 0}, {200, %1}}").arg(table->height()));
    EXPECT_TRUE(options.value(QStringLiteral("200_SplitFrame2"))
                    .toString()
                    .startsWith(QStringLiteral("{{%1, 0}, ").arg(split->widget(1)->x())));
}

} // namespace

namespace {

// Two tasks of three and two days: the sidebar's duration and the task
// sheet's show "Multiple Values", as the finish does, not the first's three
// days; one duration typed there gives both tasks it.
TEST_F(GanttWindowTest, SeveralDurationsShowAsMultipleValues)
{
    KPWindowServicesScope services;
    KPInspectorsSetup::install(services.services());
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    const double day = 8 * 3600;
    taskOf(a1.get())->setDuration(QNTimeSpanTask::initWithDuration(3 * day));
    taskOf(b.get())->setDuration(QNTimeSpanTask::initWithDuration(2 * day));
    ASSERT_TRUE(showGanttTable(1400));
    controller->setSelection(
        KPSelection::selectionWithArray(QList<KPNode *> { a1.get(), b.get() }));
    windowtest::turnRunLoop();

    controller->activateInspector(0);
    windowtest::turnRunLoop();
    QLineEdit *sidebar = nullptr;
    for (QLineEdit *line : controller->window()->findChildren<QLineEdit *>()) {
        if (line->isVisible() && line->parentWidget()->objectName() == QLatin1String("section7"))
            sidebar = line;
    }
    ASSERT_TRUE(sidebar);
    EXPECT_EQ(sidebar->text(), QString());
    EXPECT_EQ(sidebar->placeholderText(), QStringLiteral("Multiple Values"));

    ASSERT_TRUE(controller->performWindowCommand(QStringLiteral("showTaskInfo")));
    auto *sheet = controller->window()->findChild<KPTaskInfoManager *>();
    ASSERT_TRUE(sheet);
    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("durationField"));
    auto *finish = sheet->findChild<QLineEdit *>(QStringLiteral("endDateField"));
    ASSERT_TRUE(field && finish);
    EXPECT_EQ(finish->placeholderText(), QStringLiteral("Multiple Values"));
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Multiple Values"));
    field->setText(QStringLiteral("4 days"));
    Q_EMIT field->editingFinished();
    EXPECT_EQ(a1->duration(), 4 * day);
    EXPECT_EQ(b->duration(), 4 * day);
    EXPECT_EQ(field->text(), QStringLiteral("4 days"));
    EXPECT_EQ(field->placeholderText(), QString());
    sheet->close();
    delete sheet;
}

} // namespace

namespace {

// A task table's "#" cell shows its whole number, past 99 tasks too: a
// project opened with 98 and grown by the window's New Topic to 104.
TEST_F(GanttWindowTest, TheNumberColumnShowsEveryNumberWhole)
{
    KPWindowServicesScope services;
    KPGanttSetup::install(services.services());
    node()->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    // Root, A, A1 and B are four.
    for (int number = 5; number <= 98; ++number) {
        auto branch = std::make_shared<KPBranchNode>();
        branch->setTitle(QStringLiteral("Task %1").arg(number));
        root->insertBranch(branch, -1);
    }
    KPOutlineMapView *table = showGanttTable(1200);
    ASSERT_TRUE(table);
    const int entry = KPOutlineColumns::Entry;
    ASSERT_FALSE(table->isColumnHidden(entry));
    const auto fitsWhole = [&] {
        QAbstractItemModel *model = table->model();
        QModelIndex last;
        for (QModelIndex parent; model->rowCount(parent) > 0;
             parent = model->index(model->rowCount(parent) - 1, 0, parent))
            last = model->index(model->rowCount(parent) - 1, entry, parent);
        // The room the cell asks for to draw its text unshortened.
        QStyleOptionViewItem option;
        option.initFrom(table);
        option.font = table->font();
        EXPECT_LE(table->itemDelegate()->sizeHint(option, last).width(), table->columnWidth(entry))
            << last.data().toString().toStdString();
        return last.data().toString();
    };
    EXPECT_EQ(fitsWhole(), QStringLiteral("98"));
    controller->setSelection(KPSelection::selectionWithNode(root->branches().last().get()));
    QAction *add = controller->actionNamed("addBranch");
    ASSERT_TRUE(add);
    for (int more = 0; more < 6; ++more) {
        add->trigger();
        windowtest::turnRunLoop();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        windowtest::turnRunLoop();
    }
    EXPECT_EQ(node()->allBranches().size(), 104);
    EXPECT_EQ(fitsWhole(), QStringLiteral("104"));
}

} // namespace
