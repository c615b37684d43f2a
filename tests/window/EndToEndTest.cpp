/*
 * Drives a real window with simulated mouse and key events plus named actions, then checks the
 * outcome twice: on the live node tree and on a second document read back from disk. Two helpers
 * carry the input, one typing into whichever widget has focus, the other firing a controller
 * action by name. The steps share one document and build on each other, so the counts checked late
 * depend on every earlier edit. The run loop is turned between steps so that focus, selection and
 * layout catch up before the next one reads them.
 */
#include "WindowTestSupport.h"

#include "layout/KPBranchCell.h"
#include "layout/KPLayoutContext.h"
#include "views/KPMindMapView.h"
#include "views/KPToolManager.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

using namespace windowtest;

namespace {

// Select-all comes first so that the typed text replaces the old title instead of being added to
// it. The editor must already hold the focus, so callers turn the run loop after starting an edit.
void typeIntoEditor(const QString &text)
{
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, text);
}

void trigger(KPWindowController &controller, const char *name)
{
    QAction *action = controller.actionNamed(QString::fromLatin1(name));
    ASSERT_TRUE(action) << name;
    // Menus and shortcuts are vetted once the loop turns, as between two
    // key presses.
    turnRunLoop();
    // A disabled action is recorded as a failure but does not end the helper; only an unknown name
    // does.
    EXPECT_TRUE(action->isEnabled()) << name;
    action->trigger();
}

// A user opens a package, clicks a topic, retypes its title, adds a child
// and a sibling, undoes and redoes, moves a topic by cut and paste, and saves
// while still typing; the reopened file holds all of it.
TEST(EndToEnd, EditingAPackageInItsWindowAndReopeningIt)
{
    KPSchedulingSetup::install();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("trip.ztdx"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_FIXTURES "/package/lisbon.ztdx"), path));
    // The copy takes over the fixture's permissions, which may be read-only, and the save further
    // down has to write to it.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    KPDocument document;
    ASSERT_TRUE(document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    document.setFileName(path);
    KPWindowController controller;
    ASSERT_TRUE(showWindowOn(controller, document));
    // The package holds an embedded file nothing uses, which it warns of.
    ASSERT_TRUE(leaveWarningsForLater(controller.window()));
    QMainWindow *window = controller.window();
    KPDocumentNode *node = document.documentNode();
    KPLayoutContext *context = controller.layoutContext();
    ASSERT_TRUE(context);
    // Cells have no dependable bounds until layout has run, and the click position is computed
    // from them.
    context->performLayoutIfNeeded();
    turnRunLoop();

    // Click the topic where the layout put it.
    KPBranchNode *flights = branchTitledIn(node, QStringLiteral("Flights"));
    ASSERT_TRUE(flights);
    KPBranchCell *cell = context->branchCellForNode(flights);
    ASSERT_TRUE(cell);
    KPMindMapView *view = controller.mapView();
    // Two conversions are needed: from the cell's own coordinates to the view's, then to the
    // widget pixels that the mouse event expects.
    const QRectF inView = context->convertRectFromCell(cell->bounds(), cell);
    const QPoint at = view->widgetRectFromView(inView).center().toPoint();
    QTest::mouseClick(view, Qt::LeftButton, {}, at);
    turnRunLoop();
    EXPECT_EQ(controller.selectedBranch(), flights);

    trigger(controller, "editTitle");
    turnRunLoop();
    typeIntoEditor(QStringLiteral("Flights to Porto"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(flights->title(), QStringLiteral("Flights to Porto"));
    pauseBetweenEdits();

    controller.setSelection(KPSelection::selectionWithNode(flights));
    trigger(controller, "addSubbranch");
    turnRunLoop();
    ASSERT_EQ(flights->branches().size(), 1);
    pauseBetweenEdits();
    // Flights is selected again so that the new topic lands beside it, under its parent, and not
    // beside the child just added.
    controller.setSelection(KPSelection::selectionWithNode(flights));
    trigger(controller, "addBranch");
    KPBranchNode *trip = flights->parentBranch();
    ASSERT_EQ(trip->branches().size(), 3);
    pauseBetweenEdits();

    trigger(controller, "undo");
    EXPECT_EQ(trip->branches().size(), 2);
    trigger(controller, "redo");
    EXPECT_EQ(trip->branches().size(), 3);
    pauseBetweenEdits();

    // Both topics are looked up before the cut, while Hotel is still in the tree.
    KPBranchNode *hotel = branchTitledIn(node, QStringLiteral("Hotel"));
    KPBranchNode *ideas = branchTitledIn(node, QStringLiteral("Ideas"));
    ASSERT_TRUE(hotel && ideas);
    controller.setSelection(KPSelection::selectionWithNode(hotel));
    trigger(controller, "cut");
    pauseBetweenEdits();
    controller.setSelection(KPSelection::selectionWithNode(ideas));
    trigger(controller, "paste");
    ASSERT_EQ(ideas->branches().size(), 1);
    pauseBetweenEdits();

    // Saving while a title is being typed keeps what was typed.
    controller.setSelection(KPSelection::selectionWithNode(ideas));
    trigger(controller, "editTitle");
    turnRunLoop();
    typeIntoEditor(QStringLiteral("Ideas for later"));
    // No Return is sent here, so the save itself has to commit the open editor.
    trigger(controller, "saveDocument");
    EXPECT_EQ(ideas->title(), QStringLiteral("Ideas for later"));
    // Having no current tool passes too; only a title tool still active fails.
    EXPECT_FALSE(KPToolManager::sharedManager().currentTool()
        && KPToolManager::sharedManager().currentTool()->metaObject()->className()
            == QByteArray("KPBranchTitleTool"));

    window->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/window-end-to-end.png"));

    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    KPDocumentNode *again = reopened.documentNode();
    KPBranchNode *porto = branchTitledIn(again, QStringLiteral("Flights to Porto"));
    ASSERT_TRUE(porto);
    EXPECT_EQ(porto->branches().size(), 1);
    // The parent began with two topics, gained one from addBranch and lost Hotel to the cut: 2 + 1
    // - 1 = 2.
    EXPECT_EQ(porto->parentBranch()->branches().size(), 2);
    KPBranchNode *later = branchTitledIn(again, QStringLiteral("Ideas for later"));
    ASSERT_TRUE(later);
    EXPECT_EQ(titles(later->branches()), QStringList { QStringLiteral("Hotel") });
}

} // namespace
