/*
 * Spreads one composed picture over a grid of pages and draws any part of it, for the preview on
 * screen and for a paged device alike. Coordinates are points of the whole print, in which the
 * printable areas of the pages join without gaps; printInfo gives the paper, pageSize the
 * printable part, printSize the grid and rectForPage one page of it. setDocumentLayout must run
 * before changes are followed, and detachFromLayout undoes it. The page layout is cached in
 * _printInfo and has to be dropped whenever the printer, paper or orientation changes. Changes to
 * print settings take effect at once, while other document changes queue a new composition on the
 * main run loop.
 */
#include "importexport/KPPrintingView.h"

#include "importexport/KPPublisherDocumentView.h"
#include "inspectors/KPPrintSettings.h"
#include "model/KPDocumentNode.h"
#include "model/KPUndoPause.h"
#include "package/KPDocument.h"
#include "platform/RunLoop.h"
#include "properties/PMReference.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPWindowController.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>

namespace printingviewdetail {

const QString recomposeKey = QStringLiteral("printingRecompose");

// The undo counter moves with every closed step, and the print date with
// every print; neither shows on the pages.
bool isBookkeeping(const QString &propertyName)
{
    return propertyName == QLatin1String("document.undostatechanged")
        || propertyName == QLatin1String("document.lastprinted");
}

// Tries the named printer, then the system's default, then a PDF page. An invalid paper size
// leaves a printer on its own paper, while the PDF page falls back to A4. The result is in points
// on each path.
QPageLayout printingDefaultPageLayout(const QString &printerName, const QPageSize &paper)
{
    QPrinterInfo printer = QPrinterInfo::printerInfo(printerName);
    if (printer.isNull())
        printer = QPrinterInfo::defaultPrinter();
    if (!printer.isNull()) {
        QPrinter device(printer, QPrinter::HighResolution);
        if (paper.isValid())
            device.setPageSize(paper);
        QPageLayout layout = device.pageLayout();
        layout.setUnits(QPageLayout::Point);
        // The printable page is exactly what the printer can reach.
        layout.setMinimumMargins(layout.minimumMargins());
        layout.setMargins(layout.minimumMargins());
        return layout;
    }
    // No printer: the page a PDF printer sets up, margins and all; a page
    // without them had the print touch the paper's edges.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setPageSize(paper.isValid() ? paper : QPageSize(QPageSize::A4));
    QPageLayout layout = pdf.pageLayout();
    layout.setUnits(QPageLayout::Point);
    return layout;
}

// False for NaN and for both infinities, which would otherwise spoil the painter's transform.
bool printingIsNumber(float value)
{
    return std::isfinite(value);
}

} // namespace printingviewdetail

// Nothing is observed yet; that begins with setDocumentLayout.
KPPrintingView::KPPrintingView(KPWindowController &controller, KPPublisherDocumentView *publisher)
    : _controller(&controller)
    , _publisher(publisher)
{
}

KPPrintingView::~KPPrintingView()
{
    detachFromLayout();
}

// Null ends the observation and cancels queued work. Another controller is merely stored:
// setDocumentLayout has to follow before its document is observed.
void KPPrintingView::setController(KPWindowController *controller)
{
    if (!controller)
        detachFromLayout();
    _controller = controller;
}

std::shared_ptr<PMDocumentStyle> KPPrintingView::style() const
{
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    return node ? node->documentStyle() : nullptr;
}

// Can be called repeatedly, as the destructor does after setController(nullptr). Cancelling the
// queued requests keeps a pending recomposition from running for a document that is no longer
// observed.
void KPPrintingView::detachFromLayout()
{
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = nullptr;
    disconnect(_printInfoConnection);
    _printInfo.reset();
}

void KPPrintingView::setDocumentLayout()
{
    // Detaching first keeps a second call from registering this view twice or from staying
    // registered with the previous document.
    detachFromLayout();
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    if (!node)
        return;
    node->addToObservers(this);
    _observed = node;
    if (KPDocument *document = _controller->document())
        _printInfoConnection = connect(
            document, &KPDocument::printInfoDidChange, this, &KPPrintingView::reloadPrintInfo);
    adjustCanvas();
    const auto s = style();
    // Scale 1 at offset 0, 0 is taken as a map that was never placed; a map with another scale or
    // offset keeps its place.
    if (s->printMapScale() == 1.0f && s->printMapOffsetX() == 0.0f && s->printMapOffsetY() == 0.0f) {
        // A map never placed on paper gets its first fit from the print
        // layout itself: showing the print or its dialog is no edit.
        const KPUndoPause pause(node);
        scaleToFitPages();
    }
    Q_EMIT printInfoDidChange();
}

