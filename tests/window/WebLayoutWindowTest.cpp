#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "dates/QNDateTime.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentLayout.h"
#include "styles/PMDocumentStyle.h"
#include "platform/UndoManager.h"
#include "views/KPLocalPasteboardTypes.h"
#include "views/KPZoomViewController.h"
#include "webhost/KPHtmlLayoutView.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"
#include "webhost/document/ZTHostAPI.h"
#include "window/KPDocumentFooterController.h"
#include "window/KPViewsLayoutManager.h"

#include <QAction>
#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>

using namespace windowtest;

namespace {

bool waitUntil(const std::function<bool()> &done, int milliseconds = 20000)
{
    const QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// What a script run in the page answers, as text.
QString textOf(ZTHostAPI *api, const QString &script)
{
    QString text;
    bool done = false;
    api->jsEval(script, [&](const QVariant &value, const QString &) {
        text = value.toString();
        done = true;
    });
    waitUntil([&] { return done; });
    return text;
}

// An icon library of two groups, the first allowing one icon per topic.
class TwoGroupIcons : public KPDocumentIconsStorage
{
public:
    bool hasIconForName(const QString &) override { return true; }
    QByteArray loadDataIconForFileName(const QString &, QString *) override { return {}; }
    QStringList groups() const override { return { QStringLiteral("priority"), QStringLiteral("marks") }; }
    std::optional<QStringList> namesForGroup(const QString &group) const override
    {
        if (group == QStringLiteral("priority"))
            return QStringList { QStringLiteral("prio1"), QStringLiteral("prio2") };
        return QStringList { QStringLiteral("star") };
    }
    QString titleForGroup(const QString &group) const override { return group == QStringLiteral("priority") ? QStringLiteral("Priority") : QStringLiteral("Marks"); }
    bool isExclusiveGroup(const QString &group) const override { return group == QStringLiteral("priority"); }
    QString toolTipForName(const QString &name) const override { return QStringLiteral("Tip ") + name; }
};

class WebLayoutWindowTest : public WindowTest
{
protected:
    // Switches the shown window to a layout a page draws and waits for it.
    KPHtmlLayoutView *showPage(qint32 tag)
    {
        controller->setDocumentLayout(tag);
        auto *web = qobject_cast<KPHtmlLayoutView *>(controller->documentView());
        if (!web || !waitUntil([web] { return web->api() && web->api()->viewReady(); }))
            return nullptr;
        return web;
    }
    QMenu *viewMenu() const
    {
        for (QAction *item : controller->window()->menuBar()->actions()) {
            if (item->menu() && item->text() == QStringLiteral("&View"))
                return item->menu();
        }
        return nullptr;
    }
    // The View menu's page commands as it opens: their names.
    QStringList pageCommands()
    {
        QMenu *view = viewMenu();
        Q_EMIT view->aboutToShow();
        QStringList names;
        for (QAction *item : view->findChild<QMenu *>(QStringLiteral("pageCommands"))->actions()) {
            if (!item->isSeparator())
                names << item->objectName();
        }
        return names;
    }
    QAction *pageCommand(const QString &name)
    {
        QMenu *view = viewMenu();
        Q_EMIT view->aboutToShow();
        for (QAction *item : view->findChild<QMenu *>(QStringLiteral("pageCommands"))->actions()) {
            if (item->objectName() == name)
                return item;
        }
        return nullptr;
    }
    // The page's answer about a command once it has given one.
    const ZTHostAPIButtonState *answered(KPHtmlLayoutView *web, const QString &event)
    {
        waitUntil([&] {
            const ZTHostAPIButtonState *state = web->api()->buttonState(event);
            return state && state->isUpdated();
        });
        return web->api()->buttonState(event);
    }
};

} // namespace

// The View menu offers the commands of the page shown, sends them to it and
// shows their state as the page says; the zoom control of a page that
// zooms stands in the footer.
TEST_F(WebLayoutWindowTest, PageCommandsAndZoomAreReachable)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QMenu *page = viewMenu()->findChild<QMenu *>(QStringLiteral("pageCommands"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(pageCommands().isEmpty());
    EXPECT_FALSE(page->menuAction()->isEnabled()) << "a map has no page commands";

    KPHtmlLayoutView *timeline = showPage(KPDocumentLayoutTimelineWeb);
    ASSERT_TRUE(timeline);
    const QStringList offered = pageCommands();
    EXPECT_TRUE(offered.contains(QStringLiteral("webviewTimelineShowDurationBars")));
    EXPECT_TRUE(offered.contains(QStringLiteral("webviewGeneralAddTopic")));
    EXPECT_FALSE(offered.contains(QStringLiteral("webviewYearwheelAuto")));
    EXPECT_EQ(offered.size(), 12) << "the outline's, the timeline's and the general commands";

    QAction *bars = pageCommand(QStringLiteral("webviewTimelineShowDurationBars"));
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->text(), QStringLiteral("Show Duration Bars"));
    const ZTHostAPIButtonState *state = answered(timeline, QStringLiteral("event.timeline.showdurationbars"));
    ASSERT_TRUE(state);
    const bool before = state->checked();
    bars->trigger();
    ASSERT_TRUE(waitUntil([&] { return timeline->api()->buttonState(QStringLiteral("event.timeline.showdurationbars"))->checked() != before; }));
    EXPECT_EQ(pageCommand(QStringLiteral("webviewTimelineShowDurationBars"))->isChecked(), !before);
    // A command that is no setting shows no box to tick; a setting that is on
    // its mark.
    ASSERT_TRUE(answered(timeline, QStringLiteral("event.general.addtopic")));
    QAction *add = pageCommand(QStringLiteral("webviewGeneralAddTopic"));
    ASSERT_TRUE(add);
    EXPECT_FALSE(add->isCheckable());
    bars = pageCommand(QStringLiteral("webviewTimelineShowDurationBars"));
    EXPECT_EQ(bars->isCheckable(), bars->isChecked());
    // Expanding until the page can no more disables the command.
    QAction *expand = pageCommand(QStringLiteral("webviewTimelineExpandTimeline"));
    ASSERT_TRUE(answered(timeline, QStringLiteral("event.timeline.expandtimeline")));
    for (int i = 0; i < 12 && expand->isEnabled(); ++i) {
        expand->trigger();
        QTest::qWait(100);
        expand = pageCommand(QStringLiteral("webviewTimelineExpandTimeline"));
    }
    EXPECT_FALSE(expand->isEnabled());

    // The footer holds the page's zoom control, which zooms the page.
    KPZoomViewController *zoom = timeline->zoomViewController();
    ASSERT_TRUE(zoom);
    EXPECT_TRUE(controller->viewsManager()->footerController()->allSubControllers().contains(zoom));
    EXPECT_TRUE(zoom->isVisible());
    KPActionRouter::shared().validateActions();
    QAction *zoomIn = controller->actionNamed(QStringLiteral("zoomIn"));
    ASSERT_TRUE(zoomIn && zoomIn->isEnabled());
    const double zoomed = zoom->zoomValue();
    zoomIn->trigger();
    EXPECT_TRUE(waitUntil([&] { return zoom->zoomValue() > zoomed; })) << "the page says its new factor";

    KPHtmlLayoutView *wheel = showPage(KPDocumentLayoutYearwheel1);
    ASSERT_TRUE(wheel);
    EXPECT_TRUE(pageCommands().contains(QStringLiteral("webviewYearwheelAuto")));
    EXPECT_FALSE(pageCommands().contains(QStringLiteral("webviewTimelineShowDurationBars")));
    EXPECT_TRUE(controller->viewsManager()->footerController()->allSubControllers().contains(wheel->zoomViewController()));
    EXPECT_FALSE(controller->viewsManager()->footerController()->allSubControllers().contains(zoom));

    KPHtmlLayoutView *board = showPage(KPDocumentLayoutKanbanPriority);
    ASSERT_TRUE(board);
    EXPECT_FALSE(board->zoomViewController());
    for (QWidget *item : controller->viewsManager()->footerController()->allSubControllers())
        EXPECT_FALSE(qobject_cast<KPZoomViewController *>(item)) << "a board has no zoom";

    // The fishbone page answers for no command: once it has been asked, its
    // items stay disabled.
    KPHtmlLayoutView *fishbone = showPage(KPDocumentLayoutFishbone);
    ASSERT_TRUE(fishbone);
    const QStringList general { QStringLiteral("webviewGeneralAddTopic"), QStringLiteral("webviewGeneralEditTopic") };
    for (const QString &name : general) {
        QAction *item = pageCommand(name);
        ASSERT_TRUE(item) << name.toStdString();
        EXPECT_FALSE(item->isEnabled()) << name.toStdString();
    }
    bool asked = false;
    fishbone->api()->jsEval(QStringLiteral("1"), [&](const QVariant &, const QString &) { asked = true; });
    ASSERT_TRUE(waitUntil([&] { return asked; })) << "the page has had the question";
    for (const QString &name : general)
        EXPECT_FALSE(pageCommand(name)->isEnabled()) << name.toStdString() << " after the page was asked";
}

// Add Topic and Edit Topic of a board ask for the title in the topic dialog,
// a sheet of the window: what the user types makes or renames the topic as
// one undo step, and Escape changes nothing.
TEST_F(WebLayoutWindowTest, TheTopicDialogOfABoardMakesAndRenamesTopics)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPHtmlLayoutView *board = showPage(KPDocumentLayoutKanbanPriority);
    ASSERT_TRUE(board);
    ZTHostAPI *api = board->api();
    // Runs a page command and answers its dialog with keys typed into the page.
    auto answerDialog = [&](const QString &command, const QString &expected, const QString &keys, Qt::Key last) {
        const QString event = command == QStringLiteral("webviewGeneralAddTopic") ? QStringLiteral("event.general.addtopic")
                                                                                : QStringLiteral("event.general.edittopic");
        // Opening the menu asks the page for the command's state.
        if (!waitUntil([&] {
                QAction *item = pageCommand(command);
                const ZTHostAPIButtonState *state = api->buttonState(event);
                return item && item->isEnabled() && state && state->isUpdated() && state->enabled();
            }))
            return ::testing::AssertionFailure() << command.toStdString() << " never enabled";
        pageCommand(command)->trigger();
        if (!waitUntil([&] { return api->modalDialog() && api->modalDialog()->isVisible(); }))
            return ::testing::AssertionFailure() << "no dialog for " << command.toStdString();
        ZTHostAPIDialog *dialog = api->modalDialog();
        ZTHostHandler *page = dialog->host()->handler();
        // The dialog shows the topic's title, selected, in the focused field.
        QString shown;
        if (!waitUntil([&] {
                page->jsEval(QStringLiteral("document.activeElement.id + ':' + document.getElementById('title').value"),
                    [&](const QVariant &value, const QString &) { shown = value.toString(); });
                QTest::qWait(50);
                return shown == QStringLiteral("title:") + expected;
            }))
            return ::testing::AssertionFailure() << "the dialog shows " << shown.toStdString();
        QWidget *field = dialog->host()->webView()->focusProxy();
        dialog->activateWindow();
        field->setFocus();
        QTest::keyClicks(field, keys);
        QTest::keyClick(field, last);
        if (!waitUntil([&] { return api->modalDialog() == nullptr; }))
            return ::testing::AssertionFailure() << "the dialog stayed open";
        return ::testing::AssertionSuccess();
    };
    platform::UndoManager *undo = node()->undoManager();
    const qsizetype topics = node()->allBranches().size();

