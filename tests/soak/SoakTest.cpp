// A seeded random walk over the whole program: several documents open in
// windows of their own, and on them the commands of the menus and toolbars,
// keys, clicks and double clicks anywhere in a window, closing and opening
// windows (also while one of their dialogs is up), and whatever dialogs,
// sheets and menus all that brings up, answered at random. The walk also
// goes into the tools and editors a window opens over itself (a topic's
// comment note, its attachments list, the in-place outline, the title
// editors, the cells of the outline and of the Gantt table, the fields of
// the task and project sheets, a date field's picker) and works in them:
// texts each field reads and texts none may read, the context menu of the
// text with each of its items, Return, Escape, Tab, a click beside them, and
// the alerts a refused entry raises. Under the sanitized build any memory
// error, leak, crash or uncaught exception ends the program and fails the test; the seed it prints
// replays the walk.
//
//   ZT_SOAK_SEED     the walk to take (else a fresh one)
//   ZT_SOAK_STEPS    how many steps (250)
//   ZT_SOAK_SECONDS  stop earlier, after this long (no limit)
#include "ZentalyProgram.h"

#include "app/KPApplication.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentController.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPAttachmentsTool.h"
#include "views/KPInplaceOutlineTool.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineMapView.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"
#include "widgets/QNDateTimeField.h"
#include "widgets/QNDateTimePicker.h"
#include "widgets/QNDateTimePickerWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QUrl>
#include <QWindow>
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

// What the walk types into titles, notes, cells and fields: texts each kind
// of field reads, dates before a project's start and beyond the range a task
// may take, numbers followed by more than a number, and lists of links.
const QStringList &entryTexts()
{
    static const QStringList texts { QStringLiteral("Plan"), QStringLiteral("Zürich 東京"),
        QStringLiteral("3"), QStringLiteral("2d"), QStringLiteral("1w 2d"), QStringLiteral("50%"),
        QStringLiteral("12"), QStringLiteral("1 Mar 2027"), QStringLiteral("31 Dec 2049"),
        QStringLiteral("-5"), QStringLiteral("1 Dec 2026"), QStringLiteral("1 Jan 1990"),
        QStringLiteral("1 Jan 1900"), QStringLiteral("1 Jan 2050"), QStringLiteral("3/35/2024"),
        QStringLiteral("250%"), QStringLiteral("-5%"), QStringLiteral("1.5x"),
        QStringLiteral("3 days 4"), QStringLiteral("0.0000001d"), QStringLiteral("-3d"),
        QStringLiteral("1e400"), QString(10000, QLatin1Char('9')), QString(),
        QStringLiteral("days"), QStringLiteral("2FS+2x"), QStringLiteral("1;2;3") };
    return texts;
}

