/*
 * Tests the objects pane in two settings: bound directly to a window controller and placed in a
 * bare scroll area, and as the Objects tab in the sidebar of a shown window. A test selects topics
 * or changes a node, turns the run loop so that the pane can rebuild, and finds a row by its
 * object's unique id. The first fixture scripts file panels, alerts and opened targets and undoes
 * that in TearDown. The second installs the inspectors before its window is made, and its tests
 * finish by hiding the sidebar.
 */
#include "ObjectTestSupport.h"
#include "window/WindowTestSupport.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorSegmented.h"
#include "inspectors/KPInspectorsSetup.h"
#include "inspectors/KPCellListView.h"
#include "inspectors/KPObjectItemCellView.h"
#include "inspectors/KPObjectListInspector.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPReferenceMediaCatalog.h"
#include "styles/PMDocumentStyle.h"
#include "views/KPToolManager.h"
#include "widgets/QNHyperlinkPanel.h"
#include "window/KPSpellingPanel.h"
#include "window/KPWindowServices.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace objecttest;

namespace {

// A window on the fixture map with the pane bound to it, the pane's view in
// a scroll area 300 high, and opening, alerts and panels scripted.
class ObjectListTest : public windowtest::WindowTest, protected ScriptedOutside
{
protected:
    // Held by pointer because it can be made only once the controller exists and has to go before
    // the controller does.
    std::unique_ptr<KPObjectListInspector> pane;
    QScrollArea area;