// The layout is built once and then served from the cache until something resets it. A base layout
// set by the caller wins over the document's printer and paper.
QPageLayout KPPrintingView::printInfo()
{
    if (!_printInfo) {
        KPDocument *document = _controller ? _controller->document() : nullptr;
        QPageLayout layout = _basePageLayout ? *_basePageLayout
                                             : printingviewdetail::printingDefaultPageLayout(
                                                 document ? document->printerName() : QString(),
                                                 document ? document->paperSize() : QPageSize());
        layout.setUnits(QPageLayout::Point);
        const auto s = style();
        // The style's orientation overrides that of the base layout or printer: 1 is landscape,
        // while other values, or no style, give portrait. A4 of 595 by 842 points becomes 842 by
        // 595.
        layout.setOrientation(
            s && s->printPageOrientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
        _printInfo = layout;
    }
    return *_printInfo;
}

void KPPrintingView::setBasePageLayout(const QPageLayout &layout)
{
    _basePageLayout = layout;
    reloadPrintInfo();
}

// The cache is dropped before the signal goes out, so listeners that call printInfo get the new
// layout.
void KPPrintingView::reloadPrintInfo()
{
    _printInfo.reset();
    adjustCanvas();
    Q_EMIT printInfoDidChange();
}

// The printable area, which is the paper less its margins: 595 by 842 with 18 points on each side
// gives 559 by 806.
QSizeF KPPrintingView::pageSize()
{
    const QPageLayout layout = printInfo();
    const QSizeF paper = layout.fullRectPoints().size();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    return QSizeF(float(paper.width() - margins.left() - margins.right()),
        float(paper.height() - margins.top() - margins.bottom()));
}

qint64 KPPrintingView::pagesAcross() const
{
    const auto s = style();
    return KPPrintSettings::allowedPageCount(s ? s->printPageSpreadHorizontal() : 1);
}

qint64 KPPrintingView::pagesDown() const
{
    const auto s = style();
    return KPPrintSettings::allowedPageCount(s ? s->printPageSpreadVertical() : 1);
}

// Margins between pages take no room here. Two pages of 559 by 806 side by side make a print of
// 1118 by 806.
QSizeF KPPrintingView::printSize()
{
    const QSizeF page = pageSize();
    return QSizeF(
        float(page.width()) * float(pagesAcross()), float(page.height()) * float(pagesDown()));
}

void KPPrintingView::adjustCanvas()
{
    _drawBounds = _publisher ? _publisher->frame() : QRectF();
}

// Fits the picture into the whole grid, not into one page, and centres it; both scale and offsets
// are written into the style. A picture of 1000 by 500 on a print of 559 by 806 has the ratios
// 0.559 and 1.612. The smaller wins, so the offsets are 0 and round((806 - 279.5) / 2) = 263.
void KPPrintingView::scaleToFitPages()
{
    adjustCanvas();
    const auto s = style();
    if (!s)
        return;
    const QSizeF print = printSize();
    // The picture as it is now: one that arrived since the last drawing counts.
    const QSizeF picture = _publisher ? _publisher->printImage().size : _drawBounds.size();
    // An empty picture counts as ratio 1, which avoids a division by zero.
    const float across = picture.width() > 0 ? float(print.width() / picture.width()) : 1.0f;
    const float down = picture.height() > 0 ? float(print.height() / picture.height()) : 1.0f;
    const float scale = std::min(across, down);
    s->setPrintMapScale(scale);
    s->setPrintMapOffsetX(std::round((print.width() - picture.width() * scale) / 2));
    s->setPrintMapOffsetY(std::round((print.height() - picture.height() * scale) / 2));
}

// Only the scale changes; the offsets stay where they were.
void KPPrintingView::actualSize()
{
    if (const auto s = style())
        s->setPrintMapScale(1.0f);
}

int KPPrintingView::pageCount()
{
    return int(pagesAcross() * pagesDown());
}

// Page numbers start at 1 and run along the rows. With three across, page 5 has index 4, so it
// lies in column 1 and row 1, both counted from 0. A number outside the grid gives an empty
// rectangle.
QRectF KPPrintingView::rectForPage(int page)
{
    const int across = int(pagesAcross());
    if (page < 1 || page > pageCount())
        return {};
    const int index = page - 1;
    const QSizeF size = pageSize();
    return QRectF((index % across) * size.width(), (index / across) * size.height(), size.width(),
        size.height());
}

// The code holds two decimal digits, the tens for horizontal and the units for vertical: 1
// centres, 2 puts the item at the far edge, and anything else at the near one. Code 12 places an
// item of 100 by 20 in an area of 559 by 806 at (229.5, 786), centred at the bottom.
QPointF KPPrintingView::alignedOrigin(qint64 code, const QSizeF &item, const QSizeF &area)
{
    const qint64 vertical = code % 10;
    const qint64 horizontal = code / 10;
    const double y = vertical == 1 ? area.height() / 2 - item.height() / 2
        : vertical == 2            ? area.height() - item.height()
                                   : 0;
    const double x = horizontal == 1 ? area.width() / 2 - item.width() / 2
        : horizontal == 2            ? area.width() - item.width()
                                     : 0;
    return QPointF(x, y);
}

QString KPPrintingView::documentInfoLine() const
{
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    if (!node)
        return {};
    // The three texts go in with one arg call, so a document name that itself contains %2 is not
    // expanded again.
    return QStringLiteral("%1 | %2 | %3")
        .arg(node->documentName(), node->userName(),
            QLocale().toString(node->modificationDate(), QLocale::LongFormat));
}

QImage KPPrintingView::logoImage() const
{
    KPPrintSettings settings(_controller);
    return settings.loadPrintLogo();
}

void KPPrintingView::drawRect(QPainter &painter, const QRectF &rect)
{
    drawPrint(painter, rect, false);
}

// Draws the part of the print inside rect, given in print coordinates: first the seams, then the
// map, then the info line, logo and legend on top. With cutPicture the composition is asked for
// just the region needed instead of the full picture.
void KPPrintingView::drawPrint(QPainter &painter, const QRectF &rect, bool cutPicture)
{
    const auto s = style();
    if (!s)
        return;
    const QSizeF print = printSize();
    const QRectF bounds(QPointF(0, 0), print);
    const QRectF dirty = rect.intersected(bounds);
    if (dirty.isEmpty())
        return;
    painter.save();
    painter.setClipRect(dirty, Qt::IntersectClip);

    // Where neighbouring pages join.
    const QColor cut = QColor::fromRgbF(0.5, 0.5, 0.5);
    // A hairline is drawn on each side of the rectangle that lies inside the print. With two pages
    // across, page 1 gets one on its right and page 2 on its left, while the outer edges stay
    // bare.
    if (bounds.right() > dirty.right())
        painter.fillRect(QRectF(dirty.right() - 0.1, dirty.top(), 0.1, dirty.height()), cut);
    if (dirty.left() > bounds.left())
        painter.fillRect(QRectF(dirty.left(), dirty.top(), 0.1, dirty.height()), cut);
    if (bounds.bottom() > dirty.bottom())
        painter.fillRect(QRectF(dirty.left(), dirty.bottom() - 0.1, dirty.width(), 0.1), cut);
    if (dirty.top() > bounds.top())
        painter.fillRect(QRectF(dirty.left(), dirty.top(), dirty.width(), 0.1), cut);

    float offsetX = s->printMapOffsetX();
    float offsetY = s->printMapOffsetY();
    // One unusable offset resets both, so the map falls back to the print's corner.
    if (!printingviewdetail::printingIsNumber(offsetX)
        || !printingviewdetail::printingIsNumber(offsetY))
        offsetX = offsetY = 0;
    if (_publisher) {
        const float scale = s->printMapScale();
        // The region is found by dividing by the scale, so a zero, negative or non-finite scale
        // takes the path that draws the full picture.
        const bool cut = (cutPicture || _publisher->drawsSheetsStraight()) && scale > 0
            && printingviewdetail::printingIsNumber(scale);
        // The part of the picture inside the rectangle, which holds the
        // sheet's clip.
        const QRectF region = cut
            ? QRectF((dirty.left() - offsetX) / scale, (dirty.top() - offsetY) / scale,
                dirty.width() / scale, dirty.height() / scale)
            : QRectF();
        painter.save();
        // Offsets are in points of the print, so the move comes before the scaling; in the other
        // order they would be multiplied by the scale.
        painter.translate(offsetX, offsetY);
        painter.scale(s->printMapScale(), s->printMapScale());
        if (cut) {
            const QSizeF drawn = _publisher->drawMeeting(painter, region);
            _drawBounds = drawn.isEmpty() ? QRectF() : QRectF(QPointF(0, 0), drawn);
        } else {
            const KPComposedPicture picture = _publisher->printImage();
            _drawBounds = picture.isNull() ? QRectF() : QRectF(QPointF(0, 0), picture.size);
            picture.draw(painter, _drawBounds);
        }
        painter.restore();
    }
    painter.restore();

    // The furniture of the whole print, not of one page.
    painter.save();
    // The restore above dropped the clip, so it is set again. Items are placed on the whole print
    // and may cross a seam: a logo 100 wide centred on 1118 runs from 509 to 609, and the pages
    // meeting at 559 each draw their half.
    painter.setClipRect(dirty, Qt::IntersectClip);
    if (s->printShowDocInfo()) {
        const QString line = documentInfoLine();
        // Sized in the print's points, whatever the device's resolution.
        QFont font = painter.font();
        // pointSizeF is -1 for a font sized in pixels; 12 is used then.
        font.setPixelSize(qMax(1, qRound(font.pointSizeF() > 0 ? font.pointSizeF() : 12)));
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        // The text is drawn from the top of its box, so the 4 extra points stay below it.
        const QSizeF size(metrics.horizontalAdvance(line), metrics.height() + 4);
        const QRectF box(alignedOrigin(s->printDocInfoAlign(), size, print), size);
        painter.setPen(Qt::black);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, line);
    }
    if (s->printLogoShow()) {
        const QImage logo = logoImage();
        if (!logo.isNull()) {
            // A pixel of the logo counts as one point before scaling: 200 by 100 at scale 0.5
            // takes 100 by 50 points.
            const QSizeF size = QSizeF(logo.size()) * s->printLogoScale();
            painter.drawImage(
                QRectF(alignedOrigin(s->printLogoAlignment(), size, print), size), logo);
        }
    }
    if (!_legendImage.isNull() && s->printLegendShow()) {
        const QSizeF size = QSizeF(_legendImage.size()) * s->printLegendScale();
        painter.drawImage(
            QRectF(alignedOrigin(s->printLegendAlignment(), size, print), size), _legendImage);
    }
    painter.restore();
}

