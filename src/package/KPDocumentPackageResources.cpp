// Embedded files: the entries of the package folder "Resources".
#include "package/KPDocumentPackage.h"

#include "foundation/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"

namespace {
namespace resourcesdetail {

    const QString localPrefix = QStringLiteral("local:");

    void addUsed(QSet<QString> &used, const KPReferenceNode *reference)
    {
        if (!reference)
            return;
        const QString &target = reference->targetRef();
        if (target.startsWith(localPrefix))
            used.insert(target.mid(localPrefix.size()).toLower());
        addUsed(used, reference->relatedLink().get());
    }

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

QSet<QString> KPDocumentPackage::internalResourcePaths(KPDocumentNode &node)
{
    QSet<QString> used;
    for (KPBranchNode *branch : node.allBranches()) {
        for (const auto &attachment : branch->attachments())
            resourcesdetail::addUsed(used, attachment.get());
        for (const auto &note : branch->textnotes())
            resourcesdetail::addUsed(used, note.get());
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
        if (used.contains(entry.toLower()) && hasDataNamed(node, entry))
            paths.insert(entry);
    }
    return paths;
}
