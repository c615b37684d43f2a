/*
 * Turns a left-button drag into a selection, holding state between the press and the end of the
 * drag. The press stores the start point and a non-null _selection, which marks the drag as
 * running and lets later events through. Each move redraws the band and then recomputes the
 * highlighted nodes, while the real selection changes only at the press and the release. Release
 * and Escape both end in discardTool, which clears the band, the highlights and _selection.
 */
#include "views/KPSelectionTool.h"

#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"
#include "views/KPHighlightView.h"
#include "views/KPMindMapView.h"
#include "views/KPScalingScrollView.h"
#include "views/KPViewSelection.h"

#include <QKeyEvent>
#include <QMouseEvent>

KPSelectionTool::~KPSelectionTool()
{
    // The band widget is a child of the map view, which may delete it first; the QPointer is then
    // null and this does nothing.
    delete _highlightView;
}

bool KPSelectionTool::activateTool()
{
    if (!KPTool::activateTool())
        return false;
    KPViewSelection::setHighlights(context(), nullptr);
    return true;
}

void KPSelectionTool::startWithEvent(QEvent *event)
{
    ZT_ASSERT_PARAM(context());
    const auto *mouse = event && event->type() == QEvent::MouseButtonPress
        ? static_cast<const QMouseEvent *>(event)
        : nullptr;
    if (!mouse || mouse->button() != Qt::LeftButton) {
        discardTool();
        return;
    }
    // Both corners start at the press, so the band is empty until the first move.
    _startPoint = _currentPoint = viewPointOfEvent(event);
    _selection = KPSelection::selectionWithNode(documentNode());
    KPViewSelection::setSelection(context(), _selection);
}

bool KPSelectionTool::onSendEvent(QObject *, QEvent *event)
{
    if (!_selection)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() != Qt::Key_Escape)
            return false;
        discardTool();
        return true;
    case QEvent::MouseButtonRelease:
        // Releasing another button during the drag is swallowed, and the drag goes on.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
            return true;
        commitTool();
        return true;
    case QEvent::MouseMove: {
        if (!(static_cast<QMouseEvent *>(event)->buttons() & Qt::LeftButton))
            return false;
        _currentPoint = viewPointOfEvent(event);
        // The band must be updated first, because updateSelection uses an empty rectangle while no
        // band widget exists.
        updateView();
        updateSelection();
        autoscrollTo(_currentPoint);
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

QRectF KPSelectionTool::bandRect() const
{
    // Dragging up or left gives negative sizes, which normalized() turns round: from (50, 40) to
    // (20, 90) gives x 20, y 40, width 30, height 50.
    return QRectF(_startPoint, _currentPoint).normalized();
}

void KPSelectionTool::updateView()
{
    auto *map = qobject_cast<KPMindMapView *>(canvasView());
    if (!map)
        return;
    const QRect frame = map->widgetRectFromView(bandRect()).toAlignedRect();
    if (!_highlightView) {
        _highlightView = new KPHighlightView(map);
        _highlightView->setGeometry(frame);
        _highlightView->show();
        return;
    }
    // The old and new areas are repainted together, so a shrinking band leaves no trace on the
    // map.
    map->update(_highlightView->geometry().united(frame));
    _highlightView->setGeometry(frame);
}

KPSelection::Ptr KPSelectionTool::selectionInRect(KPLayoutContext *context, const QRectF &rect)
{
    QList<KPNode *> covered;
    for (KPLayoutCell *cell : context->drawStack()) {
        const QRectF bounds = cell->bounds();
        // A cell that refuses a hit at its own centre is left out, even when the band covers it.
        if (!cell->hitTest(bounds.center()))
            continue;
        // Bounds are in the cell's own coordinates and must be converted before they can be
        // compared with the band.
        if (!context->convertRectFromCell(bounds, cell).intersects(rect))
            continue;
        KPNode *node = cell->node();
        if (node && (node->isBranch() || node->isPicture() || node->isComment()))
            covered.append(node);
    }
    return covered.isEmpty() ? KPSelection::selectionWithNode(context->document())
                             : KPSelection::selectionWithArray(covered);
}

void KPSelectionTool::updateSelection()
{
    const QRectF band = _highlightView ? bandRect() : QRectF();
    _selection = selectionInRect(context(), band);
    KPViewSelection::setHighlights(context(), _selection);
}

bool KPSelectionTool::commitTool()
{
    if (!_selection)
        return false;
    // The selection is handed over before discardTool, which resets it.
    KPViewSelection::setSelection(context(), _selection);
    discardTool();
    return true;
}

void KPSelectionTool::discardTool()
{
    if (_highlightView) {
        // The geometry is read for the repaint before the widget is deleted; the QPointer then
        // becomes null, so the next drag makes a new band.
        if (QWidget *canvas = _highlightView->parentWidget())
            canvas->update(_highlightView->geometry());
        delete _highlightView;
    }
    _selection.reset();
    if (context())
        KPViewSelection::setHighlights(context(), nullptr);
    KPTool::discardTool();
}
