#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// Writes images as multi-size ICO files of uncompressed 32-bit bitmaps, the
// only icon type documents accept for their icon items. Sizes 256, 128, 64,
// 56, 48, 36, 32, 28, 24, 20 and 16 are written in that order; a size that
// one of the image's representations has exactly is taken unscaled, the
// others are drawn from the image scaled. Samples are written with straight
// (not premultiplied) alpha, as ICO readers expect.
namespace NSImageICO {

// An image given at several pixel sizes (the first is the image's own).
using Representations = QList<QImage>;

QByteArray ICORepresentation(const Representations &representations);
inline QByteArray ICORepresentation(const QImage &image)
{
    return ICORepresentation(Representations { image });
}

// A `size` × `size` ARGB32 bitmap: the representation of exactly that size
// drawn unscaled or, when forced, the image scaled into it; null otherwise.
QImage imageRepresentationForSize(
    const Representations &representations, int size, bool force = false);

const QList<int> &iconSizes();

} // namespace NSImageICO
