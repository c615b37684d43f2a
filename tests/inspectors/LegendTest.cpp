/*
 * Checks the legend pane from its bare arithmetic up to its life in a shown window. The first two
 * tests call static functions for placing the frame and ordering rows, so they need no document.
 * The tests on LegendTest act on one shown window and read the result back from the document, the
 * pane and the undo manager. Where undo steps are counted, startClean comes before the action and
 * undoAll after it, since undoAll counts whatever is on the stack. The last fixture loads a
 * document from disk and runs two toolbar commands through the layouts the window can show.
 */
#include "window/WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "inspectors/KPBackgroundInspector.h"
#include "inspectors/KPFilterInspector.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPLegendFramedView.h"
#include "inspectors/KPLegendInspector.h"
#include "inspectors/KPLegendItemCellView.h"
#include "model/KPIconNode.h"
#include "model/KPLegendNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/UndoManager.h"
#include "platform/XMLDocument.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "widgets/QNColorWell.h"
#include "window/KPToolbar.h"
#include "window/KPToolbarValidation.h"
#include "window/QNToolbarItem.h"
#include "window/KPWindowServices.h"

#include <QBuffer>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <tuple>

namespace {

using windowtest::WindowTest;
using Drop = KPLegendInspector::DropOperation;

QSet<QString> legendTestIdsIn(const QByteArray &xml)
{
    // Matches a brace, 36 upper-case hex digits or hyphens and a brace. An id in lower case is not
    // found. The placeholder written by legendTestSavedPart is too short to match, so it is not
    // taken for an id.
    static const QRegularExpression id(QStringLiteral("\\{[0-9A-F-]{36}\\}"));
    QSet<QString> ids;
    for (const auto &match : id.globalMatch(QString::fromUtf8(xml)))
        ids.insert(match.captured());
    return ids;
}

// The main part as a save writes it, but for the ids each writing makes
// anew (its icon container's): those not among the stable ones.
QByteArray legendTestSavedPart(KPDocumentNode *node, const QSet<QString> &stableIds)
{
    // If no XML document can be made the bytes stay empty, and the function returns an empty array
    // rather than failing here.
    const auto document = KPDocumentPackage::XMLDocument(*node);
    QByteArray xml = document ? document->XMLData() : QByteArray();
    // Ids outside the given set all become the same word wherever they occur, so two writings that
    // differ in nothing but those ids compare equal byte for byte.
    for (const QString &id : legendTestIdsIn(xml) - stableIds)
        xml.replace(id.toUtf8(), "{FRESH}");
    return xml;
}

QSet<QString> legendTestStableIds(KPDocumentNode *node)
{
    const QSet<QString> none;
    return legendTestIdsIn(legendTestSavedPart(node, none))
        & legendTestIdsIn(legendTestSavedPart(node, none));
}

// A shown window with the inspectors installed and its legend pane.
class LegendTest : public WindowTest
{
protected:
    // Borrowed from the controller and not deleted here. It is set at the end of SetUp, so a test
    // body may use it without a null check.
    KPLegendInspector *legend = nullptr;

