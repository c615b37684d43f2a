/*
 * Drives the style facades of branches and a document over a small tree. The fixture builds the
 * tree with undo off and then empties the recorder, so a test starts without leftovers of the
 * set-up. Several tests read a node's property storage directly, to tell a stored value from a
 * missing one. Facades also pass on change notices, which ChangeListener collects in order.
 */
#include "ChangeRecorder.h"

#include "properties/PMContext.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "styles/PMTaskStyle.h"

namespace {
namespace styleaccesstest {

    // root → a → b → c, and root → d.
    class StyleAccessTest : public RecordedDocumentTest
    {
    protected:
        std::shared_ptr<KPBranchNode> root = makeBranch(QStringLiteral("root"));
        std::shared_ptr<KPBranchNode> a = makeBranch(QStringLiteral("a"));
        std::shared_ptr<KPBranchNode> b = makeBranch(QStringLiteral("b"));
        std::shared_ptr<KPBranchNode> c = makeBranch(QStringLiteral("c"));
        std::shared_ptr<KPBranchNode> d = makeBranch(QStringLiteral("d"));

        void SetUp() override
        {
            RecordedDocumentTest::SetUp();
            document->disableUndo();
            document->addRootBranch(root);
            root->insertBranch(a, -1);
            a->insertBranch(b, -1);
            b->insertBranch(c, -1);
            root->insertBranch(d, -1);
            document->enableUndo();
            // Drops the changes recorded while building; otherwise the check for recorded changes
            // after expanding could pass on these alone.
            recorder.take();
        }

        static QList<bool> collapsed(std::initializer_list<KPBranchNode *> branches)
        {
            QList<bool> flags;
            for (KPBranchNode *branch : branches)
                flags << branch->branchStyle()->branchCollapsed();
            return flags;
        }
    };

} // namespace styleaccesstest
} // namespace

using namespace styleaccesstest;

TEST_F(StyleAccessTest, CollapsingAndExpandingWalkTheTree)
{
    // The second argument decides whether the branches below follow: false marks root alone, true
    // marks all five.
    root->setCollapsedRecursive(true, false);
    EXPECT_EQ(collapsed({ root.get(), a.get(), d.get() }), QList<bool>({ true, false, false }));
    root->setCollapsedRecursive(true, true);
    EXPECT_EQ(collapsed({ root.get(), a.get(), b.get(), c.get(), d.get() }), QList<bool>(5, true));
    // Expanding c opens c and its ancestors b, a and root, while d, which is not on that path,
    // stays collapsed.
    c->expand();
    EXPECT_EQ(collapsed({ root.get(), a.get(), b.get(), c.get(), d.get() }),
        QList<bool>({ false, false, false, false, true }));
    // An expanded branch has no stored flag at all: the property is gone, not set to false.
    EXPECT_FALSE(c->propertyStorage()->property(QStringLiteral("branch.collapsed")));
    EXPECT_FALSE(recorder.take().isEmpty()) << "ordinary, observed changes";
}

TEST_F(StyleAccessTest, TaskInformationShowsPerBranchAndForTheDocument)
{
    EXPECT_FALSE(a->shouldShowInfo());
    a->setShowInfoForProperty(true, PMInfoStyle::allInfoProperties().last());
    EXPECT_TRUE(a->shouldShowInfo());
    EXPECT_EQ(a->infoStyle()->prefix(), "info");
    EXPECT_EQ(a->taskStyle()->prefix(), "task");

    // The document-wide switch is kept in the document's own info style: a gains no
    // "info.showwork", and resetting takes the document's value from 1 back to 0.
    document->setShowAllBranchData(true);
    EXPECT_FALSE(a->propertyStorage()->property(QStringLiteral("info.showwork")));
    EXPECT_EQ(document->infoStyle()->showInfoForProperty(QStringLiteral("priority")), 1);
    document->resetShowBranchData();
    EXPECT_EQ(document->infoStyle()->showInfoForProperty(QStringLiteral("priority")), 0);
    EXPECT_EQ(document->documentStyle()->node(), document.get());
}

