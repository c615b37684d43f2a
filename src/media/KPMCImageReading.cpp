/*
 * Both entry points check the byte count first, then hand an open device to one shared decoder.
 * That decoder tests the declared size before decoding pixels and the real size afterwards, and
 * asks the reader for a reduced picture when the declared size exceeds a given bound. A failure at
 * any of these steps gives a null image.
 */
#include "media/KPMCImageReading.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {
namespace mcimagereadingdetail {

    QImage readWith(QImageReader &reader, QSize bound, const KPMCImageReading::Limits &limits)
    {
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        if (size.isValid()) {
            // The product is taken in 64 bits. With the default limits a 16384 x 16384 picture
            // passes the side test, yet its 268435456 pixels exceed 67108864 and it is refused.
            if (size.width() > limits.maxSide || size.height() > limits.maxSide
                || qint64(size.width()) * size.height() > limits.maxPixels)
                return {};
            // Scaling 10000 x 10 into 128 x 128 gives 128 x 0 in whole numbers, so the height is
            // raised to 1.
            if (bound.isValid() && (size.width() > bound.width() || size.height() > bound.height()))
                reader.setScaledSize(
                    size.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
        }
        // Formats that cannot tell their size before decoding are held by
        // Qt's own allocation limit, then checked here.
        QImage image = reader.read();
        if (image.isNull() || image.width() > limits.maxSide || image.height() > limits.maxSide
            || qint64(image.width()) * image.height() > limits.maxPixels)
            return {};
        return image;
    }

} // namespace mcimagereadingdetail
} // namespace

namespace KPMCImageReading {

const Limits &defaultLimits()
{
    static const Limits limits;
    return limits;
}

QImage readFile(const QString &path, QSize bound, const Limits &limits)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > limits.maxBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&file);
    return mcimagereadingdetail::readWith(reader, bound, limits);
}

QImage readData(const QByteArray &data, QSize bound, const Limits &limits)
{
    if (data.isEmpty() || data.size() > limits.maxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return mcimagereadingdetail::readWith(reader, bound, limits);
}

} // namespace KPMCImageReading
