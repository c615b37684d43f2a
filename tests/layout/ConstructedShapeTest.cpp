/*
 * Tests the topic shapes that are put together from parts: notebooks with rings and a hand-drawn
 * oval. Ring positions and the clip are checked as numbers, straight from KPShapeDrawer. The rest
 * is painted into a small image by one helper, which sets the root's branch style and flips the
 * painter, and is then compared with a stored picture, a blank image or single pixels.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchAppearance.h"
#include "layout/KPShapeDrawer.h"
#include "styles/PMBranchStyle.h"

#include <QDir>
#include <QImage>
#include <QPainter>

namespace {

// The row of rings is centred along the strip and then shifted by the half unit. In a width of
// 100, eleven rings span 80, leaving 10 at either end: x runs from 10.5 to 90.5. A width of 18 has
// room for one ring at 9 + 0.5, and 17 for none.
TEST(NoteBookRingTest, RingsAreSpreadEvery8AlongTheStrip)
{
    // Centres lie in the frame offset by half a unit.
    const struct
    {
        QRectF frame;
        bool vertical;
        int count;
        QPointF first;
    } cases[] = {
        { { 0, 0, 100, 40 }, true, 11, { 10.5, 30.5 } },
        { { 0, 0, 12, 40 }, true, 0, {} },
        { { 0, 0, 17, 40 }, true, 0, {} },
        { { 0, 0, 18, 40 }, true, 1, { 9.5, 30.5 } },
        { { 0, 0, 60, 40 }, false, 3, { 10.5, 12.5 } },
        { { 5, 7, 60, 12 }, false, 0, {} },
    };
    for (const auto &c : cases) {
        const QList<QPointF> centres = KPShapeDrawer::noteBookRingCentres(c.frame, c.vertical);
        // Stops the test on a wrong count, since the loop below indexes the list by the expected
        // one.
        ASSERT_EQ(centres.size(), c.count) << c.frame.width() << "x" << c.frame.height();
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(centres[i], c.first + (c.vertical ? QPointF(8, 0) : QPointF(0, 8)) * i);
    }
}

// The clip keeps the frame's origin and width and takes 0.88 of its height: 50 becomes 44. As y
// grows upwards, the part left out is at the top.
TEST(HandDrawnClipTest, TheClipIsTheOvalInTheLower88PerCent)
{
    EXPECT_EQ(KPShapeDrawer::handDrawnClipWithRect(QRectF(0, 0, 200, 100)).boundingRect(),
        QRectF(0, 0, 200, 88));
    EXPECT_EQ(KPShapeDrawer::handDrawnClipWithRect(QRectF(10, 20, 100, 50)).boundingRect(),
        QRectF(10, 20, 100, 44));
}

// Small pictures of the shapes numbers cannot describe, compared with the
// golden images in tests/fixtures/layout. Run with ZT_UPDATE_GOLDEN=1 to
// write them anew after a deliberate change, then look at them.
class ConstructedShapeTest : public LayoutDocumentTest
{
protected:
    KPBranchNode *root = addRoot(QStringLiteral("shape"));

    QImage render(qint64 borderType, const QRectF &frame, const QColor &line = QColor(40, 60, 120))
    {
        KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
        auto style = context.styleForBranch(root);
        style->setBranchBorderType(borderType);
        style->setBranchFrameFillColor(QColor(250, 230, 140));
        style->setBranchFrameFillAltColor(QColor(250, 180, 90));
        style->setBranchFrameLineColor(line);
        style->setBranchFrameLineWidth(1.5f);
        QImage image(120, 64, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // Together with the flip below, puts canvas y = 0 at the image's lower edge, so a frame
        // from y = 8 to 56 keeps 8 pixels free below and above.
        painter.translate(0, image.height());
        painter.scale(1, -1);
        // The appearance is built from the style, so this comes after all the setters.
        KPShapeDrawer::drawShapeWithFrame(painter, frame, KPBranchAppearance(*style));
        return image;
    }

    static void compareWithGolden(const QImage &image, const QString &name)
    {
        // Four times larger in the build folder, for a person to look at.
        QDir().mkpath(QStringLiteral("layout-renders"));
        image.scaled(image.size() * 4).save(QStringLiteral("layout-renders/%1-x4.png").arg(name));
        const QString path = QStringLiteral(ZT_FIXTURES "/layout/%1.png").arg(name);
        if (qEnvironmentVariableIsSet("ZT_UPDATE_GOLDEN")) {
            QDir().mkpath(QStringLiteral(ZT_FIXTURES "/layout"));
            // A failed assertion leaves only this function, not the test that called it, so the
            // remaining pictures are still written or compared.
            ASSERT_TRUE(image.save(path));
            return;
        }
        const QImage golden = QImage(path).convertToFormat(image.format());
        // A missing or unreadable golden image loads as a null image and is reported here with its
        // path.
        ASSERT_FALSE(golden.isNull()) << path.toStdString();
        ASSERT_EQ(golden.size(), image.size());
        // Antialiasing may differ a little between machines; a shape drawn
        // elsewhere or not at all differs in far more pixels.
        int different = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor a(image.pixel(x, y));
                const QColor b(golden.pixel(x, y));
                if (std::abs(a.red() - b.red()) > 40 || std::abs(a.green() - b.green()) > 40
                    || std::abs(a.blue() - b.blue()) > 40)
                    ++different;
            }
        }
        // One pixel in a hundred may differ: 120 * 64 / 100 gives 76 in whole numbers.
        EXPECT_LE(different, image.width() * image.height() / 100) << name.toStdString();
    }
};

TEST_F(ConstructedShapeTest, NoteBooksAndTheHandDrawnShapeMatchTheirGoldenImages)
{
    const QRectF frame(10, 8, 100, 48);
    compareWithGolden(render(15, frame), QStringLiteral("notebook-vertical"));
    compareWithGolden(render(16, frame), QStringLiteral("notebook-horizontal"));
    compareWithGolden(render(17, frame), QStringLiteral("hand-drawn"));
}

TEST_F(ConstructedShapeTest, FramesBelowTheThresholdDrawNothing)
{
    QImage blank(120, 64, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    // Both sides of the limit: type 15 draws nothing at a height of 16 and something at 17. For
    // type 16 it is the width of 16 that is too small.
    EXPECT_EQ(render(15, QRectF(10, 8, 100, 16)), blank);
    EXPECT_EQ(render(16, QRectF(10, 8, 16, 40)), blank);
    EXPECT_NE(render(15, QRectF(10, 8, 100, 17)), blank);
}

TEST_F(ConstructedShapeTest, AHandDrawnShapeWithoutLineShowsOnlyItsGradient)
{
    const QRectF frame(10, 8, 100, 48);
    // Row 64 - 8 - 23 = 33 from the top covers canvas y from 30 to 31, next to the frame's middle
    // at 32.
    const QImage image = render(17, frame, Qt::transparent);
    // The ring's place at the frame's left edge, halfway up, stays white;
    // the middle shows the gradient.
    EXPECT_EQ(QColor(image.pixel(10, 64 - 8 - 23)), QColor(Qt::white));
    EXPECT_NE(QColor(image.pixel(60, 64 - 8 - 23)), QColor(Qt::white));
}

} // namespace
