/*
 * Lays out and paints one grid thumbnail. drawWithFrame takes the square at the top of the frame,
 * imageFrameWithFrame insets it and centres the picture at the size imageSizeForCellSize gives,
 * and dragImageWithFrame gets its size by the same route. Painting runs from back to front:
 * background, picture and reflection, marker, outline, title. Drawing is const yet writes the
 * mutable _scaled, so one cell must not be drawn from two threads at once.
 */
#include "media/KPThumbnailCell.h"

#include "foundation/graphics/NSImageEx.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>
#include <cmath>

namespace {
namespace thumbnailcelldetail {

    QPainterPath outlinePath(QRectF rect, bool rounded, qreal radius)
    {
        QPainterPath path;
        if (rounded)
            path.addRoundedRect(rect, radius, radius);
        else
            path.addRect(rect);
        return path;
    }

    QImage linkArrow()
    {
        QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 2));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
        QPainterPath arrow;
        arrow.moveTo(9, 23);
        arrow.lineTo(21, 11);
        arrow.moveTo(12, 10);
        arrow.lineTo(22, 10);
        arrow.lineTo(22, 20);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(arrow);
        return image;
    }

} // namespace thumbnailcelldetail
} // namespace

using namespace thumbnailcelldetail;

KPThumbnailCell::KPThumbnailCell()
    : _font(QApplication::font())
{
    // pointSizeF is -1 for a font whose size was set in pixels, hence the fixed fallback.
    _font.setPointSizeF(_font.pointSizeF() > 0 ? _font.pointSizeF() * 0.85 : 9);
}

QImage KPThumbnailCell::markerImage() const
{
    static const QImage marker = linkArrow();
    return marker;
}

void KPThumbnailCell::setImage(const QImage &image)
{
    _image = image;
    // drawWithFrame compares only sizes, so without this a new picture of the same drawn size
    // would show the old pixels.
    _scaled = QImage();
}

QSizeF KPThumbnailCell::imageSizeForCellSize(QSizeF size) const
{
    if (_image.isNull())
        return {};
    const QSizeF box(size.width() - 12, size.height() - 8);
    const qreal iw = _image.width();
    const qreal ih = _image.height();
    // A box used up by the insets would give a zero or negative scale, so the picture keeps its
    // own size.
    if (box.width() <= 0 || box.height() <= 0)
        return QSizeF(std::ceil(iw), std::ceil(ih));
    const qreal scale = std::min(box.width() / iw, box.height() / ih);
    return QSizeF(std::ceil(iw * scale), std::ceil(ih * scale));
}

QRectF KPThumbnailCell::imageFrameWithFrame(QRectF frame) const
{
    // A side of 8 or less has nothing left after the 4-point inset on both edges.
    if (frame.width() / 2 <= 4 || frame.height() / 2 <= 4)
        return frame;
    QRectF square = frame.adjusted(4, 4, -4, -4);
    // A 100 by 100 frame gives a 92 by 92 square and an 80 by 84 box. A 200 by 100 picture is then
    // scaled by 0.4 to 80 by 40 and placed at (10, 30) within the frame.
    square.setHeight(square.width());
    const QSizeF size = imageSizeForCellSize(square.size());
    return QRectF(square.x() + std::ceil((square.width() - size.width()) / 2),
        square.y() + std::ceil((square.height() - size.height()) / 2), size.width(), size.height());
}

QImage KPThumbnailCell::dragImageWithFrame(QRectF frame) const
{
    if (_image.isNull())
        return {};
    const QRectF drawn = imageFrameWithFrame(frame);
    return NSImageEx::imageWithSizeFraction(
        _image, drawn.size().toSize().expandedTo(QSize(1, 1)), 0.5f);
}

void KPThumbnailCell::drawWithFrame(QPainter &painter, QRectF frame, const QWidget *view) const
{
    const QPalette palette = view ? view->palette() : QApplication::palette();
    const QRectF square = imageSquare(frame);
    painter.save();
    if (_drawImageBackground) {
        const QRectF r1 = square.adjusted(4, 4, -4, -4);
        // The half-point inset keeps the 1-point line, which is centred on its path, inside r1.
        const QRectF r2 = r1.adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath path = outlinePath(r2, _roundedConers, std::ceil(r1.height() / 25));
        // A soft shadow one point below, then the frame itself.
        painter.setPen(QPen(QColor(0, 0, 0, 90), 3));
        painter.drawPath(path.translated(0, 1));
        painter.setPen(QPen(palette.color(QPalette::Mid), 1));
        painter.setBrush(palette.color(QPalette::Base));
        painter.drawPath(path);
    }
    QRectF imageFrame;
    if (!_image.isNull()) {
        imageFrame = imageFrameWithFrame(square);
        const QSize size = imageFrame.size().toSize().expandedTo(QSize(1, 1));
        // A null _scaled measures 0 by 0 while size is at least 1 by 1, so the first draw after
        // setImage always fills it.
        if (_scaled.size() != size)
            _scaled = _image.size() == size
                ? _image
                : _image.scaled(size, Qt::IgnoreAspectRatio,
                    _hiQuality ? Qt::SmoothTransformation : Qt::FastTransformation);
        painter.drawImage(imageFrame.topLeft(), _scaled);
        if (_drawReflection) {
            const QImage reflection = NSImageEx::reflectedImage(_scaled, 0.3f);
            painter.drawImage(QPointF(imageFrame.left(), imageFrame.bottom()), reflection);
        }
    }
    if (_linkMarker) {
        // A tenth of the frame's width: 10 for a 100-point frame, and 4 for anything under 40. The
        // marker sits in the square's lower left corner.
        const qreal side = std::max(frame.width() / 10, 4.0);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(square.left(), square.bottom() - side, side, side), markerImage());
    }
    if (_highlighted) {
        const QColor color
            = _selectionColor.isValid() ? _selectionColor : palette.color(QPalette::Highlight);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        // The outline follows the whole square when there is a background or no picture to
        // surround, and otherwise the picture itself.
        if (_drawImageBackground || imageFrame.isNull()) {
            painter.setPen(QPen(color, 2));
            painter.drawPath(outlinePath(
                square.adjusted(1, 1, -1, -1), _roundedConers, std::ceil(frame.width() / 25)));
        } else {
            // The 3-point line is centred 3 points outside the picture, which leaves a gap of 1.5
            // points between them.
            painter.setPen(QPen(color, 3));
            painter.drawPath(outlinePath(imageFrame.adjusted(-3, -3, 3, 3), _roundedConers, 2));
        }
    }
    if (!_title.isEmpty()) {
        const QRectF titleRect = titleFrame(frame);
        if (_drawsBackground && _backgroundColor.isValid())
            painter.fillRect(titleRect, _backgroundColor);
        painter.setFont(_font);
        painter.setPen(_textColor.isValid() ? _textColor : palette.color(QPalette::Text));
        // The metrics are those of the font set just above, so the text must be shortened after
        // setFont.
        const QString text
            = painter.fontMetrics().elidedText(_title, _elide, int(titleRect.width()));
        painter.drawText(titleRect, int(_alignment), text);
    }
    painter.restore();
}
