#pragma once

#include "window/KPPrintLayoutHosting.h"
#include "window/KPWindowController.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

struct KPWindowServices;

class KPPrintingView;
class KPPublisherDocumentView;
class KPWindowController;
class QPrinter;

// The window's print layout (layout tag 1000): every page of the print as a
// sheet of paper, all fitted into the window at once and centred, with the
// map on them. Dragging moves the map on the paper; the arrow keys nudge it
// by a point (ten with Alt). It owns the window's print objects, made when
// first needed and dropped by detachFromController:
//
//     auto *preview = new KPPrintLayoutView(window, parent);
//     preview->setDocumentLayout(0);             // prints the mind map
//     preview->printingView()->printPages(pdf);
//
// Main thread only.
class KPPrintLayoutView : public QWidget, public KPPrintLayoutHosting
{
    Q_OBJECT

public:
    // The border around the grid of pages, and the space each sheet keeps
    // around its paper, in points.
    static constexpr double border = 40;
    static constexpr double sheetInset = 4;

    KPPrintLayoutView(KPWindowController &controller, QWidget *parent = nullptr);
    ~KPPrintLayoutView() override;

    KPWindowController *controller() const { return _controller; }
    void setDocumentLayout(qint32 tag) override;
    qint32 documentLayout() const override { return _documentLayout; }
    void setInspectorType(qint32 type) override { _inspectorType = type; }
    qint32 inspectorType() const override { return _inspectorType; }

    // Makes the composition and the printing view for the printed layout;
    // false without a document.
    bool attachToController();
    void detachFromController() override;
    bool isAttached() const { return bool(_printingView); }
    KPPrintingView *printingView();
    // The composition of the printed layout, made on demand.
    KPPublisherDocumentView *documentPrintView();

    KPLayoutContext *layoutContext() override;
    KPComposedPicture printImage(qint32 tag) override;
    void actualSize() override;
    void scaleToFitPages() override;
    bool printDocument(QWidget *parent) override;

    // The print panel: by default (or when set empty) the system's dialog;
    // false is a cancel.
    using PrintPanel = std::function<bool(QPrinter &printer, QWidget *parent)>;
    static void setPrintPanel(PrintPanel panel);
    // Gives document windows their print layout.
    static void install(KPWindowServices &services);

    // The grid's rectangle in sheet units (the pages with their border),
    // grown to the window's proportions and centred; scale is sheet units per
    // window pixel. A window without area keeps the grid's own rectangle.
    struct Fit
    {
        QRectF bounds;
        double scale = 1;
    };
    static Fit fitBounds(const QSizeF &content, const QSizeF &window);
    // The sheet units of the last fit.
    QRectF sheetBounds() const { return _bounds; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void adjustFrame();
    QPointF toSheet(const QPointF &point) const;
    void moveMapBy(double dx, double dy);

    QPointer<KPWindowController> _controller;
    qint32 _documentLayout = 0;
    qint32 _inspectorType = -1;
    std::unique_ptr<KPPublisherDocumentView> _documentPrintView;
    std::unique_ptr<KPPrintingView> _printingView;
    // A page of another layout than the one printed, loading until it has
    // drawn its picture.
    std::unique_ptr<KPPublisherDocumentView> _otherPageView;
    QRectF _bounds;
    std::optional<QPointF> _dragStart;
    QPointF _dragStartOffset;
};
