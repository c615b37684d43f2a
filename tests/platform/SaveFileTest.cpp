#include "platform/SaveFile.h"

#include "support/DiskRoom.h"

#include <QDir>
#include <QFile>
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
