#pragma once

#include <QGraphicsView>
#include <QImage>
#include <QPainterPath>

class QGraphicsPathItem;
class QGraphicsPixmapItem;
class QUndoStack;

// The picture editor of the capture editor: shows one image and edits it
// with tools (selections, crop, free rotation, annotation) and actions
// (crop to the selection, quarter turns, flips, zoom, adjustments). Every
// edit is a step on the view's own undo stack; the view remembers the image
// it started from, so a reset drops every edit at once.
//
//     QNIKImageView view;
//     view.setOriginalImage(shot);
//     view.rotateImageRight();
//     const QImage edited = view.currentImage();
//
// Scroll bars show only while the picture does not fit.
class QNIKImageView : public QGraphicsView
{
    Q_OBJECT

public:
    enum ToolMode {
        ToolModeNone,
        ToolModeSelect,
        ToolModeSelectRect,
        ToolModeSelectEllipse,
        ToolModeSelectLasso,
        ToolModeCrop,
        ToolModeRotate,
        ToolModeAnnotate,
    };
    Q_ENUM(ToolMode)

    // What the edits so far made of the original: the pixels (crops, flips,
    // adjustments and annotations are applied to them) and the rotation
    // shown over them, in degrees counter-clockwise.
    struct State
    {
        QImage image;
        double rotationAngle = 0;
    };

    explicit QNIKImageView(QWidget *parent = nullptr);
    ~QNIKImageView() override;

    const QImage &originalImage() const { return _originalImage; }
    // Shows the image as it is and makes it the original a reset returns
    // to; the same image again changes nothing (edits and zoom stay).
    void setOriginalImage(const QImage &image);
    // The edited picture at its own pixel size, rotation applied.
    QImage currentImage() const;
    const State &state() const { return _state; }
    // The size of the edited picture (rotation applied), in pixels.
    QSize imageSize() const;

    QUndoStack *undoStack() const { return _undoStack; }
    // Drops every edit and the undo history and shows the original again.
    void resetChanges();

    ToolMode currentToolMode() const { return _toolMode; }
    void setCurrentToolMode(ToolMode mode);
    // The selection of the select tools in image pixels; empty when none.
    QPainterPath selection() const { return _selection; }
    void setSelection(const QPainterPath &selection);

    double rotationAngle() const { return _state.rotationAngle; }
    void setRotationAngle(double degrees);
    double zoomFactor() const { return _zoomFactor; }
    void setZoomFactor(double factor);
    // Whether the picture follows the view's size when it is resized.
    void setAutoresizes(bool autoresizes) { _autoresizes = autoresizes; }
    bool autoresizes() const { return _autoresizes; }

    // Applies a change of the pixels as one undoable step named `name`.
    void applyImageEdit(const QImage &edited, const QString &name);
    // Shows other pixels in place of the edited ones without changing
    // anything (an adjustment being tried); a null image ends the preview.
    void showPreview(const QImage &pixels);

public Q_SLOTS:
    // Crops to the selection's bounds; nothing without a selection.
    void crop();
    void rotateImageLeft();
    void rotateImageRight();
    void zoomImageToFit();
    void zoomImageToActualSize();
    void zoomIn();
    void zoomOut();
    void flipImageHorizontal();
    void flipImageVertical();

Q_SIGNALS:
    void toolModeChanged();
    void imageChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    class StateCommand;
    friend class StateCommand;

    void setState(const State &state);
    void pushState(const State &state, const QString &name);
    void showState();
    void applyZoom();
    QPointF imagePoint(const QPoint &viewPoint) const;
    double angleAt(const QPoint &viewPoint) const;
    void endTracking(bool commit);

    QImage _originalImage;
    State _state;
    QGraphicsPixmapItem *_pixmapItem;
    QGraphicsPathItem *_selectionItem;
    QGraphicsPathItem *_strokeItem;
    QUndoStack *_undoStack;
    ToolMode _toolMode = ToolModeNone;
    QPainterPath _selection;
    double _zoomFactor = 1;
    bool _autoresizes = false;

    // The drag of the current tool, between press and release.
    bool _tracking = false;
    QPointF _dragStart;
    QPainterPath _dragPath;
    double _rotationAtStart = 0;
    double _angleAtStart = 0;
};