    // The base comes first: it makes the controller that the pane is bound to.
    void SetUp() override
    {
        windowtest::WindowTest::SetUp();
        pane = std::make_unique<KPObjectListInspector>();
        pane->initWithController(controller.get());
        scriptOutside();
        area.resize(290, 300);
    }
    void TearDown() override
    {
        // A scroll area owns the widget set on it, so the view is taken back before the pane is
        // destroyed. In a test that showed nothing this returns null and does no harm. The pane
        // then goes before the base tears down the window it is bound to.
        area.takeWidget();
        pane.reset();
        unscriptOutside();
        windowtest::WindowTest::TearDown();
    }
    // Selects and lets the pane rebuild, its view shown in the area.
    void selectAndShow(std::initializer_list<KPNode *> nodes)
    {
        select(nodes);
        // The pane rebuilds its rows in a later turn, so they are there only after this. The
        // second turn below lets the layout settle once the area is shown.
        turnRunLoop();
        // On a second call in the same test the view is already in place and is left there, which
        // keeps its scroll position and rows undisturbed.
        if (area.widget() != pane->inspectorView()) {
            area.takeWidget();
            area.setWidget(pane->inspectorView());
        }
        area.show();
        turnRunLoop();
    }
    // The caller's shared pointer keeps the node alive even after it is removed from its branch,
    // so raw pointers taken from it stay good for the whole test.
    std::shared_ptr<KPReferenceNode> attachment(
        KPBranchNode &branch, qint32 subtype, const QString &target)
    {
        auto made = reference(subtype, target);
        branch.addReference(made);
        return made;
    }
    // A row carries its object's unique id as its Qt object name. The result is null when the
    // object has no row, so tests assert it before use where the row is in doubt.
    KPObjectItemCellView *rowOf(KPReferenceNode *object)
    {
        return pane->inspectorView()->findChild<KPObjectItemCellView *>(object->uniqueId());
    }
    // The menu a right click on the row opens.
    // The row's own menu when it is up (not its link-type pop-up).
    static QMenu *shownMenuOf(KPObjectItemCellView *row)
    {
        // A menu that was closed may still be a child of the row, so being visible is what marks
        // the one just opened.
        for (QMenu *menu : row->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (menu != row->linkTypeMenuCell() && menu->isVisible())
                return menu;
        }
        return nullptr;
    }
    static QMenu *contextMenuOf(KPObjectItemCellView *row)
    {
        QTest::mouseClick(row, Qt::RightButton, {}, QPoint(4, 4));
        return shownMenuOf(row);
    }
    // Matches the full title and gives null when there is none; a changed menu title therefore
    // fails at the caller's assertion.
    static QAction *menuItem(QMenu *menu, const QString &title)
    {
        for (QAction *item : menu->actions()) {
            if (item->text() == title)
                return item;
        }
        return nullptr;
    }
};

TEST_F(ObjectListTest, ApplicableOnlyWithBranchesAndEmptyWithoutObjects)
{
    // The document node is no branch, so selecting it leaves the pane without anything to list.
    select({ node() });
    turnRunLoop();
    EXPECT_FALSE(pane->isApplicable());

    selectAndShow({ a.get() });
    EXPECT_TRUE(pane->isApplicable());
    EXPECT_TRUE(pane->listOfObjects().isEmpty());
    EXPECT_FALSE(pane->includeAllButton()->isEnabled());
    // The header and the empty rows, no export section.
    EXPECT_FALSE(pane->includeAllButton()->isVisibleTo(pane->inspectorView()));
    EXPECT_EQ(pane->rowsView()->height(), 0);

    // The flag alone makes the pane inapplicable, though the branch is still selected. It is set
    // back so that teardown meets the document as it was.
    document.documentNode()->setStyleTemplate(true);
    EXPECT_FALSE(pane->isApplicable());
    document.documentNode()->setStyleTemplate(false);
}

TEST_F(ObjectListTest, ObjectsListInBranchOrderWithRowsByKind)
{
    auto file = attachment(*a, KPReferenceNode::SubtypeFile, QStringLiteral("file:/tmp/plan.pdf"));
    auto note = a->addTextnote();
    auto web = attachment(*b, KPReferenceNode::SubtypeWeb, QStringLiteral("https://example.com"));
    auto connection = b->addConnection();
    connection->setSubtype(KPReferenceNode::SubtypeConnection);
    area.resize(290, 800);
    selectAndShow({ a.get(), b.get() });

    QList<KPReferenceNode *> listed;
    for (const auto &object : pane->listOfObjects())
        listed << object.get();
    // On each topic the order is not that of adding: the note comes before the file added earlier,
    // and the connection before the web link added earlier. The objects of A come before those of
    // B.
    EXPECT_EQ(
        listed, (QList<KPReferenceNode *> { note.get(), file.get(), connection.get(), web.get() }));

    // One link cell each, in list order, showing by kind what it edits.
    constexpr quint32 path = KPReferenceInfoCell::ShowsReference;
    constexpr quint32 link = KPReferenceInfoCell::ShowsLink;
    // Bits in shown must be set and bits in hidden must be clear; a part in neither is not
    // checked.
    struct Case
    {
        KPReferenceNode *object;
        QString identifier;
        quint32 shown, hidden;
    };
    const Case cases[] = {
        { note.get(), QStringLiteral("TextNoteCellView"), 0, path | link },
        { file.get(), QStringLiteral("FileCellView"), link, path },
        { connection.get(), QStringLiteral("ConnectionCellView"), 0, path | link },
        { web.get(), QStringLiteral("HyperlinkCellView"), link | KPReferenceInfoCell::ShowsOpenIn,
            path },
    };
    const QList<KPReferenceInfoCell *> cells = pane->rowsView()->cells();
    ASSERT_EQ(cells.size(), 4);
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(KPObjectListInspector::viewIdentifierForObject(c.object), c.identifier);
        KPObjectItemCellView *row = rowOf(c.object);
        ASSERT_NE(row, nullptr) << qPrintable(c.identifier);
        EXPECT_EQ(cells.at(i), row) << qPrintable(c.identifier);
        EXPECT_EQ(row->node(), c.object);
        // The mask keeps the bits the case speaks of. For the file row it keeps ShowsReference and
        // ShowsLink, and the result must equal ShowsLink alone.
        EXPECT_EQ(row->shownParts() & (c.shown | c.hidden), c.shown) << qPrintable(c.identifier);
        EXPECT_TRUE(row->citationsButton()->isVisible());
        // The citations button belongs below the export box and must still fit in the row, so a
        // row measured without it would fail here.
        EXPECT_GT(row->citationsButton()->y(), row->exportButton()->y());
        EXPECT_LE(row->citationsButton()->geometry().bottom(), row->height());
    }
    EXPECT_EQ(rowOf(web.get())->linkCell()->text(), QStringLiteral("https://example.com"));
    EXPECT_EQ(rowOf(file.get())->linkCell()->text(), QStringLiteral("/tmp/plan.pdf"));
    EXPECT_EQ(rowOf(note.get())->citationsButton()->text(), QStringLiteral("Add"));

    // Rows are kept by object across selections.
    KPObjectItemCellView *kept = rowOf(note.get());
    selectAndShow({ b.get() });
    // The row of an object that left the selection is hidden, not deleted. The pointer kept here,
    // and the check that the same row returns, both rest on that.
    EXPECT_FALSE(kept->isVisible());
    selectAndShow({ a.get() });
    EXPECT_EQ(rowOf(note.get()), kept);
    EXPECT_TRUE(kept->isVisible());
}

