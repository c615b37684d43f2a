// Importing other programs' files, converter runs and duplication.
#include "package/KPDocument.h"

#include "converter/KPConverter.h"
#include "package/KPConverterHost.h"
#include "converter/KPCvt.h"
#include "foundation/KPErrors.h"
#include "foundation/graphics/NSImageEx.h"
#include "foundation/system/JXCodeSigningInfo.h"
#include "foundation/text/WordRTFConverter.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentImporter.h"
#include "package/KPDocumentPackage.h"
#include "package/KPDocumentPanels.h"
#include "platform/AlertPresenter.h"
#include "platform/AttributedString.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QTextDocument>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <exception>
#include <thread>

namespace {
namespace conversiondetail {

    // Callers may pass no error target; the reason is then dropped.
    void fail(platform::Error *outError, const QString &reason)
    {
        if (outError)
            *outError = KPErrors::errorWithFailureReason(reason);
    }

    // Shows the progress panel, when one is installed, for its lifetime.
    class ProgressScope
    {
    public:
        ProgressScope(const QString &label, const QString &imageName, bool determinate)
            : _panels(KPDocumentPanels::current())
        {
            if (_panels)
                _panels->beginProgress(label, imageName, determinate);
        }
        // Ends the panel on every way out of the enclosing block, early returns and exceptions
        // included.
        ~ProgressScope()
        {
            if (_panels)
                _panels->endProgress();
        }
        Q_DISABLE_COPY_MOVE(ProgressScope)

        void setProgress(double value) const
        {
            if (_panels)
                _panels->setProgress(value);
        }

    private:
        // Fetched once, so that begin and end reach the same object. It is not owned, must outlive
        // the scope, and is null when no panels are installed.
        KPDocumentPanels *_panels;
    };

} // namespace conversiondetail
} // namespace

QImage KPDocument::indicatorImageForType(const QString &type)
{
    const QString name = KPDocumentImporter::iconNameForType(type);
    // A type without a registered icon gives a null image, not an error.
    return name.isEmpty() ? QImage() : NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
}

// Gives a node the importer already holds, or has it build one from the data. Only the second way
// writes *generated, and only to true, so the caller must pass a valid pointer to a flag that
// starts false. Null means failure.
std::shared_ptr<KPDocumentNode> KPDocument::importDocumentNode(
    const QByteArray &data, const QString &type, bool *generated, platform::Error *outError)
{
    // The alert only informs: its answer is not looked at and the import goes on.
    if (type == ZentalyMacDocumentType) {
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Informational;
        request.messageText = QStringLiteral("The document has obsolete format");
        request.informativeText
            = QStringLiteral("This document was created with a previous version of Zentaly");
        request.buttons = { { QStringLiteral("OK"), 1 } };
        platform::AlertPresenter::run(request);
    }
    platform::Error error;
    std::unique_ptr<KPDocumentImporter> importer;
    try {
        // The importer checks the data during this call, so an exception from that check is turned
        // into an error here instead of leaving the document's read.
        importer = KPDocumentImporter::importerWithDocumentData(data, type, &error);
    } catch (const std::exception &exception) {
        conversiondetail::fail(outError,
            QStringLiteral("Unrecoverable error during importing file\n%1")
                .arg(QString::fromLocal8Bit(exception.what())));
        return nullptr;
    }
    if (!importer) {
        if (outError)
            *outError = error;
        return nullptr;
    }
    // The options have to be settled before the node is built, and the panel runs before the
    // progress panel goes up.
    if (const auto panel = importer->settingsPanel())
        panel();
    // Lives until the function returns, so the panel stays up through the whole generation.
    const conversiondetail::ProgressScope progress(
        QStringLiteral("%1 importing...").arg(platform::Bundle::main().localizedString(type)),
        KPDocumentImporter::iconNameForType(type), true);
    // Outside a sandbox the last document folder is readable as it is; a
    // sandboxed program would have to ask for it.
    if (importer->isExternalResourceFolderNeeded() && !JXCodeSigningInfo::jxIsSandboxed()) {
        importer->setExternalResourcePath(
            platform::UserDefaults::standard().string(QStringLiteral("KPLastDocumentFolder")));
    }
    // A node already held is handed on as it is, without a layout set here. As *generated stays
    // false, readImportedData leaves its styles and positions alone too.
    if (importer->documentNode())
        return importer->documentNode();
    // The name and folder must be in place before generateDocumentNode, which may use them: for
    // "/maps/plan.mmap" the folder is "/maps". Data without a file name leaves the folder empty.
    importer->setSourceName(displayName());
    if (!_fileName.isEmpty())
        importer->setSourceFolder(QFileInfo(_fileName).absolutePath());
    std::shared_ptr<KPDocumentNode> node;
    try {
        // Generation can fail in two ways, by throwing or by returning null with lastError set;
        // both end as a null result with outError filled.
        node = importer->generateDocumentNode();
    } catch (const std::exception &exception) {
        conversiondetail::fail(outError, QString::fromLocal8Bit(exception.what()));
        return nullptr;
    }
    if (!node) {
        if (outError)
            *outError = importer->lastError();
        return nullptr;
    }
    // Setting the layout is part of building the document, so it must not become a step the user
    // can undo.
    node->disableUndo();
    node->setDocumentLayout(importer->preferedDocumentLayout());
    node->enableUndo();
    progress.setProgress(importer->progress());
    *generated = true;
    return node;
}

