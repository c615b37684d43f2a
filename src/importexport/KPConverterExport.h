#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <stdexcept>

class KPDocumentNode;
class KPWindowController;
typedef struct KPCvtContext KPCvtContext;

// A failed Word or PowerPoint export: the name tells the two apart
// ("KPWordExportException", "KPPowerPointException"); what() is the message
// the export run shows.
class KPConverterExportException : public std::runtime_error
{
public:
    KPConverterExportException(const char *name, const QString &reason);
    const char *name() const { return _name; }

private:
    const char *_name;
};

// What the Word and PowerPoint exports share: each run writes the document
// as a package into a private working folder of its own, with the files of
// its additional folders beside it, and lets the converter make the Office
// file from that package.
namespace KPConverterExport {

// A picture of the map for the converter (PNG or JPEG bytes, within the
// size, of the branch with that unique id or the whole map); empty when
// none can be made. The export run draws it from its window.
using MapPicture = std::function<QByteArray(
    const QString &mimeType, const QSizeF &maximumSize, const QString &rootUID)>;
// The map pictures of the window's map previews.
MapPicture mapPictureOf(KPWindowController *controller);

struct Driver
{
    const char *exceptionName;
    QString conversionFailure; // "Failed to write docx file" ...
    // One conversion of the package copy into a file of the target's name
    // in the working folder.
    std::function<bool(const QString &packagePath, const QString &outputPath)> convert;
    // How the package copy is written (KPReferenceHost's save options):
    // with SaveOptionExtractResources the embedded attachments go out into
    // resourcesPath (only when one is given) and the copy links them there;
    // with SaveOptionMediaCatalogAsFolders catalog attachments become files
    // of the copy's additional folders.
    quint32 saveOptions = 0;
    QString resourcesPath;
};

// The working folder, the package copy, the additional folders and the
// conversion, in that order; throws KPConverterExportException with the
// first failure. The finished file replaces the target in one step, so a
// failed run leaves an earlier file there as it was. Nothing is left in the
// temporary folder.
void exportThroughPackage(KPDocumentNode &node, const QString &targetPath, const Driver &driver);

// The document's folders attached whole (their "selected" is on), each
// copied into a subfolder of `into` named by its key; a missing one is
// skipped when the user goes on. Runs inside an export's progress panel:
// each folder's copy is shown on it, and Cancel there stops the copying.
// The first failure's message ("Cancelled by user" too), or empty.
QString copySelectedFolders(const QVariantMap &additionalFolders, const QString &into);

// "KPCVTResources": the converter's resources in the bundle.
QString resourcesFolder();
// The bundle keeps the default Office templates unpacked, so that they can
// be read and changed as text; a run zips one into its scratch folder under
// the file name given. Empty when the folder is missing or cannot be packed.
QString packTemplateFolder(
    const QString &folderName, const QString &fileName, const QString &scratch);

// One converter run into the target (any file there is removed first): a
// new context, prepared, converted and released; true on success.
bool runConversion(const QString &targetPath, const std::function<void(KPCvtContext *)> &prepare,
    const std::function<qint64(KPCvtContext *)> &convert);

// The converter's string tables: English, and the user's language when the
// bundle has it.
void setStringsProperties(KPCvtContext *context);

// The properties both exports set alike: the string tables, the input and
// output files and formats, the template, the resources, the branch to
// export and the filter.
void setCommonProperties(KPCvtContext *context, const QString &packagePath,
    const QString &targetPath, const char *outputFormat, const QString &templatePath,
    const QVariantMap &options);

// An integer property from an option: its value, or the default when the
// option is missing.
struct IntegerProperty
{
    const char *option;
    const char *property;
    int missing;
};
void setIntegerProperties(KPCvtContext *context, const QVariantMap &options,
    std::initializer_list<IntegerProperty> table);
// A method option ("… as link" 1, "… in document" 2) split into its two
// flags.
void setMethodProperties(KPCvtContext *context, const QVariantMap &options, const char *option,
    const char *asLinkProperty, const char *inDocumentProperty);

// "kpcvt://MindMapPreview/<uid>": true when the URI asks for a map picture;
// then the picture, when one is made, answers in "MissingImage".
bool answerMapPicture(KPCvtContext *context, const QString &uri, const MapPicture &mapPicture);

} // namespace KPConverterExport
