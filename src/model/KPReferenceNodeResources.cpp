/*
 * Moves a reference's data between the document's host, the node's backpack and files on disk.
 * Detaching gathers the data and citations into the backpack before the host drops them, and
 * attaching hands them back and adopts the name the host returns. packResource turns an outside
 * file into an internal resource and unpackResource does the reverse, both switching the target
 * ref only after the data has been read or written. A copy edited outside is noticed by its
 * modification time and read back into the package.
 */
#include "model/KPReferenceNode.h"

#include "foundation/QNAlertPanel.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceMediaCatalog.h"
#include "model/KPReferenceNodeDetail.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
namespace referenceresourcesdetail {

    // Fills the first "%@" or "%ld" of a localized format.
    QString localizedFormat(const char *key, const QString &argument)
    {
        QString text = referencedetail::localized(key);
        // Just one directive is filled: the first "%@" if there is one, otherwise the first "%ld".
        // A text with neither comes back unchanged and the argument is dropped.
        for (const QLatin1String directive : { QLatin1String("%@"), QLatin1String("%ld") }) {
            const qsizetype at = text.indexOf(directive);
            if (at >= 0)
                return text.replace(at, directive.size(), argument);
        }
        return text;
    }

} // namespace referenceresourcesdetail
} // namespace

void KPReferenceNode::addReferenceToDocument()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    // Pairs with the release in removeReferenceFromDocument; the two have to stay balanced for the
    // host's answer there to mean anything.
    if (host && KPReferenceHost::isInternalResource(_targetRef))
        host->retainInternalResource(referencedetail::lastPathComponent(_targetRef));
    if (!host || _location != LocationFile || _subtype == SubtypeWeb)
        return;
    const QString id = uniqueId();
    // Removing first keeps a repeated call, such as the one from validateContent, from leaving the
    // folder of an older path registered under the same id.
    host->removeAdditionalFolderForReferenceId(id);
    host->addAdditionalFolderForFilePath(
        locateFileWithPath(referencedetail::afterFirstColon(_targetRef)), id);
}

// Returns the host's answer to the release, where detachFromDocumentNode takes 0 to mean that the
// entry can go. The result is also 0 without a host or for a target outside the package, so a
// caller has to rule those out itself.
int KPReferenceNode::removeReferenceFromDocument()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (!host)
        return 0;
    if (_location == LocationFile)
        host->removeAdditionalFolderForReferenceId(uniqueId());
    if (!KPReferenceHost::isInternalResource(_targetRef))
        return 0;
    return host->releaseInternalResource(referencedetail::lastPathComponent(_targetRef));
}

QVariantMap KPReferenceNode::dependedResources()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return KPNode::dependedResources();
    if (!KPReferenceHost::isInternalResource(_targetRef))
        return {};
    QVariantMap resources { { KPResourceDataKey,
        referencedetail::packageData(document, targetReferenceId()) } };
    if (KPReferenceHost *host = KPReferenceHost::of(document)) {
        const auto citations = host->citationsOwnedBy(uniqueId());
        // Deep copies are handed out, so the result does not depend on the citation nodes that
        // detachFromDocumentNode removes from the host afterwards.
        if (!citations.isEmpty())
            resources.insert(referencedetail::citationNodesKey,
                QVariant::fromValue(referencedetail::deepCopies(citations)));
    }
    return resources;
}

