/*
 * Sends the scale commands to whatever shows the current layout, links the responder chain that
 * commands travel along, and switches the connection tool. zoomIn and zoomOut try a hosted page,
 * then a Gantt responder, then the map's scroll view, and stop at the first that takes the
 * command. linkResponders must have built the chain before a Gantt responder made by this window
 * can be found through it.
 */
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPTool.h"
#include "views/KPToolManager.h"
#include "webhost/KPHtmlLayoutView.h"
#include "window/KPPrintLayoutHosting.h"
#include "window/KPWindowResponders.h"

// The view's scale ---------------------------------------------------------------------------

namespace windowtasksdetail {

const QString connectionTool = QStringLiteral("KPConnectionTool");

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

QObject *KPWindowController::responderForCommand(const QByteArray &command, bool afterWindow) const
{
    // With afterWindow the walk starts behind the controller. passToGanttResponder depends on
    // this: the controller has methods such as zoomIn itself, so a walk that began with it would
    // find it again and call it without end.
    for (QObject *responder = afterWindow ? KPActionRouter::nextResponder(this)
                                          : const_cast<KPWindowController *>(this);
         responder; responder = KPActionRouter::nextResponder(responder)) {
        if (KPActionRouter::respondsToAction(responder, command))
            return responder;
    }
    return nullptr;
}

bool KPWindowController::passToGanttResponder(const char *command, QObject *sender)
{
    if (_documentLayout != KPDocumentLayoutGantt)
        return false;
    QObject *responder = responderForCommand(command, true);
    // The direct connection runs the command before this returns. The result tells whether the
    // method could be invoked, not whether it changed anything.
    return responder
        && QMetaObject::invokeMethod(
            responder, command, Qt::DirectConnection, Q_ARG(QObject *, sender));
}

void KPWindowController::linkResponders(QObject *layoutResponder)
{
    KPWindowResponders::makeMissing(*this, _responders);
    QObject *last = this;
    // Empty entries are stepped over without breaking the chain. With responders A, null and B the
    // links are controller to A, A to B and B to layoutResponder.
    for (const auto &[family, responder] : std::as_const(_responders)) {
        if (!responder)
            continue;
        KPActionRouter::setNextResponder(last, responder);
        last = responder;
    }
    KPActionRouter::setNextResponder(last, layoutResponder);
}

void KPWindowController::zoomIn(QObject *sender)
{
    // A hosted page zooms itself.
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
        return web->zoomIn(sender);
    // When no Gantt responder takes the command, control goes on, but hasScale refuses the Gantt
    // layout below and nothing is zoomed.
    if (passToGanttResponder("zoomIn", sender))
        return;
    if (KPScalingScrollView *scroll = windowtasksdetail::scrollOf(*this);
        scroll && windowtasksdetail::hasScale(_documentLayout))
        scroll->zoomIn(sender);
}

void KPWindowController::zoomOut(QObject *sender)
{
    if (KPHtmlLayoutView *web = _webViews.value(_documentLayout))
        return web->zoomOut(sender);
    if (passToGanttResponder("zoomOut", sender))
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
    if (passToGanttResponder("fitToScreen", sender))
        return;
    // _documentLayout is a tag, and the comparisons below work on the type derived from it; 1 and
    // 4 are types, whereas 1000 above is a tag.
    const qint32 type = KPDocumentLayoutTypeForTag(_documentLayout);
    // Of the hosted pages, only the year wheel and the timeline are fitted. The others return here
    // too, so the map's scroll view is not scaled behind them.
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
    // The work runs later from the run loop, and the scroll view may be deleted by then. QPointer
    // turns null in that case, which is why it is tested again inside.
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

// The connection tool ------------------------------------------------------------------------

void KPWindowController::makeBranchConnection(QObject *)
{
    using namespace windowtasksdetail;
    if (_brainStorm)
        endBrainStorm();
    KPToolManager &tools = KPToolManager::sharedManager();
    KPTool *current = tools.currentTool();
    // Choosing the command again while the tool is active puts the tool away. The conversion to a
    // byte array makes this a comparison of text and not of pointers.
    if (current && current->metaObject()->className() == connectionTool.toLatin1()) {
        tools.discardCurrentTool();
        return;
    }
    tools.activateToolNamed(connectionTool, layoutContext(), nullptr);
}
