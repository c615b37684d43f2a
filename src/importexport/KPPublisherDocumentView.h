#pragma once

#include "window/KPPrintLayoutHosting.h"
#include "window/KPWindowController.h"

#include <QList>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

class KPGanttView;
class KPHtmlLayoutView;
class KPLayoutContext;
class KPOutlineMapView;
class KPWindowController;
class QPainter;

// Turns one layout of a window's document into one picture: the views of
// that layout side by side, top-aligned, recorded once as drawing commands
// and kept until the layout changes or the picture is reset.
//
//     KPPublisherDocumentView publisher(window);
//     publisher.setCurrentDocumentLayout(KPDocumentLayoutGantt);
//     KPComposedPicture picture = publisher.printImage();   // table, then chart
//
// Map layouts (and the timeline) draw through a layout context of the
// publisher's own, without page background or selection. The outline and
// the Gantt layout compose views of their own, attached to the window's
// document but never shown, so the window's views keep their size and
// scrolling. The web-rendered layouts draw in a page of their own, made
// here for printing and never on screen: the first request starts it and
// answers nothing; its picture arrives later, becomes the print image and
// is announced (the snapshot handler); a reset of the picture (the document
// changed) loads the page again for a new one. Other layouts (8, 9, 1000) compose
// nothing. Each new picture posts ImageChangedNotification. Main thread only.
class KPPublisherDocumentView
{
public:
    static const QString ImageChangedNotification; // "KPPublisherDocumentViewImageChanged"
    // Everything but the page background and the selection.
    static constexpr qint32 drawMask = 0x7FFFFFDE;

    // Where each view of the layout goes in the picture.
    struct Placement
    {
        enum Kind { Map, Outline, Chart };
        Kind kind;
        QRectF rect;
    };

    explicit KPPublisherDocumentView(KPWindowController &controller);
    ~KPPublisherDocumentView();
    KPPublisherDocumentView(const KPPublisherDocumentView &) = delete;
    KPPublisherDocumentView &operator=(const KPPublisherDocumentView &) = delete;

    KPWindowController *controller() const { return _controller; }
    qint32 currentDocumentLayout() const { return _currentDocumentLayout; }
    // Another tag drops the context, the views and the picture; the same
    // tag keeps them.
    void setCurrentDocumentLayout(qint32 tag);

    // The context of map layouts, made on first use; null for other layouts.
    KPLayoutContext *layoutContext();
    // The views composed for the current layout, made on first use.
    KPOutlineMapView *outlineView();
    KPGanttView *chartView();
    // The printing page of a web-rendered layout, made on first use.
    KPHtmlLayoutView *webView();
    // Runs when a web page's picture has become the print image.
    void setSnapshotHandler(std::function<void()> handler)
    {
        _snapshotHandler = std::move(handler);
    }

    // The views of the current layout placed left to right; each view
    // after the first starts where the one before it ends (a table at the
    // right edge of its last column).
    QList<Placement> composition();
    // The composed rectangle: the union of the placements, from (0, 0),
    // rounded to whole points.
    QRectF frame();

    // The cached picture, else a new one; null when the composed rectangle
    // is empty.
    KPComposedPicture printImage();
    // Draws onto the painter, in picture coordinates, what meets the
    // region, straight from the views (nothing recorded or cached), clipped
    // to the region and the picture's frame in place of the painter's clip:
    // a printed sheet's part of a large map costs what the sheet shows. A
    // table and its chart draw whole under that clip; a web page's picture
    // is replayed whole under the painter's clip. The picture's size, empty
    // when nothing is composed.
    QSizeF drawMeeting(QPainter &painter, const QRectF &region);
    // Whether a sheet must draw the views straight rather than replay the
    // picture: a recorded table replays the clips its widgets set as
    // replacing the sheet's own, so it would draw over the neighbouring
    // sheets and the margins.
    bool drawsSheetsStraight();
    void resetPrintImage();
    bool hasPrintImage() const { return !_printImage.isNull(); }

    // The layouts composed here.
    static bool composesLayout(qint32 tag);

private:
    void dropViews();
    // The map placement draws only what meets the region (picture
    // coordinates); the others draw whole.
    void drawPlacement(
        QPainter &painter, const Placement &placement, const QRectF *region = nullptr);
    static QSizeF composedSize(const QList<Placement> &placements);
    static KPComposedPicture compose(const QList<Placement> &placements,
        const std::function<void(QPainter &, const Placement &)> &draw);
    void takeSnapshot(const QImage &image);

    QPointer<KPWindowController> _controller;
    qint32 _currentDocumentLayout = -1;
    std::unique_ptr<KPLayoutContext> _context;
    std::unique_ptr<KPOutlineMapView> _outline;
    std::unique_ptr<KPGanttView> _chart;
    // In the window when it has one, so it goes with it.
    QPointer<KPHtmlLayoutView> _web;
    std::function<void()> _snapshotHandler;
    KPComposedPicture _printImage;
};
