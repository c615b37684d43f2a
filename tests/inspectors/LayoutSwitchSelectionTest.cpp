/*
 * Follows the selection through a whole window: from a click or a menu command to the map, the
 * sidebar and the note editor, across layout switches, typing in a note and presentations. Some
 * tests open a copy of a sample document, others use the small document of the window fixture with
 * the keyboard in the note editor. Much of the window's work is put off, so steps are followed by
 * turns of the run loop and, where delays are involved, by short waits before anything is read.
 */
#include "window/WindowTestSupport.h"

#include "app/KPAppController.h"
#include "inspectors/KPBranchInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "model/KPCommentNode.h"
#include "views/KPMindMapView.h"
#include "window/KPTextNoteEditing.h"
#include "window/KPViewsLayoutManager.h"
#include "window/KPWindowServices.h"

#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>

using namespace windowtest;

namespace {

// Clicks the middle of the topic as it is laid out now. A failed assertion ends only this helper
// and the caller goes on, so callers check the selection themselves.
void clickTopic(KPWindowController &controller, KPBranchNode *branch)
{
    KPLayoutContext *context = controller.layoutContext();
    ASSERT_TRUE(context);
    // Pending layout is done first, since a topic may have no cell, or one with old bounds, until
    // then.
    context->performLayoutIfNeeded();
    KPBranchCell *cell = context->branchCellForNode(branch);
    ASSERT_TRUE(cell) << branch->title().toStdString();
    KPMindMapView *view = controller.mapView();
    ASSERT_TRUE(view && view->isVisible());
    // Two conversions lead to the click: from the cell's coordinates to those of the map, then to
    // the widget's, where the mouse event needs them.
    const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->widgetRectFromView(inView).center().toPoint());
    turnRunLoop();
    // Gives the parts that follow the selection with a delay time to catch up.
    QTest::qWait(150);
    turnRunLoop();
}

// A copy of the Lisbon trip map, opened from a folder of the test's.
void openLisbon(QTemporaryDir &folder, KPDocument &document)
{
    KPSchedulingSetup::install();
    const QString path = folder.filePath(QStringLiteral("lisbon.ztdx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
    // A copied file takes over the permissions of its source, which may be read-only, so the copy
    // is made writable.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    document.setFileName(path);
}

} // namespace

// The map view gives its layout context up a moment after it is hidden and
// makes a new one when shown again: the sidebar, the note editor and the
// sidebar's title field follow the topics clicked in that new context.
TEST(LayoutSwitchSelection, TheSidebarFollowsTheMapShownAfterASwitch)
{
    KPWindowServicesScope services;
    // The panes are registered before the window controller exists, so they are there when its
    // manager is asked for.
    KPInspectorsSetup::install(services.services());
    QTemporaryDir folder;
    KPDocument document;
    ASSERT_NO_FATAL_FAILURE(openLisbon(folder, document));
    KPDocumentNode *node = document.documentNode();
    KPBranchNode *flights = branchTitledIn(node, QStringLiteral("Flights"));
    KPBranchNode *hotel = branchTitledIn(node, QStringLiteral("Hotel"));
    ASSERT_TRUE(flights && hotel);
    // The notes are part of the setting, so they are added without leaving undo steps behind.
    node->disableUndo();
    flights->addTextnote()->setTextString(QStringLiteral("Book early"));
    hotel->addTextnote()->setTextString(QStringLiteral("Near the river"));
    node->enableUndo();

    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(&controller);
    ASSERT_TRUE(manager);
    manager->setController(&controller);
    // Type 2 is the one whose panes include the topic inspector that is fetched next.
    manager->setActiveInspectorType(2);
    auto *pane = manager->inspectorOfClass<KPBranchInspector>();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(controller.textNoteEditor());

    // Selecting Flights first gives the sidebar and the note editor something old to hold on to.
    // If either missed the new context, it would still show Flights after the click on Hotel.
    clickTopic(controller, flights);
    ASSERT_EQ(controller.selectedBranch(), flights);

    controller.switchToViewWithTag(KPLayoutContext::Outline);
    turnRunLoop();
    // Long enough for the hidden map to give its context up.
    QTest::qWait(800);
    turnRunLoop();
    controller.switchToViewWithTag(KPLayoutContext::MindMap);
    turnRunLoop();
    QTest::qWait(100);
    turnRunLoop();

    clickTopic(controller, hotel);
    EXPECT_EQ(controller.selectedBranch(), hotel);
    // The title and the note come from two separate followers of the selection, so both are
    // checked.
    EXPECT_EQ(pane->branchTitle().valueOr(QString()), QStringLiteral("Hotel"));
    EXPECT_EQ(controller.textNoteEditor()->textView()->toPlainText(), QStringLiteral("Near the river"));

    // Writes through the pane as its title field does. Hotel must change and Flights must not,
    // which shows that the edit goes to the new selection.
    pane->setBranchTitle(QStringLiteral("Hotel Avenida"));
    turnRunLoop();
    EXPECT_EQ(hotel->title(), QStringLiteral("Hotel Avenida"));
    EXPECT_EQ(flights->title(), QStringLiteral("Flights"));
}

namespace {

// A window with the note editor open on A and holding the keyboard, as a
// user has it while typing a note.
class TypingInANote : public WindowTest
{
protected:
    KPWindowServicesScope services;
    void SetUp() override
    {
        // The panes are registered before the base SetUp, so the window is shown with its sidebar
        // panes available.
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        ASSERT_TRUE(showWindowOn(*controller, document));
        controller->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(controller->window()));
        select({ a.get() });
        turnRunLoop();
        // Wrapped because a failed assertion inside choose would otherwise let SetUp carry on
        // without the editor.
        ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("toggleTextEditor")));
        QTextEdit *note = controller->textNoteEditor()->textView();
        ASSERT_TRUE(note->hasFocus());
        // Leaves text in the editor that no further step has finished, so each test begins in the
        // middle of typing.
        QTest::keyClicks(note, QStringLiteral("typed"));
    }
    // The window command as its menu item offers it; a layout by its tag.
    void choose(const QString &name, qint32 tag = -1)
    {
        QAction *item = nullptr;
        for (QAction *action : controller->window()->findChildren<QAction *>()) {
            // Layout commands share one object name and differ by the tag in their data. A
            // negative tag accepts any item with the name.
            if (action->objectName() == name && (tag < 0 || action->data().toInt() == tag))
                item = action;
        }
        ASSERT_TRUE(item) << name.toStdString();
        vettedMenuText(*controller, name.toLatin1().constData());
        // A disabled item could not be chosen by a user, so the command is not tried in that
        // state.
        ASSERT_TRUE(item->isEnabled()) << name.toStdString();
        item->trigger();
        turnRunLoop();
    }
    // Plain pointers, so that a selection can be compared with the fixture's topics. The selection
    // itself keeps the nodes.
    static QList<KPNode *> nodesOf(const KPSelection::Ptr &selection)
    {
        QList<KPNode *> nodes;
        for (const auto &node : selection->nodes())
            nodes << node.get();
        return nodes;
    }
    QList<KPNode *> shown() const { return nodesOf(controller->selection()); }
};

} // namespace

