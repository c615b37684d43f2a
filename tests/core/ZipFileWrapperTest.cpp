/*
 * Checks how zip archives are read, written and extracted. Many tests build the bytes by hand with
 * ziptest::archive, sometimes alter one of them, and compare what the reader returns or throws.
 * Faults in the catalog are raised on opening, whereas faults in an entry's data are raised when
 * its contents are read. The writing tests go the other way: they fill a tree of wrappers, write
 * it to memory or to a temporary folder, and read it back, in one case with Python as well.
 */
#include "CoreTestSupport.h"
#include "TempDirectory.h"
#include "support/CommandOutput.h"

#include "core/CLData.h"
#include "core/CLFileHandle.h"
#include "core/CLFileManager.h"
#include "core/CLMemoryFileHandle.h"
#include "core/CLMutableData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLZipFileWrapper.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <vector>
#include <zlib.h>

namespace {
namespace ziptest {

    // One entry as it goes into the archive. The data is written as it stands whatever the method
    // says, so a compressed entry has to bring bytes that are already compressed.
    struct Entry
    {
        std::string name;
        std::string data;
        uint16_t flags = 0;
        uint16_t method = 0;
        // The maximum value means that the true size is used; any other value is written as the
        // uncompressed size, true or not.
        uint32_t declaredSize = UINT32_MAX;
    };

    // Zip numbers are stored low byte first: 0x0102 becomes the bytes 02 01. Anything above 16
    // bits is cut off.
    void put16(std::string &out, uint32_t value)
    {
        out += char(value & 0xFF);
        out += char((value >> 8) & 0xFF);
    }

    void put32(std::string &out, uint32_t value)
    {
        // The low half goes first, which together with put16 gives four bytes in little-endian
        // order.
        put16(out, value & 0xFFFF);
        put16(out, value >> 16);
    }

    // The fields a local header and its catalog record share, from the version needed on.
    void putSharedFields(std::string &out, const Entry &entry, uint32_t offsetInCatalog)
    {
        const uint32_t crc = uint32_t(
            crc32(0, reinterpret_cast<const Bytef *>(entry.data.data()), uInt(entry.data.size())));
        const uint32_t size = uint32_t(entry.data.size());
        put16(out, 20);
        put16(out, entry.flags);
        put16(out, entry.method);
        put32(out, 0);
        put32(out, crc);
        put32(out, size);
        // Only the uncompressed size can be made false. The compressed size above it and the CRC
        // always describe the bytes really written.
        put32(out, entry.declaredSize == UINT32_MAX ? size : entry.declaredSize);
        put16(out, uint32_t(entry.name.size()));
        put16(out, 0);
        // The maximum value marks a local header, which has no further fixed fields. A catalog
        // record goes on with more fields and ends with the offset of its local header.
        if (offsetInCatalog == UINT32_MAX)
            return;
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put32(out, 0);
        put32(out, offsetInCatalog);
    }

    // A hand-made archive, so that tests can shape what the reader meets.
    std::string archive(const std::vector<Entry> &entries)
    {
        std::string out;
        std::string catalog;
        for (const Entry &entry : entries) {
            // Taken before the header is appended, because the catalog must point at its first
            // byte. With a first entry "a" holding "1", the header takes 30 bytes plus one for the
            // name and one for the data, so the second entry starts at 32.
            const uint32_t offset = uint32_t(out.size());
            out += std::string("PK\x03\x04", 4);
            putSharedFields(out, entry, UINT32_MAX);
            out += entry.name + entry.data;
            catalog += std::string("PK\x01\x02", 4);
            put16(catalog, 20);
            putSharedFields(catalog, entry, offset);
            catalog += entry.name;
        }
        // Read before the catalog is appended, since the end record has to name the place where
        // the catalog begins.
        const uint32_t catalogOffset = uint32_t(out.size());
        out += catalog;
        out += std::string("PK\x05\x06", 4);
        put32(out, 0);
        // The count is written twice, once for this disk and once for the whole archive, which are
        // the same here.
        put16(out, uint32_t(entries.size()));
        put16(out, uint32_t(entries.size()));
        put32(out, uint32_t(catalog.size()));
        put32(out, catalogOffset);
        put16(out, 0);
        return out;
    }

