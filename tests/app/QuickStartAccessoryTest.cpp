/*
 * Runs the quick start command on real files and checks the accessory that narrows a file dialog
 * to one kind. The fixture points HOME at a temporary folder, supplies plain widgets as document
 * windows and records alerts instead of showing them. The quick start tests then look at the file
 * on disk, the open documents and the remembered folder. Because environment, alert responder and
 * user defaults are shared by the process, the fixture puts them back after each test.
 */
#include "app/KPAccessoryFileTypeViewController.h"
#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPPreferences.h"
#include "package/KPDocument.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class PlainWindows : public KPDocumentWindowFactory
{
public:
    QWidget *makeWindowForDocument(KPDocument *) override { return new QWidget; }
};

class QuickStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // The old value is read before HOME is replaced: the tests compare against it and TearDown
        // restores it.
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        controller.setDocumentWindowFactory(std::make_unique<PlainWindows>());
        // The responder captures the fixture, so TearDown has to remove it before the fixture goes
        // away.
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts << request.messageText;
            return 0L;
        });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        // A folder remembered by one test would otherwise be reused by the next, and the chooser
        // would not be asked.
        platform::UserDefaults::standard().removeObject(KPPreferences::KPQuickStartFolderKey);
        qputenv("HOME", oldHome);
    }

    QTemporaryDir home;
    QByteArray oldHome;
    KPAppController controller;
    QStringList alerts;
};

TEST_F(QuickStartTest, CopiesOnceAndOpensTheRootWithTheUsersChanges)
{
    // The test run's own Documents (the test main names it), or, run by
    // hand, the temporary home's: never the tester's.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // A failed ASSERT ends the test here, before anything is copied or removed in that folder.
    ASSERT_NE(documents, QDir(QString::fromLocal8Bit(oldHome)).filePath(QStringLiteral("Documents")));
    controller.openQuickStartDocument(nullptr);
    const QString root = QDir(documents).filePath(QStringLiteral("Zentaly QuickStart/Quick Start.ztdx"));
    ASSERT_TRUE(QFileInfo::exists(root));
    EXPECT_TRUE(QFileInfo(root).isWritable());
    ASSERT_EQ(controller.documentController().documents().size(), 1);
    // Canonical paths are compared because the same file can be reached through a symbolic link,
    // which a plain string comparison would report as different.
    EXPECT_EQ(QFileInfo(controller.documentController().documents().first()->fileName()).canonicalFilePath(),
        QFileInfo(root).canonicalFilePath());
    EXPECT_TRUE(alerts.isEmpty());

    // The user's copy stays as the user left it.
    QFile::remove(root);
    QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), root);
    // The copy takes over the fixture's permissions, which may be read-only; the user's own file
    // is meant to be writable.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray changed = [&] {
        QFile file(root);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // A second controller has no documents open yet, so it must go through the opening steps again
    // with the file already there.
    KPAppController second;
    second.setDocumentWindowFactory(std::make_unique<PlainWindows>());
    second.openQuickStartDocument(nullptr);
    QFile file(root);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), changed);
    EXPECT_EQ(second.documentController().documents().size(), 1);
}

TEST_F(QuickStartTest, WithoutDocumentsTheUserPicksAFolderKeptForLater)
{
    // Documents cannot be made: a file stands where it would be.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_NE(documents, QDir(QString::fromLocal8Bit(oldHome)).filePath(QStringLiteral("Documents")));
    QDir(documents).removeRecursively();
    QFile blocker(documents);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The guard also runs when an ASSERT returns early, so the blocking file does not stay in the
    // way of later tests.
    const auto restore = qScopeGuard([&] {
        QFile::remove(documents);
        QDir().mkpath(documents);
    });
    int asked = 0;
    const QString chosen = home.filePath(QStringLiteral("mine"));
    QDir().mkpath(chosen);
    controller.setQuickStartFolderChooser([&] {
        ++asked;
        // The null string of the first call stands for a cancelled chooser; from the second call
        // on a folder is returned.
        return asked == 1 ? QString() : chosen;
    });
    // Cancelled: nothing.
    controller.openQuickStartDocument(nullptr);
    EXPECT_TRUE(controller.documentController().documents().isEmpty());
    controller.openQuickStartDocument(nullptr);
    EXPECT_EQ(platform::UserDefaults::standard().string(KPPreferences::KPQuickStartFolderKey), chosen);
    EXPECT_TRUE(QFileInfo::exists(chosen + QStringLiteral("/Quick Start.ztdx")));
    EXPECT_EQ(controller.documentController().documents().size(), 1);
    // Later runs reuse it without asking.
    controller.openQuickStartDocument(nullptr);
    // Three openings, two questions: one cancelled, one answered, and none for the third because
    // the folder was stored.
    EXPECT_EQ(asked, 2);
}

TEST(FileTypeAccessoryTest, ThePopUpRestrictsItsDialogToTheKindsExtensions)
{
    KPAccessoryFileTypeViewController accessory;
    accessory.addType(QStringLiteral("RIS"), 8894);
    accessory.addType(QStringLiteral("FreeMind"), 8887);
    accessory.addType(QStringLiteral("Nothing"), 12345);
    // No dialog yet: nothing to change, nothing breaks.
    accessory.typelistButton()->setCurrentIndex(1);
    accessory.typeChanged();

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Starting from a filter that no kind produces shows that the accessory really replaced it.
    dialog.setNameFilter(QStringLiteral("All (*)"));
    accessory.setPanel(&dialog);
    accessory.typeChanged();
    EXPECT_EQ(dialog.nameFilters(), QStringList { QStringLiteral("FreeMind (*.mm)") });
    EXPECT_EQ(accessory.selectedType(), 8887);
    accessory.typelistButton()->setCurrentIndex(0);
    accessory.typeChanged();
    EXPECT_EQ(dialog.nameFilters(), QStringList { QStringLiteral("RIS (*.ris)") });
    // A kind without extensions leaves the dialog as it was.
    accessory.typelistButton()->setCurrentIndex(2);
    accessory.typeChanged();
    EXPECT_EQ(dialog.nameFilters(), QStringList { QStringLiteral("RIS (*.ris)") });
}

} // namespace
