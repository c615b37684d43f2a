/*
 * Opens the sources window and the citations window from a shown document window, by menu
 * commands, context menus, pane buttons, links and keys, and checks on whom and on what they open.
 * Each test shows the window, installs the windows' layer into its own services, gives the
 * document what it cites, and looks the dialog up among the document window's children. A closed
 * dialog stays such a child and is shown again at the next opening, so a pointer taken once serves
 * for the rest of a test, and visibility is checked apart from existence. Changes made in the
 * dialogs are read back from the document's node, not only from the lists.
 */
#include "window/WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "bibliography/KPBibliographySetup.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "bibliography/KPCitationNode.h"
#include "bibliographyui/KPBibliographySourceBlank.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPBibliographyWindowsSetup.h"
#include "bibliographyui/KPCitationOwnersController.h"
#include "bibliographyui/KPCitationsListController.h"
#include "bibliographyui/KPCitationsManager.h"
#include "foundation/text/KPCitationURL.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPMindMapInspector.h"
#include "inspectors/KPObjectItemCellView.h"
#include "inspectors/KPObjectListInspector.h"
#include "inspectors/KPTextNoteInspector.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPReferenceNode.h"
#include "platform/AlertPresenter.h"
#include "support/DesktopHandOff.h"
#include "views/KPAttachmentsTool.h"
#include "views/KPContextMenuTool.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"
#include "widgets/KPTableView.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTextEdit>
#include <QUrl>
#include <QWindow>

using namespace windowtest;

namespace {

// The shared ground of these tests: the base fixture supplies the document, its topics and the
// controller, and this class adds the bibliography, a way to ask whether a command is offered, and
// a way to find the dialogs.
class BibliographyWindowsOpeningTest : public WindowTest
{
protected:
    // The bibliography goes in before the base fixture's own set-up, so that whatever the base
    // builds finds it already there.
    void SetUp() override
    {
        KPBibliographySetup::install();
        WindowTest::SetUp();
    }
    // Asks the router to validate the action at this moment instead of reading the flag kept in
    // the QAction, which could date from before a source or the windows' layer was added. A name
    // without an action also gives false, so a false answer proves something only for a name that
    // is seen enabled as well, as both commands are in the first test.
    bool enabled(const char *name)
    {
        QAction *action = controller->actionNamed(QString::fromLatin1(name));
        return action && KPActionRouter::shared().validateAction(action);
    }
    // Hidden dialogs are counted too, since closing leaves them children of the window. A size of
    // 1 therefore says that one dialog was made, not that it is showing; callers check isVisible()
    // for that.
    template <typename Dialog> QList<Dialog *> dialogs() const
    {
        return controller->window()->findChildren<Dialog *>(QString(), Qt::FindDirectChildrenOnly);
    }
    // The document's one source, a book "Guide", cited by the owner.
    std::shared_ptr<KPBibliographySourceNode> citedBook(KPNode &owner)
    {
        // Replaces the document's whole list of sources, then adds a citation that joins the
        // source and the owner by their ids alone. The owner may be a topic or a note, as long as
        // it has a unique id. The source is returned so that a test can refer to its id.
        auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
            QStringLiteral("Book"), { { QStringLiteral("title"), QStringLiteral("Guide") } });
        node()->setBibliographySources({ book });
        node()->addCitation(
            KPCitationNode::citationWithSourceIdForOwner(book->sourceId(), owner.uniqueId()));
        return book;
    }
    // The test's own; the windows' layer fills it where a test installs it.
    KPWindowServicesScope services;
};

