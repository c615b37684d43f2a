/*
 * Checks that archives written by QNZipArchive hold up against its own reader, against Python's
 * and against the raw bytes of the zip format, and that archives from other writers can be read.
 * Most tests fill an archive in memory, take its bytes from getZipData and open them again with
 * initWithData, because entries that are removed or implicit disappear at that step. Damaged or
 * unusual input comes from fixture files or from ziptest::buildZip. Copying to folders and to
 * other archives goes through QNZipArchiveCopyFiles and is checked on the resulting files and
 * names.
 */
#include "foundation/zip/QNZipArchive.h"
#include "foundation/zip/QNZipArchiveCopyFiles.h"
#include "platform/Assertion.h"
#include "platform/Error.h"

#include "foundation/ZipTestBuilder.h"
#include "support/CommandOutput.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <gtest/gtest.h>

using ziptest::Entry;

namespace {
namespace ziparchivetest {

    // A fixture that can't be opened gives an empty array. initWithData returns null for that, so
    // the ASSERT_TRUE after it stops the test.
    QByteArray fixture(const char *name)
    {
        QFile file(QStringLiteral(ZT_FIXTURES "/zip/") + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Keeps the order of the archive's own list, so comparisons check positions as well as names.
    // Folder entries are included, with their trailing slash.
    QStringList names(const QNZipArchive &archive)
    {
        QStringList list;
        for (const QNZipArchiveItem &item : archive.items())
            list.append(item.name());
        return list;
    }

    // The entry count of the end record, after checking that the record points
    // exactly at a central directory of that many records ending where it begins.
    int checkedEndRecordCount(const QByteArray &zip)
    {
        // The end record takes 22 bytes when it carries no archive comment, so it is looked for at
        // exactly that distance from the end. A trailing comment would make this return -1.
        const char *end = zip.constData() + zip.size() - 22;
        if (zip.size() < 22 || QByteArray(end, 4) != QByteArray("PK\5\6", 4))
            return -1;
        const quint16 count = qFromLittleEndian<quint16>(end + 10);
        const quint32 size = qFromLittleEndian<quint32>(end + 12);
        const quint32 offset = qFromLittleEndian<quint32>(end + 16);
        // Widened to 64 bits so that the sum of two 32-bit fields can't wrap around and match by
        // accident.
        if (qint64(offset) + size != zip.size() - 22)
            return -1;
        qint64 at = offset;
        for (int i = 0; i < count; ++i) {
            if (QByteArray(zip.constData() + at, 4) != QByteArray("PK\1\2", 4))
                return -1;
            // A central record has 46 fixed bytes followed by the name, whose length is stored at
            // byte 28: the record for plain.txt takes 46 + 9 = 55. Extra fields and entry comments
            // are not counted, so records that have them would throw the walk off and give -1.
            at += 46 + qFromLittleEndian<quint16>(zip.constData() + at + 28);
        }
        return at == qint64(offset) + size ? count : -1;
    }

} // namespace ziparchivetest
} // namespace

using namespace ziparchivetest;

TEST(ZipArchive, WrittenArchiveReadsBackEveryEntry)
{
    QNZipArchive archive;
    // The samples cover well compressible text, a zero byte and 0xff in binary data, empty content
    // and a name outside ASCII. The binary literal needs its explicit length 5, or the data would
    // end at its first zero byte.
    const QList<QPair<QString, QByteArray>> files {
        { QStringLiteral("contents.xml"), QByteArray("<map/>").repeated(100) },
        { QStringLiteral("Resources/picture.bin"), QByteArray("\0\1\2\3\xff", 5).repeated(999) },
        { QStringLiteral("empty.txt"), QByteArray() },
        { QStringLiteral("Ünïcode/名前.txt"), QByteArray("text") },
    };
    for (const auto &[path, data] : files)
        archive.setDataForFilePath(data, path);

    const QByteArray zip = archive.getZipData();
    EXPECT_EQ(checkedEndRecordCount(zip), files.size());
    auto read = QNZipArchive::initWithData(zip);
    ASSERT_TRUE(read);
    // The implicit folder entries are not written; the empty file still is (a
    // two-byte deflate stream).
    EXPECT_EQ(names(*read),
        (QStringList { QStringLiteral("contents.xml"), QStringLiteral("Resources/picture.bin"),
            QStringLiteral("empty.txt"), QStringLiteral("Ünïcode/名前.txt") }));
    for (const auto &[path, data] : files)
        EXPECT_EQ(read->dataByPath(path), data) << path.toStdString();
    // Saving a read archive reuses its stored bytes: a second round is identical.
    const QByteArray resaved = read->getZipData();
    EXPECT_EQ(resaved.size(), zip.size());
    EXPECT_EQ(QNZipArchive::initWithData(resaved)->getZipData(), resaved);
}

// Past 65,535 entries the count goes into a zip64 end record: our reader and
// Python's both find every entry (a presentation of many slides needs this).
TEST(ZipArchive, MoreEntriesThanTheEndRecordCountsUseZip64)
{
    QNZipArchive archive;
    // 65,538 entries, two more than a 16-bit count can reach with 65,535. The last one is e/65537,
    // which is why that entry is read below.
    const int count = 0x10000 + 2;
    for (int i = 0; i < count; ++i)
        archive.setDataForFilePath(QByteArray::number(i), QStringLiteral("e/%1").arg(i));
    const QByteArray zip = archive.getZipData();
    ASSERT_FALSE(zip.isEmpty());
    // In the zip format 0xFFFF in the 16-bit count field, at byte 10 of the end record, sends
    // readers to the zip64 record for the real number.
    EXPECT_EQ(qFromLittleEndian<quint16>(zip.constData() + zip.size() - 22 + 10), 0xFFFF);
    auto read = QNZipArchive::initWithData(zip);
    ASSERT_TRUE(read);
    // The implicit folder "e/" is not written, so the count that is read back matches the number
    // of files exactly.
    EXPECT_EQ(read->items().size(), count);
    EXPECT_EQ(read->dataByPath(QStringLiteral("e/65537")), "65537");

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(zip);
    file.close();
    // Standard error is merged into the output, so a Python traceback appears in the failure
    // message instead of being lost.
    const std::string command = "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                                "print(len(z.namelist()), z.read('e/65537').decode())\" '"
        + path.toStdString() + "' 2>&1";
    EXPECT_EQ(commandOutput(command), std::to_string(count) + " 65537");
}

TEST(ZipArchive, AddingANestedPathMakesFolderEntriesThatAreNotWritten)
{
    QNZipArchive archive;
    // Missing parents are added before the file, outermost first: "a/", then "a/b/", then the
    // file. Folder lookup ignores case, so "A/d.xml" finds "a/" and adds no second folder, yet the
    // file keeps the spelling it was given.
    archive.setDataForFilePath("x", QStringLiteral("a/b/c.xml"));
    archive.setDataForFilePath("y", QStringLiteral("A/d.xml"));
    EXPECT_EQ(names(archive),
        (QStringList { QStringLiteral("a/"), QStringLiteral("a/b/"), QStringLiteral("a/b/c.xml"),
            QStringLiteral("A/d.xml") }));
    const QByteArray zip = archive.getZipData();
    EXPECT_EQ(checkedEndRecordCount(zip), 2);
    EXPECT_EQ(names(*QNZipArchive::initWithData(zip)),
        (QStringList { QStringLiteral("a/b/c.xml"), QStringLiteral("A/d.xml") }));
}

TEST(ZipArchive, RemovedEntriesStayVisibleUntilWrittenAndRevive)
{
    QNZipArchive archive;
    archive.setDataForFilePath("old", QStringLiteral("contents.xml"));
    archive.setDataForFilePath("keep", QStringLiteral("other.xml"));
    // Removal ignores case and only marks the entry: lookups still find it and its data can still
    // be read. It drops out when the archive is written, as the reread names show.
    archive.removeFilePath(QStringLiteral("CONTENTS.XML"));

    EXPECT_TRUE(archive.hasItemByFilePath(QStringLiteral("Contents.Xml")));
    EXPECT_EQ(archive.dataByPath(QStringLiteral("CONTENTS.XML")), "old");
    EXPECT_EQ(names(*QNZipArchive::initWithData(archive.getZipData())),
        QStringList { QStringLiteral("other.xml") });

    archive.setDataForFilePath("new", QStringLiteral("CONTENTS.xml"));
    auto read = QNZipArchive::initWithData(archive.getZipData());
    // Revived under its stored name, at its old place in the list.
    EXPECT_EQ(names(*read),
        (QStringList { QStringLiteral("contents.xml"), QStringLiteral("other.xml") }));
    EXPECT_EQ(read->dataByPath(QStringLiteral("contents.xml")), "new");
}

TEST(ZipArchive, ReadsArchivesOfOtherWriters)
{
    for (const char *name : { "python-seekable.zip", "python-streamed.zip" }) {
        // The loop holds both fixtures to the same expectations, so a difference between the
        // seekable and the streamed layout must not show in names or data.
        auto archive = QNZipArchive::initWithData(fixture(name));
        ASSERT_TRUE(archive) << name;
        EXPECT_EQ(archive->dataByPath(QStringLiteral("contents.xml")),
            "<map>" + QByteArray("<branch title='x'/>").repeated(50) + "</map>");
        // Every byte value four times, 1024 bytes in all, so a conversion to text or a stop at a
        // zero byte would be noticed.
        QByteArray picture;
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 256; ++b)
                picture.append(char(b));
        EXPECT_EQ(archive->dataByPath(QStringLiteral("resources/PICTURE.png")), picture);
        EXPECT_TRUE(archive->hasItemByFilePath(QStringLiteral("notes/empty.txt")));
        // Data descriptors are folded into the header, which no longer defers.
        for (const QNZipArchiveItem &item : archive->items())
            EXPECT_EQ(item.fileHeader().GeneralBitFlag & 8, 0);
    }
}

TEST(ZipArchive, JunkBeforeTheFirstHeaderAndBackslashNames)
{
    // The stub holds a lone P and the signature of a central record, neither of which starts an
    // entry. The reader has to pass over both and go on to the first local header.
    const QByteArray stub = QByteArray("MZ stub with a stray P and PK\1\2 inside").repeated(3);
    auto archive = QNZipArchive::initWithData(
        ziptest::buildZip({ Entry { "Resources\\image.png", "pixels" } }, stub));
    ASSERT_TRUE(archive);
    EXPECT_EQ(archive->dataByPath(QStringLiteral("resources/image.png")), "pixels");
    // Backslashes become slashes in the stored name itself and not just during lookup, so folder
    // handling sees an ordinary path.
    EXPECT_EQ(archive->items().first().nameBytes(), "Resources/image.png");
}

TEST(ZipArchive, Queries)
{
    QNZipArchive archive;
    // Adding these paths also creates the entries "Resources/", "Resources/sub/" and
    // "resourcesX/", which the queries below can match.
    for (const char *path : { "contents.xml", "Resources/a.PNG", "Resources/sub/b.png",
             "notes.png.txt", "resourcesX/c.png" })
        archive.setDataForFilePath("x", QString::fromLatin1(path));

    // Patterns ignore case and the first match in list order wins, here a.PNG ahead of sub/b.png.
    EXPECT_EQ(archive.firstFileMatch(QStringLiteral("^resources/.*\\.png$")),
        QStringLiteral("Resources/a.PNG"));
    // Implicit folders take part in the search: "Resources/sub/" was added just before the file
    // inside it, so it is found first.
    EXPECT_EQ(
        archive.firstFileMatch(QStringLiteral("(sub|none)/")), QStringLiteral("Resources/sub/"));
    // No match gives a null string, while a pattern that isn't a valid regular expression throws.
    EXPECT_TRUE(archive.firstFileMatch(QStringLiteral("\\.gif$")).isNull());
    EXPECT_THROW(
        archive.firstFileMatch(QStringLiteral("(unclosed")), platform::InternalInconsistency);

    // What counts is the last extension, in either case: a.PNG is included and notes.png.txt is
    // not.
    EXPECT_EQ(archive.filePathsByFileExtension(QStringLiteral("png")),
        (QStringList { QStringLiteral("Resources/a.PNG"), QStringLiteral("Resources/sub/b.png"),
            QStringLiteral("resourcesX/c.png") }));

    // The listing goes down through subfolders and leaves out the folder itself. resourcesX/c.png
    // must be missing: the name has to end at a slash, not merely begin with the same letters.
    const QStringList below { QStringLiteral("Resources/a.PNG"), QStringLiteral("Resources/sub/"),
        QStringLiteral("Resources/sub/b.png") };
    // The folder may be given with or without its trailing slash, and in any case.
    EXPECT_EQ(archive.contentsOfDirectoryAtPath(QStringLiteral("resources")), below);
    EXPECT_EQ(archive.contentsOfDirectoryAtPath(QStringLiteral("RESOURCES/")), below);
}

TEST(ZipArchive, OpeningFailuresAndCompressionLevel)
{
    EXPECT_FALSE(QNZipArchive::initWithData(QByteArray()));
    EXPECT_FALSE(QNZipArchive::initWithFilePath(QStringLiteral("/nonexistent/file.zip")));

    // Bytes that hold no zip header still open, as an archive without entries and with level 0.
    // Null is the answer for empty data and for a file that can't be read, so callers have to
    // check both the pointer and the items.
    auto noEntries = QNZipArchive::initWithData(QByteArray("no zip data here, only words ....."));
    ASSERT_TRUE(noEntries);
    EXPECT_TRUE(noEntries->items().isEmpty());
    EXPECT_EQ(noEntries->compressionLevel(), 0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.zip"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixture("python-seekable.zip"));
    file.close();
    auto fromFile = QNZipArchive::initWithFilePath(path);
    ASSERT_TRUE(fromFile);
    // -1 is zlib's value for its default level. An archive read with entries starts there, unlike
    // the empty one above with 0.
    EXPECT_EQ(fromFile->compressionLevel(), -1);
    EXPECT_EQ(fromFile->items().size(), 4);

    // Levels are clamped to zlib's range of -1 to 9 and not refused, so -7 becomes -1 and 12
    // becomes 9.
    const QList<QPair<int, int>> levels { { -7, -1 }, { 0, 0 }, { 5, 5 }, { 12, 9 } };
    for (const auto &[given, kept] : levels) {
        fromFile->setCompressionLevel(given);
        EXPECT_EQ(fromFile->compressionLevel(), kept) << given;
    }
}

TEST(ZipArchive, CopiesFilesToAFolderAndToAnotherArchive)
{
    QNZipArchive archive;
    archive.setDataForFilePath("page", QStringLiteral("pack/index.html"));
    archive.setDataForFilePath("style", QStringLiteral("pack/css/site.css"));
    QTemporaryDir dir;
    // The target starts out empty, so pack/ and pack/css/ have to be created during the copy.
    QNZipArchiveCopyFiles::copyFilesToFolder(archive, dir.path());
    QFile css(dir.filePath(QStringLiteral("pack/css/site.css")));
    ASSERT_TRUE(css.open(QIODevice::ReadOnly));
    EXPECT_EQ(css.readAll(), "style");

    auto read = QNZipArchive::initWithData(ziptest::buildZip(
        { Entry { "full.txt", "data" }, Entry { "empty.txt", "" }, Entry { "dir/", "", false } }));
    EXPECT_TRUE(QNZipArchiveCopyFiles::hasEmptyFiles(*read));
    // Null means there was nothing to clean, not that cleaning failed. The implicit folders in
    // this archive don't count as empty files.
    EXPECT_FALSE(QNZipArchiveCopyFiles::cleanArchive(archive));
    read->setCompressionLevel(4);
    // The cleaned copy loses the folder record along with the empty file and takes over the
    // compression level set just before.
    auto clean = QNZipArchiveCopyFiles::cleanArchive(*read);
    ASSERT_TRUE(clean);
    EXPECT_EQ(names(*clean), QStringList { QStringLiteral("full.txt") });
    EXPECT_EQ(clean->compressionLevel(), 4);
}

TEST(ZipArchive, DamagedEntriesAreReportedNotReturned)
{
    const QByteArray text = QByteArray("contents ").repeated(20);
    // In deflated.txt the letter at index 100 of 180, an "o", becomes "X". The length stays right
    // and the stream inflates, so only the checksum can tell. streamed.txt inflates to 50 bytes
    // instead of 180, and stored.txt differs in its last letter with no compression involved.
    auto archive = QNZipArchive::initWithData(ziptest::buildZip({
        Entry { "stored.txt", "hello", false, Entry::Descriptor::None, 0, {}, QByteArray("hellp") },
        Entry { "deflated.txt", text, true, Entry::Descriptor::None, 0, {},
            ziptest::rawDeflate(text.left(100) + 'X' + text.mid(101)) },
        Entry { "streamed.txt", text, true, Entry::Descriptor::Signed, 0, {},
            ziptest::rawDeflate(text.left(50)) },
        Entry { "headers.txt", "same", false, Entry::Descriptor::None, 0, {}, {}, 0, 0x12345678 },
        Entry { "good.txt", "good" },
    }));
    ASSERT_TRUE(archive);
    for (const char *name : { "stored.txt", "deflated.txt", "streamed.txt", "headers.txt" }) {
        platform::Error error;
        // The null check matters: an empty but non-null array would look like a valid empty entry.
        EXPECT_TRUE(archive->dataByPath(QString::fromLatin1(name), &error).isNull()) << name;
        EXPECT_TRUE(error.localizedFailureReason.contains(QStringLiteral("damaged"))) << name;
    }
    // Starts with a fresh error, so isNull() proves that a successful read sets none.
    platform::Error error;
    EXPECT_EQ(archive->dataByPath(QStringLiteral("good.txt"), &error), "good");
    EXPECT_TRUE(error.isNull());

    QTemporaryDir dir;
    // A damaged entry is skipped without ending the copy: good.txt comes last in the list and must
    // still arrive, with no file left behind for the other four.
    QNZipArchiveCopyFiles::copyFilesToFolder(*archive, dir.path());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("good.txt") });
    QNZipArchive copy;
    QNZipArchiveCopyFiles::copyFilesToArchive(*archive, copy);
    EXPECT_EQ(names(copy), QStringList { QStringLiteral("good.txt") });
}

