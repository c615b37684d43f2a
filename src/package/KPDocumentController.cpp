/*
 * Opens files into documents, tracks which are open and which is current, and keeps one stored
 * list of recent paths. openDocument reuses a document already open for the file; otherwise it
 * makes one of the fitting class, reads it, takes ownership, registers it and notes the path. The
 * open list and the current document are weak pointers, so a document deleted elsewhere turns null
 * and readers skip it. Whether the current document is a style template decides which recent paths
 * and open filters are given.
 */
#include "package/KPDocumentController.h"

#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "package/KPDocument.h"
#include "package/ZTStyleTemplateDocument.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>

const QString KPDocumentController::recentChangedNotification
    = QStringLiteral("KPDocumentControllerRecentWereChangedNotification");

namespace {
namespace controllerdetail {

    const QString recentKey = QStringLiteral("KPRecentDocuments");

    // Only the last suffix counts, in any letter case: "Map.backup.STYLES" is a style file,
    // "styles.ztdx" is not. The file need not exist.
    bool isStyleFile(const QString &path)
    {
        return QFileInfo(path).suffix().toLower() == QLatin1String("styles");
    }

    // The controller whose documents a selection's string form is read
    // against: the latest made, until it goes.
    const KPDocumentController *openDocumentsSource = nullptr;

} // namespace controllerdetail
} // namespace

KPDocumentController::KPDocumentController(QObject *parent)
    : QObject(parent)
{
    // Topics dragged between rows, or between the windows of two open
    // documents, travel as a selection's string, which names the document.
    controllerdetail::openDocumentsSource = this;
    // The callback holds a bare pointer to this controller, so it must be withdrawn before the
    // controller goes; the destructor does that. It asks documents() at every call, so it follows
    // openings and closings without being set again.
    KPSelection::setOpenDocuments([this] {
        QList<KPDocumentNode *> nodes;
        for (KPDocument *document : documents())
            nodes.append(document->documentNode());
        return nodes;
    });
}

KPDocumentController::~KPDocumentController()
{
    // A controller made later has put its own callback in place; clearing it here would cut that
    // one off.
    if (controllerdetail::openDocumentsSource != this)
        return;
    controllerdetail::openDocumentsSource = nullptr;
    KPSelection::setOpenDocuments({});
}

KPDocument *KPDocumentController::documentForFileName(const QString &path) const
{
    // Both sides are made absolute before comparing: with the working folder /maps, "a.ztdx" finds
    // a document named "/maps/a.ztdx". The comparison is by text, so a link and its target count
    // as different files.
    const QString wanted = QFileInfo(path).absoluteFilePath();
    for (const auto &document : _documents) {
        if (document && QFileInfo(document->fileName()).absoluteFilePath() == wanted)
            return document;
    }
    return nullptr;
}

KPDocument *KPDocumentController::openDocument(const QString &path, platform::Error *outError,
    const std::function<bool(const QString &)> &useAutosave, const QString &type)
{
    // For a file already open, the type and useAutosave play no part and nothing is read again.
    if (KPDocument *open = documentForFileName(path)) {
        noteNewRecentDocument(path);
        return open;
    }
    // A style file is a style whatever kind the caller took it for.
    const QString kind = type == KPDocument::ZentalyDocumentType ? KPDocument::typeForFile(path) : type;
    // Held by unique_ptr until the read has succeeded, so the early return below frees a document
    // that could not be read.
    std::unique_ptr<KPDocument> read = makeDocumentOfType(kind);
    // Style templates keep no autosaved copies.
    const QString autosaved
        = read->autosavesInPlace() ? KPDocument::newerAutosavedCopy(path) : QString();
    // Without a useAutosave callback the saved file is read and the newer copy stays on disk,
    // since the discarding branch below needs a callback too.
    const bool fromAutosave = !autosaved.isEmpty() && useAutosave && useAutosave(autosaved);
    // The kind was settled from the original path and holds for the autosaved copy as well.
    if (!read->readFromFile(fromAutosave ? autosaved : path, kind, outError))
        return nullptr;
    // A damaged package opens as an untitled copy and keeps no file name.
    if (!read->fileName().isEmpty())
        read->setFileName(QFileInfo(path).absoluteFilePath());
    if (fromAutosave) {
        read->adoptAutosave(autosaved, QFileInfo(path).absoluteFilePath());
        // Recovered content differs from the saved file, so the document has to count as changed.
        read->updateChangeCount();
    } else if (!autosaved.isEmpty() && useAutosave) {
        // The user chose the saved document: the copy's changes are dropped,
        // not offered again at every opening.
        KPDocument::discardAutosavedCopy(autosaved);
    }
    // Nothing can fail from here on. Ownership passes to the controller as QObject parent, which
    // deletes the document with itself unless it goes earlier.
    KPDocument *document = read.release();
    document->setParent(this);
    addDocument(document);
    noteNewRecentDocument(path);
    return document;
}