    ASSERT_TRUE(answerDialog(QStringLiteral("webviewGeneralAddTopic"), QString(), QStringLiteral("Shopping"), Qt::Key_Return));
    ASSERT_TRUE(waitUntil([&] { return branchTitledIn(node(), QStringLiteral("Shopping")); }));
    KPBranchNode *made = branchTitledIn(node(), QStringLiteral("Shopping"));
    EXPECT_EQ(made->parentBranch(), root.get());
    EXPECT_EQ(node()->allBranches().size(), topics + 1);
    EXPECT_TRUE(waitUntil([&] { return selected() == made; })) << "the new topic is selected";

    ASSERT_TRUE(answerDialog(QStringLiteral("webviewGeneralEditTopic"), QStringLiteral("Shopping"), QStringLiteral("Groceries"), Qt::Key_Return));
    ASSERT_TRUE(waitUntil([&] { return made->title() == QStringLiteral("Groceries"); }));

    ASSERT_TRUE(answerDialog(QStringLiteral("webviewGeneralEditTopic"), QStringLiteral("Groceries"), QStringLiteral("Lost"), Qt::Key_Escape));
    // Real time: a wrong rename would come from the page over its channel.
    pauseInRealTime();
    EXPECT_EQ(made->title(), QStringLiteral("Groceries")) << "Escape keeps the title";