// Most zip tools write no records for folders; an archive's files are unpacked all the same.
TEST(ZipArchive, UnpacksEntriesWhoseFoldersHaveNoRecords)
{
    auto archive = QNZipArchive::initWithData(fixture("python-streamed.zip"));
    ASSERT_TRUE(archive);
    // Makes sure the fixture really has no record for this folder; with one, the unpacking below
    // would prove nothing.
    ASSERT_FALSE(archive->hasItemByFilePath(QStringLiteral("Resources/")));
    auto deep = QNZipArchive::initWithData(
        ziptest::buildZip({ Entry { "a/b/c/deep.txt", "deep" }, Entry { "a/top.txt", "top" } }));
    ASSERT_TRUE(deep);

    QTemporaryDir dir;
    QNZipArchiveCopyFiles::copyFilesToFolder(*archive, dir.path());
    QNZipArchiveCopyFiles::copyFilesToFolder(*deep, dir.path());
    for (const char *path : { "Contents.xml", "Resources/picture.png", "notes/empty.txt",
             "a/b/c/deep.txt", "a/top.txt" })
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromLatin1(path))).isFile()) << path;
    QFile deepFile(dir.filePath(QStringLiteral("a/b/c/deep.txt")));
    ASSERT_TRUE(deepFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(deepFile.readAll(), "deep");
}

