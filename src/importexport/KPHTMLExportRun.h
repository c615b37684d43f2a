#pragma once

#include <QString>
#include <QVariantMap>

#include <memory>

class KPBranchNode;
class KPDocumentNode;
class KPPageDefinitionGenerator;
class KPPersistentObjectManager;
class KPWindowController;

namespace KPHTMLExportRun {

// The template a run uses, with the object manager its objects live in.
struct ChosenTemplate
{
    std::shared_ptr<KPPersistentObjectManager> pom;
    std::shared_ptr<KPPageDefinitionGenerator> generator;
};
// The template the document's HTML options name, with the customisations
// it keeps; the first built-in template when it names none that exists.
ChosenTemplate chosenTemplate(KPDocumentNode &document);

// The option under which the run says that the user agreed to replace the
// site folder that exists.
inline const QString replaceExistingSite = QStringLiteral("KPReplaceExistingSite");

// The export run's HTML writer: the branch's site, made with the chosen
// template, with the document's folders attached whole beside its pages,
// written into a new folder beside the destination and moved to the
// destination without its extension. An existing folder there is replaced
// only with replaceExistingSite, and only once the new site is whole.
// False with the reason.
bool writeSite(KPWindowController *controller, KPBranchNode *branch, const QString &path,
               const QString &resourcesPath, const QVariantMap &options, QString *reason);

} // namespace KPHTMLExportRun