    KPWindowServicesScope services;
    void SetUp() override
    {
        // The inspectors have to be installed before the window is shown, because the cast below
        // expects the controller to have a legend inspector of this class by then.
        KPInspectorsSetup::install(services.services());
        WindowTest::SetUp();
        // A fatal failure inside SetUp keeps googletest from running the test body, so the bodies
        // can rely on the window and the pane.
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        legend = dynamic_cast<KPLegendInspector *>(controller->legendInspector());
        ASSERT_TRUE(legend);
    }
    QByteArray savedPart() const
    {
        return legendTestSavedPart(node(), legendTestStableIds(node()));
    }
    // Closes the open undo group and forgets every step.
    void startClean()
    {
        // The open group is closed first so that it lies on the stack when the stack is cleared.
        // Cleared the other way round, edits made before this call could still turn up as a step
        // and be counted by undoAll.
        node()->undoSaveState({});
        document.undoManager()->removeAllActions();
    }
    // The steps recorded since startClean, undone one by one.
    int undoAll()
    {
        node()->undoSaveState({});
        int steps = 0;
        // The limit of 20 ends the loop should undoing keep producing new steps. The returned 20
        // then fails the comparison in the calling test instead of hanging it.
        while (document.undoManager()->canUndo() && steps < 20) {
            document.undoManager()->undo();
            // Closes what the undo itself may have opened, so that canUndo gives a settled answer
            // before the next turn.
            node()->undoSaveState({});
            ++steps;
        }
        return steps;
    }
    KPLegendNode *item(qsizetype index) const
    {
        // value() yields an empty entry for an index outside the list, so the result is null
        // there. The pointer is borrowed: the document's legend keeps the node alive.
        return qobject_cast<KPLegendNode *>(node()->legend().value(index).get());
    }
    QStringList labels() const
    {
        QStringList list;
        for (const auto &entry : node()->legend())
            list << qobject_cast<KPLegendNode *>(entry.get())->label();
        return list;
    }
    void addLabelled(std::initializer_list<const char *> names)
    {
        // The items are all red and differ by label alone. The colour panel test relies on that
        // red as the panel's starting colour.
        for (const char *name : names) {
            auto entry = KPLegendNode::itemWithColor(QColor(Qt::red), QString::fromLatin1(name));
            node()->addLegendItem(entry);
        }
    }
    static void settle()
    {
        // The pane refreshes its controls after a delay given in seconds, hence the factor 1000
        // for qWait, with 60 ms to spare. The function is static so that a lambda that does not
        // capture the fixture can call it too.
        QTest::qWait(int(KPLegendInspector::updateControlsDelay * 1000) + 60);
        windowtest::turnRunLoop();
    }
};

TEST(LegendGeometry, KeepsTheFrameInsideAndPullsItToStickyEdges)
{
    using L = KPLegendInspector;
    const QRectF host(0, 0, 800, 600);
    const QRectF wider(0, 0, 1000, 600);
    const QRectF taller(0, 0, 800, 800);
    const QRectF narrow(0, 0, 600, 600);
    struct Case
    {
        const char *what;
        QRectF frame;
        QRectF host;
        quint32 sticky;
        QPointF expected;
    };
    // The y axis points down. In the second case the right edge is 700 + 200 = 900, which is 100
    // beyond the host's 800, so x becomes 600, and y rises from -20 to 0. The oversized frame gets
    // y = 600 - 700 = -100: its bottom edge stays in view and its top sticks out. A followed right
    // edge gives 1000 - 200 = 800.
    const Case cases[] {
        { "inside stays", { 100, 100, 200, 100 }, host, 0, { 100, 100 } },
        { "above and right come in", { 700, -20, 200, 100 }, host, 0, { 600, 0 } },
        { "below and left come in", { -30, 560, 200, 100 }, host, 0, { 0, 500 } },
        { "larger keeps bottom and left", { 50, 50, 1000, 700 }, host, 0, { 0, -100 } },
        { "right edge followed", { 600, 100, 200, 100 }, wider, L::StickyRight, { 800, 100 } },
        { "bottom edge followed", { 100, 500, 200, 100 }, taller, L::StickyBottom, { 100, 700 } },
        { "middle stays when widened", { 300, 100, 200, 100 }, wider, 0, { 300, 100 } },
        { "middle pushed back when narrowed", { 500, 100, 200, 100 }, narrow, 0, { 400, 100 } },
    };
    // The size is compared as well, because a frame is moved to fit and not shrunk, even when it
    // is larger than its host.
    for (const Case &c : cases) {
        const QRectF adapted = L::adaptFrame(c.frame, c.host, c.sticky, true);
        EXPECT_EQ(adapted.topLeft(), c.expected) << c.what;
        EXPECT_EQ(adapted.size(), c.frame.size()) << c.what;
    }
    // 600 + 200 reaches the host's width of 800 and y is 0, so two flags come back joined. The
    // last frame lies 10 units from the nearest edges and gets none.
    EXPECT_EQ(
        L::stickyBordersFor({ 600, 0, 200, 100 }, host), quint32(L::StickyTop | L::StickyRight));
    EXPECT_EQ(
        L::stickyBordersFor({ 0, 500, 200, 100 }, host), quint32(L::StickyBottom | L::StickyLeft));
    EXPECT_EQ(L::stickyBordersFor({ 10, 10, 20, 20 }, host), 0u);
}

TEST(LegendOrder, MovingAndDroppingRefuseRowsOutsideTheLegend)
{
    using L = KPLegendInspector;
    // Up and down for a selected row of three; the count itself is outside.
    const std::tuple<qsizetype, bool, bool> moves[] { { -1, false, false }, { 0, false, true },
        { 1, true, true }, { 2, true, false }, { 3, false, false }, { 4, false, false } };
    // Up needs a row from 1 to count - 1 and down a row from 0 to count - 2. So with three rows
    // just the middle one can go both ways, and -1, which stands for no selection, can go neither.
    for (const auto &[row, up, down] : moves) {
        EXPECT_EQ(L::canMoveUp(row, 3), up) << row;
        EXPECT_EQ(L::canMoveDown(row, 3), down) << row;
    }
    struct Case
    {
        qsizetype source;
        qsizetype row;
        Drop op;
        const char *expected; // null: refused
    };
    // With Above the row names a gap, counted before the dragged item is taken out, so gaps run
    // from 0 to 3 for three items. A dropped at gap 2 lands between B and C and gives BAC. With On
    // the row names an item, so 3 is already outside.
    const Case drops[] {
        { 1, 1, Drop::Above, "ABC" }, // either gap next to the item: no change
        { 1, 2, Drop::Above, "ABC" },
        { 1, 0, Drop::Above, "BAC" },
        { 1, 3, Drop::Above, "ACB" }, // below the last row
        { 0, 2, Drop::Above, "BAC" },
        { 1, 2, Drop::On, "ACB" }, // the two change places
        { 2, 0, Drop::On, "CBA" },
        { 3, 0, Drop::Above, nullptr },
        { -1, 0, Drop::Above, nullptr },
        { 0, 4, Drop::Above, nullptr },
        { 0, 3, Drop::On, nullptr },
        { 0, 1, Drop::Other, nullptr },
    };
    // The result tells whether the drop was accepted, not whether the order changed: a drop on a
    // neighbouring gap returns true and leaves ABC. A refused drop must leave the list as it was,
    // hence the fallback to ABC.
    for (const Case &c : drops) {
        QList<QChar> list { u'A', u'B', u'C' };
        const bool done = L::reorderForDrop(list, c.source, c.row, c.op);
        EXPECT_EQ(done, c.expected != nullptr) << c.source << " to " << c.row;
        EXPECT_EQ(QString(list.constData(), list.size()),
            QString::fromLatin1(c.expected ? c.expected : "ABC"))
            << c.source << " to " << c.row;
    }
}

TEST_F(LegendTest, AddingTakesFreeColoursAndIconsAfterTheSelectedRow)
{
    // Gives the document a colour that the legend does not yet have. With this topic selected, the
    // new item is expected to take the colour over.
    a->branchStyle()->setBranchFrameFillColor(QColor(10, 120, 200));
    select({ a.get() });
    startClean();
    legend->addItem(KPLegendNode::ColorItem);
    ASSERT_EQ(node()->legend().size(), 1);
    EXPECT_EQ(item(0)->color().rgb(), QColor(10, 120, 200).rgb());
    EXPECT_EQ(undoAll(), 1);
    EXPECT_TRUE(node()->legend().isEmpty());

    // Every colour of the document already in the legend: grey, and the
    // marker is edited rather than the label.
    legend->addItem(KPLegendNode::ColorItem);
    windowtest::pauseBetweenEdits();
    // Puts the document's colours into the legend one by one, so that none is left free when the
    // next colour item is added.
    for (const QColor &color : node()->documentColors())
        node()->addLegendItem(KPLegendNode::itemWithColor(color, QStringLiteral("x")));
    windowtest::pauseBetweenEdits();
    // No row is given with -1, so the item joins at the end of the legend. That is why the last
    // entry is read below.
    legend->addItemWithType(KPLegendNode::ColorItem, -1);
    windowtest::turnRunLoop();
    KPLegendNode *grey = item(node()->legend().size() - 1);
    EXPECT_EQ(grey->color().rgb(), QColor(Qt::gray).rgb());
    // The new item is also the one being edited, without a separate call to start that.
    EXPECT_EQ(legend->editLegendNode(), grey);

    // No topic, no icon in the document: "happy"; with row 0 selected the
    // item comes in as row 1.
    select({});
    settle();
    legend->selectRow(0);
    legend->addItem(KPLegendNode::IconItem);
    EXPECT_EQ(item(1)->type(), KPLegendNode::IconItem);
    EXPECT_EQ(item(1)->icon(), QStringLiteral("happy"));
}

TEST_F(LegendTest, RowsMoveAndDropAsOneUndoStepEach)
{
    addLabelled({ "A", "B", "C" });
    legend->show();
    settle();
    startClean();
    const QByteArray before = savedPart();

    // B goes from row 1 to row 0 and the selection goes with it, so a second move up acts on B
    // again and finds it at the top.
    legend->selectRow(1);
    legend->moveItemUp();
    EXPECT_EQ(labels(), QStringList({ "B", "A", "C" }));
    EXPECT_EQ(legend->selectedRow(), 0);
    legend->moveItemUp(); // the first row stays
    EXPECT_EQ(labels(), QStringList({ "B", "A", "C" }));
    // Two calls but one step: the refused move must not leave an empty step behind.
    EXPECT_EQ(undoAll(), 1);
    EXPECT_EQ(savedPart(), before);

    // The drag data carries the row's index and not the item. It is used twice below, and after
    // the first drop index 0 means B, since the list is then BCA.
    std::unique_ptr<QMimeData> dragged(legend->mimeDataForRows({ 0 }));
    ASSERT_TRUE(dragged && dragged->hasFormat(KPLegendInspector::draggingType));
    EXPECT_TRUE(legend->acceptDrop(dragged.get(), 3, Drop::Above));
    EXPECT_EQ(labels(), QStringList({ "B", "C", "A" }));
    windowtest::pauseBetweenEdits();
    // Dropped on row 2, the items at 0 and 2 of BCA change places, which gives ACB. The pause
    // before it lets the two drops be undone as separate steps.
    EXPECT_TRUE(legend->acceptDrop(dragged.get(), 2, Drop::On));
    EXPECT_EQ(labels(), QStringList({ "A", "C", "B" }));
    EXPECT_EQ(undoAll(), 2);

    // A dragged index the legend does not have is refused, nothing changed.
    QMimeData stray;
    // The payload is the row number as text. Row 7 does not exist in a legend of three, so both
    // kinds of drop have to be refused.
    stray.setData(KPLegendInspector::draggingType, "7");
    EXPECT_FALSE(legend->acceptDrop(&stray, 0, Drop::Above));
    EXPECT_FALSE(legend->acceptDrop(&stray, 0, Drop::On));
    EXPECT_EQ(labels(), QStringList({ "A", "B", "C" }));
    EXPECT_EQ(undoAll(), 0);
}

TEST_F(LegendTest, TableMenuOffersWhatTheSelectedRowAllows)
{
    addLabelled({ "A", "B", "C" });
    legend->show();
    settle();
    // The states are brought up to date by validateMenuTable, so it runs in the helper before they
    // are read. Otherwise the list would show what held for the previously selected row.
    auto enabled = [this] {
        legend->validateMenuTable();
        QStringList names;
        for (QAction *action : legend->menuTable()->actions())
            if (action->isEnabled() && !action->isSeparator())
                names << action->objectName();
        return names;
    };
    // Nothing is selected yet, so the menu must offer no command at all.
    EXPECT_EQ(enabled(), QStringList());
    legend->selectRow(0);
    EXPECT_EQ(enabled(), QStringList({ "moveItemDown", "delItem" }));
    legend->selectRow(1);
    EXPECT_EQ(enabled(), QStringList({ "moveItemUp", "moveItemDown", "delItem" }));
    legend->selectRow(2);
    EXPECT_EQ(enabled(), QStringList({ "moveItemUp", "delItem" }));

    startClean();
    // Row 2 is still selected from the check above, so C moves over B and the order becomes ACB.
    for (QAction *action : legend->menuTable()->actions())
        if (action->objectName() == QLatin1String("moveItemUp"))
            action->trigger();
    EXPECT_EQ(labels(), QStringList({ "A", "C", "B" }));
    EXPECT_EQ(undoAll(), 1);
}

// The row's own remove button on the only row, which is being edited.
TEST_F(LegendTest, RemovingTheLastRowByItsButtonLeavesNoEditedItem)
{
    addLabelled({ "A" });
    legend->show();
    settle();
    legend->selectRow(0);
    // Selecting the row is enough to start editing its item. The test needs that state, because
    // the item removed below has to be the edited one.
    ASSERT_TRUE(legend->editLegendNode());
    KPLegendItemCellView *row = legend->rowView(0);
    ASSERT_TRUE(row);
    // Stands in for the mouse coming over the row, which brings up the buttons a click can then
    // reach.
    row->pointerEntered();
    QTest::mouseClick(row->removeButton(), Qt::LeftButton);
    // The pane rebuilds its rows with a delay. The row pointer is not used after this, as the item
    // it showed is gone.
    settle();
    EXPECT_TRUE(node()->legend().isEmpty());
    EXPECT_EQ(legend->table()->count(), 0);
    EXPECT_EQ(legend->editLegendNode(), nullptr);
    EXPECT_EQ(legend->selectedRow(), -1);
}

// A colour item's marker opens the program's one colour panel, which a well
// had until then; the colour chosen there is the item's. The strips are
// coloured views.
TEST_F(LegendTest, AColourMarkerTakesTheProgramsColourPanelOverFromAWell)
{
    addLabelled({ "A" });
    legend->show();
    settle();
    EXPECT_TRUE(legend->legendView()->headerView()->backgroundColor().isValid());
    EXPECT_TRUE(legend->legendView()->footerView()->backgroundColor().isValid());
    // The well takes the shared panel first, so that the click on the marker has an owner to
    // displace. Without this the check that the well lost it would prove nothing.
    QNColorWell well;
    well.activate(true);
    ASSERT_TRUE(well.isActive());

    legend->selectRow(0);
    KPLegendItemCellView *row = legend->rowView(0);
    ASSERT_TRUE(row);
    QTest::mouseClick(row->iconButton(), Qt::LeftButton);
    QColorDialog *panel = QNAbstractColorWell::sharedColorPanel();
    EXPECT_EQ(legend->colorPanel(), panel);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(well.isActive());
    EXPECT_EQ(panel->currentColor(), QColor(Qt::red));
    EXPECT_FALSE(panel->testOption(QColorDialog::ShowAlphaChannel)) << "legend colours are opaque";
    // Setting the colour in code makes the panel report the change as a user's choice would. The
    // item must follow, while the well, no longer active, keeps its white.
    panel->setCurrentColor(QColor(30, 160, 60));
    settle();
    EXPECT_EQ(item(0)->color().rgb(), QColor(30, 160, 60).rgb());
    EXPECT_EQ(well.color(), QColor(Qt::white));

    // Ending the edit gives the panel back.
    legend->setEditLegendNode(nullptr);
    EXPECT_EQ(legend->colorPanel(), nullptr);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->testOption(QColorDialog::ShowAlphaChannel)) << "the wells' alpha is back";
}

