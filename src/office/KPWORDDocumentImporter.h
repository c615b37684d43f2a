#pragma once

#include "platform/AttributedString.h"

#include <QByteArray>
#include <QString>
#include <memory>

class KPDocumentNode;
class QNOfficePackage;

namespace platform {
struct Error;
class XMLElement;
} // namespace platform

// Builds a map from a Word package without the converter: the tree from the
// "Title" and "Heading" paragraph styles, body text as text notes, and what
// the native Word writer tagged with its bookmarks (pictures, floating items,
// attachments, buttons, comments, connections). Registered as no import
// type; a library reader.
//
//     platform::Error error;
//     auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(bytes, &error);
//     if (importer)
//         std::shared_ptr<KPDocumentNode> document = importer->generateDocumentNode();
class KPWORDDocumentImporter
{
public:
    ~KPWORDDocumentImporter();
    Q_DISABLE_COPY_MOVE(KPWORDDocumentImporter)

    // Null, with *outError filled, when the bytes are no Word package.
    static std::unique_ptr<KPWORDDocumentImporter> importerWithWordXMLDocumentData(
        const QByteArray &data, platform::Error *outError);

    // Where embedded files are written: one folder the importer makes when
    // needed; "Zentaly/WordImport/Root" in the user's documents unless set.
    void setEmbeddedFileFolder(const QString &folder) { _embeddedFileFolder = folder; }
    const QString &embeddedFileFolder() const { return _embeddedFileFolder; }

    // Appends the namespace declarations (prefix, URI) made on the element
    // and then, depth first in child order, on each of its descendants.
    static void allNamespacesForXMLElement(
        const platform::XMLElement &element, QList<std::pair<QString, QString>> &namespaces);

    std::shared_ptr<KPDocumentNode> generateDocumentNode();

private:
    explicit KPWORDDocumentImporter(std::unique_ptr<QNOfficePackage> package);

    std::unique_ptr<QNOfficePackage> _wordPackage;
    QString _embeddedFileFolder;
};

// A binary Word document (.doc) read as text by "antiword", run as a child
// process with a time and an output limit: one root branch holding the whole
// text as its note.
class KPWORDBINARYDocumentImporter
{
public:
    // Null, with *outError filled, when the text cannot be read.
    static std::unique_ptr<KPWORDBINARYDocumentImporter> importerWithWordBinaryDocumentData(
        const QByteArray &data, platform::Error *outError);

    std::shared_ptr<KPDocumentNode> generateDocumentNode();

    // The text is made from bytes by this program; replaceable for tests.
    static QString &converterProgram();

private:
    explicit KPWORDBINARYDocumentImporter(platform::AttributedString text) : _attrString(std::move(text)) { }

    platform::AttributedString _attrString;
};
