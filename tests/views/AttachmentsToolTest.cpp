/*
 * Drives the list of a topic's references from opening to closing, through the shared tool manager
 * and the shared popover controller. The fixture builds one small map, opens the tool by name on
 * its topic and asks the manager for the current tool each time, so a null answer is how a test
 * sees that the list has closed. The manager, the popover and the tool's services outlive a single
 * test, so each fixture test ends by finalizing the tool and emptying the services. The row
 * arithmetic is tested apart, without a window.
 */
#include "ViewsTestSupport.h"

#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPReferenceNode.h"
#include "views/KPAttachmentsTool.h"
#include "views/KPLocalPasteboardTypes.h"
#include "widgets/QNPopoverController.h"

#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>

namespace attachmentstooltest {

TEST(AttachmentsMatrixTest, TheRowAtAHeightSharesTheHeightEvenly)
{
    // With three rows in a height of 66 each row is 22 high: 21.9 is still row 0 and 22 starts row
    // 1. A point far below, such as 500, stays on the last row, and with no rows the answer is -1.
    const struct
    {
        double y, height;
        int rows, expected;
    } cases[] = {
        { 0, 66, 3, 0 },
        { 21.9, 66, 3, 0 },
        { 22, 66, 3, 1 },
        { 65.9, 66, 3, 2 },
        { 500, 66, 3, 2 },
        { 10, 66, 0, -1 },
    };
    for (const auto &c : cases)
        EXPECT_EQ(KPAttachmentsMatrix::rowAtHeight(c.y, c.height, c.rows), c.expected) << c.y;
}

// A topic with a text note, a connection and an attachment.
class AttachmentsToolTest : public ViewsTest
{
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        root = controller.addRoot(QStringLiteral("Centre"));
        topic = controller.addChild(root, QStringLiteral("Topic"));
        KPBranchNode *other = controller.addChild(root, QStringLiteral("Other"));
        topic->addTextnote()->setTitle(QStringLiteral("Note"));
        auto connection = topic->addConnection();
        connection->setTargetNode(other);
        connection->setTitle(QStringLiteral("Link"));
        auto file = topic->addAttachment();
        file->setFilePath(QStringLiteral("/tmp/none.txt"));
        // The empty title makes this row read "(untitled)", although a file path is set.
        file->setTitle(QString());
        controller.show();
        controller.context()->performLayoutIfNeeded();
        controller.select(topic);
        settle();
    }
    void TearDown() override
    {
        KPToolManager::sharedManager().finalizeCurrentTool();
        // A test's services may hold a lambda that refers to its local variables, which are gone
        // by now.
        KPAttachmentsTool::setServices({});
        settle();
    }
    KPAttachmentsTool *tool() const
    {
        // The cast gives null both when no tool is current and when the current one is of another
        // class.
        return qobject_cast<KPAttachmentsTool *>(KPToolManager::sharedManager().currentTool());
    }
    KPAttachmentsTool *open()
    {
        KPToolManager::sharedManager().activateToolNamed(
            QStringLiteral("KPAttachmentsTool"), topic, controller.context(), nullptr);
        return tool();
    }
    QStringList rows() const
    {
        QStringList titles;
        // The check of tool() gives an empty list, not a crash, once the tool has closed.
        for (int i = 0; tool() && i < tool()->matrix()->count(); ++i)
            titles.append(tool()->matrix()->item(i)->text());
        return titles;
    }

    FakeWindowController controller;
    KPBranchNode *root = nullptr;
    KPBranchNode *topic = nullptr;
};

TEST_F(AttachmentsToolTest, ListsNotesConnectionsAndAttachmentsInOrderBesideTheMark)
{
    ASSERT_TRUE(open());
    EXPECT_EQ(rows(), (QStringList { "Note", "Link", "(untitled)" }));
    EXPECT_TRUE(QNPopoverController::sharedInstance()->popoverVisible());
    EXPECT_EQ(tool()->matrix()->currentRow(), -1) << "nothing chosen yet";
    EXPECT_TRUE(controller.mapView->rect().contains(tool()->activationPoint()));
    // To the right of the mark.
    EXPECT_EQ(QNPopoverController::sharedInstance()->popoverArrowDirection(), QNPopoverArrow::Left);
    // The mark's point is in the map view's coordinates, so it is mapped to the screen before it
    // is compared with the popover window's place.
    EXPECT_GE(QNPopoverController::sharedInstance()->window()->x(),
        controller.mapView->mapToGlobal(tool()->activationPoint()).x());

    // A topic without references opens nothing.
    KPToolManager::sharedManager().finalizeCurrentTool();
    KPToolManager::sharedManager().activateToolNamed(
        QStringLiteral("KPAttachmentsTool"), root, controller.context(), nullptr);
    EXPECT_EQ(tool(), nullptr);
}

