#include "IconsTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPIconsCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPIconNode.h"
#include "model/KPLegendNode.h"
#include "views/KPMindMapView.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

using iconstest::IconsTest;

// The mean colour of an image's pixels, or of a rectangle of them.
QColor meanColor(const QImage &image, QRect rect = {})
{
    if (rect.isNull())
        rect = image.rect();
    double r = 0, g = 0, b = 0, a = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            r += c.redF() * c.alphaF();
            g += c.greenF() * c.alphaF();
            b += c.blueF() * c.alphaF();
            a += c.alphaF();
        }
    }
    const double n = double(rect.width()) * rect.height();
    // Over white, as the map draws it.
    return QColor::fromRgbF(
        float(r / n + (1 - a / n)), float(g / n + (1 - a / n)), float(b / n + (1 - a / n)));
}

// Each icon of the topic, drawn in the map view's PNG, looks like the
// picture: its mean colour and those of its four quarters.
void expectIconsDrawn(KPWindowController &controller, KPBranchNode *branch,
    const QList<QImage> &pictures, const QString &png)
{
    KPLayoutContext *context = controller.layoutContext();
    context->performLayoutIfNeeded();
    KPMindMapView *view = controller.mapView();
    ASSERT_TRUE(view->grab().save(png));
    const QImage drawn(png);
    KPIconsCell *icons = context->branchCellForNode(branch)->iconsCell();
    ASSERT_TRUE(icons);
    const QRectF bounds = icons->bounds();
    const QSize side = KPIconsStorage::iconSize();
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        SCOPED_TRACE(i);
        // Left to right along the row's top (the canvas runs y-up).
        const QPointF topLeft(bounds.x() + i * (side.width() + 1), bounds.bottom());
        const QPointF bottomRight = topLeft + QPointF(side.width(), -side.height());
        const QRect inPng
            = view->widgetRectFromView(QRectF(context->convertPointFromCell(topLeft, icons),
                                           context->convertPointFromCell(bottomRight, icons)))
                  .normalized()
                  .toRect();
        ASSERT_EQ(inPng.size(), side);
        const QImage expected
            = pictures.at(i).scaled(side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QRect quarter(QPoint(), side / 2);
        for (const QPoint at : { QPoint(0, 0), QPoint(side.width() / 2, 0),
                 QPoint(0, side.height() / 2), QPoint(side.width() / 2, side.height() / 2) }) {
            const QColor want = meanColor(expected, quarter.translated(at));
            const QColor got = meanColor(drawn, quarter.translated(inPng.topLeft() + at));
            EXPECT_NEAR(got.red(), want.red(), 24) << at.x() << "," << at.y();
            EXPECT_NEAR(got.green(), want.green(), 24) << at.x() << "," << at.y();
            EXPECT_NEAR(got.blue(), want.blue(), 24) << at.x() << "," << at.y();
        }
    }
}

// A custom icon of four colours, so that a picture drawn turned or
// mirrored shows.
QImage quartered()
{
    QImage image(32, 32, QImage::Format_ARGB32);
    const QColor colors[] = { Qt::red, Qt::green, Qt::blue, Qt::black };
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixelColor(x, y, colors[(y / 16) * 2 + x / 16]);
    return image;
}

using IconsRoundTripTest = IconsTest;

// Topics and a legend use pool and custom icons: the map draws each of them,
// the saved package embeds them, and reopened where the library no longer
// has the custom icon, the package still shows it.
TEST_F(IconsRoundTripTest, APackageDrawsEmbedsAndKeepsItsIcons)
{
    const QString custom = QStringLiteral("groupcustom");
    ASSERT_EQ(
        library().addImage(quartered(), QStringLiteral("tile"), custom), QStringLiteral("tile"));
    library().flushCustomStorage();
    a->setIcons({ QStringLiteral("happy"), QStringLiteral("tile") });
    b->setIcons({ QStringLiteral("flag"), QStringLiteral("no-such-icon") });
    auto *legend = qobject_cast<KPLegendNode *>(
        node()->addLegendItemWithType(KPLegendNode::IconItem, -1).get());
    legend->setIcon(QStringLiteral("star"));

    const QImage happy = library().iconForName(QStringLiteral("happy"));
    const QImage tile = library().iconForName(QStringLiteral("tile"));
    ASSERT_NE(happy, KPIconsStorage::notFoundImage());
    ASSERT_EQ(tile.pixelColor(24, 24), QColor(Qt::black));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    windowtest::turnRunLoop();
    QTemporaryDir folder;
    expectIconsDrawn(
        *controller, a.get(), { happy, tile }, folder.filePath(QStringLiteral("a.png")));
    // An icon nobody has shows the neutral stand-in.
    expectIconsDrawn(*controller, b.get(),
        { library().iconForName(QStringLiteral("flag")), KPIconsStorage::notFoundImage() },
        folder.filePath(QStringLiteral("b.png")));
    EXPECT_EQ(legend->previewImage(), library().iconForName(QStringLiteral("star")));

    const QString path = folder.filePath(QStringLiteral("icons.ztdx"));
    ASSERT_TRUE(document.writeToFile(path, KPDocument::ZentalyDocumentType, nullptr));
    QStringList embedded;
    for (const auto &item : node()->iconItems())
        embedded << item->uniqueId();
    embedded.sort();
    EXPECT_EQ(embedded, QStringList({ "flag", "happy", "star", "tile" }));
    controller.reset();

    // The custom icon leaves the library.
    ASSERT_TRUE(library().removeGroup(custom));
    library().flushCustomStorage();
    ASSERT_FALSE(library().hasIconForName(QStringLiteral("tile")));

    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    KPBranchNode *topic = windowtest::branchTitledIn(reopened.documentNode(), QStringLiteral("A"));
    ASSERT_TRUE(topic);
    EXPECT_EQ(topic->icons(), QStringList({ "happy", "tile" }));
    const QImage kept = reopened.documentNode()->iconImageForId(QStringLiteral("tile"));
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept.pixelColor(kept.width() / 4, kept.height() / 4), QColor(Qt::red));
    KPWindowController again;
    ASSERT_TRUE(windowtest::showWindowOn(again, reopened));
    windowtest::turnRunLoop();
    expectIconsDrawn(again, topic, { happy, tile }, folder.filePath(QStringLiteral("again.png")));
}

} // namespace
