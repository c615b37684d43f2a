#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "foundation/graphics/NSImageEx.h"
#include "foundation/zip/QNZipArchive.h"
#include "foundation/text/WordRTFConverter.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentImporter.h"
#include "package/KPDocumentPanels.h"
#include "package/KPZTXMLDocumentImporter.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "styles/PMBranchStyle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstring>
#include <stdexcept>

namespace {
namespace conversiontest {

    const QString outlinerType = QStringLiteral("Outliner Document");

    // Reads "OUTLINE" files: one root branch per further line. A line
    // "throw" makes generating fail with an exception.
    class OutlinerImporter : public KPDocumentImporter
    {
    public:
        static inline QString lastSourceName;
        static inline QString lastResourcePath;
        static inline bool needsFolder = false;

        bool isValidSourceData(const QByteArray &data, platform::Error *) override
        {
            return data.startsWith("OUTLINE");
        }
        bool isExternalResourceFolderNeeded() const override { return needsFolder; }
        std::shared_ptr<KPDocumentNode> generateDocumentNode() override
        {
            lastSourceName = sourceName();
            lastResourcePath = externalResourcePath();
            const QList<QByteArray> lines = sourceData().split('\n').mid(1);
            if (lines.contains("throw"))
                throw std::runtime_error("line 2 cannot be read");
            auto node = std::make_shared<KPDocumentNode>();
            for (const QByteArray &line : lines) {
                auto branch = std::make_shared<KPBranchNode>();
                branch->setTitle(QString::fromUtf8(line));
                node->addRootBranch(branch);
            }
            _progress = 1;
            return node;
        }
    };

    // Refuses with a reason of its own.
    class PickyImporter : public KPDocumentImporter
    {
    public:
        bool isValidSourceData(const QByteArray &, platform::Error *outError) override
        {
            platform::setError(outError, QStringLiteral("test"), 7, QStringLiteral("not picky enough"));
            return false;
        }
        std::shared_ptr<KPDocumentNode> generateDocumentNode() override { return nullptr; }
    };

    struct ConversionPanels : KPDocumentPanels
    {
        ConversionPanels() { setCurrent(this); }
        ~ConversionPanels() override { setCurrent(nullptr); }
        void beginProgress(const QString &label, const QString &imageName, bool determinate) override
        {
            shown.append(QStringLiteral("%1|%2|%3").arg(label, imageName).arg(determinate));
            ++open;
        }
        void setProgress(double value) override { lastProgress = value; }
        void endProgress() override { --open; }
        QString chooseFolder(const QString &message) override
        {
            asked.append(message);
            return folder;
        }
        QStringList shown;
        QStringList asked;
        QString folder;
        int open = 0;
        double lastProgress = -1;
    };

    struct ImportAlerts
    {
        ImportAlerts()
        {
            platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
                asked.append(request.messageText);
                return 0;
            });
        }
        ~ImportAlerts() { platform::AlertPresenter::setScriptedResponder({}); }
        QStringList asked;
    };

    struct OutlinerRegistration
    {
        OutlinerRegistration()
        {
            KPDocumentImporter::registerForType(outlinerType, QStringLiteral("i_outliner"),
                [] { return std::make_unique<PickyImporter>(); });
            KPDocumentImporter::registerForType(outlinerType, QStringLiteral("i_other"),
                [] { return std::make_unique<OutlinerImporter>(); });
        }
        ~OutlinerRegistration()
        {
            KPDocumentImporter::unregisterType(outlinerType);
            OutlinerImporter::needsFolder = false;
        }
    };

    QString writeTempFile(const QTemporaryDir &dir, const QString &name, const QByteArray &data)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() ? path : QString();
    }

    QStringList copiedRootTitles(const KPDocument &document)
    {
        QStringList titles;
        for (const auto &branch : document.documentNode()->rootBranches())
            titles << branch->title();
        return titles;
    }

} // namespace conversiontest
} // namespace

using namespace conversiontest;

