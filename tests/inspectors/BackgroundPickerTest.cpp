/*
 * Checks how page background tiles are listed, chosen and found again on disk. The rule that ties
 * the tests together is that a document stores a tile's base name, such as t3.png, and the lookup
 * picks the plain or the @2x file for the screen's scale when drawing. The catalogue and lookup
 * tests work on a temporary folder the fixture fills before each test; the last one uses the
 * program's own tiles in a shown window.
 */
#include "window/WindowTestSupport.h"

#include "foundation/graphics/NSImageEx.h"
#include "inspectors/KPBackgroundInspector.h"
#include "layout/KPLayoutContext.h"
#include "styles/PMDocumentStyle.h"
#include "widgets/KPCollectionView.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

namespace {

using windowtest::WindowTest;

// A folder of ten tiles t0 to t9, each also at twice the density, and a
// file that is no picture.
class BackgroundPickerTest : public WindowTest
{
protected:
    QTemporaryDir folder;

    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        for (int i = 0; i < 10; ++i) {
            QImage tile(8, 8, QImage::Format_RGB32);
            // The red part grows by 20 with each tile, from 0 to 180, so no two tiles look the
            // same.
            tile.fill(QColor(20 * i, 100, 100));
            ASSERT_TRUE(tile.save(folder.filePath(QStringLiteral("t%1.png").arg(i))));
            ASSERT_TRUE(
                tile.scaled(16, 16).save(folder.filePath(QStringLiteral("t%1@2x.png").arg(i))));
        }
        QFile broken(folder.filePath(QStringLiteral("broken.png")));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
    }
};

TEST_F(BackgroundPickerTest, CatalogueListsTheTilesOfTheScreenScaleByTheirBaseNames)
{
    struct Case
    {
        qreal scale;
        QSize preview;
        int frame;
    };
    for (const Case c : { Case { 1, { 64, 48 }, 1 }, Case { 2, { 128, 96 }, 2 } }) {
        const auto entries = KPBackgroundInspector::catalogueInFolder(folder.path(), c.scale);
        // Ten tiles and the closing entry for no tile make 11. The ten @2x files add no entries of
        // their own, and neither does broken.png.
        ASSERT_EQ(entries.size(), 11) << c.scale;
        for (int i = 0; i < 10; ++i) {
            // A high-density screen stores the plain name too.
            EXPECT_EQ(entries.at(i).name, QStringLiteral("t%1.png").arg(i)) << c.scale;
            EXPECT_EQ(entries.at(i).title, QStringLiteral("t%1").arg(i));
            EXPECT_EQ(entries.at(i).preview.size(), c.preview);
        }
        const QImage &preview = entries.first().preview;
        const QRgb grey = QColor(Qt::lightGray).rgb();
        // Probes the left edge halfway down: column 0 at scale 1 and column 1 at scale 2 are the
        // last of the grey frame, and two columns further in the tile must show.
        EXPECT_EQ(preview.pixel(c.frame - 1, preview.height() / 2), grey);
        EXPECT_NE(preview.pixel(c.frame + 1, preview.height() / 2), grey);
        EXPECT_TRUE(entries.last().name.isEmpty());
        EXPECT_FALSE(entries.last().preview.isNull());
    }
    // Eleven entries in rows of five need three rows, and 3 * 40 is 120. Five entries fill one row
    // of 40. The width stays the same.
    EXPECT_EQ(KPBackgroundInspector::scrollViewSize(11), QSize(270, 120));
    EXPECT_EQ(KPBackgroundInspector::scrollViewSize(5), QSize(270, 40));
    EXPECT_EQ(KPBackgroundInspector::baseTileName(QStringLiteral("dots@2x.png")),
        QStringLiteral("dots.png"));
    EXPECT_EQ(KPBackgroundInspector::baseTileName(QStringLiteral("dots.png")),
        QStringLiteral("dots.png"));
}

TEST_F(BackgroundPickerTest, ChoosingStoresTheBaseNameAndDrawingTakesTheScreensFile)
{
    KPBackgroundInspector picker;
    picker.setController(controller.get());
    KPCollectionView view;
    // Stands in for a click in the grid: the item carries the tile's name under "Object", the key
    // the program's grid items use as well.
    const auto choose = [&picker, &view](const QString &name) {
        KPCollectionViewItem item(&view, 0, { { QStringLiteral("Object"), name } });
        picker.toggleIcon(&item);
    };
    PMDocumentStyle &style = controller->layoutContext()->documentStyle();
    choose(QStringLiteral("t3@2x.png"));
    EXPECT_EQ(style.documentPageTile(), QStringLiteral("t3.png"));
    choose(QString());
    EXPECT_TRUE(style.documentPageTile().isEmpty());
    picker.toggleIcon(&picker); // not a grid item
    EXPECT_TRUE(style.documentPageTile().isEmpty());

    EXPECT_EQ(
        QFileInfo(NSImageEx::imagePathNamedInFolder(QStringLiteral("t3.png"), folder.path(), 2))
            .fileName(),
        QStringLiteral("t3@2x.png"));
    EXPECT_EQ(
        QFileInfo(NSImageEx::imagePathNamedInFolder(QStringLiteral("t3.png"), folder.path(), 1))
            .fileName(),
        QStringLiteral("t3.png"));
}

TEST_F(BackgroundPickerTest, ProgramCatalogueShowsInAGridOfFive)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    KPBackgroundInspector picker;
    picker.setController(controller.get());
    const QVariantList items = picker.gridItems();
    // The calls to last() below need a list that is not empty.
    ASSERT_GE(items.size(), 3); // the shipped tiles and no tile
    EXPECT_TRUE(items.last().toMap().value(QStringLiteral("Object")).toString().isEmpty());
    for (const QVariant &entry : items)
        EXPECT_FALSE(entry.toMap().value(QStringLiteral("Object")).toString().contains(u'@'));
    picker.showWithPositioningView(controller->window());
    // Showing and closing are followed by a turn of the run loop, so pending events are handled
    // before isActive() is asked.
    windowtest::turnRunLoop();
    EXPECT_TRUE(picker.isActive());
    picker.close(nullptr);
    windowtest::turnRunLoop();
    EXPECT_FALSE(picker.isActive());
}

} // namespace
