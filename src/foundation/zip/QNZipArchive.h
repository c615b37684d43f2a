#pragma once

#include "foundation/zip/QNZipArchiveItem.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>

namespace platform {
struct Error;
}

// The in-memory zip container of packages, template packs and previews.
//
// Opened from a file or from data, it scans the data for local headers and
// keeps views into its own copy of the bytes, so reading copies no entry data.
// Changes stay in memory until getZipData() writes the whole archive out.
// Stored or deflated entries only; no encryption, ZIP64, archive comment or
// multi-disk archives.
//
//     auto archive = QNZipArchive::initWithFilePath(path);
//     const QByteArray xml = archive->dataByPath(QStringLiteral("contents.xml"));
//     archive->setDataForFilePath(newXml, QStringLiteral("contents.xml"));
//     const QByteArray zip = archive->getZipData();
class QNZipArchive
{
public:
    // An empty archive, as a new package starts.
    QNZipArchive();
    ~QNZipArchive();
    Q_DISABLE_COPY_MOVE(QNZipArchive)

    // Null, with a console message, when the file cannot be read or is empty.
    static std::unique_ptr<QNZipArchive> initWithFilePath(const QString &path);
    // Null, with a console message, when data is empty.
    static std::unique_ptr<QNZipArchive> initWithData(const QByteArray &data);

    // Lookups compare whole names without regard to case, take the first entry
    // in list order and include deleted entries.
    bool hasItemByFilePath(const QString &path) const;
    // Null without error when there is no such entry; null with outError
    // filled when its stored bytes cannot be decoded.
    QByteArray dataByPath(const QString &path, platform::Error *outError = nullptr) const;
    QByteArray dataByName(const QString &name, platform::Error *outError = nullptr) const
    {
        return dataByPath(name, outError);
    }
    // pattern is a POSIX extended regular expression, matched without regard
    // to case anywhere in the UTF-8 name.
    QString firstFileMatch(const QString &pattern) const;
    QStringList filePathsByFileExtension(const QString &extension) const;
    QStringList contentsOfDirectoryAtPath(const QString &path) const;

    void setDataForFilePath(const QByteArray &data, const QString &path);
    void setDataForFileName(const QByteArray &data, const QString &name)
    {
        setDataForFilePath(data, name);
    }
    void removeFilePath(const QString &path);
    void removeFileName(const QString &name) { removeFilePath(name); }

    // Empty with outError filled when the archive does not fit the format
    // (more than 65535 entries or more than 4 GB).
    QByteArray getZipData(platform::Error *outError = nullptr);

    int compressionLevel() const { return _compressionLevel; }
    void setCompressionLevel(int level);
    // The zlib level entries are stored with from now on (0 to 9, -1 zlib's
    // default, which new archives use).
    int deflateLevel() const { return _deflateLevel; }
    void setDeflateLevel(int level) { _deflateLevel = level < 0 ? -1 : std::min(level, 9); }

    // Whether the data ends before the archive does: the catalog's end
    // record is missing or an entry runs past the end. The entries before
    // the cut are read as usual; those after it are lost without a name.
    bool isTruncated() const { return _truncated; }
    // The entry the data ends inside, when its name could be read.
    const QString &truncatedEntryName() const { return _truncatedEntryName; }

    const QList<QNZipArchiveItem> &items() const { return _archiveItemsArray; }
    const QString &path() const { return _path; }

private:
    const QNZipArchiveItem *findItem(const QString &name) const;
    qsizetype indexOfItem(const QString &name) const;
    void appendItem(const QNZipArchiveItem &item);
    void loadItems();
    void addItemForFilePath(const QString &path, const QByteArray &data);
    QByteArray decompress(const QNZipArchiveItem &item, platform::Error *outError) const;
    QByteArray folderContents(const QNZipArchiveItem &folder, platform::Error *outError) const;

    QString _path;
    QByteArray _zipdata;
    QList<QNZipArchiveItem> _archiveItemsArray;
    int _compressionLevel = 0;
    int _deflateLevel = -1;
    bool _truncated = false;
    QString _truncatedEntryName;
    // Case-folded name → index of the first entry of that name; lookups stay
    // constant-time for packages with thousands of parts.
    QHash<QString, qsizetype> _indexByFoldedName;
};
