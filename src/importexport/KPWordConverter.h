#pragma once

#include "importexport/KPConverterExport.h"

#include "package/KPConverterHost.h"

#include <QString>
#include <QVariantMap>

class KPDocumentNode;
typedef struct KPCvtContext KPCvtContext;

// The Word export of a document through the converter: the document goes
// out as a package, the converter turns it into a .docx from a Word
// template, and this host answers the converter's requests meanwhile.
//
//     KPWordConverter::saveAsDOCXFile(node, path, resourcesPath, options, mapPicture);
//
// Failures throw KPConverterExportException ("KPWordExportException") with
// the message to show. Main thread only.
namespace KPWordConverter {

// The export sheet's entry: the target .docx, the folder for extracted
// resources (may be empty) and the Word option set.
void saveAsDOCXFile(KPDocumentNode &node, const QString &path, const QString &resourcesPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture = {});
// One converter run from a package into the Word document; true on success.
bool exportDAZToDOCX(KPDocumentNode &node, const QString &packagePath, const QString &targetPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture = {});
QString defaultWordTemplateFile(); // "template.docx"
// The Word template of an option set: the custom one when chosen, else the
// named one of the bundle, else the bundle's file of the default name,
// else the bundle's unpacked Word template packed into scratch under it.
QString wordTemplatePath(
    const QVariantMap &options, const QString &defaultFileName, const QString &scratch);

// The converter properties the Word option set gives.
void setWordOptionProperties(KPCvtContext *context, const QVariantMap &exportOptions);
// Runs the prepared context, answering the Word host's requests; the
// caller releases the context.
qint64 convertToWord(KPDocumentNode &node, KPCvtContext *context,
    const KPConverterExport::MapPicture &mapPicture = {});

// The requests the Word host answers: the map pictures and files a node
// resolves, and rich text as Word documents.
KPConverterHost::Loop wordHostLoop(
    KPDocumentNode &node, const KPConverterExport::MapPicture &mapPicture);

} // namespace KPWordConverter
