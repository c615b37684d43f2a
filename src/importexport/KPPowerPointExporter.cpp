/*
 * Writes a document to a .pptx by handing its saved package to the converter and answering what
 * the converter asks for while it runs. saveAsPPTXFile fixes the options for one run, and
 * exportThroughPackage calls back into exportDAZToPPTX with the package and output paths. That
 * picks the template, fills a KPCvtContext with properties, and starts convertToPowerPoint, whose
 * host loop supplies missing pictures, files and plain text. Options, paths and answers all reach
 * the converter as string-named properties on that one context, so the names used here must match
 * its own exactly.
 */
#include "importexport/KPPowerPointExporter.h"

#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "foundation/graphics/NSImageMoviePoster.h"
#include "importexport/KPExportOptions.h"
#include "model/KPReferenceHost.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>

namespace {
namespace powerpointexportdetail {

    // Gives the image as PNG or JPEG bytes, and empty bytes for a null image, a failed save or
    // another type: "image/gif" leaves format null and yields nothing. Callers take empty as "no
    // picture", so partial output of a failed save is dropped.
    QByteArray encoded(const QImage &image, const QString &mimeType)
    {
        const char *format = mimeType == QLatin1String("image/png") ? "PNG"
            : mimeType == QLatin1String("image/jpeg")               ? "JPEG"
                                                                    : nullptr;
        if (!format || image.isNull())
            return {};
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        return image.save(&buffer, format) ? bytes : QByteArray();
    }

    // A file that can't be read or decoded gives a null image, which encoded() then turns into
    // empty bytes.
    QImage imageAt(const QString &path)
    {
        QImageReader reader(path);
        return reader.read();
    }

    // A video's picture: a frame of the movie, else its file's icon, else
    // the bundle's "notfound".
    QImage videoPicture(const QString &target)
    {
        if (target.startsWith(QLatin1String("file:"))) {
            // Drops the five characters of "file:", so "file:/movies/a.mov" becomes
            // "/movies/a.mov". A target without that prefix never gets here and ends at the
            // bundle's picture.
            const QFileInfo file(target.mid(5));
            const QImage poster = ConvenientSaving::posterImageFromMovie(file.filePath());
            if (!poster.isNull())
                return poster;
            // Without this test a missing movie could be shown with a generic file icon instead of
            // the "notfound" picture.
            if (file.exists()) {
                const QIcon icon = QFileIconProvider().icon(file);
                // 256 is an upper bound: QIcon may return a smaller pixmap but doesn't scale one
                // up. QPixmap needs a running QGuiApplication.
                const QImage image = icon.pixmap(256, 256).toImage();
                if (!image.isNull())
                    return image;
            }
        }
        return imageAt(KPConverterHost::notFoundPicturePath());
    }

    // Answers one request for a picture by setting either "MissingImage" to encoded bytes or
    // "MissingImageURI" to a path. The map picture is tried first, then a video preview, and what
    // remains is looked up as a resource of the document.
    void answerMissingImage(KPCvtContext *context, KPDocumentNode &node,
        const KPConverterExport::MapPicture &mapPicture)
    {
        using namespace KPConverterHost;
        const QString uri = propertyString(context, "MissingImageURI");
        if (uri.isEmpty() || KPConverterExport::answerMapPicture(context, uri, mapPicture))
            return;
        QString mimeType
            = QString::fromUtf8(KPCvtGetPropertyInfo(context, "MissingImage", "mimetype"));
        // With no type requested, PNG is used; an empty type would make encoded() return nothing.
        if (mimeType.isEmpty())
            mimeType = QStringLiteral("image/png");
        const QString videoPrefix = QStringLiteral("kpcvt://VideoPreview/");
        if (uri.startsWith(videoPrefix)) {
            const QByteArray bytes = encoded(videoPicture(uri.mid(videoPrefix.size())), mimeType);
            if (!bytes.isEmpty())
                setPropertyData(context, "MissingImage", bytes);
            return;
        }
        const QString path = KPDocumentPackage::pathForResource(
            &node, uri, propertyString(context, "InputFilePath"), mimeType);
        // An unresolved resource, an unreadable picture and a type encoded() can't write all end
        // as empty bytes, and so as the not-found picture below.
        const QByteArray bytes = path.isEmpty() ? QByteArray() : encoded(imageAt(path), mimeType);
        if (!bytes.isEmpty())
            setPropertyData(context, "MissingImage", bytes);
        else
            setPropertyString(context, "MissingImageURI", notFoundPicturePath());
    }

} // namespace powerpointexportdetail
} // namespace

