#include "CompanionsTestSupport.h"

#include "ZTThumbnail.h"
#include "companions/ZTPackageReader.h"

#include <gtest/gtest.h>

using namespace companionstest;
using companions::ReadStatus;

namespace {

struct ChoiceCase
{
    const char *what;
    std::vector<ZipEntry> entries;
    ReadStatus status;
    const char *chosen; // the bytes of the entry that wins
};

TEST(PreviewChoice, TakesTheFirstEntryOfTheOrderWhateverItsLetterCase)
{
    const std::vector<ChoiceCase> cases = {
        { "png before jpg and plain",
            { { "preview", "plain" }, { "preview.jpg", "jpg" }, { "preview.png", "png" } },
            ReadStatus::Found, "png" },
        { "jpg before plain", { { "preview", "plain" }, { "preview.jpg", "jpg", true } },
            ReadStatus::Found, "jpg" },
        { "plain alone", { { "preview", "plain", true } }, ReadStatus::Found, "plain" },
        { "letter case", { { "PREVIEW.Png", "png" } }, ReadStatus::Found, "png" },
        { "letter case, deflated", { { "Preview.JPG", "jpg", true } }, ReadStatus::Found, "jpg" },
        { "exact case first", { { "Preview.png", "other" }, { "preview.png", "png" } },
            ReadStatus::Found, "png" },
        { "top level before folders",
            { { "a/preview.png", "deep" }, { "preview.png", "png" } }, ReadStatus::Found, "png" },
        { "none", { { "ZentalyData", "<x/>" }, { "previews.png", "no" } }, ReadStatus::Missing,
            "" },
        { "an entry over the size cap",
            { { "preview.png", std::string(companions::previewLimits.maximumBytes + 1, 'x') } },
            ReadStatus::Damaged, "" },
        { "an entry claiming more than deflate can give",
            { { "preview.png", std::string(1 << 16, '\0'), true, 64 << 20 } }, ReadStatus::Damaged,
            "" },
        { "a thousandfold entry within the caps",
            { { "preview.png", std::string(1 << 20, '\0'), true } }, ReadStatus::Found,
            "" },
        { "a size claim the data does not hold",
            { { "preview.png", "png", true, 100 } }, ReadStatus::Damaged, "" },
    };
    for (const ChoiceCase &c : cases) {
        companions::Package package;
        std::string reason;
        ASSERT_TRUE(package.openBytes(zip(c.entries), &reason)) << c.what << ": " << reason;
        companions::Entry entry;
        EXPECT_EQ(companions::readPreview(package, &entry, &reason), c.status) << c.what;
        if (c.status == ReadStatus::Found) {
            if (*c.chosen)
                EXPECT_EQ(entry.bytes, c.chosen) << c.what;
        } else
            EXPECT_FALSE(reason.empty()) << c.what;
    }
}

TEST(PreviewChoice, RefusesWhatIsNoPackage)
{
    for (const std::string &bytes : { std::string(), std::string("not a zip at all"),
             zip({ { "preview.png", "png" } }).substr(0, 40) }) {
        companions::Package package;
        std::string reason;
        EXPECT_FALSE(package.openBytes(bytes, &reason)) << bytes.size();
        EXPECT_FALSE(reason.empty());
    }
}

TEST(Thumbnail, FitsThePictureIntoTheBoxKeepingItsProportions)
{
    struct Case
    {
        int width, height, box;
        QSize fitted;
    } const cases[] = {
        { 200, 100, 64, QSize(64, 32) },
        { 100, 200, 64, QSize(32, 64) },
        { 64, 64, 64, QSize(64, 64) },
        { 10, 5, 64, QSize(10, 5) }, // a smaller picture keeps its size
        { 64, 10, 64, QSize(64, 10) },
        { 4000, 3000, 256, QSize(256, 192) },
        { 1, 5000, 128, QSize(1, 128) }, // never a side of zero
    };
    for (const Case &c : cases)
        EXPECT_EQ(companions::fittedSize(c.width, c.height, c.box), c.fitted)
            << c.width << "x" << c.height << " in " << c.box;
}

TEST(Thumbnail, DecodesEachKindAtTheFittedSizeAndRefusesBrokenPictures)
{
    for (const char *format : { "PNG", "JPEG", "TIFF" }) {
        QImage out;
        QString reason;
        const QByteArray bytes = QByteArray::fromStdString(picture(200, 100, format));
        ASSERT_EQ(companions::thumbnailFromPreview(bytes, 64, &out, &reason), companions::Written)
            << format << ": " << reason.toStdString();
        EXPECT_EQ(out.size(), QSize(64, 32)) << format;
    }
    const std::string png = picture(20, 10, "PNG");
    const std::vector<std::pair<const char *, std::string>> broken = {
        { "not a picture", "just text" },
        { "100,000 × 100,000 pixels", pngClaiming(100000, 100000) },
        { "zero width", pngClaiming(0, 10) },
        { "zero height", pngClaiming(10, 0) },
        { "cut short", png.substr(0, png.size() / 2) },
        { "SVG, which may name other files", "<svg xmlns='http://www.w3.org/2000/svg'/>" },
    };
    for (const auto &[what, bytes] : broken) {
        QImage out;
        QString reason;
        EXPECT_EQ(companions::thumbnailFromPreview(QByteArray::fromStdString(bytes), 64, &out, &reason),
            companions::DamagedInput)
            << what;
        EXPECT_FALSE(reason.isEmpty()) << what;
    }
}

TEST(LockFile, IsKnownByItsNameAndItsCLockFileChild)
{
    TempFolder folder;
    const std::string lock = "<?xml version=\"1.0\"?><lock><CLockFile user=\"ann\"/></lock>";
    struct Case
    {
        const char *name;
        std::string content;
        bool isLock;
    } const cases[] = {
        { "~$Plan.ztdx", lock, true },
        { "_lock_Plan.ztdx", lock, true },
        { "Plan.ztdx", lock, false },
        { "~$Plan.ztdx", "<lock><Other/></lock>", false },
        { "~$Plan.ztdx", "<CLockFile/>", false }, // the root itself is no child
        { "~$Plan.ztdx", zip({ { "preview.png", "png" } }), false },
        { "~$Plan.ztdx", "", false },
        { "~$Plan.ztdx",
            "<lock><CLockFile/>" + std::string(companions::maximumLockFileBytes, ' ') + "</lock>",
            false },
        { "~$Plan.ztdx",
            "<!DOCTYPE l [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><l>&x;<CLockFile/></l>",
            true },
    };
    for (const Case &c : cases) {
        const std::string path = folder / c.name;
        writeFile(path, c.content);
        EXPECT_EQ(companions::isLockFile(path), c.isLock) << c.name << " " << c.content.substr(0, 40);
        unlink(path.c_str());
    }
    EXPECT_FALSE(companions::isLockFile(folder / "~$missing.ztdx"));
}

} // namespace