TEST(ZipArchive, NamesAreWrittenAndReadAsOtherToolsDo)
{
    QNZipArchive archive;
    const QString name = QStringLiteral("Grüße/résumé.txt");
    archive.setDataForFilePath("text", name);
    archive.setDataForFilePath("plain", QStringLiteral("plain.txt"));
    const QByteArray zip = archive.getZipData();
    // The first central record marks the border between the two kinds of header. Names found
    // before it belong to local headers, names after it to central records.
    const qsizetype central = zip.indexOf(QByteArray("PK\1\2", 4));
    for (qsizetype at = 0; (at = zip.indexOf(name.toUtf8(), at)) >= 0; ++at) {
        // Local header flags sit 24 bytes before the name, central ones 38.
        const qsizetype flags = at - (at < central ? 24 : 38);
        // Bit 11 declares the name to be UTF-8. It has to be set in both headers, because tools
        // differ in which one they read.
        EXPECT_NE(qFromLittleEndian<quint16>(zip.constData() + flags) & (1 << 11), 0) << at;
    }
    auto back = QNZipArchive::initWithData(zip);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->dataByPath(name), "text");

    // Flagged: UTF-8. Unflagged: UTF-8 when valid, else code page 437.
    auto read = QNZipArchive::initWithData(ziptest::buildZip({
        Entry { "fla\xc3\xa9.txt", "1", true, Entry::Descriptor::None, 0, {}, {}, 1 << 11 },
        Entry { "unfla\xc3\xa9.txt", "2" },
        Entry { "\x8e\x99\x9a.txt", "3" },
    }));
    ASSERT_TRUE(read);
    EXPECT_EQ(names(*read),
        (QStringList {
            QStringLiteral("flaé.txt"), QStringLiteral("unflaé.txt"), QStringLiteral("ÄÖÜ.txt") }));
}