// A right click on a row's label opens the legend's own menu.
TEST_F(LegendTest, ARowsLabelOffersTheLegendsMenu)
{
    addLabelled({ "A", "B" });
    legend->show();
    settle();
    KPLegendItemCellView *row = legend->rowView(1);
    ASSERT_TRUE(row);
    QLineEdit *label = row->textField();
    const QPoint at = label->rect().center();
    // The event goes straight to the line edit, which by default answers with its own editing
    // menu. The object name checked below tells the two menus apart.
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, label->mapToGlobal(at));
    QApplication::sendEvent(label, &click);
    // The event call has returned while the menu is still open, so the menu has to be opened
    // without a nested loop of its own. One run by exec() would block the test here.
    QWidget *shown = QApplication::activePopupWidget();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->objectName(), QStringLiteral("legendTableMenu"));
    // An open popup holds the mouse and keyboard, so it is closed before the test ends.
    shown->close();
}

// An icon of the user's own, kept in the document, shows in the legend as
// the map draws it, also in the package read back.
TEST_F(LegendTest, AnIconKeptInTheDocumentShowsAsItsMarker)
{
    const QString name = QStringLiteral("{0A1B2C3D-0000-4000-8000-0000000C0510}");
    // One flat colour lets a single pixel in the middle show which picture was drawn, whatever
    // happens at the edges.
    QImage own(16, 16, QImage::Format_ARGB32);
    own.fill(QColor(0, 160, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    own.save(&buffer, "PNG");
    auto icon = std::make_shared<KPIconNode>(name);
    node()->addIconItem(icon);
    icon->addPictureData(png, name + QStringLiteral(".png"));
    a->appendIcon(name);
    node()->addLegendItem(KPLegendNode::itemWithIcon(name, QStringLiteral("Mine")));
    // Shows the pane and waits until its rows exist, then reads the first row's marker. Without a
    // row it returns a null image, whose pixel colour is invalid, so the comparison fails instead
    // of crashing.
    const auto marker = [](KPLegendInspector *pane) {
        pane->show();
        settle();
        KPLegendItemCellView *row = pane->rowView(0);
        return row ? row->iconButton()->icon().pixmap(16, 16).toImage() : QImage();
    };
    EXPECT_EQ(marker(legend).pixelColor(8, 8), QColor(0, 160, 0));
    // The filter pane lists the legend with the same markers.
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    manager->setActiveInspectorType(KPFilterInspector::inspectorType);
    auto *filters = manager->inspectorOfClass<KPFilterInspector>();
    ASSERT_TRUE(filters && filters->inspectorView());
    filters->updateControls();
    // The pop-up has one entry ahead of the legend's items. One item therefore makes two entries,
    // and its marker is at index 1.
    ASSERT_EQ(filters->legendPopUp()->count(), 2);
    EXPECT_EQ(filters->legendPopUp()->itemIcon(1).pixmap(16, 16).toImage().pixelColor(8, 8),
        QColor(0, 160, 0));

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("own icon.ztdx"));
    ASSERT_TRUE(document.writeToFile(path, KPDocument::ZentalyDocumentType, nullptr));
    KPDocument reopened;
    ASSERT_TRUE(reopened.readFromFile(path, KPDocument::ZentalyDocumentType, nullptr));
    // Declared after the document it shows, so it is destroyed before that document. The temporary
    // folder was declared earlier still and goes last.
    KPWindowController window;
    ASSERT_TRUE(windowtest::showWindowOn(window, reopened));
    auto *pane = dynamic_cast<KPLegendInspector *>(window.legendInspector());
    ASSERT_TRUE(pane);
    EXPECT_EQ(marker(pane).pixelColor(8, 8), QColor(0, 160, 0));
}

TEST_F(LegendTest, MapTakingTheKeyboardEndsEditingTheLegend)
{
    addLabelled({ "A", "B" });
    legend->show();
    settle();
    QWidget *map = controller->documentView();
    ASSERT_TRUE(map);
    legend->editTitleForItem(item(1));
    windowtest::turnRunLoop();
    ASSERT_EQ(legend->viewMode(), int(KPLegendInspector::EditingMode));
    QWidget *field = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<QLineEdit *>(field));
    // The text is set without Return being pressed, so it reaches the item just when the focus
    // leaves the field.
    qobject_cast<QLineEdit *>(field)->setText(QStringLiteral("Renamed"));

    // Moving the focus has to do three things at once: store the typed label, return to display
    // mode and drop the selection.
    map->setFocus();
    settle();
    EXPECT_EQ(legend->viewMode(), int(KPLegendInspector::DisplayMode));
    EXPECT_EQ(legend->selectedRow(), -1);
    EXPECT_EQ(labels(), QStringList({ "A", "Renamed" }));
}

