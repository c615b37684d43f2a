/*
 * Connects the window's Gantt menu commands to the chart, the selected tasks and the task sheet.
 * Display, zoom and navigation commands travel by name through performChartCommand to the chart
 * view, if the window shows one, while linking, unlinking and activating work on the selected
 * branches directly. Two hooks surround a layout change: one may ask the user and change the time
 * scale beforehand, the other scrolls to the selected task afterwards. For menu validation, facts
 * gathers the state of chart and selection, and validate derives from it whether an item is
 * enabled and checked.
 */
#include "gantt/KPGanttWindowCommands.h"

#include "foundation/QNAlertPanel.h"
#include "gantt/KPGanttView.h"
#include "gantt/KPTaskInfoManager.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTaskSupport.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "window/KPWindowController.h"

#include <QAction>

namespace {

// Goes through ensuredTaskNode, so it is meant for edits such as linking. Anything that isn't a
// task comes back as null.
KPTaskNode *ganttCommandsTaskOf(KPBranchNode *branch)
{
    KPNode *task = branch ? branch->ensuredTaskNode() : nullptr;
    return task && task->isTask() ? static_cast<KPTaskNode *>(task) : nullptr;
}

// Reads the task node as it stands and asks for none to be made, which is what validation and
// unlinking need: looking at a menu must not alter the document.
KPTaskNode *ganttCommandsExistingTaskOf(const KPBranchNode *branch)
{
    const auto &task = branch ? branch->taskNode() : nullptr;
    return task && task->isTask() ? static_cast<KPTaskNode *>(task.get()) : nullptr;
}

// A missing selection gives an empty list, so callers can loop over it without a check.
QList<KPBranchNode *> ganttCommandsSelectedBranches(const KPWindowController &window)
{
    const KPSelection::Ptr selection = window.selection();
    return selection ? selection->allBranches() : QList<KPBranchNode *> {};
}

// These names serve three purposes: they are the object names of the menu actions, the commands
// passed to the chart and the entries of its switchesOn set. A spelling that differs in one place
// breaks the match.
const QStringList ganttCommandsSwitches { QStringLiteral("toggleCriticalPath"),
    QStringLiteral("toggleToday"), QStringLiteral("toggleTaskName"),
    QStringLiteral("toggleResourceName"), QStringLiteral("toggleGanttHorizontalLine"),
    QStringLiteral("toggleGanttVerticalLine") };

} // namespace

KPGanttWindowCommands::KPGanttWindowCommands(KPWindowController &window)
    : _window(&window)
{
}

KPGanttWindowCommands::~KPGanttWindowCommands() = default;

// Looks the chart up on each call and keeps no pointer, since the window can change layout or
// document in between. Null outside the Gantt layout or without a document view.
KPGanttView *KPGanttWindowCommands::chart() const
{
    if (!_window || _window->documentLayout() != KPDocumentLayoutGantt)
        return nullptr;
    QWidget *split = _window->documentView();
    return split ? split->findChild<KPGanttView *>() : nullptr;
}

// Without a chart the command is dropped silently, and the chart's own result isn't used.
void KPGanttWindowCommands::performChartCommand(const QString &command)
{
    if (KPGanttView *shown = chart())
        shown->performCommand(command);
}

// Showing the chart --------------------------------------------------------------------------

bool KPGanttWindowCommands::windowMayShowLayout(qint32 tag)
{
    KPDocumentNode *node = _window ? _window->documentNode() : nullptr;
    // Only a switch to the Gantt layout with another time scale needs the question; every other
    // case is allowed at once.
    if (tag != KPDocumentLayoutGantt || !node
        || node->timeScaleType() == KPDocumentTimeScaleProjectManagement)
        return true;
    const platform::Bundle &bundle = platform::Bundle::main();
    // Any answer but 1 refuses the switch and leaves the time scale as it was.
    if (QNRunAlertPanel(
            bundle.localizedString(QStringLiteral("Switching to the Gantt view Message")),
            bundle.localizedString(QStringLiteral("Switching to the Gantt view Description")),
            bundle.localizedString(QStringLiteral("OK")),
            bundle.localizedString(QStringLiteral("Cancel")))
        != 1)
        return false;
    // The question ran the event loop: the window may show another document by now.
    node = _window ? _window->documentNode() : nullptr;
    if (!node)
        return false;
    // Set before the layout changes, so the chart opens with the project management scale. Later
    // switches then pass without the question.
    node->setTimeScaleType(KPDocumentTimeScaleProjectManagement);
    return true;
}

