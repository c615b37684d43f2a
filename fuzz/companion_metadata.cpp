// What desktop search reads of a document, from outside bytes: the whole
// file as a package of each type, and, since zip checksums turn away most
// mutations of a whole package, the bytes as the main part and as notes of
// a package made here. The note converters (HTML and RTF) see the bytes too.
#include "companions/ZTMetadata.h"
#include "foundation/zip/QNZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

void extractFrom(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return;
    file.close();
    companions::Metadata metadata;
    std::string reason;
    (void)companions::extractMetadata(path.toStdString(), &metadata, &reason);
}

QByteArray packageAround(const char *mainPart, const QByteArray &bytes)
{
    QNZipArchive archive;
    archive.setDataForFilePath(bytes, QString::fromLatin1(mainPart));
    archive.setDataForFilePath(bytes, QStringLiteral("Notes/n1.html"));
    archive.setDataForFilePath(bytes, QStringLiteral("Notes/n2.rtf"));
    return archive.getZipData();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::string text(bytes.constData(), size_t(bytes.size()));
    (void)companions::noteText("n.html", text);
    (void)companions::noteText("n.rtf", text);
    const QDir dir(folder.path());
    extractFrom(dir.filePath(QStringLiteral("whole.ztdx")), bytes);
    extractFrom(dir.filePath(QStringLiteral("whole.ztd")), bytes);
    extractFrom(dir.filePath(QStringLiteral("current.ztdx")), packageAround("ZentalyData", bytes));
    extractFrom(dir.filePath(QStringLiteral("older.ztd")), packageAround("contents.xml", bytes));
    return 0;
}