TEST(DocumentImporting, RegisteredTypesOpenAsUntitledMaps)
{
    const OutlinerRegistration registration;
    const ConversionPanels panels;
    const QTemporaryDir dir;
    const QString path = writeTempFile(dir, QStringLiteral("plans.outline"), "OUTLINE\nFirst\nSecond\nThird");
    EXPECT_EQ(KPDocumentImporter::supportedTypes(), QStringList { outlinerType });
    EXPECT_EQ(KPDocumentImporter::iconNameForType(outlinerType), QStringLiteral("i_outliner"));

    platform::UserDefaults::standard().setString(QStringLiteral("KPLastDocumentFolder"), dir.path());
    OutlinerImporter::needsFolder = true;
    KPDocument document;
    platform::Error error;
    // The first importer refuses the data; the second reads it.
    ASSERT_TRUE(document.readFromFile(path, outlinerType, &error)) << error.localizedFailureReason.toStdString();
    EXPECT_EQ(copiedRootTitles(document), (QStringList { QStringLiteral("First"), QStringLiteral("Second"),
                                        QStringLiteral("Third") }));
    EXPECT_EQ(OutlinerImporter::lastSourceName, QStringLiteral("plans"));
    EXPECT_EQ(OutlinerImporter::lastResourcePath, dir.path());
    EXPECT_TRUE(document.fileName().isEmpty());
    EXPECT_EQ(document.fileType(), KPDocument::ZentalyDocumentType);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_FALSE(document.undoManager()->canUndo());
    EXPECT_EQ(panels.shown, QStringList { QStringLiteral("Outliner Document importing...|i_outliner|1") });
    EXPECT_EQ(panels.open, 0);
    EXPECT_EQ(panels.lastProgress, 1);
    // Generated maps get their root branches spread.
    const auto &roots = document.documentNode()->rootBranches();
    EXPECT_EQ(roots[1]->branchStyle()->branchParentOffset(), QPointF(0, 300));
    EXPECT_EQ(roots[2]->branchStyle()->branchParentOffset(), QPointF(0, 600));
    platform::UserDefaults::standard().removeObject(QStringLiteral("KPLastDocumentFolder"));
}

TEST(DocumentImporting, FailuresKeepTheOpenDocumentAndSayWhy)
{
    const OutlinerRegistration registration;
    KPDocumentImporter::registerForType(QStringLiteral("Broken Document"), {},
        []() -> std::unique_ptr<KPDocumentImporter> { throw std::runtime_error("no memory for the importer"); });
    const ConversionPanels panels;
    struct Case
    {
        QByteArray data;
        QString type;
        QString reason;
    };
    const QList<Case> cases = {
        { "not an outline", outlinerType, QStringLiteral("Data is invalid") },
        { "OUTLINE\nA\nthrow", outlinerType, QStringLiteral("line 2 cannot be read") },
        { "OUTLINE", QStringLiteral("Broken Document"),
            QStringLiteral("Unrecoverable error during importing file\nno memory for the importer") },
        { "OUTLINE", QStringLiteral("Unknown Document"), QStringLiteral("Document type is not supported.") },
    };
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPDocumentNode *open = document.documentNode();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        platform::Error error;
        EXPECT_FALSE(document.readFromData(c.data, c.type, &error));
        EXPECT_EQ(error.localizedFailureReason, c.reason);
        EXPECT_EQ(document.documentNode(), open);
    }
    EXPECT_EQ(panels.open, 0);
    KPDocumentImporter::unregisterType(QStringLiteral("Broken Document"));
}

// Accepts the data but leaves an error behind, and asks for its options first.
class DoubtfulImporter : public conversiontest::OutlinerImporter
{
public:
    static inline int panelsRun = 0;
    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override
    {
        if (data.contains("doubt"))
            platform::setError(outError, QStringLiteral("test"), 3, QStringLiteral("half read"));
        return true;
    }
    std::function<void()> settingsPanel() override
    {
        return [] { ++panelsRun; };
    }
};

