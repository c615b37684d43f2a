#pragma once

#include "platform/Error.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class KPDocumentNode;

// An importer of a document type the package reader does not read itself:
// the older package and other programs' files. The import layer registers
// one factory per class and type; opening a file of a registered type tries
// them in registration order and takes the first that accepts the data.
//
//     KPDocumentImporter::registerForType(QStringLiteral("Outliner Document"),
//         QStringLiteral("i_outliner"), [] { return std::make_unique<OutlinerImporter>(); });
//
// Main thread only.
class KPDocumentImporter
{
public:
    using Factory = std::function<std::unique_ptr<KPDocumentImporter>()>;

    KPDocumentImporter() = default;
    virtual ~KPDocumentImporter();
    Q_DISABLE_COPY_MOVE(KPDocumentImporter)

    // Appends a factory to the type's list; the first registration of a type
    // names its icon.
    static void registerForType(const QString &type, const QString &iconName, Factory factory);
    // Drops every factory of the type.
    static void unregisterType(const QString &type);
    static QStringList supportedTypes();
    // The icon of the type's first registration; empty when none.
    static QString iconNameForType(const QString &type);
    // The first importer of the type that accepts the data; none with the
    // error of the last refusal (or none) otherwise. An importer that accepts
    // but leaves an error behind is dropped, and the lookup gives that error.
    static std::unique_ptr<KPDocumentImporter> importerWithDocumentData(
        const QByteArray &data, const QString &type, platform::Error *outError);

    // Keeps the data when isValidSourceData accepts it; "Data is invalid"
    // when it refuses without saying why.
    bool setSourceData(const QByteArray &data, platform::Error *outError);
    virtual bool isValidSourceData(const QByteArray &data, platform::Error *outError) = 0;
    // Builds the document node from the source data; may throw. Null with
    // lastError() set on failure.
    virtual std::shared_ptr<KPDocumentNode> generateDocumentNode() = 0;

    // A modal options panel the reader runs before the import; none here.
    virtual std::function<void()> settingsPanel() { return {}; }
    virtual bool isExternalResourceFolderNeeded() const { return false; }
    void setExternalResourcePath(const QString &path) { _externalResourcePath = path; }
    const QString &externalResourcePath() const { return _externalResourcePath; }
    // The folder of the file being imported: the importer reads the local
    // files the source names only under it and the resource folder.
    void setSourceFolder(const QString &path) { _sourceFolder = path; }
    const QString &sourceFolder() const { return _sourceFolder; }
    // The name the source is known by: the document's name without extension.
    void setSourceName(const QString &name) { _sourceName = name; }
    const QString &sourceName() const { return _sourceName; }

    // A node the importer already holds (generated earlier or handed in).
    virtual std::shared_ptr<KPDocumentNode> documentNode() { return _documentNode; }
    // 0 until an import fails; -1 after a failed generation.
    int status() const { return _status; }
    qint32 preferedDocumentLayout() const { return _preferedDocumentLayout; }
    double progress() const { return _progress; }
    const platform::Error &lastError() const { return _lastError; }

protected:
    const QByteArray &sourceData() const { return _sourceData; }

    std::shared_ptr<KPDocumentNode> _documentNode;
    qint32 _preferedDocumentLayout = 0;
    int _status = 0;
    double _progress = 0;
    platform::Error _lastError;

private:
    QByteArray _sourceData;
    QString _externalResourcePath;
    QString _sourceFolder;
    QString _sourceName;
};
