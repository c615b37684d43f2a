// A file opened as a document of the type its name gives, as File > Open
// does: the first byte picks the type (the program's package, its older
// package, a template, the intermediate XML, a style, a Word or PowerPoint
// file, the import walk's XML), the second the answers to its questions
// (a type it does not expect, an older time scale, linked pictures) and
// every panel is accepted as it shows; the rest is the file. What was read is read again through
// the document.
#include "FuzzApplication.h"
#include "foundation/QNLogger.h"
#include "importexport/KPImportRegistration.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/AlertPresenter.h"
#include "platform/Error.h"
#include "properties/PMDefinition.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int answers = 0;
    static const bool ready = [] {
        fuzzApplication<QApplication>("fuzz_document_reading");
        PMDefinition::logger().setLevelWithColors(QNLogger::OFF, false);
        KPImportRegistration::registerImporters();
        // The PowerPoint import's settings panel is taken as it comes.
        auto *answerer = new QTimer;
        QObject::connect(answerer, &QTimer::timeout, [] {
            if (auto *panel = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                panel->accept();
        });
        answerer->start(5);
        platform::AlertPresenter::setScriptedResponder([](const platform::AlertRequest &request) {
            const int index = answers & 1;
            answers >>= 1;
            return index < request.buttons.size() ? index : 0;
        });
        return true;
    }();
    (void)ready;
    if (size < 2)
        return 0;
    static const QStringList types { KPDocument::ZentalyDocumentType,
        KPDocument::ZentalyMacDocumentType, KPDocument::ZentalyTemplateDocumentType,
        KPDocument::ZentalyIntermediateDocument, KPDocument::TarsiloKipselDocument,
        KPDocument::ZentalyStyleType, QStringLiteral("MS Word Document"),
        QStringLiteral("MS PowerPoint Document"), QStringLiteral("XML Document") };
    const QString type = types.at(data[0] % types.size());
    answers = data[1];
    const QByteArray bytes(reinterpret_cast<const char *>(data + 2), qsizetype(size - 2));
    KPDocument document;
    platform::Error error;
    if (document.readFromData(bytes, type, &error)) {
        if (!error.isNull() || !document.documentNode())
            __builtin_trap();
        (void)document.documentNode()->rootBranches();
        (void)document.fileType();
    }
    return 0;
}
