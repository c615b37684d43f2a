/*
 * Exercises the folder tree model behind CLFileWrapper: children are put into an in-memory folder,
 * looked up, and read from or written to disk. Two names matter throughout, the key the folder
 * hands back from addFileWrapper and the filename the child itself reports, and many checks turn
 * on what happens when the two differ. Helper functions build autoreleased wrappers, so a
 * PoolScope has to be open before they are called. Tests that touch the disk work below a
 * TempDirectory and compare the bytes of the resulting files.
 */
#include "CoreTestSupport.h"
#include "TempDirectory.h"

#include "core/CLData.h"
#include "core/CLFileManager.h"
#include "core/CLFileWrapper.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
namespace wrappertest {

    CLData *bytes(const std::string &text)
    {
        return CLData::dataWithBytesLength(text.data(), text.size());
    }

    // Null stands for no children, so the folder starts out empty. The caller holds no count of
    // its own and must not release the result.
    CLFileWrapper *directory()
    {
        return CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease();
    }

    // Only the preferred name is set here. Tests that need a different reported name call
    // setFilename on the result before or after adding it.
    CLFileWrapper *file(const std::string &contents, const char *preferred)
    {
        CLFileWrapper *wrapper
            = CLFileWrapper::alloc()->initRegularFileWithContents(bytes(contents))->autorelease();
        wrapper->setPreferredFilename(preferred);
        return wrapper;
    }

    std::string contents(CLFileWrapper *wrapper)
    {
        CLData *data = wrapper ? wrapper->regularFileContents() : nullptr;
        return data ? std::string(static_cast<const char *>(data->bytes()), data->length())
                    : "<none>";
    }

} // namespace wrappertest

TEST(FileWrapperTest, UniqueKeysFromPreferredNames)
{
    PoolScope pool;
    CLFileWrapper *dir = wrappertest::directory();
    CLFileWrapper *first = wrappertest::file("1", "a.png");
    EXPECT_EQ(text(dir->addFileWrapper(first)), "a.png");
    // The key is the preferred name when it is free; otherwise a number goes between stem and
    // extension. With a.png taken the next child gets a1.png, and the one after it a2.png.
    EXPECT_EQ(text(dir->addFileWrapper(wrappertest::file("2", "a.png"))), "a1.png");
    EXPECT_EQ(text(dir->addFileWrapper(wrappertest::file("3", "a.png"))), "a2.png");
    // Adding a child that is already in the folder returns its existing key and makes no second
    // entry, which is why the count below is 3 after four calls.
    EXPECT_EQ(text(dir->addFileWrapper(first)), "a.png");
    EXPECT_EQ(dir->fileWrappers()->count(), 3u);
    EXPECT_EQ(text(dir->addFileWrapper(wrappertest::file("4", "notes"))), "notes");
    // A numbered name is always built with the dot, so a name without an extension ends in one:
    // "notes" becomes "notes1.".
    EXPECT_EQ(text(dir->addFileWrapper(wrappertest::file("5", "notes"))), "notes1.");

    // Lookup goes by the name a child reports, not by its key. The second child sits under the key
    // a1.png but still reports a.png, so a1.png is not found until updateFilenames has brought the
    // reported names in line with the keys.
    EXPECT_EQ(dir->lookupFilename("a.png"), first);
    EXPECT_EQ(dir->lookupFilename("a1.png"), nullptr);
    dir->updateFilenames();
    EXPECT_EQ(wrappertest::contents(dir->lookupFilename("a1.png")), "2");
}