TEST_F(StyleAccessTest, DocumentColorsAreListedOnceInOrderOfFirstUse)
{
    document->commonStyle()
        ->makePropertyWithName(QStringLiteral("branchshape.fillcolor1"))
        ->setValue(QColor(1, 2, 3));
    document->commonStyle()
        ->makePropertyWithName(QStringLiteral("branchtext.font.color"))
        ->setValue(QColor(0, 0, 0, 0));
    document->sharedStyle()
        ->makePropertyWithName(QStringLiteral("branchshape.border.color"))
        ->setValue(QColor(4, 5, 6));
    document->sharedStyle()
        ->makePropertyWithName(QStringLiteral("branch.line.color"))
        ->setValue(QColor(1, 2, 3));
    // (1, 2, 3) is stored in both the common and the shared style but listed once, at index 0. The
    // colour with alpha 0 is left out. The size is only bounded from below, so further colours may
    // follow.
    const QList<QColor> colors = document->documentColors();
    ASSERT_GE(colors.size(), 2);
    EXPECT_EQ(colors.indexOf(QColor(1, 2, 3)), 0);
    EXPECT_EQ(colors.count(QColor(1, 2, 3)), 1);
    EXPECT_TRUE(colors.contains(QColor(4, 5, 6)));
    EXPECT_FALSE(colors.contains(QColor(0, 0, 0, 0)));
}

TEST_F(StyleAccessTest, DetachedBranchesStyleTheirOwnStorage)
{
    // Never inserted into the document, so the facade has to work on the branch's own storage
    // alone.
    auto loose = makeBranch(QStringLiteral("loose"));
    loose->branchStyle()->setBranchLineWidth(3);
    EXPECT_EQ(loose->branchStyle()->branchLineWidth(), 3);
    EXPECT_EQ(
        loose->propertyStorage()->property(QStringLiteral("branchline.linewidth"))->floatValue(),
        3);
}

namespace {
namespace styleaccesstest {

    // Writes down whose changes it heard.
    struct ChangeListener : KPNodeObserving::BranchNodeChange, KPNodeObserving::DocumentNodeChange
    {
        // Both interfaces write to one list, so the order between branch and document notices can
        // be checked.
        QStringList heard;
        void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override
        {
            heard << branch->uniqueId() + QLatin1Char(':') + key;
        }
        void notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key) override
        {
            heard << QStringLiteral("document:") + key;
        }
    };

} // namespace styleaccesstest
} // namespace

TEST_F(StyleAccessTest, FacadeObserversHearTheDocumentAndTheNode)
{
    ChangeListener listener;
    const auto style = a->branchStyle();
    // One registration covers two sources, the branch and the document, and one removal ends both.
    // The change of d comes from neither and must not appear.
    style->addObserver(&listener);
    a->notifyChange(QStringLiteral("look"));
    d->notifyChange(QStringLiteral("look"));
    document->notifyDocumentChange(QStringLiteral("look"));
    EXPECT_EQ(listener.heard, QStringList({ a->uniqueId() + ":look", "document:look" }));

    style->removeObserver(&listener);
    listener.heard.clear();
    a->notifyChange(QStringLiteral("look"));
    document->notifyDocumentChange(QStringLiteral("look"));
    EXPECT_TRUE(listener.heard.isEmpty());

    // A document facade registers once.
    const auto documentStyle = document->documentStyle();
    // Here node and document are the same object; registering for each would put "document:look"
    // in the list twice.
    documentStyle->addObserver(&listener);
    document->notifyDocumentChange(QStringLiteral("look"));
    EXPECT_EQ(listener.heard, QStringList({ "document:look" }));
    // The listener is a local, so it is taken off before it goes out of scope.
    documentStyle->removeObserver(&listener);
}