// Prints each page of the grid in order with the drawing code the preview uses. False means that
// painting could not begin on the device or could not be finished.
bool KPPrintingView::printPages(QPagedPaintDevice &device)
{
    const QPageLayout layout = printInfo();
    // The layout has to be in place before the painter begins, since the first page is opened with
    // it.
    device.setPageLayout(layout);
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Drawing is in points, so the device's dots are scaled up: at 600 dpi one point is 8.33 dots.
    const double pointScale = device.logicalDpiX() / 72.0;
    const int pages = pageCount();
    for (int page = 1; page <= pages; ++page) {
        // Beginning the painter has already opened the first page.
        if (page > 1)
            device.newPage();
        const QRectF rect = rectForPage(page);
        painter.save();
        painter.scale(pointScale, pointScale);
        // Moves the page's corner to the painter's origin, so that page 2 of a wide print starts
        // at the left of its own sheet.
        painter.translate(-rect.topLeft());
        painter.setClipRect(rect);
        // Each sheet draws only its part of the map: replaying the whole
        // picture on every sheet wrote all of it into each.
        drawPrint(painter, rect, true);
        painter.restore();
    }
    return painter.end();
}

// The work is deferred to the main run loop, so it does not run inside the notification that asked
// for it. detachFromLayout cancels it, and the guarded pointer covers a view destroyed before it
// runs.
void KPPrintingView::postRecompose()
{
    QPointer<KPPrintingView> self(this);
    platform::RunLoop::main().perform(
        this, printingviewdetail::recomposeKey,
        [self] {
            if (!self)
                return;
            // The old picture is discarded before the reload signals listeners, who may draw again
            // in response.
            if (self->_publisher)
                self->_publisher->resetPrintImage();
            self->reloadPrintInfo();
        },
        0);
}