TEST_F(BibliographyWindowsOpeningTest, TheCommandsWaitForTheWindowsAndOpenOneOfEachPerWindow)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    // Without the windows' layer nothing is offered.
    EXPECT_FALSE(enabled("showBibliographyManager"));
    EXPECT_FALSE(enabled("showCitations"));

    // The window is already up when the layer arrives, so the next checks also show that a
    // command's state follows the services as they are now, not as they were when the window was
    // shown.
    KPBibliographyWindowsSetup::install(services.services());
    EXPECT_TRUE(enabled("showBibliographyManager"));
    // Citing needs a source first.
    EXPECT_FALSE(enabled("showCitations"));
    node()->setBibliographySources({ KPBibliographySourceNode::sourceWithTypeAttributes(
        QStringLiteral("Book"), { { QStringLiteral("title"), QStringLiteral("Guide") } }) });
    EXPECT_TRUE(enabled("showCitations"));

    // Triggered twice with the first dialog still open: the second call has to bring up the dialog
    // that exists. If it made another, the size below would be 2.
    controller->actionNamed(QStringLiteral("showBibliographyManager"))->trigger();
    controller->actionNamed(QStringLiteral("showBibliographyManager"))->trigger();
    ASSERT_EQ(dialogs<KPBibliographySourceManager>().size(), 1);
    EXPECT_TRUE(dialogs<KPBibliographySourceManager>().first()->isVisible());
    // The dialog works on the document's root node itself, the same object the test edits.
    EXPECT_EQ(dialogs<KPBibliographySourceManager>().first()->document(), node());
    dialogs<KPBibliographySourceManager>().first()->close();

    // From the menu bar the citations are the document's; an item that
    // carries a topic cites that topic.
    controller->actionNamed(QStringLiteral("showCitations"))->trigger();
    ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
    KPCitationsManager *citations = dialogs<KPCitationsManager>().first();
    EXPECT_EQ(citations->citationTarget(), node()->uniqueId());
    citations->close();
    // The item is handed to showCitations() directly as the sender, so it needs no place in a
    // menu. QVariant records the static type it is given, hence the cast: the topic is stored as a
    // KPNode * and not as a pointer to its own class.
    QAction item;
    item.setProperty("representedObject", QVariant::fromValue(static_cast<KPNode *>(a.get())));
    controller->showCitations(&item);
    // Still one dialog, and the pointer taken before it was closed now reports the topic: the same
    // window was given a new target, from the document to a.
    EXPECT_EQ(dialogs<KPCitationsManager>().size(), 1);
    EXPECT_EQ(citations->citationTarget(), a->uniqueId());
    EXPECT_TRUE(citations->isVisible());
    citations->close();
}

} // namespace

