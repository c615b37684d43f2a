/*
 * Shows the whole print as sheets of paper in the window and sends the same pages to a printer.
 * Two owned objects do the work: a KPPublisherDocumentView composes the picture, and a
 * KPPrintingView, which points at that composition, lays it out on pages and draws them.
 * attachToController builds both, on the first paint, click or request for the printing view, and
 * detachFromController drops them, so a changed layout is picked up by building anew. Screen and
 * sheet units meet in _bounds, which adjustFrame computes from the grid of pages and the window
 * size; paintEvent and toSheet both depend on it. Dragging and the arrow keys write the map offset
 * into the document style, where the printing view reads it back when it draws.
 */
#include "importexport/KPPrintLayoutView.h"

#include "dates/QNDateTime.h"
#include "foundation/graphics/NSBezierPathAdditions.h"
#include "importexport/KPPrintingView.h"
#include "importexport/KPPublisherDocumentView.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "styles/PMDocumentStyle.h"
#include "webhost/KPHtmlLayoutView.h"
#include "window/KPLegendHosting.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <cmath>

namespace printlayoutviewdetail {

// One panel serves all windows: the function-local static is built on first use and stays empty
// until setPrintPanel fills it.
KPPrintLayoutView::PrintPanel &printLayoutPanel()
{
    static KPPrintLayoutView::PrintPanel panel;
    return panel;
}

// On the heap: the window, the dialog's parent, can close while the dialog
// runs, and then takes the dialog with it.
bool runPrintDialog(QPrinter &printer, QWidget *parent)
{
    const QPointer<QPrintDialog> dialog = new QPrintDialog(&printer, parent);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The QPointer turns null when the parent has already destroyed the dialog during exec, and
    // deleting null does nothing.
    delete dialog.data();
    return accepted;
}

} // namespace printlayoutviewdetail

KPPrintLayoutView::KPPrintLayoutView(KPWindowController &controller, QWidget *parent)
    : QWidget(parent)
    , _controller(&controller)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

KPPrintLayoutView::~KPPrintLayoutView()
{
    // Done while the members are still whole, so the printing view stops observing the document
    // before the composition it points at goes away.
    detachFromController();
}

void KPPrintLayoutView::install(KPWindowServices &services)
{
    // The factory hands out a bare pointer; a parent, when one is given, deletes the view through
    // Qt's widget ownership.
    services.makePrintLayout = [](KPWindowController &window, QWidget *parent) {
        return new KPPrintLayoutView(window, parent);
    };
}

void KPPrintLayoutView::setPrintPanel(PrintPanel panel)
{
    printlayoutviewdetail::printLayoutPanel() = std::move(panel);
}

void KPPrintLayoutView::setDocumentLayout(qint32 tag)
{
    // 1000 is the print layout itself, which cannot be the layout being printed, so the last
    // printable tag stays in force. Repeating the current tag keeps the existing print objects.
    if (tag == 1000 || tag == _documentLayout)
        return;
    _documentLayout = tag;
    // The print objects follow the printed layout the next time they are used.
    detachFromController();
}

// Returns the existing composition if there is one, and null once the controller is gone. It does
// not attach: the composition can exist without a printing view, which is why the snapshot handler
// tests for one.
KPPublisherDocumentView *KPPrintLayoutView::documentPrintView()
{
    if (!_documentPrintView && _controller) {
        _documentPrintView = std::make_unique<KPPublisherDocumentView>(*_controller);
        _documentPrintView->setCurrentDocumentLayout(_documentLayout);
        // A page's picture comes late: the pages then fit it and show it.
        _documentPrintView->setSnapshotHandler([this] {
            if (_printingView) {
                _printingView->scaleToFitPages();
                update();
            }
        });
    }
    return _documentPrintView.get();
}

