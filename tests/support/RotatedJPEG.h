#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace testsupport {

// A green JPEG of 40 by 20 whose EXIF orientation (6) asks for a quarter turn.
inline QByteArray rotatedJPEG()
{
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::green);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG"))
        return {};
    const char exif[] = "\xFF\xE1\x00\x22"
                        "Exif\x00\x00"
                        "II\x2A\x00\x08\x00\x00\x00"
                        "\x01\x00"
                        "\x12\x01\x03\x00\x01\x00\x00\x00\x06\x00\x00\x00"
                        "\x00\x00\x00\x00";
    QByteArray jpeg = buffer.data();
    jpeg.insert(2, QByteArray(exif, sizeof(exif) - 1));
    return jpeg;
}

// The same written to a file of that name in the folder; its path, empty
// when it cannot be written.
inline QString writeRotatedJPEG(const QTemporaryDir &folder, const QString &name)
{
    const QByteArray jpeg = rotatedJPEG();
    const QString path = folder.filePath(name);
    QFile file(path);
    if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
        return {};
    return path;
}

} // namespace testsupport
