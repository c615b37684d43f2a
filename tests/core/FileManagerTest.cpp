/*
 * Runs the file manager and file handles against real files, links and pipes in a TempDirectory
 * made for each case that touches the disk. Listings are compared as sets or sorted vectors,
 * because the file system promises no order. Much of the weight is on links: predicates and
 * listings follow them, a copy must notice that both names reach one file, and removal must not
 * pass through them. Handles are tested for position, short reads, closing and reading from
 * memory.
 */
#include "CoreTestSupport.h"
#include "TempDirectory.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLDirectoryEnumerator.h"
#include "core/CLFileHandle.h"
#include "core/CLFileManager.h"
#include "core/CLMutableData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
namespace filestest {

    // Collects a listing into a set, since directory order is not defined. A null array also gives
    // an empty set, so callers that care about the difference must test the pointer themselves.
    std::set<std::string> names(CLArray *array)
    {
        std::set<std::string> out;
        for (size_t i = 0; array && i < array->count(); ++i)
            out.insert(text(static_cast<CLString *>(array->objectAtIndex(i))));
        return out;
    }

    CLFileManager *fm()
    {
        return CLFileManager::defaultManager();
    }

} // namespace filestest

TEST(FileManagerTest, PredicatesFollowLinksAndNeverRaise)
{
    PoolScope pool;
    TempDirectory dir;
    mkdir((dir / "d").c_str(), 0755);
    symlink((dir / "d").c_str(), (dir / "link").c_str());
    bool isDirectory = false;
    EXPECT_TRUE(filestest::fm()->fileExistsAtPathIsDirectory(dir / "link", &isDirectory));
    EXPECT_TRUE(isDirectory);
    // Preset to true, so the false below proves that the call writes the flag for a missing path
    // too.
    isDirectory = true;
    EXPECT_FALSE(filestest::fm()->fileExistsAtPathIsDirectory(dir / "missing", &isDirectory));
    EXPECT_FALSE(isDirectory);
    EXPECT_FALSE(filestest::fm()->fileExistsAtPath(nullptr));
    EXPECT_TRUE(filestest::fm()->isDeletableFileAtPath(dir / "d"));
    EXPECT_EQ(text(filestest::fm()->displayNameAtPath(dir / "d")), "d");
}

TEST(FileManagerTest, ListingSkipsSpecialEntries)
{
    PoolScope pool;
    TempDirectory dir;
    writeWholeFile(dir / "file", "x");
    mkdir((dir / "sub").c_str(), 0755);
    mkfifo((dir / "pipe").c_str(), 0644);
    // The pipe made above is left out; only the regular file and the directory are listed.
    EXPECT_EQ(filestest::names(filestest::fm()->directoryContentsAtPath(dir.path)),
        (std::set<std::string> { "file", "sub" }));
    EXPECT_TRUE(filestest::names(filestest::fm()->directoryContentsAtPath(dir / "sub")).empty());
    // An empty directory gives an empty array, while a plain file or a missing path gives null;
    // names alone could not tell them apart.
    EXPECT_NE(filestest::fm()->directoryContentsAtPath(dir / "sub"), nullptr);
    EXPECT_EQ(filestest::fm()->directoryContentsAtPath(dir / "file"), nullptr);
    EXPECT_EQ(filestest::fm()->directoryContentsAtPath(dir / "missing"), nullptr);

    // A missing path still gives a usable enumerator, one that is at its end from the start and
    // stays there.
    CLDirectoryEnumerator *missing = filestest::fm()->enumeratorAtPath(dir / "missing");
    EXPECT_EQ(missing->nextObject(), nullptr);
    EXPECT_EQ(missing->nextObject(), nullptr);
}

TEST(FileManagerTest, SubpathsListDirectoriesBeforeTheirContents)
{
    PoolScope pool;
    TempDirectory dir;
    mkdir((dir / "a").c_str(), 0755);
    writeWholeFile(dir / "a/x", "1");
    writeWholeFile(dir / "b", "2");
    CLArray *paths = filestest::fm()->subpathsAtPath(dir.path);
    std::vector<std::string> listed;
    for (size_t i = 0; i < paths->count(); ++i)
        listed.push_back(text(static_cast<CLString *>(paths->objectAtIndex(i))));
    ASSERT_EQ(listed.size(), 3u);
    // The order of a and b is not fixed, so a is looked up first. Its content must be the very
    // next entry, and the paths are full ones, not relative to the top.
    const auto a = std::find(listed.begin(), listed.end(), dir / "a");
    ASSERT_NE(a, listed.end());
    EXPECT_EQ(*(a + 1), dir / "a/x");
}

