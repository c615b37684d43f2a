// Embedded files: the entries of the package folder "Resources".
#include "package/KPDocumentPackage.h"

#include "foundation/KPStringPathExtension.h"
#include "foundation/QNZipArchive.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "platform/Assertion.h"

namespace {
namespace resourcesdetail {

    const QString localPrefix = QStringLiteral("local:");

    QString entryPath(const QString &name)
    {
        return KPDocumentPackage::resourcesFolder + QLatin1Char('/') + name;
    }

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

bool KPDocumentPackage::isInternalResource(const QString &reference)
{
    return reference.startsWith(resourcesdetail::localPrefix + resourcesFolder + QLatin1Char('/'));
}

const QSet<QString> &KPDocumentPackage::embeddedResources(KPDocumentNode &node)
{
    if (node._embeddedResources.isEmpty() && node._zipArchive) {
        const QStringList entries = node._zipArchive->contentsOfDirectoryAtPath(resourcesFolder);
        node._embeddedResources = QSet<QString>(entries.cbegin(), entries.cend());
    }
    return node._embeddedResources;
}

QByteArray KPDocumentPackage::internalResourceForName(const KPDocumentNode &node, const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    return dataNamed(node, resourcesdetail::entryPath(name));
}

void KPDocumentPackage::setInternalResource(
    KPDocumentNode &node, const QByteArray &data, const QString &name)
{
    ZT_ASSERT_PARAM(!data.isNull());
    ZT_ASSERT_PARAM(!name.isEmpty());
    setDataNamed(node, data, resourcesdetail::entryPath(name));
    node.notifyDocumentChange(QStringLiteral("embeddedResource"));
}

void KPDocumentPackage::removeInternalResourceForName(KPDocumentNode &node, const QString &name)
{
    ZT_ASSERT_PARAM(!name.isEmpty());
    removeDataNamed(node, resourcesdetail::entryPath(name));
    node.notifyDocumentChange(QStringLiteral("embeddedResource"));
}

QString KPDocumentPackage::addInternalResource(
    KPDocumentNode &node, const QByteArray &data, const QString &preferedName)
{
    ZT_ASSERT_PARAM(!data.isNull());
    ZT_ASSERT_PARAM(!preferedName.isEmpty());
    // Names come from files: no separator may survive, so an entry never
    // leaves the folder when it is extracted again.
    const QString clean = KPStringPathExtension::sanitizeFilename(preferedName);
    const qsizetype dot = clean.lastIndexOf(QLatin1Char('.'));
    QString base = dot > 0 ? clean.left(dot) : clean;
    QString extension = dot > 0 ? clean.mid(dot + 1) : QString();
    extension.truncate(140);
    const auto join = [](const QString &stem, const QString &ext) {
        return ext.isEmpty() ? stem : stem + QLatin1Char('.') + ext;
    };
    if (join(base, extension).size() > 150)
        base.truncate(149 - extension.size());
    if (base.count(QLatin1Char('.')) == base.size())
        base = QStringLiteral("resource");
    QString path = resourcesdetail::entryPath(join(base, extension));
    for (quint32 counter = 1; hasDataNamed(node, path); ++counter)
        path = resourcesdetail::entryPath(
            join(base + QStringLiteral("_%1").arg(counter, 3, 10, QLatin1Char('0')), extension));
    setDataNamed(node, data, path);
    node.notifyDocumentChange(QStringLiteral("embeddedResource"));
    return resourcesdetail::localPrefix + path;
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
    for (const QString &entry : std::as_const(node._embeddedResources)) {
        if (used.contains(entry.toLower()))
            paths.insert(entry);
    }
    return paths;
}