// A name no key has is looked up without walking the folder, yet a child
// named apart from its key, before or after the folder was first asked, or
// renamed after adding, is still found by its name.
TEST(FileWrapperTest, NamesApartFromKeysAreFound)
{
    PoolScope pool;
    CLFileWrapper *dir = wrappertest::directory();
    CLFileWrapper *renamed = wrappertest::file("1", "a.txt");
    dir->addFileWrapper(renamed);
    // This miss has to come before the next child is added: the folder has then already answered
    // once that z.txt is absent, and must not hold on to that answer.
    EXPECT_EQ(dir->lookupFilename("z.txt"), nullptr);

    CLFileWrapper *apart = wrappertest::file("2", "y.txt");
    // The child is filed under the key y.txt but reports z.txt, so a search of the keys alone
    // would miss it.
    apart->setFilename("z.txt");
    dir->addFileWrapper(apart);
    EXPECT_EQ(dir->lookupFilename("z.txt"), apart);
    EXPECT_EQ(dir->lookupFilename("q.txt"), nullptr);

    // The rename goes through the child and not through the folder. The key stays a.txt, yet from
    // now on only b.txt may find the child, so a match on the key has to be checked against the
    // reported name.
    renamed->setFilename("b.txt");
    EXPECT_EQ(dir->lookupFilename("b.txt"), renamed);
    EXPECT_EQ(dir->lookupFilename("a.txt"), nullptr);
    dir->removeFileWrapper(apart);
    EXPECT_EQ(dir->lookupFilename("z.txt"), nullptr);
}

TEST(FileWrapperTest, PathsAndLookups)
{
    PoolScope pool;
    CLFileWrapper *dir = wrappertest::directory();
    // The folders x and y do not exist yet and are created on the way to the file. Asking for the
    // same path again returns the wrapper that is already there.
    CLFileWrapper *z = dir->addFileWrapperAtPath("x/y/z.txt");
    ASSERT_NE(z, nullptr);
    EXPECT_TRUE(z->isRegularFile());
    EXPECT_EQ(dir->addFileWrapperAtPath("x/y/z.txt"), z);
    // A leading slash makes no difference: paths are resolved from the folder that is asked.
    EXPECT_EQ(dir->lookupFileWrapperAtPath("/x/y"), dir->lookupFileWrapperAtPath("x/y"));
    EXPECT_EQ(dir->lookupFileWrapperAtPath("x/y/z.txt"), z);
    dir->addFileWrapper(wrappertest::file("", "plain"));
    // "plain" is a regular file and cannot hold children, so the path fails on its parent instead
    // of turning the file into a folder.
    EXPECT_EQ(
        thrownText([&] { dir->addFileWrapperAtPath("plain/q.txt"); }), paramFailure("parent"));

    CLFileWrapper *tree = wrappertest::directory();
    CLFileWrapper *inner = wrappertest::directory();
    inner->setPreferredFilename("a");
    CLFileWrapper *deep = wrappertest::file("deep", "m");
    inner->addFileWrapper(deep);
    tree->addFileWrapper(inner);
    tree->addFileWrapper(wrappertest::file("direct", "m"));
    // Both the top folder and its subfolder "a" hold a child named m. With true passed, the one
    // inside the subfolder is returned ahead of the direct child.
    EXPECT_EQ(tree->lookupFilenameRecursively("m", true), deep);
}

TEST(FileWrapperTest, MaskAndSuffixLookups)
{
    PoolScope pool;
    CLFileWrapper *dir = wrappertest::directory();
    // The names go in as c, b, a, so the order checked below, a.xml before c.xml, cannot come from
    // the order of adding.
    for (const char *name : { "c.xml", "b.txt", "a.xml" })
        dir->addFileWrapper(wrappertest::file(name, name));
    CLArray *found = dir->lookupUsingSuffix(".xml");
    ASSERT_EQ(found->count(), 2u);
    EXPECT_EQ(text(static_cast<CLFileWrapper *>(found->objectAtIndex(0))->filename()), "a.xml");
    EXPECT_EQ(text(static_cast<CLFileWrapper *>(found->objectAtIndex(1))->filename()), "c.xml");
    // The mask is a regular expression that need not cover the whole name: "^b\.t" is enough to
    // match b.txt.
    EXPECT_EQ(dir->lookupUsingMask("^b\\.t")->count(), 1u);
    // A pattern that does not compile gives null, not an exception. Null also answers a suffix
    // search on a regular file, so callers must tell null apart from an array with no matches.
    EXPECT_EQ(dir->lookupUsingMask("(unclosed"), nullptr);
    EXPECT_EQ(wrappertest::file("x", "f")->lookupUsingSuffix(".xml"), nullptr);
}