TEST(FileManagerTest, SubpathsFollowLinksButNeverRoundALoop)
{
    PoolScope pool;
    TempDirectory dir;
    mkdir((dir / "a").c_str(), 0755);
    writeWholeFile(dir / "a/x", "1");
    // Two links back to the top doubled the walk at every level.
    ASSERT_EQ(symlink(dir.path.c_str(), (dir / "a/up").c_str()), 0);
    // A relative target is resolved from the directory holding the link, so ".." inside a also
    // leads to the top.
    ASSERT_EQ(symlink("..", (dir / "a/parent").c_str()), 0);
    ASSERT_EQ(symlink("a", (dir / "b").c_str()), 0);
    CLArray *paths = filestest::fm()->subpathsAtPath(dir.path);
    std::vector<std::string> listed;
    for (size_t i = 0; i < paths->count(); ++i)
        listed.push_back(text(static_cast<CLString *>(paths->objectAtIndex(i))));
    std::sort(listed.begin(), listed.end());
    // The link b to the sibling a is still walked; the loops are listed, not entered.
    const std::vector<std::string> expected = { dir / "a", dir / "a/parent", dir / "a/up",
        dir / "a/x", dir / "b", dir / "b/parent", dir / "b/up", dir / "b/x" };
    EXPECT_EQ(listed, expected);
}

TEST(FileManagerTest, CopyMovesWholeChunksThenTheRest)
{
    PoolScope pool;
    TempDirectory dir;
    // 4194305 is 4 MiB plus one byte, so a copy in chunks of that size or a smaller power of two
    // ends with a single left-over byte. The size 0 has no chunk at all and must still produce a
    // file.
    for (size_t size : { size_t(0), size_t(4194305) }) {
        std::string bytes(size, '\0');
        // Multiplying by 7 runs through all 256 byte values before repeating, so lost bytes or a
        // chunk shifted by a few places show up.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        writeWholeFile(dir / "source", bytes);
        EXPECT_TRUE(filestest::fm()->copyPathToPathHandler(dir / "source", dir / "copy", nullptr));
        EXPECT_EQ(readWholeFile(dir / "copy"), bytes);
    }
}

TEST(FileManagerTest, CopyOntoItselfKeepsTheBytes)
{
    PoolScope pool;
    TempDirectory dir;
    writeWholeFile(dir / "f", "precious");
    ASSERT_EQ(symlink((dir / "f").c_str(), (dir / "link").c_str()), 0);
    // A hard link is a second name for the same file, which comparing paths or resolving symbolic
    // links would not reveal.
    ASSERT_EQ(link((dir / "f").c_str(), (dir / "hard").c_str()), 0);
    for (const char *destination : { "f", "link", "hard" }) {
        EXPECT_TRUE(filestest::fm()->copyPathToPathHandler(dir / "f", dir / destination, nullptr))
            << destination;
        // Opening the destination with truncation would have emptied the source before it was
        // read; the copy has to report success and leave the bytes alone.
        EXPECT_EQ(readWholeFile(dir / "f"), "precious") << destination;
    }
}

TEST(FileManagerTest, RemoveNeverFollowsLinksOutOfTheTree)
{
    PoolScope pool;
    TempDirectory dir;
    mkdir((dir / "outside").c_str(), 0755);
    writeWholeFile(dir / "outside/keep", "precious");
    mkdir((dir / "tree").c_str(), 0755);
    mkdir((dir / "tree/sub").c_str(), 0755);
    writeWholeFile(dir / "tree/sub/f", "x");
    // The link points out of the tree being removed. Only the link may go; descending through it
    // would delete outside/keep.
    symlink((dir / "outside").c_str(), (dir / "tree/link").c_str());

    EXPECT_TRUE(filestest::fm()->removeFileAtPathHandler(dir / "tree", nullptr));
    EXPECT_FALSE(filestest::fm()->fileExistsAtPath(dir / "tree"));
    EXPECT_EQ(readWholeFile(dir / "outside/keep"), "precious");
    EXPECT_FALSE(filestest::fm()->removeFileAtPathHandler(dir / "missing", nullptr));
}

