/*
 * Builds the chart's two context menus, one for tasks and one for the canvas, from small tables of
 * command names and titles, and gives the chart a callback that opens the task sheet. Each command
 * is looked up among the window's actions first, so a menu shares the text and state of an action
 * the window already has. Both finished menus are registered with the shared router before the
 * chart receives them.
 */
#include "gantt/KPGanttWindowMenus.h"

#include "app/KPActionRouter.h"
#include "gantt/KPGanttView.h"
#include "gantt/KPGanttWindowCommands.h"
#include "window/KPWindowController.h"

#include <QMenu>

namespace {

struct GanttWindowMenusItem
{
    const char *command;
    const char *title;
};

// The window's action of the command where its menus have one, else an
// item that sends the command through the same router.
QMenu *ganttWindowMenusMake(
    KPWindowController &window, QWidget *parent, std::initializer_list<GanttWindowMenusItem> items)
{
    auto *menu = new QMenu(parent);
    for (const auto &item : items) {
        // A null command stands for a separator; its title is not read.
        if (!item.command) {
            menu->addSeparator();
            continue;
        }
        const QString name = QString::fromLatin1(item.command);
        QAction *action = window.actionNamed(name);
        if (!action) {
            // The fallback action is owned by the menu and goes with it, while a window action is
            // only added and keeps its owner. The object name carries the command.
            action = new QAction(QMenu::tr(item.title), menu);
            action->setObjectName(name);
        }
        menu->addAction(action);
    }
    KPActionRouter::shared().addMenu(menu);
    return menu;
}

} // namespace

void KPGanttWindowMenus::attach(KPGanttView *chart, KPWindowController &window)
{
    QMenu *task = ganttWindowMenusMake(window, chart,
        { { "showTaskInfo", "Task &Information..." },
            { "showPredecessorsInfo", "&Predecessors..." },
            { "showTaskResourcesList", "&Resources..." }, { nullptr, nullptr },
            { "linkSelectedTask", "&Link Tasks" }, { "unlinkSelectedTask", "&Unlink Tasks" },
            { "activeTask", "&Active Task" } });
    task->setObjectName(QStringLiteral("ganttTaskMenu"));
    QMenu *canvas = ganttWindowMenusMake(window, chart,
        { { "gotoSelectedTask", "&Go to Selected Task" }, { "gotoToday", "Go to &Today" },
            { nullptr, nullptr }, { "zoomIn", "Zoom &In" }, { "zoomOut", "Zoom O&ut" },
            { "fitToScreen", "Fit to &Window" }, { nullptr, nullptr },
            { "toggleCriticalPath", "Show &Critical Path" }, { "toggleToday", "Show T&oday Line" },
            { "toggleTaskName", "Show Task &Names" },
            { "toggleResourceName", "Show &Resource Names" },
            { "toggleGanttHorizontalLine", "&Horizontal Grid Lines" },
            { "toggleGanttVerticalLine", "&Vertical Grid Lines" } });
    canvas->setObjectName(QStringLiteral("ganttCanvasMenu"));
    chart->setTaskMenu(task);
    chart->setCanvasMenu(canvas);
    // The callback holds the window by reference, so the window must still exist whenever the
    // chart calls it.
    chart->setTaskSheetOpener(
        [&window](const QString &section) { KPGanttWindowCommands::openTaskSheet(window, section); });
}
