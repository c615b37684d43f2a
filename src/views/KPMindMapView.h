#pragma once

#include <functional>

#include "layout/KPLayoutContext.h"
#include "layout/KPMouseEvent.h"
#include "views/KPMapViewInteraction.h"
#include "views/KPScaling.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "model/KPBranchNode.h"
class KPScalingScrollView;
class QAction;
class KPTool;
class KPWindowControlling;

// The canvas that shows a document as a map in one of the six map layouts
// (tags 0, 1, 2, 4, 5, 6). It lives as the document view of a
// KPScalingScrollView and owns the layout context that builds, lays out,
// hit-tests and draws the map's cells; the view adds the page around them,
// keeps the same canvas point in the middle across layouts and zooms, and
// hands mouse presses to the cells and the editing tools.
//
//     auto *mapView = new KPMindMapView;
//     mapView->setLayoutTag(KPLayoutContext::MindMap);
//     scrollView->setDocumentView(mapView);
//     // shown in a window registered with KPWindowControlling::registerWindow,
//     // the view attaches itself; or: mapView->attachToController(controller);
//     ...
//     mapView->detachFromController();   // when the window closes
//
// View coordinates are the view's own, unscaled, y up: the page, the
// context's view space. When the view leaves its window it keeps its context
// for half a second, so a quick switch of layouts keeps the laid-out cells.
// Main thread only.
class KPMindMapView : public QWidget,
                      public KPDocumentViewing,
                      public KPScaling,
                      public KPOverview,
                      public KPLayoutContextObserving::DidInit,
                      public KPLayoutContextObserving::WillInvalidate,
                      public KPLayoutContextObserving::DidLayout
{
    Q_OBJECT

public:
    static constexpr double pageMargin = 40;

    explicit KPMindMapView(QWidget *parent = nullptr);
    ~KPMindMapView() override;

    // Attachment.
    void attachToController(KPWindowControlling *controller);
    void detachFromController();
    KPLayoutContext *layoutContext() const { return _context.get(); }
    KPWindowControlling *controller() const { return _controller; }
    void setLayoutTag(qint32 tag);
    qint32 layoutTag() const { return _layoutTag; }
    void reloadAll() { update(); }
    bool isScalingSupport() const { return true; }
    KPScalingScrollView *scalingScrollView() const;
    // Scrolls towards a point in view coordinates, as a drag near or past
    // the visible part of the map asks.
    void autoscrollTo(QPointF viewPoint) const;

    // Geometry.
    std::optional<QTransform> documentViewTransform() const override;
    bool isFirstResponderOfKeyWindow() const override;
    std::optional<QRectF> documentVisibleRect() const override;
    void setNeedsDisplay() override { update(); }
    QRectF pageBounds() const { return _pageBounds; }
    QRectF canvasFrame() const { return _canvasFrame; }
    float pageScale() const { return _pageScale; }
    QPointF lastMapCenter() const { return _lastMapCenter; }
    // Scrolls so that the canvas point is in the middle, and keeps it there.
    void setMapCenter(QPointF canvasPoint);
    float lastPageScale() const { return _lastPageScale; }
    // Between view coordinates and this widget's pixels.
    QPointF viewPointFromWidget(QPointF point) const;
    QRectF widgetRectFromView(const QRectF &rect) const;
    double scale() const;

    // KPScaling.
    float scalingMinFactor() const override { return 0.1f; }
    float scalingMaxFactor() const override { return 4.0f; }
    QRectF scalingContentsRect() override;
    void reflectScalingFactor() override;
    QSizeF scalingFrameSize() const override { return _frameSize; }
    void visibleSizeDidChange() override;
    void visibleRectDidChange() override;

    // KPOverview.
    void overviewDrawPreviewToImage(QImage &image) override;
    QRectF overviewDocumentViewFrame() const override { return _pageBounds; }
    qint32 overviewChangeCount() const override { return _changeCount; }

    // Commands, reached by name through the action router.
    Q_INVOKABLE void zoomIn(QObject *sender = nullptr);
    Q_INVOKABLE void zoomOut(QObject *sender = nullptr);
    Q_INVOKABLE void selectAll(QObject *sender = nullptr);
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;
    // The font panel's change: each selected topic's title font and each
    // selected floating text's font, converted on its own, is written back.
    // Only while the map has its window's keyboard.
    // Switches between automatic and free placement of the main topics;
    // either way they start again from the places the layout gives them.
    // The window's command of that name comes here.
    void autolayoutBranches();
    void changeFont(const std::function<QFont(const QFont &)> &convert);
    // The branches below a branch, children before their own; none below a
    // collapsed branch unless asked.
    QList<KPBranchNode *> allSubbranchesOfBranch(KPBranchNode *branch, bool andCollapsed) const;

    // Observers.
    void notifiedOfLayoutContextDidInit(KPLayoutContext *context) override;
    void notifiedOfLayoutContextWillInvalidate(KPLayoutContext *context) override;
    void notifiedOfLayoutContextDidLayout(KPLayoutContext *context) override;
    // Misspelt words are marked while the user checks spelling as they type.
    void continuousSpellCheckingChanged();

    void adjustFrame();
    void adjustCanvas();
    void saveCurrentMapCenter();
    void restoreSavedMapCenter();

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void viewDidEnterWindow();
    void viewWillLeaveWindow();
    void delayedDetachFromController();
    // The one way the canvas lets its contexts go, run by detaching, by the
    // destructor and by the context's own teardown (its document left); in
    // the last case the context is deleted once its teardown has returned.
    void releaseLayoutContext(bool duringItsTeardown = false);
    void delayedSelectionChange();
    // Focus mode: the topic's cell is zoomed to the focus scale, or to fill the window.
    void zoomToFocusedCell(KPLayoutCell *cell);
    // Keys the map answers itself although the window has shortcuts for them.
    bool isOwnShortcutKey(const QKeyEvent *event) const;
    void drawPageBackground(QPainter &painter, const QRectF &area) const;
    // Mouse handling (KPMindMapViewEvents.cpp).
    KPMouseEvent layoutMouseEvent(
        const QMouseEvent *event, KPMouseEvent::Type type, int clickCount) const;
    void installInteraction();
    bool trackPress(QMouseEvent *event, int clickCount);
    bool trackFloatingPress(QMouseEvent *event, int clickCount);
    // The quick view of a floating picture that shows an image; false for
    // any other node.
    bool showFloatingPictureQuickView(KPNode *node);
    void dragFloatingObjects();
    void releaseFloatingObject();
    // The drop tool, made current when a drag arrives; null when the canvas
    // takes no drops now.
    KPTool *dropTool(bool make);
    void panCanvas(QMouseEvent *event);

    qint32 _layoutTag = KPLayoutContext::MindMap;
    // The canvas is the only owner of its contexts. A context that tore
    // itself down waits in _retiredContext until its teardown has returned.
    std::unique_ptr<KPLayoutContext> _context;
    std::unique_ptr<KPLayoutContext> _retiredContext;
    std::unique_ptr<KPLayoutContext> _overviewContext;
    KPWindowControlling *_controller = nullptr;
    bool _detachPosted = false;
    QRectF _canvasFrame;
    QRectF _pageBounds;
    QSizeF _frameSize { 100, 100 };
    float _pageScale = 1.0f;
    qint32 _changeCount = 0;
    bool _ignoreScrolling = false;
    // The geometry of the last repaint asked for.
    struct PaintedGeometry
    {
        QSizeF frame;
        QRectF page;
        QRectF canvas;
        float scale = 0;
        bool operator==(const PaintedGeometry &) const = default;
    };
    PaintedGeometry _paintedGeometry;
    QPointF _lastMapCenter;
    float _lastPageScale = 0;
    // Set while focus mode zooms to the selected topic: the zoom moves the
    // map, not the remembered centre.
    bool _focusModeScrolling = false;
    QMetaObject::Connection _selectionWatch;
    // Mouse state of a press: the cells track it, the view pans, or a
    // floating object waits for its release or drag.
    std::unique_ptr<KPMapViewInteraction> _interaction;
    QPointF _pressPosition;
    bool _cellsTrack = false;
    QPointF _panOrigin;
    bool _panning = false;
    QPointer<KPNode> _pressedFloating;
    KPMouseEvent _floatingPress;
    QTimer _floatingWait;
};
