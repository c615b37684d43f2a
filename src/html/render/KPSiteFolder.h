#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <vector>

// A web site held in memory until it is written: files and folders by name.
// Each name is one path component that cannot climb out of its folder, and
// names differ without regard to case, so a site written to a
// case-insensitive disk loses no file.
class KPSiteFolder
{
public:
    // A single file name made of `name`: separators and control characters
    // become "_", a leading dot too (no "..", no hidden or server control
    // files), at most 200 UTF-8 bytes; "untitled" for nothing.
    static QString safeComponent(const QString &name);
    static bool isSafeComponent(const QString &name);

    // False (nothing changed) for an unsafe name or one already taken.
    bool addRegularFile(const QString &name, const QByteArray &contents);
    // The folder of that name, made on first use; null when a file has it
    // or the name is unsafe.
    KPSiteFolder *folder(const QString &name);
    bool contains(const QString &name) const;
    const QByteArray *file(const QString &name) const;
    const KPSiteFolder *subfolder(const QString &name) const;
    QStringList fileNames() const;
    QStringList folderNames() const;

    // Makes `path` (which must not exist yet) and writes everything below
    // it; files are opened as new ones only, so nothing outside is ever
    // reached through a link. False with the reason in `error`.
    bool writeToPath(const QString &path, QString *error = nullptr) const;

private:
    struct PendingFile
    {
        QString path;
        const QByteArray *contents = nullptr;
        QString error;
        bool failed = false;
    };
    bool writeInto(const QString &path, QString *error) const;
    bool makeFolders(const QString &path, std::vector<PendingFile> &files, QString *error) const;
    static QString key(const QString &name) { return name.toCaseFolded(); }

    struct Entry
    {
        QString name;
        QByteArray contents;
        std::shared_ptr<KPSiteFolder> folder;
    };
    QMap<QString, Entry> _entries;
};
