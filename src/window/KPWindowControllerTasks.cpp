#include "window/KPWindowController.h"

#include "app/KPAppController.h"

#include "app/KPPreferences.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTaskSupport.h"
#include "package/KPDocument.h"
#include "platform/Error.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "styles/KPStylesStorage.h"
#include "styles/ZTStyleDocument.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPTool.h"
#include "views/KPToolManager.h"
#include "webhost/KPHtmlLayoutView.h"
#include "window/KPPrintLayoutHosting.h"
#include "window/KPWindowGanttLayout.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>

namespace windowtasksdetail {

const QString connectionTool = QStringLiteral("KPConnectionTool");

KPTaskNode *taskOfBranch(KPBranchNode *branch)
{
    KPNode *task = branch ? branch->ensuredTaskNode() : nullptr;
    return task && task->isTask() ? static_cast<KPTaskNode *>(task) : nullptr;
}

KPTaskNode *existingTaskOf(const KPBranchNode *branch)
{
    const auto &task = branch->taskNode();
    return task && task->isTask() ? static_cast<KPTaskNode *>(task.get()) : nullptr;
}

} // namespace windowtasksdetail

// Task links ---------------------------------------------------------------------------------

QStringList KPWindowController::linkTasksInChain(const QList<KPBranchNode *> &branches)
{
    using namespace windowtasksdetail;
    QStringList refusals;
    for (qsizetype i = 1; i < branches.size(); ++i) {
        KPTaskNode *predecessor = taskOfBranch(branches[i - 1]);
        KPTaskNode *task = taskOfBranch(branches[i]);
        if (!predecessor || !task)
            continue;
        platform::Error error;
        if (!task->addPredecessorTask(predecessor, &error))
            refusals << tr("\"%1\" cannot follow \"%2\": %3")
                            .arg(branches[i]->title(), branches[i - 1]->title(),
                                error.localizedFailureReason);
    }
    return refusals;
}

void KPWindowController::unlinkTasks(const QList<KPBranchNode *> &branches)
{
    for (KPBranchNode *branch : branches) {
        KPTaskNode *task = windowtasksdetail::existingTaskOf(branch);
        if (!task)
            continue;
        task->removeAllTaskRelation();
        // The links in which the task comes first belong to the tasks after it.
        const KPTaskNode::ReferenceList successors
            = task->successors().value_or(KPTaskNode::ReferenceList());
        for (const auto &reference : successors) {
            KPTaskRelationNode *link = KPTaskNode::taskRelationForId(
                branch->documentNode(), reference->targetReferenceId());
            if (KPTaskNode *follower = link ? link->successorTask() : nullptr)
                follower->removeTaskRelation(link);
        }
    }
}

bool KPWindowController::anyTaskHasLinks(const QList<KPBranchNode *> &branches)
{
    return std::any_of(branches.cbegin(), branches.cend(), [](KPBranchNode *branch) {
        KPTaskNode *task = windowtasksdetail::existingTaskOf(branch);
        return task
            && (!task->relations().isEmpty()
                || (task->successors() && !task->successors()->isEmpty()));
    });
}

void KPWindowController::linkSelectedTask(QObject *)
{
    if (_documentLayout != KPDocumentLayoutGantt)
        return;
    const QStringList refusals = linkTasksInChain(selection()->allBranches());
    if (!refusals.isEmpty())
        QNRunAlertPanel(tr("Some tasks could not be linked"), refusals.join(QLatin1Char('\n')),
            tr("OK"), {}, {});
}

void KPWindowController::unlinkSelectedTask(QObject *)
{
    if (_documentLayout == KPDocumentLayoutGantt)
        unlinkTasks(selection()->allBranches());
}

