/*
 * Exercises the application helpers through their public static calls: tilde expansion, the
 * developer mode switch, remembered paths and the update of a menu item. The developer mode and
 * path tests work on process-wide defaults, observers and notifications, so they remove the keys
 * and registrations they add and turn the mode off again. The menu test registers a fake
 * controller for a real window, then changes the controller's layout between updates and reads the
 * result from the item.
 */
#include "app/KPApplication.h"
#include "app/KPActionRouter.h"
#include "app/KPDocumentWindowing.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(HomeFolder, TildeExpandsToTheNamedUsersHome)
{
    const QString home = SB_HomeDirectory();
    ASSERT_FALSE(home.isEmpty());
    struct Case
    {
        QString path;
        QString expanded;
    };
    // Only a leading tilde counts, and the rest is kept as written: "~//etc" keeps both slashes,
    // while "~/" alone loses its slash. An unknown user leaves the whole path unchanged.
    const Case cases[] = {
        { QStringLiteral("~"), home },
        { QStringLiteral("~/"), home },
        { QStringLiteral("~/Documents/a"), home + QStringLiteral("/Documents/a") },
        { QStringLiteral("~//etc"), home + QStringLiteral("//etc") },
        { QStringLiteral("~root"), QStringLiteral("/root") },
        { QStringLiteral("~root/x"), QStringLiteral("/root/x") },
        { QStringLiteral("~no-such-user-here/x"), QStringLiteral("~no-such-user-here/x") },
        { QStringLiteral("a/~/b"), QStringLiteral("a/~/b") },
        { QStringLiteral("/abs/path"), QStringLiteral("/abs/path") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(SB_stringByExpandingTildeInPath(c.path), c.expanded) << c.path.toStdString();
}

struct DevModeListener : KPApplicationDevModeObserver
{
    int heard = 0;
    void notifiedOfApplicationDevModeChange() override { ++heard; }
};

TEST(DevMode, SetterTellsObserversAndPostsWithoutStoring)
{
    auto &defaults = platform::UserDefaults::standard();
    DevModeListener listener;
    KPApplication::broadcaster().addObserver(&listener);
    int posted = 0;
    QObject context;
    platform::NotificationCenter::defaultCenter().addObserver(&context,
        KPApplication::AppDidChangeModeNotification, nullptr, [&](const platform::Notification &) {
            // Observers see the new value when told.
            EXPECT_TRUE(KPApplication::isDevMode());
            ++posted;
        });

    KPApplication::setDevMode(true);
    // The listener lives on the stack, so it must leave the shared broadcaster before the test
    // returns.
    KPApplication::broadcaster().removeObserver(&listener);
    EXPECT_EQ(listener.heard, 1);
    EXPECT_EQ(posted, 1);
    EXPECT_FALSE(defaults.persistentDomain().contains(QStringLiteral("__dev_mode")));
    // Must come before the mode is switched off, because the block expects isDevMode() to be true
    // whenever it runs.
    platform::NotificationCenter::defaultCenter().removeObserver(&context);
    KPApplication::setDevMode(false);
}

TEST(RememberedPaths, UrlsRoundTripAndInvalidTextsAnswerNothing)
{
    const QString key = QStringLiteral("KPTestRememberedFolder");
    const QUrl folder = QUrl::fromLocalFile(QStringLiteral("/tmp/with space/ü"));
    KPApplication::saveURL(folder, key);
    EXPECT_EQ(KPApplication::loadURL(key), folder);
    // Text saved as a path is read back as a URL from the same key; the space in the host makes it
    // unparsable.
    KPApplication::savePath(QStringLiteral("http://exa mple.com/%zz"), key);
    EXPECT_FALSE(KPApplication::loadURL(key).isValid());
    platform::UserDefaults::standard().removeObject(key);
    EXPECT_FALSE(KPApplication::loadURL(key).isValid());
    EXPECT_TRUE(KPApplication::loadPath(key).isNull());
}

// Stands in for a window controller: its layout and branch information menu.
class LayoutController : public QObject, public KPDocumentWindowing
{
    Q_OBJECT

public:
    int layout = 0;
    // Mutable because the const branchInfoMenu() hands out a non-const pointer to it.
    mutable QMenu infoMenu;
    qint32 documentLayout() const override { return layout; }
    QMenu *branchInfoMenu() const override { return &infoMenu; }
    void synchronizeWindowTitleWithDocumentName() override { }
    void updateUIForCurrentProfile() override { }
};

TEST(BranchInfoItem, FollowsTheMainWindowsLayout)
{
    QWidget window;
    LayoutController controller;
    KPActionRouter::setWindowDelegate(&window, &controller);
    window.show();
    window.activateWindow();
    // Activation is asynchronous on many window systems, so the test waits and stops here if it
    // never happens.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QMenu menu;
    QAction *item = menu.addAction(QStringLiteral("Topic Information"));
    item->setProperty("tag", 777);
    for (int layout : { 100, 200, 1000 }) {
        controller.layout = layout;
        // Enabled again before each pass, so a disabled result must come from this update and not
        // from the previous layout.
        item->setEnabled(true);
        KPApplication::menuNeedsUpdate(&menu);
        EXPECT_FALSE(item->isEnabled()) << layout;
    }
    // The item is still disabled from layout 1000, so this also proves that the update can enable
    // it again.
    controller.layout = 0;
    KPApplication::menuNeedsUpdate(&menu);
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->menu(), &controller.infoMenu);
}

} // namespace

#include "KPApplicationTest.moc"