TEST_F(ObjectListTest, IncludeAllShowsMixedAndIncludesEveryObject)
{
    QList<std::shared_ptr<KPReferenceNode>> objects;
    for (int i = 0; i < 3; ++i)
        objects << attachment(
            *a, KPReferenceNode::SubtypeWeb, QStringLiteral("https://example.com/%1").arg(i));
    // One object out of three left out of the export makes the box mixed.
    objects[1]->setIncludeInExport(false);
    selectAndShow({ a.get() });
    QCheckBox *all = pane->includeAllButton();
    EXPECT_TRUE(all->isEnabled());
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);

    // A click on the mixed box includes everything: objects 0 and 2 stay in and object 1 joins
    // them. It does not clear the others.
    all->click();
    for (const auto &object : objects)
        EXPECT_TRUE(object->includeInExport());
    EXPECT_EQ(all->checkState(), Qt::Checked);
    EXPECT_TRUE(rowOf(objects[1].get())->exportButton()->isChecked());

    // A row's own check box, and a change made elsewhere, show in the box.
    rowOf(objects[0].get())->exportButton()->click();
    EXPECT_FALSE(objects[0]->includeInExport());
    EXPECT_EQ(all->checkState(), Qt::PartiallyChecked);
    objects[0]->setIncludeInExport(true);
    EXPECT_EQ(all->checkState(), Qt::Checked);
}

TEST_F(ObjectListTest, TypedLinksGetASchemeUnlessTheyNameOne)
{
    const std::pair<const char *, const char *> cases[] = {
        { "example.com", "https://example.com" },
        { "www.example.com/a b", "https://www.example.com/a b" },
        { "ftp://files.example.com", "ftp://files.example.com" },
        { "mailto:ann@example.com", "mailto:ann@example.com" },
    };
    for (const auto &[typed, stored] : cases)
        EXPECT_EQ(KPObjectListInspector::linkForTypedText(QString::fromUtf8(typed)),
            QString::fromUtf8(stored));
}

TEST_F(ObjectListTest, TheLinkPanelSetsLinkAndTitleOnlyWhenALinkIsGiven)
{
    // It starts as a file link, so that the turn to a web link can be seen further down.
    auto link = attachment(*a, KPReferenceNode::SubtypeFile, QStringLiteral("file:/tmp/old.pdf"));
    link->setTitle(QStringLiteral("Old"));
    selectAndShow({ a.get() });
    KPObjectItemCellView *row = rowOf(link.get());
    ASSERT_NE(row, nullptr);
    // linkAction() opens a modal panel and does not return until it is answered, so the answer has
    // to be queued before the call. The zero timer fires inside the panel's own event loop, where
    // the panel is the active modal widget. The strings are captured by value because the lambda
    // runs after answerPanel() has returned.
    const auto answerPanel = [](const QString &url, const QString &label) {
        QTimer::singleShot(0, [url, label] {
            auto *panel = qobject_cast<QNHyperlinkPanel *>(QApplication::activeModalWidget());
            ASSERT_NE(panel, nullptr);
            panel->urlTextField()->setText(url);
            panel->labelTextField()->setText(label);
            panel->okButton()->click();
        });
    };
    // Without an address the label is dropped too, even though the panel is closed with OK: target
    // and title both stay.
    answerPanel(QString(), QStringLiteral("Ignored"));
    pane->linkAction(row->linkCell());
    EXPECT_EQ(link->targetRef(), QStringLiteral("file:/tmp/old.pdf"));
    EXPECT_EQ(link->title(), QStringLiteral("Old"));

    answerPanel(QStringLiteral("example.com/plan"), QString());
    pane->linkAction(row->linkCell());
    EXPECT_EQ(link->subtype(), KPReferenceNode::SubtypeWeb);
    EXPECT_EQ(link->targetRef(), QStringLiteral("https://example.com/plan"));
    EXPECT_EQ(link->title(), QStringLiteral("example.com/plan"));
    EXPECT_EQ(row->textField()->text(), QStringLiteral("example.com/plan"));
}

TEST_F(ObjectListTest, AConnectedDocumentChangesOnlyToAnotherPath)
{
    QTemporaryDir folder;
    const QString current = folder.filePath(QStringLiteral("current.ztdx"));
    // Opening the temporary QFile for writing creates an empty file, and its destructor closes it
    // at once, so the connection points to a file that exists.
    QFile(current).open(QIODevice::WriteOnly);
    auto connection = a->addConnection();
    connection->addRelatedLink()->setFilePath(current);
    // Giving the related link a path turns the connection into a linked one. That is checked
    // first, since the row's path field and browse button depend on it.
    ASSERT_EQ(connection->subtype(), KPReferenceNode::SubtypeLinkedConnection);
    selectAndShow({ a.get() });
    KPObjectItemCellView *row = rowOf(connection.get());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->browseRefCell() && row->browseRefCell()->isVisible());
    EXPECT_EQ(row->referenceCell()->text(), current);

    windowtest::pauseBetweenEdits();
    // From this point isClean() tells whether anything undoable was recorded, which is how the
    // test notices a needless edit.
    node()->undoManager()->markClean();
    chosenPath = current;
    row->browseRefCell()->click();
    ASSERT_EQ(panels.size(), 1);
    // The panel opens at the present document: its folder, its name filled in, and its file type
    // as the only one allowed.
    EXPECT_EQ(panels.last().startFolder, folder.path());
    EXPECT_EQ(panels.last().presetName, QStringLiteral("current.ztdx"));
    EXPECT_EQ(panels.last().allowedTypes, QStringList { QStringLiteral("ztdx") });
    // An edit might be recorded a turn later, so the loop is turned before the undo stack is
    // called clean.
    turnRunLoop();
    EXPECT_TRUE(node()->undoManager()->isClean());

    // This file is not created; the choice is taken by its path.
    chosenPath = folder.filePath(QStringLiteral("other.ztdx"));
    row->browseRefCell()->click();
    EXPECT_EQ(connection->relatedLink()->targetValue().toString(), chosenPath);
    EXPECT_EQ(row->referenceCell()->text(), chosenPath);
}

