#include "WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "layout/KPBranchCell.h"
#include "layout/KPBranchGroupCell.h"
#include "layout/KPLayoutContext.h"
#include "layout/KPTextCell.h"
#include "model/KPCommentNode.h"
#include "model/KPDocumentLayout.h"
#include "package/KPPackageSetup.h"
#include "platform/UndoManager.h"
#include "styles/PMOutlineStyle.h"
#include "views/KPContextMenuTool.h"
#include "views/KPMindMapView.h"
#include "views/KPOutlineCells.h"
#include "views/KPOutlineColumns.h"
#include "views/KPOutlineItemDelegate.h"
#include "views/KPOutlineMapView.h"
#include "views/KPOutlineModel.h"
#include "views/KPScalingScrollView.h"
#include "views/KPToolManager.h"
#include "views/KPYellowNoteTool.h"
#include "window/KPIconsPicking.h"
#include "window/KPWindowServices.h"
#include "window/KPWindowSetup.h"

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

using namespace windowtest;

namespace {

QString copyOfTrip(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("trip.ztdx"));
    QFile::copy(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"), path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Opens the package in a window showing the map.
::testing::AssertionResult openInWindow(
    KPDocument &document, KPWindowController &controller, const QString &path)
{
    KPSchedulingSetup::install();
    KPPackageSetup::install();
    if (!document.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr))
        return ::testing::AssertionFailure() << "unreadable " << path.toStdString();
    document.setFileName(path);
    return showWindowOn(controller, document);
}

KPOutlineMapView *switchToOutline(KPWindowController &controller)
{
    controller.switchToViewWithTag(KPLayoutContext::Outline);
    turnRunLoop();
    return controller.outlineView();
}

// Clicks a branch's title cell in the outline.
void clickRow(KPOutlineMapView *outline, KPBranchNode *branch)
{
    const QModelIndex index
        = outline->outlineModel()->indexForBranch(branch, KPOutlineColumns::Title);
    ASSERT_TRUE(index.isValid());
    outline->scrollTo(index);
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, outline->visualRect(index).center());
    turnRunLoop();
}

} // namespace

// A user opens a package, switches to the outline, retypes a title, indents
// a topic with Alt+Right and deletes another, finds each change on the map,
// and undoes the three steps.
TEST(OutlineEndToEnd, EditingRowsShowsOnTheMapAndUndoes)
{
    QTemporaryDir folder;
    KPDocument document;
    KPWindowController controller;
    ASSERT_TRUE(openInWindow(document, controller, copyOfTrip(folder)));
    KPDocumentNode *node = document.documentNode();
    ASSERT_FALSE(node->rootBranches().isEmpty());
    KPBranchNode *root = node->rootBranches().first().get();
    ASSERT_GE(root->branches().size(), 3);
    KPBranchNode *first = root->branches().at(0).get();
    KPBranchNode *second = root->branches().at(1).get();
    const std::shared_ptr<KPBranchNode> third = root->branches().at(2);
    const QString firstTitle = first->title();
    const QString before
        = QStringList { first->title(), second->title(), third->title() }.join(',');

    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    ASSERT_TRUE(outline->isVisible());
    EXPECT_EQ(controller.layoutContext(), outline->layoutContext());
    outline->setFocus();

    // Retype a title: the first letter opens the editor and replaces the title.
    clickRow(outline, first);
    EXPECT_EQ(controller.selectedBranch(), first);
    QTest::keyClick(outline, 'P');
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != outline);
    QTest::keyClicks(editor, QStringLiteral("ackage tour"));
    QTest::keyClick(editor, Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(first->title(), QStringLiteral("Package tour"));
    EXPECT_EQ(controller.selectedBranch(), first);
    pauseBetweenEdits();

    // Indent the second topic under the first.
    clickRow(outline, second);
    QTest::keyClick(outline, Qt::Key_Right, Qt::AltModifier);
    turnRunLoop();
    EXPECT_EQ(second->parentBranch(), first);
    pauseBetweenEdits();

    // Delete the third.
    clickRow(outline, third.get());
    QTest::keyClick(outline, Qt::Key_Delete);
    turnRunLoop();
    EXPECT_EQ(third->parentBranch(), nullptr);
    pauseBetweenEdits();
    outline->window()->grab().save(
        QCoreApplication::applicationDirPath() + "/outline-end-to-end.png");

    // On the map.
    controller.switchToViewWithTag(KPLayoutContext::MindMap);
    turnRunLoop();
    KPLayoutContext *map = controller.layoutContext();
    ASSERT_NE(map, outline->layoutContext());
    map->performLayoutIfNeeded();
    KPBranchCell *firstCell = map->branchCellForNode(first);
    ASSERT_TRUE(firstCell && firstCell->titleCell());
    EXPECT_EQ(firstCell->titleCell()->text(), QStringLiteral("Package tour"));
    KPBranchGroupCell *secondGroup = map->branchGroupCellForNode(second);
    ASSERT_TRUE(secondGroup);
    EXPECT_EQ(secondGroup->parentGroupCell(), map->branchGroupCellForNode(first));
    EXPECT_FALSE(map->branchCellForNode(third.get()));
    controller.window()->grab().save(
        QCoreApplication::applicationDirPath() + "/outline-end-to-end-map.png");

    // Looking at the outline and back is no step: the three edits undo one
    // by one, and nothing else.
    platform::UndoManager *undo = node->undoManager();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(undo->canUndo()) << i;
        undo->undo();
        turnRunLoop();
    }
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(controller.documentLayout(), KPLayoutContext::MindMap);
    EXPECT_EQ(QStringList({ first->title(), second->title(), third->title() }).join(','), before);
    EXPECT_EQ(first->title(), firstTitle);
    EXPECT_EQ(second->parentBranch(), root);
    EXPECT_EQ(third->parentBranch(), root);
    // The map shows the undone tree.
    map = controller.layoutContext();
    ASSERT_TRUE(map);
    map->performLayoutIfNeeded();
    ASSERT_TRUE(map->branchCellForNode(third.get()));
    EXPECT_EQ(map->branchCellForNode(first)->titleCell()->text(), firstTitle);
}