TEST_F(LegendTest, BrushTogglesTheColourOrIconOnTheSelectedTopics)
{
    node()->addLegendItem(KPLegendNode::itemWithColor(QColor(200, 30, 30), QStringLiteral("Hot")));
    node()->addLegendItem(KPLegendNode::itemWithIcon(QStringLiteral("flag"), QStringLiteral("Go")));
    select({ a.get(), b.get() });
    startClean();
    // Both selected topics change in one call, and that must be undone as one step.
    legend->applyProperty(0);
    EXPECT_EQ(a->branchStyle()->branchFrameFillColor().rgb(), QColor(200, 30, 30).rgb());
    EXPECT_EQ(b->branchStyle()->branchFrameFillColor().rgb(), QColor(200, 30, 30).rgb());
    EXPECT_EQ(undoAll(), 1);

    legend->applyProperty(0);
    windowtest::pauseBetweenEdits();
    // The second use of the same row takes the colour off again, since the topics already have it.
    legend->applyProperty(0);
    EXPECT_NE(a->branchStyle()->branchFrameFillColor().rgb(), QColor(200, 30, 30).rgb());

    windowtest::pauseBetweenEdits();
    legend->applyProperty(1);
    EXPECT_TRUE(a->hasIcon(QStringLiteral("flag")) && b->hasIcon(QStringLiteral("flag")));
    windowtest::pauseBetweenEdits();
    legend->applyProperty(1);
    EXPECT_FALSE(a->hasIcon(QStringLiteral("flag")) || b->hasIcon(QStringLiteral("flag")));
    legend->applyProperty(5); // no such row
    // Colour on, colour off, icon on and icon off make four steps. The call for row 5 changes
    // nothing and must not add a fifth.
    EXPECT_EQ(undoAll(), 4);
}

