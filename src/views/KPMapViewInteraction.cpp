/*
 * Carries requests from layout cells to the map view, the shared tool manager and the window's
 * controller. Points and rectangles arrive in layout coordinates and are turned into widget
 * coordinates before they reach tools, popups or a system drag. The view is held by a guarded
 * pointer, so requests that need it do nothing once it is gone. Window commands are invoked by
 * name on the controller, which has to be a QObject for them to run.
 */
#include "views/KPMapViewInteraction.h"

#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "model/KPNode.h"
#include "model/KPPictureNode.h"
#include "views/KPAttachmentsTool.h"
#include "views/KPBranchTitleTool.h"
#include "views/KPDragBranchTool.h"
#include "views/KPInplaceOutlineTool.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"
#include "views/KPYellowNoteTool.h"
#include "widgets/KPQuickViewController.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

KPMapViewInteraction::KPMapViewInteraction(KPMindMapView *view)
    : _view(view)
{
}

// False as well when the view is gone or has no controller.
bool KPMapViewInteraction::isPresentationMode() const
{
    KPWindowControlling *controller = _view ? _view->controller() : nullptr;
    return controller && controller->isPresentationMode();
}

bool KPMapViewInteraction::isEditing() const
{
    KPTool *tool = KPToolManager::sharedManager().currentTool();
    return tool && tool->isEditing();
}

QMouseEvent KPMapViewInteraction::mouseEventAt(KPMindMapView *view, const KPMouseEvent &event)
{
    // An empty rectangle stands for the point, so the view's own conversion flips y. With a view
    // height of 400 and a scale of 2, the point (10, 100) lands at (20, 600).
    const QPointF local = view->widgetRectFromView(QRectF(event.location, QSizeF())).topLeft();
    // A press with a click count above 1 becomes a double click; whatever is neither up nor down
    // counts as a move.
    const QEvent::Type type = event.type == KPMouseEvent::Up ? QEvent::MouseButtonRelease
        : event.type == KPMouseEvent::Down
        ? (event.clickCount > 1 ? QEvent::MouseButtonDblClick : QEvent::MouseButtonPress)
        : QEvent::MouseMove;
    // Qt reports the buttons held after the event, so a release has none.
    const Qt::MouseButtons buttons
        = event.type == KPMouseEvent::Up ? Qt::NoButton : Qt::MouseButtons(event.button);
    return QMouseEvent(
        type, local, view->mapToGlobal(local), event.button, buttons, event.modifiers);
}

void KPMapViewInteraction::activateTool(Tool tool, KPNode *node, KPLayoutCell *cell,
    KPLayoutContext *context, const KPMouseEvent *event)
{
    // The name comes from the tool class's own meta-object, so it follows a renamed class. A value
    // outside the cases leaves the pointer null and starts nothing.
    const QMetaObject *meta = nullptr;
    switch (tool) {
    case Tool::Attachments:
        meta = &KPAttachmentsTool::staticMetaObject;
        break;
    case Tool::Note:
        meta = &KPYellowNoteTool::staticMetaObject;
        break;
    case Tool::InplaceOutline:
        meta = &KPInplaceOutlineTool::staticMetaObject;
        break;
    case Tool::DragBranch:
        meta = &KPDragBranchTool::staticMetaObject;
        break;
    case Tool::BranchTitle:
        meta = &KPBranchTitleTool::staticMetaObject;
        break;
    }
    if (meta)
        activateToolNamed(QString::fromLatin1(meta->className()), node, cell, context, event);
}

void KPMapViewInteraction::activateToolNamed(const QString &name, KPNode *node, KPLayoutCell *cell,
    KPLayoutContext *context, const KPMouseEvent *event)
{
    if (!_view)
        return;
    KPTool::Object object;
    // The cell wins when both are given; with neither, the tool gets an empty object.
    if (cell)
        object = cell;
    else if (node)
        object = node;
    KPToolManager &tools = KPToolManager::sharedManager();
    if (!event) {
        tools.activateToolNamed(name, object, context, nullptr);
        return;
    }
    // This event is a local, so the pointer passed on is valid only during the call.
    QMouseEvent mouse = mouseEventAt(_view, *event);
    tools.activateToolNamed(name, object, context, &mouse);
}