namespace {

// The sources window opens with its list in the keyboard focus; Escape
// there closes it once the list has no selection to clear, and so does its
// Close button. Each time the document window is free again.
TEST_F(BibliographyWindowsOpeningTest, TheSourcesWindowClosesByEscapeAndByItsCloseButton)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPBibliographyWindowsSetup::install(services.services());
    node()->setBibliographySources({ KPBibliographySourceNode::sourceWithTypeAttributes(
        QStringLiteral("Book"), { { QStringLiteral("title"), QStringLiteral("Guide") } }) });
    // Returns null when no dialog was made, because value(0) on an empty list gives a default
    // value; the assertion after the call then fails in place of a crash. The run loop is turned
    // first so that showing and focus have taken effect.
    const auto open = [this] {
        EXPECT_TRUE(enabled("showBibliographyManager"));
        controller->actionNamed(QStringLiteral("showBibliographyManager"))->trigger();
        turnRunLoop();
        return dialogs<KPBibliographySourceManager>().value(0);
    };
    KPBibliographySourceManager *sources = open();
    ASSERT_TRUE(sources && sources->isVisible());
    // The window is modal, which is why the test checks after each closing that no modal widget is
    // left: one left behind would keep the document window blocked.
    EXPECT_EQ(QApplication::activeModalWidget(), sources);
    sources->sourcesTable()->setFocus();
    // Gives the first Escape something to clear. Without a selected row that key would already
    // close the window.
    sources->sourcesTable()->selectRow(0);
    // The key goes to the native window, not to the table, so Qt routes it through the focus
    // widget as it does a typed key. That is what lets the list take the first Escape and leave
    // the second to the dialog.
    QTest::keyClick(sources->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(sources->isVisible()) << "the first Escape clears the list's selection";
    QTest::keyClick(sources->windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(sources->isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The reopened dialog must be the very one closed by Escape.
    ASSERT_EQ(open(), sources);
    auto *close = sources->findChild<QPushButton *>(QStringLiteral("close"));
    ASSERT_TRUE(close && close->isVisible());
    EXPECT_EQ(close->text(), QStringLiteral("Close"));
    // A click on the button ends the dialog with the result Accepted, checked below along with the
    // modal state.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(sources->isVisible());
    EXPECT_EQ(sources->result(), QDialog::Accepted);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The two windows block the document window's Edit menu: their own Undo and
// Redo keys step through the document's changes, and the lists follow.
TEST_F(BibliographyWindowsOpeningTest, UndoAndRedoInTheWindowsStepThroughTheDocument)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPBibliographyWindowsSetup::install(services.services());
    citedBook(*a);
    // Sets the preparation apart from the deletion that follows, so that one Undo takes back the
    // deletion alone. Were the two joined, the first Undo would also remove the book and the count
    // of 1 below would be 0.
    pauseBetweenEdits();
    // Sends the platform's first key binding for Undo or Redo to the dialog's own window, since
    // the document window's menu cannot receive it while the dialog is modal, and then lets the
    // lists catch up.
    const auto press = [](QDialog *window, QKeySequence::StandardKey key) {
        QTest::keySequence(window->windowHandle(), QKeySequence::keyBindings(key).value(0));
        turnRunLoop();
    };

    controller->actionNamed(QStringLiteral("showBibliographyManager"))->trigger();
    turnRunLoop();
    KPBibliographySourceManager *sources = dialogs<KPBibliographySourceManager>().value(0);
    ASSERT_TRUE(sources && sources->isVisible());
    sources->sourcesTable()->setFocus();
    sources->sourcesTable()->selectRow(0);
    // From here the number of sources runs 1, 0 after Delete, 1 after Undo, 0 after Redo and 1
    // after the last Undo.
    QTest::keyClick(sources->windowHandle(), Qt::Key_Delete);
    turnRunLoop();
    ASSERT_TRUE(node()->bibliographySources().isEmpty());
    pauseBetweenEdits();
    press(sources, QKeySequence::Undo);
    EXPECT_EQ(node()->bibliographySources().size(), 1);
    EXPECT_EQ(node()->citations().size(), 1) << "the source's citation comes back with it";
    // The table is read while the dialog stays open, so the row can only have come back by the
    // list following the document.
    EXPECT_EQ(sources->sourcesTable()->model()->rowCount(), 1);
    press(sources, QKeySequence::Redo);
    EXPECT_TRUE(node()->bibliographySources().isEmpty());
    // Ends on an Undo so that the source and its citation are there for the second half:
    // showCitations is not offered for a document without sources.
    press(sources, QKeySequence::Undo);
    sources->close();

    controller->actionNamed(QStringLiteral("showCitations"))->trigger();
    turnRunLoop();
    KPCitationsManager *citations = dialogs<KPCitationsManager>().value(0);
    ASSERT_TRUE(citations && citations->isVisible());
    KPTableView *list = citations->citationTable();
    // The document's heading, then the topic's heading and its citation.
    ASSERT_EQ(list->model()->rowCount(), 3);
    list->setFocus();
    // Rows 0 and 1 are headings, so row 2 is the one citation, and Delete has something to remove.
    list->selectRow(2);
    QTest::keyClick(citations->windowHandle(), Qt::Key_Delete);
    turnRunLoop();
    ASSERT_TRUE(node()->citations().isEmpty());
    pauseBetweenEdits();
    press(citations, QKeySequence::Undo);
    EXPECT_EQ(node()->citations().size(), 1);
    EXPECT_EQ(list->model()->rowCount(), 3);

    // A heading is its text: no kind badge in the tint at the left.
    const QImage drawn = list->viewport()->grab().toImage();
    // Row rectangles are in the viewport's coordinates, so with the viewport grabbed, and not the
    // whole table with its frame, they point straight into the image at a device pixel ratio of 1.
    const QRect heading = list->visualRect(list->model()->index(0, 0));
    const QColor tint = KPBibliographyCardDelegate::tintColorForType(QStringLiteral("Book"));
    // Compares rgb() values and not QColor objects, whose equality also depends on the colour's
    // spec and alpha.
    EXPECT_NE(drawn.pixelColor(heading.left() + 20, heading.center().y()).rgb(), tint.rgb());
    // The card is the citation that Undo brought back, so this also checks that a restored row is
    // drawn in full.
    const QRect card = list->visualRect(list->model()->index(2, 0));
    EXPECT_EQ(drawn.pixelColor(card.left() + 10, card.center().y()).rgb(), tint.rgb())
        << "a citation's card keeps its badge";
    citations->close();
}

// A topic's context menu offers its citations: the window opens on that
// topic and names it.
TEST_F(BibliographyWindowsOpeningTest, ATopicsContextMenuOpensTheCitationsOfThatTopic)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPBibliographyWindowsSetup::install(services.services());
    // The source is needed for the menu item to be enabled; no topic is selected or cited
    // beforehand, so the target found later comes from the click.
    node()->setBibliographySources({ KPBibliographySourceNode::sourceWithTypeAttributes(
        QStringLiteral("Book"), { { QStringLiteral("title"), QStringLiteral("Guide") } }) });
    KPLayoutContext *context = controller->layoutContext();
    // The cell's bounds mean nothing until the layout is up to date, and the click point is worked
    // out from them.
    context->performLayoutIfNeeded();
    KPMindMapView *view = controller->mapView();
    KPBranchCell *topic = context->branchCellForNode(b.get());
    ASSERT_TRUE(view && topic);
    // Two steps lead from the cell to the mouse: the cell's own bounds to the map's coordinates,
    // then those to the widget's, where QTest wants its point.
    const QPoint at = view->widgetRectFromView(context->convertRectFromCell(topic->bounds(), topic))
                          .center()
                          .toPoint();
    // The press alone opens the menu, and the map's current tool is then the one that holds it. A
    // cast that fails gives a null menu and stops the test at the assertion.
    QTest::mousePress(view, Qt::RightButton, {}, at);
    auto *tool = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
    QMenu *menu = tool ? tool->menu() : nullptr;
    ASSERT_TRUE(menu);
    // The button goes up over the menu, as the user's does: a button left
    // down would be held in every later click of the program.
    QTest::mouseRelease(menu, Qt::RightButton);
    QAction *cite = nullptr;
    // Found by object name, which does not depend on the item's wording.
    for (QAction *item : menu->actions())
        if (item->objectName() == QLatin1String("showCitations"))
            cite = item;
    ASSERT_TRUE(cite && cite->isEnabled());
    // The menu is put away before the action runs, so that no popup is open when the modal window
    // appears.
    menu->hide();
    cite->trigger();
    ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
    KPCitationsManager *citations = dialogs<KPCitationsManager>().first();
    EXPECT_EQ(citations->citationTarget(), b->uniqueId());
    EXPECT_TRUE(citations->windowTitle().contains(QStringLiteral("B")))
        << citations->windowTitle().toStdString();
    citations->close();
}

// The attachments list's menu acts on the row right-clicked (the second,
// after a connection): Citations... cites it, Edit... shows the objects pane
// and Execute opens it, each chosen by a click in the menu.
TEST_F(BibliographyWindowsOpeningTest, TheAttachmentsListsMenuActsOnTheRowClicked)
{
    // Both layers are installed before the window is shown here, as the test needs the sidebar
    // that belongs to the window.
    KPInspectorsSetup::install(services.services());
    KPBibliographyWindowsSetup::install(services.services());
    KPWindowController::installMapToolServices();
    // The attachments tool's services are static and outlive the test. The guard empties them
    // however the test ends, including the early return of a failed ASSERT.
    const auto forget = qScopeGuard([] { KPAttachmentsTool::setServices({}); });
    // The attachment is added before the connection, yet it is listed second. Row 1 is thus the
    // attachment by the list's own order, not by the order of adding.
    std::shared_ptr<KPReferenceNode> link = b->addAttachment();
    link->setTargetRef(QStringLiteral("https://example.org/paper"));
    link->setTitle(QStringLiteral("Paper"));
    std::shared_ptr<KPConnectionNode> toA = b->addConnection();
    toA->setTargetNode(a.get());
    ASSERT_TRUE(showWindowOn(*controller, document));
    // Makes the document window active without waiting for the window system to do so.
    QApplication::setActiveWindow(controller->window());
    KPInspectorManager *sidebar = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(sidebar);
    // Starts the sidebar on another inspector, so that type 0, found after Edit..., is the
    // command's doing.
    sidebar->setActiveInspectorType(2);
    turnRunLoop();

    KPMindMapView *map = controller->mapView();
    KPLayoutContext *context = controller->layoutContext();
    // Clicks through the top-level window's handle at the mapped point, so Qt itself decides which
    // widget receives the click. The map, the popup list and the menu are all reached this way,
    // each through its own window.
    const auto click = [](QWidget *widget, QPoint at, Qt::MouseButton button) {
        QWidget *window = widget->window();
        QTest::mouseClick(window->windowHandle(), button, {}, widget->mapTo(window, at));
        turnRunLoop();
    };
    // Asks for the current tool anew at each call. Null means that another kind of tool, or none,
    // is current, which the checks below read as the list having closed.
    const auto tool = [] {
        return qobject_cast<KPAttachmentsTool *>(KPToolManager::sharedManager().currentTool());
    };
    // Opens the list from the topic's mark and chooses a command of a row's menu.
    const auto choose = [&](int row, const QString &command) -> ::testing::AssertionResult {
        // Done on every call, because the commands chosen before may have changed the layout and
        // moved the mark.
        context->performLayoutIfNeeded();
        KPLayoutCell *mark = context->branchCellForNode(b.get())->attachmentsCell();
        click(map,
            map->widgetRectFromView(context->convertRectFromCell(mark->bounds(), mark))
                .center()
                .toPoint(),
            Qt::LeftButton);
        // Each failure names the step that was not reached; as an AssertionResult it is printed by
        // the ASSERT_TRUE around the call.
        if (!tool() || !tool()->matrix())
            return ::testing::AssertionFailure() << "no list";
        QListWidget *list = tool()->matrix();
        click(list->viewport(), list->visualItemRect(list->item(row)).center(), Qt::RightButton);
        // The menu is found as the active popup, having opened on top of the list; if the list is
        // still the active popup, the cast gives null.
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return ::testing::AssertionFailure() << "no menu";
        for (QAction *item : menu->actions()) {
            if (item->text() == command) {
                // Clicks where the item is drawn instead of triggering it, so the menu's own
                // closing and the order of events around it are part of the test.
                click(menu, menu->actionGeometry(item).center(), Qt::LeftButton);
                return ::testing::AssertionSuccess();
            }
        }
        return ::testing::AssertionFailure() << "no item " << command.toStdString();
    };
    // The rows: the connection, then the attachment.
    ASSERT_TRUE(choose(1, QStringLiteral("Citations...")));
    ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
    EXPECT_EQ(dialogs<KPCitationsManager>().first()->citationTarget(), link->uniqueId());
    dialogs<KPCitationsManager>().first()->close();
    // Ends the list's tool by hand, so that the next call starts from a closed list. After Edit...
    // and Execute this is not needed, since the tool is checked to be gone.
    KPToolManager::sharedManager().finalizeCurrentTool();
    turnRunLoop();

    ASSERT_TRUE(choose(1, QStringLiteral("Edit...")));
    EXPECT_FALSE(tool()) << "the list closes";
    EXPECT_EQ(sidebar->activeInspectorType(), 0);
    // Edit... also has to pick the tab within the inspector and select b, the topic that owns the
    // attachment.
    EXPECT_EQ(sidebar->selectedTab(0), QStringLiteral("Objects"));
    EXPECT_EQ(controller->selectedBranch(), b.get());

    QList<QUrl> &opened = testsupport::desktopUrlRequests();
    // The list of requests is shared and held by reference, so it is emptied first. The comparison
    // below then demands exactly one request, for the attachment's address.
    opened.clear();
    ASSERT_TRUE(choose(1, QStringLiteral("Execute")));
    EXPECT_FALSE(tool());
    turnRunLoop();
    EXPECT_EQ(opened, QList<QUrl> { QUrl(QStringLiteral("https://example.org/paper")) });
}

// The citations window hands over to the sources window, and the object
// chosen in a source's owners popover becomes the window's selection.
TEST_F(BibliographyWindowsOpeningTest, ManagingSourcesAndChoosingACitingObject)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPBibliographyWindowsSetup::install(services.services());
    const auto book = citedBook(*a1);
    // Selects b while the book is cited by a1, so that finding a1 selected at the end can only
    // come from the choice in the owners list.
    select({ b.get() });

    ASSERT_TRUE(enabled("showCitations"));
    controller->actionNamed(QStringLiteral("showCitations"))->trigger();
    ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
    KPCitationsManager *citations = dialogs<KPCitationsManager>().first();
    ASSERT_TRUE(citations->isVisible());
    auto *manage = citations->findChild<QPushButton *>(QStringLiteral("manageSources"));
    ASSERT_TRUE(manage);
    manage->click();
    EXPECT_FALSE(citations->isVisible());
    // The citations window is gone as soon as the button is clicked; the sources window is looked
    // for only after the event loop has run for a while.
    QTest::qWait(20);
    ASSERT_EQ(dialogs<KPBibliographySourceManager>().size(), 1);
    KPBibliographySourceManager *sources = dialogs<KPBibliographySourceManager>().first();
    EXPECT_TRUE(sources->isVisible());

    KPCitationOwnersController *owners = sources->showCitations(book->sourceId());
    ASSERT_EQ(owners->tableList()->model()->rowCount(), 1);
    // Row 0 is the only owner, a1. Choosing it also closes the sources window, so that the
    // selection can be seen in the map.
    owners->selectAction(0);
    EXPECT_FALSE(sources->isVisible());
    EXPECT_EQ(selected(), a1.get());
}

// An object's citations button in the objects pane: a click opens the
// citations window on the object, its context menu lists the object's
// citations beside it (nothing for an object that has none).
TEST_F(BibliographyWindowsOpeningTest, TheObjectsPaneOpensTheCitationsWindowAndTheCitationsList)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPBibliographyWindowsSetup::install(services.services());
    auto cited = a->addTextnote();
    // Two notes on one topic, one cited and one not, give the pane a row of each kind.
    auto uncited = a->addTextnote();
    citedBook(*cited);
    // This pane is made by the test and bound to the controller directly, with no sidebar or
    // manager involved.
    KPObjectListInspector pane;
    pane.initWithController(controller.get());
    select({ a.get() });
    turnRunLoop();
    pane.inspectorView()->show();
    turnRunLoop();
    // Rows carry their object's unique id as object name, which ties a button to its object
    // whatever the order of the rows. The result is null if the pane has no such row.
    const auto buttonOf = [&pane](KPNode *object) {
        auto *row = pane.inspectorView()->findChild<KPObjectItemCellView *>(object->uniqueId());
        return row ? row->citationsButton() : nullptr;
    };
    // sendEvent() delivers at once, so the event can live on the stack and the list can be looked
    // for on the next line.
    const auto openContextMenu = [](QWidget *widget) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2));
        QApplication::sendEvent(widget, &event);
    };
    QPushButton *button = buttonOf(cited.get());
    ASSERT_TRUE(button);
    // The button's text is the object's number of citations, here the one added by citedBook().
    EXPECT_EQ(button->text(), QStringLiteral("1"));
    ASSERT_TRUE(button->isEnabled());

    openContextMenu(button);
    auto *list = button->findChild<KPCitationsListController *>();
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isActive());
    EXPECT_EQ(list->ownerUID(), cited->uniqueId());
    EXPECT_EQ(list->model()->rowCount(), 1);
    list->close(nullptr);
    openContextMenu(button);
    // The list remains a child of its button after closing, so a list made at every opening would
    // raise this count to 2.
    EXPECT_EQ(button->findChildren<KPCitationsListController *>().size(), 1)
        << "shown again, not made again";
    button->findChild<KPCitationsListController *>()->close(nullptr);

    QPushButton *none = buttonOf(uncited.get());
    ASSERT_TRUE(none);
    openContextMenu(none);
    EXPECT_FALSE(none->findChild<KPCitationsListController *>());

    button->click();
    ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
    KPCitationsManager *citations = dialogs<KPCitationsManager>().first();
    EXPECT_TRUE(citations->isVisible());
    EXPECT_EQ(citations->citationTarget(), cited->uniqueId());
    citations->accept();
}

