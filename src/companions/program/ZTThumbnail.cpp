/*
 * Turns one input file into one picture file for a command-line run and reports the result as an
 * exit code. runThumbnailer sets the process limits, then run picks one of four sources: the drawn
 * lock, the stored preview bytes unchanged, the preview decoded and shrunk, or the document icon
 * when the preview is missing. The chosen picture goes through writeAtomically; failures go
 * through fail, which prints the message and passes the code on. Process limits, a pixel check
 * before decoding and exception handlers each stop a different kind of bad input.
 */
#include "ZTThumbnail.h"

#include "companions/ZTPackageReader.h"
#include "core/CLNumericLocale.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSvgRenderer>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <sys/resource.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZT_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ZT_ADDRESS_SANITIZER 1
#endif

namespace companions {

namespace {

    // The picture kinds a preview may be, told by their first bytes: the
    // decoder is chosen by us, never by a plug-in that claims the data.
    QByteArray pictureFormat(const QByteArray &bytes)
    {
        if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
            return "png";
        if (bytes.startsWith("\xFF\xD8\xFF"))
            return "jpeg";
        // The TIFF marks contain a zero byte, so their length is given: as plain C strings they
        // would end there, and "MM" alone would pass as TIFF.
        if (bytes.startsWith(QByteArray("II*\0", 4)) || bytes.startsWith(QByteArray("MM\0*", 4)))
            return "tiff";
        if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
            return "gif";
        if (bytes.startsWith("BM"))
            return "bmp";
        // Bytes 4 to 7 of a RIFF file hold a length, so the WEBP name is looked for at offset 8
        // and twelve bytes must be present.
        if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
            return "webp";
        return {};
    }

    void limitResources()
    {
        // The soft limit sends SIGXCPU, which ends the process by default, and the hard limit
        // kills it one second later. A run stopped this way returns no ThumbnailExit code.
        const rlimit cpu { thumbnailerCPUSeconds, thumbnailerCPUSeconds + 1 };
        setrlimit(RLIMIT_CPU, &cpu);
#ifndef ZT_ADDRESS_SANITIZER
        // The address sanitizer reserves terabytes of address space for its
        // shadow; there the decoder's allocation limit alone bounds memory.
        const rlimit space { thumbnailerAddressSpaceCap, thumbnailerAddressSpaceCap };
        setrlimit(RLIMIT_AS, &space);
#endif
    }

    int fail(ThumbnailExit code, const QString &message)
    {
        fprintf(stderr, "zentaly-thumbnailer: %s\n", qPrintable(message));
        return code;
    }

    int usage()
    {
        return fail(Usage,
            QStringLiteral("usage: zentaly-thumbnailer -s SIZE INPUT OUTPUT | --preview INPUT OUTPUT"));
    }

    // Written to a temporary file beside output and renamed over it, so an
    // interrupted run leaves no truncated picture in the cache. The flush
    // comes first: QSaveFile's commit renames the file over the output even
    // when its own last flush fails, as on a full disk.
    template <typename Write>
    int writeAtomically(const QString &output, Write write)
    {
        QSaveFile file(output);
        if (!file.open(QIODevice::WriteOnly))
            return fail(OutputNotWritable,
                QStringLiteral("cannot write \"%1\": %2").arg(output, file.errorString()));
        // The order matters: each step runs only if the one before succeeded, so a failed write or
        // flush never reaches commit, and the output keeps its former content.
        if (!write(file) || !file.flush() || !file.commit()) {
            file.cancelWriting();
            return fail(OutputNotWritable,
                QStringLiteral("cannot write \"%1\": %2").arg(output, file.errorString()));
        }
        return Written;
    }