// Repeated calls cost nothing once a printing view exists. The composition has to come first,
// because the printing view is constructed with a pointer to it.
bool KPPrintLayoutView::attachToController()
{
    if (_printingView)
        return true;
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    if (!node)
        return false;
    // Any layout the window shows may be printed; one that composes nothing
    // prints its furniture on blank pages.
    documentPrintView()->setCurrentDocumentLayout(_documentLayout);
    _printingView = std::make_unique<KPPrintingView>(*_controller, _documentPrintView.get());
    // Connected before setDocumentLayout, which emits this signal at its end; _printingView is
    // already assigned by then, as adjustFrame needs it.
    connect(_printingView.get(), &KPPrintingView::printInfoDidChange, this,
        &KPPrintLayoutView::adjustFrame);
    _printingView->setDocumentLayout();
    if (!node->legend().isEmpty())
        if (KPLegendHosting *legend = _controller->legendInspector())
            _printingView->setLegendImage(legend->printRepresentation());
    adjustFrame();
    return true;
}

// The printing view goes before the composition it points at. Clearing its controller first ends
// its observation of the document and cancels its queued work. A drag in progress is forgotten
// too, so later mouse moves no longer touch the style. The next use attaches afresh.
void KPPrintLayoutView::detachFromController()
{
    if (_printingView)
        _printingView->setController(nullptr);
    _printingView.reset();
    _documentPrintView.reset();
    _otherPageView.reset();
    _dragStart.reset();
}

// Attaches on demand, so null means that there is no controller or no document.
KPPrintingView *KPPrintLayoutView::printingView()
{
    attachToController();
    return _printingView.get();
}

KPLayoutContext *KPPrintLayoutView::layoutContext()
{
    KPPublisherDocumentView *publisher = documentPrintView();
    return publisher ? publisher->layoutContext() : nullptr;
}

// The route depends on what is attached. With a printing view, a foreign tag is drawn by a
// separate composition: a temporary one for ordinary layouts, a kept one for web layouts. Without
// a printing view, or for the printed tag itself, the shared composition is switched to the tag
// and asked. A null picture for a web layout means it has not loaded yet and the caller has to ask
// again.
KPComposedPicture KPPrintLayoutView::printImage(qint32 tag)
{
    if (!_controller)
        return {};
    // A preview of another layout leaves the print as it is.
    if (_printingView && tag != _documentLayout) {
        if (!KPHtmlLayoutView::isWebLayoutTag(tag)) {
            KPPublisherDocumentView other(*_controller);
            other.setCurrentDocumentLayout(tag);
            return other.printImage();
        }
        // A page draws its picture only once it has loaded, so its view
        // stays until then; the next request loads the page afresh.
        if (!_otherPageView || _otherPageView->currentDocumentLayout() != tag) {
            _otherPageView = std::make_unique<KPPublisherDocumentView>(*_controller);
            _otherPageView->setCurrentDocumentLayout(tag);
        }
        const KPComposedPicture picture = _otherPageView->printImage();
        if (!picture.isNull())
            _otherPageView.reset();
        return picture;
    }
    KPPublisherDocumentView *publisher = documentPrintView();
    publisher->setCurrentDocumentLayout(tag);
    return publisher->printImage();
}

void KPPrintLayoutView::actualSize()
{
    if (KPPrintingView *printing = printingView())
        printing->actualSize();
}

void KPPrintLayoutView::scaleToFitPages()
{
    if (KPPrintingView *printing = printingView())
        printing->scaleToFitPages();
}

bool KPPrintLayoutView::printDocument(QWidget *parent)
{
    KPPrintingView *printing = printingView();
    if (!printing)
        return false;
    QPrinter printer(QPrinter::HighResolution);
    KPDocument *document = _controller->document();
    // The printer is chosen before the page layout is set, so that the layout is applied to the
    // device that will print.
    if (document && !document->printerName().isEmpty())
        printer.setPrinterName(document->printerName());
    printer.setPageLayout(printing->printInfo());
    printer.setFromTo(1, printing->pageCount());
    if (document)
        printer.setDocName(document->displayName());
    // The dialog runs its own event loop, in which this view can be destroyed. The guard is tested
    // before any member is touched again.
    const QPointer<KPPrintLayoutView> open(this);
    const KPPrintLayoutView::PrintPanel &panel = printlayoutviewdetail::printLayoutPanel();
    const bool accepted
        = panel ? panel(printer, parent) : printlayoutviewdetail::runPrintDialog(printer, parent);
    // Closing the window during the dialog takes this view along.
    if (!accepted || !open)
        return false;
    if (!printing->printPages(printer))
        return false;
    if (KPDocumentNode *node = _controller->documentNode())
        node->setPrintDate(std::make_shared<QNDateTime>(QNDateTime::today()));
    return true;
}