bool KPDocument::readImportedData(const QByteArray &data, const QString &type, platform::Error *outError)
{
    bool generated = false;
    const auto node = importDocumentNode(data, type, &generated, outError);
    // No member has been touched so far, so a failed import leaves the document as it was.
    if (!node)
        return false;
    _fileType = ZentalyDocumentType;
    // Cleared only now because importDocumentNode reads the name for the source folder. Without it
    // the document is untitled and no longer tied to the other program's file.
    _fileName.clear();
    setDocumentNode(node);
    // The importers build plain maps: the user's styles and a spread of the
    // root branches make them look like the program's own.
    if (generated) {
        applyLastStyle();
        fixLayout();
    }
    // Another program's stored dates need not agree with its links: the
    // schedule is the engine's, as after any edit.
    _documentNode->scheduleOutsideUndo();
    // Comes after styling, layout and scheduling, so that no undo step from them remains and the
    // first undo cannot take the import apart. The document then starts out unedited.
    _undoManager->removeAllActions();
    markUnedited();
    return true;
}

namespace {
namespace conversiondetail {

    // The missing-image answer captures the bare node pointer, so the node must outlive the loop.
    // Both callers build a loop for a single call and drop it afterwards.
    KPConverterHost::Loop documentLoop(KPDocumentNode *node)
    {
    using namespace KPConverterHost;
    Loop loop;
    loop.answers = {
        { KPCVT_REQUEST_MISSING_IMAGE,
            [node](KPCvtContext *context) { answerMissingImagePath(context, node); } },
        { KPCVT_REQUEST_RESOURCES_FOLDER, &answerResourcesFolder },
        { KPCVT_REQUEST_HTML2RTF, &answerHtmlToRtf },
        { KPCVT_REQUEST_RTF2WORDML, &answerRtfToWordText },
        { KPCVT_REQUEST_WORDML2HTML, &answerWordTextToHtml },
    };
    // The document's own conversions pass over what they cannot answer.
    loop.passOverUnanswered = true;
    loop.report = Loop::Report::StandardOutput;
    loop.releaseContext = true;
    return loop;
}

} // namespace conversiondetail
} // namespace

// Runs the converter with this document's answers and passes its result code through. The progress
// panel is indeterminate, as no share of the work is reported here.
qint64 KPDocument::convert(KPCvtContext *context)
{
    const conversiondetail::ProgressScope progress(
        QStringLiteral("Importing..."), QStringLiteral("i_ztdx"), false);
    return KPConverterHost::run(context, conversiondetail::documentLoop(_documentNode.get()));
}

void KPDocument::answerConverterRequest(KPCvtContext *context, qint64 code)
{
    const KPConverterHost::Loop loop = conversiondetail::documentLoop(_documentNode.get());
    // Answers a single request outside a run, so only the table of answers matters and the loop's
    // other settings play no part. A code that is not in the table yields an empty function, and
    // nothing is called.
    if (const auto answer = loop.answers.value(code))
        answer(context);
}

// Copies by writing the document to package bytes and reading them back, so the copy gets a node
// tree of its own. The bytes come from the document in memory, not from its file.
std::unique_ptr<KPDocument> KPDocument::duplicateDocument(platform::Error *outError)
{
    const QByteArray bytes = dataOfType(ZentalyDocumentType, outError);
    // Empty bytes are the sign of a failed write; outError was handed to dataOfType for the
    // reason.
    if (bytes.isEmpty())
        return nullptr;
    auto node = KPDocumentPackage::initWithZipData(bytes, outError);
    if (!node)
        return nullptr;
    auto copy = std::make_unique<KPDocument>();
    // The file name is deliberately not carried over, so the copy is not tied to the original's
    // file.
    copy->setDocumentNode(node);
    copy->_fileType = ZentalyDocumentType;
    // Untitled content: closing the copy asks before it is lost.
    copy->updateChangeCount();
    return copy;
}