    undo->undo();
    EXPECT_EQ(made->title(), QStringLiteral("Shopping")) << "the rename is one step";
    undo->undo();
    EXPECT_FALSE(branchTitledIn(node(), QStringLiteral("Shopping"))) << "the new topic with its title is one step";
    EXPECT_EQ(node()->allBranches().size(), topics);
}

// The outline panel of a page, from the View menu: it lists the map's topics
// indented by level in the text size chosen, and a click on one selects it.
TEST_F(WebLayoutWindowTest, TheOutlinePanelListsAndSelectsTopics)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPHtmlLayoutView *wheel = showPage(KPDocumentLayoutYearwheel1);
    ASSERT_TRUE(wheel);
    ZTHostAPI *api = wheel->api();
    const auto pageText = [api](const QString &script) { return textOf(api, script); };
    // Runs a command from the menu once the page has enabled it.
    const auto run = [&](const QString &name, const QString &event) {
        if (!waitUntil([&] {
                QAction *item = pageCommand(name);
                const ZTHostAPIButtonState *state = api->buttonState(event);
                return item && item->isEnabled() && state && state->isUpdated();
            }))
            return false;
        pageCommand(name)->trigger();
        return true;
    };
    const QString lines = QStringLiteral(
        "Array.from(document.querySelectorAll('#zt-outline:not([hidden]) .zt-outline-topic'))"
        ".map(function (l) { return l.style.paddingLeft + ' ' + l.textContent; }).join('|')");
    EXPECT_TRUE(pageText(lines).isEmpty());

    ASSERT_TRUE(run(QStringLiteral("webviewOutlineTogglePanel"), QStringLiteral("event.outline.togglepanel")));
    ASSERT_TRUE(waitUntil([&] { return !pageText(lines).isEmpty(); }));
    EXPECT_EQ(pageText(lines), QStringLiteral("4px Root|18px A|32px A1|18px B"));
    EXPECT_TRUE(waitUntil([&] { return pageCommand(QStringLiteral("webviewOutlineTogglePanel"))->isChecked(); }));

    ASSERT_TRUE(run(QStringLiteral("webviewOutlineLargeText"), QStringLiteral("event.outline.largetext")));
    EXPECT_TRUE(waitUntil([&] { return pageText(QStringLiteral("document.getElementById('zt-outline').style.fontSize")) == QStringLiteral("18px"); }));
    EXPECT_TRUE(waitUntil([&] {
        return pageCommand(QStringLiteral("webviewOutlineLargeText"))->isChecked()
            && !pageCommand(QStringLiteral("webviewOutlineSmallText"))->isChecked();
    }));

    pageText(QStringLiteral("document.querySelector('.zt-outline-topic[data-oid=\"%1\"]').click(), ''").arg(a1->uniqueId()));
    EXPECT_TRUE(waitUntil([&] { return selected() == a1.get(); })) << "a click in the panel selects the topic";
    EXPECT_TRUE(waitUntil([&] { return pageCommand(QStringLiteral("webviewGeneralEditTopic"))->isEnabled(); }))
        << "the wheel edits the topic selected";

    // A new title reaches the panel as it reaches the drawing.
    b->setTitle(QStringLiteral("Bee"));
    EXPECT_TRUE(waitUntil([&] { return pageText(lines).endsWith(QStringLiteral("18px Bee")); }));
}