void KPGanttWindowCommands::windowDidShowLayout(qint32 tag)
{
    if (tag != KPDocumentLayoutGantt)
        return;
    // The chart is laid out by then.
    platform::RunLoop::main().perform(
        this, QStringLiteral("gotoSelectedTask"),
        [this] {
            // The call runs later from the run loop, so the layout is checked again: the user may
            // have left the Gantt view by then.
            if (_window && _window->documentLayout() == KPDocumentLayoutGantt)
                gotoSelectedTask(_window);
        },
        0);
}

void KPGanttWindowCommands::gotoSelectedTask(QObject *)
{
    performChartCommand(QStringLiteral("gotoSelectedTask"));
}

void KPGanttWindowCommands::gotoToday(QObject *)
{
    performChartCommand(QStringLiteral("gotoToday"));
}

void KPGanttWindowCommands::toggleCriticalPath(QObject *)
{
    performChartCommand(QStringLiteral("toggleCriticalPath"));
}

void KPGanttWindowCommands::toggleToday(QObject *)
{
    performChartCommand(QStringLiteral("toggleToday"));
}

void KPGanttWindowCommands::toggleTaskName(QObject *)
{
    performChartCommand(QStringLiteral("toggleTaskName"));
}

void KPGanttWindowCommands::toggleResourceName(QObject *)
{
    performChartCommand(QStringLiteral("toggleResourceName"));
}

void KPGanttWindowCommands::toggleGanttHorizontalLine(QObject *)
{
    performChartCommand(QStringLiteral("toggleGanttHorizontalLine"));
}

void KPGanttWindowCommands::toggleGanttVerticalLine(QObject *)
{
    performChartCommand(QStringLiteral("toggleGanttVerticalLine"));
}

void KPGanttWindowCommands::zoomIn(QObject *)
{
    performChartCommand(QStringLiteral("zoomIn"));
}

void KPGanttWindowCommands::zoomOut(QObject *)
{
    performChartCommand(QStringLiteral("zoomOut"));
}

void KPGanttWindowCommands::fitToScreen(QObject *)
{
    performChartCommand(QStringLiteral("fitToScreen"));
}

// Task links -----------------------------------------------------------------------------------

QStringList KPGanttWindowCommands::linkTasksInChain(const QList<KPBranchNode *> &branches)
{
    QStringList refusals;
    // Each branch follows the one before it in the list: A, B, C gives the links A to B and B to
    // C. Fewer than two branches give none.
    for (qsizetype i = 1; i < branches.size(); ++i) {
        KPTaskNode *predecessor = ganttCommandsTaskOf(branches[i - 1]);
        KPTaskNode *task = ganttCommandsTaskOf(branches[i]);
        // A pair with a missing task is skipped, not bridged: if B has no task, A and C are not
        // linked to each other.
        if (!predecessor || !task)
            continue;
        platform::Error error;
        // A refused link doesn't stop the chain; its reason is collected and the next pair is
        // tried.
        if (!task->addPredecessorTask(predecessor, &error))
            refusals << tr("\"%1\" cannot follow \"%2\": %3")
                            .arg(branches[i]->title(), branches[i - 1]->title(),
                                error.localizedFailureReason);
    }
    return refusals;
}

