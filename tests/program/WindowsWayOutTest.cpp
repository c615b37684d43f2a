// Every window, sheet and panel the document window's menus open, in the
// whole program, is closed each way a user or the desktop closes one: by
// the desktop destroying it from outside (a window manager that crashed,
// xkill), from its title bar, by Escape, and by its own Cancel, Close or
// Done button where it has one. After each, nothing is modal any more and
// the document window takes the user's keys again: Tab adds a topic.
#include "ZentalyProgram.h"
#include "support/LostWindows.h"

#include "app/KPActionRouter.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/AlertPresenter.h"
#include "platform/UndoManager.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "window/KPWindowController.h"
#include "window/WindowTestSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <iostream>

namespace {

enum class Way { Outside, TitleBar, Escape, Button };

const char *wayName(Way way)
{
    static const char *names[] { "destroyed from outside", "closed from its title bar", "Escape",
        "its own button" };
    return names[int(way)];
}

// Commands that end the program or the window, or leave the program for
// another (a browser, a mail program, the desktop's file manager) or for
// the maker's web site.
const QSet<QString> &notWalked()
{
    static const QSet<QString> names { QStringLiteral("terminate"), QStringLiteral("performClose"),
        QStringLiteral("toggleFullScreenMode"), QStringLiteral("showHelp"),
        QStringLiteral("openHelpURL"), QStringLiteral("showWhatsNew"),
        QStringLiteral("gotoHomePage"), QStringLiteral("gotoOnlineSupport"),
        QStringLiteral("requestSupport"), QStringLiteral("shareByEmail"),
        QStringLiteral("sendByEmail"), QStringLiteral("revealInFinder"),
        QStringLiteral("showInFinder"), QStringLiteral("openAttachment"),
        QStringLiteral("openLink"), QStringLiteral("checkAvailaibleUpdate"),
        QStringLiteral("showServicePackInfo"),
        // Opens document windows, which are the program's, not windows to close.
        QStringLiteral("detachBranchAsDocument") };
    return names;
}

// The texts of the buttons that end a window without doing its work.
bool isClosingButton(const QAbstractButton *button)
{
    static const QStringList titles { QStringLiteral("Cancel"), QStringLiteral("Close"),
        QStringLiteral("Done") };
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    return titles.contains(text);
}

bool isWalkedWindow(const QWidget *widget)
{
    if (!widget->isWindow() || !widget->isVisible() || qobject_cast<const QMainWindow *>(widget))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::ToolTip && type != Qt::SplashScreen;
}

QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (isWalkedWindow(widget))
            shown.insert(widget);
    }
    return shown;
}

void turn(int milliseconds = 0)
{
    QElapsedTimer timer;
    timer.start();
    do {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } while (timer.elapsed() < milliseconds);
}

// Waits, while the command runs (its own dialog loop included), for the
// window it opens, and closes that window the way asked.
class Closer
{
public:
    Closer(Way way, const QSet<QWidget *> &before)
        : _way(way)
        , _before(before)
    {
        QObject::connect(&_timer, &QTimer::timeout, [this] { look(); });
        _timer.start(5);
    }

    QPointer<QWidget> window;
    // Once found; the window itself may be gone since (closed windows that
    // delete themselves).
    bool found = false;
    bool dialog = false;
    QString title;
    bool modal = false;
    // False when the window has no such way (no button of its own, a
    // pop-up's missing title bar).
    bool applies = true;
    // The way left a dialog open for good: the walk ended it itself, so
    // that the command's own loop returns.
    bool stuck = false;

private:
    void look()
    {
        if (found)
            return;
        QWidget *shown = QApplication::activeModalWidget();
        if (!shown || _before.contains(shown) || !isWalkedWindow(shown)) {
            shown = nullptr;
            for (QWidget *widget : shownWindows()) {
                if (!_before.contains(widget))
                    shown = widget;
            }
        }
        if (!shown || !shown->windowHandle() || !shown->windowHandle()->isExposed())
            return;
        _timer.stop();
        found = true;
        dialog = qobject_cast<QDialog *>(shown) != nullptr;
        window = shown;
        title
            = QStringLiteral("%1 \"%2\"")
                  .arg(QString::fromLatin1(shown->metaObject()->className()), shown->windowTitle());
        modal = shown->isModal() || shown->windowModality() != Qt::NonModal;
        close();
        if (dialog)
            QTimer::singleShot(1000, &_timer, [this] {
                if (auto *open = qobject_cast<QDialog *>(window.data());
                    open && open->isVisible()) {
                    stuck = true;
                    open->reject();
                }
            });
    }