void KPReferenceNode::detachFromDocumentNode()
{
    KPDocumentNode *document = documentNode();
    if (!document)
        return;
    KPReferenceHost *host = KPReferenceHost::of(document);
    const bool internal = host && KPReferenceHost::isInternalResource(_targetRef);
    if (internal) {
        // This has to come before the release below: the bytes are read from the document's
        // package, and the entry may be deleted a few steps later. The citations can leave the
        // host only once their copies are in the backpack.
        backpack() = dependedResources();
        host->removeCitations(host->citationsOwnedBy(uniqueId()));
    }
    document->removeFromObservers(this);
    // The entry is deleted only when the release reports 0. The test of "internal" is needed as
    // well, because a target outside the package also yields 0.
    if (removeReferenceFromDocument() == 0 && internal)
        host->removeInternalResourceForName(referencedetail::lastPathComponent(_targetRef));
    if (_relatedLink)
        _relatedLink->detachFromDocumentNode();
    // The base class comes last because the steps above, removeReferenceFromDocument among them,
    // still find the host through documentNode().
    KPNode::detachFromDocumentNode();
}

void KPReferenceNode::attachToDocumentNode(KPDocumentNode *document)
{
    // Attaching again to the same document would retain the resource a second time with no release
    // to match.
    if (document == documentNode())
        return;
    // The base class goes first here, so that addReferenceToDocument finds the new document's host
    // through documentNode().
    KPNode::attachToDocumentNode(document);
    if (!document)
        return;
    addReferenceToDocument();
    if (_relatedLink)
        _relatedLink->attachToDocumentNode(document);
    KPReferenceHost *host = KPReferenceHost::of(document);
    QVariantMap &kept = backpack();
    if (host) {
        // take() also empties the backpack entry, so a later attach does not add the same
        // citations again.
        const auto citations
            = kept.take(referencedetail::citationNodesKey).value<referencedetail::NodeList>();
        const QString id = uniqueId();
        referencedetail::NodeList owned;
        for (const auto &citation : citations) {
            // Only citations owned by this node's present id go back. If the id has changed since
            // they were gathered, they are discarded.
            if (citation->stringPropertyOr("citation.owner", {}) == id)
                owned.append(citation);
        }
        if (!owned.isEmpty())
            host->addCitations(owned);
    }
    document->addToObservers(this);
    // Without a host the data stays in the backpack, ready for a later attach to a document that
    // has one.
    if (!host || !kept.contains(KPResourceDataKey))
        return;
    // The kept data always gets an entry of its own: an entry of the same
    // name may hold other data, or belong to the reference this one was
    // copied from, which removes it when it leaves.
    const QString name = referencedetail::lastPathComponent(_targetRef);
    const QString target
        = host->addInternalResource(kept.value(KPResourceDataKey).toByteArray(), name);
    // The ref follows the name the host returned, which may differ from the one asked for. Only
    // then is the backpack's copy of the data dropped.
    setTargetRef(target);
    kept.remove(KPResourceDataKey);
}

void KPReferenceNode::validateContent()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    // The folder is dropped whatever the location is now, so a node that no longer points at a
    // file leaves none behind.
    if (host)
        host->removeAdditionalFolderForReferenceId(uniqueId());
    if (_location == LocationFile && _subtype != SubtypeWeb) {
        const QString path = referencedetail::afterFirstColon(_targetRef);
        // A missing file is searched for again. The ref changes only when the search gives a
        // different path that exists; otherwise the old ref stays, and with it the record of where
        // the file was.
        if (!QFileInfo::exists(path)) {
            const QString located = locateFileWithPath(path);
            if (located != path && QFileInfo::exists(located))
                _targetRef = QStringLiteral("file:") + located;
        }
        addReferenceToDocument();
    }
    if (_relatedLink)
        _relatedLink->validateContent();
}

// External copies and packing -----------------------------------------------------------

