// A seeded random walk over the whole program: several documents open in
// windows of their own, and on them the commands of the menus and toolbars,
// keys, clicks and double clicks anywhere in a window, closing and opening
// windows (also while one of their dialogs is up), and whatever dialogs,
// sheets and menus all that brings up, answered at random. Under the sanitized build any memory
// error, leak, crash or uncaught exception ends the program and fails the test; the seed it prints
// replays the walk.
//
//   ZT_SOAK_SEED     the walk to take (else a fresh one)
//   ZT_SOAK_STEPS    how many steps (250)
//   ZT_SOAK_SECONDS  stop earlier, after this long (no limit)
#include "ZentalyProgram.h"

#include "app/KPApplication.h"
#include "package/KPDocumentController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <iostream>

namespace {

// Commands that end the walk's program or leave it for another (a browser,
// a mail program, the desktop's file manager, the maker's web site).
const QSet<QString> &leavesTheProgram()
{
    static const QSet<QString> names { QStringLiteral("terminate"), QStringLiteral("showHelp"),
        QStringLiteral("openHelpURL"), QStringLiteral("showWhatsNew"),
        QStringLiteral("shareByEmail"), QStringLiteral("sendByEmail"),
        QStringLiteral("revealInFinder"), QStringLiteral("showInFinder"),
        QStringLiteral("openAttachment"), QStringLiteral("openLink"),
        QStringLiteral("checkAvailaibleUpdate"), QStringLiteral("toggleFullScreenMode"),
        QStringLiteral("showServicePackInfo") };
    return names;
}

void collect(QMenu *menu, QList<QAction *> &into, int depth = 0)
{
    if (depth > 4)
        return;
    // Menus filled and validated as they open are filled now.
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collect(action->menu(), into, depth + 1);
        else if (!action->objectName().isEmpty() && action->isEnabled() && action->isVisible())
            into.append(action);
    }
}

QList<QAction *> commandsOf(QWidget *window)
{
    QList<QAction *> actions;
    if (auto *main = qobject_cast<QMainWindow *>(window)) {
        for (QAction *menu : main->menuBar()->actions()) {
            if (menu->menu())
                collect(menu->menu(), actions);
        }
    }
    for (QToolBar *toolbar : window->findChildren<QToolBar *>()) {
        for (QAction *action : toolbar->actions()) {
            if (!action->objectName().isEmpty() && action->isEnabled() && action->isVisible())
                actions.append(action);
        }
    }
    QList<QAction *> allowed;
    for (QAction *action : std::as_const(actions)) {
        if (!leavesTheProgram().contains(action->objectName()))
            allowed.append(action);
    }
    return allowed;
}

