/*
 * Supplies the option maps of the exports and reads the lists of Office templates.
 * exportOptionsForDocument keeps the options in the document: the first request for a name fills
 * the document's map, and later ones return it as it stands. Word's defaults are built in code
 * from a values struct with the first listed template, while PowerPoint, RTF and HTML start from
 * property lists in the bundle. Template entries are maps, read by key through the exportTemplate_
 * functions.
 */
#include "importexport/KPExportOptions.h"

#include "foundation/system/KPBundleLocalizedResourceExtension.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/PropertyList.h"

#include <QFileInfo>

namespace KPExportOptions {

namespace {

    // No templates gives an empty name, which wordFileTypeForTemplate also accepts.
    QString firstTemplateFileName(const QVariantList &templates)
    {
        return templates.isEmpty() ? QString() : exportTemplate_FileName(templates.constFirst());
    }

    // The key names an array at the top level of the localized list. A missing file or key, or a
    // value of another type, ends as an empty list, not as an error.
    QVariantList exportOptionsTemplateList(const char *key)
    {
        const QString path = KPBundleLocalizedResourceExtension::localizedPathForResource(
            platform::Bundle::main(), QStringLiteral("OfficeExport"), QStringLiteral("plist"));
        if (path.isEmpty())
            return {};
        return platform::PropertyList::readFile(path)
            .toMap()
            .value(QString::fromUtf8(key))
            .toList();
    }