// The window's own sidebar, its panes made by its manager.
class SidebarCitationsTest : public BibliographyWindowsOpeningTest
{
protected:
    // The inspectors have to be in the services before the base set-up runs. The services are a
    // member of the base class, so they already exist here.
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        BibliographyWindowsOpeningTest::SetUp();
    }
};

// Before the document has a source, the citations buttons of the Document
// tab and of an object's row open the citations window on their owner all
// the same: that window leads on to the sources window.
TEST_F(SidebarCitationsTest, TheCitationsButtonsOpenTheWindowBeforeThereIsASource)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPBibliographyWindowsSetup::install(services.services());
    auto note = a->addTextnote();
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    ASSERT_TRUE(node()->bibliographySources().isEmpty());
    // Looks the button up at each call, after the tab has been chosen, and gives null if the pane
    // or its section is not there yet.
    const auto documentButton = [manager]() -> QPushButton * {
        auto *pane = manager->inspectorOfClass<KPMindMapInspector>();
        QWidget *section = pane ? pane->sectionWidget(
                               QStringLiteral("Document"), KPMindMapInspector::BibliographySection)
                                : nullptr;
        return section ? section->findChild<QPushButton *>() : nullptr;
    };
    const auto rowButton = [manager, &note]() -> QPushButton * {
        auto *pane = manager->inspectorOfClass<KPObjectListInspector>();
        auto *row = pane
            ? pane->inspectorView()->findChild<KPObjectItemCellView *>(note->uniqueId())
            : nullptr;
        return row ? row->citationsButton() : nullptr;
    };
    // The object selected and the owner expected differ in the second case: topic a is selected so
    // that its note gets a row, and the note is what the button must cite. std::function lets the
    // two lambdas, each of its own type, share a field.
    const struct
    {
        QString tab;
        KPNode *selected;
        KPNode *owner;
        std::function<QPushButton *()> button;
    } cases[] = {
        { QStringLiteral("Document"), node(), node(), documentButton },
        { QStringLiteral("Objects"), a.get(), note.get(), rowButton },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tab.toStdString());
        manager->setActiveInspectorType(0, c.tab);
        select({ c.selected });
        // Several turns give the tab and the selection time to reach the pane and rebuild its rows
        // before the button is looked up.
        for (int i = 0; i < 5; ++i)
            turnRunLoop();
        QPushButton *button = c.button();
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isVisible());
        // With nothing cited the button reads Add in place of a number, and it stays enabled
        // although the document has no source.
        EXPECT_EQ(button->text(), QStringLiteral("Add"));
        EXPECT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        // Holds in both rounds: the second reuses the window accepted in the first, and its target
        // moves from the document to the note.
        ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
        KPCitationsManager *citations = dialogs<KPCitationsManager>().first();
        EXPECT_TRUE(citations->isVisible());
        EXPECT_EQ(citations->citationTarget(), c.owner->uniqueId());
        EXPECT_TRUE(citations->findChild<QPushButton *>(QStringLiteral("manageSources")));
        citations->accept();
    }
}

