#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPPackageSetup.h"
#include "package/ZTStyleTemplateDocument.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "properties/PMContext.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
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
