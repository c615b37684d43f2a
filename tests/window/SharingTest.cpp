/*
 * Drives the share menu and the share sheet of a real document window and checks what comes out:
 * the services offered, drawing options, mail attachments, the clipboard picture and a saved copy.
 * A share starts with a sender object whose "tag" is an index into the manager's current service
 * list; shareDocument then leaves a sheet open, and its finished signal shares with 1 or cancels
 * with 0. The list changes with the layout, so an index holds only for the list it was taken from.
 * Alerts are answered by the fixture, which collects their texts.
 */
#include "WindowTestSupport.h"

#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "support/DesktopHandOff.h"
#include "window/KPShareManager.h"
#include "window/KPWindowServices.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

class SharingTest : public ::testing::Test
{
protected:
    KPDocument document;
    // Declared after the document, so it would be destroyed first in any case; TearDown drops it
    // earlier still, and the window never outlives the document it shows.
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();

    void SetUp() override
    {
        KPSchedulingSetup::install();
        // Settings saved by an earlier sheet would change what a new one starts from, and a test
        // below counts on the starting values.
        platform::UserDefaults::standard().removeObject(QStringLiteral("fileSharingView"));
        platform::UserDefaults::standard().removeObject(QStringLiteral("imageSharingView"));
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        // The title reads like a relative path: a file name taken from it unchanged would point
        // into another folder.
        auto root = branchTitled(QStringLiteral("Plans/../2027"));
        document.documentNode()->addRootBranch(root);
        root->insertBranch(branchTitled(QStringLiteral("Spring")), -1);
        document.undoManager()->removeAllActions();
        ASSERT_TRUE(showWindowOn(*controller, document));
        // Alerts get the answer 0 at once, so no test waits for a click.
        platform::AlertPresenter::setScriptedResponder([this](const platform::AlertRequest &request) {
            alerts << request.messageText;
            return 0;
        });
    }
    void TearDown() override
    {
        // The responder captures this fixture, so it is taken out before the fixture is gone.
        platform::AlertPresenter::setScriptedResponder({});
        controller.reset();
    }
    KPShareManager &manager() { return *controller->shareManager(); }
    // Copies the titles in list order without dropping repeats, so the position of a title is also
    // its tag, and a title that comes once was made single by the manager.
    QStringList serviceTitles()
    {
        QStringList titles;
        for (const KPShareService &service : manager().services())
            titles << service.title;
        return titles;
    }
    // Shares through the service of that title with the sheet's Share button.
    void share(const QString &title, const std::function<void(KPShareViewController &)> &choose = {})
    {
        // indexOf gives -1 for a title the current layout does not offer. A failed ASSERT returns
        // from this helper only; the calling test runs on.
        const int index = int(serviceTitles().indexOf(title));
        ASSERT_GE(index, 0) << qPrintable(title);
        QObject sender;
        sender.setProperty("tag", index);
        controller->shareDocument(&sender);
        KPShareViewController *sheet = manager().settingsController();
        ASSERT_TRUE(sheet);
        if (choose)
            choose(*sheet);
        // The work is done inside the emit: when it returns, the manager has already let go of the
        // sheet, so the pointer is not used afterwards.
        Q_EMIT sheet->finished(1);
        EXPECT_FALSE(manager().settingsController());
    }

    QStringList alerts;
};

TEST_F(SharingTest, TheMenuOffersWhatTheLayoutCanShare)
{
    EXPECT_EQ(serviceTitles(), QStringList({ "E-mail…", "Save a Copy As…", "Copy Picture" }));
    QMenu menu;
    manager().menuShareTo(&menu);
    ASSERT_EQ(menu.actions().size(), 3);
    EXPECT_EQ(menu.actions()[2]->objectName(), QStringLiteral("shareDocument"));
    // The third action carries index 2, the value shareDocument reads back from its sender.
    EXPECT_EQ(menu.actions()[2]->property("tag").toInt(), 2);

    // Outline and Gantt share files only.
    for (const qint32 tag : { 100, 200 }) {
        controller->switchToViewWithTag(tag);
        EXPECT_EQ(serviceTitles(), QStringList({ "E-mail…", "Save a Copy As…" })) << tag;
    }

    // A title comes once; an image-only service in a map opens the image view.
    controller->switchToViewWithTag(0);
    // "Mail" stands here once for files and once for pictures but is listed once, which moves
    // "Viewer" from index 2 to 1, the tag used below.
    manager().setServices({ { "Mail", true, false, {}, {} }, { "Mail", false, true, {}, {} },
        { "Viewer", false, true, {}, {} } });
    EXPECT_EQ(serviceTitles(), QStringList({ "Mail", "Viewer" }));
    QObject sender;
    sender.setProperty("tag", 1);
    controller->shareDocument(&sender);
    ASSERT_TRUE(manager().settingsController());
    EXPECT_EQ(manager().settingsController()->type(), KPShareViewController::KPShareImageType);
    EXPECT_EQ(manager().settingsController()->title(), QStringLiteral("Send as Image to Viewer"));
    Q_EMIT manager().settingsController()->finished(0);
}