void KPWindowController::activeTask(QObject *)
{
    KPBranchNode *branch = selectedBranch();
    if (!branch)
        return;
    // A topic without a task gets one within this edit, so that Undo takes
    // it away again with the switch.
    if (!branch->taskNode()) {
        if (const KPTaskSupport *support = KPTaskSupport::installed())
            branch->setTaskNode(support->newTaskNode());
    }
    if (KPTaskNode *task = windowtasksdetail::existingTaskOf(branch))
        task->setActive(!task->active());
}

// The view's scale ---------------------------------------------------------------------------

namespace windowtasksdetail {

KPScalingScrollView *scrollOf(const KPWindowController &controller)
{
    KPMindMapView *view = controller.mapView();
    return view ? view->scalingScrollView() : nullptr;
}

// The layouts whose view has no scale of its own to change: the outline and
// the print view (which have no view here yet).
bool hasScale(qint32 layout)
{
    return layout != KPDocumentLayoutOutline && layout != 1000 && layout != KPDocumentLayoutGantt;
}

} // namespace windowtasksdetail

// Gantt chart --------------------------------------------------------------------------------

bool KPWindowController::performGanttCommand(const QString &command)
{
    return _documentLayout == KPDocumentLayoutGantt
        && KPWindowGanttLayout::performCommand(_ganttView, command);
}

void KPWindowController::gotoSelectedTask(QObject *)
{
    performGanttCommand(QStringLiteral("gotoSelectedTask"));
}

void KPWindowController::gotoToday(QObject *)
{
    performGanttCommand(QStringLiteral("gotoToday"));
}

void KPWindowController::toggleCriticalPath(QObject *)
{
    performGanttCommand(QStringLiteral("toggleCriticalPath"));
}

void KPWindowController::toggleToday(QObject *)
{
    performGanttCommand(QStringLiteral("toggleToday"));
}

void KPWindowController::toggleTaskName(QObject *)
{
    performGanttCommand(QStringLiteral("toggleTaskName"));
}

void KPWindowController::toggleResourceName(QObject *)
{
    performGanttCommand(QStringLiteral("toggleResourceName"));
}

void KPWindowController::toggleGanttHorizontalLine(QObject *)
{
    performGanttCommand(QStringLiteral("toggleGanttHorizontalLine"));
}

void KPWindowController::toggleGanttVerticalLine(QObject *)
{
    performGanttCommand(QStringLiteral("toggleGanttVerticalLine"));
}

void KPWindowController::zoomIn(QObject *sender)
{
    // A hosted page zooms itself.
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
        return web->zoomIn(sender);
    if (performGanttCommand(QStringLiteral("zoomIn")))
        return;
    if (KPScalingScrollView *scroll = windowtasksdetail::scrollOf(*this);
        scroll && windowtasksdetail::hasScale(_documentLayout))
        scroll->zoomIn(sender);
}

void KPWindowController::zoomOut(QObject *sender)
{
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
        return web->zoomOut(sender);
    if (performGanttCommand(QStringLiteral("zoomOut")))
        return;
    if (KPScalingScrollView *scroll = windowtasksdetail::scrollOf(*this);
        scroll && windowtasksdetail::hasScale(_documentLayout))
        scroll->zoomOut(sender);
}

void KPWindowController::actualSize(QObject *sender)
{
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
        return web->actualSize(sender);
    if (_documentLayout == 1000) {
        if (KPPrintLayoutHosting *print = KPPrintLayoutHosting::of(_printLayoutView))
            print->actualSize();
        return;
    }
    if (KPScalingScrollView *scroll = windowtasksdetail::scrollOf(*this);
        scroll && windowtasksdetail::hasScale(_documentLayout))
        scroll->actualSize(sender);
}

