/*
 * Checks that layout, focus, filtering and numbering asked of the document agree with its document
 * style, and which messages a change sends. The fixture adds one root branch with undo off and
 * then empties the recorder, so each test starts without messages. Reading the messages empties
 * the recorder again, so each expected list covers the time since the previous read.
 */
#include "ChangeRecorder.h"

#include "styles/PMDocumentStyle.h"

namespace {
namespace focusandlayouttest {

    class FocusAndLayoutTest : public RecordedDocumentTest
    {
    protected:
        std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));

        void SetUp() override
        {
            RecordedDocumentTest::SetUp();
            document->disableUndo();
            document->addRootBranch(root);
            document->enableUndo();
            recorder.take();
        }
        // Lines of other kinds are lost as well, because the recorder is emptied before the filter
        // is applied.
        QStringList documentMessages()
        {
            return recorder.take().filter(QStringLiteral("document "));
        }
    };

} // namespace focusandlayouttest
} // namespace

using namespace focusandlayouttest;

TEST_F(FocusAndLayoutTest, TheLayoutTagFollowsTheDocumentTypeAndSubtype)
{
    EXPECT_EQ(document->documentLayout(), 0);
    auto style = document->documentStyle();
    style->setDocumentType(QStringLiteral("no such layout"));
    EXPECT_EQ(document->documentLayout(), 0);
    style->setDocumentType(QStringLiteral("kanban"));
    style->setDocumentKanbanSubtype(QStringLiteral("completion"));
    // Tags go by hundreds for the type, with the subtype added: kanban starts at 400, "completion"
    // adds 1 and "resources" adds 2.
    EXPECT_EQ(document->documentLayout(), 401);
    style->setDocumentType(QStringLiteral("yearwheel"));
    EXPECT_EQ(document->documentLayout(), 500);
    style->setDocumentType(QStringLiteral("gantt"));
    EXPECT_EQ(document->documentLayout(), 200);
    // Drops what the direct changes to the style have sent.
    recorder.take();

    document->setDocumentLayout(402);
    EXPECT_EQ(style->documentType(), "kanban");
    EXPECT_EQ(style->documentKanbanSubtype(), "resources");
    EXPECT_EQ(document->documentLayout(), 402);
    EXPECT_EQ(documentMessages(), QStringList({ "document documentLayout" }));
    // 7 is no layout and is ignored. Had it been stored, setting 402 again would be a change and
    // send a message.
    document->setDocumentLayout(7);
    document->setDocumentLayout(402);
    EXPECT_EQ(documentMessages(), QStringList());

    EXPECT_EQ(KPDocumentNode::layoutTagForDocumentType(5, QStringLiteral("yearwheel2")), 501);
    // An unknown subtype falls back to the type's first tag. An unknown type number gives -1,
    // whereas a document with an unknown type name reports 0.
    EXPECT_EQ(KPDocumentNode::layoutTagForDocumentType(4, QStringLiteral("other")), 400);
    EXPECT_EQ(KPDocumentNode::layoutTagForDocumentType(9, {}), -1);
    EXPECT_EQ(KPDocumentNode::documentTagsForType(4), QList<qint32>({ 400, 401, 402 }));
}

TEST_F(FocusAndLayoutTest, FocusFilterAndNumberingAreDocumentStyleValues)
{
    EXPECT_EQ(document->focusedBranch(), nullptr);
    document->setFocusedBranch(root.get());
    EXPECT_EQ(document->focusedBranch(), root.get());
    // The style holds the branch's id, not a pointer to it.
    EXPECT_EQ(document->documentStyle()->documentBranchFocus(), root->uniqueId());
    document->setFocusedBranch(nullptr);
    EXPECT_EQ(document->focusedBranch(), nullptr);
    EXPECT_EQ(documentMessages(), QStringList({ "document focus", "document focus" }));

    document->documentStyle()->setDocumentFilterIsActive(true);
    EXPECT_TRUE(document->isFilterActive());
    document->resetActiveFilter();
    EXPECT_FALSE(document->isFilterActive());
    EXPECT_EQ(documentMessages(), QStringList({ "document activefilter" }));

    document->setDocumentNumbering(3);
    document->setDocumentNumberingStartLevel(2);
    EXPECT_EQ(document->documentNumbering(), 3);
    EXPECT_EQ(document->documentNumberingStartLevel(), 2);
}