// A picture of the map can leave out connections, floating objects and
// indicators; another layout's picture is drawn whole, its options off.
TEST_F(SharingTest, OnlyAMapsPictureHasDrawingOptions)
{
    // Pairs a layout's tag with whether its options can be changed: 0 is the map, 4 another layout
    // that still offers "Copy Picture".
    for (const auto &[tag, customizable] : { std::pair { 0, true }, std::pair { 4, false } }) {
        SCOPED_TRACE(tag);
        controller->switchToViewWithTag(tag);
        // Looked up after the switch, because the new layout may offer other services.
        const int index = int(serviceTitles().indexOf(QStringLiteral("Copy Picture")));
        ASSERT_GE(index, 0);
        QObject sender;
        sender.setProperty("tag", index);
        controller->shareDocument(&sender);
        KPShareViewController *sheet = manager().settingsController();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->type(), KPShareViewController::KPShareImageType);
        int options = 0;
        for (QCheckBox *box : sheet->findChildren<QCheckBox *>()) {
            // findChildren also returns boxes the image sheet keeps hidden. isVisibleTo asks about
            // visibility relative to the sheet, so it works whether or not the sheet itself is on
            // screen.
            if (!box->isVisibleTo(sheet))
                continue;
            ++options;
            EXPECT_EQ(box->isEnabled(), customizable) << box->text().toStdString();
        }
        // Without this count the loop would also pass on a sheet that shows no boxes.
        EXPECT_EQ(options, 5);
        Q_EMIT sheet->finished(0);
    }
}

TEST_F(SharingTest, TheSheetStartsFromTheDefaultsAndKeepsOnePartOn)
{
    KPShareViewController sheet(controller.get());
    EXPECT_TRUE(sheet.fileMVActive());
    EXPECT_FALSE(sheet.fileImageActive());
    EXPECT_EQ(sheet.fileImgSelectedType(), 1);
    EXPECT_EQ(sheet.fileImgQuality(), 80);
    // The file part is the only one on, so switching it off switches the picture on; the next step
    // shows the same the other way round.
    sheet.setFileMVActive(false);
    EXPECT_TRUE(sheet.fileImageActive());
    sheet.setFileImageActive(false);
    EXPECT_TRUE(sheet.fileMVActive());

    // A drawing option drops the cached preview; a new one is drawn.
    sheet.setType(KPShareViewController::KPShareImageType);
    EXPECT_TRUE(sheet.hasCachedPreview());
    // Equal cache keys mean the same image was handed back, not one drawn again with the same
    // look.
    const qint64 before = sheet.previewImageWithSettings(sheet.drawingSettings()).cacheKey();
    EXPECT_EQ(sheet.previewImageWithSettings(sheet.drawingSettings()).cacheKey(), before);
    sheet.setDrawingOption(QStringLiteral("includeBranchConnections"), false);
    // A preview is there again as soon as the option is set, with no call for it in between.
    EXPECT_TRUE(sheet.hasCachedPreview());
    EXPECT_NE(sheet.previewImageWithSettings(sheet.drawingSettings()).cacheKey(), before);

    // What the sheet ends with is remembered for the next one.
    sheet.setFileImgSelectedType(2);
    sheet.saveState();
    KPShareViewController next(controller.get());
    EXPECT_EQ(next.fileImgSelectedType(), 2);
    EXPECT_FALSE(next.drawingSettings().value(QStringLiteral("includeBranchConnections")).toBool());
}