// Which columns show and how wide they are travel with the document.
TEST(OutlineEndToEnd, ColumnSettingsSurviveSavingAndReopening)
{
    QTemporaryDir folder;
    const QString path = copyOfTrip(folder);
    {
        KPDocument document;
        KPWindowController controller;
        ASSERT_TRUE(openInWindow(document, controller, path));
        KPOutlineMapView *outline = switchToOutline(controller);
        ASSERT_TRUE(outline);
        outline->setDisabledColumns({ KPOutlineColumnEnd });
        outline->header()->resizeSection(KPOutlineColumns::Title, 420);
        turnRunLoop();
        EXPECT_FALSE(outline->isColumnShown(KPOutlineColumnEnd));
        ASSERT_TRUE(document.save(nullptr));
    }
    KPDocument document;
    KPWindowController controller;
    ASSERT_TRUE(openInWindow(document, controller, path));
    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->disabledColumns(), QStringList { KPOutlineColumnEnd });
    EXPECT_FALSE(outline->isColumnShown(KPOutlineColumnEnd));
    EXPECT_TRUE(outline->isColumnShown(KPOutlineColumnStart));
    EXPECT_EQ(outline->columnWidth(KPOutlineColumns::Title), 420);
}

// The Topic menu's row commands act on the outline's selected row, and are
// offered only where the row can go.
namespace {

// The trip package in a window, with two of its topics at hand.
class TripOutline : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    KPDocument document;
    KPWindowController controller;
    KPDocumentNode *node = nullptr;
    KPBranchNode *hotel = nullptr;
    KPBranchNode *flights = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(openInWindow(document, controller, copyOfTrip(folder)));
        node = document.documentNode();
        hotel = branchTitledIn(node, QStringLiteral("Hotel"));
        flights = branchTitledIn(node, QStringLiteral("Flights"));
        ASSERT_TRUE(hotel && flights);
    }
};

} // namespace

TEST_F(TripOutline, RowCommandsOfTheTopicMenuMoveTheSelectedRow)
{
    KPBranchNode *parent = hotel->parentBranch();
    ASSERT_TRUE(parent);
    const auto place = [parent, hotel = hotel] {
        const auto &siblings = parent->branches();
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == hotel)
                return i;
        }
        return qsizetype(-1);
    };
    ASSERT_EQ(place(), 1);

    // On the map there are no rows to move.
    const auto allows = [this](const char *action) {
        return controller.validateItem(controller.actionNamed(QString::fromLatin1(action))).enabled;
    };
    controller.setSelection(KPSelection::selectionWithNode(hotel));
    EXPECT_FALSE(allows("indentItem"));

    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    clickRow(outline, hotel);
    EXPECT_TRUE(allows("indentItem"));
    EXPECT_TRUE(allows("moveItemUp"));
    controller.indentItem(nullptr);
    turnRunLoop();
    EXPECT_EQ(hotel->parentBranch(), flights);
    controller.outdentItem(nullptr);
    turnRunLoop();
    EXPECT_EQ(hotel->parentBranch(), parent);
    controller.moveItemUp(nullptr);
    turnRunLoop();
    EXPECT_EQ(place(), 0);
    // The first of its siblings can go no higher, nor under a sibling.
    EXPECT_FALSE(allows("moveItemUp"));
    EXPECT_FALSE(allows("indentItem"));
    EXPECT_TRUE(allows("moveItemDown"));
}

