#include "app/KPActionRouter.h"
#include "app/KPApplication.h"
#include "platform/RunLoop.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Answers "addBranch" (and vets it) when asked to, and records who performed it.
class Responder : public QObject
{
    Q_OBJECT

public:
    Responder(const QString &name, QStringList *log)
        : _name(name)
        , _log(log)
    {
    }
    bool verdict = true;
    Q_INVOKABLE void addBranch(QObject *sender)
    {
        _log->append(_name);
        lastSender = sender;
    }
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item)
    {
        item->setChecked(verdict);
        return verdict;
    }
    Q_INVOKABLE void windowDidBecomeKeyChild(QObject *) { _log->append(_name + QStringLiteral(" became key child")); }
    Q_INVOKABLE void windowDidResignKeyChild(QObject *) { _log->append(_name + QStringLiteral(" resigned key child")); }
    QObject *lastSender = nullptr;

private:
    QString _name;
    QStringList *_log;
};

class ResponderWidget : public QWidget
{
    Q_OBJECT

public:
    ResponderWidget(QStringList *log, QWidget *parent = nullptr)
        : QWidget(parent)
        , _log(log)
    {
        setFocusPolicy(Qt::StrongFocus);
    }
    Q_INVOKABLE void addBranch(QObject *) { _log->append(objectName()); }

private:
    QStringList *_log;
};

class PlainWidget : public QWidget
{
public:
    using QWidget::QWidget;
};

// A document window: a frame holding a plain widget that holds the focus
// widget, with a controller as delegate and a document after it.
class RouterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setObjectName(QStringLiteral("window"));
        inner = new PlainWidget(&window);
        focus = new ResponderWidget(&log, inner);
        focus->setObjectName(QStringLiteral("focus"));
        KPActionRouter::setWindowDelegate(&window, &controller);
        KPActionRouter::setNextResponder(&controller, &document);
        router.setApplicationDelegate(&appDelegate);
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        focus->setFocus();
    }
    void TearDown() override { router.setToolSource({}); }

    QStringList log;
    KPActionRouter &router = KPActionRouter::shared();
    PlainWidget window;
    PlainWidget *inner = nullptr;
    ResponderWidget *focus = nullptr;
    Responder controller { QStringLiteral("controller"), &log };
    Responder document { QStringLiteral("document"), &log };
    Responder appDelegate { QStringLiteral("application"), &log };
};

// The chain's members answer or not by turns: the first that answers performs.
TEST_F(RouterTest, FirstAnsweringResponderPerformsInChainOrder)
{
    Responder tool(QStringLiteral("tool"), &log);
    router.setToolSource([&] { return &tool; });
    QAction sender;
    ASSERT_TRUE(router.sendAction("addBranch", nullptr, &sender));
    EXPECT_EQ(tool.lastSender, &sender);

    router.setToolSource([] { return nullptr; });
    router.sendAction("addBranch", nullptr, nullptr);
    // A widget that does not answer passes on to the delegate chain.
    focus->setParent(nullptr);
    auto *silent = new PlainWidget(inner);
    silent->setFocusPolicy(Qt::StrongFocus);
    silent->setFocus();
    router.sendAction("addBranch", nullptr, nullptr);
    KPActionRouter::setWindowDelegate(&window, nullptr);
    router.sendAction("addBranch", nullptr, nullptr);
    delete focus;

    EXPECT_EQ(log, (QStringList { QStringLiteral("tool"), QStringLiteral("focus"),
                       QStringLiteral("controller"), QStringLiteral("application") }));
    EXPECT_FALSE(router.sendAction("noSuchCommand", nullptr, nullptr));
}

TEST_F(RouterTest, NextResponderFollowsTheDelegateAndExplicitTargetsMustAnswer)
{
    QObject plainController;
    KPActionRouter::setWindowDelegate(&window, &plainController);
    KPActionRouter::setNextResponder(&plainController, &document);
    focus->setParent(nullptr);
    EXPECT_EQ(router.targetForAction("addBranch"), &document);
    EXPECT_EQ(router.targetForAction("addBranch", &controller), &controller);
    EXPECT_EQ(router.targetForAction("addBranch", &plainController), nullptr);
    EXPECT_EQ(router.targetForAction(""), nullptr);
    delete focus;
}

TEST_F(RouterTest, ForgottenDelegateIsNotAsked)
{
    {
        Responder shortLived(QStringLiteral("gone"), &log);
        KPActionRouter::setWindowDelegate(&window, &shortLived);
    }
    EXPECT_EQ(KPActionRouter::windowDelegate(&window), nullptr);
}

TEST_F(RouterTest, ParentWindowIsSearchedBeforeAChildWindowsOwnWidgets)
{
    // A glued panel that is the key child window: the document window's
    // responders answer before the panel's own.
    auto *panel = new ResponderWidget(&log, &window);
    panel->setObjectName(QStringLiteral("panel"));
    panel->setProperty("canBecomeKeyChildWindow", true);
    KPApplication::setKeyChildWindow(panel);
    EXPECT_TRUE(KPApplicationExtensions::isKeyChildWindow(panel));
    EXPECT_EQ(router.targetInWindow("addBranch", panel), focus);
    focus->setParent(nullptr);
    EXPECT_EQ(router.targetInWindow("addBranch", panel), &controller);
    KPApplication::setKeyChildWindow(nullptr);
    delete focus;
}

