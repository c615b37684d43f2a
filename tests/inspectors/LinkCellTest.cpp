/*
 * Drives a link cell on its own, then the list view that stacks such cells. The link tests mostly
 * wrap a reference node in a cell, act on the cell's fields, boxes and menus as a user would, and
 * read the result back from the node. File panels, alerts and opened targets are recorded in
 * panels, alerts and opened, and chosenPath is the answer a file panel gives. The list test uses
 * no fixture and has to turn the run loop before it reads sizes, since tiling is put off.
 */
#include "ObjectTestSupport.h"

#include "inspectors/KPCellListView.h"
#include "inspectors/KPReferenceInfoCell.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace objecttest;
using Cell = KPReferenceInfoCell;

namespace {

// Takes a cell's delete and execute requests.
class CellTarget : public QObject
{
    Q_OBJECT

public:
    QList<KPReferenceNode *> deleted, executed;
    // Q_INVOKABLE puts the method in the meta-object, so it can be called by name on a plain
    // QObject. The sender is the widget that asked, and the node is looked up from it.
    Q_INVOKABLE void deleteObject(QObject *sender)
    {
        deleted << KPObjectPanels::representedReference(sender);
    }
    Q_INVOKABLE void executeObject(QObject *sender)
    {
        executed << KPObjectPanels::representedReference(sender);
    }
};

class LinkCellTest : public ObjectFixture
{
protected:
    // The node goes in before the cell is measured, so that cellSize() can answer for the parts
    // this node shows. The cell is not shown, so a test that needs real visibility has to call
    // show() itself.
    std::unique_ptr<Cell> cellFor(const std::shared_ptr<KPReferenceNode> &node)
    {
        auto cell = std::make_unique<Cell>();
        cell->setNode(node);
        cell->setGeometry(0, 0, 260, int(cell->cellSize().height()));
        return cell;
    }
    // Selecting everything and pressing Delete empties the field, so the typed text replaces the
    // old one instead of joining it. Return ends the edit, and the tests read the node right after
    // it.
    static void type(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
};

TEST_F(LinkCellTest, PartsFollowKindSubtypeAndRelatedLink)
{
    constexpr quint32 always = Cell::ShowsIcon | Cell::ShowsTitle | Cell::ShowsExport;
    constexpr quint32 path = Cell::ShowsReference | Cell::ShowsBrowseRef;
    // The link group is expected even for subtype 0, a link without a target, so its type can
    // still be chosen there.
    constexpr quint32 link = Cell::ShowsLinkLabel | Cell::ShowsLink | Cell::ShowsAsButton;
    struct Case
    {
        const char *what;
        qint32 kind, subtype, related; // related -1: none
        quint32 parts;
    };
    // The last picture row reads: subtype 6 gives path and link, and its related link of subtype 3
    // adds ShowsOpenIn. A connection differs: its related link of subtype 2 brings the path parts
    // but no link parts.
    const Case cases[] = {
        { "web link", 0, 3, -1, always | link | Cell::ShowsOpenIn },
        { "file link", 0, 2, -1, always | link | Cell::ShowsBrowseLink },
        { "folder link", 0, 1, -1, always | link | Cell::ShowsBrowseLink },
        { "no link", 0, 0, -1, always | link },
        { "text attachment", 0, 5, -1, always | path },
        { "video attachment", 0, 7, -1, always | path },
        { "picture without link", 0, 6, -1, always | path | link },
        { "picture with file link", 0, 6, 2, always | path | link | Cell::ShowsBrowseLink },
        { "picture with web link", 0, 6, 3, always | path | link | Cell::ShowsOpenIn },
        { "connection with document", 3, 13, 2, always | path },
        { "plain connection", 3, 12, -1, always },
        { "text note", 1, 0, -1, always },
    };
    for (const Case &c : cases) {
        // The table gives the kind first, while reference() takes the subtype first and the kind
        // last.
        auto node = reference(c.subtype, {}, c.kind);
        // The test is for >= 0 because 0 is itself a subtype; -1 alone stands for no related link
        // in this table.
        if (c.related >= 0)
            addRelatedLink(*node, c.related);
        // The masks are compared whole, so a part too many fails just as a missing one does.
        EXPECT_EQ(Cell::partsForNode(node.get()), c.parts) << c.what;
    }
}

TEST_F(LinkCellTest, AWebLinkShowsItsWholeTargetEditableWithTheHtmlChecks)
{
    auto link = attach(
        reference(KPReferenceNode::SubtypeWeb, QStringLiteral("https://example.com/a?b=1")));
    auto cell = cellFor(link);
    EXPECT_EQ(cell->selectedLinkType(), Cell::WebLink);
    EXPECT_EQ(cell->linkCell()->text(), QStringLiteral("https://example.com/a?b=1"));
    EXPECT_FALSE(cell->linkCell()->isReadOnly());
    // The cell has not been shown, so isVisible() would be false for its children whatever their
    // state. isHidden() tells whether the widget itself was hidden.
    EXPECT_FALSE(cell->openInCell()->isHidden());
    EXPECT_FALSE(cell->asButtonCell()->isHidden());
    // A cell built for a web link has no browse button at all, not a hidden one, so callers must
    // test the pointer.
    EXPECT_EQ(cell->browseLinkCell(), nullptr);

    // One display mode stands behind the two boxes; the cell follows the node.
    cell->openInCell()->click();
    EXPECT_TRUE(link->htmlOpenInNewWindow());
    cell->asButtonCell()->click();
    EXPECT_TRUE(link->htmlShowAsButton());
    EXPECT_FALSE(cell->openInCell()->isChecked());
    // No turn of the run loop lies between the change and the check: the cell has to take the new
    // title at once.
    link->setTitle(QStringLiteral("Elsewhere"));
    EXPECT_EQ(cell->titleCell()->text(), QStringLiteral("Elsewhere"));
}

TEST_F(LinkCellTest, TypedLinksBecomeTargets)
{
    struct Case
    {
        qint32 subtype;
        const char *typed;
        const char *stored;
    };
    const Case cases[] = {
        { KPReferenceNode::SubtypeWeb, "example.com", "https://example.com" },
        { KPReferenceNode::SubtypeWeb, "/srv/notes.txt", "file:///srv/notes.txt" },
        { KPReferenceNode::SubtypeWeb, "ftp://files.example.com/x", "ftp://files.example.com/x" },
        { KPReferenceNode::SubtypeWeb, "my notes", "https://my%20notes" },
        { KPReferenceNode::SubtypeMail, "ann@example.com", "mailto:ann@example.com" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // The link starts with another target, so a typed text that is not stored shows up as a
        // failure.
        auto link = attach(reference(c.subtype,
            c.subtype == KPReferenceNode::SubtypeWeb ? QStringLiteral("https://old.example")
                                                     : QStringLiteral("mailto:old@example.com")));
        auto cell = cellFor(link);
        ASSERT_NE(cell->linkCell(), nullptr);
        type(cell->linkCell(), QString::fromUtf8(c.typed));
        EXPECT_EQ(link->targetRef(), QString::fromUtf8(c.stored)) << c.typed;
    }

    // A picture's web link takes the text as typed, with a scheme in front.
    auto picture
        = attach(reference(KPReferenceNode::SubtypePicture, QStringLiteral("file:/tmp/p.png")));
    addRelatedLink(*picture, KPReferenceNode::SubtypeWeb);
    auto cell = cellFor(picture);
    ASSERT_NE(cell->linkCell(), nullptr);
    type(cell->linkCell(), QStringLiteral("my notes"));
    // The same text in the table above ends as my%20notes; on a picture's related link the space
    // stays. The picture's own target is its image, so the check reads relatedLink().
    EXPECT_EQ(picture->relatedLink()->targetRef(), QStringLiteral("https://my notes"));
}

TEST_F(LinkCellTest, APictureShowsPathAndLinkAndNoLinkRemovesItsLink)
{
    auto picture
        = attach(reference(KPReferenceNode::SubtypePicture, QStringLiteral("file:/tmp/p.png")));
    auto related = addRelatedLink(*picture, KPReferenceNode::SubtypeWeb);
    related->setTargetRef(QStringLiteral("https://example.com"));
    auto cell = cellFor(picture);
    // The field shows the path without its scheme: file:/tmp/p.png reads /tmp/p.png.
    EXPECT_EQ(cell->referenceCell()->text(), QStringLiteral("/tmp/p.png"));
    EXPECT_EQ(cell->linkCell()->text(), QStringLiteral("https://example.com"));

    // The menu's actions are indexed by the link type's value, so the order of the menu and that
    // of the enum have to agree.
    cell->linkTypeMenuCell()->actions().at(Cell::NoLink)->trigger();
    EXPECT_EQ(picture->relatedLink(), nullptr);
    EXPECT_EQ(cell->selectedLinkType(), Cell::NoLink);
    EXPECT_FALSE(cell->linkCell()->isEnabled());
    // isVisibleTo() asks whether the box would show if the cell did, which works for a cell not on
    // screen.
    EXPECT_FALSE(cell->openInCell()->isVisibleTo(cell.get()));

    // Choosing a type again makes a new related link. The new subtype goes to that link, while the
    // picture stays a picture.
    cell->linkTypeSelect(Cell::LinkToFolder);
    ASSERT_NE(picture->relatedLink(), nullptr);
    EXPECT_EQ(picture->relatedLink()->subtype(), KPReferenceNode::SubtypeFolder);
    EXPECT_EQ(picture->subtype(), KPReferenceNode::SubtypePicture);
    EXPECT_TRUE(cell->browseLinkCell()->isVisibleTo(cell.get()));
}

TEST_F(LinkCellTest, AFileLinkTurnedToNoLinkLosesItsBrowseButton)
{
    auto link
        = attach(reference(KPReferenceNode::SubtypeFile, QStringLiteral("file:/tmp/plan.pdf")));
    auto cell = cellFor(link);
    // The cell is shown here because the test asks for isVisible() and clicks at real positions.
    cell->show();
    QToolButton *browse = cell->browseLinkCell();
    ASSERT_TRUE(browse && browse->isVisible());
    // The place is noted while the button is still there, to be clicked again once the button is
    // gone.
    const QPoint where = browse->geometry().center();
    QTest::mouseClick(browse, Qt::LeftButton);
    EXPECT_EQ(panels.size(), 1);
    EXPECT_FALSE(panels.last().folders);

    cell->linkTypeSelect(Cell::NoLink);
    EXPECT_EQ(link->subtype(), KPReferenceNode::SubtypeNone);
    EXPECT_TRUE(link->targetRef().isEmpty());
    EXPECT_FALSE(browse->isVisible());
    // childAt() passes over hidden widgets and gives null where only the cell itself lies, so the
    // click then goes to the cell. The panel count must stay at 1.
    QTest::mouseClick(cell->childAt(where) ? cell->childAt(where) : cell.get(), Qt::LeftButton);
    EXPECT_EQ(panels.size(), 1);
}

TEST_F(LinkCellTest, BrowsingForAFolderStoresItsPath)
{
    auto link = attach(reference(KPReferenceNode::SubtypeFolder, QStringLiteral("file:/tmp")));
    auto cell = cellFor(link);
    chosenPath = QStringLiteral("/srv/shared");
    cell->browseURL(nullptr);
    ASSERT_EQ(panels.size(), 1);
    EXPECT_TRUE(panels.last().folders);
    EXPECT_EQ(link->targetValue().toString(), chosenPath);
    EXPECT_EQ(cell->linkCell()->text(), chosenPath);

    // With an empty choice the panel gives no path, and the stored one must survive.
    chosenPath.clear();
    cell->browseURL(nullptr);
    EXPECT_EQ(link->targetValue().toString(), QStringLiteral("/srv/shared"));
}

// A double click opens the target only through the model's guarded opening:
// it asks first, and programs, scripts and desktop entries never open.
TEST_F(LinkCellTest, DoubleClickOpensOnlyWhatIsNoProgram)
{
    QTemporaryDir folder;
    struct Case
    {
        const char *name;
        QFileDevice::Permissions permissions;
        bool opens;
    };
    // Each refused file is refused for a different trait: the first has the execute permission and
    // no suffix, the other two have a telling suffix and no execute permission.
    const Case cases[] = {
        { "run-me", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
            false },
        { "launcher.desktop", QFileDevice::ReadOwner | QFileDevice::WriteOwner, false },
        { "install.sh", QFileDevice::ReadOwner | QFileDevice::WriteOwner, false },
        { "notes.txt", QFileDevice::ReadOwner | QFileDevice::WriteOwner, true },
    };
    for (const Case &c : cases) {
        const QString path = folder.filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The four files hold the same script text, so notes.txt opens in spite of its first line:
        // name and permissions decide, not the content.
        file.write("#!/bin/sh\necho hello\n");
        file.close();
        file.setPermissions(c.permissions);
        // The records are emptied for each file, so the counts below belong to one double click.
        opened.clear();
        alerts.clear();

        auto link = attach(reference(KPReferenceNode::SubtypeFile, QStringLiteral("file:") + path));
        auto cell = cellFor(link);
        QTest::mouseDClick(cell.get(), Qt::LeftButton, {}, QPoint(4, 4));
        turnRunLoop();
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.name;
        EXPECT_EQ(alerts.size(), 1) << c.name; // asked, or told it is refused
    }
}

TEST_F(LinkCellTest, TheContextMenuSendsDeleteAndExecuteToTheTarget)
{
    auto link
        = attach(reference(KPReferenceNode::SubtypeWeb, QStringLiteral("https://example.com")));
    auto cell = cellFor(link);
    CellTarget target;
    cell->setTarget(&target);
    QTest::mouseClick(cell.get(), Qt::RightButton, {}, QPoint(4, 4));
    QMenu *menu = nullptr;
    // The link type pop-up is also a direct child menu of the cell, so it is left out to find the
    // context menu.
    for (QMenu *child : cell->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != cell->linkTypeMenuCell())
            menu = child;
    }
    ASSERT_NE(menu, nullptr);
    // Triggering the whole menu and then comparing whole lists proves that each request reaches
    // the target exactly once.
    for (QAction *item : menu->actions())
        item->trigger();
    EXPECT_EQ(target.deleted, QList<KPReferenceNode *> { link.get() });
    EXPECT_EQ(target.executed, QList<KPReferenceNode *> { link.get() });
    menu->close();
}

// A cell of a fixed height that counts how often it is measured.
class FixedCell : public KPReferenceInfoCell
{
public:
    explicit FixedCell(qreal height)
        : height(height)
    {
    }
    // The width is passed through and the height is fixed, so any change in the layout comes from
    // the list and not from the cell.
    QSizeF cellSizeForBounds(const QRectF &rect) override
    {
        ++measured;
        return QSizeF(rect.width(), height);
    }
    // This name hides QWidget::height() in this class: cell->height is the wanted height, not the
    // laid-out one.
    qreal height;
    int measured = 0;
};

TEST(CellListViewTest, CellsStackWithSpacingAroundAndBetweenInOneTiling)
{
    QScrollArea area;
    area.resize(300, 100);
    auto *list = new KPCellListView;
    // The scroll area takes ownership of the list, so the test does not delete it.
    area.setWidget(list);
    list->setSpacing(4);
    QList<FixedCell *> cells;
    for (qreal height : { 40.0, 60.0, 40.0 }) {
        cells << new FixedCell(height);
        list->addCell(cells.last());
    }
    // Asking for a tiling only marks the list; the work happens in a later turn, which is why
    // needsTile() is still true on the next line.
    list->setNeedsTile();
    EXPECT_TRUE(list->needsTile());
    turnRunLoop();
    EXPECT_FALSE(list->needsTile());
    EXPECT_EQ(list->height(), 160);
    EXPECT_EQ(list->width(), area.viewport()->width());
    // The second cell starts at 4 above, 40 for the first cell and 4 between, which is 48. Its
    // width is the viewport's less 4 on either side.
    EXPECT_EQ(list->rects().at(1), QRectF(4, 48, area.viewport()->width() - 8, 60));
    // Three added cells and one explicit request still make one pass, so no cell is measured
    // twice.
    for (FixedCell *cell : cells)
        EXPECT_EQ(cell->measured, 1);

    list->removeAllCells();
    turnRunLoop();
    EXPECT_TRUE(list->cells().isEmpty());
    // An empty list does not shrink to nothing but fills the viewport.
    EXPECT_EQ(list->size(), area.viewport()->size());
}

} // namespace

#include "LinkCellTest.moc"
