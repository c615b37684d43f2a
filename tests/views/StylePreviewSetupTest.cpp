#include "package/KPPackageSetup.h"
#include "platform/Bundle.h"
#include "styles/KPStylesStorage.h"
#include "views/KPViewsSetup.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

// The style library's icon of a user style is the sketch of that style on the
// sample map, made from the file and kept beside it.
TEST(StylePreviewSetup, UserStylesArePreviewedThroughTheirTemplate)
{
    KPPackageSetup::install();
    KPViewsSetup::install();
    QTemporaryDir folder;
    const QString copy = QDir(folder.path()).filePath(QStringLiteral("mine.styles"));
    ASSERT_TRUE(QFile::copy(QDir(platform::Bundle::main().resourcePath())
                                .filePath(QStringLiteral("Styles/mindmap/style43.styles")),
        copy));
    KPStyleItem item;
    item.filePath = copy;
    KPStylesStorage::sharedStorage().iconForItem(item);
    KPStylesStorage::sharedStorage().setThumbnailMaker({});
    ASSERT_EQ(item.icon.size(), QSize(256, 192));
    // The blue central topic of that style is in the middle of the sketch.
    EXPECT_EQ(item.icon.pixelColor(128, 96), QColor(0x2F, 0x55, 0x97));
}
