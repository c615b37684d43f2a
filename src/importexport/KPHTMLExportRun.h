#pragma once

#include <QString>
#include <QVariantMap>

class KPBranchNode;
class KPWindowController;

namespace KPHTMLExportRun {

// The export run's HTML writer: the branch's site, made with the built-in
// link-group template, written into a new folder beside the destination
// and moved to the destination without its extension. An existing folder
// there is never replaced. False with the reason.
bool writeSite(KPWindowController *controller, KPBranchNode *branch, const QString &path,
               const QString &resourcesPath, const QVariantMap &options, QString *reason);

} // namespace KPHTMLExportRun
