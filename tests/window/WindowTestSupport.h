#pragma once

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "platform/RunLoop.h"
#include "scheduling/KPSchedulingSetup.h"
#include "window/KPWindowController.h"

#include <QAbstractAnimation>
#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSplitter>
#include <QTest>
#include <gtest/gtest.h>

namespace windowtest {

inline std::shared_ptr<KPBranchNode> branchTitled(const QString &title)
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setTitle(title);
    return branch;
}

inline QStringList titles(const KPBranchNode::BranchList &branches)
{
    QStringList list;
    for (const auto &branch : branches)
        list << branch->title();
    return list;
}

inline KPBranchNode *branchTitledIn(KPDocumentNode *node, const QString &title)
{
    for (KPBranchNode *branch : node->allBranches()) {
        if (branch->title() == title)
            return branch;
    }
    return nullptr;
}

// What a user does between two commands: the document closes its undo
// group once the run loop has been idle for a moment. The run loop's clock
// is moved on by that moment rather than waited out, so the step closes at
// once, with whatever deferred work was due by then, in the order it came
// due (work a request asks for meanwhile runs in the same move, without the
// events between). Qt's own short timers (a chart's reload, a pane's delayed
// update) still take real time, so they get it; a page's answer over the
// web channel and animations are not waited for: a test that needs them
// runs the loop in real time.
// How long the user pauses: long enough for the undo step to close.
inline constexpr double pauseSeconds = KPDocumentNode::undoGroupingDelay + 0.05;

inline void pauseBetweenEdits()
{
    // The edit's own queued work lands first, as it would while the user
    // moves to the next command.
    QTest::qWait(0);
    {
        platform::RunLoop::ManualTime clock;
        clock.advance(pauseSeconds);
    }
    QTest::qWait(120);
    // On a busy machine the wait can end before it handled a timer that is
    // due by now.
    QCoreApplication::processEvents();
}

// The same pause waited out, for what the run loop's clock does not move:
// a page's answers over the web channel, a page loading.
inline void pauseInRealTime()
{
    platform::RunLoop::runFor(pauseSeconds);
}

// Each menu once: a menu filled as it opens makes its items again each time.
inline void collect(QMenu *menu, QList<QAction *> &into, QSet<QMenu *> &opened)
{
    if (opened.contains(menu))
        return;
    opened.insert(menu);
    // Menus filled as they open are filled now.
    Q_EMIT menu->aboutToShow();
    for (QAction *action : menu->actions()) {
        if (action->menu())
            collect(action->menu(), into, opened);
        else if (!action->objectName().isEmpty() && !into.contains(action))
            into.append(action);
    }
}

// Ends the modes a command may leave the window in, as a user who changes
// their mind does: a brainstorm begun is ended before its first topic's
// step closes, and a presentation left, which must leave the document as
// it was.
inline void endWindowModes(KPWindowController &controller)
{
    if (controller.isBrainStormMode())
        controller.endBrainStorm();
    if (controller.isPresentationMode())
        controller.togglePresentationMode(nullptr);
}

inline void turnRunLoop()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    platform::RunLoop::runFor(0.01);
}

// The menu-bar item of a window command as the user finds it: its menu
// opened, so it is vetted, then its text.
inline QString vettedMenuText(KPWindowController &controller, const char *name)
{
    QAction *item = controller.actionNamed(QString::fromLatin1(name));
    if (!item)
        return {};
    turnRunLoop();
    for (QAction *menu : controller.window()->menuBar()->actions()) {
        if (menu->menu() && menu->menu()->actions().contains(item))
            Q_EMIT menu->menu()->aboutToShow();
    }
    return item->text();
}

// Fades (the overview, sticky notes) run on Qt's animation clock, not the run
// loop's: what the user sees is what is left once they have ended.
inline void waitForFades()
{
    QTest::qWaitFor(
        [] {
            for (QWidget *top : QApplication::topLevelWidgets())
                for (const QAbstractAnimation *fade : top->findChildren<QAbstractAnimation *>())
                    if (fade->state() == QAbstractAnimation::Running)
                        return false;
            return true;
        },
        1000);
}

