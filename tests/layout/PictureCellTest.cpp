/*
 * Checks how a picture's cell gets its size, where it stands on its topic, what limits resizing
 * and which way up the image is drawn. Model changes reach a context through runLoop(), so the
 * tests ask for cells only after it has run. One scale serves both sides of an image, which is why
 * the 200 by 100 test picture shows as 192 by 96. Cell coordinates have y pointing up, so a
 * rectangle's bottom() is its upper edge on screen.
 */
#include "LayoutTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPPictureCell.h"
#include "model/KPPictureNode.h"

#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMFloatingStyle.h"
#include <cmath>

namespace {

TEST(PictureSizeTest, DefaultSizesScaleTowards128AndStayWithinTheLimits)
{
    const struct
    {
        QSizeF image;
        QSizeF size;
    } cases[] = {
        { { 200, 100 }, { 192, 96 } },
        { { 16, 16 }, { 128, 128 } },
        // Long pictures: the longer side is held at 1000, the shorter at 16.
        { { 5050, 51 }, { 1000, 16 } },
        { { 9, 160 }, { 57, 1000 } },
        { { 10, 1000 }, { 16, 1000 } },
    };
    for (const auto &test : cases) {
        const double w = test.image.width();
        const double h = test.image.height();
        // The scale is the mean of what would bring each side to 128: for 200 by 100 it is (0.64 +
        // 1.28) / 2 = 0.96. For 9 by 160 it is about 7.51, which would make the height 1202, so
        // the height is held at 1000 and the width of 56.25 is expected as 57. For 5050 by 51 the
        // shorter side would come to 10.1 and is lifted to 16, giving up the aspect.
        EXPECT_EQ(KPPictureCell::fittedSize(test.image, float((128 / w + 128 / h) / 2)), test.size)
            << w << "x" << h;
    }
}

class PictureCellTest : public LayoutDocumentTest
{
protected:
    // The base class is built first, so the document exists by now; root must stay declared before
    // child, which hangs off it.
    KPBranchNode *root = addRoot(QStringLiteral("root"));
    KPBranchNode *child = addChild(root, QStringLiteral("child"));

    void addPicture(KPBranchNode *branch)
    {
        embedImage(*branch->addPicture(), filledImage(QSize(200, 100), Qt::red));
    }
};

TEST_F(PictureCellTest, PictureAboveAChildTopicStandsOverItsBox)
{
    addPicture(child);
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    runLoop();
    KPBranchCell *topic = context.branchCellForNode(child);
    KPPictureCell *picture = topic->pictureCell();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(context.cellForNode(child->picture().get()), picture);
    const QRectF box = topic->boxFrame();
    const QRectF frame = picture->frame();
    EXPECT_EQ(frame.size(), QSizeF(192, 96));
    // With y up, bottom() is the box's upper edge, so the picture starts 2 above it.
    EXPECT_EQ(frame.y(), box.bottom() + 2);
    EXPECT_EQ(topic->bounds().bottom(), frame.bottom());
    // The box is as wide as the picture and its title is centred under it.
    EXPECT_EQ(box.left(), topic->bounds().left());
    EXPECT_EQ(box.width(), topic->bounds().width());
    EXPECT_FALSE(picture->hitTest(QPointF(10, 10)));
}

TEST_F(PictureCellTest, ResizingFitsTheTurnedAspect)
{
    addPicture(child);
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    runLoop();
    KPPictureCell *picture = context.branchCellForNode(child)->pictureCell();
    ASSERT_NE(picture, nullptr);
    // The image is 2 to 1 and the width decides: 100 wide gives 50 high, whatever height was asked
    // for. Below, 5000 is first held at 1000 and gives 500.
    EXPECT_EQ(picture->adjustSize(QSizeF(100, 10), true, false), QSizeF(100, 50));
    EXPECT_EQ(picture->adjustSize(QSizeF(5000, 5000), true, true), QSizeF(1000, 500));
    // A quarter turn makes the aspect 1 to 2, so a width of 50 now gives a height of 100.
    picture->pictureStyle()->setPictureRotateFlip(1);
    EXPECT_EQ(picture->adjustSize(QSizeF(50, 300), true, false), QSizeF(50, 100));

    // Without an image only the limits apply.
    child->picture()->setTargetRef(QString());
    EXPECT_EQ(picture->adjustSize(QSizeF(5, 5000), true, true), QSizeF(16, 1000));
}

} // namespace