TEST_F(SharingTest, MailGetsTheDocumentThenThePictureFromAPrivateFolder)
{
    // A stand-in for the desktop's mail hand-off that notes its arguments.
    QTemporaryDir bin;
    const QString noted = bin.filePath(QStringLiteral("args"));
    QFile script(bin.filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes one argument per line to a ".part" file and renames it when done. The test waits for
    // the final name to exist, so it cannot read a half-written list.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + noted.toUtf8() + ".part\"\nmv \""
        + noted.toUtf8() + ".part\" \"" + noted.toUtf8() + "\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    // Put in front, this folder's xdg-email is found first, while the rest of the path still
    // serves the tools the script calls, such as mv.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
    const testsupport::StartingDesktopTools starting;

    share(QStringLiteral("E-mail…"), [](KPShareViewController &sheet) { sheet.setFileImageActive(true); });
    const bool mailed = QTest::qWaitFor([&] { return QFileInfo::exists(noted); }, 5000);
    // Restored before the assertions, since a failing ASSERT leaves the test at once and would
    // pass the changed path on to later tests.
    qputenv("PATH", oldPath);
    ASSERT_TRUE(mailed);
    QFile args(noted);
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    const QStringList sent = QString::fromUtf8(args.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Six lines: --subject and the name, then --attach and a path for the document, and the same
    // again for the picture.
    ASSERT_EQ(sent.size(), 6) << qPrintable(sent.join(QLatin1Char('|')));
    EXPECT_EQ(sent.mid(0, 2), QStringList({ "--subject", document.documentNode()->documentName() }));
    EXPECT_EQ(sent[2], QStringLiteral("--attach"));
    EXPECT_EQ(sent[4], QStringLiteral("--attach"));
    const QFileInfo package(sent[3]);
    const QFileInfo picture(sent[5]);
    // One folder of ours, not the shared temporary folder, and plain names.
    EXPECT_EQ(package.absolutePath(), picture.absolutePath());
    EXPECT_NE(package.absolutePath(), QDir::tempPath());
    // Neither the group nor others may list the folder that holds the shared files.
    EXPECT_EQ(QFileInfo(package.absolutePath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(package.suffix(), QStringLiteral("ztdx"));
    EXPECT_EQ(picture.suffix(), QStringLiteral("jpg"));
    EXPECT_FALSE(package.completeBaseName().contains(QLatin1Char('/')));
    QFile zipped(package.filePath());
    ASSERT_TRUE(zipped.open(QIODevice::ReadOnly));
    // A zip archive begins with "PK", and a JPEG, checked below, with the bytes FF D8, so the
    // contents are tested and not just the suffixes.
    EXPECT_TRUE(zipped.read(2) == "PK");
    QFile jpeg(picture.filePath());
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jpeg.read(2) == "\xff\xd8");
    EXPECT_TRUE(alerts.isEmpty());
}

// The desktop finds no mail program: the user is told, with its reason.
TEST_F(SharingTest, AMailHandOffThatFailsIsReported)
{
    QTemporaryDir bin;
    QFile script(bin.filePath(QStringLiteral("xdg-email")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The failure is a line on stderr and a non-zero exit code, as a command-line tool reports
    // one.
    script.write("#!/bin/sh\necho 'xdg-email: no method available for opening mailto:' >&2\nexit 3\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + oldPath);
    const testsupport::StartingDesktopTools starting;
    share(QStringLiteral("E-mail…"));
    // The program runs beside the test, so the alert arrives only while the event loop turns; the
    // wait gives it up to five seconds.
    const bool told = QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 5000);
    qputenv("PATH", oldPath);
    ASSERT_TRUE(told);
    EXPECT_EQ(alerts, QStringList({ "The e-mail could not be written." }));
}

TEST_F(SharingTest, CopyPictureAndSaveACopy)
{
    // Emptied first, so a picture found afterwards comes from this share.
    QApplication::clipboard()->clear();
    share(QStringLiteral("Copy Picture"));
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());

    QTemporaryDir folder;
    QStringList suggested;
    KPWindowServicesScope services;
    // Answers in place of a save dialog: it notes the name offered and returns a path in the
    // temporary folder, where the copy is then looked for.
    services->chooseShareSavePath = [&](const QString &name, QWidget *) {
        suggested << name;
        return folder.filePath(QStringLiteral("copy-") + name);
    };
    share(QStringLiteral("Save a Copy As…"));
    ASSERT_EQ(suggested.size(), 1);
    QFile copy(folder.filePath(QStringLiteral("copy-") + suggested.first()));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.read(2) == "PK");

    // Cancelling the sheet shares nothing.
    suggested.clear();
    const int index = int(serviceTitles().indexOf(QStringLiteral("Save a Copy As…")));
    QObject sender;
    sender.setProperty("tag", index);
    controller->shareDocument(&sender);
    Q_EMIT manager().settingsController()->finished(0);
    // A cancelled sheet does not even get as far as asking for a path.
    EXPECT_TRUE(suggested.isEmpty());
}

} // namespace