// In a page of the document window the edit keys are the window's: Copy
// copies the topics selected, Select All selects every topic, Paste pastes
// topics into the map.
TEST_F(WebLayoutWindowTest, EditKeysInAPageActOnTheTopics)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPHtmlLayoutView *wheel = showPage(KPDocumentLayoutYearwheel1);
    ASSERT_TRUE(wheel);
    QWidget *page = wheel->host()->view()->focusProxy();
    ASSERT_TRUE(page);
    controller->window()->activateWindow();
    page->setFocus();
    select({ a1.get() });
    QGuiApplication::clipboard()->clear();
    turnRunLoop();

    QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->hasFormat(KPPasteboardTypes::KPSelectionPboardType));
    EXPECT_EQ(copied->text().trimmed(), QStringLiteral("A1"));

    QTest::keyClick(page, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(controller->selection()->allBranches().size(), node()->allBranches().size());

    const qsizetype topics = node()->allBranches().size();
    select({ b.get() });
    turnRunLoop();
    QTest::keyClick(page, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(node()->allBranches().size(), topics + 1);
    EXPECT_EQ(b->branches().size(), 1);
}

// A timeline with nothing dated yet lists the topics and says how to date
// them; a click selects one, and once it has a date the timeline draws it.
TEST_F(WebLayoutWindowTest, AnUndatedTimelineOffersItsTopicsToStartFrom)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPHtmlLayoutView *timeline = showPage(KPDocumentLayoutTimelineWeb);
    ASSERT_TRUE(timeline);
    ZTHostAPI *api = timeline->api();
    const auto pageText = [api](const QString &script) { return textOf(api, script); };
    const QString listed
        = QStringLiteral("Array.from(document.querySelectorAll('#content .undated "
                         "li')).map(function (l) { return l.textContent; }).join('|')");
    ASSERT_TRUE(waitUntil([&] { return !pageText(listed).isEmpty(); }));
    EXPECT_EQ(pageText(listed), QStringLiteral("Root|A|A1|B"));
    EXPECT_TRUE(pageText(QStringLiteral("document.getElementById('content').textContent"))
                    .contains(QStringLiteral("Begin date")));

    pageText(QStringLiteral(
        "document.querySelector('#content .undated li[data-oid=\"%1\"]').click(), ''")
                 .arg(a->uniqueId()));
    EXPECT_TRUE(waitUntil([&] { return selected() == a.get(); }));
    a->setBeginDate(QNDateTime::initWithYears(2026, 3, 2));
    const QString labels
        = QStringLiteral("Array.from(document.querySelectorAll('#content svg "
                         ".label')).map(function (l) { return l.textContent; }).join('|')");
    EXPECT_TRUE(waitUntil([&] { return pageText(labels) == QStringLiteral("A"); }));
    EXPECT_TRUE(pageText(listed).isEmpty());
}

