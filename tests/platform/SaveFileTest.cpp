#include "platform/SaveFile.h"

#include "support/DiskRoom.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
}

// Writes bytes over path through a QSaveFile while no file may grow past
// room bytes.
bool commitWithRoomFor(const QString &path, const QByteArray &bytes, rlim_t room)
{
    const testsupport::DiskRoom disk(room);
    QSaveFile file(path);
    return disk.limited() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()
        && platform::commitSaveFile(file);
}

} // namespace

// Bytes that do not all reach the disk never replace the old file, whether
// they waited in the buffer (a small file) or went straight to the disk.
TEST(SaveFile, ACommitThatCannotReachTheDiskKeepsTheOldFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("kept.txt"));
    const QByteArray old("the old contents");
    for (const qsizetype size : { qsizetype(300), qsizetype(100000) }) {
        SCOPED_TRACE(size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(old) == old.size());
        file.close();
        EXPECT_FALSE(commitWithRoomFor(path, QByteArray(size, 'n'), 100));
        EXPECT_EQ(contents(path), old);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { "kept.txt" })
            << "nothing is left beside it";

        EXPECT_TRUE(commitWithRoomFor(path, QByteArray(size, 'n'), RLIM_INFINITY));
        EXPECT_EQ(contents(path), QByteArray(size, 'n'));
    }
}

// A write the disk takes only part of says why in the user's words. The
// system's full device refuses every byte as a full disk does; a file size
// limit refuses the bytes past it. Neither is "Unknown error", which is what
// the device says of a short write.
TEST(SaveFile, AShortWriteSaysWhyInWords)
{
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    QString reason;
    // Large enough to pass the buffer, and small enough to wait in it.
    for (const qsizetype size : { qsizetype(100000), qsizetype(10) }) {
        SCOPED_TRACE(size);
        QFile buffered(QStringLiteral("/dev/full"));
        ASSERT_TRUE(buffered.open(QIODevice::WriteOnly));
        EXPECT_FALSE(platform::writeWholeFile(buffered, QByteArray(size, 'x'), &reason));
        EXPECT_EQ(reason, QStringLiteral("the disk is full"));
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile limited(folder.filePath(QStringLiteral("big.bin")));
    ASSERT_TRUE(limited.open(QIODevice::WriteOnly));
    {
        const testsupport::DiskRoom disk(100);
        ASSERT_TRUE(disk.limited());
        EXPECT_FALSE(platform::writeWholeFile(limited, QByteArray(100000, 'x'), &reason));
    }
    EXPECT_EQ(reason, QStringLiteral("the file would be larger than this user may write"));
}
