/*
 * Each test builds an archive with ziptest::buildZip, opens it through QNZipArchive::initWithData
 * and checks what the reader hands out, reports or writes back. Damage shows at two levels: the
 * archive may come back null or with fewer items, or it opens and dataByPath returns a null array
 * and fills an Error. Where saving matters, the archive is written out and parsed again, so the
 * checks cover the saved bytes and not the state in memory. Two loops check no results at all,
 * since for them coming through without a crash or a hang is the test.
 */
#include "foundation/zip/QNZipArchive.h"
#include "foundation/zip/QNZipArchiveCopyFiles.h"
#include "platform/Error.h"

#include "foundation/ZipTestBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ziptest::Entry;

namespace {
namespace ziphostiletest {

    // Takes the archive through its saved bytes and back, so that nothing held only in memory can
    // satisfy a check. Null means that the saved bytes did not open.
    std::unique_ptr<QNZipArchive> reread(QNZipArchive &archive)
    {
        return QNZipArchive::initWithData(archive.getZipData());
    }

} // namespace ziphostiletest
} // namespace

using namespace ziphostiletest;

// With a descriptor the local header holds zeros for the CRC and both sizes, the real values
// following the data. The stored entry is the harder one: it has no deflate stream whose end could
// be recognised. The last entry has no descriptor and shows that reading resumes at the right
// place after one.
TEST(ZipHostileInput, DataDescriptorsWithAndWithoutSignatureSurviveASave)
{
    for (const auto descriptor : { Entry::Descriptor::Signed, Entry::Descriptor::Unsigned }) {
        auto archive = QNZipArchive::initWithData(ziptest::buildZip({
            Entry { "first.xml", QByteArray("first ").repeated(40), true, descriptor },
            Entry { "stored.bin", "raw bytes", false, descriptor },
            Entry { "last.xml", "last" },
        }));
        ASSERT_TRUE(archive);
        ASSERT_EQ(archive->items().size(), 3);
        auto saved = reread(*archive);
        ASSERT_TRUE(saved);
        ASSERT_EQ(saved->items().size(), 3);
        EXPECT_EQ(
            saved->dataByPath(QStringLiteral("first.xml")), QByteArray("first ").repeated(40));
        EXPECT_EQ(saved->dataByPath(QStringLiteral("stored.bin")), "raw bytes");
        EXPECT_EQ(saved->dataByPath(QStringLiteral("last.xml")), "last");
    }
}

TEST(ZipHostileInput, NamesThatAreNotUtf8RoundTripByteForByte)
{
    // 0xE9 starts a UTF-8 sequence that the next byte does not continue, so the name is not UTF-8.
    // In code page 437 it is Θ and 0xFC is ⁿ, and the backslash reads as a slash, giving
    // "cafΘ/menⁿ.txt".
    const QByteArray latin1 = "caf\xe9\\men\xfc.txt";
    const QByteArray shiftJis = "\x83\x5c\x83\x74\x83\x67.txt"; // 0x5C inside a character
    auto archive = QNZipArchive::initWithData(ziptest::buildZip(
        { Entry { latin1, "a" }, Entry { shiftJis, "b" }, Entry { "ok.txt", "c" } }));
    ASSERT_TRUE(archive);
    // Without the UTF-8 flag and not UTF-8: code page 437, the zip default.
    EXPECT_EQ(archive->dataByPath(QStringLiteral("cafΘ/menⁿ.txt")), "a");

    // Only this entry changes; the other two must keep their original name bytes through the save.
    archive->setDataForFilePath("changed", QStringLiteral("ok.txt"));
    auto saved = reread(*archive);
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved->items().size(), 3);
    EXPECT_EQ(saved->items().at(0).nameBytes(), latin1);
    EXPECT_EQ(saved->items().at(1).nameBytes(), shiftJis);
    // The length counts raw bytes, here 10: six for the three characters and four for ".txt". A
    // name decoded and encoded again could differ in length.
    EXPECT_EQ(saved->items().at(1).fileHeader().FilenameLength, shiftJis.size());
    // Bit 11 declares a name to be UTF-8, which would be untrue here. "ok.txt" was built with
    // flags of 0, so its bit below was set by the archive code.
    EXPECT_EQ(saved->items().at(0).fileHeader().GeneralBitFlag & (1 << 11), 0);
    EXPECT_NE(saved->items().at(2).fileHeader().GeneralBitFlag & (1 << 11), 0);
    EXPECT_EQ(saved->dataByPath(QStringLiteral("ok.txt")), "changed");
}

