/*
 * Exports a map by writing it as a package into a private temporary folder, letting a converter
 * turn that package into the wanted format, and copying the finished file over the target.
 * exportThroughPackage() leads this run, while its Driver brings the convert function, the save
 * options and the texts for failures. The functions for building such a conversion follow it:
 * runConversion() owns the context, the property functions fill it, and answerMapPicture()
 * supplies pictures of the map on request. The folder-copying helpers report failure as a message,
 * with an empty string meaning success, and exportThroughPackage() turns that message into an
 * exception.
 */
#include "importexport/KPConverterExport.h"

#include "converter/KPCvt.h"
#include "foundation/system/ExtendedFileCreation.h"
#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPExportFiles.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "package/KPConverterHost.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/SaveFile.h"
#include "window/KPExportPanels.h"
#include "window/KPMapPreview.h"
#include "window/KPWindowController.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryDir>

// The reason is stored as UTF-8, so what() has to be decoded as UTF-8 to show it again.
KPConverterExportException::KPConverterExportException(const char *name, const QString &reason)
    : std::runtime_error(reason.toStdString())
    , _name(name)
{
}

namespace {
namespace converterexportdetail {

    QString tr(const char *text)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(text));
    }

    // A folder key names a subfolder of the working folder: one component,
    // whatever separators or dots the key holds.
    QString folderName(const QString &key)
    {
        // The fallback matters because an empty name would make filePath() return the parent
        // folder itself, and the files would land beside the package.
        const QString stem = KPWindowController::safeFileNameStem(key);
        return stem.isEmpty() ? QStringLiteral("folder") : stem;
    }

    // Continue passes over one missing item; SkipAll also silences the questions about later
    // missing files.
    enum class Answer { Continue, SkipAll, Cancel };

    Answer askNotFound(const QString &title, bool offerSkipAll)
    {
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Warning;
        request.messageText = title;
        request.informativeText = tr("Do you want to continue export anyway?");
        request.buttons = { { tr("Continue"), 0 } };
        if (offerSkipAll)
            request.buttons.append({ tr("Skip All Warnings"), 1 });
        request.buttons.append({ tr("Cancel"), 2 });
        const long answer = platform::AlertPresenter::run(request);
        // Anything other than 0 or 1 counts as Cancel, so an unexpected answer stops the export
        // instead of continuing it.
        return answer == 0 ? Answer::Continue : answer == 1 ? Answer::SkipAll : Answer::Cancel;
    }

    // A folder attached whole, copied into its subfolder; the failure's
    // message, or empty (also when the user goes on without a missing one).
    QString copyWholeFolder(const QString &key, const QVariantMap &entry, const QString &subfolder)
    {
        // The subfolder is made before the source is looked at, so going on without a missing
        // folder leaves an empty one in its place.
        if (!ExtendedFileCreation::createPathComponentsForPath(subfolder))
            return QStringLiteral("Failed to create directory %1").arg(key);
        const QString path = entry.value(QStringLiteral("path")).toString();
        if (QFileInfo(path).isDir()) {
            // The folder's links are copied as links, which the converter
            // does not follow.
            if (!ExtendedFileCreation::recursiveCopyPath(path, subfolder))
                return QStringLiteral("Failed to copy files from directory %1").arg(path);
        } else if (askNotFound(tr("Folder %1 not found.").arg(path), false) == Answer::Cancel) {
            return tr("Cancelled by user");
        }
        return {};
    }

    // The files of the additional folders beside the package; the first
    // failure's message, or empty.
    QString copyAdditionalFolders(const QVariantMap &info, const QString &working)
    {
        // Declared outside the folder loop, so "Skip All Warnings" given for a file in one folder
        // also covers the files of the folders after it.
        bool skipAll = false;
        const QDir workingDir(working);
        // The info map lists its folder keys under "//folders//"; each key then leads to an entry
        // with "selected", "path", "files" and "datas". A key listed without an entry gives an
        // empty map, and nothing is copied for it.
        for (const QString &key : info.value(QStringLiteral("//folders//")).toStringList()) {
            const QVariantMap entry = info.value(key).toMap();
            const QString subfolder = workingDir.filePath(folderName(key));
            // A selected folder is copied whole from its "path", and its "files" list is not
            // consulted.
            if (entry.value(QStringLiteral("selected")).toInt() != 0) {
                const QString failure = copyWholeFolder(key, entry, subfolder);
                if (!failure.isEmpty())
                    return failure;
                continue;
            }
            const QVariantMap datas = entry.value(QStringLiteral("datas")).toMap();
            for (const QString &path : entry.value(QStringLiteral("files")).toStringList()) {
                // Passed over before the subfolder is made, so a folder holding nothing but such
                // paths creates no subfolder.
                if (path.startsWith(QLatin1String("local:")))
                    continue;
                if (!ExtendedFileCreation::createPathComponentsForPath(subfolder))
                    return QStringLiteral("Failed to create directory %1").arg(key);
                const QString target = QDir(subfolder).filePath(
                    KPExportFiles::safeFileName(path, QStringLiteral("file")));
                // Contents held in memory win over a file on disk with the same path. Only a path
                // found in neither place leads to the question below.
                if (datas.contains(path)) {
                    // QSaveFile writes to a temporary file and puts it in place on commit, so a
                    // failed write leaves no half-written target.
                    QSaveFile file(target);
                    if (!file.open(QIODevice::WriteOnly)
                        || file.write(datas.value(path).toByteArray()) < 0
                        || !platform::commitSaveFile(file))
                        return QStringLiteral("Failed to write file %1").arg(path);
                } else if (QFileInfo(path).isFile()) {
                    // QFile::copy() refuses to overwrite, so an existing target has to go first.
                    QFile::remove(target);
                    if (!QFile::copy(path, target))
                        return QStringLiteral("Failed to copy file %1").arg(path);
                } else if (!skipAll) {
                    // Only a missing file can be skipped. A file that exists but cannot be copied,
                    // or data that cannot be written, ends the export with a message.
                    const Answer answer = askNotFound(tr("File %1 not found.").arg(path), true);
                    if (answer == Answer::Cancel)
                        return tr("Cancelled by user");
                    skipAll = answer == Answer::SkipAll;
                }
            }
        }
        return {};
    }

    // Reads the whole result into memory and writes it through QSaveFile, so an existing target
    // keeps its old content until the commit succeeds. An empty result counts as a failure and
    // never touches the target.
    bool replaceFile(const QString &from, const QString &to)
    {
        QFile source(from);
        if (!source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray bytes = source.readAll();
        QSaveFile target(to);
        return !bytes.isEmpty() && target.open(QIODevice::WriteOnly)
            && target.write(bytes) == bytes.size() && platform::commitSaveFile(target);
    }

    bool hasCatalogAttachments(KPDocumentNode &node)
    {
        for (KPBranchNode *branch : node.allBranches())
            for (const auto &attachment : branch->attachments())
                if (attachment->targetLocation() == KPReferenceNode::LocationMediaCatalog)
                    return true;
        return false;
    }

    // The package the converter reads, and the additional folders it is
    // listed with. Save options change what they write (embedded files go
    // out, references are rewritten), so they are written from a copy of the
    // map, never from the open map; a copy is made only when an option has
    // something to do, since it costs an open and a save.
    struct PackageCopy
    {
        // Empty when the map could not be written, which exportThroughPackage() reports as a
        // failure.
        QByteArray package;
        QVariantMap additionalFolders;
    };

    PackageCopy packageCopy(KPDocumentNode &node, const KPConverterExport::Driver &driver)
    {
        platform::Error error;
        // Written from the open map without the driver's save options. This is the final result
        // when no option applies, and otherwise the bytes the copy is opened from.
        PackageCopy made { KPDocumentPackage::zipData(node, &error),
            KPDocumentPackage::additionalFolders(node) };
        // Options without effect are removed one by one. For example, with extracting and
        // catalogue folders both requested, an empty resources path clears the first bit and a map
        // without catalogue attachments the second; the value is then 0 and no copy is made.
        quint32 options = driver.saveOptions;
        // Extracting needs a folder to extract to.
        if (driver.resourcesPath.isEmpty())
            options &= ~KPReferenceHost::SaveOptionExtractResources;
        if ((options & KPReferenceHost::SaveOptionMediaCatalogAsFolders)
            && !hasCatalogAttachments(node))
            options &= ~KPReferenceHost::SaveOptionMediaCatalogAsFolders;
        if (options == 0 || made.package.isEmpty())
            return made;
        // Opening the bytes just written gives a separate map, so the changes made by saving with
        // options stay out of the user's document.
        auto copy = KPDocumentPackage::initWithZipData(made.package, &error);
        if (!copy)
            return {};
        copy->setWorkingPath(node.workingPath());
        // These settings have to be in place before the second zipData() call, which writes
        // according to them.
        copy->setSaveOptions(options);
        copy->setPathForExtractingInternalResources(QDir::cleanPath(driver.resourcesPath));
        copy->setDocumentPacked(false);
        // When the folder cannot be created the export still goes on, only without extracting; the
        // other options stay set.
        if ((options & KPReferenceHost::SaveOptionExtractResources)
            && !QDir().mkpath(driver.resourcesPath))
            copy->setSaveOptions(options & ~KPReferenceHost::SaveOptionExtractResources);
        made.package = KPDocumentPackage::zipData(*copy, &error);
        // Asked after the save, because saving rewrites the references, and the folders must match
        // the package just written.
        made.additionalFolders = KPDocumentPackage::additionalFolders(*copy);
        copy->destroy();
        return made;
    }

    void setPathProperty(KPCvtContext *context, const char *name, const QString &path)
    {
        KPConverterHost::setPropertyString(context, name, QDir::cleanPath(path));
    }

} // namespace converterexportdetail
} // namespace