// A page shown in the window asks the host for the icon pool as a page does
// on start-up and gets the library's groups with their icons, in order.
TEST_F(WebLayoutWindowTest, APageReadsTheIconGroups)
{
    TwoGroupIcons icons;
    KPDocumentIconsStorage *before = KPDocumentIconsStorage::installed();
    KPDocumentIconsStorage::install(&icons);
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPHtmlLayoutView *board = showPage(KPDocumentLayoutKanbanPriority);
    ASSERT_TRUE(board);
    ZTHostAPI *api = board->api();
    api->jsEval(QStringLiteral("window.zthost.call('getIconPool').then("
                               "function (pool) { window.ztTestPool = JSON.stringify(pool); },"
                               "function (e) { window.ztTestPool = 'failed: ' + e.message; }); 1"));
    QString answer;
    const bool answered = waitUntil([&] {
        api->jsEval(QStringLiteral("window.ztTestPool || ''"), [&](const QVariant &value, const QString &) { answer = value.toString(); });
        QTest::qWait(50);
        return !answer.isEmpty();
    });
    KPDocumentIconsStorage::install(before);
    ASSERT_TRUE(answered) << "the page never had an answer";
    const QVariantList pool = QJsonDocument::fromJson(answer.toUtf8()).toVariant().toList();
    ASSERT_EQ(pool.size(), 2) << answer.toStdString();
    const QVariantMap priority = pool.at(0).toMap();
    EXPECT_EQ(priority.value("id"), QStringLiteral("priority"));
    EXPECT_EQ(priority.value("title"), QStringLiteral("Priority"));
    EXPECT_EQ(priority.value("mutualexclusive"), true);
    const QVariantList members = priority.value("icons").toList();
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members.at(0).toMap().value("id"), QStringLiteral("prio1"));
    EXPECT_EQ(members.at(1).toMap().value("title"), QStringLiteral("Tip prio2"));
    const QVariantMap marks = pool.at(1).toMap();
    EXPECT_EQ(marks.value("id"), QStringLiteral("marks"));
    EXPECT_EQ(marks.value("mutualexclusive"), false);
    EXPECT_EQ(marks.value("icons").toList().size(), 1);
}