// The outline's text notes are switched from the View menu, in the outline
// only; a click on a note card of the selected row stays on the card (its
// strip opens and closes it) and never opens the title's editor, which a
// click on the title line still does.
// The window's commands on bare keys the outline does not answer itself
// act there as on the map: Tab adds a last sub-topic to the row picked,
// while Return stays the list's. Topic > Edit Title opens the row's own
// title, where what is typed shows, not an editor of the map, which is not
// on screen; Tab there is the editor's.
TEST_F(TripOutline, TheWindowsKeysAndEditTitleActOnThePickedRow)
{
    QMainWindow *window = controller.window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    outline->expandAll();
    turnRunLoop();
    clickRow(outline, hotel);
    ASSERT_EQ(controller.selectedBranch(), hotel);
    ASSERT_EQ(QApplication::focusWidget(), outline);

    const qsizetype before = hotel->subbranchCount();
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    turnRunLoop();
    ASSERT_EQ(hotel->subbranchCount(), before + 1);
    KPBranchNode *added = hotel->branches().last().get();
    EXPECT_EQ(controller.selectedBranch(), added);
    EXPECT_EQ(QApplication::focusWidget(), outline);

    // Return is the outline's: a sibling, with its title open at once.
    KPBranchNode *parent = hotel;
    QTest::keyClick(window->windowHandle(), Qt::Key_Return);
    turnRunLoop();
    EXPECT_EQ(parent->subbranchCount(), before + 2);
    EXPECT_TRUE(outline->isEditing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    turnRunLoop();
    ASSERT_FALSE(outline->isEditing());

    clickRow(outline, flights);
    QAction *editTitle = controller.actionNamed(QStringLiteral("editTitle"));
    ASSERT_TRUE(editTitle);
    ASSERT_TRUE(KPActionRouter::shared().validateAction(editTitle));
    editTitle->trigger();
    turnRunLoop();
    ASSERT_TRUE(outline->isEditing());
    QWidget *editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && outline->viewport()->isAncestorOf(editor));
    const QRect row = outline->visualRect(
        outline->outlineModel()->indexForBranch(flights, KPOutlineColumns::Title));
    EXPECT_TRUE(row.intersects(editor->geometry())) << "over the row's title";
    QTest::keyClicks(editor, QStringLiteral("Air"));
    // Tab in the title's editor ends the edit, as Return does, and adds nothing.
    const qsizetype under = flights->subbranchCount();
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    turnRunLoop();
    EXPECT_EQ(flights->title(), QStringLiteral("Air"));
    EXPECT_FALSE(outline->isEditing());
    EXPECT_EQ(flights->subbranchCount(), under);
}

TEST_F(TripOutline, TextNotesAreSwitchedFromTheViewMenuAndTheirCardsKeepTheirClicks)
{
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("line %1").arg(i);
    hotel->addTextnote()->setTextString(lines.join(QLatin1Char('\n')));
    QApplication::setActiveWindow(controller.window());
    QAction *item = controller.actionNamed(QStringLiteral("toggleTextNoteInOutline"));
    ASSERT_TRUE(item);
    KPActionRouter &router = KPActionRouter::shared();
    EXPECT_FALSE(router.validateAction(item)) << "the map has no text-note rows";

    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    // Wherever the keys are, the window hands the item to the outline.
    controller.window()->setFocus();
    ASSERT_TRUE(router.validateAction(item));
    EXPECT_FALSE(item->isChecked());
    item->trigger();
    turnRunLoop();
    EXPECT_TRUE(outline->isTextNotesShown());
    router.validateAction(item);
    EXPECT_TRUE(item->isChecked());

    const int interval = QApplication::doubleClickInterval();
    QApplication::setDoubleClickInterval(1);
    const auto editing = [outline] {
        platform::RunLoop::runFor(0.02);
        return outline->isEditing();
    };
    clickRow(outline, hotel);
    const QModelIndex title
        = outline->outlineModel()->indexForBranch(hotel, KPOutlineColumns::Title);
    QStyleOptionViewItem option;
    option.rect = outline->visualRect(title);
    option.font = outline->font();
    const auto notes = outline->outlineDelegate()->noteLayout(option, title);
    ASSERT_EQ(notes.size(), 1);
    const QRectF card = notes.first().rect;
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, card.center().toPoint());
    EXPECT_FALSE(editing()) << "a click on the card";
    QTest::mouseDClick(outline->viewport(), Qt::LeftButton, {}, card.center().toPoint());
    EXPECT_FALSE(editing()) << "a double-click on the card";
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {},
        QNOutlineTextNoteCell::stripRect(card).center().toPoint());
    EXPECT_FALSE(editing()) << "a click on the strip";
    EXPECT_TRUE(outline->isExpandedTextNote(hotel->textnotes().first()->uniqueId()));
    const QRect row = outline->visualRect(title);
    QTest::mouseClick(
        outline->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 8));
    EXPECT_TRUE(editing()) << "a click on the title line";
    QApplication::setDoubleClickInterval(interval);
    outline->discardEditing();

    controller.switchToViewWithTag(KPDocumentLayoutMindmap);
    turnRunLoop();
    EXPECT_FALSE(router.validateAction(item));
}

