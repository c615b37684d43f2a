#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

class KPDocumentNode;
class QNOfficePackage;

namespace platform {
struct Error;
}

// Builds a map from a PowerPoint package without the converter: a branch
// per slide, the tree rebuilt from the slides' bullet lists, the "_KP_"
// shapes of the native writer as pictures, floating items, connections,
// attachments and buttons, other pictures as attachments saved beside the
// import, text shapes as notes and slide notes as comments. Registered as
// no import type; a library reader.
class KPPPTDocumentImporter
{
public:
    ~KPPPTDocumentImporter();
    Q_DISABLE_COPY_MOVE(KPPPTDocumentImporter)

    // Null, with *outError filled, when the bytes are no package.
    static std::unique_ptr<KPPPTDocumentImporter> importerWithPPTXMLDocumentData(
        const QByteArray &data, platform::Error *outError);

    // Where pictures and media of the presentation are written; unless set,
    // "Zentaly/PowerPointImport/<the root branch's title>" in the user's documents.
    void setEmbeddedFileFolder(const QString &folder) { _embeddedFileFolder = folder; }

    // Null, with *outError filled, when a slide cannot be queried.
    std::shared_ptr<KPDocumentNode> generateDocumentNode(platform::Error *outError = nullptr);

private:
    explicit KPPPTDocumentImporter(std::unique_ptr<QNOfficePackage> package);

    std::unique_ptr<QNOfficePackage> _wordPackage;
    QString _embeddedFileFolder;
};
