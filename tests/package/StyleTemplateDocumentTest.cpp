#include "PackageSupport.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "package/ZTStyleTemplateDocument.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/UndoManager.h"
#include "platform/UserDefaults.h"
#include "properties/PMContext.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "properties/PMStorage.h"
#include "styles/ZTStyleDocument.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
namespace styletemplatetest {

    QString blueStyle()
    {
        return QDir(platform::Bundle::main().resourcePath())
            .filePath(QStringLiteral("Styles/mindmap/style43.styles"));
    }

    QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

} // namespace styletemplatetest
} // namespace

using namespace styletemplatetest;

TEST(StyleTemplateDocument, ShowsTheStyleOnTheSampleMap)
{
    ZTStyleTemplateDocument document;
    platform::Error error;
    ASSERT_TRUE(document.initWithData(bytesOf(blueStyle()), KPDocument::ZentalyStyleType, &error))
        << error.localizedFailureReason.toStdString();
    KPDocumentNode *node = document.documentNode();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isStyleTemplate());
    // An untitled map document, with nothing to undo.
    EXPECT_EQ(document.fileType(), KPDocument::ZentalyDocumentType);
    EXPECT_TRUE(document.fileName().isEmpty());
    EXPECT_FALSE(document.isDocumentEdited());
    ASSERT_EQ(node->rootBranches().size(), 1);
    KPBranchNode *central = node->rootBranches().constFirst().get();
    EXPECT_EQ(central->branches().size(), 6);
    EXPECT_EQ(node->defaultContext()
                  ->propertyValueByName(QStringLiteral("branchshape.fillcolor1"), central)
                  .value<QColor>(),
        QColor(0x2F, 0x55, 0x97));

    // Kept apart from ordinary documents when saving.
    EXPECT_FALSE(document.preservesVersions());
    EXPECT_FALSE(document.autosavesInPlace());
    EXPECT_FALSE(document.canAsynchronouslyWriteToURL(QString(), KPDocument::ZentalyStyleType));
    EXPECT_FALSE(document.shouldRunSavePanelWithAccessoryView());
    const KPDocument plain;
    EXPECT_TRUE(plain.preservesVersions());
    EXPECT_TRUE(plain.autosavesInPlace());
}

