/*
 * Exercises folder creation, recursive copying and recursive removal on real files. The fixture
 * gives each test its own temporary folder, removed when the test ends, and its helpers take paths
 * relative to that folder.
 */
#include "foundation/system/ExtendedFileCreation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace ExtendedFileCreation;

class ExtendedFileCreationTest : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return dir.filePath(relative); }

    // Parent folders are made first, so a test can name a nested file directly. A failed ASSERT
    // leaves this helper and not the calling test.
    void write(const QString &relative, const QByteArray &content) const
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // A file that can't be opened reads as empty, so the tests compare against non-empty content
    // to prove that it exists.
    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
};

TEST_F(ExtendedFileCreationTest, CreatesMissingFoldersAlongThePath)
{
    EXPECT_TRUE(createPathComponentsForPath(path("a/b/c")));
    EXPECT_TRUE(QFileInfo(path("a/b/c")).isDir());
    // Adding or replacing an entry in a/b would change its time, so an equal time shows that the
    // second call left the existing folders alone.
    const auto modified = QFileInfo(path("a/b")).lastModified();
    EXPECT_TRUE(createPathComponentsForPath(path("a/b/c")));
    EXPECT_EQ(QFileInfo(path("a/b")).lastModified(), modified);
    EXPECT_TRUE(createPathComponentsForPath(QString()));
    EXPECT_TRUE(createPathComponentsForPath(QStringLiteral("/")));

    // A regular file in the middle of the path can't serve as a folder, so creation fails.
    write("file", "x");
    EXPECT_FALSE(createPathComponentsForPath(path("file/below")));
}

TEST_F(ExtendedFileCreationTest, CopiesTreesIntoExistingFolders)
{
    write("src/one.txt", "1");
    write("src/sub/two.txt", "2");
    QDir().mkpath(path("src/empty"));
    QDir().mkpath(path("dst"));

    // The contents of src land directly in the existing dst, with no dst/src level between.
    EXPECT_TRUE(recursiveCopyPath(path("src"), path("dst")));
    EXPECT_EQ(read("dst/one.txt"), "1");
    EXPECT_EQ(read("dst/sub/two.txt"), "2");
    EXPECT_TRUE(QFileInfo(path("dst/empty")).isDir());

    // An entry that is already there fails the copy.
    EXPECT_FALSE(recursiveCopyPath(path("src"), path("dst")));
    EXPECT_FALSE(recursiveCopyPath(path("missing"), path("elsewhere")));
    EXPECT_TRUE(recursiveCopyPath(path("src/one.txt"), path("single.txt")));
    EXPECT_EQ(read("single.txt"), "1");
}

TEST_F(ExtendedFileCreationTest, RemovesTreesButNeverFollowsLinks)
{
    write("tree/a.txt", "a");
    write("tree/sub/b.txt", "b");
    write("outside/keep.txt", "keep");
    ASSERT_TRUE(QFile::link(path("outside"), path("tree/link")));
    // This link points back to its own ancestor, so a copy or removal that followed links would
    // descend without end.
    ASSERT_TRUE(QFile::link(path("tree"), path("tree/sub/loop")));

    EXPECT_TRUE(recursiveCopyPath(path("tree"), path("copy")));
    EXPECT_TRUE(QFileInfo(path("copy/link")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("copy/sub/loop")).isSymLink());

    EXPECT_TRUE(recursiveRemoveFileAtPath(path("tree")));
    EXPECT_FALSE(QFileInfo::exists(path("tree")));
    EXPECT_EQ(read("outside/keep.txt"), "keep");
    // The tree is already gone, and removing a missing path counts as success.
    EXPECT_TRUE(recursiveRemoveFileAtPath(path("tree")));
}