namespace {

// The menu a press on a row (or below the rows) pops up, by its items' names.
QStringList commandsOfMenuAt(KPOutlineMapView *outline, QPoint at, Qt::MouseButton button,
    Qt::KeyboardModifiers modifiers, QMenu **shown = nullptr)
{
    QTest::mousePress(outline->viewport(), button, modifiers, at);
    auto *tool = qobject_cast<KPContextMenuTool *>(KPToolManager::sharedManager().currentTool());
    QMenu *menu = tool ? tool->menu() : nullptr;
    if (shown)
        *shown = menu;
    QStringList names;
    if (!menu)
        return names;
    for (const QAction *item : menu->actions()) {
        if (!item->isSeparator())
            names << item->objectName();
    }
    if (!shown)
        menu->hide();
    turnRunLoop();
    return names;
}

} // namespace

// A right click or a Control-click (Meta, as on the map) on an outline row
// picks the row and opens its topic's menu with the row commands; the
// central topic gets its own menu and the space below the rows the
// document's. An item chosen acts on the row clicked.
TEST_F(TripOutline, ARowsContextMenuIsItsTopicsAndActsOnIt)
{
    KPBranchNode *central = node->rootBranches().first().get();
    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    outline->expandAll();
    const auto rowCentre = [outline](KPBranchNode *branch) {
        const QModelIndex index
            = outline->outlineModel()->indexForBranch(branch, KPOutlineColumns::Title);
        outline->scrollTo(index);
        return outline->visualRect(index).center();
    };

    struct Case
    {
        const char *what;
        KPBranchNode *row;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        const char *expected, *absent;
    };
    const QList<Case> cases {
        { "right click", hotel, Qt::RightButton, {}, "indentItem", "addRootBranch" },
        { "Control-click", flights, Qt::LeftButton, Qt::MetaModifier, "moveItemDown",
            "addRootBranch" },
        { "central topic", central, Qt::RightButton, {}, "addSubbranch", "indentItem" },
    };
    for (const Case &each : cases) {
        controller.setSelection(KPSelection::selectionWithNode(node));
        turnRunLoop();
        const QStringList names
            = commandsOfMenuAt(outline, rowCentre(each.row), each.button, each.modifiers);
        EXPECT_TRUE(names.contains(QString::fromLatin1(each.expected))) << each.what;
        EXPECT_FALSE(names.contains(QString::fromLatin1(each.absent))) << each.what;
        EXPECT_EQ(controller.selectedBranch(), each.row) << each.what;
        EXPECT_EQ(outline->selectedRow(), outline->rowForBranch(each.row)) << each.what;
    }

    // Ctrl+click adds a row to the selection, as on the map, and opens nothing.
    controller.setSelection(KPSelection::selectionWithNode(hotel));
    turnRunLoop();
    EXPECT_TRUE(commandsOfMenuAt(outline, rowCentre(flights), Qt::LeftButton, Qt::ControlModifier)
                    .isEmpty());
    QTest::mouseRelease(
        outline->viewport(), Qt::LeftButton, Qt::ControlModifier, rowCentre(flights));
    turnRunLoop();
    EXPECT_EQ(controller.selection()->nodes().size(), 2);

    // Below the last row: the document's menu, the document picked.
    const QPoint below(10, outline->viewport()->height() - 2);
    ASSERT_FALSE(outline->branchAtViewportPoint(below));
    EXPECT_TRUE(commandsOfMenuAt(outline, below, Qt::RightButton, {})
                    .contains(QStringLiteral("addRootBranch")));
    EXPECT_FALSE(controller.selectedBranch());

    QMenu *menu = nullptr;
    commandsOfMenuAt(outline, rowCentre(hotel), Qt::RightButton, {}, &menu);
    ASSERT_TRUE(menu);
    for (QAction *item : menu->actions()) {
        if (item->objectName() == QLatin1String("indentItem")) {
            menu->hide();
            item->trigger();
        }
    }
    turnRunLoop();
    EXPECT_EQ(hotel->parentBranch(), flights);
}

