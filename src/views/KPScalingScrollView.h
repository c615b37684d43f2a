#pragma once

#include "views/KPZoomViewController.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <optional>

class KPScaling;
class QAction;
class QVariantAnimation;

// The scroll view around a zoomable document view (the map view). It shows
// the document view's frame times its scale factor, centres a document
// smaller than the visible area, keeps the zoom inside the limits the
// document view declares (KPScaling), offers the zoom commands and keeps a
// zoom control in step. After every scroll or zoom it posts
// "KPScrollViewReflectScrolledClipView" (object: the scroll view).
//
//     auto *scroll = new KPScalingScrollView(parent);
//     scroll->setDocumentView(mapView);
//     footer->addWidget(scroll->zoomViewController());
//
// Points and rectangles are in the document view's coordinates (unscaled,
// y up) unless a name says otherwise. Main thread only.
class KPScalingScrollView : public QAbstractScrollArea, public KPZoomViewControllerDelegate
{
    Q_OBJECT

public:
    static const QString reflectScrolledClipViewNotification; // "KPScrollViewReflectScrolledClipView"

    explicit KPScalingScrollView(QWidget *parent = nullptr);
    ~KPScalingScrollView() override;

    // Takes the view as a child of the viewport; the old one is deleted.
    void setDocumentView(QWidget *view);
    QWidget *documentView() const { return _documentView; }
    KPScaling *scalingView() const { return _scalingView; }

    double scaleFactor() const { return _scaleFactor; }
    double minMagnification() const { return _minMagnification; }
    double maxMagnification() const { return _maxMagnification; }
    // Changes go through the limits; a centre point stays where it is on
    // screen, else the middle of the visible area does.
    void setScaleFactor(double factor, bool animated = true);
    void setScaleFactor(double factor, QPointF centeredAtPoint, bool animated = true);
    // Zooms so that the rectangle fills the visible area, centred.
    void scaleToRect(const QRectF &rect, bool animated = true);
    void scaleToFitIfBig(bool animated = false);
    // The length of a scale animation; 0 makes every change immediate.
    static void setAnimationDuration(int milliseconds);

    // The part of the document view that is visible.
    QRectF documentVisibleRect() const;
    // Scrolls so the point becomes the visible rectangle's origin.
    void scrollPoint(QPointF point);
    void scrollRectToVisible(const QRectF &rect);
    // Lays the document view out anew after its frame size changed.
    void tile();

    // The document view's coordinates and the viewport's pixels.
    QPointF viewportPointFromView(QPointF point) const;
    QPointF viewPointFromViewport(QPointF point) const;

    KPZoomViewController *zoomViewController();
    void updateZoomControl();
    void updateZoomControlDelayed();

    // Commands, also the zoom control's delegate operations.
    Q_INVOKABLE void scaleToFit(QObject *sender = nullptr) override;
    Q_INVOKABLE void fitToScreen(QObject *sender = nullptr) { scaleToFit(sender); }
    Q_INVOKABLE void actualSize(QObject *sender = nullptr);
    Q_INVOKABLE void center(QObject *sender = nullptr) override;
    Q_INVOKABLE void zoomIn(QObject *sender = nullptr) override;
    Q_INVOKABLE void zoomOut(QObject *sender = nullptr) override;
    // The action router's check before a menu item or button shows.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;
    void zoomWithWheel(QPoint angleDelta);
    void zoomViewControllerValueDidChange(KPZoomViewController *controller) override;
    void centerDocumentView();

    // The step targets of zoom in and out in whole percents; none when the
    // step would leave the limits.
    static std::optional<int> zoomInTarget(int current, int minimum, int maximum);
    static std::optional<int> zoomOutTarget(int current, int minimum, int maximum);

Q_SIGNALS:
    void scaleFactorChanged(double factor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    // Centres the scaling view's contents rectangle again after a zoom to
    // fit asked, which the zoom may have moved in the view.
    void centreContentsMoved(const QRectF &asked);
    void applyScale(double factor, QPointF anchor, QPointF anchorViewportPos);
    void animateTo(double factor, QPointF anchor, QPointF fromViewportPos, QPointF toViewportPos);
    QSizeF frameSize() const;
    QSize scaledSize() const;
    QPoint documentOrigin() const;
    void reflectScrolledClipView();
    int percent(double factor) const;

    QPointer<QWidget> _documentView;
    KPScaling *_scalingView = nullptr;
    KPZoomViewController *_zoomViewController = nullptr;
    QVariantAnimation *_animation = nullptr;
    double _scaleFactor = 1.0;
    double _minMagnification = 0.1;
    double _maxMagnification = 4.0;
    bool _tiling = false;
    QSizeF _lastVisibleSize;
};
