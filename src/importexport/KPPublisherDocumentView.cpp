#include "importexport/KPPublisherDocumentView.h"

#include "foundation/graphics/KPClipKeepingDevice.h"
#include "gantt/KPGanttView.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "platform/NotificationCenter.h"
#include "views/KPOutlineMapView.h"
#include "webhost/KPHtmlLayoutView.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowController.h"

#include <QHeaderView>
#include <QMainWindow>
#include <QPainter>
#include <QPicture>
#include <QScrollBar>
#include <cmath>

const QString KPPublisherDocumentView::ImageChangedNotification
    = QStringLiteral("KPPublisherDocumentViewImageChanged");

namespace publisherviewdetail {

bool isContextLayout(qint32 tag)
{
    switch (tag) {
    case KPDocumentLayoutMindmap:
    case KPDocumentLayoutTopdown:
    case KPDocumentLayoutRight:
    case KPDocumentLayoutTimeline:
    case KPDocumentLayoutTopdown1:
    case KPDocumentLayoutLeft:
        return true;
    default:
        return false;
    }
}

// The height of a table showing every row under its header: what its
// vertical scroll bar ranges over, counted in pixels with a viewport lower
// than the rows, and what the widget keeps around its viewport.
int publisherTableHeight(KPOutlineMapView *table)
{
    QHeaderView *header = table->header();
    const int headerHeight = header && !header->isHidden() ? header->sizeHint().height() : 0;
    table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->resize(table->width(), headerHeight + 1);
    table->doItemsLayout();
    return table->verticalScrollBar()->maximum() + table->height();
}

} // namespace publisherviewdetail

KPPublisherDocumentView::KPPublisherDocumentView(KPWindowController &controller)
    : _controller(&controller)
{
}

KPPublisherDocumentView::~KPPublisherDocumentView()
{
    dropViews();
}

bool KPPublisherDocumentView::composesLayout(qint32 tag)
{
    return publisherviewdetail::isContextLayout(tag) || tag == KPDocumentLayoutOutline
        || tag == KPDocumentLayoutGantt || KPHtmlLayoutView::isWebLayoutTag(tag);
}

void KPPublisherDocumentView::setCurrentDocumentLayout(qint32 tag)
{
    if (tag == _currentDocumentLayout)
        return;
    _currentDocumentLayout = tag;
    dropViews();
    resetPrintImage();
}

void KPPublisherDocumentView::dropViews()
{
    delete _web.data();
    // The chart reads the table's context: it goes first. Printed no more,
    // each lets go of the document.
    if (_chart)
        _chart->setNeededForPrinting(false);
    _chart.reset();
    if (_outline) {
        _outline->setNeededForPrinting(false);
        _outline->detachFromController();
    }
    _outline.reset();
    if (_context)
        _context->invalidate();
    _context.reset();
}

KPLayoutContext *KPPublisherDocumentView::layoutContext()
{
    if (!publisherviewdetail::isContextLayout(_currentDocumentLayout) || !_controller)
        return nullptr;
    KPDocumentNode *document = _controller->documentNode();
    if (_context && (!_context->isValid() || _context->document() != document)) {
        _context->invalidate();
        _context.reset();
    }
    if (!_context && document) {
        _context = std::make_unique<KPLayoutContext>(document, _currentDocumentLayout);
        _context->setDrawMask(drawMask);
        _context->performFilter();
        _context->performLayout();
    }
    return _context.get();
}

KPOutlineMapView *KPPublisherDocumentView::outlineView()
{
    const bool table = _currentDocumentLayout == KPDocumentLayoutOutline
        || _currentDocumentLayout == KPDocumentLayoutGantt;
    if (!table || !_controller || !_controller->documentNode())
        return nullptr;
    if (_outline
        && (!_outline->layoutContext()
            || _outline->layoutContext()->document() != _controller->documentNode()))
        dropViews();
    if (!_outline) {
        _outline = std::make_unique<KPOutlineMapView>();
        _outline->setAttribute(Qt::WA_DontShowOnScreen);
        _outline->setFrameShape(QFrame::NoFrame);
        _outline->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _outline->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _outline->setLayoutTag(_currentDocumentLayout);
        // Printed for all its life: fitting its columns to the picture
        // stores no widths in the document.
        _outline->setNeededForPrinting(true);
        _outline->attachToController(_controller);
        // Shown, though never on screen, so that its rows are laid out.
        _outline->show();
    }
    return _outline.get();
}

