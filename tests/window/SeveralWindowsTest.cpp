#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPProfileManager.h"
#include "app/KPSkillLevel.h"
#include "app/KPTemplateControllerU.h"
#include "layout/KPLayoutContext.h"
#include "model/KPDocumentLayout.h"
#include "package/KPDocumentController.h"
#include "platform/AlertPresenter.h"
#include "window/KPToolbar.h"
#include "window/KPWindowSetup.h"
#include "window/QNToolbarItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

using namespace windowtest;

namespace {

KPWindowController *controllerOf(QWidget *window)
{
    return qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
}

void trigger(KPWindowController *controller, const char *name)
{
    QAction *action = controller->actionNamed(QString::fromLatin1(name));
    ASSERT_TRUE(action) << name;
    turnRunLoop();
    action->trigger();
    turnRunLoop();
}

// Long use of several windows at once: six documents open, some edited,
// layouts switched back and forth (the hidden map views give their contexts
// up meanwhile), the skill level changed from a window's toolbar, which
// rebuilds every window's toolbar, then saving and closing in turn. Nothing
// may fall over, and every edit is either saved or asked about.
TEST(SeveralWindows, LongUseSkillLevelSavingAndClosing)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    QStringList alerts;
    int answer = 2; // Don't Save
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts << request.messageText;
        return answer;
    });
    if (KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
    delete &KPAppController::sharedController();
    KPProfileManager &profiles = KPProfileManager::sharedManager();
    profiles.setProfile(KPProfileAdvanced);

    {
        KPAppController application;
        KPWindowSetup::install(application);
        application.applicationWillFinishLaunching();
        QList<QPointer<QWidget>> windows;
        for (int i = 0; i < 6; ++i) {
            const QString path = folder.filePath(QStringLiteral("map%1.ztdx").arg(i));
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            KPDocument *document = application.openDocument(path);
            ASSERT_TRUE(document);
            QWidget *window = application.windowForDocument(document);
            ASSERT_TRUE(window);
            window->resize(900, 640);
            window->show();
            windows << window;
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windows.last()));
        KPActionRouter::shared().setApplicationDelegate(&application);
        application.applicationDidFinishLaunching();
        turnRunLoop();
        // The map holds an embedded file it no longer uses: each window
        // offers its warnings, and the user leaves them for later.
        for (const auto &window : windows)
            ASSERT_TRUE(leaveWarningsForLater(window));

        // Edits in three of them, layout switches in all.
        for (int i = 0; i < 6; ++i) {
            KPWindowController *controller = controllerOf(windows[i]);
            ASSERT_TRUE(controller);
            if (i % 2 == 0) {
                KPBranchNode *flights = branchTitledIn(controller->documentNode(), QStringLiteral("Flights"));
                ASSERT_TRUE(flights);
                flights->setTitle(QStringLiteral("Flights %1").arg(i));
            }
            controller->switchToViewWithTag(KPLayoutContext::Outline);
            turnRunLoop();
            controller->switchToViewWithTag(KPDocumentLayoutGantt);
            turnRunLoop();
        }
        // Long enough for the hidden maps to give their contexts up.
        QTest::qWait(700);
        for (const auto &window : windows) {
            controllerOf(window)->switchToViewWithTag(KPLayoutContext::MindMap);
            turnRunLoop();
        }
        pauseBetweenEdits();

        // Skill Level from the toolbar of the first window: Beginner, OK.
        KPWindowController *first = controllerOf(windows[0]);
        KPToolbar *toolbar = first->toolbar();
        ASSERT_TRUE(toolbar);
        QNToolbarItem *skill = toolbar->itemWithIdentifier(QStringLiteral("KPSkill"));
        ASSERT_TRUE(skill && skill->button());
        windows[0]->activateWindow();
        QTimer answerer;
        bool answered = false;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto *dialog = qobject_cast<KPSkillLevelDialog *>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            dialog->setChosenLevel(KPProfileBeginner);
            dialog->accept();
        });
        answerer.start(50);
        QTest::mouseClick(skill->button(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 5000));
        turnRunLoop();
        answerer.stop();
        EXPECT_EQ(profiles.profile(), KPProfileBeginner);
        for (const auto &window : windows) {
            ASSERT_TRUE(window);
            EXPECT_TRUE(controllerOf(window)->toolbar());
        }

        // Ctrl+S then close in the first window; the rest close in another order.
        KPDocument *saved = first->document();
        windows[0]->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(windows[0]));
        QTest::keyClick(windows[0], Qt::Key_S, Qt::ControlModifier);
        turnRunLoop();
        EXPECT_FALSE(saved->isDocumentEdited());
        trigger(first, "performClose");
        EXPECT_TRUE(QTest::qWaitFor([&] { return !windows[0]; }));
        for (int i : { 3, 5, 1, 4, 2 }) {
            ASSERT_TRUE(windows[i]) << i;
            windows[i]->close();
            turnRunLoop();
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return application.documentWindows().isEmpty(); }));
        // Each window edited and closed without saving asked about it; a
        // look at the outline edits nothing.
        EXPECT_EQ(alerts.size(), 2) << alerts.join(QLatin1Char('\n')).toStdString();
        for (const QString &alert : std::as_const(alerts))
            EXPECT_TRUE(alert.startsWith(QStringLiteral("Do you want to save"))) << alert.toStdString();
        turnRunLoop();
    }
    profiles.setProfile(KPProfileAdvanced);
    profiles.saveProfile();
    platform::AlertPresenter::setScriptedResponder({});
    if (KPTemplateControllerU::hasSharedController())
        delete &KPTemplateControllerU::sharedController();
}

} // namespace
