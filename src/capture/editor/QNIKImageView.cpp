/*
 * Shows one picture in a graphics scene and lets the user select, crop, rotate, flip and draw on
 * it, with undo. The truth is _state, an image and an angle: edits go through pushState, whose
 * command calls setState, and that redraws and emits imageChanged. Rotation is kept as a
 * counter-clockwise angle beside unrotated pixels, and currentImage combines the two on request.
 * Selections and strokes use the pixel coordinates of the unrotated image. A drag runs from
 * mousePressEvent to endTracking and changes only what the scene shows until it is committed.
 */
#include "capture/editor/QNIKImageView.h"

#include <QAction>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoStack>
#include <QtMath>

// One edit: the states before and after it, so that undo and redo need no
// knowledge of what the edit did.
class QNIKImageView::StateCommand : public QUndoCommand
{
public:
    // Keeping two whole states is cheap where pixels did not change, since QImage shares its data:
    // a rotation step holds the same image twice.
    StateCommand(QNIKImageView *view, State before, State after, const QString &name)
        : QUndoCommand(name)
        , _view(view)
        , _before(std::move(before))
        , _after(std::move(after))
    {
    }

    void undo() override { _view->setState(_before); }
    // QUndoStack::push calls redo at once, so this also applies the edit the first time.
    void redo() override { _view->setState(_after); }

private:
    QNIKImageView *_view;
    State _before;
    State _after;
};

