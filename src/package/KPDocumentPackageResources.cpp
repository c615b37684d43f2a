// Embedded files: the entries of the package folder "Resources".
#include "package/KPDocumentPackage.h"

#include "foundation/QNLogger.h"
#include "foundation/zip/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "platform/Assertion.h"

namespace {
namespace resourcesdetail {

    const QString localPrefix = QStringLiteral("local:");

    // Names are collected in lower case without the prefix: "local:Photo.PNG" is stored as
    // "photo.png", and whoever looks a name up must lower it too. The function then follows the
    // related links one by one until it meets a null one, so a chain must not lead back to itself.
    void addUsed(QSet<QString> &used, const KPReferenceNode *reference)
    {
        if (!reference)
            return;
        const QString &target = reference->targetRef();
        if (target.startsWith(localPrefix))
            used.insert(target.mid(localPrefix.size()).toLower());
        addUsed(used, reference->relatedLink().get());
    }

    bool isEmbedded(const KPReferenceNode *reference)
    {
        return reference && reference->targetLocation() == KPReferenceNode::LocationLocal;
    }

    // The objects found, each once, in the order found.
    struct Census
    {
        // Plain pointers: the census owns nothing, and the nodes must outlive the list that is
        // handed out.
        QList<KPNode *> objects;
        QSet<const KPNode *> seen;

        void add(KPNode *object)
        {
            // Null is ignored, so the result of embeddedIconForCensus() can be passed in without a
            // check.
            if (object && !seen.contains(object)) {
                seen.insert(object);
                objects.append(object);
            }
        }
    };

} // namespace resourcesdetail
} // namespace

// The storing operations are the model's reference host's, which the
// reference nodes use too; these are the package's names for them.
bool KPDocumentPackage::isInternalResource(const QString &reference)
{
    return KPReferenceHost::isInternalResource(reference);
}

const QSet<QString> &KPDocumentPackage::embeddedResources(KPDocumentNode &node)
{
    // The names are listed from the archive on first use. An empty set counts as not yet listed,
    // so the folder is read again on each call until it yields something; once the set holds
    // names, the archive is not consulted here.
    if (node._embeddedResources.isEmpty() && node._zipArchive) {
        const QStringList entries = node._zipArchive->contentsOfDirectoryAtPath(resourcesFolder);
        node._embeddedResources = QSet<QString>(entries.cbegin(), entries.cend());
    }
    return node._embeddedResources;
}

QByteArray KPDocumentPackage::internalResourceForName(KPDocumentNode &node, const QString &name)
{
    return node.internalResourceForName(name);
}

void KPDocumentPackage::setInternalResource(
    KPDocumentNode &node, const QByteArray &data, const QString &name)
{
    // Only null data is refused. An empty but non-null array passes, so an entry of zero length is
    // allowed.
    ZT_ASSERT_PARAM(!data.isNull());
    node.setInternalResource(data, name);
}

void KPDocumentPackage::removeInternalResourceForName(KPDocumentNode &node, const QString &name)
{
    node.removeInternalResourceForName(name);
}

QString KPDocumentPackage::addInternalResource(
    KPDocumentNode &node, const QByteArray &data, const QString &preferedName)
{
    ZT_ASSERT_PARAM(!data.isNull());
    ZT_ASSERT_PARAM(!preferedName.isEmpty());
    return node.addInternalResource(data, preferedName);
}

// First collects every name the content refers to, then walks the archive's resource folder and
// keeps the entries that are in use. The result has the archive's spelling: a reference to
// "local:Photo.PNG" and an entry "photo.png" give "photo.png". A reference without an entry adds
// nothing, and without an archive the set is empty.
QSet<QString> KPDocumentPackage::internalResourcePaths(KPDocumentNode &node)
{
    QSet<QString> used;
    for (KPBranchNode *branch : node.allBranches()) {
        for (const auto &attachment : branch->attachments())
            resourcesdetail::addUsed(used, attachment.get());
        for (const auto &note : branch->textnotes()) {
            resourcesdetail::addUsed(used, note.get());
            // The pictures a note's text includes, until the note is read.
            if (auto *comment = qobject_cast<KPCommentNode *>(note.get()))
                for (const auto &link : comment->relatedLinks())
                    resourcesdetail::addUsed(used, link.get());
        }
        resourcesdetail::addUsed(used, branch->picture().get());
    }
    for (const auto &picture : node._pictures)
        resourcesdetail::addUsed(used, qobject_cast<KPReferenceNode *>(picture.get()));
    for (const auto &icon : node._iconItems)
        resourcesdetail::addUsed(used, qobject_cast<KPReferenceNode *>(icon.get()));
    QSet<QString> paths;
    if (!node._zipArchive)
        return paths;
    for (const QString &entry : node._zipArchive->contentsOfDirectoryAtPath(resourcesFolder)) {
        // Being listed and used is not enough; the package must also report data under that name.
        if (used.contains(entry.toLower()) && hasDataNamed(node, entry))
            paths.insert(entry);
    }
    return paths;
}

