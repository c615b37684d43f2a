#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

// Draws one thumbnail of a grid (KPGridImageView): the picture in the
// square at the top of the item's rectangle, with an optional framed
// background, reflection and link marker, a selection outline when
// highlighted, and the title below. A value: the grid copies one prototype
// cell per item.
//
//     KPThumbnailCell cell;
//     cell.setImage(thumbnail);
//     cell.setTitle(name);
//     cell.drawWithFrame(painter, QRectF(10, 10, 100, 120), view);
class KPThumbnailCell
{
public:
    KPThumbnailCell();

    bool hiQuality() const { return _hiQuality; }
    void setHiQuality(bool on) { _hiQuality = on; }
    bool linkMarker() const { return _linkMarker; }
    void setLinkMarker(bool on) { _linkMarker = on; }
    bool drawsImageBackground() const { return _drawImageBackground; }
    void setDrawsImageBackground(bool on) { _drawImageBackground = on; }
    bool drawReflection() const { return _drawReflection; }
    void setDrawReflection(bool on) { _drawReflection = on; }
    bool roundedConers() const { return _roundedConers; }
    void setRoundedConers(bool on) { _roundedConers = on; }
    // Invalid: the palette's highlight colour.
    QColor selectionColor() const { return _selectionColor; }
    void setSelectionColor(const QColor &color) { _selectionColor = color; }
    QImage markerImage() const;

    QString title() const { return _title; }
    void setTitle(const QString &title) { _title = title; }
    Qt::Alignment alignment() const { return _alignment; }
    void setAlignment(Qt::Alignment alignment) { _alignment = alignment; }
    QFont font() const { return _font; }
    void setFont(const QFont &font) { _font = font; }
    QColor textColor() const { return _textColor; }
    void setTextColor(const QColor &color) { _textColor = color; }
    QColor backgroundColor() const { return _backgroundColor; }
    void setBackgroundColor(const QColor &color) { _backgroundColor = color; }
    bool drawsBackground() const { return _drawsBackground; }
    void setDrawsBackground(bool on) { _drawsBackground = on; }
    void setLineBreakMode(Qt::TextElideMode mode) { _elide = mode; }
    // 1 rounded title, 2 square.
    int bezelStyle() const { return _roundedTitle ? 1 : 2; }
    void setBezelStyle(int style) { _roundedTitle = style == 1; }

    QImage image() const { return _image; }
    void setImage(const QImage &image);
    bool isHighlighted() const { return _highlighted; }
    void setHighlighted(bool on) { _highlighted = on; }

    // The picture's size in a box of that size (enlarged or reduced to fit
    // the box less its insets); zero without a picture.
    QSizeF imageSizeForCellSize(QSizeF size) const;
    // Where the picture goes inside a square: centred, whole points.
    QRectF imageFrameWithFrame(QRectF frame) const;
    // The picture at its drawn size, half transparent; null without one.
    QImage dragImageWithFrame(QRectF frame) const;
    // Draws into a top-down painter; `view` gives the palette.
    void drawWithFrame(QPainter &painter, QRectF frame, const QWidget *view) const;

    // The picture square and the title's frame of an item rectangle.
    static QRectF imageSquare(QRectF frame)
    {
        return QRectF(frame.x(), frame.y(), frame.width(), frame.width());
    }
    static QRectF titleFrame(QRectF frame)
    {
        return QRectF(frame.x(), frame.y() + frame.width() + 2, frame.width(),
            frame.height() - frame.width() - 1);
    }

private:
    QString _title;
    Qt::Alignment _alignment = Qt::AlignHCenter | Qt::AlignTop;
    QFont _font;
    QColor _textColor;
    QColor _backgroundColor;
    bool _drawsBackground = false;
    bool _roundedTitle = false;
    Qt::TextElideMode _elide = Qt::ElideMiddle;
    bool _hiQuality = true;
    bool _linkMarker = false;
    bool _drawImageBackground = false;
    bool _drawReflection = false;
    bool _roundedConers = false;
    QColor _selectionColor;
    bool _highlighted = false;
    QImage _image;
    // The picture redrawn at its last drawn size, so repainting an
    // unchanged grid does not scale every thumbnail again.
    mutable QImage _scaled;
};