// Presses the left button at one point of a widget, moves to another with
// the button held (QTest moves carry no buttons) and lets go there.
inline void dragWithLeftButton(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, widget->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, to);
    turnRunLoop();
}

// Drags a splitter's first divider by an offset along its orientation, as
// the user's mouse does.
inline void dragSplitter(QSplitter *split, int offset)
{
    QSplitterHandle *handle = split->handle(1);
    const QPoint from = handle->rect().center();
    dragWithLeftButton(handle, from,
        split->orientation() == Qt::Horizontal ? from + QPoint(offset, 0)
                                               : from + QPoint(0, offset));
}

// Opens the controller's window on the document, as the application shows a
// document it opened.
inline ::testing::AssertionResult showWindowOn(KPWindowController &controller, KPDocument &document)
{
    controller.setDocument(&document);
    QMainWindow *window = controller.window();
    // The test's own frame rather than the zoom a window opens with.
    window->setWindowState(Qt::WindowNoState);
    window->resize(900, 640);
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return ::testing::AssertionFailure() << "the window never showed";
    return ::testing::AssertionSuccess();
}

// A document read with warnings offers them in a sheet once its window
// shows; the user leaves them for later ("Don't Review").
inline ::testing::AssertionResult leaveWarningsForLater(QWidget *window)
{
    QMessageBox *sheet = nullptr;
    if (!QTest::qWaitFor([&] {
            sheet = window->findChild<QMessageBox *>(QStringLiteral("KPDocumentWarningsSheet"));
            return sheet && sheet->isVisible();
        }))
        return ::testing::AssertionFailure() << "no warnings sheet";
    for (QAbstractButton *button : sheet->buttons()) {
        if (sheet->buttonRole(button) == QMessageBox::RejectRole)
            button->click();
    }
    // The window manager gives the window the keyboard back; offscreen the
    // test does.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return ::testing::AssertionFailure() << "the window never got the keyboard back";
    turnRunLoop();
    return ::testing::AssertionSuccess();
}

// Counts the warnings logged while it lives.
class WarningCounter
{
public:
    WarningCounter()
    {
        count = 0;
        previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &, const QString &) {
                if (type == QtWarningMsg)
                    ++count;
            });
    }
    ~WarningCounter() { qInstallMessageHandler(previous); }
    static inline int count = 0;

private:
    QtMessageHandler previous;
};

// A window on a document of one root topic "Root" with the sub-topics "A"
// (holding "A1") and "B".
class WindowTest : public ::testing::Test
{
protected:
    KPDocument document;
    std::shared_ptr<KPBranchNode> root = branchTitled(QStringLiteral("Root"));
    std::shared_ptr<KPBranchNode> a = branchTitled(QStringLiteral("A"));
    std::shared_ptr<KPBranchNode> a1 = branchTitled(QStringLiteral("A1"));
    std::shared_ptr<KPBranchNode> b = branchTitled(QStringLiteral("B"));
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();

    void SetUp() override
    {
        KPSchedulingSetup::install();
        ASSERT_TRUE(document.initWithType(KPDocument::ZentalyDocumentType, nullptr));
        document.documentNode()->addRootBranch(root);
        root->insertBranch(a, -1);
        a->insertBranch(a1, -1);
        root->insertBranch(b, -1);
        document.documentNode()->undoSaveState({});
        controller->setDocument(&document);
        ASSERT_TRUE(controller->layoutContext());
    }
    void TearDown() override { controller.reset(); }
    KPDocumentNode *node() const { return document.documentNode(); }
    void select(std::initializer_list<KPNode *> nodes)
    {
        controller->setSelection(KPSelection::selectionWithArray(QList<KPNode *>(nodes)));
    }
    KPNode *selected() const { return controller->selection()->firstNode(); }
};

} // namespace windowtest
