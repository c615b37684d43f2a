/*
 * Keeps a document's embedded files in the package folder Resources and counts the references that
 * use them. File names pass through one check that admits plain names only, and lookups go through
 * a search that skips entries marked removed. Methods that change the archive then notify the
 * document. The user counts are kept apart from the archive: a caller takes a count, gives it
 * back, and removes the file itself once none are left. The citation and task methods are defaults
 * that hold nothing.
 */
#include "model/KPReferenceHost.h"

#include "foundation/system/KPStringPathExtension.h"
#include "foundation/text/UniqueIds.h"
#include "foundation/zip/QNZipArchive.h"
#include "foundation/zip/QNZipArchiveItem.h"
#include "model/KPDocumentNode.h"
#include "platform/Assertion.h"

namespace {
namespace referencehostdetail {

    const QString &resourcesFolder()
    {
        static const QString folder = QStringLiteral("Resources/");
        return folder;
    }

    bool isPlainFileName(const QString &name)
    {
        return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
            && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'));
    }

    // The preferred name cut to the lengths file systems take and cleaned of
    // characters they refuse, split into base name and extension.
    std::pair<QString, QString> cleanedName(const QString &preferedName)
    {
        QString name = KPStringPathExtension::sanitizeFilename(preferedName);
        if (!isPlainFileName(name))
            name = UniqueIds::uniqueId();
        // A dot at the very start does not split, so ".profile" is a base name without extension.
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        QString base = dot > 0 ? name.left(dot) : name;
        QString extension = dot > 0 ? name.mid(dot + 1).left(140) : QString();
        // Base, dot and extension fit in 150 characters together: "plan.pdf" leaves 146 for the
        // base, and the longest extension, 140, leaves 9.
        const qsizetype room = 150 - (extension.isEmpty() ? 0 : extension.size() + 1);
        base.truncate(qMax<qsizetype>(1, room));
        return { base, extension };
    }

    // The archive keeps removed entries (marked) until it is written, and
    // finds names without regard to case.
    const QNZipArchiveItem *liveItem(const QNZipArchive &archive, const QString &path)
    {
        const QString folded = path.toCaseFolded();
        for (const QNZipArchiveItem &item : archive.items()) {
            // The first entry with the name settles it: if that one is marked removed, the search
            // ends with null.
            if (item.name().toCaseFolded() == folded)
                return item.isDeleted() ? nullptr : &item;
        }
        return nullptr;
    }

    QString joined(const QString &base, const QString &extension)
    {
        return extension.isEmpty() ? base : base + QLatin1Char('.') + extension;
    }

} // namespace referencehostdetail
} // namespace

KPReferenceHost::~KPReferenceHost() = default;

KPReferenceHost *KPReferenceHost::of(KPNode *document)
{
    // KPReferenceHost and KPNode are unrelated classes, so it takes a dynamic_cast to cross from
    // one to the other on a document that has both as bases.
    return dynamic_cast<KPReferenceHost *>(document);
}

QString KPReferenceHost::internalResourcePath(const QString &name)
{
    if (!referencehostdetail::isPlainFileName(name))
        return {};
    return referencehostdetail::resourcesFolder() + name;
}

bool KPReferenceHost::isInternalResource(const QString &targetRef)
{
    return targetRef.startsWith(QLatin1String("local:") + referencehostdetail::resourcesFolder());
}

QString KPReferenceHost::addInternalResource(const QByteArray &data, const QString &preferedName)
{
    using namespace referencehostdetail;
    const auto [base, extension] = cleanedName(preferedName);
    QNZipArchive &archive = resourceArchive();
    // With plan.pdf taken the tries go on with plan_001.pdf, plan_002.pdf and so on; past 999 the
    // number grows to four digits. The name of a removed entry counts as free.
    QString path = resourcesFolder() + joined(base, extension);
    // The archive holds finitely many entries, so a free number turns up.
    for (quint32 counter = 1; liveItem(archive, path); ++counter)
        path = resourcesFolder()
            + joined(base + QStringLiteral("_%1").arg(counter, 3, 10, QLatin1Char('0')), extension);
    archive.setDataForFilePath(data, path);
    embeddedResourcesDidChange();
    return QStringLiteral("local:") + path;
}

bool KPReferenceHost::setInternalResource(const QByteArray &data, const QString &name)
{
    const QString path = internalResourcePath(name);
    // A refused name stores nothing and sends no notice.
    if (path.isEmpty())
        return false;
    resourceArchive().setDataForFilePath(data, path);
    embeddedResourcesDidChange();
    return true;
}

QByteArray KPReferenceHost::internalResourceForName(const QString &name)
{
    ZT_ASSERT_PARAM(!name.isNull());
    const QString path = internalResourcePath(name);
    return path.isEmpty() ? QByteArray() : packageData(path);
}

QByteArray KPReferenceHost::packageData(const QString &path)
{
    return liveData(resourceArchive(), path);
}

QByteArray KPReferenceHost::liveData(const QNZipArchive &archive, const QString &path)
{
    return referencehostdetail::liveItem(archive, path) ? archive.dataByPath(path) : QByteArray();
}

bool KPReferenceHost::hasInternalResourceForName(const QString &name)
{
    const QString path = internalResourcePath(name);
    return !path.isEmpty() && referencehostdetail::liveItem(resourceArchive(), path);
}

void KPReferenceHost::removeInternalResourceForName(const QString &name)
{
    ZT_ASSERT_PARAM(!name.isNull());
    const QString path = internalResourcePath(name);
    if (path.isEmpty())
        return;
    // The user count is not looked at here, so a caller that shares the file must release first
    // and remove only when that answers 0.
    resourceArchive().removeFilePath(path);
    embeddedResourcesDidChange();
}

void KPReferenceHost::retainInternalResource(const QString &name)
{
    // A name not yet known starts at 0 and becomes 1. Folding the case lets "Plan.pdf" and
    // "plan.pdf" share one count, matching how the archive is searched.
    ++_internalResourceUsers[name.toCaseFolded()];
}

int KPReferenceHost::releaseInternalResource(const QString &name)
{
    const auto users = _internalResourceUsers.find(name.toCaseFolded());
    // A name without users answers 0, as the last release does, so the count cannot go negative.
    if (users == _internalResourceUsers.end())
        return 0;
    if (--users.value() > 0)
        return users.value();
    _internalResourceUsers.erase(users);
    return 0;
}

QList<std::shared_ptr<KPNode>> KPReferenceHost::citationsOwnedBy(const QString &)
{
    return {};
}

void KPReferenceHost::removeCitations(const QList<std::shared_ptr<KPNode>> &)
{
}

void KPReferenceHost::addCitations(const QList<std::shared_ptr<KPNode>> &)
{
}

KPNode *KPReferenceHost::taskCalendarForId(const QString &)
{
    return nullptr;
}

KPNode *KPReferenceHost::taskForId(const QString &)
{
    return nullptr;
}

KPNode *KPReferenceHost::taskRelationForId(const QString &)
{
    return nullptr;
}

void KPReferenceHost::embeddedResourcesDidChange()
{
    // For a host that is not a document node nothing is sent.
    if (auto *document = dynamic_cast<KPDocumentNode *>(this))
        document->notifyDocumentChange(QStringLiteral("embeddedResource"));
}