    int run(int argc, char **argv)
    {
        bool previewOnly = false;
        int box = 0;
        if (argc == 5 && QByteArray(argv[1]) == "-s") {
            bool ok = false;
            box = QByteArray(argv[2]).toInt(&ok);
            // The upper bound also keeps the icon and the lock, drawn at 4 bytes a pixel, within
            // 4096 × 4096 × 4 bytes, or 64 MiB.
            if (!ok || box < 1 || box > 4096)
                return usage();
        } else if (argc == 4 && QByteArray(argv[1]) == "--preview") {
            previewOnly = true;
        } else {
            return usage();
        }
        const std::string input = argv[argc - 2];
        const QString output = QString::fromLocal8Bit(argv[argc - 1]);

        if (!previewOnly && isLockFile(input)) {
            const QImage lock = lockPicture(box);
            return writeAtomically(output, [&](QSaveFile &file) { return lock.save(&file, "PNG"); });
        }
        Entry entry;
        std::string reason;
        switch (readPreview(input, &entry, &reason)) {
        case ReadStatus::Found:
            break;
        case ReadStatus::Missing: {
            // A package saved without a preview still shows as a document.
            const QImage icon = previewOnly ? QImage() : documentIcon(box);
            if (icon.isNull())
                return fail(NoPreview, QString::fromStdString(reason));
            return writeAtomically(output, [&](QSaveFile &file) { return icon.save(&file, "PNG"); });
        }
        case ReadStatus::Damaged:
            return fail(DamagedInput, QString::fromStdString(reason));
        }
        const QByteArray bytes = QByteArray::fromStdString(entry.bytes);
        if (previewOnly) {
            return writeAtomically(output, [&](QSaveFile &file) {
                return file.write(bytes) == bytes.size();
            });
        }
        QImage picture;
        QString why;
        const ThumbnailExit decoded = thumbnailFromPreview(bytes, box, &picture, &why);
        if (decoded != Written)
            return fail(decoded, QStringLiteral("the preview of \"%1\" %2")
                                     .arg(QString::fromStdString(input), why));
        return writeAtomically(output, [&](QSaveFile &file) { return picture.save(&file, "PNG"); });
    }

} // namespace

QSize fittedSize(int width, int height, int box)
{
    // Needs positive sides, which thumbnailFromPreview checks before each call. 800 × 400 in a box
    // of 128 gives the ratios 0.16 and 0.32, so the scale is 0.16 and the result 128 × 64. 1000 ×
    // 2 would round to a height of 0 and is raised to 1.
    const double scale = std::min({ 1.0, double(box) / width, double(box) / height });
    return QSize(std::max(1, int(std::lround(width * scale))),
        std::max(1, int(std::lround(height * scale))));
}

ThumbnailExit thumbnailFromPreview(const QByteArray &bytes, int box, QImage *out, QString *reason)
{
    const QByteArray format = pictureFormat(bytes);
    if (format.isEmpty()) {
        *reason = QStringLiteral("is no picture of a known kind");
        return DamagedInput;
    }
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAllocationLimit(decodeAllocationLimitMB);
    const QSize size = reader.size();
    // isValid accepts a side of 0, hence the extra test. An invalid size means the reader could
    // not tell it before decoding; then the pixel check is skipped and the allocation limit still
    // applies to the read.
    if (size.isValid() && (size.width() <= 0 || size.height() <= 0)) {
        *reason = QStringLiteral("has no size");
        return DamagedInput;
    }
    if (size.isValid()) {
        // The product is taken in 64 bits: 70000 × 70000 is 4.9 billion, past the range of a
        // 32-bit int.
        if (uint64_t(size.width()) * uint64_t(size.height()) > largestPreviewPixels) {
            *reason = QStringLiteral("claims %1 × %2 pixels").arg(size.width()).arg(size.height());
            return DamagedInput;
        }
        // JPEG decodes straight at the reduced size. Other decoders scale
        // what they read in its own format, which turns a palette picture
        // into a dithered pattern of its palette.
        if (format == "jpeg")
            reader.setScaledSize(fittedSize(size.width(), size.height(), box));
    }
    QImage picture = reader.read();
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) {
        *reason = QStringLiteral("cannot be decoded: %1").arg(reader.errorString());
        return DamagedInput;
    }
    // Palette and 8-bit grey pictures become 32-bit here, so that smooth scaling can blend to
    // colours outside their palette; alpha is kept where present.
    if (picture.depth() < 32)
        picture = picture.convertToFormat(
            picture.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // The real size is fitted again because only JPEG was reduced while reading. A JPEG already at
    // 128 × 64 has scale 1 and skips the second scaling.
    const QSize fitted = fittedSize(picture.width(), picture.height(), box);
    if (picture.size() != fitted)
        picture = picture.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    *out = picture;
    return Written;
}

QImage documentIcon(int box)
{
    QSvgRenderer renderer(QStringLiteral(":/zentaly/application-x-zentaly-document.svg"));
    if (!renderer.isValid())
        return {};
    QImage image(box, box, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

QImage lockPicture(int box)
{
    QImage image(box, box, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are grid units: with a box of 128 the keyhole centre (32, 40) lands
    // on pixel (64, 80).
    painter.scale(box / 64.0, box / 64.0);
    // Shackle over a body with a keyhole, on a 64-unit grid.
    QPainterPath shackle;
    shackle.moveTo(20, 30);
    shackle.lineTo(20, 20);
    // Qt counts angles counter-clockwise from the right, so starting at 180 and sweeping -180 goes
    // from (20, 20) over the top to (44, 20).
    shackle.arcTo(QRectF(20, 8, 24, 24), 180, -180);
    shackle.lineTo(44, 30);
    painter.setPen(QPen(QColor(0x6b, 0x72, 0x80), 6, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(shackle);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xd9, 0x9a, 0x1e));
    painter.drawRoundedRect(QRectF(12, 28, 40, 30), 5, 5);
    painter.setBrush(QColor(0x4a, 0x32, 0x0a));
    painter.drawEllipse(QPointF(32, 40), 4.5, 4.5);
    painter.drawRect(QRectF(30, 42, 4, 9));
    painter.end();
    return image;
}

int runThumbnailer(int argc, char **argv)
{
    limitResources();
    try {
        QCoreApplication application(argc, argv);
        // Must follow the QCoreApplication constructor, which on Unix loads the user's locale and
        // could undo a number format set earlier.
        CLNumericLocale::useFileNumberFormat();
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        return fail(DamagedInput, QStringLiteral("out of memory"));
    } catch (const std::exception &error) {
        return fail(DamagedInput, QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return fail(DamagedInput, QStringLiteral("unexpected failure"));
    }
}

} // namespace companions
