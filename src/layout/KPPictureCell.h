#pragma once

#include "layout/KPLayoutCell.h"
#include "layout/KPSelectionCell.h"

#include <QImage>

// A picture on the canvas: a topic's picture or a floating one, drawn turned,
// mirrored and faded as its picture style says, through an image cached at
// the device size it is shown at.
class KPPictureCell : public KPLayoutCell, public KPSelectionCell_Resizing
{
public:
    // Sides of a fitted picture stay within these.
    static constexpr double minimumSide = 16;
    static constexpr double maximumSide = 1000;

    using KPLayoutCell::KPLayoutCell;

    // The picture node's decoded image; null for any other node.
    QImage image() const;

    bool isFloating() const;
    // The stored size, else the image's size scaled towards 128 points.
    QSizeF pictureSize() const;
    // A proposed size fitted to the picture's (turned) aspect; the edges that
    // move choose the scale.
    QSizeF adjustSize(QSizeF proposed, bool tracksX, bool tracksY) const;
    // The image's size scaled by s, each side rounded up, thin sides held at
    // 16 and the result kept within 16..1000.
    static QSizeF fittedSize(QSizeF image, float scale);

    // A topic's picture counts as selected with its topic.
    bool isPictureSelected() const;

    // Resizing through the selection's knobs: "pictureSize" and
    // "targetOffset"; a floating picture's offset follows a moving left or
    // upper edge.
    QVariantMap resizing_state() override;
    void resizing_setState(const QVariantMap &state) override;
    void resizing_setFrame(const QRectF &frame, int tracksX, int tracksY) override;

    // The picture as last drawn, at its device size, turned and mirrored;
    // null before the first drawing. A topic drags its picture by it.
    const QImage &cachedImg() const { return _cachedImg; }

    bool hitTest(QPointF point) override;
    void draw(QPainter &painter) override;
    void invalidateLayout() override;

protected:
    void layout() override;

private:
    const QImage *imageForSize(QSize size, qint64 rotation);

    QImage _cachedImg;
    QSize _cacheImageSize;
    qint64 _cacheImageRotation = -1;
    bool _invalidating = false;
};