    CLData *data(const std::string &bytes)
    {
        return CLData::dataWithBytesLength(bytes.data(), bytes.size());
    }

    CLZipFileWrapper *open(const std::string &bytes)
    {
        return CLZipFileWrapper::alloc()->initWithData(data(bytes))->autorelease();
    }

    std::string contents(CLFileWrapper *wrapper)
    {
        CLData *bytes = wrapper ? wrapper->regularFileContents() : nullptr;
        return bytes ? std::string(static_cast<const char *>(bytes->bytes()), bytes->length())
                     : "<none>";
    }

    std::string zipFailure(const std::string &reason)
    {
        return "CLZipFileException: " + reason;
    }

    // Extraction: the archive's entries written as a plain folder.
    CLFileWrapper *folderOf(CLZipFileWrapper *zip)
    {
        return CLFileWrapper::alloc()
            ->initDirectoryWithFileWrappers(zip->fileWrappers())
            ->autorelease();
    }

} // namespace ziptest

TEST(ZipFileWrapperTest, ImpliedFoldersAndSkippedFolderRecords)
{
    PoolScope pool;
    CLZipFileWrapper *zip
        = ziptest::open(ziptest::archive({ { "a/b/c.xml", "<c/>" }, { "d/", "" } }));
    // No record names the folders a and a/b; the reader makes them from the path of the file.
    EXPECT_EQ(ziptest::contents(zip->lookupFileWrapperAtPath("a/b/c.xml")), "<c/>");
    // The record "d/" describes only a folder, and no file lies beneath it, so nothing is listed
    // for it.
    EXPECT_EQ(zip->lookupFilename("d"), nullptr);
    EXPECT_TRUE(zip->lookupFilename("a")->isDirectory());
}

TEST(ZipFileWrapperTest, CatalogErrors)
{
    PoolScope pool;
    const std::pair<std::vector<ziptest::Entry>, std::string> cases[] = {
        { { { "x.txt", "1" }, { "x.txt", "2" } }, "duplicate filename 'x.txt' in zip" },
        { { { "a", "1" }, { "a/b", "2" } }, "path component is not directory" },
    };
    // Both faults lie in the names, so opening alone must raise them. In the second case "a" is
    // already a file when "a/b" needs it to be a folder.
    for (const auto &[entries, reason] : cases) {
        const std::string archive = ziptest::archive(entries);
        EXPECT_EQ(thrownText([&] { ziptest::open(archive); }), ziptest::zipFailure(reason));
    }

    // Without entries only the end record remains, 22 bytes. The reader refuses it with the same
    // message as bytes that are no zip at all.
    std::string endOnly = ziptest::archive({});
    EXPECT_EQ(endOnly.size(), 22u);
    EXPECT_EQ(thrownText([&] { ziptest::open(endOnly); }), ziptest::zipFailure("invalid zip data"));
    EXPECT_EQ(thrownText([&] { ziptest::open(std::string(100, 'x')); }),
        ziptest::zipFailure("invalid zip data"));

    // A zip64 locator pointing past the end, or so far that the offset wraps.
    for (const uint64_t target : { uint64_t(1000), ~uint64_t(0) - 8 }) {
        // The archive has 101 bytes, or 121 with the locator, so 1000 lies past the end. The other
        // target is 2^64 - 9: adding the 56 bytes of a zip64 end record would wrap round to 47,
        // which looks like a place inside the archive.
        std::string bytes = ziptest::archive({ { "a", "1" } });
        std::string locator("PK\x06\x07", 4);
        ziptest::put32(locator, 0);
        // The 64-bit offset is written as two halves, the low one first.
        ziptest::put32(locator, uint32_t(target));
        ziptest::put32(locator, uint32_t(target >> 32));
        ziptest::put32(locator, 1);
        // The locator belongs directly before the end record, which is the last 22 bytes.
        bytes.insert(bytes.size() - 22, locator);
        EXPECT_EQ(thrownText([&] { ziptest::open(bytes); }),
            ziptest::zipFailure("invalid zip64 end record"));
    }
}

TEST(ZipFileWrapperTest, EntryErrorsRaiseWhenRead)
{
    PoolScope pool;
    // The third value sets flag bit 0, which marks an entry as encrypted. The archive still opens
    // and lists it; only reading its contents throws.
    CLZipFileWrapper *zip = ziptest::open(ziptest::archive({ { "secret", "data", 1 } }));
    CLFileWrapper *entry = zip->lookupFilename("secret");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(thrownText([&] { entry->regularFileContents(); }),
        ziptest::zipFailure("file is encrypted"));

    std::string damaged = ziptest::archive({ { "f.txt", "payload" } });
    // The local header takes 30 bytes and the name f.txt five, so this changes the first byte of
    // the data from p to P. The length stays the same, which leaves the checksum as the only sign
    // of damage.
    damaged[30 + 5] ^= 0x20;
    CLFileWrapper *bad = ziptest::open(damaged)->lookupFilename("f.txt");
    EXPECT_EQ(
        thrownText([&] { bad->regularFileContents(); }), ziptest::zipFailure("crc32 mismatch"));
}

TEST(ZipFileWrapperTest, ReadsArchivesAsOtherToolsWriteThem)
{
    PoolScope pool;
    // A self-extracting stub before the zip proper: offsets count from its end.
    CLZipFileWrapper *prefixed = ziptest::open("#!/bin/sh\nexec unzip \"$0\"\n"
        + ziptest::archive({ { "a/b.txt", "hello" }, { "c.txt", "c" } }));
    EXPECT_EQ(ziptest::contents(prefixed->lookupFileWrapperAtPath("a/b.txt")), "hello");
    EXPECT_EQ(ziptest::contents(prefixed->lookupFilename("c.txt")), "c");

    // Written by Python's zipfile, seekable and streamed (data descriptors,
    // no CRC in the local header, no folder records), bare and behind a stub.
    for (const char *name : { "python-seekable.zip", "python-streamed.zip" }) {
        const std::string zip = readWholeFile(std::string(ZT_FIXTURES "/zip/") + name);
        // Each archive is read twice, once from its first byte and once behind 1000 other bytes,
        // to check that the offsets are shifted in both forms.
        for (const std::string &stub : { std::string(), std::string(1000, 'S') }) {
            CLZipFileWrapper *other = ziptest::open(stub + zip);
            EXPECT_EQ(
                ziptest::contents(other->lookupFileWrapperAtPath("Resources/picture.png")).size(),
                1024u)
                << name;
            EXPECT_EQ(ziptest::contents(other->lookupFileWrapperAtPath("notes/empty.txt")), "")
                << name;
        }
    }

    // Names without the UTF-8 flag: UTF-8 when they are valid UTF-8, else code page 437.
    CLZipFileWrapper *names = ziptest::open(ziptest::archive({ { "\x81"
                                                                 "ber.txt",
                                                                   "cp437" },
        { "\xC3\xA9t\xC3\xA9.txt", "utf8" } }));
    // The byte 0x81 on its own is not valid UTF-8 and stands for u with diaeresis in code page
    // 437, so the entry is found under the UTF-8 bytes C3 BC. The other name is valid UTF-8 and is
    // kept as it is.
    EXPECT_EQ(ziptest::contents(names->lookupFilename(CLString::stringWithUTF8String("\xC3\xBC"
                                                                                     "ber.txt"))),
        "cp437");
    EXPECT_EQ(ziptest::contents(
                  names->lookupFilename(CLString::stringWithUTF8String("\xC3\xA9t\xC3\xA9.txt"))),
        "utf8");
}

TEST(ZipFileWrapperTest, LocalHeaderDisagreeingWithTheCatalogIsReported)
{
    PoolScope pool;
    std::string bytes = ziptest::archive({ { "f.txt", "payload" } });
    bytes[14] ^= 0x01; // the local header's CRC-32
    CLFileWrapper *entry = ziptest::open(bytes)->lookupFilename("f.txt");
    ASSERT_NE(entry, nullptr);
    // The data still matches the catalog's checksum, so the entry is refused only because its two
    // records disagree.
    EXPECT_EQ(thrownText([&] { entry->regularFileContents(); }),
        ziptest::zipFailure("local header crc32 mismatch"));
}

TEST(ZipFileWrapperTest, ClaimedSizesNeverSizeBuffers)
{
    PoolScope pool;
    // A deflated entry claiming 4 GiB from a few bytes is refused before any
    // buffer is made; a stored entry claiming more than the archive holds
    // fails its check.
    CLZipFileWrapper *zip = ziptest::open(ziptest::archive(
        { { "bomb", "\x03\x00", 0, 8, 0xFFFFFFF0u }, { "short", "abc", 0, 0, 1000 } }));
    // The code -3 is zlib's data error. The archive opens despite the false sizes, since they come
    // into play only on reading.
    EXPECT_EQ(thrownText([&] { zip->lookupFilename("bomb")->regularFileContents(); }),
        ziptest::zipFailure("inflate fails with code -3"));
    EXPECT_EQ(thrownText([&] { zip->lookupFilename("short")->regularFileContents(); }),
        ziptest::zipFailure("crc32 mismatch"));
}

TEST(ZipFileWrapperTest, EmptyStoredEntryNeverTouchesItsHeader)
{
    PoolScope pool;
    std::string bytes = ziptest::archive({ { "empty", "" } });
    // Spoils the signature of the local header. The entry is stored and has size 0, so its empty
    // contents come back without the header being looked at.
    bytes[0] = 'X';
    EXPECT_EQ(ziptest::contents(ziptest::open(bytes)->lookupFilename("empty")), "");
}

TEST(ZipFileWrapperTest, WritesFolderRecordsAndChoosesTheMethod)
{
    PoolScope pool;
    CLFileWrapper *tree
        = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease();
    tree->addFileWrapperAtPath("f/g.txt")->setRegularFileContents(
        ziptest::data(std::string(100, 'g')));
    // Long and uniform, so that it shrinks well when deflated; the size check below relies on
    // that.
    tree->addFileWrapperAtPath("big.txt")->setRegularFileContents(
        ziptest::data(std::string(10000, 'b')));
    CLMutableData *out = CLMutableData::alloc()->init()->autorelease();
    CLFileHandle *handle
        = CLMemoryFileHandle::alloc()->initWithDataReadOnly(out, false)->autorelease();
    static_cast<CLZipFileWrapper *>(tree)->writeZipToFileHandle(handle);
    const std::string bytes(static_cast<const char *>(out->bytes()), out->length());

    // A folder record has neither data nor extra fields, so its name is followed at once by the
    // signature of the next record. Searching for both together finds the record of "f/" itself
    // and not the start of "f/g.txt".
    const size_t folder = bytes.find("f/\x50\x4B");
    const size_t file = bytes.find("f/g.txt");
    EXPECT_NE(folder, std::string::npos);
    // The folder's record has to come before those of the files in it.
    EXPECT_LT(folder, file);
    // The big entry alone holds 10000 bytes, so a smaller archive proves that it was compressed.
    EXPECT_LT(bytes.size(), 10000u);

    CLZipFileWrapper *back = ziptest::open(bytes);
    EXPECT_EQ(ziptest::contents(back->lookupFileWrapperAtPath("f/g.txt")), std::string(100, 'g'));
    EXPECT_EQ(ziptest::contents(back->lookupFileWrapperAtPath("big.txt")), std::string(10000, 'b'));

    // Every record carries the time of writing, not 1980-00-00.
    const time_t now = time(nullptr);
    struct tm local
    {
    };
    localtime_r(&now, &local);
    // Bytes 12 and 13 hold the date in the first local header: day in the low five bits, month in
    // the next four, years since 1980 above them. For example 0x5821 gives 44, 1 and 1, which is 1
    // January 2024. The casts to uint8_t keep a byte of 0x80 or more from being widened as a
    // negative number.
    const uint16_t date = uint16_t(uint8_t(bytes[12]) | uint8_t(bytes[13]) << 8);
    // A tolerance of one year covers a run that passes midnight at New Year.
    EXPECT_NEAR((date >> 9) + 1980, local.tm_year + 1900, 1);
    EXPECT_GE((date >> 5) & 0xF, 1);
    EXPECT_GE(date & 0x1F, 1);

    auto *empty = static_cast<CLZipFileWrapper *>(
        CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease());
    // A tree without items cannot be written, which fits the reader's refusal of archives without
    // entries.
    EXPECT_EQ(thrownText([&] { empty->writeZipToFileHandle(handle); }),
        paramFailure("numberOfItems > 0"));
}

// Past 65,535 entries the count goes into a zip64 end record, which other
// readers find through its locator.
TEST(ZipFileWrapperTest, MoreEntriesThanTheEndRecordCountsUseZip64)
{
    PoolScope pool;
    TempDirectory dir;
    CLFileWrapper *tree
        = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease();
    // 256 folders of 256 files: 65,792 entries, folders included, kept in
    // small folders so that building the tree stays quick.
    for (int folder = 0; folder < 256; ++folder) {
        CLFileWrapper *sub = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease();
        for (int i = 0; i < 256; ++i) {
            const std::string name = std::to_string(i);
            sub->addRegularFileWithContentsPreferredFilename(
                ziptest::data(std::to_string(folder) + "/" + name), CLString::stringWithUTF8String(name.c_str()));
        }
        sub->setPreferredFilename(CLString::stringWithUTF8String(std::to_string(folder).c_str()));
        tree->addFileWrapper(sub);
    }
    // 65,536 files and 256 folder records make 65,792, more than the 65,535 that the 16-bit count
    // can hold.
    const int count = 256 * 256 + 256;
    tree->writeToFileAtomicallyUpdateFilenames(dir / "many.zip", false, false);
    const std::string bytes = readWholeFile(dir / "many.zip");
    // The end record is the last 22 bytes, as no comment follows it, and the locator takes the 20
    // bytes before it. The count at offset 10 is then 0xFFFF, which sends readers to the zip64
    // record.
    const size_t end = bytes.size() - 22;
    EXPECT_EQ(bytes.substr(end - 20, 4), std::string("PK\x06\x07", 4));
    EXPECT_EQ(uint8_t(bytes[end + 10]) | uint8_t(bytes[end + 11]) << 8, 0xFFFF);

    CLZipFileWrapper *back
        = CLZipFileWrapper::alloc()->initWithPath(dir / "many.zip")->autorelease();
    // Only the top level is counted here, so the number is that of the folders and not of all
    // entries.
    EXPECT_EQ(back->fileWrappers()->count(), size_t(256));
    EXPECT_EQ(ziptest::contents(back->lookupFileWrapperAtPath("255/255")), "255/255");

    // A second reader confirms the zip64 records independently. Python's name list includes folder
    // records, so it must report all 65,792. The test needs python3 on the machine.
    const std::string command
        = "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
          "print(len(z.namelist()), z.read('255/255').decode())\" '"
        + (dir / "many.zip") + "' 2>&1";
    EXPECT_EQ(commandOutput(command), std::to_string(count) + " 255/255");
}

TEST(ZipFileWrapperTest, NamesOutsideLatin1RoundTrip)
{
    PoolScope pool;
    TempDirectory dir;
    // A Cyrillic folder and a Chinese file name, so that both parts of the path need UTF-8.
    const std::string name
        = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xBC\xD0\xB5\xD1\x80/\xE6\x96\x87\xE6\xA1\xA3.xml";
    CLFileWrapper *tree
        = CLZipFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease();
    tree->addFileWrapperAtPath(CLString::stringWithUTF8String(name.c_str()))
        ->setRegularFileContents(ziptest::data("<x/>"));
    tree->writeToFileAtomicallyUpdateFilenames(dir / "out.zip", false, false);

    // The names carry the UTF-8 flag (bit 11), so other tools decode them.
    const std::string bytes = readWholeFile(dir / "out.zip");
    // The flags take bytes 6 and 7 with the low byte first, so bit 11 is bit 3 of byte 7, which is
    // 0x08.
    EXPECT_EQ(uint8_t(bytes[7]) & 0x08, 0x08);
    CLZipFileWrapper *back
        = CLZipFileWrapper::alloc()->initWithPath(dir / "out.zip")->autorelease();
    CLFileWrapper *entry
        = back->lookupFileWrapperAtPath(CLString::stringWithUTF8String(name.c_str()));
    EXPECT_EQ(ziptest::contents(entry), "<x/>");

    // Unpacking goes through a plain folder wrapper, and the names must reach the file system as
    // the same UTF-8 bytes.
    ziptest::folderOf(back)->writeToFileAtomicallyUpdateFilenames(dir / "unpacked", false, true);
    EXPECT_EQ(readWholeFile(dir / ("unpacked/" + name)), "<x/>");
}

TEST(ZipFileWrapperTest, RewritingTheArchiveItWasReadFromKeepsEveryEntry)
{
    PoolScope pool;
    TempDirectory dir;
    std::ofstream(dir / "a.zip", std::ios::binary)
        << ziptest::archive({ { "one.txt", "1" }, { "sub/two.txt", std::string(500, '2') } });
    CLZipFileWrapper *zip = CLZipFileWrapper::alloc()->initWithPath(dir / "a.zip")->autorelease();
    // The target is the file the entries came from, and the test has read none of them yet.
    // Emptying that file before its entries were taken over could lose them.
    zip->writeToFileAtomicallyUpdateFilenames(dir / "a.zip", false, false);
    CLZipFileWrapper *again = CLZipFileWrapper::alloc()->initWithPath(dir / "a.zip")->autorelease();
    EXPECT_EQ(ziptest::contents(again->lookupFilename("one.txt")), "1");
    EXPECT_EQ(
        ziptest::contents(again->lookupFileWrapperAtPath("sub/two.txt")), std::string(500, '2'));

    // A missing file raises an exception that names the path, instead of giving a null wrapper.
    EXPECT_EQ(thrownText([&] { CLZipFileWrapper::alloc()->initWithPath(dir / "none.zip"); }),
        ziptest::zipFailure("zip file not found at path '" + (dir / "none.zip") + "'"));
}

TEST(ZipFileWrapperTest, ExtractionRefusesEntriesThatLeaveTheFolder)
{
    PoolScope pool;
    TempDirectory dir;
    // Opening accepts such a name; the refusal comes when the folder is written out.
    CLZipFileWrapper *zip = ziptest::open(ziptest::archive({ { "../escape.txt", "x" } }));
    CLFileWrapper *folder = ziptest::folderOf(zip);
    EXPECT_NE(thrownText([&] {
        folder->writeToFileAtomicallyUpdateFilenames(dir / "out", false, true);
    }).find("CLFileWrapperException"),
        std::string::npos);
    // From the folder "out" the entry's path would lead one level up, so this is where the file
    // would have landed.
    EXPECT_FALSE(CLFileManager::defaultManager()->fileExistsAtPath(dir / "escape.txt"));
}

} // namespace