TEST(DocumentImporting, TheRegistryDropsDoubtfulImportersAndRunsSettingsPanels)
{
    const QString type = QStringLiteral("Doubtful Document");
    KPDocumentImporter::registerForType(type, {}, [] { return nullptr; });
    KPDocumentImporter::registerForType(
        type, {}, [] { return std::make_unique<DoubtfulImporter>(); });
    const ConversionPanels panels;
    platform::Error error;
    // A factory that makes nothing is passed over; accepting with an error
    // is no acceptance, and no later importer is tried.
    KPDocumentImporter::registerForType(
        type, {}, [] { return std::make_unique<OutlinerImporter>(); });
    EXPECT_FALSE(KPDocumentImporter::importerWithDocumentData("OUTLINE\ndoubt", type, &error));
    EXPECT_EQ(error.localizedDescription, QStringLiteral("half read"));
    error = {};
    EXPECT_FALSE(KPDocumentImporter::importerWithDocumentData(
        "x", QStringLiteral("Nobody's Document"), &error));
    EXPECT_TRUE(error.isNull());

    KPDocument document;
    DoubtfulImporter::panelsRun = 0;
    ASSERT_TRUE(document.readFromData("OUTLINE\nA", type, &error));
    EXPECT_EQ(DoubtfulImporter::panelsRun, 1);
    EXPECT_EQ(copiedRootTitles(document), QStringList { QStringLiteral("A") });
    KPDocumentImporter::unregisterType(type);
}

TEST(DocumentImporting, OlderPackagesWarnBeforeTheirImporterRuns)
{
    KPDocumentImporter::registerForType(KPDocument::ZentalyMacDocumentType, QStringLiteral("i_ztd"),
        [] { return std::make_unique<OutlinerImporter>(); });
    const ImportAlerts alerts;
    QNZipArchive archive;
    archive.setDataForFilePath("<document/>", QStringLiteral("contents.xml"));
    KPDocument document;
    platform::Error error;
    // The importer refuses the package: the warning came first all the same.
    EXPECT_FALSE(document.readFromData(archive.getZipData(), KPDocument::ZentalyMacDocumentType, &error));
    EXPECT_EQ(alerts.asked, QStringList { QStringLiteral("The document has obsolete format") });
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Data is invalid"));
    KPDocumentImporter::unregisterType(KPDocument::ZentalyMacDocumentType);
    EXPECT_TRUE(KPDocument::indicatorImageForType(KPDocument::ZentalyMacDocumentType).isNull());
}

// The exchange importer's and the converter's progress pictures ship with
// the program.
TEST(DocumentImporting, TheExchangeImportAndTheConverterHaveTheirPictures)
{
    const QString type = KPZTXMLDocumentImporter::KPFormatZTXML;
    KPDocumentImporter::registerForType(type, KPZTXMLDocumentImporter::iconName(),
        [] { return std::make_unique<KPZTXMLDocumentImporter>(); });
    EXPECT_FALSE(KPDocument::indicatorImageForType(type).isNull());
    KPDocumentImporter::unregisterType(type);
    EXPECT_FALSE(
        NSImageEx::imageNamedInDirectory(QStringLiteral("i_ztdx"), QStringLiteral("Images")).isNull());
}

TEST(DocumentConverting, RunsToTheEndAnsweringRequests)
{
    const QTemporaryDir dir;
    QNZipArchive older;
    older.setDataForFilePath("<document title=\"In\"><timescale type=\"daily\"/></document>",
        QStringLiteral("contents.xml"));
    const QString input = writeTempFile(dir, QStringLiteral("in.ztd"), older.getZipData());
    const QString output = dir.filePath(QStringLiteral("out.kpd"));
    const QString resources = platform::Bundle::main().resourcePath() + QStringLiteral("/converter");

    ConversionPanels panels;
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPCvtContext *context = KPCvtContextCreate();
    KPCvtSetPropertyStr(context, "ResourcesFilePath", resources.toUtf8().constData());
    KPCvtSetPropertyStr(context, "InputFilePath", input.toUtf8().constData());
    KPCvtSetPropertyStr(context, "OutputFilePath", output.toUtf8().constData());
    EXPECT_EQ(document.convert(context), 0);
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_EQ(panels.shown, QStringList { QStringLiteral("Importing...|i_ztdx|0") });
    EXPECT_EQ(panels.open, 0);

    // A failed run prints its error and still releases the context.
    context = KPCvtContextCreate();
    KPCvtSetPropertyStr(context, "InputFilePath", input.toUtf8().constData());
    testing::internal::CaptureStdout();
    EXPECT_EQ(document.convert(context), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "ERROR: Required property ResourcesFilePath is missing\n");
    EXPECT_EQ(panels.open, 0);
}