void KPReferenceNode::takeBackExternalEdit()
{
    if (_externalPath.isEmpty())
        return;
    // An invalid time means the copy is gone, an equal one that it was not edited. The test is for
    // a difference rather than for a later time, so a file restored with an older date is read
    // back too.
    const QDateTime modified = QFileInfo(_externalPath).lastModified();
    if (!modified.isValid() || modified == _externalModifiedDate)
        return;
    KPDocumentNode *document = documentNode();
    KPReferenceHost *host = KPReferenceHost::of(document);
    QFile file(_externalPath);
    if (!host || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    // Undo is off during the replacement, so reading the edit back adds no step to the undo
    // history.
    document->disableUndo();
    host->setInternalResource(data, referencedetail::lastPathComponent(_targetRef));
    document->enableUndo();
    // Recorded only after the file was opened and read, so a copy that could not be opened is
    // tried again on the next call.
    _externalModifiedDate = modified;
}

void KPReferenceNode::packResource()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    if (!host)
        return;
    QString path;
    if (_location == LocationFile) {
        if (_packAsReference)
            return;
        path = locateFileWithPath(referencedetail::afterFirstColon(_targetRef));
        if (!referencedetail::isRegularFile(path))
            return;
        // A file of exactly the limit is still packed. The message shows the limit shifted right
        // by 20 bits, which turns bytes into megabytes: 10485760 becomes 10.
        if (QFileInfo(path).size() > maximumPackedFileSize) {
            QNRunAlertPanel(referenceresourcesdetail::localizedFormat(
                                "Attachment %@ can not be stored within the document.",
                                QFileInfo(path).fileName()),
                referenceresourcesdetail::localizedFormat(
                    "Exceeded the limit on file size (%@) that can be packaged.",
                    referenceresourcesdetail::localizedFormat(
                        "%ld Mb", QString::number(maximumPackedFileSize >> 20))),
                referencedetail::localized("OK"));
            // Offered once: the file stays a reference from now on.
            _packAsReference = true;
            return;
        }
    } else if (_location == LocationMediaCatalog) {
        path = KPReferenceMediaCatalog::shared()->filePathForId(targetReferenceId());
        if (!referencedetail::isRegularFile(path))
            return;
    } else {
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    // After a read error the data may be cut short, so the target stays on the outside file.
    if (file.error() != QFileDevice::NoError)
        return;
    // The returns above leave the target as it was, so a caller can tell from the location whether
    // packing worked, as valueToWrite does for catalog items.
    setTargetRef(host->addInternalResource(data, QFileInfo(path).fileName()));
}

void KPReferenceNode::unpackResource()
{
    KPReferenceHost *host = KPReferenceHost::of(documentNode());
    // A packed document keeps its resources inside, so nothing is extracted for it.
    if (!host || host->isDocumentPacked() || _location != LocationLocal)
        return;
    if (KPReferenceHost::isInternalResource(_targetRef)) {
        const QString folder = host->pathForExtractingInternalResources();
        if (folder.isEmpty())
            platform::failedParameterAssertion("Path for extracting not found", __FILE__, __LINE__);
        // Only a plain file name is taken from the document, so the file
        // lands in the folder whatever the ref holds.
        const QString name = referencedetail::lastPathComponent(_targetRef);
        if (host->hasInternalResourceForName(name)) {
            const QString path = QDir(folder).filePath(name);
            QSaveFile file(path);
            // The ref is switched and the entry removed only after the file is committed, so a
            // failed write leaves the data in the package. The name was taken beforehand because
            // setTargetRef changes the ref it came from.
            if (file.open(QIODevice::WriteOnly)
                && file.write(host->internalResourceForName(name)) >= 0
                && platform::commitSaveFile(file)) {
                setTargetRef(QStringLiteral("file:") + path);
                host->removeInternalResourceForName(name);
            }
        }
    }
    // An empty path makes takeBackExternalEdit return at once, so the old external copy is no
    // longer read back.
    if (!_externalPath.isEmpty())
        setExternalPath({});
}

void KPReferenceNode::setExternalPath(const QString &path)
{
    _externalPath = path;
    // This time is the baseline for takeBackExternalEdit, so the file has to be complete before
    // its path is set. Clearing the path resets the time and sends no change notice.
    _externalModifiedDate = path.isEmpty() ? QDateTime() : QFileInfo(path).lastModified();
    if (!path.isEmpty())
        notifyChange(QStringLiteral("externalPath"));
}
