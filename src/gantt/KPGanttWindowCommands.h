#pragma once

#include "window/KPWindowResponders.h"
#include "window/KPWindowValidation.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

class KPBranchNode;
class KPGanttView;
class KPWindowController;
class QAction;

// The Gantt layout's commands of one document window, asked after the
// window itself (KPWindowResponders): the chart's (going to the selected
// task or to today, its display switches, and the scale commands the window
// passes on while the chart is shown), linking the selected tasks, a task's
// active switch and the task information sheet. Outside the Gantt layout
// they are greyed; the switches show the document's settings there, the
// grid lines off. Before the chart shows a document that is no project yet
// it asks to make it one, and once shown it scrolls to the selected task.
//
//     services.addResponder(QStringLiteral("gantt"), [](KPWindowController &window) {
//         return new KPGanttWindowCommands(window);
//     });
//
// Main thread only.
class KPGanttWindowCommands : public QObject, public KPWindowLayoutResponding
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPGanttWindowCommands)

public:
    explicit KPGanttWindowCommands(KPWindowController &window);
    ~KPGanttWindowCommands() override;

    Q_INVOKABLE void gotoSelectedTask(QObject *sender);
    Q_INVOKABLE void gotoToday(QObject *sender);
    Q_INVOKABLE void toggleCriticalPath(QObject *sender);
    Q_INVOKABLE void toggleToday(QObject *sender);
    Q_INVOKABLE void toggleTaskName(QObject *sender);
    Q_INVOKABLE void toggleResourceName(QObject *sender);
    Q_INVOKABLE void toggleGanttHorizontalLine(QObject *sender);
    Q_INVOKABLE void toggleGanttVerticalLine(QObject *sender);
    Q_INVOKABLE void zoomIn(QObject *sender);
    Q_INVOKABLE void zoomOut(QObject *sender);
    Q_INVOKABLE void fitToScreen(QObject *sender);

    // Links the selected tasks one after the other; a refused link is
    // reported.
    Q_INVOKABLE void linkSelectedTask(QObject *sender);
    Q_INVOKABLE void unlinkSelectedTask(QObject *sender);
    // A topic without a task gets one within the same undo step.
    Q_INVOKABLE void activeTask(QObject *sender);
    // Each link of the chain of branches' tasks that the model refused, as a
    // message naming both topics.
    static QStringList linkTasksInChain(const QList<KPBranchNode *> &branches);
    static void unlinkTasks(const QList<KPBranchNode *> &branches);
    // Whether any of the branches' tasks has a link, to or from it.
    static bool anyTaskHasLinks(const QList<KPBranchNode *> &branches);

    // The task information sheet at its general ("GEN"), predecessors
    // ("PRE") or resources ("RES") section, for the window's selection.
    Q_INVOKABLE void showTaskInfo(QObject *sender);
    Q_INVOKABLE void showPredecessorsInfo(QObject *sender);
    Q_INVOKABLE void showTaskResourcesList(QObject *sender);
    static void openTaskSheet(KPWindowController &window, const QString &section);

    // What the rules read beside the window's own facts.
    struct Facts
    {
        // The window shows the chart.
        bool chartShown = false;
        // The switch commands whose setting is on ("toggleToday").
        QSet<QString> switchesOn;
        bool anySelectedTaskHasLinks = false;
        // The task of the topmost selected topic is active.
        bool selectedTaskActive = false;
    };
    static KPWindowValidation::Verdict validate(
        const QString &command, const KPWindowValidation::State &window, const Facts &facts);
    // Vets the item and sets its check mark.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;

    bool windowMayShowLayout(qint32 tag) override;
    void windowDidShowLayout(qint32 tag) override;

private:
    // The chart of the window while it shows the Gantt layout.
    KPGanttView *chart() const;
    void performChartCommand(const QString &command);
    Facts facts(const QString &command) const;

    QPointer<KPWindowController> _window;
};
