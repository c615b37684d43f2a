/*
 * Tests the folder access dialog and the sheet of additional folders. The fixture points HOME at a
 * temporary folder, replaces the readability check with a lookup in a list, and replaces the modal
 * run with a function that records the folders and returns a preset answer. A test therefore
 * changes the list or the answer first and then calls the controller. One test puts the real check
 * back and works with file permissions.
 */
#include "app/KPAdditionalFoldersController.h"
#include "app/KPFileAccessController.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "package/KPDocumentPackage.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Runs as root read every folder, so which folders are unreadable is the
// test's to say.
class FolderSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Kept before it is overwritten, so that TearDown can put it back.
        oldHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(home.path()));
        KPFolderAccess::setCheck([this](const QString &path) { return unreadable.contains(path); });
        KPFileAccessController::setModalRunner([this](KPFileAccessController &controller) {
            shown.append(controller.folders().keys());
            return answer;
        });
    }
    void TearDown() override
    {
        // Both hooks are process-wide and hold a pointer to this fixture, so they must be gone
        // before it is destroyed.
        KPFolderAccess::setCheck({});
        KPFileAccessController::setModalRunner({});
        qputenv("HOME", oldHome);
    }
    // Creates the folder with its missing parents under the temporary home and returns its full
    // path.
    QString made(const QString &relative)
    {
        QDir().mkpath(home.filePath(relative));
        return home.filePath(relative);
    }

    QTemporaryDir home;
    QByteArray oldHome;
    QStringList unreadable;
    QList<QStringList> shown;
    int answer = 1;
};

TEST_F(FolderSheetsTest, FoldersAreGroupedAndOnlyUnreadableOnesAsked)
{
    struct Case
    {
        const char *name;
        QStringList files;
        QStringList unreadable;
        QStringList folders; // as grouped
        QStringList blocked;
    };
    // Folders merge into an outer one when that outer one is unreadable. With /A/B blocked, the
    // file in /A/B/C is listed under /A/B; with /A readable and /A/B blocked, both stay. /A/Doc is
    // the beginning of the text /A/Documents but not its parent, so a bare prefix comparison would
    // fail the second case.
    const QList<Case> cases {
        { "inner folder joins its unreadable outer one", { "/A/B/x.png", "/A/B/C/y.png" }, { "/A/B" },
            { "/A/B" }, { "/A/B" } },
        { "similar names are not inside each other", { "/A/Doc/x", "/A/Documents/y" },
            { "/A/Doc", "/A/Documents" }, { "/A/Doc", "/A/Documents" }, { "/A/Doc", "/A/Documents" } },
        { "an unreadable file in a readable folder asks nothing", { "/A/x" }, {}, { "/A" }, {} },
        { "an unreadable folder inside a readable one stays listed", { "/A/x", "/A/B/y" }, { "/A/B" },
            { "/A", "/A/B" }, { "/A/B" } },
        { "a readable folder inside an unreadable one goes with it", { "/A/x", "/A/B/y" }, { "/A" },
            { "/A" }, { "/A" } },
        { "one blocked and one accessible folder", { "/A/x", "/B/y" }, { "/A" }, { "/A", "/B" }, { "/A" } },
    };
    for (const Case &test : cases) {
        unreadable = test.unreadable;
        KPFileAccessController access;
        access.setResourcePaths(test.files);
        EXPECT_EQ(access.folders().keys(), test.folders) << test.name;
        QStringList blocked = access.blocked().values();
        // Sorted so that the comparison does not hang on the order in which the blocked folders
        // come back.
        blocked.sort();
        EXPECT_EQ(blocked, test.blocked) << test.name;
    }
    // The grouped files.
    unreadable = { QStringLiteral("/A/B") };
    KPFileAccessController access;
    access.setResourcePaths({ QStringLiteral("/A/B/x.png"), QStringLiteral("/A/B/C/y.png") });
    EXPECT_EQ(access.folders().value(QStringLiteral("/A/B")),
        QStringList({ QStringLiteral("/A/B/x.png"), QStringLiteral("/A/B/C/y.png") }));
}