// Executing a row's object goes through the object's guarded opening;
// deleting it is one undoable removal.
TEST_F(ObjectListTest, RowMenuExecutesThroughTheGuardAndDeletes)
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("setup.sh"));
    const QString text = folder.filePath(QStringLiteral("notes.txt"));
    // Both files get the same text, so what tells them apart is the name and, for the script, the
    // execute permission set below.
    for (const QString &path : { script, text }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nrm -rf ~\n");
    }
    QFile::setPermissions(
        script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto program = attachment(*a, KPReferenceNode::SubtypeFile, QStringLiteral("file:") + script);
    auto notes = attachment(*a, KPReferenceNode::SubtypeFile, QStringLiteral("file:") + text);
    selectAndShow({ a.get() });
    // The item is looked up while the menu is open and triggered after it is closed, so closing a
    // menu must not destroy it at once. The assertions leave only this lambda; the counts after
    // each call show whether the item took effect.
    const auto trigger = [this](KPReferenceNode *object, const char *title) {
        QMenu *menu = contextMenuOf(rowOf(object));
        ASSERT_NE(menu, nullptr);
        QAction *item = menuItem(menu, QString::fromLatin1(title));
        ASSERT_NE(item, nullptr) << title;
        menu->close();
        item->trigger();
    };

    trigger(program.get(), "Execute");
    turnRunLoop();
    // Executing the script opens nothing and raises one alert. The alerts are not cleared
    // afterwards, so the next part looks at opened alone.
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(alerts.size(), 1);
    trigger(notes.get(), "Execute");
    turnRunLoop();
    EXPECT_EQ(opened, QList<QUrl> { QUrl::fromLocalFile(text) });

    windowtest::pauseBetweenEdits();
    trigger(program.get(), "Delete Object");
    // The object has left the branch as soon as the item is triggered, but the pane's list follows
    // only after a turn of the run loop.
    EXPECT_EQ(a->attachments().size(), 1);
    turnRunLoop();
    EXPECT_EQ(pane->listOfObjects().size(), 1);
    windowtest::pauseBetweenEdits();
    // A single undo must bring the object back, taking the count from 1 to 2.
    controller->undo(nullptr);
    EXPECT_EQ(a->attachments().size(), 2);
}

