#include "inspectors/KPInspectorManager.h"
#include "media/KPMCImageReading.h"
#include "media/KPMCMediaController.h"
#include "media/KPMediaSetup.h"
#include "model/KPReferenceMediaCatalog.h"

#include <QFileInfo>
#include <gtest/gtest.h>

TEST(MediaSetupTest, InstallingTwiceIsHarmless)
{
    KPMediaSetup::install();
    KPMediaSetup::install();
    SUCCEED();
}

TEST(MediaSetupTest, TheSidebarMakesThePicturesPaneAndReferencesReachTheShippedCatalog)
{
    KPMediaSetup::install();
    std::unique_ptr<KPInspectorController> pane(
        KPInspectorManager::makeInspector(QStringLiteral("KPMCMediaController")));
    ASSERT_TRUE(dynamic_cast<KPMCMediaController *>(pane.get()));
    EXPECT_EQ(pane->inspectorTitles(), QStringList({ "Pictures" }));

    KPReferenceMediaCatalog *catalog = KPReferenceMediaCatalog::shared();
    const QString dog = catalog->filePathForId(QStringLiteral("mmc:MMC_ANIMALS_DOG"));
    EXPECT_TRUE(dog.endsWith(QStringLiteral("Media/mmc/Clipart.kpmc/Animals/Dog.png")))
        << dog.toStdString();
    EXPECT_EQ(catalog->mmcPathFromWindowsPath(
                  QStringLiteral("$MMCDIR\\Clipart\\01.Clipart\\03.Animals\\Dog.png"),
                  QStringLiteral("\\")),
        QStringLiteral("mmc:MMC_ANIMALS_DOG"));
    const QVariantMap item = catalog->itemForId(QStringLiteral("MMC_ANIMALS_DOG")).toMap();
    EXPECT_TRUE(item.value(QStringLiteral("isImage")).toBool());
    EXPECT_FALSE(item.value(QStringLiteral("isExternalItem")).toBool());
    EXPECT_EQ(item.value(QStringLiteral("referenceType")).toInt(), 6);

    // Every shipped picture is there and decodes.
    KPMCStorage *storage = KPMCStorage::sharedInstance();
    int pictures = 0;
    for (const KPMCItem::Ptr &shipped : storage->allItems()) {
        if (!shipped->isImage() || shipped->isUserItem())
            continue;
        ++pictures;
        EXPECT_FALSE(KPMCImageReading::readFile(shipped->filePath()).isNull())
            << shipped->name().toStdString();
    }
    EXPECT_EQ(pictures, 12);
}