void KPMapViewInteraction::discardCurrentTool()
{
    KPToolManager::sharedManager().discardCurrentTool();
}

void KPMapViewInteraction::addSubbranch()
{
    auto *target = _view ? dynamic_cast<QObject *>(_view->controller()) : nullptr;
    // The direct connection runs the command before this returns. The method is looked up by its
    // name and argument types at run time, so renaming it in the controller breaks the call
    // without a compile error.
    if (target)
        QMetaObject::invokeMethod(
            target, "addSubbranch", Qt::DirectConnection, Q_ARG(QObject *, nullptr));
}

void KPMapViewInteraction::showIcons(const QRectF &rect)
{
    auto *target = _view ? dynamic_cast<QObject *>(_view->controller()) : nullptr;
    if (!target)
        return;
    // A null cell means that the rectangle is given in canvas coordinates.
    const QRectF inView = _view->layoutContext()->convertRectFromCell(rect, nullptr);
    QMetaObject::invokeMethod(target, "showIconsForView", Qt::DirectConnection,
        Q_ARG(QWidget *, _view), Q_ARG(QRect, _view->widgetRectFromView(inView).toAlignedRect()));
}

void KPMapViewInteraction::dragPicture(
    KPNode *picture, const QImage &image, const QRectF &area, QPointF grabbed)
{
    if (!_view || !picture)
        return;
    auto *mime = new QMimeData;
    // The drag carries the node's id, by which the picture can be found again, and further down
    // the image for receivers that want just that.
    mime->setData(KPPasteboardTypes::KPPictureNodePboardType, picture->uniqueId().toUtf8());
    // Whoever takes the image takes the picture itself, not the drag image.
    if (auto *node = qobject_cast<KPPictureNode *>(picture))
        mime->setImageData(node->image());
    // Qt parent ownership: the drag object belongs to the view.
    auto *drag = new QDrag(_view);
    drag->setMimeData(mime);
    drag->setPixmap(QPixmap::fromImage(image));
    // View coordinates run upwards: the image's top left is the picture's
    // upper corner, and the image is in device pixels, not view units.
    const QRectF shown = _view->widgetRectFromView(area);
    const QPointF held = _view->widgetRectFromView(QRectF(grabbed, QSizeF())).topLeft();
    // The hot spot counts in image pixels: for a 400 pixel image shown 200 wide the factor is 2,
    // so a grab 30 to the right of the corner becomes 60. A picture shown with no width uses 1
    // rather than dividing by zero.
    const double pixels = shown.width() > 0 ? image.width() / shown.width() : 1;
    drag->setHotSpot(((held - shown.topLeft()) * pixels).toPoint());
    // Blocks until the drop or its cancelling, with a move as the proposed action.
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
}

void KPMapViewInteraction::autoscrollTo(QPointF viewPoint)
{
    if (_view)
        _view->autoscrollTo(viewPoint);
}

void KPMapViewInteraction::setCursor(Qt::CursorShape shape)
{
    if (_view)
        _view->setCursor(shape);
}

void KPMapViewInteraction::showQuickView(
    const QString &path, const QImage &image, const QRectF &rect)
{
    if (!_view)
        return;
    KPLayoutContext *context = _view->layoutContext();
    // Without a context there is no canvas transform, and the rectangle is taken as view
    // coordinates.
    const QRectF inView = context ? context->transCanvasToView().mapRect(rect) : rect;
    const QRect anchor = _view->widgetRectFromView(inView).toAlignedRect();
    KPQuickViewController::sharedController()->showWithPathOrImage(path, image, _view, anchor);
}