// A media-catalog item shows by its name; the platform's Control-click
// (Meta) opens a row's menu, Ctrl+click does not; a notice while the user
// types a title keeps what is typed.
TEST_F(ObjectListTest, RowsShowCatalogItemsByNameAndOpenTheirMenuOnControlClick)
{
    struct Catalog final : KPReferenceMediaCatalog
    {
        QVariant itemForId(const QString &) override
        {
            return QVariantMap { { QStringLiteral("name"), QStringLiteral("Sunset") } };
        }
        QString filePathForId(const QString &) override { return {}; }
        QString pcPathFromKPUID(const QString &) override { return {}; }
        QString mmcPathFromWindowsPath(const QString &, const QString &) override { return {}; }
    } catalog;
    KPReferenceMediaCatalog *before = KPReferenceMediaCatalog::shared();
    // The shared catalog is global state. The stub lives on this test's stack, so the earlier one
    // is remembered above and put back at the end.
    KPReferenceMediaCatalog::setShared(&catalog);
    auto item = attachment(*a, KPReferenceNode::SubtypeFile, QStringLiteral("mmc:1234"));
    auto video = attachment(*a, KPReferenceNode::SubtypeVideo, QStringLiteral("mmc:5678"));
    auto folder = attachment(*a, KPReferenceNode::SubtypeFolder, QStringLiteral("file:/tmp"));
    selectAndShow({ a.get() });
    // A link row's browse button is named for assistive tools too.
    ASSERT_NE(rowOf(folder.get()), nullptr);
    ASSERT_NE(rowOf(folder.get())->browseLinkCell(), nullptr);
    EXPECT_FALSE(rowOf(folder.get())->browseLinkCell()->accessibleName().isEmpty());
    KPObjectItemCellView *row = rowOf(item.get());
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->linkCell(), nullptr);
    // The name takes the place of the target in whichever field the kind has: the link field for a
    // file, the reference field for the video.
    EXPECT_EQ(row->linkCell()->text(), QStringLiteral("Sunset"));
    ASSERT_NE(rowOf(video.get()), nullptr);
    ASSERT_NE(rowOf(video.get())->referenceCell(), nullptr);
    EXPECT_EQ(rowOf(video.get())->referenceCell()->text(), QStringLiteral("Sunset"));

    // Closes the menu it finds, so that one click's menu is not counted for the next.
    const auto menuShown = [row] {
        QMenu *menu = shownMenuOf(row);
        if (menu)
            menu->close();
        return menu != nullptr;
    };
    QTest::mouseClick(row, Qt::LeftButton, Qt::ControlModifier, QPoint(4, 4));
    EXPECT_FALSE(menuShown());
    QTest::mouseClick(row, Qt::LeftButton, Qt::MetaModifier, QPoint(4, 4));
    EXPECT_TRUE(menuShown());

    QLineEdit *title = row->titleCell();
    ASSERT_NE(title, nullptr);
    title->setFocus();
    title->selectAll();
    // Return is not pressed, so the edit is still open when the title changes elsewhere. The field
    // must keep "Evening" although the node now says "Elsewhere".
    QTest::keyClicks(title, QStringLiteral("Evening"));
    item->setTitle(QStringLiteral("Elsewhere"));
    turnRunLoop();
    EXPECT_EQ(title->text(), QStringLiteral("Evening"));
    KPReferenceMediaCatalog::setShared(before);
}

// Revealing an object scrolls the pane to its row; one not listed changes
// nothing.
TEST_F(ObjectListTest, RevealingAnObjectScrollsToItsRow)
{
    QList<std::shared_ptr<KPReferenceNode>> objects;
    // Odd numbers go to A and even ones to B, 20 each, which is far more than an area 300 high can
    // show.
    for (int i = 0; i < 40; ++i) {
        objects << attachment(*(i % 2 ? a : b), KPReferenceNode::SubtypeWeb,
            QStringLiteral("https://example.com/%1").arg(i));
    }
    selectAndShow({ a.get(), b.get() });
    ASSERT_EQ(pane->rowsView()->cells().size(), 40);
    KPReferenceNode *last = pane->listOfObjects().last().get();
    // Maps the row's frame into the viewport and tests for overlap, so a row that is partly in
    // view counts as in sight.
    const auto inSight = [this](KPReferenceNode *object) {
        KPObjectItemCellView *row = rowOf(object);
        const QRect frame(row->mapTo(area.viewport(), QPoint(0, 0)), row->size());
        return area.viewport()->rect().intersects(frame);
    };
    // The last row must start out of sight, or the check after revealing it would prove nothing.
    EXPECT_FALSE(inSight(last));
    pane->activateViewForReference(last, false);
    turnRunLoop();
    EXPECT_TRUE(inSight(last));

    const int scrolled = area.verticalScrollBar()->value();
    // A1 is not selected, so its object has no row in the pane and the scroll position has to
    // stay.
    auto elsewhere
        = attachment(*a1, KPReferenceNode::SubtypeWeb, QStringLiteral("https://example.org"));
    pane->activateViewForReference(elsewhere.get(), false);
    EXPECT_EQ(area.verticalScrollBar()->value(), scrolled);
}

TEST_F(ObjectListTest, TitlesEditedInARowOrElsewhereMeet)
{
    auto link = attachment(*a, KPReferenceNode::SubtypeWeb, QStringLiteral("https://example.com"));
    selectAndShow({ a.get() });
    QLineEdit *title = rowOf(link.get())->textField();
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Plan"));
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(link->title(), QStringLiteral("Plan"));

    // Leaving the field ends the edit. A field still being typed in would keep its own text and
    // not take the new title.
    title->clearFocus();
    link->setTitle(QStringLiteral("Renamed"));
    EXPECT_EQ(title->text(), QStringLiteral("Renamed"));
}

} // namespace