class Walk
{
public:
    Walk(quint32 seed, int steps, int seconds, const QStringList &fixtures)
        : _random(seed)
        , _stepsLeft(steps)
        , _deadline(seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000) : QDeadlineTimer::Forever)
        , _fixtures(fixtures)
    {
    }

    // What the walk's dialogs save, export or share lands in its own folder,
    // whatever folder a dialog offers: the current one, the home, the
    // desktop's Documents and Pictures, the temporary files and the
    // settings all lie inside it. Set before the program is made, which
    // reads some of them once.
    void confine()
    {
        const QString root = _folder.path();
        const auto inside = [&](const char *variable, const QString &name) {
            const QString folder = root + QLatin1Char('/') + name;
            QDir().mkpath(folder);
            qputenv(variable, QFile::encodeName(folder));
            return folder;
        };
        inside("HOME", QStringLiteral("home"));
        inside("TMPDIR", QStringLiteral("tmp"));
        inside("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
        inside("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
        const QString config = inside("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
        QFile dirs(config + QStringLiteral("/user-dirs.dirs"));
        if (dirs.open(QIODevice::WriteOnly)) {
            for (const char *name : { "DESKTOP", "DOCUMENTS", "DOWNLOAD", "PICTURES" }) {
                const QString folder = root + QStringLiteral("/home/") + QString::fromLatin1(name).toLower();
                QDir().mkpath(folder);
                dirs.write(QStringLiteral("XDG_%1_DIR=\"%2\"\n").arg(QLatin1String(name), folder).toUtf8());
            }
        }
        _previousFolder = QDir::currentPath();
        QDir::setCurrent(root);
    }

    void run(ZentalyProgram &program)
    {
        _program = &program;
        scheduleStep(0);
        _done.exec();
        _ended = true;
        QDir::setCurrent(_previousFolder);
    }

    int stepsTaken() const { return _taken; }

    // Copies, so that saving in the walk writes only into its own folder.
    void openCopies(ZentalyProgram &program, int count)
    {
        QStringList copies;
        for (int i = 0; i < count; ++i)
            copies << copyOfFixture();
        program.controller().openFiles(copies);
    }

private:
    int below(int bound) { return bound > 0 ? int(_random.bounded(quint32(bound))) : 0; }
    bool chance(int percent) { return below(100) < percent; }

    template<class T>
    T pick(const QList<T> &list)
    {
        return list.at(below(int(list.size())));
    }

    QString copyOfFixture()
    {
        const QString source = pick(_fixtures);
        const QString copy = _folder.filePath(
            QStringLiteral("%1-%2").arg(++_copies).arg(QFileInfo(source).fileName()));
        QFile::copy(source, copy);
        QFile(copy).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return copy;
    }

    // Each step is a timer of its own, set before the step acts: Qt fires
    // no timer again while its own handler runs, and a step that opens a
    // dialog or menu runs a loop of its own, in which the next step has to
    // come to answer it.
    void scheduleStep(int milliseconds)
    {
        QTimer::singleShot(milliseconds, &_context, [this] { step(); });
    }

    void step()
    {
        QWidget *popup = QApplication::activePopupWidget();
        QWidget *modal = QApplication::activeModalWidget();
        if (_ended)
            return;
        if (_stepsLeft <= 0 || _deadline.hasExpired()) {
            // Whatever is still open is closed on the way out, also what an
            // event already queued opens after this (the question that ends
            // a long export): the walk looks again until its loop has ended.
            if (popup || modal)
                dismiss(popup ? popup : modal);
            _done.quit();
            scheduleStep(popup || modal ? 0 : 20);
            return;
        }
        // A step that opened a dialog or menu is still running beneath this
        // one: here only that dialog or menu is answered.
        if (_depth > 0 && !popup && !modal) {
            scheduleStep(5);
            return;
        }
        scheduleStep(0);
        --_stepsLeft;
        ++_taken;
        ++_depth;
        if (_depth > 8 && (popup || modal))
            dismiss(popup ? popup : modal);
        else if (popup)
            answerPopup(popup);
        else if (modal)
            answerDialog(modal);
        else
            actOnAWindow();
        --_depth;
    }

    // A message box without a cancel button refuses to close: a dialog is
    // rejected instead, which always ends its loop.
    static void dismiss(QWidget *window)
    {
        if (auto *dialog = qobject_cast<QDialog *>(window))
            dialog->reject();
        else
            window->close();
    }

    void answerPopup(QWidget *popup)
    {
        if (chance(40)) {
            popup->close();
            return;
        }
        for (int i = below(4); i >= 0; --i)
            QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, chance(70) ? Qt::Key_Return : Qt::Key_Escape);
    }

    void answerDialog(QWidget *dialog)
    {
        const int roll = below(100);
        if (roll >= 95) {
            closeAWindowUnder(dialog);
        } else if (roll < 35) {
            QTest::keyClick(dialog, Qt::Key_Escape);
        } else if (roll < 55) {
            QTest::keyClick(dialog, Qt::Key_Return);
        } else if (roll < 70) {
            typeInto(dialog);
        } else {
            QList<QAbstractButton *> buttons;
            for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
                if (button->isVisible() && button->isEnabled())
                    buttons.append(button);
            }
            if (buttons.isEmpty())
                QTest::keyClick(dialog, Qt::Key_Escape);
            else
                pick(buttons)->click();
        }
        // A dialog that a walk cannot leave would hold it for good.
        if (++_answersInARow > 30) {
            if (QWidget *modal = QApplication::activeModalWidget())
                dismiss(modal);
            _answersInARow = 0;
        }
    }

    // A window closed while a dialog is up: the dialog's own window (its
    // sheets and panels, and the dialogs those opened, go with it) or
    // another. The dialog's code may still be waiting for its answer.
    void closeAWindowUnder(QWidget *dialog)
    {
        const QList<QWidget *> windows = _program->controller().documentWindows();
        if (windows.isEmpty())
            return;
        QWidget *owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
        while (owner && !windows.contains(owner))
            owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
        (owner && chance(75) ? owner : pick(windows))->close();
    }

    void typeInto(QWidget *window)
    {
        static const QStringList words { QStringLiteral("Plan"), QStringLiteral("ab"),
            QStringLiteral("Zürich 東京"), QStringLiteral("2"), QStringLiteral("Readers") };
        QPointer<QWidget> target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        // One event a character, each with its text: the words are not all ASCII.
        for (const QChar character : pick(words)) {
            if (!target)
                return;
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(character), {});
            if (target)
                QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(character), {});
        }
    }

    void actOnAWindow()
    {
        _answersInARow = 0;
        KPAppController &controller = _program->controller();
        const QList<QWidget *> windows = controller.documentWindows();
        if (windows.isEmpty() || (windows.size() < 6 && chance(4))) {
            controller.openFiles({ copyOfFixture() });
            return;
        }
        QWidget *window = pick(windows);
        window->activateWindow();
        window->raise();
        const int roll = below(100);
        if (roll < 55) {
            const QList<QAction *> commands = commandsOf(window);
            if (!commands.isEmpty()) {
                QAction *command = pick(commands);
                command->trigger();
            }
        } else if (roll < 75) {
            pressKey(window);
        } else if (roll < 93) {
            clickSomewhere(window);
        } else if (roll < 96) {
            typeInto(window);
        } else {
            window->close();
        }
    }

    void pressKey(QWidget *window)
    {
        struct Key
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        };
        static const QList<Key> keys { { Qt::Key_Tab, {} }, { Qt::Key_Return, {} },
            { Qt::Key_Backspace, {} }, { Qt::Key_Delete, {} }, { Qt::Key_Escape, {} },
            { Qt::Key_Left, {} }, { Qt::Key_Right, {} }, { Qt::Key_Up, {} }, { Qt::Key_Down, {} },
            { Qt::Key_Space, {} }, { Qt::Key_F2, {} }, { Qt::Key_A, Qt::ControlModifier },
            { Qt::Key_Z, Qt::ControlModifier }, { Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier },
            { Qt::Key_S, Qt::ControlModifier }, { Qt::Key_W, Qt::ControlModifier },
            { Qt::Key_Insert, {} }, { Qt::Key_Return, Qt::ShiftModifier } };
        const Key key = pick(keys);
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        QTest::keyClick(target, key.key, key.modifiers);
    }

    void clickSomewhere(QWidget *window)
    {
        QList<QWidget *> visible { window };
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (child->isVisible() && child->width() > 2 && child->height() > 2)
                visible.append(child);
        }
        QWidget *widget = pick(visible);
        const QPoint point(below(widget->width()), below(widget->height()));
        const int roll = below(10);
        if (roll < 6)
            QTest::mouseClick(widget, Qt::LeftButton, {}, point);
        else if (roll < 8)
            QTest::mouseDClick(widget, Qt::LeftButton, {}, point);
        else
            QTest::mouseClick(widget, Qt::RightButton, {}, point);
    }

    QRandomGenerator _random;
    int _stepsLeft;
    int _taken = 0;
    QDeadlineTimer _deadline;
    QStringList _fixtures;
    QTemporaryDir _folder;
    QString _previousFolder;
    int _copies = 0;
    int _answersInARow = 0;
    bool _ended = false;
    int _depth = 0;
    QEventLoop _done;
    QObject _context;
    ZentalyProgram *_program = nullptr;
};

