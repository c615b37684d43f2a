/*
 * Turns a document package into a .docx by filling a converter context from the Word option set
 * and answering the requests the converter raises while it runs. saveAsDOCXFile has the package
 * written and hands it to exportDAZToDOCX, which chooses the template and sets the properties;
 * convertToWord then runs the context with the answers of wordHostLoop. The properties have to be
 * in place before that run begins. Nothing is kept between runs: node, options and a scratch
 * folder for one conversion are passed along. The template choice also serves the direct Word
 * export.
 */
#include "importexport/KPWordConverter.h"

#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPExportOptions.h"
#include "importexport/KPWordBibliographyStyles.h"
#include "model/KPReferenceHost.h"
#include "package/KPConverterHost.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace KPWordConverter {

QString wordTemplatePath(
    const QVariantMap &options, const QString &defaultFileName, const QString &scratch)
{
    using namespace KPExportOptions;
    // The custom path is returned as the options give it, and the search ends here. Whether the
    // file can be opened is found out by the caller.
    if (wordExportOption_UseCustomTemplate(options))
        return wordExportOption_CustomTemplateFile(options);
    const QString name = wordExportOption_TemplateFile(options);
    const QString named
        = name.isEmpty() ? QString() : platform::Bundle::main().pathForResource(name);
    // A named template the bundle does not hold is no error: the search goes on to the default
    // name.
    if (!named.isEmpty())
        return named;
    const QString shipped = platform::Bundle::main().pathForResource(
        defaultFileName, {}, QStringLiteral("converter/docx"));
    // A packed template lies inside scratch, so that folder has to live until the template has
    // been read. exportToWord also recognizes the built-in template by this location, so the
    // packed file must stay in there.
    return shipped.isEmpty() ? KPConverterExport::packTemplateFolder(
               QStringLiteral("word-template"), defaultFileName, scratch)
                             : shipped;
}

void saveAsDOCXFile(KPDocumentNode &node, const QString &path, const QString &resourcesPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture)
{
    KPConverterExport::exportThroughPackage(node, path,
        { "KPWordExportException",
            platform::Bundle::main().localizedString(QStringLiteral("Failed to write docx file")),
            [&](const QString &packagePath, const QString &outputPath) {
                return exportDAZToDOCX(node, packagePath, outputPath, exportOptions, mapPicture);
            },
            KPReferenceHost::SaveOptionMediaCatalogAsFolders
                | KPReferenceHost::SaveOptionExtractResources,
            resourcesPath });
}

bool exportDAZToDOCX(KPDocumentNode &node, const QString &packagePath, const QString &targetPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture)
{
    // Removed with its contents on return, so it is declared here, outside the callbacks: a
    // template packed into it has to exist for the whole run.
    const QTemporaryDir scratch;
    const QString wordTemplate
        = wordTemplatePath(exportOptions, defaultWordTemplateFile(), scratch.path());
    return KPConverterExport::runConversion(
        targetPath,
        [&](KPCvtContext *context) {
            KPConverterExport::setCommonProperties(context, packagePath, targetPath,
                "application/msword-docx", wordTemplate, exportOptions);
            setWordOptionProperties(context, exportOptions);
        },
        [&](KPCvtContext *context) { return convertToWord(node, context, mapPicture); });
}

QString defaultWordTemplateFile()
{
    return QStringLiteral("template.docx");
}