TEST_F(RouterTest, KeyChildWindowChangesTellTheDelegates)
{
    PlainWidget first(&window), second(&window), refused(&window);
    Responder firstDelegate(QStringLiteral("first"), &log), secondDelegate(QStringLiteral("second"), &log);
    first.setProperty("canBecomeKeyChildWindow", true);
    second.setProperty("canBecomeKeyChildWindow", true);
    KPActionRouter::setWindowDelegate(&first, &firstDelegate);
    KPActionRouter::setWindowDelegate(&second, &secondDelegate);

    KPApplicationExtensions::makeKeyChildWindow(&first);
    KPApplicationExtensions::makeKeyChildWindow(&first);
    KPApplicationExtensions::makeKeyChildWindow(&second);
    // A window that cannot be key child window clears it.
    KPApplicationExtensions::makeKeyChildWindow(&refused);
    EXPECT_EQ(KPApplication::keyChildWindow(), nullptr);
    EXPECT_EQ(log, (QStringList { QStringLiteral("first became key child"),
                       QStringLiteral("first resigned key child"), QStringLiteral("second became key child"),
                       QStringLiteral("second resigned key child") }));
}

TEST_F(RouterTest, SheetIsSearchedAfterItsWindowAndDelegate)
{
    QDialog sheet(&window);
    sheet.setWindowModality(Qt::WindowModal);
    auto *sheetWidget = new ResponderWidget(&log, &sheet);
    sheetWidget->setObjectName(QStringLiteral("sheet"));
    sheet.show();
    sheetWidget->setFocus();
    EXPECT_EQ(router.targetInWindow("addBranch", &window), focus);
    focus->setParent(nullptr);
    KPActionRouter::setWindowDelegate(&window, nullptr);
    EXPECT_EQ(router.targetInWindow("addBranch", &window), sheetWidget);
    delete focus;
}

TEST_F(RouterTest, ValidationEnablesAsTheTargetDecides)
{
    QAction unanswered(QStringLiteral("Nothing"));
    unanswered.setObjectName(QStringLiteral("noSuchCommand"));
    EXPECT_FALSE(router.validateAction(&unanswered));
    EXPECT_FALSE(unanswered.isEnabled());

    QAction add(QStringLiteral("Add"));
    add.setObjectName(QStringLiteral("addBranch"));
    add.setCheckable(true);
    EXPECT_TRUE(router.validateAction(&add)); // the focus widget answers, without vetting
    focus->setParent(nullptr);
    controller.verdict = false;
    EXPECT_FALSE(router.validateAction(&add));
    EXPECT_FALSE(add.isChecked());
    controller.verdict = true;
    EXPECT_TRUE(router.validateAction(&add));
    EXPECT_TRUE(add.isChecked());
    delete focus;
}

// Vets a command by its name, as the views do.
class NameVetter : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void zoomIn(QObject *) { }
    Q_INVOKABLE bool validateAction(const QString &name) const { return name != QStringLiteral("zoomIn"); }
};

TEST_F(RouterTest, TargetMayVetByCommandName)
{
    NameVetter vetter;
    router.setToolSource([&] { return &vetter; });
    QAction zoom;
    zoom.setObjectName(QStringLiteral("zoomIn"));
    EXPECT_FALSE(router.validateAction(&zoom));
}

TEST_F(RouterTest, RoutedMenuPerformsAndValidatesBeforeShowing)
{
    QMenu menu;
    QAction *add = menu.addAction(QStringLiteral("Add"));
    add->setObjectName(QStringLiteral("addBranch"));
    QMenu *sub = menu.addMenu(QStringLiteral("More"));
    QAction *missing = sub->addAction(QStringLiteral("Missing"));
    missing->setObjectName(QStringLiteral("noSuchCommand"));
    router.addMenu(&menu);
    router.addMenu(&menu); // a second routing adds no second performer

    add->trigger();
    EXPECT_EQ(log, QStringList { QStringLiteral("focus") });
    Q_EMIT sub->aboutToShow();
    EXPECT_FALSE(missing->isEnabled());

    focus->setParent(nullptr);
    controller.verdict = false;
    Q_EMIT menu.aboutToShow();
    EXPECT_FALSE(add->isEnabled());
    delete focus;
}

TEST_F(RouterTest, ChangesRevalidateRoutedActionsAtTheEndOfTheTurn)
{
    QAction add(QStringLiteral("Add"));
    add.setObjectName(QStringLiteral("addBranch"));
    router.addAction(&add);
    add.setEnabled(false);
    router.setNeedsValidation();
    QCoreApplication::processEvents();
    EXPECT_TRUE(add.isEnabled());
}

} // namespace

#include "KPActionRouterTest.moc"