TEST(DocumentConverting, RequestsAreAnsweredInTheContext)
{
    ConversionPanels panels;
    panels.folder = QStringLiteral("/chosen/folder");
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    KPCvtContext *context = KPCvtContextCreate();
    const auto property = [&](const char *name) { return QString::fromUtf8(KPCvtGetPropertyStr(context, name, "<none>")); };

    // HTML becomes Word RTF; pictures it names are never loaded.
    KPCvtSetPropertyStr(context, "Html2Rtf", "<p><b>Bold</b> text<img src=\"/etc/hostname\"></p>");
    document.answerConverterRequest(context, KPCVT_REQUEST_HTML2RTF);
    const platform::AttributedString text
        = WordRTFConverter::attributedStringFromWordRTFData(property("Html2Rtf").toUtf8());
    EXPECT_TRUE(property("Html2Rtf").startsWith(QStringLiteral("{\\rtf")));
    EXPECT_TRUE(text.string().startsWith(QStringLiteral("Bold text")));
    KPCvtSetPropertyStr(context, "Html2Rtf", "");
    document.answerConverterRequest(context, KPCVT_REQUEST_HTML2RTF);
    EXPECT_EQ(property("Html2Rtf"), QString());

    // The folder is asked for only when none was given.
    document.answerConverterRequest(context, KPCVT_REQUEST_RESOURCES_FOLDER);
    EXPECT_EQ(property("OutputResourcesFilePath"), QStringLiteral("/chosen/folder"));
    document.answerConverterRequest(context, KPCVT_REQUEST_RESOURCES_FOLDER);
    EXPECT_EQ(panels.asked, QStringList { QStringLiteral("Choose folder for extracting the attached resources") });

    // The preview is the converter's own business; a file found beside the
    // input is answered with its path.
    KPCvtSetPropertyStr(context, "MissingImageURI", "kpcvt://MindMapPreview/");
    document.answerConverterRequest(context, KPCVT_REQUEST_MISSING_IMAGE);
    EXPECT_EQ(property("MissingImageURI"), QStringLiteral("kpcvt://MindMapPreview/"));
    const QTemporaryDir dir;
    const QString picture = writeTempFile(dir, QStringLiteral("photo.png"), "png");
    KPCvtSetPropertyStr(context, "InputFilePath", dir.filePath(QStringLiteral("in.ztd")).toUtf8().constData());
    KPCvtSetPropertyStr(context, "MissingImageURI", "file:/gone/away/photo.png");
    document.answerConverterRequest(context, KPCVT_REQUEST_MISSING_IMAGE);
    EXPECT_EQ(property("MissingImageURI"), picture);

    // RTF comes back as a Word document holding its text.
    const char rtf[] = "{\\rtf1 Note text}";
    KPCvtSetPropertyData(context, "Rtf2WordML", rtf, uint32_t(std::strlen(rtf)));
    document.answerConverterRequest(context, KPCVT_REQUEST_RTF2WORDML);
    const void *bytes = nullptr;
    uint32_t length = 0;
    KPCvtGetPropertyData(context, "Rtf2WordML", &bytes, &length);
    const auto docx = QNZipArchive::initWithData(QByteArray(static_cast<const char *>(bytes), length));
    ASSERT_TRUE(docx);
    EXPECT_TRUE(docx->dataByPath(QStringLiteral("word/document.xml")).contains("Note text"));
    KPCvtContextRelease(context);
}

TEST(DocumentDuplicating, CopyIsUntitledAndIndependent)
{
    const QTemporaryDir dir;
    KPDocument document;
    ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
    auto root = std::make_shared<KPBranchNode>();
    root->setTitle(QStringLiteral("Original"));
    document.documentNode()->addRootBranch(root);
    ASSERT_TRUE(document.saveAs(dir.filePath(QStringLiteral("map.ztdx")), nullptr));

    platform::Error error;
    const auto copy = document.duplicateDocument(&error);
    ASSERT_TRUE(copy) << error.localizedFailureReason.toStdString();
    EXPECT_EQ(copiedRootTitles(*copy), QStringList { QStringLiteral("Original") });
    EXPECT_TRUE(copy->fileName().isEmpty());
    EXPECT_EQ(copy->fileType(), KPDocument::ZentalyDocumentType);
    EXPECT_TRUE(copy->isDocumentEdited());
    copy->documentNode()->rootBranches().constFirst()->setTitle(QStringLiteral("Changed"));
    EXPECT_EQ(copiedRootTitles(document), QStringList { QStringLiteral("Original") });
    EXPECT_EQ(document.fileName(), dir.filePath(QStringLiteral("map.ztdx")));
}
