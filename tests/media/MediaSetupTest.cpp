/*
 * Installs the media parts as the application does and checks what they leave in shared state: one
 * reference catalog, and inspector panes the sidebar can build. The second test then follows
 * shipped pictures from id to file and through Windows paths back to the id. Installation must
 * come first, since the shared catalog and the panes are looked up after it.
 */
#include "inspectors/KPInspectorManager.h"
#include "media/KPMCImageReading.h"
#include "media/KPMCMediaController.h"
#include "media/KPMediaSetup.h"
#include "model/KPReferenceMediaCatalog.h"
#include "window/KPWindowServices.h"

#include <QFileInfo>
#include <gtest/gtest.h>

// A second install keeps the one catalog the first put in place, and a
// sidebar still holds one Pictures pane and one Icons pane.
TEST(MediaSetupTest, InstallingTwiceKeepsOneCatalogAndOnePaneEach)
{
    KPWindowServicesScope services;
    KPMediaSetup::install(services.services());
    KPReferenceMediaCatalog *catalog = KPReferenceMediaCatalog::shared();
    KPMediaSetup::install(services.services());
    EXPECT_EQ(KPReferenceMediaCatalog::shared(), catalog);
    EXPECT_FALSE(catalog->filePathForId(QStringLiteral("mmc:MMC_ANIMALS_DOG")).isEmpty());

    // Built after both installs, so a pane registered twice would be counted twice here.
    KPInspectorManager sidebar;
    int pictures = 0;
    int icons = 0;
    for (KPInspectorController *pane : sidebar.subcontrollers()) {
        // Each comparison adds 0 or 1. The icons pane is recognised by its class name at run time,
        // so renaming that class makes this count 0.
        pictures += dynamic_cast<KPMCMediaController *>(pane) != nullptr;
        icons += QByteArray(pane->metaObject()->className()) == "KPIconsInspector";
    }
    EXPECT_EQ(pictures, 1);
    EXPECT_EQ(icons, 1);
}

TEST(MediaSetupTest, TheSidebarMakesThePicturesPaneAndReferencesReachTheShippedCatalog)
{
    KPWindowServicesScope services;
    KPMediaSetup::install(services.services());
    // makeInspector hands over a plain pointer, and the unique_ptr takes ownership of the pane.
    std::unique_ptr<KPInspectorController> pane(
        KPInspectorManager::makeInspector(QStringLiteral("KPMCMediaController")));
    ASSERT_TRUE(dynamic_cast<KPMCMediaController *>(pane.get()));
    EXPECT_EQ(pane->inspectorTitles(), QStringList({ "Pictures" }));

    KPReferenceMediaCatalog *catalog = KPReferenceMediaCatalog::shared();
    const QString dog = catalog->filePathForId(QStringLiteral("mmc:MMC_ANIMALS_DOG"));
    // Only the end of the path is compared, because the folder in front depends on where the
    // resources are.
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
        // The shared storage may also hold the user's items, which are not part of the shipped
        // set.
        if (!shipped->isImage() || shipped->isUserItem())
            continue;
        ++pictures;
        EXPECT_FALSE(KPMCImageReading::readFile(shipped->filePath()).isNull())
            << shipped->name().toStdString();
        // A document names the picture by this path when it saves a link:
        // reading it back must find the same picture.
        const QString windowsPath = storage->pcPathFromKPUID(shipped->uniqueId());
        EXPECT_TRUE(windowsPath.startsWith(QStringLiteral("$MMCDIR\\")))
            << windowsPath.toStdString();
        // Full circle for each picture: MMC_ANIMALS_DOG becomes a $MMCDIR path, which must lead
        // back to mmc:MMC_ANIMALS_DOG and not to another picture of the same file name.
        EXPECT_EQ(catalog->mmcPathFromWindowsPath(windowsPath, QStringLiteral("\\")),
            QStringLiteral("mmc:") + shipped->uniqueId())
            << windowsPath.toStdString();
    }
    // Keeps the loop from passing with nothing in it; adding or removing a shipped picture means
    // changing this number.
    EXPECT_EQ(pictures, 12);
}