TEST(FileWrapperTest, Metadata)
{
    PoolScope pool;
    CLFileWrapper *wrapper = wrappertest::file("", "f");
    wrapper->metadata()->setObjectForKey(CLString::stringWithCString("42abc"), "n");
    // The number is read from the leading digits, so "42abc" gives 42 and the default 7 is not
    // used. The default is returned when the key is absent.
    EXPECT_EQ(wrapper->metadataInt("n", 7), 42);
    EXPECT_EQ(wrapper->metadataInt("absent", 7), 7);
    EXPECT_EQ(text(wrapper->metadataString("n")), "42abc");
}

TEST(FileWrapperTest, ReadsTreesEagerlyAndLazily)
{
    PoolScope pool;
    TempDirectory dir;
    mkdir((dir / "tree").c_str(), 0755);
    mkdir((dir / "tree/sub").c_str(), 0755);
    // The stream is a temporary that closes at the end of the statement, so the bytes are on disk
    // before the tree is read below.
    std::ofstream(dir / "tree/sub/f.txt") << "hello";
    std::ofstream(dir / "tree/g.txt") << "world";

    CLFileWrapper *eager = CLFileWrapper::alloc()->initWithPath(dir / "tree")->autorelease();
    EXPECT_EQ(wrappertest::contents(eager->lookupFileWrapperAtPath("sub/f.txt")), "hello");

    // Nothing exists at this path. With loading deferred the wrapper is still created and calls
    // itself a regular file; the absence shows only as null contents.
    CLFileWrapper *lazy = CLFileWrapper::alloc()->initWithPathDeferLoading(dir / "vanishing", true);
    lazy->autorelease();
    EXPECT_TRUE(lazy->isRegularFile());
    EXPECT_EQ(lazy->regularFileContents(), nullptr);

    std::ofstream(dir / "later.txt") << "x";
    CLFileWrapper *deferred
        = CLFileWrapper::alloc()->initWithPathDeferLoading(dir / "later.txt", true)->autorelease();
    // The file goes away after the wrapper was made and before its contents are first asked for.
    // Null contents below therefore show that nothing was read ahead of time.
    unlink((dir / "later.txt").c_str());
    EXPECT_TRUE(deferred->isRegularFile());
    EXPECT_EQ(deferred->regularFileContents(), nullptr);
}

TEST(FileWrapperTest, WritingKeepsChildrenThatReportTheSameName)
{
    PoolScope pool;
    TempDirectory dir;
    CLFileWrapper *tree = wrappertest::directory();
    tree->addFileWrapper(wrappertest::file("first", "a.png"));
    tree->addFileWrapper(wrappertest::file("second", "a.png"));
    // Both children still report a.png, so writing by reported name would let the second overwrite
    // the first. Their keys, a.png and a1.png, tell the files apart.
    tree->writeToFileAtomicallyUpdateFilenames(dir / "out", false, false);
    EXPECT_EQ(readWholeFile(dir / "out/a.png"), "first");
    EXPECT_EQ(readWholeFile(dir / "out/a1.png"), "second");
}