namespace {

TEST_F(PictureCellTest, ResizingATopicKeepsItsMinimumsAndAPictureUpTo400)
{
    KPLayoutContext &context = makeContext(KPLayoutContext::LeftRight);
    context.documentStyle().setDocumentWordWrap(true);
    runLoop();
    KPBranchCell *topic = context.branchCellForNode(child);
    topic->resizing_setState({ { QStringLiteral("textWidth"), 150.0 } });
    EXPECT_EQ(topic->resizing_state().value(QStringLiteral("textWidth")).toDouble(), 150);
    // An invalid size and a missing entry both compare equal to QSizeF(), so either passes for a
    // topic without a picture.
    EXPECT_EQ(topic->resizing_state().value(QStringLiteral("pictureSize")).toSizeF(), QSizeF());

    // Narrower than the minimum width: the minimum.
    topic->resizing_setFrame(QRectF(0, 0, 5, 5), 1, 1);
    EXPECT_EQ(child->branchTextWrapWidth(), std::ceil(topic->style()->branchMinWidth()));
    topic->resizing_setFrame(QRectF(0, 0, 300, 60), 1, 0);
    EXPECT_GT(child->branchTextWrapWidth(), 200);

    addPicture(child);
    runLoop();
    topic = context.branchCellForNode(child);
    ASSERT_NE(topic->pictureCell(), nullptr);
    // With the 2 to 1 aspect kept, a width of 400 would give a height of 200, and the check below
    // 400 would hold without the topic box taking anything off.
    topic->pictureCell()->pictureStyle()->setPictureKeepAspect(false);
    topic->resizing_setFrame(QRectF(0, 0, 2000, 2000), 1, 1);
    const QSizeF picture = topic->pictureCell()->pictureStyle()->pictureSize();
    EXPECT_EQ(picture.width(), 400);
    EXPECT_LT(picture.height(), 400) << "the topic box comes off the height";
    topic->resizing_setState({ { QStringLiteral("pictureSize"), QSizeF(50, 40) } });
    EXPECT_EQ(
        topic->resizing_state().value(QStringLiteral("pictureSize")).toSizeF(), QSizeF(50, 40));
}

TEST_F(PictureCellTest, FloatingPicturesMeasureTheirImageUnlessTheirStyleStoresASize)
{
    const struct
    {
        QSize image;
        QSizeF stored;
        QSizeF size;
    } cases[] = {
        { { 128, 128 }, {}, { 128, 128 } },
        { { 192, 96 }, {}, { 192, 96 } },
        { { 128, 128 }, { 60, 40 }, { 60, 40 } },
    };
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    for (const auto &test : cases) {
        auto picture = std::make_shared<KPPictureNode>();
        document->addPicture(picture);
        embedImage(*picture, quarteredImage(test.image));
        // A default QSizeF is invalid and so counts as empty: the first two cases leave the style
        // alone. Their images have a scale of exactly 1, as (128 / 192 + 128 / 96) / 2 is 1, so
        // the fitted size equals the image's own.
        if (!test.stored.isEmpty())
            picture->pictureStyle()->setPictureSize(test.stored);
        runLoop();
        context.performLayoutIfNeeded();
        KPLayoutCell *cell = context.cellForNode(picture.get());
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->frame().size(), test.size)
            << test.image.width() << "x" << test.image.height();
        // The style reports the size in use even where none was stored in it.
        EXPECT_EQ(picture->pictureStyle()->pictureSize(), test.size);
    }
}

TEST_F(PictureCellTest, TopicAndFloatingPicturesDrawTheirImageUpright)
{
    embedImage(*child->addPicture(), quarteredImage(QSize(128, 128)));
    auto floating = std::make_shared<KPPictureNode>();
    document->addPicture(floating);
    embedImage(*floating, quarteredImage(QSize(192, 96)));
    floating->setFloatingTargetNode(root);
    KPLayoutContext &context = makeContext(KPLayoutContext::MindMap);
    runLoop();
    context.performLayoutIfNeeded();

    const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
    const QImage image = renderArea(context, area);
    const QList<QColor> expected = quarterColours();
    KPPictureCell *topicPicture = context.branchCellForNode(child)->pictureCell();
    ASSERT_NE(topicPicture, nullptr);
    EXPECT_EQ(topicPicture->frame().size(), QSizeF(128, 128));
    // Comparing the four quarters in order catches a turn or a mirroring that the frame's size
    // alone would not show.
    EXPECT_EQ(quarterPixels(image, area, topicPicture), expected);
    KPLayoutCell *floatingPicture = context.cellForNode(floating.get());
    ASSERT_NE(floatingPicture, nullptr);
    EXPECT_EQ(floatingPicture->frame().size(), QSizeF(192, 96));
    EXPECT_EQ(quarterPixels(image, area, floatingPicture), expected);
}

} // namespace