// Removes the links on both sides of each task: first those the task holds itself, then those in
// which it is the predecessor.
void KPGanttWindowCommands::unlinkTasks(const QList<KPBranchNode *> &branches)
{
    for (KPBranchNode *branch : branches) {
        KPTaskNode *task = ganttCommandsExistingTaskOf(branch);
        if (!task)
            continue;
        task->removeAllTaskRelation();
        // The links in which the task comes first belong to the tasks after it.
        const KPTaskNode::ReferenceList successors
            = task->successors().value_or(KPTaskNode::ReferenceList());
        // The list is a local value taken before the loop, so removing links does not change what
        // is being walked through.
        for (const auto &reference : successors) {
            KPTaskRelationNode *link = KPTaskNode::taskRelationForId(
                branch->documentNode(), reference->targetReferenceId());
            // The link has to be removed through the follower that holds it. A reference whose
            // link or follower can't be found is passed over.
            if (KPTaskNode *follower = link ? link->successorTask() : nullptr)
                follower->removeTaskRelation(link);
        }
    }
}

bool KPGanttWindowCommands::anyTaskHasLinks(const QList<KPBranchNode *> &branches)
{
    // Looks in both directions, as unlinkTasks does. The successors are optional, and a missing
    // list counts as no links. An empty branch list gives false.
    return std::any_of(branches.cbegin(), branches.cend(), [](KPBranchNode *branch) {
        KPTaskNode *task = ganttCommandsExistingTaskOf(branch);
        return task
            && (!task->relations().isEmpty()
                || (task->successors() && !task->successors()->isEmpty()));
    });
}

void KPGanttWindowCommands::linkSelectedTask(QObject *)
{
    // The layout is checked here too, so a call that bypasses menu validation has no effect
    // outside the Gantt view.
    if (!_window || _window->documentLayout() != KPDocumentLayoutGantt)
        return;
    const QStringList refusals = linkTasksInChain(ganttCommandsSelectedBranches(*_window));
    // All refusals appear in one alert, a line for each, after the whole chain has been tried.
    if (!refusals.isEmpty())
        QNRunAlertPanel(tr("Some tasks could not be linked"), refusals.join(QLatin1Char('\n')),
            tr("OK"), {}, {});
}

void KPGanttWindowCommands::unlinkSelectedTask(QObject *)
{
    if (_window && _window->documentLayout() == KPDocumentLayoutGantt)
        unlinkTasks(ganttCommandsSelectedBranches(*_window));
}

void KPGanttWindowCommands::activeTask(QObject *)
{
    KPBranchNode *branch = _window ? _window->selectedBranch() : nullptr;
    if (!branch)
        return;
    // A topic without a task gets one within this edit, so that Undo takes
    // it away again with the switch.
    if (!branch->taskNode()) {
        // Without installed task support no task is made, and the switch below then finds nothing
        // to change.
        if (const KPTaskSupport *support = KPTaskSupport::installed())
            branch->setTaskNode(support->newTaskNode());
    }
    // The node is read again, so a task just created is switched as well, starting from whatever
    // state it was created with.
    if (KPTaskNode *task = ganttCommandsExistingTaskOf(branch))
        task->setActive(!task->active());
}

// The task sheet -------------------------------------------------------------------------------

void KPGanttWindowCommands::openTaskSheet(KPWindowController &window, const QString &section)
{
    // The section must be set before the sheet begins. The selected branches are taken at this
    // moment, so a later change of selection isn't passed on here.
    auto *sheet = new KPTaskInfoManager(window.window());
    sheet->setSection(section);
    sheet->beginSheet(window.documentNode(), ganttCommandsSelectedBranches(window));
}

void KPGanttWindowCommands::showTaskInfo(QObject *)
{
    if (_window)
        openTaskSheet(*_window, QStringLiteral("GEN"));
}

void KPGanttWindowCommands::showPredecessorsInfo(QObject *)
{
    if (_window)
        openTaskSheet(*_window, QStringLiteral("PRE"));
}

void KPGanttWindowCommands::showTaskResourcesList(QObject *)
{
    if (_window)
        openTaskSheet(*_window, QStringLiteral("RES"));
}