// The axis that needs more sheet units per pixel sets the scale, and the other axis is padded on
// both sides. For content 520 by 720 the bounds are 600 by 800 from (-40, -40). In a window of 800
// by 400 the ratios are 0.75 and 2, so scale is 2, dx is floor((800 - 300) / 2) * 2 = 500 and dy
// is 0. The result is 1600 by 800 from (-540, -40).
KPPrintLayoutView::Fit KPPrintLayoutView::fitBounds(const QSizeF &content, const QSizeF &window)
{
    Fit fit;
    fit.bounds
        = QRectF(-border, -border, content.width() + 2 * border, content.height() + 2 * border);
    // A window without area (minimised, not laid out yet) has nothing to fit.
    if (window.width() <= 0 || window.height() <= 0)
        return fit;
    const float scale = std::max(
        float(fit.bounds.width() / window.width()), float(fit.bounds.height() / window.height()));
    // The padding is cut to whole window pixels before it is turned back into sheet units.
    const double dx = std::floor((window.width() - fit.bounds.width() / scale) / 2) * scale;
    const double dy = std::floor((window.height() - fit.bounds.height() / scale) / 2) * scale;
    fit.bounds.adjust(-dx, -dy, dx, dy);
    fit.scale = scale;
    return fit;
}

void KPPrintLayoutView::adjustFrame()
{
    if (!_printingView)
        return;
    const QSizeF paper = _printingView->printInfo().fullRectPoints().size();
    const QSizeF content(_printingView->pagesAcross() * (paper.width() + 2 * sheetInset),
        _printingView->pagesDown() * (paper.height() + 2 * sheetInset));
    _bounds = fitBounds(content, size()).bounds;
    update();
}

// The inverse of the transform in paintEvent. With bounds of 1600 by 800 from (-540, -40) in a
// window of 800 by 400, the pixel (400, 200) becomes (260, 360). Without usable bounds the point
// comes back unchanged, which also avoids dividing by zero.
QPointF KPPrintLayoutView::toSheet(const QPointF &point) const
{
    if (_bounds.isEmpty() || width() <= 0 || height() <= 0)
        return point;
    return QPointF(_bounds.left() + point.x() * _bounds.width() / width(),
        _bounds.top() + point.y() * _bounds.height() / height());
}

void KPPrintLayoutView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adjustFrame();
}

