/*
 * Checks byte buffers that are copied, borrowed or handed over, then range access, editing,
 * equality and file round trips. Expected bytes are compared as std::string values of explicit
 * length, because many of them contain zeros that would end a C string. The file case works in its
 * own temporary directory and has to restore the permissions it takes away before it can clean up.
 */
#include "CoreTestSupport.h"

#include "core/CLMutableData.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

std::string contents(CLData *data)
{
    return std::string(static_cast<const char *>(data->bytes()), data->length());
}

TEST(DataTest, MakingAndBorrowing)
{
    PoolScope pool;
    // A length of zero keeps no pointer, even though a non-null one was passed.
    CLData *empty = CLData::alloc()->initWithBytesLength("x", 0)->autorelease();
    EXPECT_EQ(empty->bytes(), nullptr);

    char borrowed[] = "keep";
    // The buffer is on the stack, so the false flag is essential: freeing it on release would be
    // invalid.
    CLData *view = CLData::alloc()->initWithBytesNoCopyLengthFreeWhenDone(borrowed, 4, false);
    view->release();
    EXPECT_STREQ(borrowed, "keep");
    // Without the flag the data takes over the block, so it must come from malloc and the test
    // does not free it.
    auto *owned = static_cast<char *>(std::malloc(4));
    CLData::alloc()->initWithBytesNoCopyLength(owned, 4)->release();

    CLMutableData *mutableData = CLMutableData::dataWithLength(2);
    CLData *frozen = mutableData->copy();
    EXPECT_FALSE(frozen->isMutable());
    frozen->release();
    EXPECT_EQ(text(mutableData->description()), "CLMutableData");
}

TEST(DataTest, RangesOutsideTheDataCopyNothing)
{
    PoolScope pool;
    CLData *data = CLData::dataWithBytesLength("0123456789", 10);
    char buffer[4] = { 'x', 'x', 'x', 'x' };
    // 8 + 3 passes the end at 10, so nothing is written, not even the two bytes that exist.
    data->getBytesRange(buffer, CLMakeRange(8, 3));
    EXPECT_EQ(std::string(buffer, 4), "xxxx");
    // An empty range right at the end is valid and gives empty data; one byte more gives null.
    EXPECT_EQ(data->subdataWithRange(CLMakeRange(10, 0))->length(), 0u);
    EXPECT_EQ(data->subdataWithRange(CLMakeRange(10, 1)), nullptr);
    EXPECT_EQ(contents(data->subdataWithRange(CLMakeRange(2, 3))), "234");
}

TEST(DataTest, LengthChangesAndReplacement)
{
    PoolScope pool;
    CLMutableData *data = CLMutableData::alloc()->initWithBytesLength("abcd", 4)->autorelease();
    data->setLength(10);
    // Growth is filled with zeros; the explicit 10 keeps std::string from stopping at the first of
    // them.
    EXPECT_EQ(contents(data), std::string("abcd\0\0\0\0\0\0", 10));
    data->setLength(2);
    EXPECT_EQ(contents(data), "ab");

    struct Case
    {
        CLRange range;
        const char *with;
        size_t length;
        std::string expected;
    };
    // The first row swaps two bytes for five: 10 - 2 + 5 = 13. A null source with length 0 deletes
    // the range, and with length 4 it writes four zeros. A range starting at 11, past the end,
    // changes nothing. The split literal keeps "\0" and the digits 6 and 7 from being read as one
    // octal escape.
    const Case cases[] = {
        { { 4, 2 }, "ABCDE", 5, "0123ABCDE6789" },
        { { 4, 2 }, nullptr, 0, "01236789" },
        { { 2, 4 }, nullptr, 4,
            std::string("01\0\0\0\0"
                        "6789",
                10) },
        { { 11, 1 }, "X", 1, "0123456789" },
    };
    for (const Case &item : cases) {
        CLMutableData *edited
            = CLMutableData::alloc()->initWithBytesLength("0123456789", 10)->autorelease();
        edited->replaceBytesInRangeWithBytesLength(item.range, item.with, item.length);
        EXPECT_EQ(contents(edited), item.expected);
    }
    CLMutableData *grown = CLMutableData::alloc()->initWithCapacity(4)->autorelease();
    grown->appendBytesLength("xy", 2);
    grown->appendData(CLData::dataWithBytesLength("z", 1));
    EXPECT_EQ(contents(grown), "xyz");
    // A second initialiser on an object already in use raises.
    EXPECT_NE(thrownText([&] { grown->initWithCapacity(2); }).find("Repeated initializing"),
        std::string::npos);
}

// Mutable data over a borrowed buffer copies it out when its length
// changes, never more of it than the new block holds, and leaves the
// borrowed bytes alone.
TEST(DataTest, ALengthChangeOfBorrowedBytesCopiesWhatFits)
{
    PoolScope pool;
    char borrowed[] = "0123456789abcdef";
    // One length below the 16 borrowed bytes and one above: 4 keeps "0123", 20 keeps all 16 and
    // adds four zeros.
    for (const size_t length : { size_t(4), size_t(20) }) {
        CLMutableData *data = static_cast<CLMutableData *>(
            CLMutableData::alloc()->initWithBytesNoCopyLengthFreeWhenDone(borrowed, 16, false));
        data->setLength(length);
        const std::string kept = std::string(borrowed, std::min<size_t>(length, 16));
        EXPECT_EQ(contents(data), kept + std::string(length > 16 ? length - 16 : 0, '\0'));
        data->release();
        EXPECT_STREQ(borrowed, "0123456789abcdef");
    }
}

TEST(DataTest, Equality)
{
    PoolScope pool;
    CLData *a = CLData::dataWithBytesLength("ab", 2);
    // Equality goes by the bytes, so mutable and immutable data can be equal; a string with the
    // same text is not, and null answers false without raising.
    EXPECT_TRUE(a->isEqual(CLMutableData::dataWithData(a)));
    EXPECT_FALSE(a->isEqual(CLString::stringWithCString("ab")));
    EXPECT_FALSE(a->isEqualToData(nullptr));
}

// An atomic write that cannot finish leaves the old file untouched.
TEST(DataTest, FilesAndAtomicWrites)
{
    PoolScope pool;
    const auto dir = std::filesystem::temp_directory_path() / "zt_core_data";
    // The directory name is fixed, so leftovers of an interrupted run are cleared first.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "\xE6\x96\x87.bin").string();
    CLData *payload = CLData::dataWithBytesLength("\0\1\2", 3);
    EXPECT_TRUE(payload->writeToFileAtomically(path, true));
    EXPECT_TRUE(CLData::dataWithContentsOfFile(path)->isEqualToData(payload));
    // A single entry proves that the atomic write left no temporary file beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1);

    EXPECT_EQ(thrownText([&] { CLData::dataWithContentsOfFile((dir / "missing").string()); }),
        "CLFileHandleOperationException: could not open file " + (dir / "missing").string());
    // Without write permission on the directory no new file can be created in it, while the old
    // one stays readable.
    std::filesystem::permissions(
        dir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // A privileged user can write regardless of the mode, so the failure is only expected when
    // access confirms the block.
    if (::access(dir.c_str(), W_OK) != 0) {
        EXPECT_FALSE(thrownText([&] {
            CLData::dataWithBytesLength("new", 3)->writeToFileAtomically(path, true);
        }).empty());
        EXPECT_TRUE(CLData::dataWithContentsOfFile(path)->isEqualToData(payload));
    }
    // Must come before remove_all, which cannot delete entries from a directory without write
    // permission.
    std::filesystem::permissions(dir, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir);
}

} // namespace