// Looks in the node first, so an icon it already holds is returned without the library and without
// a warning. If no library is installed the answer is null with no warning either, as nothing can
// then be said about the icon being absent.
KPNode *KPDocumentPackage::embeddedIconForCensus(
    KPDocumentNode &node, const QString &icon, KPNode *user, bool embedIcons)
{
    if (KPNode *held = node.iconItemForId(icon))
        return held;
    KPDocumentIconsStorage *library = KPDocumentIconsStorage::installed();
    if (!library)
        return nullptr;
    // Runs once per use, not once per icon: three branches with the same absent icon log three
    // lines and add three warnings, each carrying its own user object.
    if (!library->hasIconForName(icon)) {
        const bool legend = qobject_cast<KPLegendNode *>(user) != nullptr;
        QNLogger::logger(QStringLiteral("app"))->warning(
            (legend ? QStringLiteral("Legend uses icon: '%1'") : QStringLiteral("DOCUMENT uses icon: '%1'"))
                .arg(icon));
        const QString key = legend ? QStringLiteral("LegengUsesAbsentIcon: %@")
                                   : QStringLiteral("BranchUsesAbsentIcon: %@");
        node.addWarning(KPWarning::warningWithTitle(QStringLiteral("Contents"),
            KPWarningMessage(key).replace(QLatin1String("%@"), icon), &node,
            { { QStringLiteral("absentIcon"), icon },
                { QStringLiteral("object"), QVariant::fromValue<QObject *>(user) } }));
        return nullptr;
    }
    // With embedIcons false a library icon gives null and so does not appear in the census.
    return embedIcons ? embedLibraryIconUnrecorded(node, icon) : nullptr;
}

// With embedIcons true this is more than a query, because library icons the node does not hold are
// passed on for embedding. Pass false just to look. An object met several times is listed once, at
// its first place.
QList<KPNode *> KPDocumentPackage::internalResources(KPDocumentNode &node, bool embedIcons)
{
    using resourcesdetail::isEmbedded;
    resourcesdetail::Census census;
    for (KPBranchNode *branch : node.allBranches()) {
        for (const auto &attachment : branch->attachments()) {
            if (isEmbedded(attachment.get()))
                census.add(attachment.get());
        }
        for (const auto &note : branch->textnotes()) {
            if (auto *comment = qobject_cast<KPCommentNode *>(note.get())) {
                // The links of a note are added without the isEmbedded() test that attachments and
                // branch pictures have to pass; the document's own pictures below are treated the
                // same way.
                for (const auto &link : comment->relatedLinks())
                    census.add(link.get());
            }
        }
        if (isEmbedded(branch->picture().get()))
            census.add(branch->picture().get());
        for (const QString &icon : branch->icons())
            census.add(embeddedIconForCensus(node, icon, branch, embedIcons));
    }
    for (const auto &picture : node._pictures)
        census.add(picture.get());
    for (const auto &item : node._legendItems) {
        auto *legend = qobject_cast<KPLegendNode *>(item.get());
        // Legend items of other types are skipped, so icon() is asked only of icon items.
        if (legend && legend->type() == KPLegendNode::IconItem)
            census.add(embeddedIconForCensus(node, legend->icon(), legend, embedIcons));
    }
    return census.objects;
}

// Looks at the attachments of branches only; linked pictures are not listed. The pointers stay
// owned by their branches.
QList<KPReferenceNode *> KPDocumentPackage::externalResources(KPDocumentNode &node)
{
    QList<KPReferenceNode *> linked;
    for (KPBranchNode *branch : node.allBranches()) {
        for (const auto &attachment : branch->attachments()) {
            if (attachment->targetLocation() == KPReferenceNode::LocationFile)
                linked.append(attachment.get());
        }
    }
    return linked;
}
