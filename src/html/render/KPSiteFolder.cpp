/*
 * Collects a site's files and folders in memory, one map per folder, and then writes the whole
 * tree to disk. An entry with a folder pointer is a folder and one without is a file; the map key
 * is the case-folded name, while the entry keeps the spelling first given. Writing goes from
 * writeToPath() to writeInto(), which has makeFolders() create the folders and gather a flat list
 * of files before worker threads fill them. That list points into the entries, so the site must
 * not change meanwhile.
 */
#include "html/render/KPSiteFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <atomic>

namespace {
constexpr int kMaxNameBytes = 200;
}

QString KPSiteFolder::safeComponent(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control
            || c.isNull())
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    // Only the first dot is replaced: "../a" is ".._a" after the loop and "_._a" here.
    if (safe.startsWith(QLatin1Char('.')))
        safe[0] = QLatin1Char('_');
    while (safe.toUtf8().size() > kMaxNameBytes)
        safe.chop(1);
    // The cut above goes by UTF-16 units and can split a surrogate pair, so a leading half left at
    // the end is dropped too.
    if (safe.isEmpty() || safe.back().isHighSurrogate())
        safe = safe.isEmpty() ? QStringLiteral("untitled") : safe.chopped(1);
    return safe;
}

bool KPSiteFolder::isSafeComponent(const QString &name)
{
    // A name is safe exactly when cleaning would leave it as it is, so a caller with a raw name
    // passes it through safeComponent() first.
    return !name.isEmpty() && safeComponent(name) == name;
}

bool KPSiteFolder::addRegularFile(const QString &name, const QByteArray &contents)
{
    if (!isSafeComponent(name) || _entries.contains(key(name)))
        return false;
    _entries.insert(key(name), Entry {name, contents, {}});
    return true;
}

KPSiteFolder *KPSiteFolder::folder(const QString &name)
{
    if (!isSafeComponent(name))
        return nullptr;
    auto it = _entries.find(key(name));
    // A later call in other case finds the same entry: "images" after "Images" gives the folder
    // spelled "Images".
    if (it == _entries.end())
        it = _entries.insert(key(name), Entry {name, {}, std::make_shared<KPSiteFolder>()});
    return it->folder.get();
}

bool KPSiteFolder::contains(const QString &name) const
{
    return _entries.contains(key(name));
}

const QByteArray *KPSiteFolder::file(const QString &name) const
{
    auto it = _entries.find(key(name));
    return it != _entries.end() && !it->folder ? &it->contents : nullptr;
}

const KPSiteFolder *KPSiteFolder::subfolder(const QString &name) const
{
    auto it = _entries.find(key(name));
    return it != _entries.end() ? it->folder.get() : nullptr;
}

QStringList KPSiteFolder::fileNames() const
{
    QStringList names;
    for (const Entry &entry : _entries)
        if (!entry.folder)
            names.append(entry.name);
    return names;
}

QStringList KPSiteFolder::folderNames() const
{
    QStringList names;
    for (const Entry &entry : _entries)
        if (entry.folder)
            names.append(entry.name);
    return names;
}

bool KPSiteFolder::writeToPath(const QString &path, QString *error) const
{
    const QFileInfo target(path);
    // exists() follows links and is false for a dangling one, which isSymLink() still catches.
    if (target.exists() || target.isSymLink()) {
        if (error)
            *error = QStringLiteral("The folder “%1” already exists.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return writeInto(path, error);
}

bool KPSiteFolder::writeInto(const QString &path, QString *error) const
{
    // The folders are made first, in order; then the files, which are
    // many and independent, are written on the thread pool.
    std::vector<PendingFile> files;
    if (!makeFolders(path, files, error))
        return false;
    // More than four writers only wait for each other on the folder.
    constexpr size_t kWriters = 4;
    // Rounded up so that at most four pieces result: 10 files give (10 + 3) / 4 = 3, hence pieces
    // of 3, 3, 3 and 1.
    const size_t piece = std::max<size_t>(1, (files.size() + kWriters - 1) / kWriters);
    std::vector<std::pair<size_t, size_t>> pieces;
    for (size_t from = 0; from < files.size(); from += piece)
        pieces.emplace_back(from, std::min(files.size(), from + piece));
    // The flag only stops the workers early, so relaxed order is enough; the results are read
    // after blockingMap() has returned. Each worker touches only the records of its own piece,
    // which needs no lock.
    std::atomic<bool> failed = false;
    QtConcurrent::blockingMap(pieces, [&](const std::pair<size_t, size_t> &piece) {
        for (size_t i = piece.first; i < piece.second && !failed.load(std::memory_order_relaxed); ++i) {
            PendingFile &pending = files[i];
            QFile file(pending.path);
            // Each file is written whole at once, so a buffer would only copy it.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)
                || file.write(*pending.contents) != pending.contents->size()) {
                pending.error = file.errorString();
                pending.failed = true;
                failed = true;
            }
        }
    });
    for (const PendingFile &pending : files) {
        if (!pending.failed)
            continue;
        if (error)
            *error = QStringLiteral("The file “%1” could not be written: %2")
                         .arg(QDir::toNativeSeparators(pending.path), pending.error);
        return false;
    }
    return true;
}

bool KPSiteFolder::makeFolders(const QString &path, std::vector<PendingFile> &files, QString *error) const
{
    // mkdir() makes one level and fails when the folder is already there, so a parent has to be
    // made before its children.
    if (!QDir().mkdir(path)) {
        if (error)
            *error = QStringLiteral("The folder “%1” could not be made.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    for (const Entry &entry : _entries) {
        const QString entryPath = path + QLatin1Char('/') + entry.name;
        if (!entry.folder)
            files.push_back({entryPath, &entry.contents, {}, false});
        else if (!entry.folder->makeFolders(entryPath, files, error))
            return false;
    }
    return true;
}
