/*
 * Solves document warnings by acting on the keys in a warning's info map: an embedded resource is
 * written to a path that the installed chooser returns and then removed from the document, and an
 * absent icon is removed from its branch or takes its legend item with it. The title function only
 * names the action for a warning, while the solve function performs it and answers whether
 * anything was solved. A chooser must be installed before an extraction can succeed.
 */
#include "model/KPDocumentNode.h"

#include "foundation/QNAlertPanel.h"
#include "model/KPBranchNode.h"
#include "model/KPWarning.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/SaveFile.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QSaveFile>

namespace warningsolvingdetail {

const QString embeddedResourceKey = QStringLiteral("embeddedResource");
const QString absentIconKey = QStringLiteral("absentIcon");
const QString objectKey = QStringLiteral("object");
const QString lastExtractFolderKey = QStringLiteral("KPLastExtractFolder");

KPDocumentNode::SavePathChooser &chooser()
{
    // A local static is built on first use, so installing a chooser works whatever the
    // initialization order of other statics.
    static KPDocumentNode::SavePathChooser installed;
    return installed;
}

QString localized(const char *text)
{
    return platform::Bundle::main().localizedString(QString::fromUtf8(text));
}

QObject *objectOf(const KPWarning &warning)
{
    return warning.info().value(objectKey).value<QObject *>();
}

bool writeAtomically(const QString &path, const QByteArray &data)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // open or a short write leaves an existing file at the path as it was.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size()
        && platform::commitSaveFile(file);
}

} // namespace warningsolvingdetail

void KPDocumentNode::setSavePathChooser(SavePathChooser chooser)
{
    warningsolvingdetail::chooser() = std::move(chooser);
}

QString KPDocumentNode::warningSolveTitle(const KPWarning &warning)
{
    const QVariantMap &info = warning.info();
    if (info.contains(warningsolvingdetail::embeddedResourceKey))
        return warningsolvingdetail::localized("Extract");
    if (!info.contains(warningsolvingdetail::absentIconKey))
        return {};
    QObject *object = warningsolvingdetail::objectOf(warning);
    // The branch test comes first because a branch is a KPNode too and would also pass the cast
    // below.
    if (qobject_cast<KPBranchNode *>(object))
        return warningsolvingdetail::localized("Remove Icon");
    if (auto *node = qobject_cast<KPNode *>(object); node && indexForLegendItem(node) >= 0)
        return warningsolvingdetail::localized("Remove Legend Item");
    return {};
}

bool KPDocumentNode::warningSolve(const KPWarning &warning)
{
    const QVariantMap &info = warning.info();
    bool solved = false;
    const QString resource = info.value(warningsolvingdetail::embeddedResourceKey).toString();
    if (!resource.isEmpty() && extractResource(resource)) {
        // The document drops its copy only after the write succeeded. Both steps use the bare file
        // name, so "img/logo.tar.gz" is looked up and removed as "logo.tar.gz".
        removeInternalResourceForName(QFileInfo(resource).fileName());
        solved = true;
    }
    const QString icon = info.value(warningsolvingdetail::absentIconKey).toString();
    if (icon.isEmpty())
        return solved;
    QObject *object = warningsolvingdetail::objectOf(warning);
    if (auto *branch = qobject_cast<KPBranchNode *>(object)) {
        branch->removeIcon(icon);
        return true;
    }
    if (auto *node = qobject_cast<KPNode *>(object)) {
        const qint64 index = indexForLegendItem(node);
        if (index >= 0) {
            removeLegendItem(_legendItems.at(index));
            return true;
        }
    }
    return solved;
}

bool KPDocumentNode::extractResource(const QString &resource)
{
    ZT_ASSERT_PARAM(!resource.isEmpty() && "res");
    const auto &chooser = warningsolvingdetail::chooser();
    const QFileInfo named(resource);
    // Nothing to write must not pass for an extraction, or solving would
    // drop the warning of a resource that was never saved.
    if (!chooser || !hasInternalResourceForName(named.fileName()))
        return false;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString path = chooser(defaults.string(warningsolvingdetail::lastExtractFolderKey),
        named.completeBaseName(), named.suffix());
    // An empty path ends the extraction without an alert and leaves the remembered folder
    // unchanged.
    if (path.isEmpty())
        return false;
    if (warningsolvingdetail::writeAtomically(path, internalResourceForName(named.fileName()))) {
        defaults.setString(warningsolvingdetail::lastExtractFolderKey, QFileInfo(path).absolutePath());
        return true;
    }
    QNRunAlertPanel(warningsolvingdetail::localized("Could not write resourse"),
        warningsolvingdetail::localized("Choose another folder or check permission and try again."),
        warningsolvingdetail::localized("OK"));
    return false;
}
