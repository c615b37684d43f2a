/*
 * Reads a Windows edition document into an object graph and converts that graph into a document
 * node. The work comes in two calls that share the members: isValidSourceData() loads the graph
 * and keeps it, then generateDocumentNode() converts what was kept. loadGraph() unwraps the
 * repository if there is one, loads the stream, picks the document object and notes its node, size
 * and time scale. After a failed load the graph is dropped, so a later conversion returns nothing.
 */
#include "winedition/KPWINDocumentImporter.h"

#include "model/KPDocumentNode.h"
#include "package/KPBinPersistentStorageManager.h"
#include "package/KPPersistentObjectManager.h"
#include "winedition/KPWINMapConversion.h"
#include "winedition/KPWINObjectModel.h"
#include "winedition/KPWINRepository.h"

#include <algorithm>

const QString KPWINDocumentImporter::WindowsDocumentType = QStringLiteral("Kipsel Windows Document");

void KPWINDocumentImporter::registerImporter()
{
    // The factory makes a new importer on each call, so the graph and flags of one import are not
    // shared with another.
    KPDocumentImporter::registerForType(WindowsDocumentType, iconName(),
                                        [] { return std::make_unique<KPWINDocumentImporter>(); });
}

KPWINDocumentImporter::KPWINDocumentImporter()
{
    // Done in the constructor so that the classes are registered before this importer loads a
    // graph.
    KPWINObjectModel::registerClasses();
}

// Members would be destroyed in reverse order of declaration, the storage manager first, so the
// order is set by hand.
KPWINDocumentImporter::~KPWINDocumentImporter()
{
    // The objects refer to the storage manager while they go.
    _pom.reset();
    _binStorageManager.reset();
}

// Maps the class label stored with the time type to a number, for example "CTimeTypeWeekly" to 2.
// A null type and an unknown label both give 0.
int KPWINDocumentImporter::timeScaleTypeFromWINTimeType(const KPWINTimeType *timeType)
{
    if (!timeType)
        return 0;
    const QString &label = timeType->originalStorageLabel();
    if (label == u"CTimeTypeDaily")
        return 1;
    if (label == u"CTimeTypeWeekly")
        return 2;
    if (label == u"CTimeTypeHistoric")
        return 3;
    if (label == u"CTimeTypeGeological")
        return 4;
    return 0;
}

bool KPWINDocumentImporter::loadGraph(const QByteArray &data, QString *reason)
{
    // Cleared first because it points to a node of the previous graph; it stays null if this load
    // fails.
    _winDocumentNode = nullptr;
    _binStorageManager.reset();
    _pom = std::make_unique<KPPersistentObjectManager>(KPPersistentObjectManager::winDocumentImportFactory());
    _binStorageManager = std::make_unique<KPBinPersistentStorageManager>(_pom.get());

    QByteArray stream = data;
    // Bytes with a repository header are a repository: a damaged one is
    // refused rather than read as a bare stream, which any bytes beginning
    // with a zero word would pass as an empty map.
    if (KPWINRepository::hasRepositoryHeader(data)) {
        KPWINRepository repository;
        if (repository.load(data) != KPWINRepository::Loaded) {
            *reason = repository.errorString();
            return false;
        }
        const auto section = repository.loadSectionForName(QStringLiteral("KipselData"));
        if (!section) {
            *reason = repository.errorString();
            return false;
        }
        // From here on a repository's section and a bare stream are treated alike.
        stream = *section;
    }
    if (!_binStorageManager->loadFromData(stream, false)) {
        *reason = _binStorageManager->errorString();
        return false;
    }

    QList<KPPersistentObject *> documents = _pom->getObjectsByType(KPWINBaseDoc::staticMetaObject);
    if (documents.isEmpty()) {
        *reason = QStringLiteral("no document object in the graph");
        return false;
    }
    // The file order is gone by now; the smallest id keeps the choice
    // the same from run to run.
    std::sort(documents.begin(), documents.end(),
              [](const KPPersistentObject *a, const KPPersistentObject *b) { return a->objectId() < b->objectId(); });
    if (documents.size() > 1)
        qWarning("Windows document file holds %d document objects; the first is read", int(documents.size()));
    auto *document = static_cast<KPWINBaseDoc *>(documents.first());
    // A plain pointer that isn't owned here, so the graph has to be kept until the conversion is
    // done.
    _winDocumentNode = kp_checked_cast<KPWINDocumentNode>(document->documentNode());
    // Set anew on each load, since the same importer may be given other data. Only a mind map
    // document supplies a size.
    _mindMapDocument = false;
    if (auto *mindMap = qobject_cast<KPWINMindMapBaseDoc *>(document)) {
        _documentSize = mindMap->documentSize();
        _mindMapDocument = true;
    }
    _timeScaleType = timeScaleTypeFromWINTimeType(document->timeType());
    return true;
}

bool KPWINDocumentImporter::isValidSourceData(const QByteArray &data, platform::Error *outError)
{
    QString reason;
    if (loadGraph(data, &reason))
        return true;
    // Without _pom, generateDocumentNode() returns an empty pointer, so a refused file can't be
    // converted.
    _pom.reset();
    _binStorageManager.reset();
    // The reason from loadGraph() ends the longer text: "failed to parse Windows document file: no
    // document object in the graph".
    platform::setError(outError, QStringLiteral("KPWINDocumentImporter"), 1,
                       QStringLiteral("failed to parse Windows document file"),
                       QStringLiteral("failed to parse Windows document file: %1").arg(reason));
    return false;
}

std::shared_ptr<KPDocumentNode> KPWINDocumentImporter::generateDocumentNode()
{
    // Needs an earlier successful isValidSourceData(). The flag makes a call that arrives during a
    // running conversion return empty instead of starting a second one.
    if (!_pom || _generating)
        return {};
    _generating = true;
    KPWINMapConversion conversion;
    conversion.embeddedFileFolder = sourceFolder();
    conversion.documentSize = _documentSize;
    conversion.timeScaleType = _timeScaleType;
    conversion.mindMapDocument = _mindMapDocument;
    // The graph is not released afterwards, so a later call converts it again and replaces
    // _documentNode.
    _documentNode = conversion.convert(_winDocumentNode);
    _generating = false;
    return _documentNode;
}
