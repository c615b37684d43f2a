// The two programs as file managers and indexers run them: exit codes,
// nothing written on failure, bounded memory and time.
#include "CompanionsTestSupport.h"

#include "companions/ZTPackageReader.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

using namespace companionstest;

namespace {

const std::string thumbnailer = ZT_THUMBNAILER;
const std::string extractor = ZT_EXTRACTOR;

std::string mainPart(const std::string &title)
{
    return "<?xml version=\"1.0\"?><TQDocument3><document><properties.list><p "
           "n=\"document.title\" v=\""
        + title
        + "\"/></properties.list><docnode><branch><properties.list><p n=\"branchtext.text\" "
          "v=\"Topic\"/></properties.list></branch></docnode></document></TQDocument3>";
}

struct Fixture
{
    std::string name;
    std::string bytes;
    QSize thumbnail; // at 64
};

// The kinds of package a file manager meets, built here.
std::vector<Fixture> goodFixtures()
{
    const std::string png = picture(200, 100, "PNG");
    std::vector<Fixture> fixtures;
    for (const char *name : { "preview.png", "PREVIEW.PNG", "Preview.Png" })
        for (bool deflate : { false, true })
            fixtures.push_back({ std::string(deflate ? "deflated " : "stored ") + name + ".ztdx",
                zip({ { "ZentalyData", mainPart("T"), true }, { name, png, deflate } }),
                QSize(64, 32) });
    for (const char *name : { "preview.jpg", "Preview.JPG" })
        fixtures.push_back({ std::string(name) + ".ztdx",
            zip({ { "ZentalyData", mainPart("J") }, { name, picture(100, 200, "JPEG"), true } }), QSize(32, 64) });
    for (const char *format : { "PNG", "JPEG", "TIFF" })
        fixtures.push_back({ std::string("plain ") + format + ".ztdx",
            zip({ { "ZentalyData", mainPart("P") }, { "preview", picture(300, 300, format), true } }), QSize(64, 64) });
    fixtures.push_back({ "large.ztdx", zip({ { "ZentalyData", mainPart("L") }, { "preview.png", picture(4000, 3000, "PNG") } }),
        QSize(64, 48) });
    fixtures.push_back(
        { "template.zttx", zip({ { "ZentalyData", mainPart("Tpl") }, { "preview.png", png } }),
            QSize(64, 32) });
    // A template the program saved itself, preview and all.
    fixtures.push_back({ "saved.zttx",
        readFile(std::string(ZT_SOURCE_DIR) + "/resources/ZTTemplates.pack/Brainstorm.zttx"),
        QSize() });
    return fixtures;
}

void expectThumbnail(const std::string &path, QSize size, const std::string &what)
{
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString(path), "PNG")) << what;
    if (size.isValid())
        EXPECT_EQ(image.size(), size) << what;
    else
        EXPECT_EQ(std::max(image.width(), image.height()), 64) << what;
}

constexpr long capKilobytes = long(companions::thumbnailerAddressSpaceCap / 1024);

TEST(Thumbnailer, WritesAFittedPNGForEveryKindOfPackage)
{
    TempFolder folder;
    for (const Fixture &fixture : goodFixtures()) {
        const std::string input = folder / fixture.name;
        const std::string output = folder / "out.png";
        writeFile(input, fixture.bytes);
        const ChildResult run = runChild({ thumbnailer, "-s", "64", input, output });
        ASSERT_EQ(run.exitCode, 0) << fixture.name;
        expectThumbnail(output, fixture.thumbnail, fixture.name);
        EXPECT_LT(run.peakKilobytes, capKilobytes) << fixture.name;
        unlink(output.c_str());
    }
}

TEST(Thumbnailer, ShowsALockForALockFileAndCopiesPreviewsUnchanged)
{
    TempFolder folder;
    const std::string lock = folder / "~$Plan.ztdx";
    writeFile(lock, "<?xml version=\"1.0\"?><lock><CLockFile user=\"ann\"/></lock>");
    ASSERT_EQ(runChild({ thumbnailer, "-s", "128", lock, folder / "lock.png" }).exitCode, 0);
    QImage picture(QString::fromStdString(folder / "lock.png"));
    EXPECT_EQ(picture.size(), QSize(128, 128));
    EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(picture.pixel(64, 90)), 0);

    const std::string jpeg = companionstest::picture(30, 20, "JPEG");
    const std::string input = folder / "Plan.ztdx";
    writeFile(input, zip({ { "preview", "plain" }, { "Preview.jpg", jpeg, true } }));
    ASSERT_EQ(runChild({ thumbnailer, "--preview", input, folder / "copy" }).exitCode, 0);
    EXPECT_EQ(readFile(folder / "copy"), jpeg);
}