namespace {

// The classic timeline shows its topics as rows of a table under the line;
// a row picked there is the topic picked in the window, the window's row
// commands act on it, and a topic picked on the line picks its row.
class TimelineTableTest : public WindowTest
{
};

TEST_F(TimelineTableTest, TheTableUnderTheTimelineSharesItsSelectionAndRowCommands)
{
    ASSERT_TRUE(showWindowOn(*controller, document));
    QApplication::setActiveWindow(controller->window());
    controller->setDocumentLayout(KPDocumentLayoutTimeline);
    turnRunLoop();
    KPOutlineMapView *table = controller->timeOutlineView();
    ASSERT_TRUE(table);
    const QList<QWidget *> views = controller->documentViewsForLayout(KPDocumentLayoutTimeline);
    ASSERT_EQ(views.size(), 2);
    EXPECT_EQ(views.last(), table);
    EXPECT_TRUE(table->isVisible());
    EXPECT_TRUE(table->isTimelineMode());
    EXPECT_EQ(controller->activeOutlineView(), table);
    // Under the line, in the same window area.
    QWidget *line = controller->mapView()->scalingScrollView();
    EXPECT_GT(table->mapTo(controller->window(), QPoint()).y(),
        line->mapTo(controller->window(), QPoint()).y());

    const QModelIndex row = table->outlineModel()->indexForBranch(b.get(), KPOutlineColumns::Title);
    ASSERT_TRUE(row.isValid());
    table->scrollTo(row);
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(row).center());
    turnRunLoop();
    EXPECT_EQ(controller->selectedBranch(), b.get());

    QAction *indent = controller->actionNamed(QStringLiteral("indentItem"));
    ASSERT_TRUE(indent);
    ASSERT_TRUE(controller->validateUserInterfaceItem(indent));
    indent->trigger();
    turnRunLoop();
    EXPECT_EQ(b->parentBranch(), a.get());

    select({ a1.get() });
    turnRunLoop();
    EXPECT_EQ(table->selectedRow(), table->rowForBranch(a1.get()));

    // Away long enough for the line to let its context go, and back: the
    // line's new context and the table still pick the same topic.
    QPointer<KPLayoutContext> before = controller->mapView()->layoutContext();
    controller->setDocumentLayout(KPLayoutContext::Outline);
    platform::RunLoop::runFor(0.7);
    controller->setDocumentLayout(KPDocumentLayoutTimeline);
    turnRunLoop();
    ASSERT_TRUE(before.isNull());
    select({ b.get() });
    turnRunLoop();
    EXPECT_EQ(table->selectedRow(), table->rowForBranch(b.get()));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {},
        table->visualRect(table->outlineModel()->indexForBranch(a1.get(), KPOutlineColumns::Title))
            .center());
    turnRunLoop();
    EXPECT_EQ(controller->selectedBranch(), a1.get());
}

// Stands in for the media layer's popover: where it was asked to show.
class IconsPickerProbe : public QObject, public KPIconsPicking
{
public:
    using QObject::QObject;
    QWidget *view = nullptr;
    QRect rect;
    void showIconsForView(QWidget *shownIn, const QRect &at, KPSelection::Ptr, bool) override
    {
        view = shownIn;
        rect = at;
    }
};

// In the tables the icons popover points at the selected row's icons cell,
// scrolled into view first; the map's topic is no anchor there.
TEST_F(TimelineTableTest, TheIconsPopoverPointsAtTheRowsIconsCellInView)
{
    KPWindowServicesScope services;
    IconsPickerProbe *probe = nullptr;
    services->makeIconsPicker = [&probe](KPWindowController *window) {
        return probe = new IconsPickerProbe(window);
    };
    std::shared_ptr<KPBranchNode> last;
    for (int i = 0; i < 80; ++i) {
        last = branchTitled(QStringLiteral("Row %1").arg(i));
        root->insertBranch(last, -1);
    }
    ASSERT_TRUE(showWindowOn(*controller, document));
    for (const qint32 layout : { qint32(100), qint32(KPDocumentLayoutTimeline) }) {
        SCOPED_TRACE(layout);
        controller->setDocumentLayout(layout);
        turnRunLoop();
        KPOutlineMapView *table = controller->activeOutlineView();
        ASSERT_TRUE(table);
        select({ last.get() });
        turnRunLoop();
        table->scrollToTop();
        const QModelIndex first = table->outlineModel()->indexForBranch(last.get(), 0);
        ASSERT_FALSE(table->viewport()->rect().intersects(table->visualRect(first)));

        controller->showIcons(nullptr);
        ASSERT_TRUE(probe);
        EXPECT_EQ(probe->view, table->viewport());
        const int column = table->isColumnShown(KPOutlineColumnIcons)
            ? KPOutlineColumns::columnForIdentifier(KPOutlineColumnIcons)
            : 0;
        const QRect cell
            = table->visualRect(table->outlineModel()->indexForBranch(last.get(), column));
        EXPECT_EQ(probe->rect, cell);
        EXPECT_TRUE(table->viewport()->rect().contains(cell.center()));
        probe->view = nullptr;
    }
}

} // namespace

