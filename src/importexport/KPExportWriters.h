#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <functional>

class KPBranchNode;
class KPWindowController;

// The writers the export runs call, installed at start-up by whoever makes
// each format (tests install fakes). A format whose writer is missing is not
// offered by the export sheet:
//
//     KPExportWriters::setPictureWriter(makePicture);
//     if (KPExportWriters::hasWriter(KPExportWriters::Picture)) ...
//
// Main thread only.
namespace KPExportWriters {

enum Kind { Word, PowerPoint, RTF, Picture, HTML };

// One document written as Word, PowerPoint or an HTML site: the window, the
// branch to export, the destination, the folder for attached resources
// (empty for none) and the option set. False with a reason; a writer may
// also throw std::exception, whose what() is then the reason.
using DocumentWriter
    = std::function<bool(KPWindowController *controller, KPBranchNode *branch, const QString &path,
        const QString &resourcesPath, const QVariantMap &options, QString *reason)>;

// The rich text of a branch: as Word RTF bytes when `package` is false,
// else written as an RTFD package at `path` (replacing it whole). Empty
// bytes or false with a reason when it fails.
struct RTFResult
{
    bool ok = false;
    QByteArray rtf; // Word RTF, when no package was asked for
    QString reason;
};
using RTFWriter = std::function<RTFResult(KPWindowController *controller, KPBranchNode *branch,
    const QString &resourcesPath, bool package, const QString &path)>;

// Picture data of the map for a picture option set ("PictureExport_*")
// within a maximum size (a width not above 0: unscaled); empty with a
// reason when no picture can be made.
using PictureWriter = std::function<QByteArray(KPWindowController *controller,
    const QVariantMap &options, const QSizeF &maximumSize, QString *reason)>;

void setDocumentWriter(Kind kind, DocumentWriter writer);
void setRTFWriter(RTFWriter writer);
void setPictureWriter(PictureWriter writer);

// The RTF writer of this library (KPRTFExport).
void installRTFWriter();

bool hasWriter(Kind kind);
const DocumentWriter &documentWriter(Kind kind);
const RTFWriter &rtfWriter();
const PictureWriter &pictureWriter();

} // namespace KPExportWriters