// A package saved without a preview shows the document icon; a small
// preview is shown at its own size, never blown up into the box.
TEST(Thumbnailer, ShowsTheDocumentIconWithoutAPreviewAndNeverEnlargesOne)
{
    TempFolder folder;
    const std::string withoutPreview = zip({ { "ZentalyData", mainPart("T") } });
    for (const char *name : { "Plan.ztdx", "~$Plan.ztdx" }) {
        const std::string input = folder / name;
        const std::string output = folder / "out.png";
        writeFile(input, withoutPreview);
        ASSERT_EQ(runChild({ thumbnailer, "-s", "128", input, output }).exitCode, 0) << name;
        QImage icon(QString::fromStdString(output));
        EXPECT_EQ(icon.size(), QSize(128, 128)) << name;
        EXPECT_EQ(qAlpha(icon.pixel(2, 2)), 0) << name << ": the sheet's corner is open";
        EXPECT_EQ(qAlpha(icon.pixel(64, 64)), 255) << name;
        unlink(output.c_str());
        // Asked for the stored preview itself, there is none to copy.
        EXPECT_EQ(runChild({ thumbnailer, "--preview", input, output }).exitCode, 1) << name;
        EXPECT_FALSE(exists(output)) << name;
        unlink(input.c_str());
    }

    const std::string input = folder / "Small.ztdx";
    writeFile(input, zip({ { "ZentalyData", mainPart("S") }, { "preview.png", picture(40, 20, "PNG") } }));
    ASSERT_EQ(runChild({ thumbnailer, "-s", "256", input, folder / "small.png" }).exitCode, 0);
    expectThumbnail(folder / "small.png", QSize(40, 20), "small preview");
}

// A preview saved with a palette keeps its colours when it is made smaller,
// whatever the palette's depth.
TEST(Thumbnailer, APalettePreviewKeepsItsColours)
{
    TempFolder folder;
    for (const QImage::Format format : { QImage::Format_Mono, QImage::Format_Indexed8 }) {
        SCOPED_TRACE(int(format));
        QImage red(200, 100, format);
        red.setColorTable({ qRgb(255, 0, 0), qRgb(255, 255, 255) });
        red.fill(0);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(red.save(&buffer, "PNG"));
        const std::string input = folder / "Palette.ztdx";
        const std::string output = folder / "palette.png";
        writeFile(input,
            zip({ { "ZentalyData", mainPart("P") }, { "preview.png", bytes.toStdString() } }));
        ASSERT_EQ(runChild({ thumbnailer, "-s", "64", input, output }).exitCode, 0);
        QImage thumbnail(QString::fromStdString(output));
        ASSERT_EQ(thumbnail.size(), QSize(64, 32));
        int notRed = 0;
        for (int y = 0; y < thumbnail.height(); ++y)
            for (int x = 0; x < thumbnail.width(); ++x)
                notRed += thumbnail.pixel(x, y) != qRgb(255, 0, 0);
        EXPECT_EQ(notRed, 0);
        unlink(output.c_str());
    }
}