// A numbered key is glued onto the stem ("slide1.xml" then "slide11.xml"), so
// it must never be a name another child reports, and on disk every child keeps
// its own bytes: a key names its child's file whenever a name is contested.
TEST(FileWrapperTest, NumberedKeysNeverTakeAnotherChildsName)
{
    // A null filenameBefore or filenameAfter leaves the reported name alone. The key is what
    // addFileWrapper must return for this child at its place in the sequence.
    struct Child {
        const char *contents;
        const char *preferred;
        const char *filenameBefore; // set before adding
        const char *filenameAfter; // set after all are added
        const char *key;
    };
    // Each entry of files pairs a name expected in the output folder with the contents expected in
    // it.
    struct Case {
        const char *title;
        std::vector<Child> children;
        std::vector<std::pair<const char *, const char *>> files;
    };
    // In the first case the second slide1.xml takes the key slide11.xml, so the real slide11.xml
    // has to move on to slide111.xml. In the second, slide11.xml is reported by the child under
    // other.xml, so the number 1 is skipped and 2 gives slide12.xml. In the third, a rename to
    // a1.png meets another child's key, and the renamed child is written under its own key a0.png.
    const std::vector<Case> cases = {
        { "second slide1 then a real slide11",
            { { "1", "slide1.xml", nullptr, nullptr, "slide1.xml" },
                { "1b", "slide1.xml", nullptr, nullptr, "slide11.xml" },
                { "11", "slide11.xml", nullptr, nullptr, "slide111.xml" } },
            { { "slide1.xml", "1" }, { "slide11.xml", "1b" }, { "slide111.xml", "11" } } },
        { "slide11 already reported by a child kept under another key",
            { { "1", "slide1.xml", nullptr, nullptr, "slide1.xml" },
                { "11", "other.xml", "slide11.xml", nullptr, "other.xml" },
                { "1b", "slide1.xml", nullptr, nullptr, "slide12.xml" } },
            { { "slide1.xml", "1" }, { "slide11.xml", "11" }, { "slide12.xml", "1b" } } },
        { "renamed after adding to a numbered key",
            { { "a", "a.png", nullptr, nullptr, "a.png" },
                { "a-second", "a.png", nullptr, nullptr, "a1.png" },
                { "renamed", "a0.png", nullptr, "a1.png", "a0.png" } },
            { { "a.png", "a" }, { "a1.png", "a-second" }, { "a0.png", "renamed" } } },
    };
    for (const Case &test : cases) {
        PoolScope pool;
        TempDirectory dir;
        CLFileWrapper *tree = wrappertest::directory();
        std::vector<CLFileWrapper *> added;
        // Children are added in table order, because a key depends on the keys and names already
        // present.
        for (const Child &child : test.children) {
            CLFileWrapper *wrapper = wrappertest::file(child.contents, child.preferred);
            if (child.filenameBefore)
                wrapper->setFilename(child.filenameBefore);
            EXPECT_EQ(text(tree->addFileWrapper(wrapper)), child.key) << test.title;
            added.push_back(wrapper);
        }
        // Renaming waits until every key has been handed out, so it can only affect the names used
        // for writing. Positions in added match those in the table.
        for (size_t i = 0; i < added.size(); ++i)
            if (test.children[i].filenameAfter)
                added[i]->setFilename(test.children[i].filenameAfter);
        tree->writeToFileAtomicallyUpdateFilenames(dir / "out", false, false);
        for (const auto &[name, contents] : test.files)
            EXPECT_EQ(readWholeFile(dir / (std::string("out/") + name)), contents) << test.title << ": " << name;
    }
}

TEST(FileWrapperTest, WritingRefusesNamesAndLinksThatLeaveTheFolder)
{
    PoolScope pool;
    TempDirectory dir;
    // As file names, ".." would lead to the parent of the output folder and "." to the folder
    // itself, so neither may be written.
    for (const char *name : { "..", "." }) {
        CLFileWrapper *tree = wrappertest::directory();
        CLFileWrapper *child = wrappertest::file("evil", "x");
        child->setFilename(name);
        tree->addFileWrapper(child);
        EXPECT_NE(thrownText([&] {
            tree->writeToFileAtomicallyUpdateFilenames(dir / "out", false, false);
        }).find("CLFileWrapperException"),
            std::string::npos)
            << name;
    }
    mkdir((dir / "outside").c_str(), 0755);
    mkdir((dir / "target").c_str(), 0755);
    // The existing entry "sub" in the target is a link to a folder beside it. Following it while
    // writing sub/f.txt would put the file into "outside".
    symlink((dir / "outside").c_str(), (dir / "target/sub").c_str());
    CLFileWrapper *tree = wrappertest::directory();
    tree->addFileWrapperAtPath("sub/f.txt")->setRegularFileContents(wrappertest::bytes("evil"));
    EXPECT_NE(thrownText([&] {
        tree->writeToFileAtomicallyUpdateFilenames(dir / "target", false, true);
    }).find("CLFileWrapperException"),
        std::string::npos);
    // The exception alone would not show that it came in time, so the test also checks that no
    // file arrived behind the link.
    EXPECT_FALSE(CLFileManager::defaultManager()->fileExistsAtPath(dir / "outside/f.txt"));
}

} // namespace