namespace {

// The trip package opened by the program's own application, which keeps
// the open documents a topic drag names.
class TripInApplication : public ::testing::Test
{
protected:
    QTemporaryDir folder;
    std::optional<KPAppController> application;
    KPDocument *document = nullptr;
    KPWindowController *controller = nullptr;
    KPOutlineMapView *outline = nullptr;

    void SetUp() override
    {
        KPSchedulingSetup::install();
        application.emplace();
        KPWindowSetup::install(*application);
        application->applicationWillFinishLaunching();
        document = application->openDocument(copyOfTrip(folder));
        ASSERT_TRUE(document);
        QWidget *window = application->windowForDocument(document);
        ASSERT_TRUE(window);
        window->resize(900, 640);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        controller = qobject_cast<KPWindowController *>(KPActionRouter::windowDelegate(window));
        ASSERT_TRUE(controller);
        outline = switchToOutline(*controller);
        ASSERT_TRUE(outline);
        outline->expandAll();
        turnRunLoop();
    }
    KPBranchNode *topic(const char *title) const
    {
        return branchTitledIn(document->documentNode(), QString::fromUtf8(title));
    }
    QRect rowOf(KPBranchNode *branch) const
    {
        return outline->visualRect(
            outline->outlineModel()->indexForBranch(branch, KPOutlineColumns::Title));
    }
};

// Presses on a row's title and moves with the button held until the list
// starts its drag; null when it starts none. The button stays down.
QPointer<QDrag> startRowDrag(KPOutlineMapView *outline, const QRect &row)
{
    QWidget *rows = outline->viewport();
    const QPoint from = row.center();
    QTest::mousePress(rows, Qt::LeftButton, {}, from);
    QPointer<QDrag> drag;
    for (int step = 1; step <= 8 && !drag; ++step) {
        const QPoint at = from + QPoint(0, step * 2);
        QMouseEvent move(
            QEvent::MouseMove, at, rows->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(rows, &move);
        drag = outline->findChild<QDrag *>();
    }
    return drag;
}

// Drags a row (startRowDrag), then lets go at a point of the list. The
// offscreen platform carries no drag itself: what the desktop sends the
// list under the pointer (entering, moving, the drop on release) is sent by
// hand, with what the drag carried.
::testing::AssertionResult dragRow(KPOutlineMapView *outline, const QRect &row, QPoint to)
{
    QWidget *rows = outline->viewport();
    const QPoint from = row.center();
    const QPointer<QDrag> drag = startRowDrag(outline, row);
    if (!drag) {
        QTest::mouseRelease(rows, Qt::LeftButton, {}, from);
        return ::testing::AssertionFailure() << "the row starts no drag";
    }
    QMimeData *data = drag->mimeData();
    const Qt::DropActions actions = drag->supportedActions();
    QDragEnterEvent enter(to, actions, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(rows, &enter);
    QDragMoveEvent move(to, actions, data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(rows, &move);
    if (!move.isAccepted())
        return ::testing::AssertionFailure() << "the list refuses the drag there";
    QDropEvent drop(to, actions, data, Qt::NoButton, {});
    QCoreApplication::sendEvent(rows, &drop);
    QTest::mouseRelease(rows, Qt::LeftButton, {}, to);
    turnRunLoop();
    return ::testing::AssertionSuccess();
}

} // namespace

// A row dragged onto another row becomes that topic's first sub-topic and
// stays picked; onto a row's upper edge it goes before it; a topic dropped
// onto itself stays. Each move is one step to undo.
TEST_F(TripInApplication, ARowDraggedWithTheMouseMovesItsTopic)
{
    KPBranchNode *plan = topic("Trip plan");
    KPBranchNode *flights = topic("Flights");
    KPBranchNode *hotel = topic("Hotel");
    KPBranchNode *museums = topic("Museums");
    ASSERT_TRUE(plan && flights && hotel && museums);

    ASSERT_TRUE(dragRow(outline, rowOf(museums), rowOf(flights).center()));
    EXPECT_EQ(museums->parentBranch(), flights);
    EXPECT_EQ(flights->branches().value(0).get(), museums);
    EXPECT_EQ(controller->selectedBranch(), museums) << "the moved topic stays picked";
    pauseBetweenEdits();

    ASSERT_TRUE(dragRow(outline, rowOf(hotel), rowOf(flights).topLeft() + QPoint(20, 1)));
    EXPECT_EQ(titles(plan->branches()), QStringList({ "Hotel", "Flights" }));
    pauseBetweenEdits();

    EXPECT_FALSE(dragRow(outline, rowOf(flights), rowOf(flights).center())) << "onto itself";
    EXPECT_EQ(museums->parentBranch(), flights);

    controller->undo(nullptr);
    turnRunLoop();
    EXPECT_EQ(titles(plan->branches()), QStringList({ "Flights", "Hotel" }));
    controller->undo(nullptr);
    turnRunLoop();
    EXPECT_EQ(titles(plan->branches()), QStringList({ "Flights", "Hotel", "Museums" }));
}

// A row's drag names topics of this running program: it carries nothing
// another program could take, so a text field there (here one of the
// program's own, standing in for it) refuses it and the topic stays.
TEST_F(TripInApplication, ARowsDragOffersOtherProgramsNothing)
{
    KPBranchNode *hotel = topic("Hotel");
    ASSERT_TRUE(hotel);
    KPBranchNode *parent = hotel->parentBranch();
    const QRect row = rowOf(hotel);
    const QPointer<QDrag> drag = startRowDrag(outline, row);
    ASSERT_TRUE(drag) << "the row starts no drag";
    QMimeData *data = drag->mimeData();
    EXPECT_FALSE(data->hasText());
    EXPECT_FALSE(data->hasUrls());
    EXPECT_FALSE(data->hasHtml());

    QLineEdit field;
    field.show();
    const QPoint inside = field.rect().center();
    QDragEnterEvent enter(inside, drag->supportedActions(), data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&field, &enter);
    EXPECT_FALSE(enter.isAccepted());
    QTest::mouseRelease(outline->viewport(), Qt::LeftButton, {}, row.center());
    turnRunLoop();
    EXPECT_TRUE(field.text().isEmpty());
    EXPECT_EQ(hotel->parentBranch(), parent);
}

// The pointer coming onto a topic's comment cell opens its note at once,
// as the picture's tag shows (not after a tooltip's delay); moving on
// within the cell opens nothing more.
TEST_F(TripOutline, TheCommentCellOpensItsNoteAsThePointerComesIn)
{
    hotel->addComment()->setTitle(QStringLiteral("Book early"));
    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    outline->expandAll();
    turnRunLoop();
    ASSERT_TRUE(outline->isColumnShown(KPOutlineColumnComment));
    const QRect comment = outline->visualRect(outline->outlineModel()->indexForBranch(
        hotel, KPOutlineColumns::columnForIdentifier(KPOutlineColumnComment)));
    QWidget *rows = outline->viewport();
    const auto movePointer = [rows](QPoint to) {
        QMouseEvent move(QEvent::MouseMove, to, rows->mapToGlobal(to), Qt::NoButton, Qt::NoButton,
            Qt::NoModifier);
        QApplication::sendEvent(rows, &move);
    };
    KPToolManager &tools = KPToolManager::sharedManager();
    movePointer(comment.topLeft() - QPoint(4, 0));
    ASSERT_FALSE(qobject_cast<KPYellowNoteTool *>(tools.currentTool()));
    movePointer(comment.center());
    KPTool *note = tools.currentTool();
    EXPECT_TRUE(qobject_cast<KPYellowNoteTool *>(note)) << "the comment's note";
    movePointer(comment.center() + QPoint(2, 1));
    EXPECT_EQ(tools.currentTool(), note) << "the same note";
    tools.finalizeCurrentTool();
}

// Keys that edit no title are the list's: a punctuation mark picks the row
// whose title begins with it, and edits nothing.
TEST_F(TripOutline, APunctuationMarkIsTheListsTypeSelect)
{
    KPBranchNode *plan = hotel->parentBranch();
    const std::shared_ptr<KPBranchNode> packing = branchTitled(QStringLiteral("#2 Packing"));
    plan->insertBranch(packing, -1);
    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    outline->expandAll();
    clickRow(outline, hotel);
    ASSERT_EQ(controller.selectedBranch(), hotel);
    QTest::keyClick(outline, '#');
    turnRunLoop();
    EXPECT_FALSE(outline->isEditing());
    EXPECT_EQ(hotel->title(), QStringLiteral("Hotel"));
    EXPECT_EQ(controller.selectedBranch(), packing.get());
}

// Notes of a package just opened are read from it when the outline shows
// them: each card shows its note's text, in the notes' own font, so a note
// under a topic with sub-topics (whose title is bold) is laid out as the
// same note under a topic without.
TEST(OutlineNotes, NotesOfAnOpenedPackageShowTheirTextInTheirOwnFont)
{
    QTemporaryDir folder;
    const QString path = copyOfTrip(folder);
    QString text;
    for (int i = 0; i < 6; ++i)
        text += QStringLiteral("Pack the warm jacket, the camera and the charger %1. ").arg(i);
    {
        KPPackageSetup::install();
        KPDocument written;
        ASSERT_TRUE(written.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
        KPBranchNode *hotel = branchTitledIn(written.documentNode(), QStringLiteral("Hotel"));
        ASSERT_TRUE(hotel && hotel->parentBranch());
        hotel->addTextnote()->setTextString(text);
        hotel->parentBranch()->addTextnote()->setTextString(text);
        ASSERT_TRUE(written.saveAs(path, nullptr));
    }
    KPDocument document;
    KPWindowController controller;
    ASSERT_TRUE(openInWindow(document, controller, path));
    KPBranchNode *hotel = branchTitledIn(document.documentNode(), QStringLiteral("Hotel"));
    ASSERT_TRUE(hotel);
    KPBranchNode *parent = hotel->parentBranch();
    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    QApplication::setActiveWindow(controller.window());
    controller.actionNamed(QStringLiteral("toggleTextNoteInOutline"))->trigger();
    outline->expandAll();
    turnRunLoop();
    ASSERT_TRUE(outline->isTextNotesShown());
    const auto notesOf = [outline](KPBranchNode *branch) {
        const QModelIndex title
            = outline->outlineModel()->indexForBranch(branch, KPOutlineColumns::Title);
        QStyleOptionViewItem option;
        option.rect = outline->visualRect(title);
        option.rect.setWidth(outline->columnWidth(KPOutlineColumns::Title));
        return std::make_pair(title.data(KPOutlineModel::NotesRole).toList(),
            outline->outlineDelegate()->noteLayout(option, title));
    };
    const auto [hotelNotes, hotelCards] = notesOf(hotel);
    const auto [parentNotes, parentCards] = notesOf(parent);
    ASSERT_EQ(hotelNotes.size(), 1);
    ASSERT_EQ(parentNotes.size(), 1);
    EXPECT_EQ(hotelNotes.first().toMap().value(QStringLiteral("text")).toString(), text);
    ASSERT_EQ(hotelCards.size(), 1);
    ASSERT_EQ(parentCards.size(), 1);
    EXPECT_EQ(parentCards.first().textHeight, hotelCards.first().textHeight);
    EXPECT_GT(hotelCards.first().textHeight, 40) << "the card holds the text";
}

// A note's "Show more..." and "Show less" strips take their clicks where
// they are drawn, in the outline's own font, which need not be the list's;
// with two notes, the second's strip is the second's. The row is as tall as
// its title line and its notes, at the title column's width.
TEST_F(TripOutline, NoteStripsTakeClicksWhereTheRowsFontDrawsThem)
{
    PMStyle::styleWithStyle<PMOutlineStyle>(node->style())->setOutlineFontSize(24);
    QStringList lines;
    for (int i = 0; i < 20; ++i)
        lines << QStringLiteral("line %1 of the packing list").arg(i);
    QStringList uids;
    for (int i = 0; i < 2; ++i) {
        const auto note = hotel->addTextnote();
        note->setTextString(lines.join(QLatin1Char('\n')));
        uids << note->uniqueId();
    }
    KPOutlineMapView *outline = switchToOutline(controller);
    ASSERT_TRUE(outline);
    QApplication::setActiveWindow(controller.window());
    controller.actionNamed(QStringLiteral("toggleTextNoteInOutline"))->trigger();
    turnRunLoop();
    ASSERT_TRUE(outline->isTextNotesShown());
    clickRow(outline, hotel);
    const QModelIndex title
        = outline->outlineModel()->indexForBranch(hotel, KPOutlineColumns::Title);
    ASSERT_NE(title.data(Qt::FontRole).value<QFont>().pointSizeF(), outline->font().pointSizeF());
    // Where the row draws its notes: measured in the row's own font.
    const auto drawnNotes = [outline, title] {
        QStyleOptionViewItem option;
        option.rect = outline->visualRect(title);
        option.font = title.data(Qt::FontRole).value<QFont>();
        return outline->outlineDelegate()->noteLayout(option, title);
    };
    const auto strip = [&](int note) {
        const auto notes = drawnNotes();
        return notes.size() < 2
            ? QPoint()
            : QNOutlineTextNoteCell::stripRect(notes.at(note).rect).center().toPoint();
    };
    for (const bool expanded : { true, false }) {
        QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, strip(0));
        turnRunLoop();
        EXPECT_EQ(outline->isExpandedTextNote(uids.at(0)), expanded);
        EXPECT_FALSE(outline->isEditing());
    }
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, strip(1));
    turnRunLoop();
    EXPECT_FALSE(outline->isExpandedTextNote(uids.at(0)));
    EXPECT_TRUE(outline->isExpandedTextNote(uids.at(1)));
    const auto fitsItsNotes = [&] {
        const QRect row = outline->visualRect(title);
        return row.top() + row.height() == int(std::ceil(drawnNotes().last().rect.bottom()));
    };
    EXPECT_TRUE(fitsItsNotes());
    // A narrower title column wraps the notes onto more lines.
    outline->setColumnWidth(KPOutlineColumns::Title, 160);
    turnRunLoop();
    EXPECT_TRUE(fitsItsNotes()) << "after the title column narrowed";
}
