// Outside bytes through both native Office readers, as a Word and as a
// PowerPoint file. Zip checksums turn away most mutations of a whole
// package, so bytes that are no zip become the main part (the Word
// document, then the first slide) of a package made here.
#include "foundation/zip/QNZipArchive.h"
#include "model/KPDocumentNode.h"
#include "office/KPPPTDocumentImporter.h"
#include "office/KPWORDDocumentImporter.h"
#include "platform/Error.h"

#include <QTemporaryDir>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>

namespace {
// Drops every Qt message, whatever its level.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) { }

// Builds a zip in memory from a content types part and the given entries. The types argument is
// pasted as raw XML inside the Types element, so it must be well formed, and entry names carry no
// leading slash, unlike the part names in the overrides.
QByteArray package(const QByteArray &types, const QList<std::pair<QString, QByteArray>> &entries)
{
    QNZipArchive archive;
    archive.setDataForFilePath("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            + types + "</Types>",
        QStringLiteral("[Content_Types].xml"));
    for (const auto &[name, bytes] : entries)
        archive.setDataForFilePath(bytes, name);
    return archive.getZipData();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One folder serves both importers and every input of the process, so files written for one
    // input can still be there for the next.
    static QTemporaryDir folder;
    static const bool ready = [] {
        qInstallMessageHandler(quiet);
        return true;
    }();
    (void)ready;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    QByteArray word = bytes;
    QByteArray slides = bytes;
    // Input starting with "PK" goes unchanged to both readers. Anything else, empty input
    // included, is wrapped twice, once for each format.
    if (!bytes.startsWith("PK")) {
        word = package("<Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-"
                       "officedocument.wordprocessingml.document.main+xml\"/>",
            { { QStringLiteral("word/document.xml"), bytes } });
        // The slide is reached through a chain of names that must agree: the slide list names
        // rId1, the relationships part maps rId1 to slides/slide1.xml, and that target, taken
        // relative to ppt/, is the entry ppt/slides/slide1.xml holding the input. Change one of
        // them alone and the reader no longer arrives at the input.
        slides = package("<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd.openxmlformats-"
                         "officedocument.presentationml.presentation.main+xml\"/>"
                         "<Override PartName=\"/ppt/slides/slide1.xml\" ContentType=\"application/vnd.openxmlformats-"
                         "officedocument.presentationml.slide+xml\"/>",
            { { QStringLiteral("ppt/presentation.xml"),
                  QByteArrayLiteral("<p:presentation xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                                    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
                                    "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/></p:sldIdLst></p:presentation>") },
                { QStringLiteral("ppt/_rels/presentation.xml.rels"),
                    QByteArrayLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                                      "<Relationship Id=\"rId1\" Type=\"t\" Target=\"slides/slide1.xml\"/></Relationships>") },
                { QStringLiteral("ppt/slides/slide1.xml"), bytes } });
    }
    platform::Error error;
    // No importer means the bytes were refused, and the run goes on to the PowerPoint reader.
    if (auto importer = KPWORDDocumentImporter::importerWithWordXMLDocumentData(word, &error)) {
        // Set before the document is generated, so the importer already knows the folder when it
        // works through the content.
        importer->setEmbeddedFileFolder(folder.path());
        if (auto document = importer->generateDocumentNode())
            document->destroy();
    }
    // Runs whatever the Word reader made of its data, so a real zip is tried as both kinds of
    // file.
    if (auto importer = KPPPTDocumentImporter::importerWithPPTXMLDocumentData(slides, &error)) {
        importer->setEmbeddedFileFolder(folder.path());
        // The caller has to destroy the generated document itself, as in the Word branch.
        if (auto document = importer->generateDocumentNode(&error))
            document->destroy();
    }
    return 0;
}
