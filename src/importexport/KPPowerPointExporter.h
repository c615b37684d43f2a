#pragma once

#include "importexport/KPConverterExport.h"
#include "package/KPConverterHost.h"

#include <QString>
#include <QVariantMap>

class KPDocumentNode;
typedef struct KPCvtContext KPCvtContext;

// The PowerPoint export of a document through the converter, prepared as the
// Word export is (KPWordConverter): a package copy in a private working
// folder, one converter run into a .pptx, the requests answered meanwhile.
//
//     KPPowerPointExporter::saveAsPPTXFile(node, path, resourcesPath, options, mapPicture);
//
// Failures throw KPConverterExportException ("KPPowerPointException").
// Main thread only.
namespace KPPowerPointExporter {

void saveAsPPTXFile(KPDocumentNode &node, const QString &path, const QString &resourcesPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture = {});
bool exportDAZToPPTX(KPDocumentNode &node, const QString &packagePath, const QString &targetPath,
    const QVariantMap &exportOptions, const KPConverterExport::MapPicture &mapPicture = {});
QString defaultPowerPointTemplateFile(); // "Blank.potx"

// The option set a run converts with: the folder the run was given for
// extracted resources wins over one the set names.
QVariantMap runOptions(const QVariantMap &exportOptions, const QString &resourcesPath);

// The template: the custom one when asked for, else the named one in the
// bundle's resources, else the shipped blank presentation packed into the
// scratch folder.
QString templatePath(const QVariantMap &exportOptions, const QString &scratch);
void setPowerPointOptionProperties(KPCvtContext *context, const QVariantMap &exportOptions);
// Runs the prepared context; the caller releases it.
qint64 convertToPowerPoint(KPDocumentNode &node, KPCvtContext *context,
    const KPConverterExport::MapPicture &mapPicture = {});
// The requests the PowerPoint host answers: pictures re-encoded in the
// asked type (video posters, map pictures, resolved files), files, and
// rich text as plain text.
KPConverterHost::Loop powerPointHostLoop(
    KPDocumentNode &node, const KPConverterExport::MapPicture &mapPicture);

} // namespace KPPowerPointExporter