TEST_F(FolderSheetsTest, TheDialogShowsOnlyWhenAFolderIsBlockedAndAnswersTheButton)
{
    unreadable = {};
    KPFileAccessController none;
    EXPECT_EQ(none.showModalPaneIfNeedForPaths({ QStringLiteral("/A/x") }), 1);
    // The preset answer is 1 as well, so this empty list is what shows that the dialog was not
    // run.
    EXPECT_TRUE(shown.isEmpty());

    unreadable = { QStringLiteral("/A") };
    // An answer other than 1 makes it visible that the dialog's result is passed on.
    answer = 0;
    KPFileAccessController cancelled;
    EXPECT_EQ(cancelled.showModalPaneIfNeedForPaths({ QStringLiteral("/A/x"), QStringLiteral("/B/y") }), 0);
    ASSERT_EQ(shown.size(), 1);
    // Once a single folder is blocked the dialog gets them all, the readable /B included.
    EXPECT_EQ(shown[0], QStringList({ QStringLiteral("/A"), QStringLiteral("/B") }));
    // The list: the blocked folder marked and open, the other accessible;
    // only folder rows can be chosen.
    QTreeWidget *outline = cancelled.outline();
    ASSERT_EQ(outline->topLevelItemCount(), 2);
    EXPECT_EQ(outline->topLevelItem(0)->text(0), QStringLiteral("Not readable"));
    EXPECT_EQ(outline->topLevelItem(1)->text(0), QStringLiteral("Accessible"));
    ASSERT_EQ(outline->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(outline->topLevelItem(0)->child(0)->text(1), QStringLiteral("x"));
    EXPECT_FALSE(outline->topLevelItem(0)->child(0)->flags().testFlag(Qt::ItemIsSelectable));

    // Check again after the rights changed.
    unreadable = {};
    cancelled.checkAgain();
    EXPECT_TRUE(cancelled.blocked().isEmpty());
    // The same outline is read again: its mark has to follow the new check, without a new
    // controller.
    EXPECT_EQ(outline->topLevelItem(0)->text(0), QStringLiteral("Accessible"));
}

TEST_F(FolderSheetsTest, TheRealCheckFindsAFolderItCannotEnter)
{
    // Removes the lookup that SetUp installed, so that the file system decides.
    KPFolderAccess::setCheck({});
    const QString folder = made(QStringLiteral("closed"));
    EXPECT_FALSE(KPFolderAccess::isBlocked(folder));
    // A folder that does not exist does not count as blocked.
    EXPECT_FALSE(KPFolderAccess::isBlocked(home.filePath(QStringLiteral("gone"))));
    // Write permission alone allows neither listing nor entering the folder.
    QFile::setPermissions(folder, QFileDevice::WriteOwner);
    // A run with every right reads it all the same.
    if (::geteuid() != 0)
        EXPECT_TRUE(KPFolderAccess::isBlocked(folder));
    // The owner's rights come back before the temporary home is cleaned up.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(FolderSheetsTest, TheAdditionalFoldersSheet)
{
    auto document = std::make_shared<KPDocumentNode>();
    // A document without folders gains an empty list.
    KPAdditionalFoldersController sheet(*document);
    EXPECT_TRUE(KPDocumentPackage::additionalFolders(*document).contains(QStringLiteral("//folders//")));
    EXPECT_EQ(sheet.tableView()->rowCount(), 0);

    // A folder of linked files, and one the user adds: ticked, selected.
    QVariantMap &folders = KPDocumentPackage::additionalFolders(*document);
    KPDocumentNode::addAdditionalFolderForFilePath(made(QStringLiteral("linked")) + QStringLiteral("/a.png"),
        QByteArray(), QStringLiteral("ref1"), folders);
    const QString added = made(QStringLiteral("pictures"));
    // Set before the folder is added, as the new row is expected in red straight away.
    unreadable = { added };
    // A start value that is not empty: the check for an empty path below then also proves that the
    // chooser was called.
    QString startedIn = QStringLiteral("never");
    sheet.setFolderChooser([&](const QString &start) {
        startedIn = start;
        return added;
    });
    sheet.addAction();
    EXPECT_TRUE(startedIn.isEmpty());
    ASSERT_EQ(sheet.tableView()->rowCount(), 2);
    EXPECT_EQ(sheet.tableView()->currentRow(), 1);
    EXPECT_EQ(sheet.tableView()->item(1, 0)->checkState(), Qt::Checked);
    EXPECT_EQ(sheet.tableView()->item(1, 1)->text(), added);
    // No linked file uses the added folder, unlike the first one, which was entered together with
    // "ref1".
    EXPECT_EQ(sheet.tableView()->item(1, 2)->text(), QStringLiteral("-"));
    // Unreadable: drawn in red.
    EXPECT_EQ(sheet.tableView()->item(1, 1)->foreground().color(), QColor(Qt::red));
    EXPECT_NE(sheet.tableView()->item(0, 1)->foreground().color(), QColor(Qt::red));
    // Unticking reaches the document.
    sheet.tableView()->item(1, 0)->setCheckState(Qt::Unchecked);
    // The key is taken while the row exists; it is needed again after the removal.
    const QString key = sheet.foldersList().value(1);
    EXPECT_FALSE(folders.value(key).toMap().value(QStringLiteral("selected")).toBool());
    // A cancelled panel changes nothing; the next one starts where the last ended.
    sheet.setFolderChooser([&](const QString &start) {
        startedIn = start;
        // An empty path stands for a cancelled panel. It was opened in the temporary home, the
        // parent of the "pictures" folder chosen before.
        return QString();
    });
    sheet.addAction();
    EXPECT_EQ(startedIn, home.path());
    EXPECT_EQ(sheet.tableView()->rowCount(), 2);

    // The folder with linked files cannot be removed; the other can.
    sheet.tableView()->selectRow(0);
    EXPECT_FALSE(sheet.removeButton()->isEnabled());
    // Called directly, past the disabled button: the action itself has to refuse as well.
    sheet.removeAction();
    EXPECT_EQ(sheet.tableView()->rowCount(), 2);
    sheet.tableView()->selectRow(1);
    EXPECT_TRUE(sheet.removeButton()->isEnabled());
    sheet.removeAction();
    EXPECT_EQ(sheet.foldersList().size(), 1);
    EXPECT_FALSE(folders.contains(key));

    // A relative path that is not there from here opens from the document's folder.
    const QString beside = made(QStringLiteral("doc/assets"));
    KPDocumentNode::addAdditionalFolder(QStringLiteral("assets"), folders);
    // The working path names the document file, so "assets" is looked up in its folder:
    // doc/map.ztdx leads to doc/assets.
    KPReferenceHost::of(document.get())->setWorkingPath(home.filePath(QStringLiteral("doc/map.ztdx")));
    // The folder was put into the map behind the sheet's back, so the table has to be filled again
    // before row 1 can be selected.
    sheet.reloadTable();
    QStringList opened;
    sheet.setFolderOpener([&opened](const QString &path) {
        opened << path;
        return true;
    });
    sheet.tableView()->selectRow(1);
    sheet.doubleAction();
    EXPECT_EQ(opened, QStringList { beside });
}

} // namespace