TEST(StyleTemplateDocument, RefusesWhatIsNoStyle)
{
    ZTStyleTemplateDocument document;
    platform::Error error;
    EXPECT_FALSE(document.initWithData("<other/>", KPDocument::ZentalyStyleType, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Error: wrong file format"));
    EXPECT_FALSE(document.documentNode());
    error = {};
    EXPECT_FALSE(document.initWithData(bytesOf(blueStyle()), KPDocument::ZentalyDocumentType, &error));
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Unsupported document type"));
}

TEST(StyleTemplateDocument, PreviewsAreSketchesOfTheTemplate)
{
    KPPackageSetup::install();
    QList<qsizetype> mainTopics;
    const auto sketch = [&mainTopics](KPDocumentNode &node) {
        mainTopics << node.rootBranches().constFirst()->branches().size();
        return QImage(256, 192, QImage::Format_ARGB32);
    };
    EXPECT_EQ(ZTStyleTemplateDocument::thumbnailForStyleFile(blueStyle(), sketch).size(),
        QSize(256, 192));
    EXPECT_TRUE(
        ZTStyleTemplateDocument::thumbnailForStyleFile(QStringLiteral("/no/such.styles"), sketch)
            .isNull());
    EXPECT_EQ(mainTopics, QList<qsizetype> { 6 }) << "the sample map, sketched once";
}

TEST(StyleTemplateDocument, SampleMapOpensUntitled)
{
    const auto document = KPDocument::styleTemplateDocument();
    ASSERT_TRUE(document);
    ASSERT_TRUE(document->documentNode());
    // Saving must never write into the program's resources.
    EXPECT_TRUE(document->fileName().isEmpty());
    EXPECT_EQ(document->fileType(), KPDocument::ZentalyDocumentType);
    EXPECT_FALSE(document->isDocumentEdited());
    EXPECT_FALSE(document->documentNode()->isStyleTemplate());
    ASSERT_EQ(document->documentNode()->rootBranches().size(), 1);
    EXPECT_EQ(document->documentNode()->rootBranches().constFirst()->branches().size(), 6);
}

namespace {
namespace styletemplatetest {

    QString greenStyle()
    {
        return QDir(platform::Bundle::main().resourcePath())
            .filePath(QStringLiteral("Styles/mindmap/style44.styles"));
    }

    // The fill of the main topics that the green style gives a map's shared part.
    QColor sharedLevelFill(KPDocumentNode &node)
    {
        const auto property = node.sharedStyle()->property(
            PMReference::referenceByName(QStringLiteral("branchshape.fillcolor1")),
            QStringLiteral("Level1"));
        return property ? property->value().value<QColor>() : QColor();
    }

    const QColor green(0x38, 0x57, 0x23);

} // namespace styletemplatetest
} // namespace

// A style being designed is written as a style file, which the style
// library reads back, and never as a map.
TEST(StyleTemplateDocument, SavesOnlyAsAStyleFile)
{
    KPPackageSetup::install();
    QTemporaryDir folder;
    ZTStyleTemplateDocument document;
    platform::Error error;
    ASSERT_TRUE(document.initWithData(bytesOf(greenStyle()), KPDocument::ZentalyStyleType, &error));
    int saved = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        QStringLiteral("KPDocumentWasSavedAsStyle"), &document,
        [&saved](const platform::Notification &) { ++saved; });
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QVariant lastFolder = defaults.object(QStringLiteral("KPLastDocumentFolder"));

    const QString map = folder.filePath(QStringLiteral("look.ztdx"));
    EXPECT_FALSE(document.saveAs(map, &error));
    EXPECT_EQ(error.localizedFailureReason,
        QStringLiteral("This document cannot be save to format Zentaly Document"));
    EXPECT_FALSE(QFileInfo::exists(map));
    EXPECT_EQ(saved, 0);

    const QString path = folder.filePath(QStringLiteral("look.styles"));
    error = {};
    ASSERT_TRUE(document.saveAs(path, &error)) << error.localizedFailureReason.toStdString();
    EXPECT_EQ(saved, 1);
    EXPECT_EQ(document.fileName(), path);
    EXPECT_EQ(document.fileType(), KPDocument::ZentalyStyleType);
    EXPECT_FALSE(document.isDocumentEdited());
    EXPECT_EQ(defaults.object(QStringLiteral("KPLastDocumentFolder")), lastFolder)
        << "a style says nothing of where maps are kept";
    const ZTStyleDocument written(path, ZTStyleDocument::type(), &error);
    ASSERT_TRUE(error.isNull()) << error.localizedFailureReason.toStdString();
    EXPECT_TRUE(written.layouts().contains(QStringLiteral("mindmap")));

    // Saved again in place: the file is read as the style it holds.
    ASSERT_TRUE(document.save(&error));
    EXPECT_EQ(saved, 2);
    ZTStyleTemplateDocument reopened;
    ASSERT_TRUE(reopened.initWithData(bytesOf(path), KPDocument::ZentalyStyleType, &error));
    EXPECT_EQ(sharedLevelFill(*reopened.documentNode()), green);
    platform::NotificationCenter::defaultCenter().removeObserver(&context);
}

// A ".styles" file opens as a style template; while it is in front the
// open dialog and the recent list offer style files only.
TEST(StyleTemplateDocument, StyleFilesOpenAsStyleTemplates)
{
    KPPackageSetup::install();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("green.styles"));
    ASSERT_TRUE(QFile::copy(greenStyle(), path));
    KPDocumentController controller;
    const QString map = QStringLiteral("/maps/plan.ztdx");
    controller.noteNewRecentDocument(map);
    EXPECT_EQ(controller.documentClassNames(),
        QStringList({ "KPDocument", "ZTStyleTemplateDocument" }));

    platform::Error error;
    KPDocument *opened = controller.openDocument(path, &error);
    ASSERT_TRUE(opened) << error.localizedFailureReason.toStdString();
    ASSERT_TRUE(qobject_cast<ZTStyleTemplateDocument *>(opened));
    ASSERT_TRUE(opened->documentNode());
    EXPECT_TRUE(opened->documentNode()->isStyleTemplate());
    EXPECT_EQ(sharedLevelFill(*opened->documentNode()), green);
    EXPECT_TRUE(opened->fileName().isEmpty()) << "saving asks where the style goes";

    EXPECT_EQ(controller.currentDocument(), opened);
    EXPECT_EQ(controller.documentClassNames(), QStringList({ "ZTStyleTemplateDocument" }));
    EXPECT_EQ(controller.openPanelNameFilters(), QStringList({ "Zentaly Styles (*.styles)" }));
    EXPECT_EQ(controller.recentDocumentURLs(), QStringList({ QFileInfo(path).absoluteFilePath() }));
    controller.setCurrentDocument(nullptr);
    EXPECT_EQ(controller.recentDocumentURLs(), QStringList({ map }));
    EXPECT_TRUE(controller.openPanelNameFilters().contains(QStringLiteral("Zentaly Document (*.ztdx)")));
    controller.clearRecentDocuments();
}