TEST_F(LegendTest, FilterButtonFiltersByTheItemOrStopsFiltering)
{
    addLabelled({ "A", "B" });
    legend->applyFilter(0);
    EXPECT_TRUE(node()->isFilterActive());
    EXPECT_EQ(node()->documentStyle()->documentFilterID(), item(0)->uniqueId());
    legend->applyFilter(1);
    EXPECT_EQ(node()->documentStyle()->documentFilterID(), item(1)->uniqueId());
    // The same row a second time stops filtering, while another row, as just above, switches the
    // filter over without stopping it.
    legend->applyFilter(1);
    EXPECT_FALSE(node()->isFilterActive());
}

TEST_F(LegendTest, RowShowsItsButtonsWhenSelectedOrHovered)
{
    KPLegendItemCellView row;
    row.resize(300, KPLegendItemCellView::rowHeight);
    row.show();
    row.textField()->setText(QStringLiteral("Label"));
    // The row is used by itself, without a pane. An active filter keeps its button in view even
    // though the row is neither selected nor hovered; the other two stay hidden until the pointer
    // enters.
    row.setActiveFilter(true);
    EXPECT_TRUE(row.filterButton()->isVisibleTo(&row));
    EXPECT_FALSE(row.applyButton()->isVisibleTo(&row) || row.removeButton()->isVisibleTo(&row));
    row.pointerEntered();
    EXPECT_TRUE(row.applyButton()->isVisibleTo(&row) && row.removeButton()->isVisibleTo(&row));
    // The pointer passes from one button to the next, and the hover state must move with it rather
    // than add up.
    row.pointerOverButton(KPLegendItemCellView::FilterTag, true);
    row.pointerOverButton(KPLegendItemCellView::FilterTag, false);
    row.pointerOverButton(KPLegendItemCellView::RemoveTag, true);
    EXPECT_TRUE(row.isHovered(KPLegendItemCellView::RemoveTag));
    EXPECT_FALSE(row.isHovered(KPLegendItemCellView::FilterTag));
    row.resize(400, KPLegendItemCellView::rowHeight);
    // QRect::right() is the last pixel inside the rectangle, so adding 1 gives the true edge: 400
    // - 4 = 396. The layout follows the resize at once, with no waiting.
    EXPECT_EQ(row.removeButton()->geometry().right() + 1, 400 - 4);
    const int full = row.fittingSize().width();
    row.setViewerMode(true);
    EXPECT_FALSE(row.filterButton()->isVisibleTo(&row));
    EXPECT_EQ(row.textField()->geometry().right() + 1, 400 - 8);
    // Viewer mode saves the three buttons, the two gaps of 2 between them and another 4. With
    // buttons 16 wide, for example, that would be 4 + 16 + 2 + 16 + 2 + 16 = 56.
    EXPECT_EQ(full - row.fittingSize().width(),
        4 + row.applyButton()->width() + 2 + row.filterButton()->width() + 2
            + row.removeButton()->width());
}

