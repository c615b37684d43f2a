#pragma once

#include "package/KPDocumentImporter.h"

#include <QSizeF>

#include <memory>

class KPBinPersistentStorageManager;
class KPPersistentObjectManager;
class KPWINDocumentNode;
class KPWINTimeType;

// Opens a map saved by the program's Windows edition: the repository's
// "KipselData" section (or, for bytes without a repository header, the
// bytes themselves) is read as an object graph, which is then converted
// into a new document node. A damaged file is refused with "failed to
// parse Windows document file" and what was wrong where.
class KPWINDocumentImporter : public KPDocumentImporter
{
public:
    static const QString WindowsDocumentType; // "Kipsel Windows Document"
    static QString iconName() { return QStringLiteral("i_kpp"); }
    static void registerImporter();

    KPWINDocumentImporter();
    ~KPWINDocumentImporter() override;

    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override;
    std::shared_ptr<KPDocumentNode> generateDocumentNode() override;

    static int timeScaleTypeFromWINTimeType(const KPWINTimeType *timeType);

private:
    bool loadGraph(const QByteArray &data, QString *reason);

    std::unique_ptr<KPPersistentObjectManager> _pom;
    std::unique_ptr<KPBinPersistentStorageManager> _binStorageManager;
    KPWINDocumentNode *_winDocumentNode = nullptr;
    QSizeF _documentSize;
    int _timeScaleType = 0;
    bool _mindMapDocument = false;
    bool _generating = false;
};