TEST(ZipArchive, EntriesCarryTheTimeTheyWereWritten)
{
    QNZipArchive archive;
    archive.setDataForFilePath("new", QStringLiteral("folder/new.txt"));
    const QByteArray zip = archive.getZipData();
    const QDate today = QDate::currentDate();
    // Local header date at 12, central record date at 14.
    const qsizetype central = zip.indexOf(QByteArray("PK\1\2", 4));
    // The folder entry isn't written, so the single file's local header begins at byte 0 and its
    // date sits at byte 12 of the whole archive.
    for (const qsizetype at : { qsizetype(12), central + 14 }) {
        const quint16 date = qFromLittleEndian<quint16>(zip.constData() + at);
        // The 16-bit date holds the years since 1980 in its top seven bits, then four bits for the
        // month and five for the day.
        const QDate written((date >> 9) + 1980, (date >> 5) & 0xF, date & 0x1F);
        EXPECT_TRUE(written.isValid()) << at;
        // One day of tolerance, since midnight may pass between writing the archive and asking for
        // today's date.
        EXPECT_LE(std::abs(written.daysTo(today)), 1) << at;
    }

    // Entries read keep the time they were written with.
    auto read = QNZipArchive::initWithData(ziptest::buildZip({ Entry { "old.txt", "old" } }));
    ASSERT_TRUE(read);
    // Goes through a full read and save, so the checks below fail if saving stamps old entries
    // with the current time.
    auto saved = QNZipArchive::initWithData(read->getZipData());
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->items().first().fileHeader().LastModFileDate, 0x5821);
    EXPECT_EQ(saved->items().first().fileHeader().LastModFileTime, 0x6000);
}

