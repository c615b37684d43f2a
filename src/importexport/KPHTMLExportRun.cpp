/*
 * Writes a branch of a document as a website folder. chosenTemplate finds the page template and
 * applies the document's customized options; writeSite renders with it, stages the result in a
 * temporary folder beside the destination and renames it into place. Failures before the final
 * swap leave an existing site untouched, and each one returns false with a reason.
 */
#include "importexport/KPHTMLExportRun.h"

#include "html/render/KPHTMLExport.h"
#include "html/render/KPSiteFolder.h"
#include "html/template/KPHTMLTemplateOptions.h"
#include "html/template/KPPageItemDef.h"
#include "html/ui/KPHTMLTemplateCatalog.h"
#include "importexport/KPConverterExport.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPersistentObjectManager.h"
#include "platform/Bundle.h"
#include "platform/XMLDocument.h"
#include "window/KPWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace KPHTMLExportRun {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("KPExportPanelController", text);
}

bool fail(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

// Tries three sources in order: the template the document names, the first catalog entry with a
// page definition, then the bundle's "Links" template. The result has no generator when all of
// them fail, which callers must check.
ChosenTemplate chosenTemplate(KPDocumentNode &document)
{
    KPHTMLTemplateCatalog::extractBuiltInTemplates();
    KPHTMLTemplateCatalog catalog;
    catalog.load();
    const QString name
        = document.optionsForName(QStringLiteral("export.html")).value(QStringLiteral("HTMLExportOption_TemplateFilePath")).toString();
    const KPHTMLTemplate *entry = catalog.findTemplate(name);
    if (!entry || !entry->pageDefinition) {
        entry = nullptr;
        for (const auto &category : catalog.categories()) {
            for (const auto &candidate : category.templates) {
                // The `!entry` test keeps the first match, as the loops run on to the end without
                // a break.
                if (!entry && candidate.pageDefinition)
                    entry = &candidate;
            }
        }
    }
    ChosenTemplate chosen;
    // Works on a copy, so the customized options set below do not reach the catalog's entry.
    chosen.generator = entry ? KPHTMLTemplateCatalog::generatorCopy(*entry) : nullptr;
    if (chosen.generator) {
        chosen.pom = entry->pom;
    } else {
        // No user data folder to copy the templates to: the installed one.
        const QString templatePath = platform::Bundle::main().pathForResource(
            QStringLiteral("Links"), QStringLiteral("tdf"), QStringLiteral("Html/Templates"));
        QFile file(templatePath);
        if (templatePath.isEmpty() || !file.open(QIODevice::ReadOnly))
            return {};
        const auto xml = platform::XMLDocument::fromData(file.readAll(), platform::XMLDocument::Tidy);
        chosen.pom = std::make_shared<KPPersistentObjectManager>(KPPersistentObjectManager::htmlExportFactory());
        chosen.generator = xml ? KPPageDefinitionGenerator::loadFromXMLDocument(*xml, *chosen.pom) : nullptr;
        if (chosen.generator)
            chosen.generator->setImageRootFolder(QFileInfo(templatePath).absolutePath());
        return chosen;
    }
    // The stored customization belongs to the template the document names. When a fallback was
    // taken the two pointers differ, and the options are left out.
    if (entry == catalog.findTemplate(name)) {
        KPHTMLTemplateOptions options;
        options.setPageDefGenerator(chosen.generator);
        QVariantMap customized = document.optionsForName(QStringLiteral("export.html.customize"));
        options.setCustomizedOptions(&customized);
    }
    return chosen;
}

bool writeSite(KPWindowController *controller, KPBranchNode *branch, const QString &path,
               const QString &resourcesPath, const QVariantMap &options, QString *reason)
{
    KPDocumentNode *document = controller ? controller->documentNode() : nullptr;
    if (!document)
        return fail(reason, tr("Internal error"));
    // Without a chosen branch the first root branch is published; a document with no branches ends
    // in the failure below.
    if (!branch)
        branch = document->rootBranches().empty() ? nullptr : document->rootBranches().front().get();
    if (!branch)
        return fail(reason, tr("The map has no topic to publish."));

    const ChosenTemplate chosen = chosenTemplate(*document);
    if (!chosen.generator)
        return fail(reason, tr("The site template could not be read."));

    const QFileInfo destination(path);
    // The site is a folder named after the chosen file without its last extension:
    // "/out/My.Map.html" gives "/out/My.Map".
    const QString folder = destination.absolutePath() + QLatin1Char('/') + destination.completeBaseName();
    const bool replace = options.value(replaceExistingSite).toBool();
    // QFileInfo::exists follows links and is false for a dangling one, so isSymLink is asked too;
    // such a link also occupies the name. This early test spares the whole rendering when
    // replacing was not agreed to.
    if ((QFileInfo::exists(folder) || QFileInfo(folder).isSymLink()) && !replace)
        return fail(reason, tr("The folder “%1” already exists.").arg(QDir::toNativeSeparators(folder)));

    KPHTMLExport html;
    // The site map shows the map as the window lays it out.
    html.setLayoutTag(controller->documentLayout());
    html.setPageGenerator(chosen.generator);
    html.setOutputReosourcesFolder(resourcesPath);
    html.setSitePath(folder);
    KPSiteFolder site;
    html.exportToHTML(branch, site, false);

    // Written beside the destination first, so a failed run leaves nothing
    // half-written under the site's name.
    QTemporaryDir sibling(destination.absolutePath() + QStringLiteral("/.site-XXXXXX"));
    if (!sibling.isValid())
        return fail(reason, tr("Could not create resulting folder"));
    QString error;
    const QString staged = sibling.filePath(QStringLiteral("site"));
    if (!site.writeToPath(staged, &error))
        return fail(reason, error);
    // The site's pages link the document's folders beside them.
    const QString copied = KPConverterExport::copySelectedFolders(KPDocumentPackage::additionalFolders(*document), staged);
    if (!copied.isEmpty())
        return fail(reason, copied);
    // The old site goes only once the new one is whole beside it.
    const QString old = sibling.filePath(QStringLiteral("replaced"));
    // Looked up again because a folder may have appeared during the rendering; without the
    // agreement to replace, it is refused here and not moved away.
    const bool present = QFileInfo::exists(folder) || QFileInfo(folder).isSymLink();
    // QDir::rename does not overwrite, so the old site must move aside first. It lands in the
    // temporary folder and is deleted with it after success.
    if (present && (!replace || !QDir().rename(folder, old)))
        return fail(reason, tr("Could not create resulting folder"));
    // If the new site cannot take the name, the old one is moved back before the temporary folder
    // is removed.
    if (!QDir().rename(staged, folder)) {
        if (present)
            QDir().rename(old, folder);
        return fail(reason, tr("Could not create resulting folder"));
    }
    return true;
}

} // namespace KPHTMLExportRun