void KPPrintLayoutView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (!attachToController() || _bounds.isEmpty() || width() <= 0 || height() <= 0)
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // The painter applies the later call first: a sheet point is moved by the bounds' corner and
    // then scaled to pixels.
    painter.scale(width() / _bounds.width(), height() / _bounds.height());
    painter.translate(-_bounds.topLeft());

    KPPrintingView *printing = _printingView.get();
    const QPageLayout info = printing->printInfo();
    const QSizeF paper = info.fullRectPoints().size();
    const QMarginsF margins = info.margins(QPageLayout::Point);
    const QSizeF printable = printing->pageSize();
    const qint64 across = printing->pagesAcross();
    const qint64 down = printing->pagesDown();
    const QColor tint = QColor::fromRgbF(0.5, 0.5, 0.5, 0.05);
    const QColor shadow = palette().color(QPalette::Shadow);
    for (qint64 row = 0; row < down; ++row) {
        for (qint64 column = 0; column < across; ++column) {
            // Pages count from 1 along each row, the same order rectForPage resolves. With three
            // across, row 1 and column 1 give page 5.
            const int page = int(1 + row * across + column);
            // Cells touch, and the inset on each side makes the gap between papers. For paper 595
            // wide a cell takes 603, so the second cell starts at 603 and its paper at 607.
            const QRectF cell(column * (paper.width() + 2 * sheetInset),
                row * (paper.height() + 2 * sheetInset), paper.width() + 2 * sheetInset,
                paper.height() + 2 * sheetInset);
            const QRectF sheet = cell.adjusted(sheetInset, sheetInset, -sheetInset, -sheetInset);
            // The paper lies on the view: a shadow a point below it, blurred
            // over three.
            QPainterPath paper;
            paper.addRect(sheet.translated(0, 1));
            NSBezierPathEx::drawBlurWithColor(painter, paper, shadow, 3);
            painter.fillRect(sheet, Qt::white);
            // The faint grey covers the whole sheet, and the white fill of the printable area then
            // leaves it visible only in the margins.
            painter.fillRect(sheet, tint);
            const QRectF area(
                sheet.topLeft() + QPointF(margins.left(), margins.bottom()), printable);
            painter.fillRect(area, Qt::white);
            const QRectF pageRect = printing->rectForPage(page);
            if (pageRect.isEmpty())
                continue;
            painter.save();
            // The printing view draws in coordinates of the whole print, so the page's own corner
            // is moved onto this sheet's printable area. The clip keeps neighbouring pages off the
            // sheet.
            painter.translate(area.topLeft() - pageRect.topLeft());
            painter.setClipRect(pageRect);
            printing->drawRect(painter, pageRect);
            painter.restore();
        }
    }
}

void KPPrintLayoutView::moveMapBy(double dx, double dy)
{
    const auto s = _controller ? _controller->documentNode()->documentStyle() : nullptr;
    if (!s)
        return;
    // A zero component is not written, so a move along one axis leaves the other property alone.
    if (dx != 0)
        s->setPrintMapOffsetX(s->printMapOffsetX() + float(dx));
    if (dy != 0)
        s->setPrintMapOffsetY(s->printMapOffsetY() + float(dy));
}

void KPPrintLayoutView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !attachToController()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const auto s = _controller->documentNode()->documentStyle();
    _dragStart = toSheet(event->position());
    // The offset at the press is remembered so that each move is computed from the start of the
    // drag, not from the previous move.
    _dragStartOffset = QPointF(s->printMapOffsetX(), s->printMapOffsetY());
    setCursor(Qt::ClosedHandCursor);
}

void KPPrintLayoutView::mouseMoveEvent(QMouseEvent *event)
{
    if (!_dragStart || !_controller) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPointF point = toSheet(event->position());
    if (point == *_dragStart)
        return;
    const auto s = _controller->documentNode()->documentStyle();
    // Offsets land on whole points. Starting at offset 10, a drag from 100 to 112.4 gives 22.4,
    // stored as 22. As the sum restarts from the press each time, rounding does not add up over a
    // long drag.
    const float x = std::round(_dragStartOffset.x() - (_dragStart->x() - point.x()));
    const float y = std::round(_dragStartOffset.y() - (_dragStart->y() - point.y()));
    // Small movements often round to the offset already set; skipping those avoids needless writes
    // to the style.
    if (x != s->printMapOffsetX())
        s->setPrintMapOffsetX(x);
    if (y != s->printMapOffsetY())
        s->setPrintMapOffsetY(y);
}

void KPPrintLayoutView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!_dragStart) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    _dragStart.reset();
    unsetCursor();
}

void KPPrintLayoutView::keyPressEvent(QKeyEvent *event)
{
    const double step = event->modifiers() & Qt::AltModifier ? 10 : 1;
    switch (event->key()) {
    case Qt::Key_Up:
        moveMapBy(0, step);
        break;
    case Qt::Key_Down:
        moveMapBy(0, -step);
        break;
    case Qt::Key_Left:
        moveMapBy(-step, 0);
        break;
    case Qt::Key_Right:
        moveMapBy(step, 0);
        break;
    default:
        break;
    }
}