void setWordOptionProperties(KPCvtContext *context, const QVariantMap &options)
{
    // WordExport_ExportBibliography feeds two properties, so bibliography and citations are
    // switched together. The property names are plain string keys: "hypelink" is part of them, and
    // a changed spelling would set a different property.
    KPConverterExport::setIntegerProperties(context, options,
        {
            { "WordExport_ExportTextNotes", "msword-branch-textnotes", 1 },
            { "WordExport_ExportTextNotesClearFormatting",
                "msword-branch-textnotes-clearformatting", 1 },
            { "WordExport_ExportBranchPictures", "msword-branch-pictures", 1 },
            { "WordExport_ExportBranchComment", "msword-branch-comments", 1 },
            { "WordExport_ExportBranchFloatingComment", "msword-branch-floatingcomments", 1 },
            { "WordExport_ExportBranchFloatingPicture", "msword-branch-floatingpictures", 1 },
            { "WordExport_ExportBranchConnections", "msword-branch-connections", 1 },
            { "WordExport_ExportAttachedTextDocumentAsHyperlink",
                "msword-attached-text_as_hypelink", 1 },
            { "WordExport_ExportAttachedButtonAsHyperlink", "msword-attached-button_as_hypelink",
                1 },
            { "WordExport_ExportAttachedHyperlink", "msword-attached-hypelink", 1 },
            { "WordExport_ExportAttachedFlashAsHyperlink", "msword-attached-flash_as_hypelink", 1 },
            { "WordExport_ExportAttachedVideoAsHyperlink", "msword-attached-video_as_hypelink", 1 },
            { "WordExport_ExportAttachedSoundAsHyperlink", "msword-attached-sound_as_hypelink", 1 },
            { "WordExport_ExportIcons", "msword-branch-icons", 1 },
            { "WordExport_ExportDates", "msword-branch-dates", 1 },
            { "WordExport_ExportDuration", "msword-branch-duration", 1 },
            { "WordExport_ExportPriority", "msword-branch-priority", 1 },
            { "WordExport_ExportCompletion", "msword-branch-completion", 1 },
            { "WordExport_ExportResources", "msword-branch-resources", 1 },
            { "WordExport_ExportMapView", "msword-mindmap_preview", 1 },
            { "WordExport_ExportTableOfContents", "msword-table_of_contents", 1 },
            { "WordExport_DisplayNameOfObjects", "msword-display_name_of_objects", 1 },
            { "WordExport_NumberingUntil", "msword-numbering_until", 2 },
            { "WordExport_ExportBibliography", "msword-bibliography", 0 },
            { "WordExport_ExportBibliography", "msword-citations", 0 },
            { "WordExport_ExportTitlePage", "msword-include_title_page", 0 },
        });
    KPConverterExport::setMethodProperties(context, options, "WordExport_ExportAttachedPictureType",
        "msword-attached-image_as_hypelink", "msword-attached-image_in_document");
    KPConverterHost::setPropertyString(context, "msword-bibliography_headingtext",
        platform::Bundle::main().localizedString(QStringLiteral("Bibliography")));
    // An installed style is found by its id: its tag is a place in the list,
    // which removing another style moves.
    const bool chosen = options.contains(QStringLiteral("WordExport_ExportBibliographyTheme"))
        || options.contains(QStringLiteral("WordExport_ExportBibliographyStyleId"));
    // With neither option present the theme is 0, the first built-in style, and not -1, the
    // template's own. When the options name a style that has since been removed, the lookup gives
    // -1, so no other installed style takes its place.
    const qint64 theme
        = chosen ? KPWordBibliographyStyles::bibliographyStyleTagForOptions(options) : 0;
    KPCvtSetPropertyInt(context, "msword-bibliography_style_enum", theme);
    // Tags 0 to 12 are built in and need no more than the number. Tag 1002, the third installed
    // style, adds its file and title; tag 999, the search item, gets an empty map and adds
    // nothing. Path and title go in together or not at all.
    if (theme > 12) {
        const QVariantMap style = KPWordBibliographyStyles::bibliographyStyleInfoByTag(theme);
        const QString path = style.value(QStringLiteral("path")).toString();
        const QString title = style.value(QStringLiteral("title")).toString();
        if (!path.isEmpty() && !title.isEmpty()) {
            KPConverterHost::setPropertyString(
                context, "msword-bibliography_style", QDir::cleanPath(path));
            KPConverterHost::setPropertyString(context, "msword-bibliography_style_name", title);
        }
    }
    const QVariant language = options.value(QStringLiteral("WordExport_DefaultDocLanguage"));
    // An absent option leaves the property unset, while an empty string that is present is still a
    // valid variant and is passed on.
    if (language.isValid())
        KPConverterHost::setPropertyString(
            context, "msword-default_doc_language", language.toString());
}

qint64 convertToWord(
    KPDocumentNode &node, KPCvtContext *context, const KPConverterExport::MapPicture &mapPicture)
{
    return KPConverterHost::run(context, wordHostLoop(node, mapPicture));
}

KPConverterHost::Loop wordHostLoop(
    KPDocumentNode &node, const KPConverterExport::MapPicture &mapPicture)
{
    using namespace KPConverterHost;
    Loop loop;
    // Maps a request code to its answer. The node is captured by reference and has to outlive the
    // loop; mapPicture is copied into the answer.
    loop.answers = {
        { KPCVT_REQUEST_NONE, {} },
        { KPCVT_REQUEST_MISSING_IMAGE,
            [&node, mapPicture](KPCvtContext *context) {
                const QString uri = propertyString(context, "MissingImageURI");
                // A map picture is tried first, and when it answers the request nothing more is
                // written. Otherwise the property that carried the requested URI is overwritten
                // with the path of the node's picture, which is how the answer gets back to the
                // converter.
                if (uri.isEmpty() || KPConverterExport::answerMapPicture(context, uri, mapPicture))
                    return;
                setPropertyString(
                    context, "MissingImageURI", picturePathForResource(context, &node, uri));
            } },
        { KPCVT_REQUEST_MISSING_FILE, &answerMissingFile },
        { KPCVT_REQUEST_HTML2WORDML, &answerHtmlToWordText },
        { KPCVT_REQUEST_RTF2WORDML, &answerRtfToWordText },
    };
    loop.report = Loop::Report::SystemLog;
    return loop;
}

} // namespace KPWordConverter