TEST_F(AttachmentsToolTest, DeletingShrinksTheListAndTheLastOneClosesIt)
{
    ASSERT_TRUE(open());
    const int fullHeight = tool()->matrix()->height();
    // Row 1 is "Link", so the topic's connection must go with the row.
    tool()->matrix()->setCurrentRow(1);
    tool()->removeAttachment();
    EXPECT_EQ(rows(), (QStringList { "Note", "(untitled)" }));
    EXPECT_LT(tool()->matrix()->height(), fullHeight);
    EXPECT_EQ(topic->connections().size(), 0);
    // Two rows are left. The tool must still be there before each removal and gone only after the
    // second.
    for (int left = 2; left > 0; --left) {
        ASSERT_TRUE(tool());
        tool()->matrix()->setCurrentRow(0);
        tool()->removeAttachment();
    }
    EXPECT_EQ(tool(), nullptr);
    EXPECT_EQ(topic->referencesCount(), 0);
}

TEST_F(AttachmentsToolTest, EscapeScrollingAnotherSelectionOrCommittingCloseWithoutChange)
{
    // Each entry is one action on an open list and whether the tool must be gone straight after
    // it, before events settle.
    const struct
    {
        const char *way;
        std::function<void()> act;
        bool closes;
    } ways[] = {
        { "Escape",
            [] {
                QTest::keyClick(QNPopoverController::sharedInstance()->window(), Qt::Key_Escape);
            },
            true },
        { "scrolling", [this] { controller.scrollView->setScaleFactor(2.0, false); }, true },
        { "another selection", [this] { controller.select(root); }, true },
        { "a click outside",
            [this] {
                QTest::mouseClick(controller.mapView, Qt::LeftButton, {},
                    controller.pointOfBranch(topic));
            },
            true },
        { "committing twice",
            [] {
                KPToolManager::sharedManager().commitCurrentTool();
                KPToolManager::sharedManager().commitCurrentTool();
            },
            false },
    };
    for (const auto &way : ways) {
        // Earlier entries leave the root selected or the scale at 2.0, so both are put back before
        // the list opens again.
        controller.select(topic);
        controller.scrollView->setScaleFactor(1.0, false);
        ASSERT_TRUE(open()) << way.way;
        way.act();
        EXPECT_EQ(tool() == nullptr, way.closes) << way.way;
        EXPECT_EQ(topic->referencesCount(), 3) << way.way;
        // An entry that leaves the list open would otherwise hand its tool to the next one.
        KPToolManager::sharedManager().finalizeCurrentTool();
        settle();
    }
}

TEST_F(AttachmentsToolTest, AClickOnARowClosesTheListThenOpensItsReference)
{
    QList<KPReferenceNode *> opened;
    // Only the second handler is set, the one the first row's text note reaches.
    KPReferenceNode::setOpening(
        { nullptr, [&](KPReferenceNode *note) { opened.append(note); }, nullptr, nullptr });
    // The handler refers to the local list, so it is removed however the test ends, a failed
    // ASSERT included.
    const auto restore = qScopeGuard([] { KPReferenceNode::setOpening({}); });
    // SetUp selected the topic; moving the selection away lets the later check show that it came
    // back.
    controller.select(root);
    ASSERT_TRUE(open());
    KPAttachmentsMatrix *list = tool()->matrix();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    EXPECT_EQ(tool(), nullptr);
    EXPECT_FALSE(QNPopoverController::sharedInstance()->popoverVisible());
    EXPECT_EQ(controller.selection()->lastNode(), topic) << "the topic is selected";
    // The reference is opened from the event loop, so nothing has arrived until settle() runs.
    EXPECT_TRUE(opened.isEmpty()) << "opened once the list has gone";
    settle();
    EXPECT_EQ(opened, QList<KPReferenceNode *> { topic->allReferences().first().get() });
}

TEST_F(AttachmentsToolTest, ARightClickChoosesItsRowAndCopyLeavesAMarkerOnTheClipboard)
{
    QList<KPNode *> copied;
    KPAttachmentsTool::Services services;
    services.copyReference
        = [&](KPReferenceNode *reference, KPDocumentNode *) { copied.append(reference); };
    KPAttachmentsTool::setServices(services);
    ASSERT_TRUE(open());
    KPAttachmentsMatrix *list = tool()->matrix();
    const QRect third = list->visualItemRect(list->item(2));
    // Calls the row choice directly with the centre of the third row, which must give row 2 and
    // the third reference.
    list->selectRowAtPoint(third.center());
    EXPECT_EQ(list->currentRow(), 2);
    EXPECT_EQ(tool()->chosenReference(), topic->allReferences().at(2).get());
    tool()->copyAttachment();
    EXPECT_EQ(copied, QList<KPNode *> { topic->allReferences().at(2).get() });
    const QMimeData *data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data);
    // The clipboard carries just this fixed marker; the reference itself goes through the
    // copyReference service.
    EXPECT_EQ(
        data->data(KPPasteboardTypes::KPAttachmentsPboardType), QByteArray("Local pasteboard"));
    EXPECT_TRUE(tool()) << "copying keeps the list open";
    const QList<QAction *> items = tool()->contextMenu()->actions();
    QStringList enabled;
    for (QAction *item : items)
        if (!item->isSeparator() && item->isEnabled())
            enabled.append(item->text());
    EXPECT_EQ(enabled, (QStringList { "Delete", "Copy", "Execute" }))
        << "no pane, no citations yet";
}

} // namespace attachmentstooltest