// The selection follows the user across layouts whatever pane has the
// keyboard, into a layout that had another selection before, and back.
TEST_F(TypingInANote, ALayoutSwitchKeepsTheSelection)
{
    // Escape ends the typing. B is then selected and the outline visited, so that the outline has
    // B as its own last selection; back on the map, A is selected and the keyboard returns to the
    // note.
    QTest::keyClick(controller->textNoteEditor()->textView(), Qt::Key_Escape);
    select({ b.get() });
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("switchToView"), KPLayoutContext::Outline));
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("switchToView"), KPLayoutContext::MindMap));
    select({ a.get() });
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("switchTextEditor")));
    ASSERT_TRUE(controller->textNoteEditor()->textView()->hasFocus());

    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("switchToView"), KPLayoutContext::Outline));
    EXPECT_EQ(shown(), QList<KPNode *>({ a.get() })) << "not B, the outline's last";
    // The sidebar follows after a delay, unlike the window's selection, which is read straight
    // after the switch.
    QTest::qWait(150);
    turnRunLoop();
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    auto *pane = manager ? manager->inspectorOfClass<KPBranchInspector>() : nullptr;
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->selection());
    // The pane keeps a selection of its own, so it is compared separately from the window's.
    EXPECT_EQ(nodesOf(pane->selection()), QList<KPNode *>({ a.get() })) << "the sidebar's topic";
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("switchToView"), KPLayoutContext::MindMap));
    EXPECT_EQ(shown(), QList<KPNode *>({ a.get() }));
}

// The window's commands chosen while a note is typed select what they
// make; a request from elsewhere leaves the typed note's topic selected.
TEST_F(TypingInANote, CommandsCarryTheSelectionAndOtherRequestsWait)
{
    // The command is chosen while the keyboard is still in the note. The new topic must become the
    // selection and the typed text must end up as one note on A.
    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("addSubbranch")));
    ASSERT_EQ(shown().size(), 1);
    EXPECT_EQ(shown().first()->parentNode(), a.get()) << "the new topic";
    EXPECT_EQ(a->textnotes().size(), 1) << "the typing went into A's note";

    ASSERT_NO_FATAL_FAILURE(choose(QStringLiteral("selectAll")));
    EXPECT_EQ(shown().size(), 5);

    QTextEdit *note = controller->textNoteEditor()->textView();
    // Leaves the note, selects A alone again and goes back into the note, because selectAll has
    // changed the selection.
    QTest::keyClick(note, Qt::Key_Escape);
    select({ a.get() });
    note->setFocus();
    ASSERT_TRUE(note->hasFocus());
    // Set directly on the controller and not through a menu item, so it counts as a request from
    // elsewhere and A stays selected while the note has the keyboard.
    controller->setSelection(KPSelection::selectionWithNode(b.get()));
    EXPECT_EQ(shown(), QList<KPNode *>({ a.get() }));
}