// Sorts a change into three cases. Bookkeeping is ignored; a print setting of the observed
// document drops the cached layout and signals; the rest, including a change without a reference
// or on another node, may alter the map and queues a new composition.
void KPPrintingView::notifiedOfPropertyNodeDidChangeOldValue(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &, const QVariant &)
{
    const bool printSetting
        = ref && node == _observed && ref->propertyName().startsWith(QStringLiteral("print."));
    // The document's bookkeeping changes nothing printed; a page of a web
    // layout would be loaded again for it.
    if (ref && node == _observed && printingviewdetail::isBookkeeping(ref->propertyName()))
        return;
    if (!printSetting) {
        postRecompose();
        return;
    }
    // Read before the cache is dropped, since it is the only record of the previous orientation.
    // No cached layout counts as portrait.
    const qint64 cachedOrientation
        = _printInfo ? (_printInfo->orientation() == QPageLayout::Landscape ? 1 : 0) : 0;
    const auto s = style();
    const qint64 orientation = s ? s->printPageOrientation() : 0;
    _printInfo.reset();
    if (ref->propertyName().startsWith(QStringLiteral("print.page.")))
        adjustCanvas();
    Q_EMIT printInfoDidChange();
    // Turning the paper changes the size of the print, so the map is fitted again. scaleToFitPages
    // asks for the print size first, which caches the new orientation; a notification caused by
    // writing the scale then finds no difference and does not fit once more.
    if (orientation != cachedOrientation)
        scaleToFitPages();
}

// What changed does not matter here: a change to the document or to a branch has the whole picture
// composed anew.
void KPPrintingView::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &)
{
    postRecompose();
}

void KPPrintingView::notifiedOfBranchNodeChange(KPBranchNode *, const QString &)
{
    postRecompose();
}