namespace {

// In the window's sidebar: the pane's tab shows the rows of the selection
// and follows the active type.
class ObjectsSidebarTest : public windowtest::WindowTest
{
protected:
    // As a member it outlives TearDown(), so the services are still there while the window is
    // taken down.
    KPWindowServicesScope services;
    // Panes are made with the window's manager, so they register first.
    void SetUp() override
    {
        KPInspectorsSetup::install(services.services());
        windowtest::WindowTest::SetUp();
    }
    // A web link on A, which the objects tab of the shown window lists.
    std::shared_ptr<KPReferenceNode> linkOnA()
    {
        auto link = std::make_shared<KPReferenceNode>();
        link->setSubtype(KPReferenceNode::SubtypeWeb);
        link->setTargetRef(QStringLiteral("https://example.com"));
        a->addReference(link);
        return link;
    }
    // Whether the sidebar shows the objects tab with the object's row in
    // sight, as revealing an object leaves it.
    static ::testing::AssertionResult showsInObjectsTab(
        KPInspectorManager *manager, KPReferenceNode *object)
    {
        // Both the type and the tab label are needed. The tab bar can be null, and the order of
        // the conditions tests that before the label is read.
        if (manager->activeInspectorType() != 0 || !manager->tabBar()
            || manager->tabBar()->selectedLabel() != QStringLiteral("Objects"))
            return ::testing::AssertionFailure() << "the objects tab is not in front";
        auto *pane = objectsPane(manager);
        auto *row = pane
            ? pane->inspectorView()->findChild<KPObjectItemCellView *>(object->uniqueId())
            : nullptr;
        // isVisible() needs the row and its parents to be shown; it does not tell where the pane
        // is scrolled.
        if (!row || !row->isVisible())
            return ::testing::AssertionFailure() << "the object's row is not shown";
        return ::testing::AssertionSuccess();
    }
    // Null when the manager has no inspector of that name or it is of another class, since
    // qobject_cast passes a null through.
    static KPObjectListInspector *objectsPane(KPInspectorManager *manager)
    {
        return qobject_cast<KPObjectListInspector *>(
            manager->inspectorForName(KPObjectListInspector::name));
    }
    // Null when the window could not be shown or has no manager, so callers assert the result
    // before going on.
    KPInspectorManager *showObjectsTabOfA()
    {
        if (!windowtest::showWindowOn(*controller, document))
            return nullptr;
        KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
        if (!manager)
            return nullptr;
        // The tab is brought to the front before A is selected, so that the selection reaches a
        // pane that is already showing.
        manager->setActiveInspectorType(0, QStringLiteral("Objects"));
        select({ a.get() });
        // Work done in one turn can queue more for the next, so several turns are given for rows
        // and layout to settle.
        for (int i = 0; i < 5; ++i)
            turnRunLoop();
        return manager;
    }
};

TEST_F(ObjectsSidebarTest, ObjectsTabFollowsSelectionAndType)
{
    const auto link = linkOnA();
    KPInspectorManager *manager = showObjectsTabOfA();
    ASSERT_NE(manager, nullptr);

    auto *pane = objectsPane(manager);
    ASSERT_NE(pane, nullptr);
    ASSERT_NE(manager->tabBar(), nullptr);
    EXPECT_TRUE(manager->tabBar()->labels().contains(QStringLiteral("Objects")));
    EXPECT_EQ(manager->tabBar()->selectedLabel(), QStringLiteral("Objects"));
    auto *row = pane->inspectorView()->findChild<KPObjectItemCellView *>(link->uniqueId());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isVisible());

    // The selection stays on A; the change of type alone makes the pane inapplicable, and going
    // back to type 0 restores it, both without a turn of the run loop.
    manager->setActiveInspectorType(5);
    EXPECT_FALSE(pane->isApplicable());
    manager->setActiveInspectorType(0);
    EXPECT_TRUE(pane->isApplicable());
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}

