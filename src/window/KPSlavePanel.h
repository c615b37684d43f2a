#pragma once

#include <QFrame>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>

class KPSlaveFrameView;
class QSizeGrip;

// A panel glued to a window's work area. Clients cannot place top-level
// windows on every desktop (Wayland places them itself), so the panel is a
// frameless overlay: a child widget of its parent window, moved and sized in
// the window's coordinates. Once glued it stays inside the work area, can be
// limited to a fraction of the area's size or surface, sticks to the edges it
// touches (following them when the window is resized) and moves by a drag
// anywhere on its frame, or resizes by a drag at a corner.
//
//     auto *panel = new KPSlavePanel;
//     panel->setContentView(findBar);
//     panel->setRelativeSize({0.5, 0.5});
//     panel->setParentWindow(documentWindow);   // shows it inside the work area
//
// The work area is what the parent window's delegate answers to an
// invokable `QRect workAreaRect()`; else the parent's content less a small
// margin. All geometry is y-down, in the parent window's coordinates.
// Main thread only.
class KPSlavePanel : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPSlavePanel)

public:
    // Bits of the sticky edges; other bits of the flags are kept as they are.
    enum StickyEdge : quint32 {
        StickyTop = 1u << 0,
        StickyBottom = 1u << 1,
        StickyLeft = 1u << 2,
        StickyRight = 1u << 3,
        StickyMask = 0xFu,
    };
    enum class Corner { None, TopLeft, TopRight, BottomRight, BottomLeft };
    // Width of the corner squares that resize rather than move.
    static constexpr qreal cornerSize = 14;

    // The frame moved inside the area, cut to the area limit (a fraction of
    // its surface, 0 for none), the area's size and the relative size (a
    // fraction of its width and height, 0 for none), then pulled to its
    // sticky edges. A size cut keeps the bottom left corner where it was.
    static QRectF frameForRect(const QRectF &frame, const QRectF &area, quint32 flags,
        QSizeF relativeSize, float squareSize);
    // The flags with the sticky bits of the edges the frame touches or
    // passes.
    static quint32 stickyFlags(const QRectF &frame, const QRectF &area, quint32 flags);
    // The resizing corner under a point of a panel of the size; tried top
    // left, top right, bottom right, bottom left.
    static Corner cornerAt(QPointF point, QSizeF size);
    // The frame after dragging a corner of `start` by `delta`: the opposite
    // edges stay put, the size keeps to `minimum`, and the result is glued
    // to the area with no sticky edge.
    static QRectF resizedFrame(Corner corner, const QRectF &start, QPointF delta, QSizeF minimum,
        const QRectF &area, QSizeF relativeSize, float squareSize);
    // Fractions below 0.1 or above 1.0 are held at those bounds.
    static QSizeF clampedRelativeSize(QSizeF size);
    static float clampedSquareSize(float size);

    explicit KPSlavePanel(QWidget *contentView = nullptr);
    ~KPSlavePanel() override;

    // The content fills the frame's box.
    QWidget *contentView() const { return _contentView; }
    void setContentView(QWidget *view);
    KPSlaveFrameView *frameView() const { return _frameView; }

    QSizeF relativeSize() const { return _relativeSize; }
    // Stored clamped; a change re-glues the panel.
    void setRelativeSize(QSizeF size);
    float squareSize() const { return _squareSize; }
    void setSquareSize(float size);
    quint32 flags() const { return _flags; }
    bool isSlaveMode() const { return _slaveMode; }
    // A resizable panel leaves its bottom right corner to a size grip.
    bool isResizable() const { return _sizeGrip != nullptr; }
    void setResizable(bool resizable);

    QWidget *parentWindow() const { return _parentWindow; }
    // Glues the panel to the window (shown inside its work area), moves it
    // to another window, or with none takes it out of any window, hidden
    // and no longer glued (the caller then owns it).
    void setParentWindow(QWidget *window);
    QRectF workAreaRect() const;
    // The frame for the area; unchanged while the panel is not glued.
    QRectF slaveFrame(const QRectF &frame, const QRectF &area) const;
    void slaveSetStickyFlags();
    void slaveAdjustWindow();

    // What the parent window and the panel's own moves tell it.
    void slaveParentWindowWillClose();
    void slaveParentWindowDidResize() { slaveAdjustWindow(); }
    void slaveWindowDidMove();
    void slaveWindowDidResize() { slaveAdjustWindow(); }
    // After the parent window has updated its content: a pane shown or
    // hidden beside the work area changes the area without a resize.
    void slaveWindowDidUpdate() { slaveAdjustWindow(); }

    // Keyboard focus inside the panel, or the panel as the key child window.
    bool isActive() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setFrame(const QRectF &frame);
    void focusDidChange(QWidget *old, QWidget *now);
    void observeParent(QWidget *window, bool observe);

    QPointer<QWidget> _contentView;
    KPSlaveFrameView *_frameView = nullptr;
    QSizeGrip *_sizeGrip = nullptr;
    QPointer<QWidget> _parentWindow;
    bool _slaveMode = false;
    quint32 _flags = 0;
    QSizeF _relativeSize;
    float _squareSize = 0;
    bool _adjusting = false;
    // A drag in progress: the corner it resizes (None: it moves), and where
    // frame and mouse (in the parent window) were when it began.
    bool _tracking = false;
    Corner _trackedCorner = Corner::None;
    QRectF _startFrame;
    QPointF _startMouse;
};
