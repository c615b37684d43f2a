// Reads arbitrary bytes as a zip container, decodes every entry, lists, writes
// the archive out and reads the result again.
#include "foundation/zip/QNZipArchive.h"
#include "platform/Error.h"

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
    const QByteArray data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    auto archive = QNZipArchive::initWithData(data);
    if (!archive)
        return 0;
    for (const QNZipArchiveItem &item : archive->items()) {
        platform::Error error;
        (void)archive->dataByPath(item.name(), &error);
    }
    (void)archive->contentsOfDirectoryAtPath(QStringLiteral("a"));
    (void)archive->filePathsByFileExtension(QStringLiteral("xml"));
    if (!archive->items().isEmpty())
        archive->setDataForFilePath(QByteArray("new"), archive->items().first().name());
    // What was written must read back, in order, under the same name bytes.
    QList<QByteArray> written;
    for (const QNZipArchiveItem &item : archive->items()) {
        if (!item.isDeleted() && !item.data().isEmpty())
            written.append(item.nameBytes());
    }
    const QByteArray zip = archive->getZipData();
    auto again = QNZipArchive::initWithData(zip);
    if (!written.isEmpty() && (!again || again->items().size() < written.size()))
        __builtin_trap();
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (again->items().at(i).nameBytes() != written.at(i))
            __builtin_trap();
    }
    return 0;
}
