// What the media catalog and the icons read from files, picked by the first
// byte: a picture of the catalog, a drop or a paste decoded within its
// limits (whole and reduced to a thumbnail), or an icon pool (its entity
// strings and its "IconPool.xml", split at a "\n--8<--\n" line) loaded as
// a storage, with every group and icon it lists looked up.
#include "FuzzApplication.h"
#include "media/KPIconsStorage.h"
#include "media/KPMCImageReading.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

void readPicture(const QByteArray &bytes)
{
    KPMCImageReading::Limits small;
    small.maxBytes = 1 << 20;
    small.maxSide = 2048;
    small.maxPixels = 1 << 20;
    for (const QSize bound : { QSize(), QSize(128, 128), QSize(1, 1) }) {
        const QImage image = KPMCImageReading::readData(bytes, bound, small);
        if (image.isNull())
            continue;
        if (image.width() > small.maxSide || image.height() > small.maxSide
            || qint64(image.width()) * image.height() > small.maxPixels)
            __builtin_trap();
        if (bound.isValid() && (image.width() > bound.width() || image.height() > bound.height()))
            __builtin_trap();
    }
}

void loadPool(const QByteArray &bytes)
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    root.mkpath(QStringLiteral("standard"));
    const qsizetype cut = bytes.indexOf("\n--8<--\n");
    const QByteArray strings = cut < 0 ? QByteArray() : bytes.left(cut);
    const QByteArray pool = cut < 0 ? bytes : bytes.mid(cut + 8);
    const auto write = [&root](const QString &name, const QByteArray &content) {
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::WriteOnly))
            __builtin_trap();
        file.write(content);
    };
    if (cut >= 0)
        write(QStringLiteral("standard/icons.dtd"), strings);
    write(QStringLiteral("standard/IconPool.xml"), pool);
    KPIconsStorage storage({ root.filePath(QStringLiteral("standard")),
        root.filePath(QStringLiteral("custom")), root.filePath(QStringLiteral("cache")) });
    for (const QString &group : storage.groups()) {
        (void)storage.titleForGroup(group);
        (void)storage.isExclusiveGroup(group);
        for (const QString &name : storage.namesForGroup(group).value_or(QStringList()).mid(0, 8)) {
            (void)storage.toolTipForName(name);
            (void)storage.hasIconForName(name);
            (void)storage.iconForName(name);
            (void)storage.parentGroupForIcon(name);
        }
    }
    // Read again from the parsed pool its first load cached.
    KPIconsStorage again({ root.filePath(QStringLiteral("standard")),
        root.filePath(QStringLiteral("custom")), root.filePath(QStringLiteral("cache")) });
    if (again.names() != storage.names())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The entity strings are cached in the user's cache folder, the run's own.
    fuzzApplication<QApplication>("fuzz_media_readers");
    if (size < 1)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    (data[0] & 1 ? loadPool : readPicture)(bytes);
    return 0;
}