// With the keyboard in a note, the citation command is about that note; a
// citation link opens the window on its citation; the note editor's guard
// lasts while the window is open. Elsewhere the command cites the document.
TEST_F(BibliographyWindowsOpeningTest, TheCitationCommandInANoteCitesTheNote)
{
    // Set before the window is shown, so that the controller gets a real note editor when it asks
    // for one.
    services->makeTextNoteEditor
        = [](KPWindowController *window) { return std::make_unique<KPTextNoteInspector>(window); };
    ASSERT_TRUE(showWindowOn(*controller, document));
    KPBibliographyWindowsSetup::install(services.services());
    auto note = a->addTextnote();
    note->setTextString(QStringLiteral("Plan "));
    select({ a.get() });
    turnRunLoop();
    controller->setTextNoteVisible(true);
    turnRunLoop();
    auto *editor = dynamic_cast<KPTextNoteInspector *>(controller->textNoteEditor());
    ASSERT_TRUE(editor && controller->isTextNoteVisible());
    ASSERT_EQ(editor->currentNote(), note.get());
    // The keyboard focus decides whom the command cites, so the text view must hold it before
    // showCitations is triggered; it is given back after the sources window has taken it away.
    editor->textView()->setFocus();
    turnRunLoop();

    // Nothing to cite yet: the alert offers to add a source, and its first
    // button opens the sources window on a new source, its kinds offered.
    QStringList alerts;
    // Answers every alert at once with button index 0, the first, and keeps its message for the
    // check.
    platform::AlertPresenter::setScriptedResponder([&](const platform::AlertRequest &request) {
        alerts << request.messageText;
        return 0;
    });
    // The responder is static and refers to the local list of alerts, so it must be taken out
    // before that list goes, also when an ASSERT returns early.
    const auto silence = qScopeGuard([] { platform::AlertPresenter::setScriptedResponder({}); });
    // With no source in the document this leads to the alert, and no citations window is made at
    // all.
    editor->managedCitations();
    EXPECT_EQ(alerts, QStringList { QStringLiteral("The citation cannot be added.") });
    EXPECT_TRUE(dialogs<KPCitationsManager>().isEmpty());
    QTest::qWait(20);
    ASSERT_EQ(dialogs<KPBibliographySourceManager>().size(), 1);
    KPBibliographySourceManager *sources = dialogs<KPBibliographySourceManager>().first();
    EXPECT_TRUE(sources->isVisible());
    auto *kinds = sources->findChild<KPBibliographySourceBlank *>();
    ASSERT_TRUE(kinds && kinds->isVisible()) << "a new source is begun";
    // Choosing a kind with Space creates the source in the document, and the sources window goes
    // on to show that source's attributes.
    kinds->sourcesTable()->selectRow(0);
    QTest::keyClick(kinds->sourcesTable(), Qt::Key_Space);
    ASSERT_EQ(node()->bibliographySources().size(), 1);
    EXPECT_EQ(sources->attributesModel()->source(), node()->bibliographySources().first().get());
    sources->close();
    editor->textView()->setFocus();
    turnRunLoop();

    const auto book = KPBibliographySourceNode::sourceWithTypeAttributes(
        QStringLiteral("Book"), { { QStringLiteral("title"), QStringLiteral("Guide") } });
    // Replaces the source just made by a book whose id the test knows, so the document has one
    // source again.
    node()->setBibliographySources({ book });

    ASSERT_TRUE(enabled("showCitations"));
    controller->actionNamed(QStringLiteral("showCitations"))->trigger();
    ASSERT_EQ(dialogs<KPCitationsManager>().size(), 1);
    KPCitationsManager *citations = dialogs<KPCitationsManager>().first();
    EXPECT_TRUE(citations->isVisible());
    EXPECT_EQ(citations->citationTarget(), note->uniqueId());
    // The guard is on only while the window cites the editor's note. It is checked to go off after
    // both accept() and reject(), and to stay off when the document is cited.
    EXPECT_TRUE(editor->isCitationEditing());
    // The model takes the window's target as owner, so the new citation belongs to the note
    // without the test naming it.
    const auto added = citations->itemsModel()->addCitations({ book->sourceId() }, 0);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first()->owner(), note->uniqueId());
    citations->accept();
    EXPECT_FALSE(editor->isCitationEditing());
    // The note's text now carries the citation it owns.
    const QString link = KPCitations::citationURLForSourceUIDCitationUIDInfo(
        book->sourceId(), added.first()->uniqueId(), {});
    // Goes through every run of the note's text and takes the ids out of its link; one run whose
    // citation id matches the added one is enough. A note without text has no runs, and linked
    // stays false.
    bool linked = false;
    const platform::AttributedString noteText = note->text().value_or(platform::AttributedString());
    for (const auto &run : noteText.runs()) {
        QString citation;
        linked |= KPCitations::getSourceUIDCitationUIDInfo(
                      run.attributes.value(platform::AttributedString::Link), nullptr, &citation,
                      nullptr)
            && citation == added.first()->uniqueId();
    }
    EXPECT_TRUE(linked) << note->textString().toStdString();

    // A citation link opens the window with its citation selected.
    editor->linkClicked(QUrl(link));
    EXPECT_TRUE(citations->isVisible());
    // Table rows and the model's items go by the same index, so the selected row leads straight to
    // its citation, compared as the same object.
    const QModelIndexList rows = citations->citationTable()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(citations->itemsModel()->items().value(rows.first().row()).citation, added.first());
    citations->reject();
    EXPECT_FALSE(editor->isCitationEditing());

    // Away from the note, the menu command cites the document.
    controller->window()->setFocus();
    // Moves the focus out of the note while the note stays visible, which shows that focus and not
    // visibility settles the menu command's target.
    controller->mapView()->setFocus();
    turnRunLoop();
    controller->actionNamed(QStringLiteral("showCitations"))->trigger();
    EXPECT_EQ(citations->citationTarget(), node()->uniqueId());
    EXPECT_FALSE(editor->isCitationEditing());
    citations->close();

    // The note's own command cites the note wherever the keyboard is; the
    // editing command opens what the menu bar's command opens.
    auto &router = KPActionRouter::shared();
    // Sent while the map has the focus, unlike the first time, and it still finds the note.
    ASSERT_TRUE(router.sendAction("showCitationsTextNote", controller.get(), nullptr));
    EXPECT_TRUE(citations->isVisible());
    EXPECT_EQ(citations->citationTarget(), note->uniqueId());
    citations->reject();
    // Takes the focus to the map again, since editCitation, like the menu command, would otherwise
    // depend on where the closed window left it.
    controller->mapView()->setFocus();
    turnRunLoop();
    ASSERT_TRUE(router.sendAction("editCitation", controller.get(), nullptr));
    EXPECT_TRUE(citations->isVisible());
    EXPECT_EQ(citations->citationTarget(), node()->uniqueId());
    citations->close();
    // With the note hidden the same command must leave the window closed; the window's state is
    // what counts, so the router's answer is not checked.
    controller->setTextNoteVisible(false);
    turnRunLoop();
    router.sendAction("showCitationsTextNote", controller.get(), nullptr);
    EXPECT_FALSE(citations->isVisible()) << "a hidden note has nothing to cite";
}

} // namespace
