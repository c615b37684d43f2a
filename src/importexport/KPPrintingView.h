#pragma once

#include "model/KPNodeObserving.h"
#include "window/KPWindowController.h"

#include <QImage>
#include <QObject>
#include <QPageLayout>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>

class KPPublisherDocumentView;
class KPWindowController;
class PMDocumentStyle;
class QPagedPaintDevice;
class QPainter;

// The paginated print of a window's document: the composed picture of the
// printed layout laid over a grid of pages (hcount across, vcount down), at
// the scale and offset of the document's "print." settings, with the
// document line, the logo and the legend placed by their alignment codes on
// the whole printed area. Coordinates are points, y down, (0, 0) at the top
// left of the first page's printable area.
//
//     KPPrintingView printing(window, &publisher);
//     printing.setDocumentLayout();          // fits the map when never placed
//     QPdfWriter pdf(path);
//     printing.printPages(pdf);               // hcount x vcount pages
//
// Every setting lives in the document style, so it travels with the
// document; a change of a "print." setting, of the map, its filter or its
// focus emits printInfoDidChange. Main thread only.
class KPPrintingView : public QObject,
                       public KPNodeObserving::PropertyNodeDidChange,
                       public KPNodeObserving::DocumentNodeChange,
                       public KPNodeObserving::BranchNodeChange
{
    Q_OBJECT

public:
    KPPrintingView(KPWindowController &controller, KPPublisherDocumentView *publisher);
    ~KPPrintingView() override;

    KPWindowController *controller() const { return _controller; }
    // Detaches from the document; none stops everything.
    void setController(KPWindowController *controller);
    // Observes the document and fits the map when it was never placed.
    void setDocumentLayout();

    // The paper, its orientation and the printable area: the printer and
    // paper the document prints on, else the default printer's paper (the
    // printer's unprintable edges as margins); without a printer that paper,
    // else A4, with the margins a PDF printer gives it; turned by
    // "print.page.orientation".
    QPageLayout printInfo();
    // The paper the print starts from; the orientation is the document's.
    void setBasePageLayout(const QPageLayout &layout);
    void reloadPrintInfo();

    // The printable size of one page and of the whole grid.
    QSizeF pageSize();
    QSizeF printSize();
    // The frame of the composed picture, from (0, 0).
    QRectF drawBounds() const { return _drawBounds; }
    void scaleToFitPages();
    void actualSize();

    // The grid of pages, in the range the print settings allow (1 to 20
    // each way), whatever a document file stored.
    qint64 pagesAcross() const;
    qint64 pagesDown() const;
    // Pages are numbered from 1, left to right, then top to bottom.
    int pageCount();
    QRectF rectForPage(int page);
    // Draws the part of the print inside the rectangle (print coordinates).
    void drawRect(QPainter &painter, const QRectF &rect);
    // Every page onto the device, each its own sheet; the device takes the
    // print info's paper. False when the device cannot be painted on.
    bool printPages(QPagedPaintDevice &device);

    QImage legendImage() const { return _legendImage; }
    void setLegendImage(const QImage &image) { _legendImage = image; }
    QImage logoImage() const;

    // An alignment code's place for an item of the size inside the area:
    // code % 10 down (0 top, 1 middle, 2 bottom), code / 10 across (0 left,
    // 1 centre, 2 right); other digits count as 0.
    static QPointF alignedOrigin(qint64 code, const QSizeF &item, const QSizeF &area);
    // The document line: name | author | modification date.
    QString documentInfoLine() const;

    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;
    void notifiedOfDocumentNodeChange(KPDocumentNode *document, const QString &key) override;
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override;

Q_SIGNALS:
    void printInfoDidChange();

private:
    std::shared_ptr<PMDocumentStyle> style() const;
    void detachFromLayout();
    // drawRect; a cut picture draws only the part of the map the rectangle
    // shows, the same inside it.
    void drawPrint(QPainter &painter, const QRectF &rect, bool cutPicture);
    void adjustCanvas();
    // The map changed: a new picture on the next turn of the run loop.
    void postRecompose();

    QPointer<KPWindowController> _controller;
    KPPublisherDocumentView *_publisher = nullptr;
    QPointer<KPDocumentNode> _observed;
    std::optional<QPageLayout> _printInfo;
    std::optional<QPageLayout> _basePageLayout;
    QRectF _drawBounds;
    QImage _legendImage;
    QMetaObject::Connection _printInfoConnection;
};
