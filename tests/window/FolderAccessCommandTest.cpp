// Packing a document, and opening a linked file, first list the folders of
// linked files this program cannot read.
#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPFileAccessController.h"
#include "model/KPReferenceNode.h"
#include "platform/AlertPresenter.h"
#include "window/KPWindowSetup.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

// Run as root every folder reads, so which folder is unreadable is the
// test's to say; the sheet is answered for the user.
class FolderAccessCommandTest : public WindowTest
{
protected:
    QTemporaryDir files;
    QString blockedFolder;
    QString linkedFile;
    QList<QStringList> asked;
    int answer = KPFileAccessController::Cancelled;

    void SetUp() override
    {
        WindowTest::SetUp();
        ASSERT_TRUE(files.isValid());
        blockedFolder = files.filePath(QStringLiteral("blocked"));
        QDir().mkpath(blockedFolder);
        linkedFile = blockedFolder + QStringLiteral("/plan.txt");
        QFile file(linkedFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("plan");
        file.close();
        auto link = std::make_shared<KPReferenceNode>();
        link->setSubtype(KPReferenceNode::SubtypeFile);
        link->setFilePath(linkedFile);
        a->addReference(link);
        KPFolderAccess::setCheck([this](const QString &path) { return path == blockedFolder; });
        KPFileAccessController::setModalRunner([this](KPFileAccessController &sheet) {
            asked.append(sheet.folders().keys());
            return answer;
        });
        // Every alert is answered with its first button.
        platform::AlertPresenter::setScriptedResponder(
            [](const platform::AlertRequest &) { return 0; });
    }
    void TearDown() override
    {
        platform::AlertPresenter::setScriptedResponder({});
        KPFileAccessController::setModalRunner({});
        KPFolderAccess::setCheck({});
        WindowTest::TearDown();
    }
};

TEST_F(FolderAccessCommandTest, PackingListsTheUnreadableFolderAndCancelStopsIt)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QAction *pack = controller->actionNamed(QStringLiteral("togglePack"));
    ASSERT_TRUE(pack);
    ASSERT_TRUE(KPActionRouter::shared().validateAction(pack));
    pack->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringList { blockedFolder });
    EXPECT_FALSE(document.isDocumentPacked());

    // Going on packs what can be read.
    answer = KPFileAccessController::Continue;
    ASSERT_TRUE(KPActionRouter::shared().validateAction(pack));
    pack->trigger();
    EXPECT_EQ(asked.size(), 2);
    EXPECT_TRUE(document.isDocumentPacked());
}

TEST_F(FolderAccessCommandTest, OpeningALinkedFileInAnUnreadableFolderAsksFirst)
{
    KPWindowSetup::installOpening();
    const auto restore = qScopeGuard([] { KPReferenceNode::setOpening({}); });
    a->attachments().first()->execute();
    turnRunLoop();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), QStringList { blockedFolder });
}

} // namespace