// The offscreen platform activates every window it shows but a tooltip,
// the date picker's panel too, which never takes the activation on a
// desktop (taking it, it would end the field's editing as it opens): its
// native window is shown as a tooltip's.
class PickerPanelsStayInactive : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show) {
            auto *panel = qobject_cast<QNDateTimePickerWindow *>(watched);
            if (QWindow *window = panel ? panel->windowHandle() : nullptr)
                window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::ToolTip);
        }
        return false;
    }
};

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
        QCoreApplication::instance()->installEventFilter(&_panels);
        scheduleStep(0);
        _done.exec();
        _ended = true;
        QCoreApplication::instance()->removeEventFilter(&_panels);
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
        // What the walk went into is worked in while nothing stands over it.
        QWidget *tool = openTool();
        const bool reachable
            = tool && (popup ? tool->window() == popup : !modal || tool->window() == modal);
        if (_depth > 8 && (popup || modal))
            dismiss(popup ? popup : modal);
        else if (reachable && chance(65))
            workIn(tool);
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
        if (auto *menu = qobject_cast<QMenu *>(popup); menu && chance(50)) {
            chooseInMenu(menu);
            return;
        }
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

    // A click in the whole menu's chosen item, where the user clicks it: an
    // item with a menu of its own opens that one.
    void chooseInMenu(QMenu *menu)
    {
        QList<QAction *> items;
        for (QAction *action : menu->actions()) {
            if (!action->isSeparator() && action->isVisible() && action->isEnabled()
                && !leavesTheProgram().contains(action->objectName()))
                items.append(action);
        }
        const QRect at = items.isEmpty() ? QRect() : menu->actionGeometry(pick(items));
        if (at.isEmpty())
            QTest::keyClick(menu, Qt::Key_Escape);
        else
            click(menu, at.center());
    }

    void typeInto(QWidget *window)
    {
        static const QStringList words { QStringLiteral("Plan"), QStringLiteral("ab"),
            QStringLiteral("Zürich 東京"), QStringLiteral("2"), QStringLiteral("Readers") };
        type(QApplication::focusWidget() ? QApplication::focusWidget() : window, pick(words));
    }

    // One event a character, each with its text: the texts are not all ASCII.
    static void type(QWidget *widget, const QString &text)
    {
        QPointer<QWidget> target = widget;
        for (const QChar character : text) {
            if (!target)
                return;
            QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(character), {});
            if (target)
                QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(character), {});
        }
    }

    // A press and release at a point of a widget, through its window as the
    // desktop delivers them: the widget under the pointer gets them, a menu
    // or pop-up above closes first.
    static void click(
        QWidget *widget, QPoint at, Qt::MouseButton button = Qt::LeftButton, bool twice = false)
    {
        QWidget *window = widget->window();
        QWindow *handle = window->windowHandle();
        if (!handle)
            return;
        const QPoint inWindow = widget->mapTo(window, at);
        if (twice)
            QTest::mouseDClick(handle, button, {}, inWindow);
        else
            QTest::mouseClick(handle, button, {}, inWindow);
    }

    // The window the walk works in has the keyboard, as the desktop gives
    // it to the window the user clicks into; the offscreen platform would
    // only do so once events run.
    static void activate(QWidget *window)
    {
        if (window->windowType() != Qt::Popup && QApplication::activeWindow() != window)
            QApplication::setActiveWindow(window);
    }

    QPoint somewhereIn(const QWidget *widget)
    {
        return { below(widget->width()), below(widget->height()) };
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
        if (roll < 48) {
            const QList<QAction *> commands = commandsOf(window);
            if (!commands.isEmpty()) {
                QAction *command = pick(commands);
                command->trigger();
            }
        } else if (roll < 60) {
            openATool(window);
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

    // Tools and editors -------------------------------------------------------------------------

    // What the walk works in now, if anything is open: the field or cell
    // editor it went into, else the current tool's text, list or outline.
    QWidget *openTool() const
    {
        if (_field && _field->isVisible() && _field->isEnabled())
            return _field;
        KPTool *tool = KPToolManager::sharedManager().currentTool();
        if (!tool)
            return nullptr;
        QWidget *widget = tool->textView();
        if (auto *list = qobject_cast<KPAttachmentsTool *>(tool))
            widget = list->matrix();
        else if (auto *outline = qobject_cast<KPInplaceOutlineTool *>(tool))
            widget = outline->outlineView();
        return widget && widget->isVisible() ? widget : nullptr;
    }

    // The keys go where the keyboard is, when that is in the tool.
    static QWidget *keysTarget(QWidget *tool)
    {
        QWidget *focus = QApplication::focusWidget();
        return focus && (focus == tool || tool->isAncestorOf(focus)) ? focus : tool;
    }

    void workIn(QWidget *tool)
    {
        if (auto *outline = qobject_cast<QTreeView *>(tool); outline && chance(60)) {
            editACell(outline);
            return;
        }
        activate(tool->window());
        QPointer<QWidget> target = keysTarget(tool);
        const int roll = below(100);
        if (roll < 20) {
            // Its context menu, which the steps after this answer.
            click(tool, somewhereIn(tool), Qt::RightButton);
        } else if (roll < 45) {
            enterText(target);
        } else if (roll < 58) {
            if (chance(30))
                QTest::keyClick(target, Qt::Key_Down);
            if (target)
                QTest::keyClick(target, Qt::Key_Return);
        } else if (roll < 68) {
            QTest::keyClick(target, Qt::Key_Escape);
        } else if (roll < 73) {
            QTest::keyClick(target, Qt::Key_Tab);
        } else if (roll < 86) {
            if (!clickInThePicker())
                click(tool, somewhereIn(tool));
        } else {
            clickBeside(tool);
        }
    }

    // Over what the field holds, or after it; a text too long to type is pasted.
    void enterText(QWidget *field)
    {
        QPointer<QWidget> target = field;
        const QString text = pick(entryTexts());
        if (chance(70) || text.isEmpty())
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        if (!target)
            return;
        if (text.isEmpty()) {
            QTest::keyClick(target, Qt::Key_Delete);
        } else if (text.size() > 100) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        } else {
            type(target, text);
        }
    }

    // A click on one of the date picker's controls, while it shows.
    bool clickInThePicker()
    {
        QNDateTimePicker *picker = QNDateTimePicker::sharedPicker();
        QNDateTimePickerWindow *panel = picker->isAttached() ? picker->pickerWindow() : nullptr;
        if (!panel || !panel->isVisible())
            return false;
        QList<QWidget *> controls { panel };
        for (QWidget *child : panel->findChildren<QWidget *>()) {
            if (child->isVisible() && child->isEnabled() && child->width() > 2
                && child->height() > 2)
                controls.append(child);
        }
        QWidget *control = pick(controls);
        click(control, somewhereIn(control));
        return true;
    }

    // A click elsewhere in the tool's window, or for a pop-up in a document
    // window beneath it.
    void clickBeside(QWidget *tool)
    {
        QWidget *window = tool->window();
        if (window->windowType() == Qt::Popup) {
            const QList<QWidget *> windows = _program->controller().documentWindows();
            if (windows.isEmpty())
                return;
            window = pick(windows);
        }
        QList<QWidget *> others { window };
        for (QWidget *child : window->findChildren<QWidget *>()) {
            if (child->isVisible() && child->width() > 2 && child->height() > 2 && child != tool
                && !tool->isAncestorOf(child) && !child->visibleRegion().isEmpty())
                others.append(child);
        }
        QWidget *other = pick(others);
        click(other, somewhereIn(other));
    }

    QAction *commandNamed(QWidget *window, const QString &name)
    {
        for (QAction *command : commandsOf(window)) {
            if (command->objectName() == name)
                return command;
        }
        return nullptr;
    }

    // Through the View menu; false once the window is gone or has no such layout.
    bool showLayout(QWidget *window, qint32 tag)
    {
        QPointer<QWidget> alive = window;
        for (QAction *view : commandsOf(window)) {
            if (view->objectName() == QLatin1String("switchToView")
                && view->data().toInt() == tag) {
                if (!view->isChecked())
                    view->trigger();
                return alive;
            }
        }
        return false;
    }

    void openATool(QWidget *window)
    {
        activate(window);
        switch (below(8)) {
        case 0:
            openTheNote(window);
            break;
        case 1:
            openTheAttachments(window);
            break;
        case 2:
            openTheInplaceOutline(window);
            break;
        case 3:
            editATitle(window);
            break;
        case 4:
            editACellIn(window, KPDocumentLayoutOutline);
            break;
        case 5:
            editACellIn(window, KPDocumentLayoutGantt);
            break;
        case 6:
            goIntoASheet(window, false);
            break;
        default:
            goIntoADateField(window);
            break;
        }
    }

    // The window's map (the map layouts' or the classic timeline's), laid out.
    static KPMindMapView *mapOf(QWidget *window)
    {
        for (KPMindMapView *map : window->findChildren<KPMindMapView *>()) {
            if (map->isVisible() && map->layoutContext() && map->layoutContext()->document()) {
                map->layoutContext()->performLayoutIfNeeded();
                return map;
            }
        }
        return nullptr;
    }

    struct Shown
    {
        KPBranchNode *topic;
        QPoint at;
    };
    using Part = KPLayoutCell *(*)(KPBranchCell *);

    // The topics whose cell, or the part of it given, shows in the map,
    // with the middle of what shows.
    static QList<Shown> shownTopics(KPMindMapView *map, Part part = nullptr)
    {
        QList<Shown> shown;
        KPLayoutContext *context = map->layoutContext();
        for (KPBranchNode *topic : context->document()->allBranches()) {
            KPBranchCell *cell = context->branchCellForNode(topic);
            KPLayoutCell *target = cell && part ? part(cell) : cell;
            if (const auto at = shownAt(map, target))
                shown.append({ topic, *at });
        }
        return shown;
    }

    static std::optional<QPoint> shownAt(KPMindMapView *map, KPLayoutCell *cell)
    {
        if (!cell)
            return std::nullopt;
        KPLayoutContext *context = map->layoutContext();
        const QPoint at
            = map->widgetRectFromView(context->convertRectFromCell(cell->bounds(), cell))
                  .center()
                  .toPoint();
        if (!map->visibleRegion().contains(at))
            return std::nullopt;
        return at;
    }

    // A click on a topic's comment mark, or Insert > Comment on a topic without one.
    void openTheNote(QWidget *window)
    {
        QPointer<KPMindMapView> map = mapOf(window);
        if (!map)
            return;
        const QList<Shown> marks
            = shownTopics(map, [](KPBranchCell *cell) { return cell->commentCell(); });
        if (!marks.isEmpty() && chance(70)) {
            click(map, pick(marks).at);
            return;
        }
        const QList<Shown> topics = shownTopics(map);
        if (topics.isEmpty())
            return;
        click(map, pick(topics).at);
        if (QAction *command = map ? commandNamed(window, QStringLiteral("addComment")) : nullptr)
            command->trigger();
    }

    // A click on a topic's attachments mark; a topic is given a link first
    // (Insert > Hyperlink, answered by the steps after this) when none shows one.
    void openTheAttachments(QWidget *window)
    {
        QPointer<KPMindMapView> map = mapOf(window);
        if (!map)
            return;
        const Part mark = [](KPBranchCell *cell) { return cell->attachmentsCell(); };
        QList<Shown> marks = shownTopics(map, mark);
        if (marks.isEmpty()) {
            const QList<Shown> topics = shownTopics(map);
            if (topics.isEmpty())
                return;
            click(map, pick(topics).at);
            if (QAction *command
                = map ? commandNamed(window, QStringLiteral("attachHyperlink")) : nullptr)
                command->trigger();
            if (!map || !map->isVisible() || !map->layoutContext())
                return;
            map->layoutContext()->performLayoutIfNeeded();
            marks = shownTopics(map, mark);
        }
        if (!marks.isEmpty())
            click(map, pick(marks).at);
    }

    // The classic timeline with its levels shown (the Document pane's Show
    // levels), then a click on a topic's outline mark.
    void openTheInplaceOutline(QWidget *window)
    {
        if (!showLayout(window, KPDocumentLayoutTimeline))
            return;
        QPointer<KPMindMapView> map = mapOf(window);
        if (!map || !map->layoutContext()->isTimelineLayout())
            return;
        PMDocumentStyle &style = map->layoutContext()->documentStyle();
        if (!style.documentLayoutTimelineLevelDisplay())
            style.setDocumentLayoutTimelineLevelDisplay(true);
        if (!map)
            return;
        map->layoutContext()->performLayoutIfNeeded();
        const QList<Shown> marks
            = shownTopics(map, [](KPBranchCell *cell) { return cell->outlineCell(); });
        if (!marks.isEmpty())
            click(map, pick(marks).at);
    }

    // A topic or a floating text chosen by a click, then F2 or a typed
    // letter opens its title editor.
    void editATitle(QWidget *window)
    {
        QPointer<KPMindMapView> map = mapOf(window);
        if (!map)
            return;
        QList<QPoint> shown;
        KPLayoutContext *context = map->layoutContext();
        if (chance(25)) {
            for (const auto &text : context->document()->comments()) {
                if (const auto at = shownAt(map, context->cellForNode(text.get())))
                    shown.append(*at);
            }
        }
        if (shown.isEmpty()) {
            for (const Shown &topic : shownTopics(map))
                shown.append(topic.at);
        }
        if (shown.isEmpty())
            return;
        click(map, pick(shown));
        if (!map)
            return;
        if (chance(50))
            QTest::keyClick(map, Qt::Key_F2);
        else
            type(map, QStringLiteral("P"));
    }

    void editACellIn(QWidget *window, qint32 layout)
    {
        QPointer<QWidget> alive = window;
        if (!showLayout(window, layout) || !alive)
            return;
        if (QTreeView *table = tableOf(window))
            editACell(table);
    }

    // The window's outline or task table, as it shows now.
    QTreeView *tableOf(QWidget *window)
    {
        QList<QTreeView *> tables;
        for (KPOutlineMapView *table : window->findChildren<KPOutlineMapView *>()) {
            if (table->isVisible() && !table->visibleRegion().isEmpty())
                tables.append(table);
        }
        return tables.isEmpty() ? nullptr : pick(tables);
    }

    // A cell of a row and a column that show, scrolled to; where it shows
    // in the table's viewport, if it does.
    std::optional<QPoint> aCellOf(QTreeView *view)
    {
        QAbstractItemModel *model = view->model();
        if (!model)
            return std::nullopt;
        QList<QModelIndex> rows;
        QList<QModelIndex> parents { QModelIndex() };
        while (!parents.isEmpty() && rows.size() < 300) {
            const QModelIndex parent = parents.takeFirst();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                rows.append(index);
                if (view->isExpanded(index))
                    parents.append(index);
            }
        }
        QList<int> columns;
        for (int column = 0; column < model->columnCount(); ++column) {
            if (!view->isColumnHidden(column) && view->columnWidth(column) > 4)
                columns.append(column);
        }
        if (rows.isEmpty() || columns.isEmpty())
            return std::nullopt;
        const QModelIndex row = pick(rows);
        const QModelIndex cell = model->index(row.row(), pick(columns), row.parent());
        view->scrollTo(cell);
        const QPoint at = view->visualRect(cell).center();
        if (!view->viewport()->rect().contains(at))
            return std::nullopt;
        return at;
    }

    // A cell clicked and double-clicked as the user opens its editor (some
    // open a sheet instead); the walk works in the editor next, and now and
    // then types into it at once.
    void editACell(QTreeView *view)
    {
        const auto at = aCellOf(view);
        if (!at)
            return;
        QPointer<QTreeView> alive = view;
        click(view->viewport(), *at);
        if (alive)
            click(view->viewport(), *at, Qt::LeftButton, true);
        QWidget *focus = QApplication::focusWidget();
        if (!alive || !focus || !alive->viewport()->isAncestorOf(focus))
            return;
        _field = focus;
        if (chance(50))
            enterText(focus);
    }

    // The project sheet, or the task sheet of a task clicked in the Gantt
    // table; then one of the sheet's fields (its date fields only, when asked).
    void goIntoASheet(QWidget *window, bool dates)
    {
        QPointer<QWidget> alive = window;
        const bool task = chance(50);
        if (task) {
            if (!showLayout(window, KPDocumentLayoutGantt))
                return;
            QTreeView *table = tableOf(window);
            const auto at = table ? aCellOf(table) : std::nullopt;
            if (!at)
                return;
            click(table->viewport(), *at);
        }
        QAction *command = alive
            ? commandNamed(window,
                task ? QStringLiteral("showTaskInfo") : QStringLiteral("showProjectSettings"))
            : nullptr;
        if (!command)
            return;
        command->trigger();
        if (QWidget *sheet = QApplication::activeModalWidget())
            goIntoAField(sheet, dates);
    }

    // A date field of the window (the sidebar's) or of a sheet.
    void goIntoADateField(QWidget *window)
    {
        if (chance(50) && goIntoAField(window, true))
            return;
        goIntoASheet(window, true);
    }

    // A field that takes typing, clicked into; the walk works there next.
    bool goIntoAField(QWidget *within, bool dates)
    {
        QList<QLineEdit *> fields;
        const auto usable = [](QLineEdit *line) {
            return line && line->isVisible() && line->isEnabled() && !line->isReadOnly()
                && !line->visibleRegion().isEmpty();
        };
        if (dates) {
            for (QNDateTimeField *date : within->findChildren<QNDateTimeField *>()) {
                if (usable(date->field()))
                    fields.append(date->field());
            }
        } else {
            for (QLineEdit *line : within->findChildren<QLineEdit *>()) {
                if (usable(line))
                    fields.append(line);
            }
        }
        if (fields.isEmpty())
            return false;
        QPointer<QLineEdit> field = pick(fields);
        click(field, somewhereIn(field));
        if (!field)
            return true;
        _field = field.data();
        if (chance(50))
            enterText(field);
        return true;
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
    // The field or cell editor the walk went into last.
    QPointer<QWidget> _field;
    PickerPanelsStayInactive _panels;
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
