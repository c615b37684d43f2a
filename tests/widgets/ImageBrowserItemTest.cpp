/*
 * Builds grid cells from plain dictionaries and checks the text, the selectable flag and the icon
 * that come out. A table of cases runs through one loop, and each turn makes its own list widget,
 * so a cell left by one case cannot be counted in the next. The static readers are then asked
 * about an empty dictionary.
 */
#include "widgets/QNImageBrowser.h"

#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <gtest/gtest.h>

// A grid item read from a plain dictionary: the picture in any of the forms
// the lists hold, and selectable only when the dictionary says so.
TEST(ImageBrowserItemTest, ADictionaryMakesACellOfItsKeys)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    struct Case
    {
        const char *name;
        QVariantMap item;
        bool selectable;
        bool picture;
    };
    const QList<Case> cases {
        { "image, selectable",
            { { "imageTitle", "A" }, { "imageRepresentation", QVariant::fromValue(image) }, { "selectable", true } },
            true, true },
        { "pixmap, no selectable key",
            { { "imageTitle", "A" }, { "imageRepresentation", QVariant::fromValue(QPixmap::fromImage(image)) } }, false,
            true },
        { "icon, not selectable",
            { { "imageTitle", "A" }, { "imageRepresentation", QVariant::fromValue(QIcon(QPixmap::fromImage(image))) },
                { "selectable", false } },
            false, true },
        { "no picture", { { "imageTitle", "A" }, { "selectable", true } }, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QListWidget grid;
        // The cell joins the list through the parent argument, without addItem(), hence the count
        // of 1. The list owns its items and deletes the cell at the end of the turn.
        QListWidgetItem *cell = QNIKImageBrowserItem::newCell(c.item, &grid);
        EXPECT_EQ(grid.count(), 1);
        EXPECT_EQ(cell->text(), QStringLiteral("A"));
        EXPECT_EQ(bool(cell->flags() & Qt::ItemIsSelectable), c.selectable);
        EXPECT_EQ(!cell->icon().isNull(), c.picture);
    }
    const QVariantMap bare;
    // Missing keys have definite answers: version 0 and not selectable.
    EXPECT_EQ(QNIKImageBrowserItem::imageVersion(bare), 0u);
    EXPECT_FALSE(QNIKImageBrowserItem::isSelectable(bare));
    EXPECT_EQ(QNIKImageBrowserItem::imageVersion({ { "imageVersion", 7 } }), 7u);
}