KPGanttView *KPPublisherDocumentView::chartView()
{
    if (_currentDocumentLayout != KPDocumentLayoutGantt)
        return nullptr;
    KPOutlineMapView *table = outlineView();
    if (!table)
        return nullptr;
    if (!_chart) {
        _chart = std::make_unique<KPGanttView>();
        _chart->setAttribute(Qt::WA_DontShowOnScreen);
        // Printed for all its life, outside any window: its cells draw
        // their printed form, every interval and bar.
        _chart->setNeededForPrinting(true);
        _chart->setDocument(_controller->documentNode(), table->layoutContext());
    }
    return _chart.get();
}

KPHtmlLayoutView *KPPublisherDocumentView::webView()
{
    if (!KPHtmlLayoutView::isWebLayoutTag(_currentDocumentLayout) || !_controller
        || !_controller->documentNode())
        return nullptr;
    if (!_web) {
        // A page renders only in a shown view: this one is shown in the
        // window beyond its edge (a window of its own would make the
        // engine set up the document window's surface anew).
        QWidget *window = _controller->window();
        _web = new KPHtmlLayoutView(window);
        _web->setLayoutTag(_currentDocumentLayout);
        _web->setPrinting(true);
        if (!window)
            _web->setAttribute(Qt::WA_DontShowOnScreen);
        _web->setGeometry(-20000, -20000, 1200, 800);
        _web->show();
        _web->attachToController(_controller);
        QObject::connect(_web.data(), &KPHtmlLayoutView::snapshotReady, _web.data(),
            [this](const QImage &image) { takeSnapshot(image); });
    }
    return _web.data();
}

void KPPublisherDocumentView::takeSnapshot(const QImage &image)
{
    if (image.isNull())
        return;
    auto picture = std::make_shared<QPicture>();
    {
        QPainter painter(picture.get());
        painter.drawImage(QPointF(0, 0), image);
    }
    _printImage = { picture, QSizeF(image.size()) };
    platform::NotificationCenter::defaultCenter().post(ImageChangedNotification, this);
    if (_snapshotHandler)
        _snapshotHandler();
}

QList<KPPublisherDocumentView::Placement> KPPublisherDocumentView::composition()
{
    using namespace publisherviewdetail;
    QList<Placement> placements;
    if (KPLayoutContext *context = layoutContext()) {
        const QRectF cells = context->visibleCellsBounds();
        if (!cells.isEmpty())
            placements.append({ Placement::Map, QRectF(QPointF(0, 0), cells.size()) });
        return placements;
    }
    double x = 0;
    if (KPOutlineMapView *table = outlineView()) {
        table->reloadData();
        // A table is as wide as its columns, whatever its widget's width.
        const int width = table->header()->length();
        const int height = publisherTableHeight(table);
        if (width > 0 && height > 0) {
            placements.append({ Placement::Outline, QRectF(x, 0, width, height) });
            x += width;
        }
    }
    if (KPGanttView *chart = chartView()) {
        chart->reloadData();
        const QSizeF canvas = chart->canvasBounds();
        if (!canvas.isEmpty())
            placements.append({ Placement::Chart,
                QRectF(x, 0, canvas.width(), canvas.height() + chart->headerHeight()) });
    }
    return placements;
}

QRectF KPPublisherDocumentView::frame()
{
    if (!_printImage.isNull())
        return QRectF(QPointF(0, 0), _printImage.size);
    return QRectF(QPointF(0, 0), composedSize(composition()));
}