TEST_F(LegendTest, WindowStaysInsideTheMapAndFollowsAnEdgeItTouches)
{
    addLabelled({ "A", "B" });
    legend->show();
    settle();
    ASSERT_TRUE(legend->isVisible());
    QRectF host = legend->hostWindowFrame();
    ASSERT_FALSE(host.isEmpty());
    // The part of the map on screen, not the whole scrolled canvas.
    EXPECT_TRUE(QRectF(controller->window()->rect()).contains(host));
    // First shown at the host's top left corner, as tall as its strips and rows.
    EXPECT_EQ(QPointF(legend->legendView()->pos()), host.topLeft());
    EXPECT_EQ(legend->table()->height(), 2 * KPLegendItemCellView::rowHeight);

    // Put against the right edge, it follows the edge when the window widens.
    const int width = legend->legendView()->width();
    // The origin counts from the host's corner, so this x puts the legend's right edge exactly on
    // the host's. Touching the edge is what sets the sticky flag.
    legend->setOrigin(QPointF(host.width() - width, 40));
    EXPECT_TRUE(legend->stickyBorder() & KPLegendInspector::StickyRight);
    controller->window()->resize(1100, 640);
    settle();
    // The frame is a copy taken before the resize, so it has to be read again. The integer
    // geometry needs + 1 for its edge, but QRectF::right() is already the edge.
    host = legend->hostWindowFrame();
    EXPECT_EQ(legend->legendView()->geometry().right() + 1, int(host.right()));

    // Hidden and shown again at the same place.
    const QPointF origin = legend->origin();
    legend->hide();
    EXPECT_FALSE(legend->isVisible());
    legend->show();
    EXPECT_EQ(legend->origin(), origin);

    // A legend wider than the map keeps to the map's left edge.
    item(0)->setLabel(QString(120, u'W'));
    legend->resetLegend();
    controller->window()->resize(300, 640);
    settle();
    host = legend->hostWindowFrame();
    // Makes sure that the legend really is wider than the map. If it fitted, the position checked
    // next would say nothing about the oversized case.
    ASSERT_GT(legend->legendView()->width(), host.width());
    EXPECT_EQ(legend->legendView()->x(), int(host.left()));
}

