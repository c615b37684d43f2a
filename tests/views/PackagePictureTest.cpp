// The layout tests' helpers: pictures made, embedded and looked at.
#include "../layout/LayoutTestSupport.h"

#include "foundation/zip/QNZipArchive.h"
#include "layout/KPBranchCell.h"
#include "layout/KPPictureCell.h"
#include "package/KPDocumentPackage.h"
#include "package/KPPackageSetup.h"
#include "platform/Error.h"
#include "scheduling/KPSchedulingSetup.h"

namespace {

// A main part written by hand: one topic with a picture of its own and a
// floating picture linked to it, both embedded in the package.
const char mainPart[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<TQDocument3><document OId="{4FAFB474-61F0-487D-A405-C1724D30EF24}" documentnode.ref="{7A000000-0001-4000-8000-000000000001}" origin="org.zentaly.Zentaly" build="1.0.850"><docnode OId="{7A000000-0001-4000-8000-000000000001}"><subbranches.list><branch OId="{7A000000-0010-4000-8000-000000000001}"><branchcontent.list><branchtext OId="{7A000000-0011-4000-8000-000000000001}"><properties.list><p n="branchtext.text" v="Garden"/></properties.list></branchtext><branchpicture OId="{7A000000-0012-4000-8000-000000000001}" filehandle.ref="{7A000000-0013-4000-8000-000000000001}"><filehandle OId="{7A000000-0013-4000-8000-000000000001}" rel_filepath="square.png" streamname="Resources\square.png" embed="-1"/></branchpicture></branchcontent.list><branchresources.list><floatingpicture OId="{7A000000-0014-4000-8000-000000000001}" filehandle.ref="{7A000000-0015-4000-8000-000000000001}"><filehandle OId="{7A000000-0015-4000-8000-000000000001}" rel_filepath="wide.png" streamname="Resources\wide.png" embed="-1"/></floatingpicture></branchresources.list></branch></subbranches.list></docnode></document></TQDocument3>)";

TEST(PackagePictureTest, PicturesOfAHandWrittenPackageAreDrawn)
{
    QNZipArchive archive;
    archive.setDataForFilePath(QByteArray(mainPart), QStringLiteral("ZentalyData"));
    archive.setDataForFilePath(
        pngOf(quarteredImage(QSize(128, 128))), QStringLiteral("Resources/square.png"));
    archive.setDataForFilePath(
        pngOf(quarteredImage(QSize(192, 96))), QStringLiteral("Resources/wide.png"));

    KPSchedulingSetup::install();
    KPPackageSetup::install();
    platform::Error error;
    const auto document = KPDocumentPackage::initWithZipData(archive.getZipData(), &error);
    ASSERT_TRUE(document) << error.localizedFailureReason.toStdString();
    ASSERT_EQ(document->rootBranches().size(), 1);
    KPBranchNode *garden = document->rootBranches().first().get();
    ASSERT_TRUE(garden->picture());
    ASSERT_EQ(document->pictures().size(), 1);
    KPNode *floating = document->pictures().first().get();

    platform::RunLoop::ManualTime time;
    FixedScreen screen;
    {
        KPLayoutContext context(document.get(), KPLayoutContext::MindMap, nullptr, &screen);
        time.advance(0);
        context.performLayoutIfNeeded();
        const QRectF area = context.visibleCellsBounds().adjusted(-20, -20, 20, 20);
        const QImage image = renderArea(context, area);

        KPPictureCell *topicPicture = context.branchCellForNode(garden)->pictureCell();
        ASSERT_NE(topicPicture, nullptr);
        EXPECT_EQ(topicPicture->frame().size(), QSizeF(128, 128));
        EXPECT_EQ(quarterPixels(image, area, topicPicture), quarterColours());
        KPLayoutCell *floatingPicture = context.cellForNode(floating);
        ASSERT_NE(floatingPicture, nullptr);
        EXPECT_EQ(floatingPicture->frame().size(), QSizeF(192, 96));
        EXPECT_EQ(quarterPixels(image, area, floatingPicture), quarterColours());
        context.invalidate();
    }
    document->destroy();
}

} // namespace