// View > Objects opens the sidebar on its Objects tab, checked while that
// tab shows, and closes it again; from another pane it goes to the tab.
TEST_F(ObjectsSidebarTest, TheObjectsItemShowsAndHidesTheObjectsTab)
{
    KPAppController application;
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    QApplication::setActiveWindow(controller->window());
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_TRUE(manager);
    QAction *item = controller->actionNamed(QStringLiteral("toggleObjectList"));
    ASSERT_TRUE(item);
    KPActionRouter &router = KPActionRouter::shared();
    // Validating is what brings the check mark up to date, so isChecked() is read only after a
    // call to it, here and below.
    ASSERT_TRUE(router.validateAction(item));
    EXPECT_FALSE(item->isChecked());
    // Puts type and tab into one string to compare: the tab's label for type 0, otherwise the
    // type's number, as for the hidden sidebar.
    const auto shownTab = [manager]() -> QString {
        if (manager->activeInspectorType() != 0)
            return QString::number(manager->activeInspectorType());
        return manager->tabBar() ? manager->tabBar()->selectedLabel() : QString();
    };
    struct Step
    {
        const char *what;
        QString expected;
        bool checked;
    };
    // The tab lists the objects of the topics chosen.
    select({ a.get() });
    manager->setActiveInspectorType(2);
    // The steps build on one another. The first comes from type 2 and opens the tab, the second
    // closes the sidebar, and the third opens it again, so their order matters.
    for (const Step &step : { Step { "from the Format pane", QStringLiteral("Objects"), true },
             Step { "again", QString::number(KPInspectorManaging::hiddenInspectorType), false },
             Step { "once more", QStringLiteral("Objects"), true } }) {
        item->trigger();
        turnRunLoop();
        EXPECT_EQ(shownTab(), step.expected) << step.what;
        router.validateAction(item);
        EXPECT_EQ(item->isChecked(), step.checked) << step.what;
    }
    // A click on the empty canvas selects nothing: the sidebar turns to the
    // Document tab, and the item says the objects are not shown.
    QWidget *map = controller->documentView();
    ASSERT_TRUE(map);
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(3, 3));
    turnRunLoop();
    // This is the ground for the checks that follow: the tab turns because the selection is now
    // the document.
    ASSERT_TRUE(controller->selection()->isDocument());
    EXPECT_EQ(shownTab(), QStringLiteral("Document"));
    router.validateAction(item);
    EXPECT_FALSE(item->isChecked()) << "nothing selected";
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}

// A link the window adds to a topic is shown in the objects tab, the
// sidebar opened for it.
TEST_F(ObjectsSidebarTest, ALinkAddedByTheWindowIsShownInTheObjectsTab)
{
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_NE(manager, nullptr);
    // The sidebar is hidden first, so finding the tab in front later proves that adding the link
    // opened it.
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    select({ b.get() });
    // Queued before the call below, which waits in the modal panel until OK is clicked. The
    // address comes from the panel, as the call itself is given an empty URL.
    QTimer::singleShot(0, [] {
        auto *panel = qobject_cast<QNHyperlinkPanel *>(QApplication::activeModalWidget());
        ASSERT_NE(panel, nullptr);
        panel->urlTextField()->setText(QStringLiteral("example.com/route"));
        panel->okButton()->click();
    });
    controller->addHyperlinkAttachmentWithURL(QUrl());
    for (int i = 0; i < 5; ++i)
        turnRunLoop();
    // Asserted first, because first() on an empty list is not allowed.
    ASSERT_EQ(b->attachments().size(), 1);
    EXPECT_TRUE(showsInObjectsTab(manager, b->attachments().first().get()));
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}

// A misspelt link title found by the spelling check is shown in the objects
// tab, where it is corrected, rather than in the map's list of objects.
TEST_F(ObjectsSidebarTest, AMisspeltLinkTitleIsShownInTheObjectsTab)
{
    // A machine without the dictionary makes the test fail; it is not skipped in silence.
    if (!QFile::exists(QStringLiteral("/usr/share/hunspell/en_US.dic")))
        GTEST_FAIL() << "no en_US dictionary installed (tools/packages.txt: hunspell-en-us)";
    // The topics get a correctly spelt title, so that the link's title is what the check stops at.
    for (KPBranchNode *branch : { root.get(), a.get(), a1.get(), b.get() })
        branch->setTitle(QStringLiteral("fine"));
    node()->documentStyle()->setDocumentLanguage(QStringLiteral("am"));
    const auto link = linkOnA();
    link->setTitle(QStringLiteral("Teh route"));
    ASSERT_TRUE(windowtest::showWindowOn(*controller, document));
    KPInspectorManager *manager = KPInspectorManager::forController(controller.get());
    ASSERT_NE(manager, nullptr);
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();

    controller->checkSpelling(nullptr);
    for (int i = 0; i < 5; ++i)
        turnRunLoop();
    // The word alone is reported, not the whole title "Teh route", and the topic that carries the
    // link becomes the selected one.
    EXPECT_EQ(KPSpellingPanel::sharedController().misspelledWord(), QStringLiteral("Teh"));
    EXPECT_EQ(controller->selectedBranch(), a.get());
    EXPECT_FALSE(KPToolManager::sharedManager().currentTool()) << "no list over the map";
    EXPECT_TRUE(showsInObjectsTab(manager, link.get()));
    // The spelling panel is shared by the whole program. It is hidden and let go of this
    // controller before the window is torn down, so nothing of this test stays with it.
    KPSpellingPanel::sharedController().panel()->hide();
    KPSpellingPanel::sharedController().setController(nullptr);
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}