TEST(ZipArchive, ItemsTakeTheirNameLengthAndTemplates)
{
    SZipFileHeader header = SZipFileHeader::fileTemplate();
    // A deliberately wrong length: the item must work it out from the name. "größe.xml" has 9
    // characters, but ö and ß take two bytes each in UTF-8, which makes 11.
    header.FilenameLength = 3;
    const auto file = QNZipArchiveItem::itemWithName(QStringLiteral("größe.xml"), header, "d");
    EXPECT_EQ(file.fileHeader().FilenameLength, 11);
    EXPECT_EQ(file.fileHeader().VersionToExtract, 20);
    EXPECT_EQ(file.fileHeader().CompressionMethod, 8);
    // With no header passed in, the trailing slash selects the folder settings: method 0, stored,
    // and version 10 in place of 8, deflate, and 20.
    const auto folder = QNZipArchiveItem::itemWithName(QStringLiteral("dir/"));
    EXPECT_EQ(folder.fileHeader().VersionToExtract, 10);
    EXPECT_EQ(folder.fileHeader().CompressionMethod, 0);
    EXPECT_TRUE(folder.description().endsWith(QStringLiteral("name = dir/")));
    // The name length field has 16 bits, so 70,000 bytes can't be recorded. Throwing avoids a
    // silently shortened length: 70,000 - 65,536 = 4,464.
    EXPECT_THROW(QNZipArchiveItem::itemWithName(QString(70000, QLatin1Char('n'))),
        platform::InternalInconsistency);
}
