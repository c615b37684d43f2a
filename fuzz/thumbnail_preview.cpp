// Reads arbitrary bytes as a package, takes its preview entry as the
// thumbnailer does and decodes it into a 128-pixel thumbnail.
#include "ZTThumbnail.h"
#include "companions/ZTPackageReader.h"

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

static void quietMessages(QtMsgType, const QMessageLogContext &, const QString &)
{
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    static const auto previous = qInstallMessageHandler(quietMessages);
    Q_UNUSED(previous);
    companions::Package package;
    std::string reason;
    if (!package.openBytes(std::string(reinterpret_cast<const char *>(bytes), size), &reason))
        return 0;
    companions::Entry entry;
    if (companions::readPreview(package, &entry, &reason) != companions::ReadStatus::Found)
        return 0;
    QImage thumbnail;
    QString why;
    if (companions::thumbnailFromPreview(QByteArray::fromStdString(entry.bytes), 128, &thumbnail, &why)
            == companions::Written
        && (thumbnail.isNull() || thumbnail.width() > 128 || thumbnail.height() > 128))
        __builtin_trap();
    return 0;
}
