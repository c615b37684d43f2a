#include "widgets/FileDialogWatch.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// A dialog opened while the watch is installed lists its folder as it was
// and follows no later change on disk; the watch leaves other widgets be.
TEST(FileDialogWatchTest, AnOpenDialogListsItsFolderAndFollowsNoChangeOnDisk)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile kept(folder.filePath(QStringLiteral("kept.ztdx")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();

    FileDialogWatch watch;
    qApp->installEventFilter(&watch);
    QFileDialog dialog(nullptr, QStringLiteral("Open"), folder.path());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.show();
    auto *model = dialog.findChild<QFileSystemModel *>();
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->testOption(QFileSystemModel::DontWatchForChanges));
    const QModelIndex root = model->index(folder.path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(root) == 1; }, 5000));

    // A save's temporary file comes and goes: the open dialog is not told.
    QFile passing(folder.filePath(QStringLiteral("kept.ztdx.tmp")));
    ASSERT_TRUE(passing.open(QIODevice::WriteOnly));
    passing.close();
    QTest::qWait(500);
    EXPECT_EQ(model->rowCount(root), 1);
    ASSERT_TRUE(passing.remove());
    dialog.close();
    qApp->removeEventFilter(&watch);

    EXPECT_FALSE(FileDialogWatch::stopWatching(&watch));
}
