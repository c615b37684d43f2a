#include "foundation/graphics/NSImageConvenientSaving.h"

#include "foundation/KPErrors.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

namespace ConvenientSaving {

namespace {
    namespace convenientsavingdetail {

        QByteArray encoded(const QImage &image, const char *format)
        {
            if (image.isNull())
                return {};
            QByteArray data;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, format))
                return {};
            return data;
        }

        bool save(const QByteArray &data, const QString &path, platform::Error *outError)
        {
            if (data.isEmpty()) {
                if (outError)
                    *outError = KPErrors::errorWithFailureReason(
                        QStringLiteral("The picture cannot be encoded."));
                return false;
            }
            QFile file(path);
            if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.flush())
                return true;
            if (outError)
                *outError = KPErrors::errorWithFailureReason(
                    QStringLiteral("The picture cannot be written to \u201C%1\u201D: %2")
                        .arg(path, file.errorString()));
            return false;
        }

    } // namespace convenientsavingdetail
} // namespace

using namespace convenientsavingdetail;

QByteArray PNGRepresentation(const QImage &image)
{
    return encoded(image, "PNG");
}

QByteArray JPGRepresentation(const QImage &image)
{
    return encoded(image, "JPEG");
}

QByteArray TIFFRepresentation(const QImage &image)
{
    return encoded(image, "TIFF");
}

bool saveAsPNGToFile(const QImage &image, const QString &path, platform::Error *outError)
{
    return save(PNGRepresentation(image), path, outError);
}

bool saveAsJPGToFile(const QImage &image, const QString &path, platform::Error *outError)
{
    return save(JPGRepresentation(image), path, outError);
}

bool saveAsTIFFToFile(const QImage &image, const QString &path, platform::Error *outError)
{
    return save(TIFFRepresentation(image), path, outError);
}

} // namespace ConvenientSaving