// Each board and wheel of a family draws its own variant, whichever the
// document showed before: a window opened on the board by completion shows
// the board by priority, on the one priority scale, and back again; the
// second year wheel plans by quarters and weeks where the first shows months.
TEST_F(WebLayoutWindowTest, EachLayoutOfAFamilyDrawsItsOwnVariant)
{
    node()->documentStyle()->setDocumentKanbanSubtype(QStringLiteral("completion"));
    node()->documentStyle()->setDocumentType(QStringLiteral("kanban"));
    controller = std::make_unique<KPWindowController>();
    ASSERT_TRUE(showWindowOn(*controller, document));
    ASSERT_EQ(controller->documentLayout(), KPDocumentLayoutKanbanCompletion);
    const QString columns = QStringLiteral(
        "Array.from(document.querySelectorAll('.column h2')).map(h => h.firstChild.textContent).join('|')");
    const QString byCompletion = QStringLiteral("0%|25%|50%|75%|Done");
    const QString byPriority = QStringLiteral("High|Normal|Low");
    // The board the window opened on is still loading when the user turns
    // to the other one.
    const std::pair<qint32, QString> boards[] = { { KPDocumentLayoutKanbanPriority, byPriority },
        { KPDocumentLayoutKanbanCompletion, byCompletion }, { KPDocumentLayoutKanbanPriority, byPriority } };
    for (const auto &[tag, shown] : boards) {
        SCOPED_TRACE(tag);
        KPHtmlLayoutView *board = showPage(tag);
        ASSERT_TRUE(board);
        EXPECT_EQ(textOf(board->api(), columns), shown);
    }
    const QString count = QStringLiteral("String(document.querySelectorAll('text.%1').length)");
    KPHtmlLayoutView *wheel = showPage(KPDocumentLayoutYearwheel1);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(textOf(wheel->api(), count.arg("month")), QStringLiteral("12"));
    EXPECT_EQ(textOf(wheel->api(), count.arg("quarter")), QStringLiteral("0"));
    wheel = showPage(KPDocumentLayoutYearwheel2);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(textOf(wheel->api(), count.arg("month")), QStringLiteral("0"));
    EXPECT_EQ(textOf(wheel->api(), count.arg("quarter")), QStringLiteral("4"));
    EXPECT_NE(textOf(wheel->api(), count.arg("week")), QStringLiteral("0"));
}
