#pragma once

#include "package/KPPersistentObject.h"

#include <QByteArray>

// A persistent reference to a file, as the Windows edition's documents and
// the HTML template definitions hold it: the path, the path relative to a
// base folder and, in Windows documents, possibly the file's bytes.
class KPFileHandle : public KPPersistentObject
{
    Q_OBJECT
public:
    Q_INVOKABLE KPFileHandle();

    bool setFilePath(const QString &path);
    const QString &filePath() const { return _filePath; }
    const QString &relativeFilePath() const { return _relativePath; }
    const QString &baseDir() const { return _baseDir; }
    const QByteArray &fileData() const { return _fileData; }
    bool hasFileData() const { return _hasFileData; }
    QString fileExtention() const;
    QString fileName() const;

    // Stored paths: "$MMCDIR" paths become media catalog references where
    // the catalog knows the file; "\" becomes "/".
    static QString removeTagFromFilePath(const QString &path);
    static QString addTagToFilePath(const QString &path) { return path; }
    QString getFilePathForWinImporting() const;
    bool updateRelativeFilePath(const QString &baseDir);

    bool saveToXMLElement(platform::XMLElement &element, bool recursive) const override;
    bool loadFromXMLElement(const platform::XMLElement &element) override;
    // A handle is read from Windows documents, never written into one.
    bool saveToStorage(KPBasePersistentStorage &storage, bool recursive) override;
    bool loadFromStorage(KPBasePersistentStorage &storage) override;

protected:
    void copyStateFrom(const KPPersistentObject &other) override;

private:
    QString _filePath;
    QString _relativePath;
    QString _baseDir;
    QByteArray _fileData;
    bool _hasFileData = false;
};