// The window is as tall as its strips and rows and as wide as its widest
// row, up to a limit; dragged by its title it never leaves the map, and a
// click on the title's hide button is no drag.
TEST_F(LegendTest, TheWindowFitsItsRowsAndIsDraggedOnlyWithinTheMap)
{
    legend->show();
    settle();
    KPLegendFramedView *view = legend->legendView();
    // With no rows the table takes no height, so the window is just its two strips.
    EXPECT_EQ(view->height(), view->headerView()->height() + view->footerView()->height());

    addLabelled({ "A" });
    settle();
    // The label is set on the node directly, so resetLegend is called to measure the rows again.
    // The 600 letters would need more than the limit and stop at it; a single letter stops at the
    // lower limit.
    item(0)->setLabel(QString(600, u'W'));
    legend->resetLegend();
    EXPECT_EQ(view->width(), KPLegendInspector::maximumColumnWidth);
    item(0)->setLabel(QStringLiteral("A"));
    legend->resetLegend();
    EXPECT_EQ(view->width(), KPLegendInspector::minimumColumnWidth);

    QWidget *title = view->headerView();
    // The move event is built by hand so that it reports the left button as held while no button
    // changed, which is what a real drag sends. Positions are relative to the title, taken from
    // the grab point.
    const auto drag = [title](QPoint by) {
        const QPoint grab(30, title->height() / 2);
        QTest::mousePress(title, Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + by), title->mapToGlobal(QPointF(grab + by)),
            Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(title, &move);
        QTest::mouseRelease(title, Qt::LeftButton, {}, grab + by);
    };
    const QRectF host = legend->hostWindowFrame();
    // Far more than the map is wide or high, so the window has to stop in the bottom right corner
    // and stick to both edges.
    drag(QPoint(5000, 5000));
    EXPECT_EQ(QRectF(view->geometry()).bottomRight(), host.bottomRight());
    EXPECT_EQ(legend->stickyBorder(), quint32(KPLegendInspector::StickyRight | KPLegendInspector::StickyBottom));
    // A short way back from the corner frees both edges, so the window no longer follows either.
    drag(QPoint(-40, -30));
    EXPECT_EQ(legend->stickyBorder(), 0u);
    EXPECT_TRUE(host.contains(QRectF(view->geometry())));

    legend->setViewMode(KPLegendInspector::EditingMode);
    // The button lies in the strip that serves as drag handle, so a click on it must not be taken
    // for the start of a drag.
    const QPoint before = view->pos();
    QTest::mouseClick(view->hideButton(), Qt::LeftButton);
    EXPECT_EQ(view->pos(), before);
    EXPECT_FALSE(legend->isVisible());
}

TEST_F(LegendTest, PrintImageIsTwiceTheLegendAboveItsEditingStripWithAFrame)
{
    // An empty legend has nothing to print, and a null image says so.
    EXPECT_TRUE(legend->printRepresentation().isNull());
    addLabelled({ "Done", "Late" });
    legend->show();
    settle();
    legend->setViewMode(KPLegendInspector::EditingMode);
    legend->selectRow(0);
    // Measured before printing, because making the image puts the pane back into display mode and
    // the editing height would be lost.
    const QSize shown = legend->legendView()->size();
    const QImage image = legend->printRepresentation();
    const int strip = legend->legendView()->footerView()->height();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(legend->viewMode(), int(KPLegendInspector::DisplayMode));
    // The image has two pixels to a unit and leaves the footer strip out. A legend 100 high with a
    // strip of 20 would give 2 * 80 = 160.
    EXPECT_EQ(image.height(), 2 * (shown.height() - strip));
    EXPECT_GE(image.width(), 2 * KPLegendInspector::minimumColumnWidth);
    const QRgb frame = QColor::fromRgbF(0.85, 0.85, 0.85).rgb();
    // The frame is two pixels wide, so points in the first two columns or rows and the last two
    // must have its grey. Column 2 at half height is the first pixel inside and must differ.
    for (const QPoint at :
        { QPoint(0, 0), QPoint(1, 1), QPoint(image.width() - 1, 7), QPoint(9, image.height() - 2) })
        EXPECT_EQ(image.pixel(at), frame) << at.x() << "," << at.y();
    EXPECT_NE(image.pixel(2, image.height() / 2), frame);
}

TEST_F(LegendTest, SheetHidesOnlyTheLegendWindow)
{
    addLabelled({ "A" });
    // The command shows the window and also records in the document that the legend is on. Later
    // checks look at both, since a sheet may change the first but not the second.
    controller->toggleLegend(nullptr);
    ASSERT_TRUE(legend->isVisible());
    ASSERT_TRUE(node()->documentStyle()->documentLegendShow());
    startClean();
    const QByteArray before = savedPart();

    // Opens and closes a window-modal dialog on the map's window and reports whether the legend
    // was out of sight meanwhile. The run loop turns after each change so that the pane can react
    // before it is looked at.
    const auto sheetCycle = [this] {
        QDialog sheet(controller->window());
        sheet.setWindowModality(Qt::WindowModal);
        sheet.show();
        windowtest::turnRunLoop();
        const bool hiddenDuring = !legend->isVisible();
        sheet.hide();
        windowtest::turnRunLoop();
        return hiddenDuring;
    };
    EXPECT_TRUE(sheetCycle());
    EXPECT_TRUE(legend->isVisible());
    EXPECT_TRUE(node()->documentStyle()->documentLegendShow());
    // Hiding for a sheet is a matter of the screen: the written file stays the same and there is
    // nothing to undo.
    EXPECT_EQ(savedPart(), before);
    EXPECT_EQ(undoAll(), 0);

    // Hidden by hand, it stays hidden through the next sheet.
    controller->toggleLegend(nullptr);
    ASSERT_FALSE(legend->isVisible());
    sheetCycle();
    EXPECT_FALSE(legend->isVisible());
    EXPECT_FALSE(node()->documentStyle()->documentLegendShow());
}