TEST(Thumbnailer, DamagedInputEndsWithItsExitCodeAndNoOutput)
{
    TempFolder folder;
    const std::string small
        = zip({ { "ZentalyData", mainPart("T"), true }, { "preview.png", picture(20, 10, "PNG") } });
    struct Case
    {
        std::string what;
        std::string bytes; // written to the input unless it is a folder or missing
        int exitCode;
    };
    std::vector<Case> cases;
    for (size_t cut = 0; cut < small.size(); cut += 1 + cut / 8)
        cases.push_back({ "cut at " + std::to_string(cut), small.substr(0, cut), 3 });
    std::string random(4096, '\0');
    uint32_t seed = 7;
    for (char &c : random) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 16);
    }
    cases.push_back({ "random bytes", random, 3 });
    cases.push_back({ "a preview that is no picture", zip({ { "preview.png", "text" } }), 3 });
    cases.push_back({ "a thousandfold entry",
        zip({ { "preview.png", std::string(8 << 20, '\0'), true } }), 3 });
    cases.push_back({ "100,000 x 100,000 pixels",
        zip({ { "preview.png", pngClaiming(100000, 100000) } }), 3 });
    cases.push_back({ "a zero-sized picture", zip({ { "preview.png", pngClaiming(0, 0) } }), 3 });
    cases.push_back({ "an oversized entry",
        zip({ { "preview", std::string(companions::previewLimits.maximumBytes + 16, 'x') } }), 3 });

    for (const Case &c : cases) {
        const std::string input
            = folder / (c.what.rfind("a lock-file", 0) == 0 ? "~$Plan.ztdx" : "Plan.ztdx");
        const std::string output = folder / "out.png";
        writeFile(input, c.bytes);
        const ChildResult run = runChild({ thumbnailer, "-s", "64", input, output });
        EXPECT_EQ(run.exitCode, c.exitCode) << c.what;
        EXPECT_FALSE(exists(output)) << c.what;
        EXPECT_LT(run.peakKilobytes, capKilobytes) << c.what;
        unlink(input.c_str());
    }

    const std::string good = folder / "good.ztdx";
    writeFile(good, small);
    mkdir((folder / "folder.ztdx").c_str(), 0700);
    mkdir((folder / "readonly").c_str(), 0500);
    mkdir((folder / "taken.png").c_str(), 0700);
    std::vector<std::pair<std::vector<std::string>, int>> runs = {
        { { thumbnailer, "-s", "64", folder / "folder.ztdx", folder / "out.png" }, 3 },
        { { thumbnailer, "-s", "64", folder / "missing.ztdx", folder / "out.png" }, 3 },
        { { thumbnailer, "-s", "64", good, folder / "taken.png" }, 4 },
        { { thumbnailer, "-s", "64", good, folder / "no/such/folder/out.png" }, 4 },
        { { thumbnailer, "-s", "0", good, folder / "out.png" }, 2 },
        { { thumbnailer, "-s", "big", good, folder / "out.png" }, 2 },
        { { thumbnailer, good, folder / "out.png" }, 2 },
        { { thumbnailer }, 2 },
    };
    // The superuser writes into any folder.
    if (geteuid() != 0)
        runs.push_back({ { thumbnailer, "-s", "64", good, folder / "readonly/out.png" }, 4 });
    for (const auto &[arguments, exitCode] : runs) {
        EXPECT_EQ(runChild(arguments).exitCode, exitCode) << arguments.back();
        EXPECT_FALSE(exists(folder / "out.png"));
        EXPECT_FALSE(exists(folder / "readonly/out.png"));
    }
}

TEST(Thumbnailer, ReplacesAnEarlierOutputWhole)
{
    TempFolder folder;
    const std::string input = folder / "Plan.ztdx";
    const std::string output = folder / "out.png";
    writeFile(input, zip({ { "preview.png", picture(200, 100, "PNG") } }));
    writeFile(output, std::string(100000, 'x'));
    ASSERT_EQ(runChild({ thumbnailer, "-s", "64", input, output }).exitCode, 0);
    expectThumbnail(output, QSize(64, 32), "replaced");
    // Only the output remains: no temporary file is left beside it.
    EXPECT_EQ(runChild({ "/bin/ls", folder.path }).output, "Plan.ztdx\nout.png\n");

    // A disk that takes no byte more (a file size limit whose signal is
    // ignored, so writes fail as on a full disk) keeps the earlier output.
    writeFile(output, std::string(100000, 'x'));
    EXPECT_EQ(runChild({ "/bin/sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$0\" \"$@\"", thumbnailer,
                  "-s", "64", input, output })
                  .exitCode,
        4);
    EXPECT_EQ(readFile(output), std::string(100000, 'x'));
}