TEST(ZipHostileInput, DeclaredSizesDoNotDecideAllocations)
{
    const QByteArray text = QByteArray("abc").repeated(100);
    const QByteArray zeros(5000, '\0');
    const QByteArray deflatedText = ziptest::rawDeflate(text);
    auto archive = QNZipArchive::initWithData(ziptest::buildZip({
        // A size no deflate stream of these bytes can reach: the real contents.
        Entry { "bomb.txt", text, true, Entry::Descriptor::None, 0, 0xFFFFFFF0u },
        // A plausible size beyond the stream's end.
        Entry { "short.txt", text, true, Entry::Descriptor::None, 0, 400 },
        // More output than declared, a cut stream, an unknown method.
        Entry { "long.txt", zeros, true, Entry::Descriptor::None, 0, 10 },
        Entry { "cut.txt", text, true, Entry::Descriptor::None, 0, {}, deflatedText.left(5) },
        Entry { "garbage.txt", text, true, Entry::Descriptor::None, 0, {}, QByteArray(40, '\xff') },
    }));
    // Wrong sizes and broken streams do not keep the archive from opening; they come to light
    // entry by entry, when the data is asked for.
    ASSERT_TRUE(archive);

    // The stream is good but not of the declared size: damaged, not handed out.
    for (const char *name : { "bomb.txt", "short.txt" }) {
        // A fresh Error for each name, so that the text of an earlier failure cannot satisfy the
        // check.
        platform::Error error;
        EXPECT_TRUE(archive->dataByPath(QString::fromLatin1(name), &error).isNull()) << name;
        EXPECT_TRUE(error.localizedFailureReason.contains(QStringLiteral("damaged"))) << name;
    }

    for (const char *name : { "long.txt", "cut.txt", "garbage.txt" }) {
        platform::Error error;
        EXPECT_TRUE(archive->dataByPath(QString::fromLatin1(name), &error).isNull()) << name;
        EXPECT_TRUE(error.localizedFailureReason.startsWith(QStringLiteral("zlib error"))) << name;
    }

    QByteArray unknown = ziptest::buildZip({ Entry { "x.bin", "stored", false } });
    // Byte 8 is the low byte of the method in the first local header, after the signature (4),
    // version (2) and flags (2). The directory still says 0, so the expected message depends on
    // the local header's value.
    unknown[8] = 12;
    platform::Error error;
    EXPECT_TRUE(
        QNZipArchive::initWithData(unknown)->dataByPath(QStringLiteral("x.bin"), &error).isNull());
    EXPECT_EQ(error.localizedFailureReason, QStringLiteral("Unknown compression method 12"));
}

TEST(ZipHostileInput, TruncatedArchivesKeepTheEntriesBeforeTheDamage)
{
    // Built without a central directory, so the entries can be found only through their local
    // headers.
    const QByteArray zip = ziptest::buildZip(
        { Entry { "one", "1" }, Entry { "two", QByteArray(300, 'x') } }, {}, false);
    // Tries each length from nothing to one byte short. Null is a valid answer; whatever does open
    // must survive reading and saving.
    for (qsizetype cut = 0; cut < zip.size(); ++cut) {
        auto archive = QNZipArchive::initWithData(zip.left(cut));
        if (!archive)
            continue;
        for (const QNZipArchiveItem &item : archive->items())
            (void)archive->dataByPath(item.name());
        (void)archive->getZipData();
    }
    // With no directory behind it, "two" itself loses the ten bytes. Its header, name and extra
    // field alone take 37, so the cut cannot reach "one".
    auto half = QNZipArchive::initWithData(zip.left(zip.size() - 10));
    ASSERT_TRUE(half);
    ASSERT_EQ(half->items().size(), 1);
    EXPECT_EQ(half->dataByPath(QStringLiteral("one")), "1");
}