void KPWindowController::fitToScreen(QObject *sender)
{
    if (_documentLayout == 1000) {
        if (KPPrintLayoutHosting *print = KPPrintLayoutHosting::of(_printLayoutView))
            print->scaleToFitPages();
        return;
    }
    if (performGanttCommand(QStringLiteral("fitToScreen")))
        return;
    const qint32 type = KPDocumentLayoutTypeForTag(_documentLayout);
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout)) {
        if (type == KPDocumentLayoutTypeYearwheel)
            web->webviewYearwheelAuto(this);
        else if (type == KPDocumentLayoutTypeTimeline)
            web->scaleToFit(sender);
        return;
    }
    // Outlines and kanban boards have no scale to fit.
    if (type == 1 || type == 4 || !windowtasksdetail::hasScale(_documentLayout))
        return;
    if (KPScalingScrollView *scroll = windowtasksdetail::scrollOf(*this))
        scroll->fitToScreen(sender);
}

void KPWindowController::centerDocument(QObject *)
{
    QPointer<KPScalingScrollView> scroll = windowtasksdetail::scrollOf(*this);
    if (!scroll)
        return;
    platform::RunLoop::main().perform(
        this, QStringLiteral("centerDocument"),
        [scroll] {
            if (scroll)
                scroll->centerDocumentView();
        },
        0);
}

// Custom styles ------------------------------------------------------------------------------

bool KPWindowController::applyCustomStyleAtPath(const QString &path)
{
    if (!_document)
        return false;
    // A user's style file may be damaged: it is read first, so that a file
    // without a readable style changes nothing and is told about.
    platform::Error error;
    const ZTStyleDocument check(path, ZTStyleDocument::type(), &error);
    if (error.isNull() && !check.styles().isEmpty() && _document->applyDocumentStyleAtPath(path))
        return true;
    QNRunAlertPanel(
        tr("The style \"%1\" cannot be applied").arg(QFileInfo(path).completeBaseName()),
        tr("Its file holds no readable style: %1").arg(path), tr("OK"), {}, {});
    return false;
}

void KPWindowController::saveAsCustomStyle(QObject *sender)
{
    // Only a style document has a preview beside its file; a map's picture
    // of the same name is the user's.
    KPDocumentNode *node = documentNode();
    if (!_document || !node || !node->isStyleTemplate()) {
        beep();
        return;
    }
    if (!_document->fileName().isEmpty()) {
        const QFileInfo file(_document->fileName());
        QFile::remove(file.dir().filePath(file.completeBaseName() + QStringLiteral(".png")));
    }
    saveDocument(sender);
}

void KPWindowController::createCustomStyle(QObject *sender)
{
    KPAppController::sharedController().createCustomStyle(sender);
}

void KPWindowController::loadCustomStyle(QObject *)
{
    auto *dialog = new QFileDialog(_window, tr("Select Style File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    QStringList patterns;
    for (const QString &type : ZTStyleDocument::styleFileTypes())
        patterns << QStringLiteral("*.") + type;
    dialog->setNameFilter(tr("Styles (%1)").arg(patterns.join(QLatin1Char(' '))));
    const QString folder = KPPreferences::userStylesFolder();
    if (QFileInfo(folder).isDir())
        dialog->setDirectory(folder);
    dialog->setWindowModality(Qt::ApplicationModal);
    QPointer<KPWindowController> self(this);
    connect(dialog, &QFileDialog::filesSelected, this, [self, dialog](const QStringList &files) {
        if (!self || files.isEmpty())
            return;
        platform::UserDefaults::standard().setString(
            QStringLiteral("KPLastStyleFolder"), dialog->directory().absolutePath());
        self->applyCustomStyleAtPath(files.first());
    });
    dialog->open();
}

// The connection tool ------------------------------------------------------------------------

void KPWindowController::makeBranchConnection(QObject *)
{
    using namespace windowtasksdetail;
    if (_brainStorm)
        endBrainStorm();
    KPToolManager &tools = KPToolManager::sharedManager();
    KPTool *current = tools.currentTool();
    if (current && current->metaObject()->className() == connectionTool.toLatin1()) {
        tools.discardCurrentTool();
        return;
    }
    tools.activateToolNamed(connectionTool, layoutContext(), nullptr);
}