// The legend and page-tile commands, which the inspectors bring, walked in
// each layout the window shows, with nothing and with a topic selected:
// each follows its rule and leaves at most one undo step whose undo gives
// the file back.
class LegendCommandWalk : public ::testing::Test
{
protected:
    KPDocument document;
    std::unique_ptr<KPWindowController> controller = std::make_unique<KPWindowController>();
    QSet<QString> stableIds;

    QByteArray savedPart() const { return legendTestSavedPart(document.documentNode(), stableIds); }
    KPWindowServicesScope services;
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        KPSchedulingSetup::install();
        // ZT_FIXTURES has to be a string literal, as it is joined with the path by standing next
        // to it.
        ASSERT_TRUE(document.readFromFile(QStringLiteral(ZT_FIXTURES "/window/trip.ztdx"),
            KPDocument::ZentalyDocumentType, nullptr));
        ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
        windowtest::turnRunLoop();
        stableIds = legendTestStableIds(document.documentNode());
    }
    // Members are destroyed in reverse order, so the services would go before the controller
    // declared above them. Resetting it here closes the window while services and document still
    // exist.
    void TearDown() override { controller.reset(); }
};

TEST_F(LegendCommandWalk, LegendAndTileCommandsFollowTheirRulesAndUndoInOneStep)
{
    KPDocumentNode *node = document.documentNode();
    KPBranchNode *topic = node->rootBranches().first().get();
    KPToolbar *toolbar = controller->toolbar();
    ASSERT_TRUE(toolbar);
    int ran = 0;
    for (const qint32 layout : { 0, 1, 4, 100, 1000 }) {
        // A tag that the window maps to another layout is skipped, since the walk would otherwise
        // run under a layout other than the one its messages name.
        if (KPWindowController::viewedLayoutForTag(layout) != layout)
            continue;
        controller->setDocumentLayout(layout);
        windowtest::turnRunLoop();
        // Changing the layout may itself be recorded, so the stack is emptied before commands are
        // run and their steps judged.
        node->undoSaveState({});
        document.undoManager()->removeAllActions();
        for (const bool withTopic : { false, true }) {
            for (const char *identifier : { "KPLegend", "KPBackgrounds" }) {
                const QString what = QStringLiteral("%1 in layout %2%3")
                                         .arg(QLatin1String(identifier))
                                         .arg(layout)
                                         .arg(withTopic ? " with a topic" : "");
                controller->setSelection(
                    withTopic ? KPSelection::selectionWithNode(topic) : KPSelection::selection());
                std::unique_ptr<QNToolbarItem> item(controller->toolbarItemForIdentifier(
                    toolbar, QString::fromLatin1(identifier), true));
                ASSERT_TRUE(item) << what.toStdString();
                item->validate();
                // The rule is worked out apart from the item, from the same validation state, and
                // the two answers must agree. For layout 0 agreement is not enough: there the
                // commands have to be enabled.
                const auto rule = KPToolbarValidation::validate(item->itemIdentifier(),
                    QString::fromLatin1(item->action()), controller->validationState());
                EXPECT_EQ(item->isEnabled(), rule.enabled) << what.toStdString();
                EXPECT_TRUE(layout != 0 || item->isEnabled()) << what.toStdString();
                if (!item->isEnabled())
                    continue;
                const QByteArray before = savedPart();
                KPActionRouter::shared().sendAction(item->action(), nullptr, item.get());
                ++ran;
                windowtest::turnRunLoop();
                // The background command can leave its picker open. It is closed before the undo
                // check so that it does not carry over into the next command.
                if (auto *picker = controller->findChild<KPBackgroundInspector *>())
                    picker->close(nullptr);
                windowtest::turnRunLoop();
                node->undoSaveState({});
                if (document.undoManager()->canUndo()) {
                    document.undoManager()->undo();
                    node->undoSaveState({});
                }
                // One undo has been done by now, so anything still on the stack means that the
                // command recorded more than one step. A command that recorded none passes too.
                EXPECT_FALSE(document.undoManager()->canUndo())
                    << what.toStdString() << ": more than one undo step";
                EXPECT_EQ(savedPart(), before) << what.toStdString();
                // Drops the undone step from the redo side as well, so the next command starts
                // with an empty history.
                document.undoManager()->removeAllActions();
            }
        }
    }
    // Disabled commands and unmapped layouts are skipped above, so this makes sure that the loops
    // did run something.
    EXPECT_GT(ran, 0);
}

} // namespace