    void close()
    {
        switch (_way) {
        case Way::Outside:
            destroyFromOutside(window);
            return;
        case Way::TitleBar:
            if (window->windowType() == Qt::Popup) {
                applies = false;
                return;
            }
            // What a click on the title bar's close button asks of the window.
            window->windowHandle()->close();
            return;
        case Way::Escape:
            QTest::keyClick(window->windowHandle(), Qt::Key_Escape);
            return;
        case Way::Button:
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                if (button->isVisible() && button->isEnabled() && isClosingButton(button)) {
                    button->click();
                    return;
                }
            }
            applies = false;
            return;
        }
    }

    Way _way;
    QSet<QWidget *> _before;
    QTimer _timer;
};

class WindowsWayOut : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    std::optional<ZentalyProgram> program;
    QPointer<QMainWindow> main;
    KPWindowController *controller = nullptr;
    qint32 layout = 0;
    QStringList failures;
    QSet<const QAction *> tried;

    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        const QString copy = folder.filePath(QStringLiteral("trip.ztdx"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"), copy));
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        program.emplace();
        program->controller().applicationWillFinishLaunching();
        program->controller().openFiles({ copy });
        program->controller().applicationDidFinishLaunching();
        turn(50);
        const QList<QWidget *> windows = program->controller().documentWindows();
        ASSERT_EQ(windows.size(), 1);
        main = qobject_cast<QMainWindow *>(windows.first());
        ASSERT_TRUE(main);
        controller = main->findChild<KPWindowController *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_TRUE(controller);
        layout = controller->documentLayout();
        // A source to cite, so that the citations window opens.
        controller->documentNode()->addBibliographySource(
            KPBibliographySourceNode::sourceWithTypeAttributes(
                QStringLiteral("Book"), { { QStringLiteral("title"), QStringLiteral("Guide") } }));
        document()->undoManager()->removeAllActions();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    }

    void TearDown() override
    {
        program.reset();
    }

    KPDocument *document() const { return controller->document(); }
    KPBranchNode *museums() const
    {
        for (KPBranchNode *branch : controller->documentNode()->allBranches()) {
            if (branch->title() == QStringLiteral("Museums"))
                return branch;
        }
        return nullptr;
    }

    // The walk's starting point before each command: one topic selected,
    // the document as it was opened, nothing else open.
    void reset()
    {
        windowtest::endWindowModes(*controller);
        if (controller->documentLayout() != layout)
            controller->setDocumentLayout(layout);
        if (controller->isTextNoteVisible())
            controller->setTextNoteVisible(false);
        KPToolManager::sharedManager().finalizeCurrentTool();
        for (QWidget *widget : shownWindows()) {
            if (auto *dialog = qobject_cast<QDialog *>(widget))
                dialog->reject();
            else
                widget->close();
        }
        turn();
        platform::UndoManager *undo = document()->undoManager();
        for (int step = 0; step < 50 && undo->canUndo(); ++step)
            undo->undo();
        undo->removeAllActions();
        for (QWidget *window : program->controller().documentWindows()) {
            if (window != main)
                window->close();
        }
        turn();
        if (KPBranchNode *topic = museums())
            controller->selectNode(topic);
        main->activateWindow();
        if (QWidget *map = controller->mapView())
            map->setFocus();
        turn();
    }

    // The user's key reaches the map through the window system, which holds
    // it back from a window a modal one blocks; the keyboard is back where
    // it was before the window opened.
    bool takesATopic()
    {
        main->activateWindow();
        QTest::qWaitForWindowActive(main, 5000);
        KPBranchNode *topic = museums();
        if (!topic)
            return false;
        controller->selectNode(topic);
        turn();
        const qsizetype before = topic->subbranchCount();
        QTest::keyClick(main->windowHandle(), Qt::Key_Tab);
        turn();
        const bool added = topic->subbranchCount() == before + 1;
        KPToolManager::sharedManager().finalizeCurrentTool();
        turn();
        return added;
    }

    struct Opened
    {
        bool any = false;
        QString title;
        bool modal = false;
    };

    // Each window a menu command opens, once for each command and kind of
    // window; a later pass (another layout, another kind of document) tries
    // only the commands that an earlier one found disabled or did not offer.
    void walkMenus(QStringList &windows)
    {
        QList<QAction *> offered;
        QSet<QMenu *> opened;
        for (QAction *menu : main->menuBar()->actions()) {
            if (menu->menu())
                windowtest::collect(menu->menu(), offered, opened);
        }
        // Then the context menus of the window and its views.
        for (QMenu *menu : main->findChildren<QMenu *>())
            windowtest::collect(menu, offered, opened);
        ASSERT_FALSE(offered.isEmpty());
        // A menu filled as it opens makes its items again: those gone since
        // are passed over.
        QList<QPointer<QAction>> commands;
        for (QAction *action : std::as_const(offered)) {
            if (!notWalked().contains(action->objectName()))
                commands << action;
        }
        for (const QPointer<QAction> &command : std::as_const(commands)) {
            reset();
            if (!command || !KPActionRouter::shared().validateAction(command)
                || !command->isVisible() || tried.contains(command))
                continue;
            tried.insert(command);
            const Opened first = open(command, Way::Outside, 300);
            const QString window = command->objectName() + QStringLiteral(": ") + first.title;
            if (!first.any || windows.contains(window))
                continue;
            windows << window;
            Way before = Way::Outside;
            for (const Way way : { Way::TitleBar, Way::Escape, Way::Button }) {
                if (!open(command, way, 5000).any)
                    failures << window + QStringLiteral(" does not open again after ")
                            + QString::fromLatin1(wayName(before));
                before = way;
            }
        }
    }

    // Waits `patience` milliseconds for the window: briefly for a command
    // that may open none, longer for one known to open one.
    Opened open(QAction *action, Way way, int patience)
    {
        reset();
        Opened opened;
        if (!action || !KPActionRouter::shared().validateAction(action))
            return opened;
        const QString what = action->objectName();
        Closer closer(way, shownWindows());
        action->trigger();
        QElapsedTimer waited;
        waited.start();
        while (!closer.found && waited.elapsed() < patience)
            turn(5);
        if (!closer.found) {
            reset();
            return opened;
        }
        opened = { true, closer.title, closer.modal };
        turn(20);
        const QString where = what + QStringLiteral(": ") + closer.title + QStringLiteral(", ")
            + QString::fromLatin1(wayName(way));
        if (!closer.applies) {
            reset();
            return opened;
        }
        // Escape need not close a panel that blocks nothing.
        const bool mustClose = way != Way::Escape || closer.modal || closer.dialog;
        if (mustClose && (closer.stuck || (closer.window && closer.window->isVisible())))
            failures << where + QStringLiteral(": still open");
        if (QWidget *modal = QApplication::activeModalWidget())
            failures << where + QStringLiteral(": still modal: ")
                    + QString::fromLatin1(modal->metaObject()->className());
        else if (!takesATopic())
            failures << where + QStringLiteral(": the document window takes no topic");
        return opened;
    }
};

// The menus of a map, then of a project's Gantt chart, whose sheets only a
// project document offers.
TEST_F(WindowsWayOut, EveryWindowTheMenusOpenClosesEachWayAndFreesTheDocumentWindow)
{
    QStringList windows;
    walkMenus(windows);
    platform::AlertPresenter::setScriptedResponder(
        [](const platform::AlertRequest &) { return 0; });
    controller->setDocumentMode(KPDocumentTimeScaleProjectManagement);
    EXPECT_EQ(controller->documentNode()->timeScaleType(), KPDocumentTimeScaleProjectManagement);
    platform::AlertPresenter::setScriptedResponder({});
    layout = KPDocumentLayoutGantt;
    controller->setDocumentLayout(layout);
    ASSERT_EQ(controller->documentLayout(), layout);
    walkMenus(windows);
    reset();
    std::cout << "walked " << windows.size() << " windows:\n"
              << windows.join(QLatin1Char('\n')).toStdString() << std::endl;
    EXPECT_GE(windows.size(), 30);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

} // namespace