    QVariantMap exportOptionsBundleDefaults(const QString &name)
    {
        const QString path
            = platform::Bundle::main().pathForResource(name, QStringLiteral("plist"));
        return path.isEmpty() ? QVariantMap() : platform::PropertyList::readFile(path).toMap();
    }

} // namespace

// The result is a reference to the document's own map, so what a caller changes in it changes the
// document's options. Emptiness is the only sign of "not filled yet": a map that was cleared gets
// the defaults again on the next request.
QVariantMap &exportOptionsForDocument(KPDocumentNode &document, const QString &name)
{
    QVariantMap &options = document.optionsForName(name);
    if (!options.isEmpty())
        return options;
    if (name == QLatin1String("export.word"))
        options = wordExportOptions();
    else if (name == QLatin1String("export.picture"))
        options = pictureExportOptions();
    else if (name == QLatin1String("export.powerpoint") || name == QLatin1String("export.rtf")
        || name == QLatin1String("export.html"))
        options = exportOptionsBundleDefaults(QStringLiteral("default.") + name);
    // An unknown name or a missing default list leaves the map empty, and the next request tries
    // again.
    return options;
}

QVariantMap &powerPointExportOptionsForDocument(KPDocumentNode &document)
{
    return exportOptionsForDocument(document, QStringLiteral("export.powerpoint"));
}

// Only the template is set here; the other values keep the defaults that WordExportValues
// declares.
QVariantMap wordExportOptions()
{
    return wordExportOptionsWithTemplate(
        { .templateFile = firstTemplateFileName(wordExportTemplates()) });
}

// The key strings are what ends up in a document's options, and some differ from their field, such
// as "WordExport_ExportBranchComment" for exportBranchComments. With a changed key, values already
// kept under the old one would no longer be found.
QVariantMap wordExportOptionsWithTemplate(const WordExportValues &v)
{
    return optionsFromPairs({
        { "WordExport_TemplateFile", v.templateFile },
        { "WordExport_CustomTemplateFile", v.customTemplateFile },
        { "WordExport_UseCustomTemplate", v.useCustomTemplate },
        { "WordExport_ExportTableOfContents", v.exportTableOfContents },
        { "WordExport_NumberingUntil", v.numberingUntil },
        { "WordExport_ExportMapView", v.exportMapView },
        { "WordExport_ExportTextNotes", v.exportTextNotes },
        { "WordExport_ExportTextNotesClearFormatting", v.exportTextNotesClearFormatting },
        { "WordExport_ExportBranchPictures", v.exportBranchPictures },
        { "WordExport_ExportBranchComment", v.exportBranchComments },
        { "WordExport_ExportBranchFloatingComment", v.exportBranchFloatingComments },
        { "WordExport_ExportBranchFloatingPicture", v.exportBranchFloatingPictures },
        { "WordExport_ExportBranchConnections", v.exportBranchConnections },
        { "WordExport_ExportAttachedTextDocumentAsHyperlink",
            v.exportAttachedTextDocumentAsHyperlink },
        { "WordExport_ExportAttachedButtonAsHyperlink", v.exportAttachedButtonAsHyperlink },
        { "WordExport_ExportAttachedHyperlink", v.exportAttachedHyperlink },
        { "WordExport_ExportAttachedFlashAsHyperlink", v.exportAttachedFlashAsHyperlink },
        { "WordExport_ExportAttachedVideoAsHyperlink", v.exportAttachedVideoAsHyperlink },
        { "WordExport_ExportAttachedSoundAsHyperlink", v.exportAttachedSoundAsHyperlink },
        { "WordExport_ExportAttachedPictureType", v.exportAttachedPictureType },
        { "WordExport_DisplayNameOfObjects", v.displayNamesOfObjects },
        { "WordExport_ExportBibliography", v.exportBibliography },
        { "WordExport_ExportBibliographyTheme", v.exportBibliographyTheme },
        { "WordExport_ExportTitlePage", v.exportTitlePage },
        { "WordExport_ExportIcons", v.exportIcons },
        { "WordExport_ExportDates", v.exportDates },
        { "WordExport_ExportDuration", v.exportDuration },
        { "WordExport_ExportPriority", v.exportPriority },
        { "WordExport_ExportCompletion", v.exportCompletion },
        { "WordExport_ExportResources", v.exportResources },
    });
}

// exportOptionsForDocument does not come through here: for PowerPoint it reads the bundle's
// default list, so a new default in the values struct does not reach the options it fills in.
QVariantMap powerPointExportOptions()
{
    return powerPointExportOptionsWithTemplate(
        { .templateFile = firstTemplateFileName(powerPointExportTemplates()) });
}

// The keys use two prefixes, "PowerPointExport_" and "PowerPointExportOption_", and a reader must
// use the exact one for each value.
QVariantMap powerPointExportOptionsWithTemplate(const PowerPointExportValues &v)
{
    return optionsFromPairs({
        { "PowerPointExport_TemplateFile", v.templateFile },
        { "PowerPointExport_CustomTemplateFile", v.customTemplateFile },
        { "PowerPointExport_UseCustomTemplate", v.useCustomTemplate },
        { "PowerPointExport_ExportMapView", v.exportMapView },
        { "PowerPointExport_InsertEmptySlides", v.insertEmptySlides },
        { "PowerPointExport_ExportTextNotes", v.exportTextNotes },
        { "PowerPointExportOption_ExportFloatingPictures", v.exportFloatingPictures },
        { "PowerPointExportOption_ExportFloatingComments", v.exportFloatingComments },
        { "PowerPointExportOption_ExportComments", v.exportComments },
        { "PowerPointExportOption_ExportBranchConnectionsAsHyperlink",
            v.exportBranchConnectionsAsHyperlink },
        { "PowerPointExport_ExportBranchPictures", v.exportBranchPictures },
        { "PowerPointExport_ExportNumbering", v.exportNumbering },
    });
}

// Map view, text notes and branch pictures on, numbering until 3. As with PowerPoint, a document's
// first options come from the bundle instead.
QVariantMap rtfExportOptions()
{
    return rtfExportOptionsWithExportMapView(true, 3, true, true);
}

QVariantMap rtfExportOptionsWithExportMapView(
    bool exportMapView, int numberingUntil, bool exportTextNotes, bool exportBranchPictures)
{
    return optionsFromPairs({
        { "RTFExport_NumberingUntil", numberingUntil },
        { "RTFExport_ExportMapView", exportMapView },
        { "RTFExport_ExportTextNotes", exportTextNotes },
        { "RTFExport_ExportBranchPictures", exportBranchPictures },
    });
}

const QVariantList &wordExportTemplates()
{
    // Read on the first call and kept for the life of the process, an empty result too, so a file
    // that appears or a language that changes later is not noticed.
    static const QVariantList templates = exportOptionsTemplateList("KPWordExportTemplates");
    return templates;
}

const QVariantList &powerPointExportTemplates()
{
    static const QVariantList templates = exportOptionsTemplateList("KPPowerPointExportTemplates");
    return templates;
}

// Compares exactly, with case, and gives the first match. The -1 for no match must be checked
// before it is used as an index.
qsizetype indexOfExportTemplateByFileName(const QVariantList &templates, const QString &fileName)
{
    for (qsizetype i = 0; i < templates.size(); ++i) {
        if (exportTemplate_FileName(templates.at(i)) == fileName)
            return i;
    }
    return -1;
}

// An entry that is no map or lacks the key gives an empty string, so such an entry would match an
// empty file name in indexOfExportTemplateByFileName.
QString exportTemplate_FileName(const QVariant &entry)
{
    return entry.toMap().value(QStringLiteral("FileName")).toString();
}

QString exportTemplate_TemplateName(const QVariant &entry)
{
    return entry.toMap().value(QStringLiteral("TemplateName")).toString();
}

QString exportTemplate_PreviewImageFileName(const QVariant &entry)
{
    return entry.toMap().value(QStringLiteral("PreviewImageFileName")).toString();
}

// Macro-enabled templates need a macro-enabled document: "Plan.DOTM" is lowered to "dotm" and
// gives "docm", while "Plan.dotx" or a name without a suffix gives "docx".
QString wordFileTypeForTemplate(const QString &templateFile, const QVariantList &templates)
{
    // An empty name stands for the first template, the same one wordExportOptions picks; with no
    // templates either, the answer is "docx".
    const QString named = templateFile.isEmpty() && !templates.isEmpty()
        ? exportTemplate_FileName(templates.constFirst())
        : templateFile;
    const QString suffix = QFileInfo(named).suffix().toLower();
    return suffix == QStringLiteral("dotm") || suffix == QStringLiteral("docm")
        ? QStringLiteral("docm")
        : QStringLiteral("docx");
}

} // namespace KPExportOptions