int setting(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

QStringList fixtures()
{
    return { QStringLiteral(ZT_SOURCE_DIR "/resources/samples/Sample.ztdx"),
        QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"),
        QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx") };
}

} // namespace

TEST(Soak, RandomWalkOverSeveralWindows)
{
    // Seeds take all 32 bits: read as an int, half of them would not replay.
    bool given = false;
    const quint32 seed = qEnvironmentVariable("ZT_SOAK_SEED").toUInt(&given);
    const quint32 used = given ? seed : QRandomGenerator::system()->generate();
    std::cerr << "Soak walk with seed " << used << " (replay it with ZT_SOAK_SEED=" << used
              << ")" << std::endl;
    Walk walk(used, setting("ZT_SOAK_STEPS", 250), setting("ZT_SOAK_SECONDS", 0), fixtures());
    walk.confine();
    {
        ZentalyProgram program;
        program.controller().applicationWillFinishLaunching();
        walk.openCopies(program, 3);
        program.controller().applicationDidFinishLaunching();
        walk.run(program);
    }
    std::cerr << "Soak walk with seed " << used << " took " << walk.stepsTaken() << " steps"
              << std::endl;
    EXPECT_GT(walk.stepsTaken(), 0);
    // The application object keeps the program alive when an exception
    // leaves an event handler; the walk still counts that as a fault.
    EXPECT_EQ(KPApplication::failedEventCount(), 0) << "an action failed with an exception";
}