TEST(ZipHostileInput, UnpackingStaysInsideTheFolder)
{
    // Both folders lie in one temporary directory, so an entry that climbs out of the target lands
    // where the walk below finds it: "../escaped.txt" would become escaped.txt beside the target.
    QTemporaryDir sandbox;
    const QString folder = sandbox.filePath(QStringLiteral("target"));
    const QString outside = sandbox.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
    // This link is there before unpacking, so "planted/..." names stay inside the folder as text
    // and leave it only on disk. The archive's own "link" entry covers the other case, a link made
    // by unpacking.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/planted")));

    const QByteArray absolute = (outside + QStringLiteral("/absolute.txt")).toUtf8();
    auto archive = QNZipArchive::initWithData(ziptest::buildZip({
        Entry { "../escaped.txt", "x" },
        Entry { "sub/../../escaped2.txt", "x" },
        Entry { absolute, "x" },
        Entry { "C:/windows.txt", "x" },
        Entry { "link", "../outside", false, Entry::Descriptor::None, 0120777 },
        Entry { "planted/through-link.txt", "x" },
        Entry { "planted/made/", "", false },
        Entry { "good/", "", false },
        Entry { "good/file.txt", "kept" },
        Entry { "dots/./file.txt", "also" },
        Entry { "dots/", "", false },
    }));
    ASSERT_TRUE(archive);
    EXPECT_TRUE(archive->items().at(4).isSymbolicLink());

    QNZipArchiveCopyFiles::copyFilesToFolder(*archive, folder);

    QStringList escaped;
    QDirIterator it(sandbox.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The added slash keeps a sibling such as "target2" from passing as inside. The two
        // folders made above are expected; anything within outside counts as escaped.
        if (!path.startsWith(folder + QLatin1Char('/')) && path != folder && path != outside)
            escaped.append(path);
    }
    EXPECT_TRUE(escaped.isEmpty()) << escaped.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QDir(outside).isEmpty());
    // QFileInfo::exists follows links, and "../outside" does exist seen from the folder, so a link
    // made here would be found.
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/link")));
    // Shows that unpacking took place; without it, a copy that wrote nothing would pass the checks
    // above.
    QFile kept(folder + QStringLiteral("/good/file.txt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept");
}

// Every input that once crashed or hung the reader.
TEST(ZipHostileInput, ReplaysFuzzFindings)
{
    // Each file directly in this folder is replayed, so a new finding needs only its file added.
    QDirIterator it(QStringLiteral(ZT_FIXTURES "/zip/fuzz"), QDir::Files);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        auto archive = QNZipArchive::initWithData(file.readAll());
        if (!archive)
            continue;
        for (const QNZipArchiveItem &item : archive->items())
            (void)archive->dataByPath(item.name());
        (void)reread(*archive);
    }
}

// A file cut short reads the entries before the cut and says that it was
// cut, naming the entry it ends inside when that entry's header is whole.
TEST(ZipHostileInput, CutArchivesSayTheyAreCut)
{
    for (const auto descriptor : { Entry::Descriptor::None, Entry::Descriptor::Signed }) {
        const QByteArray zip = ziptest::buildZip({
            Entry { "first.xml", QByteArray("first ").repeated(40), true, descriptor },
            Entry { "second.xml", QByteArray("second ").repeated(40), true, descriptor },
        });
        // The name's first occurrence is in its local header, behind 30 fixed bytes; going back 30
        // gives the start of the entry.
        const qsizetype second = zip.indexOf("second.xml") - 30;
        const qsizetype catalog = zip.indexOf(QByteArray("PK\x01\x02"));
        // The lengths decide what can be known. second + 45 keeps the header (30), the name (10),
        // the extra field (4) and one data byte, so the entry can be named. second + 10 ends
        // before the name, so the name stays empty. A cut in or before the catalog still leaves
        // both entries readable.
        const struct
        {
            const char *what;
            qsizetype length;
            qsizetype items;
            bool truncated;
            const char *cut;
        } cases[] = {
            { "whole", zip.size(), 2, false, "" },
            { "inside the catalog", catalog + 20, 2, true, "" },
            { "before the catalog", catalog, 2, true, "" },
            { "inside the second entry", second + 30 + 10 + 5, 1, true, "second.xml" },
            { "inside the second header", second + 10, 1, true, "" },
            { "inside the first header", 20, 0, true, "" },
        };
        for (const auto &test : cases) {
            SCOPED_TRACE(test.what);
            auto archive = QNZipArchive::initWithData(zip.left(test.length));
            ASSERT_TRUE(archive);
            EXPECT_EQ(archive->items().size(), test.items);
            EXPECT_EQ(archive->isTruncated(), test.truncated);
            EXPECT_EQ(archive->truncatedEntryName(), QString::fromLatin1(test.cut));
            if (test.items > 0)
                EXPECT_EQ(archive->dataByPath(QStringLiteral("first.xml")),
                    QByteArray("first ").repeated(40));
        }
    }
    // Plain text still gives an archive object, but holding no zip data is not the same as being
    // cut.
    EXPECT_FALSE(QNZipArchive::initWithData("no archive at all, just text")->isTruncated());
}