TEST(FileManagerTest, CreatingDirectoriesReportsFailure)
{
    PoolScope pool;
    TempDirectory dir;
    EXPECT_TRUE(filestest::fm()->createDirectoryAtPathAttributes(dir / "new", nullptr));
    // An existing directory counts as success, but a plain file of that name does not, and missing
    // parents are not created.
    EXPECT_TRUE(filestest::fm()->createDirectoryAtPathAttributes(dir / "new", nullptr));
    EXPECT_FALSE(filestest::fm()->createDirectoryAtPathAttributes(dir / "no/such/parent", nullptr));
    writeWholeFile(dir / "plain", "x");
    EXPECT_FALSE(filestest::fm()->createDirectoryAtPathAttributes(dir / "plain", nullptr));
}

TEST(FileManagerTest, NamesOutsideLatin1SurviveListing)
{
    PoolScope pool;
    TempDirectory dir;
    const std::string name = "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82-\xE6\x96\x87.txt";
    writeWholeFile(dir / name, "x");
    CLArray *listed = filestest::fm()->directoryContentsAtPath(dir.path);
    ASSERT_EQ(listed->count(), 1u);
    auto *found = static_cast<CLString *>(listed->objectAtIndex(0));
    EXPECT_EQ(text(found), name);
    // Joins the listed name back onto the directory, so a byte lost in either conversion would
    // lead to a path that does not exist.
    CLString *full
        = CLString::stringWithUTF8String(dir.path.c_str())->stringByAppendingPathComponent(found);
    EXPECT_TRUE(filestest::fm()->fileExistsAtPath(full));
    EXPECT_STREQ(full->fileSystemRepresentation(), (dir / name).c_str());
}

TEST(FileHandleTest, ReadingAndPositioning)
{
    PoolScope pool;
    TempDirectory dir;
    writeWholeFile(dir / "f", "0123456789");
    CLFileHandle *handle = CLFileHandle::fileHandleForReadingAtPath(dir / "f");
    handle->seekToFileOffset(6);
    // Four bytes remain after offset 6, and this call simply answers the shorter data.
    EXPECT_EQ(handle->readDataOfLength(10)->length(), 4u);
    handle->seekToFileOffset(6);
    char buffer[10];
    // The byte-buffer form demands the full length: asking for 10 with 4 left raises.
    EXPECT_EQ(thrownText([&] { handle->readBytesLength(buffer, 10); }),
        "CLFileHandleOperationException: read file failed");
    handle->seekToFileOffset(5);
    // The answer holds all ten bytes although the position was 5, so this call reads from the
    // start of the file.
    CLData *all = handle->readDataToEndOfFile();
    EXPECT_EQ(std::string(static_cast<const char *>(all->bytes()), all->length()), "0123456789");
    handle->closeFile();
    // Closing clears the handle, and any use that needs it then fails the parameter check.
    EXPECT_EQ(thrownText([&] { handle->offsetInFile(); }), paramFailure("_handle"));

    EXPECT_EQ(thrownText([&] { CLFileHandle::fileHandleForReadingAtPath(dir / "missing"); }),
        "CLFileHandleOperationException: could not open file " + (dir / "missing"));
}

TEST(FileHandleTest, ReadOnlyMemoryHandle)
{
    PoolScope pool;
    CLData *data = CLData::dataWithBytesLength("abcdef", 6);
    CLFileHandle *handle = CLFileHandle::fileHandleForReadingWithData(data);
    EXPECT_EQ(handle->seekToEndOfFile(), 6u);
    char buffer[4];
    // Reading at the end gives 0 bytes rather than an exception, and _endOfFile is true
    // afterwards.
    EXPECT_EQ(handle->_readBytes(buffer, 4), 0u);
    EXPECT_TRUE(handle->_endOfFile());
    // A handle opened for reading over data has no mutable data behind it, so writing is refused
    // by the check on _mdata.
    EXPECT_EQ(thrownText([&] { handle->writeData(CLData::dataWithBytesLength("x", 1)); }),
        paramFailure("_mdata"));
}

} // namespace