void KPDocumentController::addDocument(KPDocument *document)
{
    // Adding a document twice only makes it current again, and null only clears the current one.
    // Ownership is not taken here; openDocument sets the parent itself.
    if (document && !_documents.contains(document))
        _documents.append(document);
    setCurrentDocument(document);
}

void KPDocumentController::removeDocument(KPDocument *document)
{
    // The document leaves the list but is not deleted. It has to go before the successor is
    // picked: with A, B, C open and C current, removing C makes B current, while removing A leaves
    // C.
    _documents.removeAll(document);
    if (_current == document)
        setCurrentDocument(_documents.isEmpty() ? nullptr : _documents.constLast().data());
}

void KPDocumentController::setCurrentDocument(KPDocument *document)
{
    // The old state must be read before _current changes, as the two are compared to tell whether
    // another recent list is now offered.
    const bool styles = currentIsStyleTemplate();
    _current = document;
    if (currentIsStyleTemplate() != styles)
        platform::NotificationCenter::defaultCenter().post(recentChangedNotification, this);
}

QList<KPDocument *> KPDocumentController::documents() const
{
    QList<KPDocument *> open;
    for (const auto &document : _documents) {
        if (document)
            open.append(document);
    }
    return open;
}

QStringList KPDocumentController::documentClassNames() const
{
    const QString styleTemplate = QString::fromLatin1(ZTStyleTemplateDocument::staticMetaObject.className());
    if (currentIsStyleTemplate())
        return { styleTemplate };
    return { QString::fromLatin1(KPDocument::staticMetaObject.className()), styleTemplate };
}

std::unique_ptr<KPDocument> KPDocumentController::makeDocumentOfType(const QString &type)
{
    // Any type other than the style type, an unknown one included, gives a plain KPDocument, so
    // the result is never null.
    if (type == KPDocument::ZentalyStyleType)
        return std::make_unique<ZTStyleTemplateDocument>();
    return std::make_unique<KPDocument>();
}

QStringList KPDocumentController::openPanelNameFilters() const
{
    QStringList filters;
    for (const QString &name : documentClassNames()) {
        if (name == QLatin1String(ZTStyleTemplateDocument::staticMetaObject.className()))
            filters << tr("Zentaly Styles (*.styles)");
        else
            // Every kind an open reads, the program's own first; File > Import
            // reads the same kinds one type at a time.
            filters << tr("All Documents (*.ztdx *.zttx *.ztd *.kpd *.kpp *.xml *.docx *.docm "
                          "*.pptx *.mmap *.xmmap *.mm *.opml)")
                    << tr("Zentaly Document (*.ztdx)") << tr("Zentaly Template (*.zttx)");
    }
    return filters;
}

bool KPDocumentController::currentIsStyleTemplate() const
{
    // No current document, a deleted one or one without a node all count as not being a style
    // template.
    return _current && _current->documentNode() && _current->documentNode()->isStyleTemplate();
}

QStringList KPDocumentController::recentDocumentURLs() const
{
    const bool styles = currentIsStyleTemplate();
    QStringList chosen;
    for (const QString &path :
        platform::UserDefaults::standard().stringArray(controllerdetail::recentKey)) {
        // One comparison serves both lists: with styles false, "a.ztdx" is kept and "b.styles"
        // left out; with styles true it is the other way round.
        if (controllerdetail::isStyleFile(path) == styles)
            chosen.append(path);
    }
    return chosen;
}

void KPDocumentController::noteNewRecentDocument(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList recent = platform::UserDefaults::standard().stringArray(controllerdetail::recentKey);
    // Removing first keeps each path once: noting B in A, B, C gives B, A, C.
    recent.removeAll(absolute);
    recent.prepend(absolute);
    // The limit covers style files and other files together, as they share one stored list. A new
    // path on a full list makes 21 entries, and the oldest goes whatever its kind.
    while (recent.size() > maximumRecentDocuments)
        recent.removeLast();
    storeRecent(recent);
}

void KPDocumentController::clearRecentDocuments()
{
    // Empties the whole stored list, style files and others alike, whichever of them is being
    // offered.
    storeRecent({});
}

void KPDocumentController::storeRecent(const QStringList &recent)
{
    // Stored before the announcement, so that observers who read the list again get the new one.
    platform::UserDefaults::standard().setObject(controllerdetail::recentKey, recent);
    platform::NotificationCenter::defaultCenter().post(recentChangedNotification, this);
}