namespace KPConverterExport {

using namespace converterexportdetail;

// Throws KPConverterExportException on failure. The target is replaced only in the last step, so a
// failure or cancel before that leaves an existing file as it was.
void exportThroughPackage(KPDocumentNode &node, const QString &targetPath, const Driver &driver)
{
    // A private folder per run: two exports never share files, and no other
    // user can put anything in it.
    const QTemporaryDir working(
        QDir(QDir::tempPath()).filePath(QStringLiteral("zentaly-export-XXXXXX")));
    if (!working.isValid())
        throw KPConverterExportException(
            driver.exceptionName, QStringLiteral("Failed to create temporary folder"));
    const PackageCopy copy = packageCopy(node, driver);
    const QByteArray &package = copy.package;
    if (package.isEmpty())
        throw KPConverterExportException(driver.exceptionName, QStringLiteral("Internal error"));
    // The package takes the target's name without its last suffix: "Plan.v2.pdf" gives
    // "Plan.v2.ztdx" when safeFileName() has nothing to change.
    const QString packagePath
        = QDir(working.path())
              .filePath(KPExportFiles::safeFileName(
                            QFileInfo(targetPath).completeBaseName(), QStringLiteral("map"))
                  + QStringLiteral(".ztdx"));
    QFile file(packagePath);
    // The flush is part of the test because QFile buffers: write() can report the full size before
    // the bytes have reached the disk.
    if (!file.open(QIODevice::WriteOnly) || file.write(package) != package.size()
        || !file.flush()) {
        // A missing package makes the conversion fail; nothing more to say here.
        file.remove();
    }
    file.close();
    // The folders go directly beside the package, in subfolders named after their keys.
    const QString failure
        = copyAdditionalFolders(copy.additionalFolders, working.path());
    if (!failure.isEmpty())
        throw KPConverterExportException(driver.exceptionName, failure);
    // A folder of its own keeps the result apart from the package, which could otherwise have the
    // same file name.
    const QDir outputFolder(QDir(working.path()).filePath(QStringLiteral("output")));
    const QString outputPath = outputFolder.filePath(QFileInfo(targetPath).fileName());
    // The steps run in this order and stop at the first failure: without the folder there is no
    // conversion, and without a successful conversion the target is not touched. All of them
    // report the driver's one message.
    if (!QDir().mkpath(outputFolder.path()) || !driver.convert(packagePath, outputPath)
        || !replaceFile(outputPath, targetPath))
        throw KPConverterExportException(driver.exceptionName, driver.conversionFailure);
}

// Copies only the folders attached whole; entries listing single files are passed over. Returns
// the first failure's message, or empty. Folders copied before a failure or cancel stay in the
// target.
QString copySelectedFolders(const QVariantMap &info, const QString &into)
{
    const QDir target(into);
    for (const QString &key : info.value(QStringLiteral("//folders//")).toStringList()) {
        const QVariantMap entry = info.value(key).toMap();
        if (entry.value(QStringLiteral("selected")).toInt() == 0)
            continue;
        // A large folder takes a while: the run's panel names it, and its
        // Cancel is heard before each one.
        KPExportPanels &panels = KPExportPanels::current();
        panels.setProgressLabel(tr("Copying ") + entry.value(QStringLiteral("path")).toString());
        if (!panels.stepProgress())
            return tr("Cancelled by user");
        const QString failure = copyWholeFolder(key, entry, target.filePath(folderName(key)));
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

// Shared with the importers, which take their blank template and resources from here too.
QString resourcesFolder()
{
    return QDir(platform::Bundle::main().resourcePath()).filePath(QStringLiteral("converter"));
}

// Zips a template that is kept as a folder of loose files, and returns the archive's path inside
// scratch, or an empty string on failure.
QString packTemplateFolder(const QString &folderName, const QString &fileName, const QString &scratch)
{
    const QDir source(QDir(resourcesFolder()).filePath(folderName));
    if (!source.exists() || scratch.isEmpty())
        return {};
    QNZipArchive archive;
    // Hidden files must be included: an Office package, for example, needs its "_rels/.rels",
    // whose leading dot hides it on Unix systems.
    QDirIterator files(source.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // One unreadable file gives up the whole archive, since a template with a part left out
        // would be incomplete.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // QFile::fileName() is the full path, so it is made relative to the template folder:
        // "<source>/word/styles.xml" is stored as "word/styles.xml".
        archive.setDataForFilePath(file.readAll(), source.relativeFilePath(file.fileName()));
    }
    const QString path = QDir(scratch).filePath(fileName);
    QSaveFile out(path);
    const QByteArray zip = archive.getZipData();
    if (zip.isEmpty() || !out.open(QIODevice::WriteOnly) || out.write(zip) != zip.size()
        || !platform::commitSaveFile(out))
        return {};
    return path;
}

void setCommonProperties(KPCvtContext *context, const QString &packagePath,
    const QString &targetPath, const char *outputFormat, const QString &templatePath,
    const QVariantMap &options)
{
    const QDir resources(resourcesFolder());
    setStringsProperties(context);
    // The suffix decides the input format, ignoring case: "Map.ZTDX" is read as
    // "application/zentaly", and every other suffix, or none, as "application/zentalymac".
    KPConverterHost::setPropertyString(context, "InputFileFormat",
        QFileInfo(packagePath).suffix().toLower() == QLatin1String("ztdx")
            ? QStringLiteral("application/zentaly")
            : QStringLiteral("application/zentalymac"));
    setPathProperty(context, "InputFilePath", packagePath);
    KPCvtSetPropertyStr(context, "OutputFileFormat", outputFormat);
    setPathProperty(context, "OutputFilePath", targetPath);
    setPathProperty(context, "TemplateFilePath", templatePath);
    setPathProperty(context, "ResourcesFilePath", resources.path());
    const QString root = options.value(QStringLiteral("selectedRootBranch")).toString();
    // Without a chosen root branch the property stays unset instead of being passed empty.
    if (!root.isEmpty())
        KPConverterHost::setPropertyString(context, "RootBranchToExport", root);
    const QVariant filter = options.value(QStringLiteral("branchesFilter"));
    // The option may hold a single uid or a list of them; when it is missing the list is empty and
    // no filter is set.
    const QStringList filtered = filter.typeId() == QMetaType::QString
        ? QStringList { filter.toString() }
        : filter.toStringList();
    // The UTF-8 bytes are a temporary that lives only until this call returns.
    for (const QString &uid : filtered)
        KPCvtSetPropertyStrWithIndex(
            context, "FilteredBranchesToExport", uint32_t(-1), uid.toUtf8().constData());
}

// Creates the context, lets prepare() fill it and convert() run it, then releases it. A convert
// function passed here must therefore leave the context unreleased.
bool runConversion(const QString &targetPath, const std::function<void(KPCvtContext *)> &prepare,
    const std::function<qint64(KPCvtContext *)> &convert)
{
    // The old output goes first, so a file found there afterwards comes from this run and not from
    // an earlier one.
    QFile::remove(targetPath);
    KPCvtContext *context = KPCvtContextCreate();
    if (!context)
        return false;
    prepare(context);
    const qint64 result = convert(context);
    KPCvtContextRelease(context);
    return result == 0;
}

void setStringsProperties(KPCvtContext *context)
{
    const QDir resources(resourcesFolder());
    const QString english = resources.filePath(QStringLiteral("en/Localizable.strings"));
    // Each strings property is set only when its file exists, so the converter is not pointed at a
    // missing one.
    if (QFileInfo::exists(english))
        setPathProperty(context, "LocalizableStringsFilePath", english);
    // Keeps the language without the country: "de_DE" becomes "de" and looks for
    // "de/Localizable.strings", while "en_US" becomes "en" and adds no second file.
    const QString language = QLocale().name().section(QLatin1Char('_'), 0, 0);
    const QString local
        = resources.filePath(QStringLiteral("%1/Localizable.strings").arg(language));
    if (language != QLatin1String("en") && QFileInfo::exists(local))
        setPathProperty(context, "AnotherLocalizableStringsFilePath", local);
}

void setIntegerProperties(
    KPCvtContext *context, const QVariantMap &options, std::initializer_list<IntegerProperty> table)
{
    for (const IntegerProperty &row : table) {
        const QVariant value = options.value(QString::fromLatin1(row.option));
        // The row's default applies only when the option is absent. With a default of 1, a missing
        // option gives 1, but a stored 0 stays 0.
        KPCvtSetPropertyInt(context, row.property, value.isValid() ? value.toInt() : row.missing);
    }
}

void setMethodProperties(KPCvtContext *context, const QVariantMap &options, const char *option,
    const char *asLinkProperty, const char *inDocumentProperty)
{
    // One stored number becomes two switches, and both are written each time: 1 turns on the link
    // property, 2 the in-document property, and any other value neither. A missing option reads as
    // 0, so both are off.
    const int method = options.value(QString::fromLatin1(option)).toInt();
    KPCvtSetPropertyInt(context, asLinkProperty, method == 1 ? 1 : 0);
    KPCvtSetPropertyInt(context, inDocumentProperty, method == 2 ? 1 : 0);
}

MapPicture mapPictureOf(KPWindowController *controller)
{
    // The controller is held as a plain pointer and must outlive the returned function. A null one
    // is allowed and gives an empty picture.
    return [controller](
               const QString &mimeType, const QSizeF &maximumSize, const QString &rootUID) {
        if (!controller)
            return QByteArray();
        return mimeType == QLatin1String("image/jpeg")
            ? KPMapPreview::generateJPGPreviewWithMaxImageSize(*controller, maximumSize, rootUID)
            : KPMapPreview::generatePNGPreviewWithMaxImageSize(*controller, maximumSize, rootUID);
    };
}

// The result tells whether the request was one for a map picture, not whether a picture was
// supplied. With false, the caller still has to answer the request itself.
bool answerMapPicture(KPCvtContext *context, const QString &uri, const MapPicture &mapPicture)
{
    const QString prefix = QStringLiteral("kpcvt://MindMapPreview/");
    if (!uri.startsWith(prefix))
        return false;
    const QString mimeType
        = QString::fromUtf8(KPCvtGetPropertyInfo(context, "MissingImage", "mimetype"));
    const QString type = mimeType.isEmpty() ? QStringLiteral("image/png") : mimeType;
    const auto dimension = [&](const char *key) {
        bool ok = false;
        // A size that is missing or not a whole number falls back to 1024: "800" gives 800, while
        // an empty text or "12.5" gives 1024.
        const int value
            = QString::fromUtf8(KPCvtGetPropertyInfo(context, "MissingImage", key)).toInt(&ok);
        return ok ? value : 1024;
    };
    // The request is still claimed when no picture can be made for it, so true is returned with no
    // data set.
    if (!mapPicture || (type != QLatin1String("image/png") && type != QLatin1String("image/jpeg")))
        return true;
    // What follows the prefix is passed on as the uid of the root branch; it is empty when the
    // address ends with the prefix.
    const QByteArray picture = mapPicture(
        type, QSizeF(dimension("image.width"), dimension("image.height")), uri.mid(prefix.size()));
    // An empty picture means that drawing failed or there was no window; the property is then left
    // alone.
    if (!picture.isEmpty())
        KPConverterHost::setPropertyData(context, "MissingImage", picture);
    return true;
}

} // namespace KPConverterExport