// After a presentation the sidebar shows the topic selected, and goes on
// following the topics clicked, whether the note editor had the keyboard
// or not when the presentation began, and whether the user left it with
// Escape or with the panel's Stop button. The presentation starts from its
// menu item and steps on with the space bar, wherever the keyboard was.
TEST(SidebarAfterPresentation, TheSidebarShowsTheTopicSelected)
{
    // Runs the four combinations of keyboard place and way out. Each has its own services,
    // document and window, so nothing carries over from one to the next.
    for (const bool typing : { false, true }) {
        for (const bool byStop : { false, true }) {
            SCOPED_TRACE(typing ? "typing a note" : "on the map");
            SCOPED_TRACE(byStop ? "left by Stop" : "left by Escape");
            KPWindowServicesScope services;
            KPInspectorsSetup::install(services.services());
            QTemporaryDir folder;
            KPDocument document;
            ASSERT_NO_FATAL_FAILURE(openLisbon(folder, document));
            KPDocumentNode *node = document.documentNode();
            KPBranchNode *flights = branchTitledIn(node, QStringLiteral("Flights"));
            KPBranchNode *hotel = branchTitledIn(node, QStringLiteral("Hotel"));
            ASSERT_TRUE(flights && hotel);

            // Declared after the services, the folder and the document, and so destroyed before
            // them.
            KPWindowController controller;
            ASSERT_TRUE(showWindowOn(controller, document));
            controller.window()->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(controller.window()));
            KPInspectorManager *manager = KPInspectorManager::forController(&controller);
            ASSERT_TRUE(manager);
            manager->setController(&controller);
            manager->setActiveInspectorType(0);
            clickTopic(controller, hotel);
            if (typing) {
                controller.setTextNoteVisible(true);
                turnRunLoop();
                controller.textNoteEditor()->textView()->setFocus();
            }
            // What the sidebar's Title field shows.
            const auto shownTitle = [&controller] {
                // Reads the field in the sidebar and not the pane's own value, so a pane that
                // knows the topic but does not show it fails the test. The wait covers the delay
                // with which the sidebar follows.
                QTest::qWait(150);
                turnRunLoop();
                QWidget *sidebar = controller.viewsManager()->inspectorPlaceholder();
                for (QFormLayout *form : sidebar->findChildren<QFormLayout *>()) {
                    for (int row = 0; row < form->rowCount(); ++row) {
                        QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
                        QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
                        auto *title = label ? qobject_cast<QLabel *>(label->widget()) : nullptr;
                        auto *edit = field ? qobject_cast<QLineEdit *>(field->widget()) : nullptr;
                        // Forms of tabs not on screen can also have a Title row, so only a visible
                        // field counts.
                        if (title && edit && edit->isVisible()
                            && title->text() == QStringLiteral("Title"))
                            return edit->text();
                    }
                }
                // A text that names the problem, so a failed comparison says that the field was
                // missing.
                return QStringLiteral("(no Title field)");
            };
            ASSERT_EQ(shownTitle(), QStringLiteral("Hotel"));
            // A key goes where the keyboard is.
            const auto press = [&controller](Qt::Key key) {
                QWidget *focus = QApplication::focusWidget();
                // When nothing has the focus the key goes to the window itself.
                QTest::keyClick(focus ? focus : controller.window(), key);
                turnRunLoop();
            };

            QAction *start = controller.actionNamed(QStringLiteral("togglePresentationMode"));
            ASSERT_TRUE(start);
            vettedMenuText(controller, "togglePresentationMode");
            ASSERT_TRUE(start->isEnabled());
            start->trigger();
            turnRunLoop();
            ASSERT_TRUE(controller.isPresentationMode());
            // The topic the presentation opens on, kept to tell whether the space bar moved on
            // from it.
            const KPBranchNode *first = controller.selectedBranch();
            press(Qt::Key_Space);
            press(Qt::Key_Space);
            ASSERT_TRUE(controller.selectedBranch());
            EXPECT_NE(controller.selectedBranch(), first) << "the space bar stepped on";
            if (byStop) {
                QToolButton *stop = nullptr;
                for (QToolButton *button :
                    controller.window()->findChildren<QToolButton *>()) {
                    // Matched by its text and by being visible, since the window has other tool
                    // buttons.
                    if (button->text() == QStringLiteral("Stop") && button->isVisible())
                        stop = button;
                }
                ASSERT_TRUE(stop);
                QTest::mouseClick(stop, Qt::LeftButton);
                turnRunLoop();
            } else {
                press(Qt::Key_Escape);
            }
            ASSERT_FALSE(controller.isPresentationMode());
            ASSERT_TRUE(controller.selectedBranch());
            // The presentation has changed the selection, so the title is compared with the topic
            // selected now and not with Hotel.
            EXPECT_EQ(shownTitle(), controller.selectedBranch()->title());

            // A further click shows that the sidebar is still following the selection and did not
            // just catch up once on leaving the presentation.
            clickTopic(controller, flights);
            EXPECT_EQ(controller.selectedBranch(), flights);
            EXPECT_EQ(shownTitle(), QStringLiteral("Flights"));
        }
    }
}