// Selection and stroke are children of the pixmap item, so their paths are in image pixels and
// turn with the picture.
QNIKImageView::QNIKImageView(QWidget *parent)
    : QGraphicsView(parent)
    , _pixmapItem(new QGraphicsPixmapItem)
    , _selectionItem(new QGraphicsPathItem(_pixmapItem))
    , _strokeItem(new QGraphicsPathItem(_pixmapItem))
    , _undoStack(new QUndoStack(this))
{
    auto *scene = new QGraphicsScene(this);
    scene->addItem(_pixmapItem);
    setScene(scene);
    _pixmapItem->setTransformationMode(Qt::SmoothTransformation);
    // Width 0 makes the pen cosmetic: the outline stays one pixel wide at any zoom.
    QPen selectionPen(Qt::white, 0, Qt::DashLine);
    _selectionItem->setPen(selectionPen);
    _selectionItem->setBrush(QColor(0, 0, 0, 40));
    _strokeItem->setPen(QPen(Qt::red, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setRenderHint(QPainter::SmoothPixmapTransform);
    setBackgroundBrush(palette().dark());
    setAlignment(Qt::AlignCenter);
    // The picture's edits are undone here, apart from any document's.
    QAction *undo = _undoStack->createUndoAction(this);
    QAction *redo = _undoStack->createRedoAction(this);
    undo->setShortcut(QKeySequence::Undo);
    redo->setShortcut(QKeySequence::Redo);
    for (QAction *action : { undo, redo }) {
        // The shortcuts act only while the view or a child has the focus, and only because
        // addAction attaches the actions to it.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
}

QNIKImageView::~QNIKImageView() = default;

void QNIKImageView::setOriginalImage(const QImage &image)
{
    // Setting the same picture again keeps the edits made to it. The cheap key comparison spares
    // the pixel comparison when both share their data.
    if (image.cacheKey() == _originalImage.cacheKey() || image == _originalImage)
        return;
    _originalImage = image;
    setSelection({});
    setState({ image, 0 });
}

QImage QNIKImageView::currentImage() const
{
    const double angle = std::fmod(_state.rotationAngle, 360.0);
    if (_state.image.isNull() || qFuzzyIsNull(angle))
        return _state.image;
    // Quarter turns move pixels exactly; any other angle is resampled on a
    // transparent ground.
    QTransform turn;
    // QTransform turns clockwise for positive angles because y points down, hence the minus sign.
    // An angle of 450 is first reduced to 90 and takes the exact path.
    turn.rotate(-angle);
    const bool quarter = qFuzzyIsNull(std::fmod(angle, 90.0));
    return _state.image.transformed(
        turn, quarter ? Qt::FastTransformation : Qt::SmoothTransformation);
}

// Gives the size of the box around the turned picture without transforming pixels: 200 x 100 at 90
// degrees gives 100 x 200.
QSize QNIKImageView::imageSize() const
{
    QTransform turn;
    turn.rotate(-_state.rotationAngle);
    return turn.mapRect(QRectF(QPointF(), _state.image.size())).toAlignedRect().size();
}

void QNIKImageView::resetChanges()
{
    // The history goes first and setState bypasses the stack, so a reset cannot itself be undone.
    _undoStack->clear();
    setSelection({});
    setState({ _originalImage, 0 });
}

void QNIKImageView::setCurrentToolMode(ToolMode mode)
{
    // A drag in progress is dropped even when the mode stays the same, so it cannot be committed
    // under another tool.
    if (_tracking)
        endTracking(false);
    if (mode == _toolMode)
        return;
    _toolMode = mode;
    setDragMode(mode == ToolModeSelect ? QGraphicsView::ScrollHandDrag : QGraphicsView::NoDrag);
    viewport()->setCursor(
        mode == ToolModeNone || mode == ToolModeSelect ? Qt::ArrowCursor : Qt::CrossCursor);
    Q_EMIT toolModeChanged();
}

// _selection is the committed selection; during a drag only _selectionItem changes, which lets
// endTracking go back to this one.
void QNIKImageView::setSelection(const QPainterPath &selection)
{
    _selection = selection;
    _selectionItem->setPath(selection);
}

void QNIKImageView::setRotationAngle(double degrees)
{
    // An unchanged angle must not leave an empty step in the undo history.
    if (degrees == _state.rotationAngle)
        return;
    pushState({ _state.image, degrees }, tr("Rotate"));
}

void QNIKImageView::setZoomFactor(double factor)
{
    // A zero scale could not be inverted to map mouse positions back; NaN passes the first test
    // and is caught by isfinite.
    if (factor <= 0 || !std::isfinite(factor))
        return;
    _zoomFactor = factor;
    applyZoom();
}

void QNIKImageView::applyImageEdit(const QImage &edited, const QString &name)
{
    if (edited.isNull())
        return;
    pushState({ edited, _state.rotationAngle }, name);
}

// Only the pixmap is swapped; origin, rotation and scene rectangle stay those of _state, so a
// preview should have the size of the state's image.
void QNIKImageView::showPreview(const QImage &pixels)
{
    if (pixels.isNull())
        showState();
    else
        _pixmapItem->setPixmap(QPixmap::fromImage(pixels));
}

void QNIKImageView::crop()
{
    // An ellipse or lasso crops to its bounding box, rounded outwards to whole pixels: 10.4 to
    // 20.6 covers pixels 10 to 20. Parts outside the image are cut off.
    const QRect bounds = _selection.boundingRect().toAlignedRect().intersected(_state.image.rect());
    if (bounds.isEmpty())
        return;
    // The old selection refers to pixel positions that the cropped image no longer has.
    setSelection({});
    applyImageEdit(_state.image.copy(bounds), tr("Crop"));
}

void QNIKImageView::rotateImageLeft()
{
    float angle = float(_state.rotationAngle);
    // 360 is reached by turning left from 270; taken as 0 here, the next turn gives 90 and not
    // 450.
    if (angle == 360.0f)
        angle = 0;
    setRotationAngle(angle + 90.0f);
}

void QNIKImageView::rotateImageRight()
{
    float angle = float(_state.rotationAngle);
    if (angle == 360.0f)
        angle = 0;
    // Turning right from 0 gives 270, so quarter turns stay out of the negative range.
    setRotationAngle(angle == 0.0f ? 270.0f : angle - 90.0f);
}

void QNIKImageView::zoomImageToFit()
{
    const QSize size = imageSize();
    if (size.isEmpty())
        return;
    const QSize area = viewport()->size();
    // The smaller ratio lets both sides fit: 1600 x 600 in a viewport of 800 x 600 gives 0.5. A
    // viewport without area gives 0, which setZoomFactor ignores.
    setZoomFactor(
        std::min(double(area.width()) / size.width(), double(area.height()) / size.height()));
}

// A zoom the user chose is kept when the view is resized.
void QNIKImageView::zoomImageToActualSize()
{
    _autoresizes = false;
    setZoomFactor(1);
}

void QNIKImageView::zoomIn()
{
    _autoresizes = false;
    // Two steps double the zoom, and one zoomOut step takes one zoomIn step back, up to rounding.
    setZoomFactor(_zoomFactor * 1.414214);
}

void QNIKImageView::zoomOut()
{
    _autoresizes = false;
    setZoomFactor(_zoomFactor * 0.7071068);
}

void QNIKImageView::flipImageHorizontal()
{
    applyImageEdit(_state.image.mirrored(true, false), tr("Flip Horizontal"));
}

void QNIKImageView::flipImageVertical()
{
    applyImageEdit(_state.image.mirrored(false, true), tr("Flip Vertical"));
}

void QNIKImageView::setState(const State &state)
{
    _state = state;
    showState();
    Q_EMIT imageChanged();
}

void QNIKImageView::pushState(const State &state, const QString &name)
{
    // _state must still be the old state here, as it becomes the one undo returns to; push then
    // sets the new one.
    _undoStack->push(new StateCommand(this, _state, state, name));
}

void QNIKImageView::showState()
{
    _pixmapItem->setPixmap(QPixmap::fromImage(_state.image));
    // The origin is the image's centre, so a turn leaves the centre in place; it is set again
    // because the image size can change.
    _pixmapItem->setTransformOriginPoint(QRectF(QPointF(), _state.image.size()).center());
    _pixmapItem->setRotation(-_state.rotationAngle);
    // This comes after the rotation, since the turned picture's bounding box decides how far the
    // view scrolls.
    scene()->setSceneRect(_pixmapItem->sceneBoundingRect());
}

void QNIKImageView::applyZoom()
{
    setTransform(QTransform::fromScale(_zoomFactor, _zoomFactor));
}

QPointF QNIKImageView::imagePoint(const QPoint &viewPoint) const
{
    // The first mapping undoes scroll and zoom, the second undoes the rotation; the point may lie
    // outside the image.
    return _pixmapItem->mapFromScene(mapToScene(viewPoint));
}

double QNIKImageView::angleAt(const QPoint &viewPoint) const
{
    const QPointF centre = mapFromScene(_pixmapItem->sceneBoundingRect().center());
    // Swapping the y terms makes angles grow counter-clockwise like the state's: right of the
    // centre is 0, straight above it 90.
    return qRadiansToDegrees(std::atan2(centre.y() - viewPoint.y(), viewPoint.x() - centre.x()));
}

void QNIKImageView::mousePressEvent(QMouseEvent *event)
{
    const bool drawing = _toolMode != ToolModeNone && _toolMode != ToolModeSelect;
    if (!drawing || event->button() != Qt::LeftButton || _state.image.isNull()) {
        QGraphicsView::mousePressEvent(event);
        return;
    }
    _tracking = true;
    _dragStart = imagePoint(event->position().toPoint());
    _dragPath = QPainterPath(_dragStart);
    // A rotation drag is measured against these two values, so the picture does not jump to the
    // mouse when pressed.
    _rotationAtStart = _state.rotationAngle;
    _angleAtStart = angleAt(event->position().toPoint());
    event->accept();
}

void QNIKImageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_tracking) {
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    const QPointF point = imagePoint(event->position().toPoint());
    switch (_toolMode) {
    case ToolModeSelectRect:
    case ToolModeCrop: {
        QPainterPath path;
        // Normalizing allows drags up or to the left, which would give a negative width or height.
        path.addRect(QRectF(_dragStart, point).normalized());
        _selectionItem->setPath(path);
        break;
    }
    case ToolModeSelectEllipse: {
        QPainterPath path;
        path.addEllipse(QRectF(_dragStart, point).normalized());
        _selectionItem->setPath(path);
        break;
    }
    case ToolModeSelectLasso:
        _dragPath.lineTo(point);
        _selectionItem->setPath(_dragPath);
        break;
    case ToolModeAnnotate:
        _dragPath.lineTo(point);
        _strokeItem->setPath(_dragPath);
        break;
    // With the state at 90, a press at 10 and the mouse now at 40 degrees, the item is set to -(90
    // + 40 - 10) = -120.
    case ToolModeRotate:
        // The picture follows the mouse; the turn becomes one step on release.
        _pixmapItem->setRotation(
            -(_rotationAtStart + angleAt(event->position().toPoint()) - _angleAtStart));
        break;
    default:
        break;
    }
    event->accept();
}

void QNIKImageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_tracking || event->button() != Qt::LeftButton) {
        QGraphicsView::mouseReleaseEvent(event);
        return;
    }
    // This takes in the release point and must precede endTracking, which clears _tracking and
    // would send the move to the base class.
    mouseMoveEvent(event);
    endTracking(true);
    event->accept();
}

