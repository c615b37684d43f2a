/*
 * Checks the path methods of CLString on text alone, without touching the disk. Both slash and
 * backslash count as separators on input, and the methods that build a path write slashes. Several
 * methods return the receiver itself when there is nothing to change, which the tests check by
 * comparing pointers instead of text.
 */
#include "CoreTestSupport.h"

#include "core/CLArray.h"

#include <vector>

namespace {
namespace pathstest {

    // The result is autoreleased, so a pool has to be open around each use.
    CLString *u(const char *text)
    {
        return CLString::stringWithUTF8String(text);
    }

    std::vector<std::string> components(CLString *path)
    {
        std::vector<std::string> out;
        CLArray *parts = path->pathComponents();
        for (size_t i = 0; i < parts->count(); ++i)
            out.push_back(text(static_cast<CLString *>(parts->objectAtIndex(i))));
        return out;
    }

} // namespace pathstest

TEST(PathStringTest, AbsolutePathForms)
{
    PoolScope pool;
    // A path is absolute with a leading separator or with a drive of exactly one letter: "C:/x"
    // counts, "ab:\c" does not. The empty path is relative.
    const std::pair<const char *, bool> cases[] = {
        { "/x", true },
        { "C:\\x", true },
        { "C:/x", true },
        { "\\\\server\\share", true },
        { "x/y", false },
        { "ab:\\c", false },
        { "", false },
    };
    for (const auto &[path, absolute] : cases)
        EXPECT_EQ(pathstest::u(path)->isAbsolutePath(), absolute) << path;
}

TEST(PathStringTest, ComponentsSplitOnBothSeparators)
{
    PoolScope pool;
    using V = std::vector<std::string>;
    // The same text splits differently depending on how the string was made. Through
    // stringWithCString the empty part after the last slash is dropped; through
    // stringWithUTF8String it is kept.
    EXPECT_EQ(pathstest::components(CLString::stringWithCString("/a/b/")), (V { "", "a", "b" }));
    EXPECT_EQ(pathstest::components(pathstest::u("/a/b/")), (V { "", "a", "b", "" }));
    EXPECT_EQ(pathstest::components(pathstest::u("a\\b")), (V { "a", "b" }));
    CLArray *parts = pathstest::u("/a/b")->pathComponents();
    // The empty first component stands for the root: joining "", "a" and "b" with slashes brings
    // the leading slash back.
    EXPECT_EQ(text(CLString::pathWithComponents(parts)), "/a/b");
    EXPECT_EQ(
        thrownText([] { CLString::pathWithComponents(nullptr); }), paramFailure("components"));
}

TEST(PathStringTest, LastComponentAndItsRemoval)
{
    PoolScope pool;
    CLString *plain = pathstest::u("ab");
    EXPECT_EQ(plain->lastPathComponent(), plain);
    EXPECT_EQ(text(pathstest::u("a/b")->lastPathComponent()), "b");
    EXPECT_EQ(text(pathstest::u("a\\b")->lastPathComponent()), "b");
    // After a trailing separator the last component is empty. Removing it from "a/b/" therefore
    // takes away just the slash and leaves "a/b".
    EXPECT_EQ(text(pathstest::u("a/")->lastPathComponent()), "");
    EXPECT_EQ(text(pathstest::u("a\\b")->stringByDeletingLastPathComponent()), "a");
    EXPECT_EQ(text(pathstest::u("ab")->stringByDeletingLastPathComponent()), "");
    EXPECT_EQ(text(pathstest::u("a/b/")->stringByDeletingLastPathComponent()), "a/b");
}

TEST(PathStringTest, AppendingComponentsAndExtensions)
{
    PoolScope pool;
    EXPECT_EQ(text(pathstest::u("a/b")->stringByAppendingPathComponent("c")), "a/b/c");
    EXPECT_EQ(text(pathstest::u("a/b/")->stringByAppendingPathComponent("c")), "a/b/c");
    EXPECT_EQ(text(pathstest::u("")->stringByAppendingPathComponent("c")), "c");
    // Backslashes inside the appended part are turned into slashes as well. An empty receiver, as
    // in the line before, adds no slash in front.
    EXPECT_EQ(text(pathstest::u("a")->stringByAppendingPathComponent("d\\e")), "a/d/e");
    EXPECT_EQ(thrownText([] { pathstest::u("a")->stringByAppendingPathComponent(nullptr); }),
        paramFailure("str"));
    // The dot may be given or left out, and a receiver that already ends in a dot does not get a
    // second one.
    for (const char *extension : { "txt", ".txt" })
        EXPECT_EQ(text(pathstest::u("a")->stringByAppendingPathExtension(extension)), "a.txt");
    EXPECT_EQ(text(pathstest::u("a.")->stringByAppendingPathExtension("txt")), "a.txt");
}

TEST(PathStringTest, Extensions)
{
    PoolScope pool;
    // A dot counts only in the last component, so the one in "dir.x" gives no extension.
    EXPECT_EQ(text(pathstest::u("dir.x/file")->pathExtension()), "");
    CLString *noExtension = pathstest::u("dir.x/file");
    EXPECT_EQ(noExtension->stringByDeletingPathExtension(), noExtension);
    EXPECT_EQ(text(pathstest::u("a.tar.gz")->pathExtension()), "gz");
    EXPECT_EQ(text(pathstest::u("a.tar.gz")->stringByDeletingPathExtension()), "a.tar");
    // A leading dot is not special: the whole rest of the name counts as the extension.
    EXPECT_EQ(text(pathstest::u(".profile")->pathExtension()), "profile");
    // The name holds a two-byte and a three-byte UTF-8 character. Cutting off the extension must
    // not split either of them.
    EXPECT_EQ(text(pathstest::u("Bild-\xC3\xA4\xE4\xB8\xAD.png")->stringByDeletingPathExtension()),
        "Bild-\xC3\xA4\xE4\xB8\xAD");
}

TEST(PathStringTest, Standardising)
{
    PoolScope pool;
    EXPECT_EQ(text(pathstest::u("a\\b//c/./d")->stringByStandardizingPath()), "a/b/c/d");
    // A double slash is folded once and the result is not looked at again, so three slashes become
    // two and not one.
    EXPECT_EQ(text(pathstest::u("a///b")->stringByStandardizingPath()), "a//b");
    // A leading ".." has nothing before it to cancel, so it stays.
    EXPECT_EQ(text(pathstest::u("../x")->stringByStandardizingPath()), "../x");
    EXPECT_NE(thrownText([] {
        pathstest::u("~/x")->stringByStandardizingPath();
    }).find("Not implemented"),
        std::string::npos);
}

TEST(PathStringTest, AbsoluteAndRelativeAgainstALocation)
{
    PoolScope pool;
    // The location counts as a folder: ".." removes its last part, doc, and leaves /Users/x for
    // img/a.png.
    EXPECT_EQ(text(pathstest::u("../img/a.png")->absolutePathWithLocation("/Users/x/doc")),
        "/Users/x/img/a.png");
    CLString *absolute = pathstest::u("/abs/p");
    EXPECT_EQ(absolute->absolutePathWithLocation("/Users/x"), absolute);
    CLString *relative = pathstest::u("p/q");
    // A relative location cannot make the path absolute, so the receiver comes back unchanged.
    EXPECT_EQ(relative->absolutePathWithLocation("rel/dir"), relative);
    // Climbing above the root stops there: the answer stays absolute.
    EXPECT_EQ(text(pathstest::u("../../../x")->absolutePathWithLocation("/a")), "/x");
    EXPECT_EQ(text(pathstest::u("..")->absolutePathWithLocation("/a")), "/");

    // Only "/a" is shared. The location has b and c below it, which gives two steps up, and then
    // d/e leads down to the target.
    EXPECT_EQ(text(pathstest::u("/a/d/e")->relativePathWithLocation("/a/b/c")), "../../d/e");
    EXPECT_EQ(text(pathstest::u("/a/b/c/f")->relativePathWithLocation("/a/b/c")), "f");
    // A path equal to the location gives the empty string, not ".".
    EXPECT_EQ(text(pathstest::u("/a/b")->relativePathWithLocation("/a/b")), "");
}

} // namespace