TEST(Extractor, PrintsJSONThatPythonReadsForEveryFixture)
{
    TempFolder folder;
    std::vector<Fixture> fixtures = goodFixtures();
    fixtures.push_back({ "notes.ztdx",
        zip({ { "ZentalyData", mainPart("Q \"uote\" \xC3\xA9 \x01") },
            { "n.rtf", "{\\rtf1 x}" } }),
        QSize() });
    fixtures.push_back({ "old.ztd",
        zip({ { "contents.xml", "<m title=\"Old\"><title>T</title></m>" } }), QSize() });
    const std::string script = folder / "check.py";
    writeFile(script,
        "import json, sys\n"
        "d = json.load(open(sys.argv[1], encoding='utf-8'))\n"
        "assert set(d) >= {'kind', 'title', 'authors', 'organisation', 'keywords', 'text', "
        "'notes'}, d\n"
        "assert isinstance(d['authors'], list) and isinstance(d['notes'], list)\n"
        "kinds = {'ztdx': 'Zentaly document', 'zttx': 'Zentaly template',"
        " 'ztd': 'Zentaly for Mac OS X'}\n"
        "assert d['kind'] == kinds[sys.argv[2].rsplit('.', 1)[1]], d['kind']\n"
        "assert not d['text'].startswith('\\n'), d['text']\n"
        "print(d['kind'] + '|' + (d['title'] or ''))\n");
    for (const Fixture &fixture : fixtures) {
        const std::string input = folder / fixture.name;
        writeFile(input, fixture.bytes);
        for (const char *form : { "--json", "--html" }) {
            const ChildResult run = runChild({ extractor, form, input });
            ASSERT_EQ(run.exitCode, 0) << fixture.name;
            if (form[2] == 'h') {
                EXPECT_EQ(run.output.rfind("<!DOCTYPE html>", 0), 0u) << fixture.name;
                continue;
            }
            writeFile(folder / "out.json", run.output);
            const ChildResult python = runChild({ "/usr/bin/python3", script, folder / "out.json", fixture.name });
            EXPECT_EQ(python.exitCode, 0) << fixture.name << "\n" << run.output;
            EXPECT_NE(python.output.find('|'), std::string::npos) << fixture.name;
        }
    }
    const std::map<std::string, int> refused = { { "Plan.txt", 1 }, { "broken.ztdx", 1 } };
    writeFile(folder / "Plan.txt", "text");
    writeFile(folder / "broken.ztdx", "PK broken");
    for (const auto &[name, code] : refused) {
        const ChildResult run = runChild({ extractor, folder / name });
        EXPECT_EQ(run.exitCode, code) << name;
        EXPECT_TRUE(run.output.empty()) << name;
    }
    EXPECT_EQ(runChild({ extractor }).exitCode, 2);
    EXPECT_EQ(runChild({ extractor, "--xml", folder / "Plan.txt" }).exitCode, 2);
}

// What an installation gives the file manager: the thumbnailer entry with
// its keys, and a thumbnailer that works from where it is installed.
TEST(Install, PutsTheThumbnailerAndItsEntryInPlace)
{
    TempFolder folder;
    const std::string command = "DESTDIR='" + folder.path + "' cmake --install '" ZT_BUILD_DIR
                                "' --prefix /usr >/dev/null 2>'"
        + (folder / "install.log") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(folder / "install.log");
    const std::string entry = readFile(folder / "usr/share/thumbnailers/zentaly.thumbnailer");
    ASSERT_FALSE(entry.empty());
    std::map<std::string, std::string> keys;
    size_t start = 0;
    while (start < entry.size()) {
        const size_t end = std::min(entry.find('\n', start), entry.size());
        const std::string line = entry.substr(start, end - start);
        if (const size_t equals = line.find('='); equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        start = end + 1;
    }
    EXPECT_EQ(entry.rfind("[Thumbnailer Entry]\n", 0), 0u);
    EXPECT_EQ(keys["TryExec"], "zentaly-thumbnailer");
    EXPECT_EQ(keys["Exec"], "zentaly-thumbnailer -s %s %i %o");
    EXPECT_EQ(keys["MimeType"], "application/x-zentaly-document;application/x-zentaly-template;");
    const std::string mime = readFile(folder / "usr/share/mime/packages/zentaly.xml");
    for (const char *type : { "application/x-zentaly-document", "application/x-zentaly-template" })
        EXPECT_NE(mime.find(std::string("type=\"") + type + "\""), std::string::npos) << type;

    const std::string installed = folder / "usr/bin/zentaly-thumbnailer";
    ASSERT_TRUE(exists(folder / "usr/bin/zentaly-extract"));
    const std::string input = folder / "Plan.ztdx";
    writeFile(input, zip({ { "preview.png", picture(200, 100, "PNG") } }));
    ASSERT_EQ(runChild({ installed, "-s", "64", input, folder / "out.png" }).exitCode, 0);
    expectThumbnail(folder / "out.png", QSize(64, 32), "installed");
}

} // namespace
