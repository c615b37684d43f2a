#include "ChangeRecorder.h"

#include "platform/NotificationCenter.h"

#include <gtest/gtest.h>

// What is left pointing at a document or a node when it goes: run-loop
// requests, undo actions and notices, broadcaster registrations. The document
// here is let go in the middle of things rather than destroyed in order.
namespace {

class DocumentLifetimeTest : public ::testing::Test
{
protected:
    platform::RunLoop::ManualTime time;
    platform::NotificationCenter center;
    platform::UndoManager undo { center };
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();

    void SetUp() override { document->setUndoManager(&undo); }
    void TearDown() override
    {
        if (document)
            document->destroy();
    }
};

// Hears one message and lets the document go while it is delivered.
class DocumentDropper : public KPNodeObserving::NodeDidChangeProperty
{
public:
    explicit DocumentDropper(std::shared_ptr<KPDocumentNode> &document)
        : _document(document)
    {
    }
    void notifiedOfNodeDidChangeProperty(KPNode *, const std::shared_ptr<PMProperty> &) override
    {
        _document.reset();
    }

private:
    std::shared_ptr<KPDocumentNode> &_document;
};

TEST_F(DocumentLifetimeTest, ADocumentLetGoWithoutDestroyLeavesNothingBehind)
{
    auto branch = makeBranch(QStringLiteral("b"));
    const int pendingBefore = platform::RunLoop::main().pendingRequestCount();
    document->addRootBranch(branch);
    branch->setValueForPropertyName(3, QStringLiteral("branch.priority"));
    ASSERT_EQ(undo.groupingLevel(), 1);
    ASSERT_GT(platform::RunLoop::main().pendingRequestCount(), pendingBefore);
    ChangeRecorder recorder;
    branch->addObserver(&recorder);

    document.reset();
    // Torn down as destroy() would: the branch is out, the open step is
    // closed and nothing of the document is left to run later.
    EXPECT_EQ(branch->documentNode(), nullptr);
    EXPECT_EQ(branch->parentNode(), nullptr);
    EXPECT_TRUE(recorder.lines.isEmpty());
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_TRUE(undo.groupsByEvent());
    EXPECT_EQ(platform::RunLoop::main().pendingRequestCount(), pendingBefore);
    time.advance(1);
    // What the branch recorded for itself still plays; nothing reaches the freed document.
    ASSERT_TRUE(undo.canUndo());
    undo.undo();
    EXPECT_EQ(branch->intPropertyOr("branch.priority", 0), 0);
    center.post(platform::UndoManager::DidUndoChangeNotification, &undo);
}

TEST_F(DocumentLifetimeTest, AnObserverMayLetTheDocumentGoWhileAMessageIsDelivered)
{
    // No undo step keeps the branch: only the document holds it.
    document->disableUndo();
    auto branch = makeBranch(QStringLiteral("b"));
    document->addRootBranch(branch);
    KPBranchNode *held = branch.get();
    const QPointer<KPBranchNode> alive(held);
    branch.reset();

    DocumentDropper dropper(document);
    ChangeRecorder after;
    document->addToObservers(&dropper);
    document->addToObservers(&after);
    held->setValueForPropertyName(5, QStringLiteral("branch.priority"));
    EXPECT_FALSE(document);
    // The rest of the delivery, and the second message, went with the broadcaster.
    EXPECT_TRUE(after.lines.isEmpty());
    EXPECT_FALSE(alive) << "the branch went with the last reference to it";
}

TEST_F(DocumentLifetimeTest, ANodeFreedWhileAttachedLeavesTheBroadcaster)
{
    auto parent = std::make_shared<KPNode>();
    auto child = std::make_shared<KPNode>();
    parent->setParentNode(document.get());
    child->setParentNode(parent.get());
    // Taken while the node lives: the observer base is a virtual one.
    QNBroadcastObserver *gone = parent.get();
    ASSERT_TRUE(document->observers()->isObserver(gone));
    ChangeRecorder recorder;
    document->addToObservers(&recorder);
    recorder.ignoredKeys << QStringLiteral("branchtext.text");

    parent.reset();
    EXPECT_FALSE(document->observers()->isObserver(gone));
    EXPECT_EQ(child->parentNode(), nullptr);
    EXPECT_EQ(recorder.take().size(), 1) << "its detach is announced";
    // A message about its child would have reached the freed parent.
    child->setValueForPropertyName(QStringLiteral("t"), QStringLiteral("branchtext.text"));
    child->setParentNode(nullptr);
}

} // namespace