// Packages name the style their look comes from: opening applies it when
// the package says so, and to old packages that stored only part of it.
TEST(StyleTemplateDocument, OpeningAppliesTheStylesADocumentNames)
{
    KPPackageSetup::install();
    const auto package = [](const QByteArray &origin, const QByteArray &build,
                             const QByteArray &styleKey) {
        QMap<QString, QByteArray> parts;
        {
            KPDocument made;
            made.initWithType(KPDocument::ZentalyDocumentType, nullptr);
            made.documentNode()->addRootBranch(std::make_shared<KPBranchNode>());
            platform::Error error;
            parts = packagetest::partsOf(KPDocumentPackage::zipData(*made.documentNode(), &error));
        }
        QByteArray &main = parts[QStringLiteral("ZentalyData")];
        main.replace(QByteArray("origin=\"org.zentaly.Zentaly\""),
            QByteArray("origin=\"").append(origin).append('"'));
        main.replace(QByteArray("build=\"1.0.900\""), QByteArray("build=\"").append(build).append('"'));
        // The document's own properties come last in its element.
        const qsizetype end = main.lastIndexOf("</document>");
        main.insert(end,
            QByteArray("<properties.list><p n=\"").append(styleKey).append(
                "\" v=\"style44.styles\"/></properties.list>"));
        QNZipArchive archive;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it)
            archive.setDataForFilePath(it.value(), it.key());
        return archive.getZipData();
    };
    struct Case
    {
        const char *origin;
        const char *build;
        const char *key;
        bool green;
    };
    const Case cases[] = {
        { "org.zentaly.Zentaly", "1.0.799", "document.style.map", true },
        { "org.zentaly.Zentaly", "1.0.800", "document.style.map", false },
        { "zto.mindmapper", "2.3.10", "document.style.map", true },
        { "org.zentaly.Zentaly", "1.0.900", "document.style.map.load", true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.origin) + " " + c.build + " " + c.key);
        KPDocument document;
        platform::Error error;
        ASSERT_TRUE(document.readFromData(
            package(c.origin, c.build, c.key), KPDocument::ZentalyDocumentType, &error))
            << error.localizedFailureReason.toStdString();
        EXPECT_EQ(sharedLevelFill(*document.documentNode()) == green, c.green);
        EXPECT_FALSE(document.isDocumentEdited());
        EXPECT_FALSE(document.undoManager()->canUndo());
    }
}