namespace KPPowerPointExporter {

using namespace powerpointexportdetail;

// The options are settled once, before the package is made, and the callback uses that copy; the
// caller's map stays unchanged.
void saveAsPPTXFile(KPDocumentNode &node, const QString &path, const QString &resourcesPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture)
{
    const QVariantMap options = runOptions(exportOptions, resourcesPath);
    KPConverterExport::exportThroughPackage(node, path,
        { "KPPowerPointException", QStringLiteral("Failed to write PowerPoint document"),
            [&](const QString &packagePath, const QString &outputPath) {
                return exportDAZToPPTX(node, packagePath, outputPath, options, mapPicture);
            },
            KPReferenceHost::SaveOptionExtractResources, resourcesPath });
}

QVariantMap runOptions(const QVariantMap &exportOptions, const QString &resourcesPath)
{
    QVariantMap options = exportOptions;
    // The key is removed, not left alone, so that a folder already held in the passed options
    // can't direct this run's output when no folder was given.
    if (resourcesPath.isEmpty())
        options.remove(QStringLiteral("PowerPointExport_OutputResourcePath"));
    else
        options.insert(QStringLiteral("PowerPointExport_OutputResourcePath"), resourcesPath);
    return options;
}

bool exportDAZToPPTX(KPDocumentNode &node, const QString &packagePath, const QString &targetPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture)
{
    // The template may be packed into this folder, which is deleted with the object, so it has to
    // live until runConversion has returned.
    const QTemporaryDir scratch;
    const QString powerPointTemplate = templatePath(exportOptions, scratch.path());
    return KPConverterExport::runConversion(
        targetPath,
        [&](KPCvtContext *context) {
            KPConverterExport::setCommonProperties(context, packagePath, targetPath,
                "application/mspowerpoint-pptx", powerPointTemplate, exportOptions);
            const QString resources
                = exportOptions.value(QStringLiteral("PowerPointExport_OutputResourcePath"))
                      .toString();
            // Set only when runOptions left a folder in the options. cleanPath turns "/out/res/"
            // into "/out/res".
            if (!resources.isEmpty())
                KPConverterHost::setPropertyString(
                    context, "OutputResourcesFilePath", QDir::cleanPath(resources));
            setPowerPointOptionProperties(context, exportOptions);
        },
        [&](KPCvtContext *context) { return convertToPowerPoint(node, context, mapPicture); });
}

QString defaultPowerPointTemplateFile()
{
    return QStringLiteral("Blank.potx");
}

// A custom template wins and is returned as given, without a look at whether it exists. Next comes
// the named template if the bundle has it; an empty or unknown name falls through to the blank
// one, packed into scratch.
QString templatePath(const QVariantMap &options, const QString &scratch)
{
    using namespace KPExportOptions;
    if (powerPointExportOption_UseCustomTemplate(options))
        return powerPointExportOption_CustomTemplateFile(options);
    const QString name = powerPointExportOption_TemplateFile(options);
    const QString named = name.isEmpty() ? QString() : platform::Bundle::main().pathForResource(name);
    if (!named.isEmpty())
        return named;
    // The blank presentation ships unpacked beside the converter's other files.
    return KPConverterExport::packTemplateFolder(
        QStringLiteral("pptx-template"), defaultPowerPointTemplateFile(), scratch);
}

void setPowerPointOptionProperties(KPCvtContext *context, const QVariantMap &options)
{
    // Option keys come with two prefixes, "PowerPointExport_" and "PowerPointExportOption_". Both
    // names in a row are plain strings, so the compiler won't notice a changed spelling.
    KPConverterExport::setIntegerProperties(context, options,
        {
            { "PowerPointExport_ExportTextNotes", "powerpoint-branch-textnotes", 1 },
            { "PowerPointExport_ExportBranchPictures", "powerpoint-branch-pictures", 1 },
            { "PowerPointExportOption_ExportComments", "powerpoint-branch-comments", 1 },
            { "PowerPointExportOption_ExportFloatingComments", "powerpoint-branch-floatingcomments",
                1 },
            { "PowerPointExportOption_ExportFloatingPictures", "powerpoint-branch-floatingpictures",
                1 },
            { "PowerPointExportOption_ExportBranchConnectionsAsHyperlink",
                "powerpoint-branch-connections", 1 },
            { "PowerPointExportOption_IncludeTextFiles", "powerpoint-attached-text_as_hypelink",
                1 },
            { "PowerPointExportOption_IncludeHyperlinks", "powerpoint-attached-hypelink", 1 },
            { "PowerPointExportOption_IncludeFlashFiles", "powerpoint-attached-flash_as_hypelink",
                1 },
            { "PowerPointExportOption_IncludeSoundFiles", "powerpoint-attached-sound_as_hypelink",
                1 },
            { "PowerPointExport_InsertEmptySlides", "powerpoint-empty-slide", 1 },
            { "PowerPointExport_ExportMapView", "powerpoint-mindmap_preview", 0 },
            { "PowerPointExport_ExportNumbering", "powerpoint-numbering", 1 },
        });
    // Unlike the rows above, one option here is spread over two properties, one for a link and one
    // for placing the item in the document.
    KPConverterExport::setMethodProperties(context, options,
        "PowerPointExportOption_VideoExportMethod", "powerpoint-attached-video_as_hypelink",
        "powerpoint-attached-video_in_document");
    KPConverterExport::setMethodProperties(context, options,
        "PowerPointExportOption_PictureExportMethod", "powerpoint-attached-image_as_hypelink",
        "powerpoint-attached-image_in_document");
}

qint64 convertToPowerPoint(
    KPDocumentNode &node, KPCvtContext *context, const KPConverterExport::MapPicture &mapPicture)
{
    return KPConverterHost::run(context, powerPointHostLoop(node, mapPicture));
}

// The loop refers to the node but holds its own copy of mapPicture, so the node must outlive the
// loop while the caller's mapPicture need not.
KPConverterHost::Loop powerPointHostLoop(
    KPDocumentNode &node, const KPConverterExport::MapPicture &mapPicture)
{
    using namespace KPConverterHost;
    Loop loop;
    loop.answers = {
        { KPCVT_REQUEST_NONE, {} },
        { KPCVT_REQUEST_MISSING_IMAGE,
            [&node, mapPicture](
                KPCvtContext *context) { answerMissingImage(context, node, mapPicture); } },
        { KPCVT_REQUEST_MISSING_FILE, &answerMissingFile },
        { KPCVT_REQUEST_HTML2UTF8, &answerHtmlToPlainText },
        { KPCVT_REQUEST_RTF2UTF8, &answerRtfToPlainText },
    };
    loop.report = Loop::Report::StandardOutput;
    return loop;
}

} // namespace KPPowerPointExporter
