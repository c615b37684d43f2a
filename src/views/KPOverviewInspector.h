#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

class QPropertyAnimation;

class KPOverview;
class KPOverviewInspector;
class KPScalingScrollView;
class KPWindowControlling;

// Both overview views keep rectangles in the document's own frame with the
// origin at its top left and y growing down: the document frame is
// (0, 0, width, height) and the visible frame the part the window shows.

// The attached overview: a small framed miniature floating inside the
// document window's work area, sticking to the edges it was pushed
// against. Dragging its frame scrolls the map, dragging elsewhere moves it,
// a click centres the map there, the wheel grows or shrinks it.
class KPOverviewFramedView : public QWidget
{
    Q_OBJECT

public:
    // The window's largest miniature before the user's factor.
    static constexpr double maxWidth = 150;
    static constexpr double maxHeight = 150;
    // The border around the miniature.
    static constexpr double borderX = 4;
    static constexpr double borderY = 6;
    enum StickyEdge { Top = 1, Right = 2, Left = 4, Bottom = 8 };

    KPOverviewFramedView(KPOverviewInspector *inspector, QWidget *host);

    QRectF visibleFrame() const { return _visibleFrame; }
    void setVisibleFrame(const QRectF &frame);
    QRectF documentFrame() const { return _documentFrame; }
    void setDocumentFrame(const QRectF &frame);
    double sizeFactor() const { return _sizeFactor; }
    // Held to 0.1 … 5, and to 0.1 … 0.3 of the document window's width over
    // the largest miniature's; a change rebuilds the view.
    void setSizeFactor(double factor);
    static double clampedSizeFactor(double factor, double hostWidth);
    const QImage &documentPreview() const { return _documentPreview; }
    void setDocumentPreview(const QImage &preview);
    double scaleFactor() const { return _scaleFactor; }
    int stickyBorder() const { return _stickyBorder; }

    static QSizeF previewSizeForDocumentSize(QSizeF document, double sizeFactor);
    void reconstruct();
    // The frame moved into the host (y down): inside where it fits, the
    // bottom and left edges winning; with sticky edges, glued to those edges.
    static QRectF adaptFrame(QRectF frame, const QRectF &host, int sticky);
    static int stickyFlags(const QRectF &frame, const QRectF &host);
    void adjustForHost(bool applySticky = true);
    void updateStickyFlags();
    // The visible frame in the view's pixels.
    QRectF scaledVisibleRect() const;
    // The document point under a press in the view.
    QPointF documentPointForViewPoint(QPointF point) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QPointer<KPOverviewInspector> _inspector;
    QRectF _visibleFrame;
    QRectF _documentFrame;
    double _sizeFactor = 1.0;
    QImage _documentPreview;
    double _scaleFactor = 1.0;
    int _stickyBorder = 0;
    enum class Drag { None, Window, Frame } _drag = Drag::None;
    bool _dragged = false;
    QPoint _pressPoint;
    QPointF _pressVisibleOrigin;
};

// The floating overview: the miniature fitted into a tool window.
class KPOverviewView : public QWidget
{
    Q_OBJECT

public:
    explicit KPOverviewView(KPOverviewInspector *inspector, QWidget *parent = nullptr);

    QRectF visibleFrame() const { return _visibleFrame; }
    void setVisibleFrame(const QRectF &frame);
    QRectF documentFrame() const { return _documentFrame; }
    void setDocumentFrame(const QRectF &frame);
    void setDocumentPreview(const QImage &preview);
    const QImage &documentPreview() const { return _documentPreview; }
    double scaleFactor() const { return _scaleFactor; }
    QRectF workFrame() const { return _workFrame; }

    // The largest size of the document's proportions that fits the view.
    static QSizeF previewSizeForDocumentSize(QSizeF document, QSizeF view);
    void reconstruct();
    QRectF scaledVisibleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF documentPoint(QPointF viewPoint) const;

    QPointer<KPOverviewInspector> _inspector;
    QRectF _visibleFrame;
    QRectF _documentFrame;
    QImage _documentPreview;
    double _scaleFactor = 1.0;
    QRectF _workFrame;
    bool _dragFrame = false;
    bool _dragged = false;
    QPoint _pressPoint;
    QPointF _pressVisibleOrigin;
};

// Shows the miniature of a document window's map and lets it steer the
// map. Attached, it is an overlay inside the window's work area; floating,
// a tool window that follows the window it is given. It applies to the map
// layouts only: over other views it shows an empty frame. The miniature is
// drawn again only when the map's drawing changed, and at most once in a
// tenth of a second however many events the window handles.
//
//     auto *overview = new KPOverviewInspector(true, controller);
//     overview->setController(controller);   // the window's KPWindowControlling
//     overview->show();
class KPOverviewInspector : public QObject
{
    Q_OBJECT

public:
    static constexpr int refreshDelayMs = 100;

    explicit KPOverviewInspector(bool attached, QObject *parent = nullptr);
    ~KPOverviewInspector() override;

    bool isAttached() const { return _slave; }
    void setController(KPWindowControlling *controller);
    KPWindowControlling *controller() const { return _controller; }
    // The overview's window: the overlay or the tool window, made on first use.
    QWidget *window();
    KPOverviewFramedView *framedView() const { return _framed; }
    KPOverviewView *floatingView() const { return _floating; }

    void show();
    // Fades the window out; it counts as hidden from the start of the fade.
    void hide();
    bool isVisible() const;
    bool isApplicable() const;

    void updateCurrentView();
    // The window's selection changed: after a switch of layouts the
    // overview shows the new view.
    void selectionDidChange();
    void updateOverviewData();
    void updateOverviewDataDelayed();
    void updateOverviewVisibleRect();
    void updatePreview();
    // How many miniatures were drawn, for tests and the benchmark.
    int previewCount() const { return _previewCount; }
    // Scrolls the map so the visible frame's origin (document frame, y down) is there.
    void setVisibleFrameToPoint(QPointF origin);
    // The work area in the overlay's parent, or on the screen when floating.
    QRectF hostFrame() const;
    QWidget *hostWidget() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    KPScalingScrollView *scrollView() const;
    KPOverview *overviewSource() const;
    void setFrames(const QRectF &visible, const QRectF &document);
    void setPreview(const QImage &preview);
    QImage previewImage() const;
    QSizeF previewSize(QSizeF document) const;

    bool _slave;
    KPWindowControlling *_controller = nullptr;
    QPointer<QWidget> _window;
    QPointer<QWidget> _documentView;
    QPointer<QWidget> _observedWindow;
    KPOverviewFramedView *_framed = nullptr;
    KPOverviewView *_floating = nullptr;
    QPoint _lastPosition;
    bool _placed = false;
    QPointer<QPropertyAnimation> _hideAnimation;
    qint32 _lastChangeCount = -1;
    bool _updatedDelayed = false;
    int _previewCount = 0;
    qint32 _currentLayoutTag = -1;
};