void QNIKImageView::keyPressEvent(QKeyEvent *event)
{
    if (_tracking && event->key() == Qt::Key_Escape) {
        endTracking(false);
        event->accept();
        return;
    }
    // Return crops to the committed selection, whichever tool is current.
    if (!_tracking && !_selection.isEmpty()
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        crop();
        event->accept();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void QNIKImageView::resizeEvent(QResizeEvent *event)
{
    QGraphicsView::resizeEvent(event);
    if (_autoresizes)
        zoomImageToFit();
}

void QNIKImageView::endTracking(bool commit)
{
    _tracking = false;
    // Both paths are copied before the drag's traces are cleared, as the cases below still need
    // them.
    const QPainterPath shown = _selectionItem->path();
    const QPainterPath stroke = _dragPath;
    _strokeItem->setPath({});
    _dragPath = {};
    if (!commit) {
        // Cancelling puts back the committed selection and angle; _state was not touched during
        // the drag.
        _selectionItem->setPath(_selection);
        _pixmapItem->setRotation(-_state.rotationAngle);
        return;
    }
    switch (_toolMode) {
    case ToolModeSelectRect:
    case ToolModeSelectEllipse:
        // A click without a drag encloses no area and so clears the selection.
        setSelection(shown.boundingRect().isEmpty() ? QPainterPath() : shown);
        break;
    case ToolModeSelectLasso: {
        QPainterPath closed = stroke;
        closed.closeSubpath();
        setSelection(closed.boundingRect().isEmpty() ? QPainterPath() : closed);
        break;
    }
    case ToolModeCrop:
        setSelection(shown);
        crop();
        // crop returns early when the rectangle misses the picture, so the selection is cleared
        // here as well.
        setSelection({});
        break;
    case ToolModeRotate: {
        const double angle = -_pixmapItem->rotation();
        // The item goes back to the committed angle first; if setRotationAngle finds no change,
        // nothing else would redraw it.
        _pixmapItem->setRotation(-_state.rotationAngle);
        setRotationAngle(angle);
        break;
    }
    case ToolModeAnnotate: {
        // Fewer than two elements contain no line to draw.
        if (stroke.elementCount() < 2)
            break;
        // The stroke is painted into a copy, in a format QPainter can draw on whatever the
        // source's format is; the state before it stays intact for undo.
        QImage annotated = _state.image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&annotated);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(_strokeItem->pen());
        painter.drawPath(stroke);
        // Painting has to end before the image is handed on to be shared.
        painter.end();
        applyImageEdit(annotated, tr("Annotate"));
        break;
    }
    default:
        break;
    }
}
