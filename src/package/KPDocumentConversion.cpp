// Importing other programs' files, converter runs and duplication.
#include "package/KPDocument.h"

#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "foundation/KPErrors.h"
#include "foundation/graphics/NSImageEx.h"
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
        KPDocumentPanels *_panels;
    };

    // HTML from a converted file names no picture or style sheet that may be
    // fetched: every resource it refers to stays unloaded.
    class DetachedTextDocument : public QTextDocument
    {
    protected:
        QVariant loadResource(int, const QUrl &) override { return {}; }
    };

    QString propertyString(KPCvtContext *context, const char *name)
    {
        return QString::fromUtf8(KPCvtGetPropertyStr(context, name, ""));
    }

    void setPropertyString(KPCvtContext *context, const char *name, const QString &value)
    {
        KPCvtSetPropertyStr(context, name, value.toUtf8().constData());
    }

    bool isRequest(qint64 code)
    {
        return code >= KPCVT_REQUEST_NONE && code <= KPCVT_REQUEST_HTML2DOCX;
    }

} // namespace conversiondetail
} // namespace

QImage KPDocument::indicatorImageForType(const QString &type)
{
    const QString name = KPDocumentImporter::iconNameForType(type);
    return name.isEmpty() ? QImage() : NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
}

std::shared_ptr<KPDocumentNode> KPDocument::importDocumentNode(
    const QByteArray &data, const QString &type, bool *generated, platform::Error *outError)
{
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
    if (const auto panel = importer->settingsPanel())
        panel();
    const conversiondetail::ProgressScope progress(
        QStringLiteral("%1 importing...").arg(platform::Bundle::main().localizedString(type)),
        KPDocumentImporter::iconNameForType(type), true);
    if (importer->isExternalResourceFolderNeeded()) {
        importer->setExternalResourcePath(
            platform::UserDefaults::standard().string(QStringLiteral("KPLastDocumentFolder")));
    }
    if (importer->documentNode())
        return importer->documentNode();
    importer->setSourceName(displayName());
    if (!_fileName.isEmpty())
        importer->setSourceFolder(QFileInfo(_fileName).absolutePath());
    std::shared_ptr<KPDocumentNode> node;
    try {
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
    if (!node)
        return false;
    _fileType = ZentalyDocumentType;
    _fileName.clear();
    setDocumentNode(node);
    // The importers build plain maps: the user's styles and a spread of the
    // root branches make them look like the program's own.
    if (generated) {
        applyLastStyle();
        fixLayout();
    }
    _undoManager->removeAllActions();
    markUnedited();
    return true;
}

qint64 KPDocument::convert(KPCvtContext *context)
{
    const conversiondetail::ProgressScope progress(
        QStringLiteral("Importing..."), QStringLiteral("i_ztdx"), false);
    qint64 result = KPCvtRun(context);
    while (result == 0) {
        const qint64 code = KPCvtGetPropertyInt(context, "KPCvt_Result", KPCVT_RESULT_RUNNING);
        if (code == KPCVT_RESULT_RUNNING) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            continue;
        }
        if (!conversiondetail::isRequest(code)) {
            result = code;
            break;
        }
        answerConverterRequest(context, code);
        KPCvtSetPropertyInt(context, "KPCvt_Result", KPCVT_RESULT_RUNNING);
    }
    if (const char *error = KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr))
        std::printf("ERROR: %s\n", error);
    const qint64 warnings = KPCvtGetPropertyCount(context, "KPCvt_Warnings");
    for (qint64 i = 0; i < warnings; ++i)
        std::printf("WARNING: %s\n", KPCvtGetPropertyStrWithIndex(context, "KPCvt_Warnings", i, ""));
    std::fflush(stdout);
    KPCvtContextRelease(context);
    return result;
}

void KPDocument::answerConverterRequest(KPCvtContext *context, qint64 code)
{
    using namespace conversiondetail;
    switch (code) {
    case KPCVT_REQUEST_MISSING_IMAGE: {
        const QString uri = propertyString(context, "MissingImageURI");
        if (uri == QLatin1String("kpcvt://MindMapPreview/"))
            return;
        QString path = KPDocumentPackage::pathForResource(_documentNode.get(), uri,
            propertyString(context, "InputFilePath"),
            QString::fromUtf8(KPCvtGetPropertyInfo(context, "MissingImage", "mimetype")));
        if (path.isEmpty())
            path = platform::Bundle::main().pathForResource(QStringLiteral("notfound"), QStringLiteral("png"));
        if (!path.isEmpty())
            setPropertyString(context, "MissingImageURI", path);
        return;
    }
    case KPCVT_REQUEST_RESOURCES_FOLDER: {
        KPDocumentPanels *panels = KPDocumentPanels::current();
        if (!propertyString(context, "OutputResourcesFilePath").isEmpty() || !panels)
            return;
        const QString folder
            = panels->chooseFolder(QStringLiteral("Choose folder for extracting the attached resources"));
        if (!folder.isEmpty())
            setPropertyString(context, "OutputResourcesFilePath", folder);
        return;
    }
    case KPCVT_REQUEST_HTML2RTF: {
        DetachedTextDocument html;
        html.setHtml(propertyString(context, "Html2Rtf"));
        const QByteArray rtf = html.isEmpty() ? QByteArray()
                                              : WordRTFConverter::wordRTFWithDocumentAttributes(
                                                  platform::AttributedString::fromTextDocument(html));
        KPCvtSetPropertyStr(context, "Html2Rtf", rtf.constData());
        return;
    }
    // Word paragraphs and the text of WordprocessingML come from the office
    // export layer, which this program does not have: the converter gets no
    // answer rather than its own request data back.
    case KPCVT_REQUEST_RTF2WORDML:
        KPCvtSetPropertyData(context, "Rtf2WordML", nullptr, 0);
        return;
    case KPCVT_REQUEST_WORDML2HTML:
        KPCvtSetPropertyData(context, "WordML2Html", nullptr, 0);
        return;
    default:
        return;
    }
}

std::unique_ptr<KPDocument> KPDocument::duplicateDocument(platform::Error *outError)
{
    const QByteArray bytes = dataOfType(ZentalyDocumentType, outError);
    if (bytes.isEmpty())
        return nullptr;
    auto node = KPDocumentPackage::initWithZipData(bytes, outError);
    if (!node)
        return nullptr;
    auto copy = std::make_unique<KPDocument>();
    copy->setDocumentNode(node);
    copy->_fileType = ZentalyDocumentType;
    // Untitled content: closing the copy asks before it is lost.
    copy->updateChangeCount();
    return copy;
}
