/*
 * Builds a complete ICO file in memory. For each listed size it takes an exact representation or
 * scales the best source, then writes the resource and its directory entry into two separate
 * buffers. Header, directory and resources are joined at the end. Offsets count from the start of
 * the file, so the number of bitmaps must be settled before the first entry is written.
 */
#include "foundation/graphics/NSImageICO.h"

#include <QPainter>
#include <QtEndian>

namespace nsimageico {

template <typename T> void append(QByteArray &data, T value)
{
    // The field width is sizeof(T), so callers name the type; a deduced one could shift all later
    // fields.
    const T little = qToLittleEndian(value);
    data.append(reinterpret_cast<const char *>(&little), sizeof(T));
}

// The representation that scales best to `size`: the smallest not smaller
// than it, else the largest.
const QImage *bestSource(const NSImageICO::Representations &representations, int size)
{
    const QImage *best = nullptr;
    for (const QImage &image : representations) {
        if (image.isNull())
            continue;
        const int side = qMax(image.width(), image.height());
        const int bestSide = best ? qMax(best->width(), best->height()) : 0;
        // For size 100 and sides 64, 256, 128 the choice moves from 64 to 256 to 128; for size 300
        // it ends at 256. Equal sides keep the first.
        if (!best || (side >= size && (bestSide < size || side < bestSide))
            || (bestSide < size && side > bestSide))
            best = &image;
    }
    return best;
}

} // namespace nsimageico

namespace NSImageICO {

const QList<int> &iconSizes()
{
    static const QList<int> sizes { 256, 128, 64, 56, 48, 36, 32, 28, 24, 20, 16 };
    return sizes;
}

QImage imageRepresentationForSize(const Representations &representations, int size, bool force)
{
    // The search has no early exit: of several exact matches the last wins.
    const QImage *exact = nullptr;
    for (const QImage &image : representations)
        if (image.width() == size && image.height() == size)
            exact = &image;
    if (!exact && !force)
        return {};
    // Drawn unscaled over a clear bitmap it is a copy; copying keeps straight
    // alpha exact, where drawing would round through premultiplied samples.
    if (exact) {
        QImage copy = exact->convertToFormat(QImage::Format_ARGB32);
        // Straight alpha keeps a colour under a fully transparent pixel,
        // which drawing would have dropped: such a pixel is no colour.
        for (int y = 0; y < copy.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(copy.scanLine(y));
            for (int x = 0; x < copy.width(); ++x)
                if (qAlpha(row[x]) == 0)
                    row[x] = 0;
        }
        return copy;
    }

    QImage bitmap(size, size, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The source fills the square whatever its proportions. Without a usable source the forced
    // result is a clear bitmap, not a null one.
    if (const QImage *source = nsimageico::bestSource(representations, size)) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, size, size), *source);
    }
    painter.end();
    return bitmap.convertToFormat(QImage::Format_ARGB32);
}

QByteArray ICORepresentation(const Representations &representations)
{
    QList<QImage> bitmaps;
    for (int size : iconSizes()) {
        QImage bitmap = imageRepresentationForSize(representations, size, true);
        if (!bitmap.isNull())
            bitmaps.append(bitmap);
    }

    QByteArray header;
    nsimageico::append<quint16>(header, 0);
    nsimageico::append<quint16>(header, 1);
    nsimageico::append<quint16>(header, quint16(bitmaps.size()));

    QByteArray directory;
    QByteArray images;
    // The header takes 6 bytes and each directory entry 16, so 11 bitmaps put the first resource
    // at 182.
    const quint32 firstOffset = 6 + 16 * quint32(bitmaps.size());
    for (const QImage &bitmap : bitmaps) {
        const int width = bitmap.width();
        const int height = bitmap.height();
        const quint32 pixelBytes = quint32(height) * 4 * quint32(width);
        // Mask rows hold one bit per pixel, padded to 4 bytes. Size 48 gives 8 bytes a row and 384
        // for the mask; with 9216 for the pixels and 40 for the header that makes 9640.
        const quint32 maskRowBytes = (quint32(width) + 31) / 32 * 4;
        const quint32 maskBytes = quint32(height) * maskRowBytes;
        const quint32 resourceBytes = 40 + pixelBytes + maskBytes;

        // 256 does not fit in a byte; the format writes it as 0.
        directory.append(char(width >= 256 ? 0 : width));
        directory.append(char(height >= 256 ? 0 : height));
        directory.append(char(0));
        directory.append(char(0));
        nsimageico::append<quint16>(directory, 1);
        nsimageico::append<quint16>(directory, 32);
        nsimageico::append<quint32>(directory, resourceBytes);
        // Taken before this resource is appended, so the buffer's length is where the resource
        // starts.
        nsimageico::append<quint32>(directory, firstOffset + quint32(images.size()));

        nsimageico::append<quint32>(images, 40);
        nsimageico::append<qint32>(images, width);
        // The height covers the colour rows and the mask rows together, so 32 is written as 64.
        nsimageico::append<qint32>(images, height * 2);
        nsimageico::append<quint16>(images, 1);
        nsimageico::append<quint16>(images, 32);
        nsimageico::append<quint32>(images, 0);
        nsimageico::append<quint32>(images, pixelBytes + maskBytes);
        for (int i = 0; i < 4; ++i)
            nsimageico::append<quint32>(images, 0);
        // Bottom row first, each pixel blue, green, red, alpha.
        for (int y = height - 1; y >= 0; --y) {
            const auto *row = reinterpret_cast<const QRgb *>(bitmap.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                const QRgb pixel = row[x];
                images.append(char(qBlue(pixel)));
                images.append(char(qGreen(pixel)));
                images.append(char(qRed(pixel)));
                images.append(char(qAlpha(pixel)));
            }
        }
        // Zero mask bits hide nothing and leave transparency to the alpha; the bytes must still be
        // there because the sizes written above include them.
        images.append(QByteArray(int(maskBytes), '\0'));
    }
    return header + directory + images;
}

} // namespace NSImageICO