// Validation -----------------------------------------------------------------------------------

KPWindowValidation::Verdict KPGanttWindowCommands::validate(
    const QString &command, const KPWindowValidation::State &window, const Facts &facts)
{
    // Works only from its arguments, with no access to the window. The check state stays unset
    // except for the display switches and activeTask.
    KPWindowValidation::Verdict verdict;
    const bool gantt = window.isGantt();
    if (ganttCommandsSwitches.contains(command)) {
        // Outside the Gantt layout the switches show the document's settings,
        // but for the grid lines, which only the chart draws.
        const bool shown = gantt && facts.chartShown;
        const bool gridLines = command == QLatin1String("toggleGanttHorizontalLine")
            || command == QLatin1String("toggleGanttVerticalLine");
        verdict.enabled = shown;
        // Outside the Gantt layout toggleTaskName can be disabled and still checked, while
        // toggleGanttVerticalLine is disabled and shown as off even if the document has it on.
        verdict.checked = (shown || !gridLines) && facts.switchesOn.contains(command)
            ? KPWindowValidation::On
            : KPWindowValidation::Off;
    } else if (command == QLatin1String("gotoToday") || command == QLatin1String("zoomIn")
        || command == QLatin1String("zoomOut") || command == QLatin1String("fitToScreen")) {
        verdict.enabled = gantt && facts.chartShown;
    } else if (command == QLatin1String("gotoSelectedTask")) {
        // Without a selection the chart goes to the earliest root task.
        verdict.enabled = gantt && facts.chartShown && window.rootBranchCount > 0;
    } else if (command == QLatin1String("linkSelectedTask")) {
        // A chain needs a predecessor and a follower, so one branch isn't enough.
        verdict.enabled = gantt && window.branchCount >= 2;
    } else if (command == QLatin1String("unlinkSelectedTask")) {
        verdict.enabled = gantt && window.hasBranches && facts.anySelectedTaskHasLinks;
    } else if (command == QLatin1String("activeTask")) {
        verdict.enabled = gantt && window.hasBranches;
        verdict.checked = facts.selectedTaskActive ? KPWindowValidation::On : KPWindowValidation::Off;
    } else {
        // The task sheet's commands.
        verdict.enabled = gantt && window.hasBranches;
    }
    return verdict;
}

// Collects only what the given command needs, since resolving styles and walking through the links
// for every menu item would be wasted work. The window must exist: validateUserInterfaceItem
// checks that before calling.
KPGanttWindowCommands::Facts KPGanttWindowCommands::facts(const QString &command) const
{
    Facts facts;
    facts.chartShown = chart() != nullptr;
    if (ganttCommandsSwitches.contains(command))
        facts.switchesOn = KPGanttView::switchesOn(_window->documentNode());
    const KPSelection::Ptr selection = _window->selection();
    if (command == QLatin1String("unlinkSelectedTask") && selection)
        facts.anySelectedTaskHasLinks = anyTaskHasLinks(selection->allBranches());
    if (command == QLatin1String("activeTask") && selection) {
        // With several branches selected, the topmost one alone decides the check mark.
        KPTaskNode *task = ganttCommandsExistingTaskOf(selection->topmostBranchNode());
        facts.selectedTaskActive = task && task->active();
    }
    return facts;
}

// The action's object name is the command, so an action must carry the exact name to get the right
// verdict. Without an item, window or document the answer is disabled.
bool KPGanttWindowCommands::validateUserInterfaceItem(QAction *item) const
{
    if (!item || !_window || !_window->document())
        return false;
    const QString command = item->objectName();
    const KPWindowValidation::Verdict verdict
        = validate(command, _window->validationState(), facts(command));
    // Only items with a check state are made checkable; the others keep their look. Checkable has
    // to come first, because Qt ignores setChecked on an action that isn't checkable.
    if (verdict.checked) {
        item->setCheckable(true);
        item->setChecked(*verdict.checked == KPWindowValidation::On);
    }
    return verdict.enabled;
}