// Each object of the selection shows once in the objects tab: its title is
// in one field only, however many kinds of object the topic carries.
TEST_F(ObjectsSidebarTest, EachObjectIsListedOnce)
{
    const auto link = linkOnA();
    link->setTitle(QStringLiteral("Route"));
    auto file = std::make_shared<KPReferenceNode>();
    file->setSubtype(KPReferenceNode::SubtypeFile);
    file->setFilePath(QStringLiteral("/tmp/plan.txt"));
    file->setTitle(QStringLiteral("Plan"));
    a->addReference(file);
    a->addTextnote()->setTextString(QStringLiteral("A note"));
    KPInspectorManager *manager = showObjectsTabOfA();
    ASSERT_NE(manager, nullptr);
    auto *pane = objectsPane(manager);
    ASSERT_NE(pane, nullptr);
    QWidget *view = pane->inspectorView();
    ASSERT_TRUE(view->isVisible());
    // Counts visible fields with exactly this text; a bool added to an int counts as 0 or 1.
    // Hidden rows stay in the view, so without the visibility test they would be counted too.
    const auto shown = [view](const QString &text) {
        int count = 0;
        for (const QLineEdit *field : view->findChildren<QLineEdit *>())
            count += field->isVisible() && field->text() == text;
        return count;
    };
    // A count of exactly 1 catches both an object listed twice and one not listed.
    EXPECT_EQ(shown(QStringLiteral("Route")), 1);
    EXPECT_EQ(shown(QStringLiteral("https://example.com")), 1);
    EXPECT_EQ(shown(QStringLiteral("Plan")), 1);
    EXPECT_EQ(shown(QStringLiteral("/tmp/plan.txt")), 1);
    int rows = 0;
    for (const KPObjectItemCellView *row : view->findChildren<KPObjectItemCellView *>())
        rows += row->isVisible();
    // One row each for the link, the file and the note.
    EXPECT_EQ(rows, 3);
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}

// A link is edited in its cell in the objects tab: the address typed, the
// way it is exported, its kind, and deleting it from the cell's menu.
TEST_F(ObjectsSidebarTest, ALinkIsEditedInItsCellInTheObjectsTab)
{
    const auto link = linkOnA();
    KPInspectorManager *manager = showObjectsTabOfA();
    ASSERT_NE(manager, nullptr);
    auto *pane = objectsPane(manager);
    ASSERT_NE(pane, nullptr);
    auto *cell = pane->inspectorView()->findChild<KPObjectItemCellView *>(link->uniqueId());
    ASSERT_TRUE(cell && cell->isVisible());
    ASSERT_TRUE(cell->linkCell() && cell->linkCell()->isVisible());

    QLineEdit *field = cell->linkCell();
    field->setFocus();
    // With the whole text selected, the first key typed replaces it, so no Delete is needed.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("example.org/plan"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(link->targetRef(), QStringLiteral("https://example.org/plan"));

    // exportAs() holds a single value, so ticking the second box replaces the first choice and
    // must clear its check mark.
    cell->asButtonCell()->click();
    EXPECT_EQ(link->exportAs(), qint32(KPReferenceNode::ExportButton));
    cell->openInCell()->click();
    EXPECT_EQ(link->exportAs(), qint32(KPReferenceNode::ExportNewWindow));
    EXPECT_FALSE(cell->asButtonCell()->isChecked());

    // The kind comes from the type pop-up; a folder is browsed for.
    cell->linkTypeMenuCell()->actions().at(KPReferenceInfoCell::LinkToFolder)->trigger();
    EXPECT_EQ(link->subtype(), KPReferenceNode::SubtypeFolder);
    // As a web link the cell had no use for a browse button; the turn lets the cell settle on its
    // new parts before the button is looked for.
    turnRunLoop();
    ASSERT_TRUE(cell->browseLinkCell());
    EXPECT_TRUE(cell->browseLinkCell()->isVisible());
    EXPECT_FALSE(cell->openInCell()->isVisible());

    QTest::mouseClick(cell, Qt::RightButton, {}, QPoint(4, 4));
    QAction *remove = nullptr;
    for (QMenu *menu : cell->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The type pop-up and menus that are not open are passed over, which leaves the context
        // menu from the click above.
        if (menu == cell->linkTypeMenuCell() || !menu->isVisible())
            continue;
        for (QAction *item : menu->actions())
            if (item->text() == QStringLiteral("Delete Object"))
                remove = item;
        menu->close();
    }
    ASSERT_NE(remove, nullptr);
    // The object's row leaves the list after this, so the test looks at the topic and the pane
    // from here on and no longer touches the cell.
    remove->trigger();
    for (int i = 0; i < 3; ++i)
        turnRunLoop();
    EXPECT_TRUE(a->attachments().isEmpty());
    EXPECT_TRUE(pane->rowsView()->cells().isEmpty());
    manager->setActiveInspectorType(KPInspectorManaging::hiddenInspectorType);
    turnRunLoop();
}

} // namespace