void KPPublisherDocumentView::drawPlacement(
    QPainter &painter, const Placement &placement, const QRectF *region)
{
    painter.save();
    painter.translate(placement.rect.topLeft());
    switch (placement.kind) {
    case Placement::Map: {
        KPLayoutContext *context = layoutContext();
        const QRectF source = context->visibleCellsBounds();
        // A map that cannot be drawn is left out; the rest still prints.
        if (region)
            KPMapPreview::drawCanvas(
                painter, *context, source, region->translated(-placement.rect.topLeft()));
        else
            KPMapPreview::drawCanvas(painter, *context, source);
        break;
    }
    case Placement::Outline: {
        KPOutlineMapView *table = outlineView();
        const QSize size = placement.rect.size().toSize();
        table->resize(std::max(table->width(), size.width()), size.height());
        KPClipKeepingDevice device(painter);
        QPainter keeping(&device);
        table->render(
            &keeping, QPoint(0, 0), QRegion(QRect(QPoint(0, 0), size)), QWidget::DrawChildren);
        break;
    }
    case Placement::Chart: {
        KPGanttView *chart = chartView();
        // The time scale's first cell may begin before the chart does: it
        // stays off the table beside it.
        painter.setClipRect(QRectF(QPointF(0, 0), placement.rect.size()), Qt::IntersectClip);
        const double headerHeight = chart->headerHeight();
        const QRectF header(0, 0, placement.rect.width(), headerHeight);
        chart->drawHeader(&painter, header, header);
        painter.translate(0, headerHeight);
        const QRectF content(0, 0, placement.rect.width(), placement.rect.height() - headerHeight);
        chart->drawChart(&painter, content, content, chart->neededForPrinting());
        break;
    }
    }
    painter.restore();
}

KPComposedPicture KPPublisherDocumentView::printImage()
{
    if (!_printImage.isNull())
        return _printImage;
    // A page draws later: its picture comes with its snapshot.
    if (KPHtmlLayoutView::isWebLayoutTag(_currentDocumentLayout)) {
        if (KPHtmlLayoutView *web = webView(); web && !web->snapshotImage().isNull())
            takeSnapshot(web->snapshotImage());
        return _printImage;
    }
    _printImage = compose(composition(), [this](QPainter &painter, const Placement &placement) {
        drawPlacement(painter, placement);
    });
    if (_printImage.isNull())
        return {};
    platform::NotificationCenter::defaultCenter().post(ImageChangedNotification, this);
    return _printImage;
}

bool KPPublisherDocumentView::drawsSheetsStraight()
{
    return _currentDocumentLayout == KPDocumentLayoutOutline
        || _currentDocumentLayout == KPDocumentLayoutGantt;
}

QSizeF KPPublisherDocumentView::drawMeeting(QPainter &painter, const QRectF &region)
{
    // A web page's picture is one image, which keeps to any clip.
    if (KPHtmlLayoutView::isWebLayoutTag(_currentDocumentLayout)) {
        const KPComposedPicture picture = printImage();
        picture.draw(painter, QRectF(QPointF(0, 0), picture.size));
        return picture.isNull() ? QSizeF() : picture.size;
    }
    // Straight onto the page's painter: recording a page's part only to
    // replay it once cost more than drawing it (the recording's checksums
    // and its serialisation). Titles keep the glyph positions their layout
    // gave them, as in the map's PDF picture; a replay shapes them anew.
    const QList<Placement> placements = composition();
    const QSizeF size = composedSize(placements);
    if (size.isEmpty())
        return {};
    painter.save();
    // One clip where the sheet, its part and the frame would make three:
    // every state the drawing puts back writes the whole clip into the file
    // again.
    painter.setClipRect(region.intersected(QRectF(QPointF(0, 0), size)), Qt::ReplaceClip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A little wider, so a cell on the edge is drawn as the whole picture
    // draws it.
    const QRectF meeting = region.adjusted(-2, -2, 2, 2);
    for (const Placement &placement : placements)
        drawPlacement(painter, placement, &meeting);
    painter.restore();
    return size;
}

QSizeF KPPublisherDocumentView::composedSize(const QList<Placement> &placements)
{
    QRectF united;
    for (const Placement &placement : placements)
        united = united.united(placement.rect);
    return QSizeF(std::round(united.right()), std::round(united.bottom()));
}

KPComposedPicture KPPublisherDocumentView::compose(const QList<Placement> &placements,
    const std::function<void(QPainter &, const Placement &)> &draw)
{
    const QSizeF size = composedSize(placements);
    if (size.isEmpty())
        return {};
    auto picture = std::make_shared<QPicture>();
    {
        QPainter painter(picture.get());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (const Placement &placement : placements)
            draw(painter, placement);
    }
    return { picture, size };
}

void KPPublisherDocumentView::resetPrintImage()
{
    _printImage = {};
    // A page drew the document as it was when it loaded: loaded again, it
    // draws what changed since, and its new picture comes with its
    // snapshot. Until then the last picture stands.
    if (_web)
        _web->reload();
}
