/*
 * Checks the task values and icons of a branch, above all which of them end up stored and which
 * stay implied by a default. The fixture inserts "a" under a root, then closes that step and
 * clears undo and messages, so a test sees just its own edits. stored() looks at the property
 * itself, because the getters answer with the default and cannot show the difference. The icon
 * tests install a name mapper that is shared by all branches, which TearDown() takes away again.
 */
#include "ChangeRecorder.h"

#include "platform/XMLDocument.h"
#include "properties/PMProperty.h"

#include <gtest/gtest.h>

namespace {

// A root with one sub-branch "a"; messages recorded.
class BranchTaskValuesTest : public RecordedDocumentTest
{
protected:
    std::shared_ptr<KPBranchNode> root = std::make_shared<KPBranchNode>();
    std::shared_ptr<KPBranchNode> a = std::make_shared<KPBranchNode>();

    void SetUp() override
    {
        RecordedDocumentTest::SetUp();
        document->addRootBranch(root);
        root->insertBranch(a, -1);
        closeStep();
        // The step is closed first, so that the insertion is part of what gets cleared.
        undo.removeAllActions();
        recorder.take();
    }
    void TearDown() override
    {
        // The mapper is static and would otherwise go on renaming icons in the tests that run
        // later.
        KPBranchNode::setIconNameMapper(nullptr);
        RecordedDocumentTest::TearDown();
    }
    bool stored(KPBranchNode &branch, const QString &key)
    {
        const auto property = branch.propertyByName(key);
        return property && property->hasValue();
    }
};

TEST_F(BranchTaskValuesTest, PriorityCompleteAndExportStoreOnlyWhatDiffersFromTheDefault)
{
    EXPECT_EQ(a->priority(), 500);
    // Each pair is the value given and the value expected in storage, where nullopt means nothing
    // is stored. Values are held between 0 and 1000: 1500 becomes 1000 and -3 becomes 0. That 0 is
    // stored, since it differs from the default of 500.
    const QList<std::pair<qint64, std::optional<qint64>>> priorities
        = { { 500, std::nullopt }, { 1500, 1000 }, { -3, 0 }, { 700, 700 } };
    for (const auto &[given, kept] : priorities) {
        a->setPriority(given);
        EXPECT_EQ(stored(*a, QStringLiteral("branch.priority")), kept.has_value()) << given;
        EXPECT_EQ(a->priority(), kept.value_or(500)) << given;
    }

    a->setComplete(40);
    EXPECT_EQ(a->complete(), 40);
    // Zero is the default here, so it removes the stored 40 instead of replacing it.
    a->setComplete(0);
    EXPECT_FALSE(stored(*a, QStringLiteral("branch.percentcomplete")));
    EXPECT_EQ(a->complete(), 0);

    // The root cannot be left out of an export: the call stores nothing and the getter stays true.
    root->setIncludeInExport(false);
    EXPECT_FALSE(stored(*root, QStringLiteral("branch.export")));
    EXPECT_TRUE(root->includeInExport());
    a->setIncludeInExport(false);
    EXPECT_TRUE(stored(*a, QStringLiteral("branch.export")));
    EXPECT_FALSE(a->includeInExport());
    a->setIncludeInExport(true);
    EXPECT_FALSE(stored(*a, QStringLiteral("branch.export")));
}

TEST_F(BranchTaskValuesTest, IconsAreNormalisedJoinedAndEditedAsOneUndoStep)
{
    KPBranchNode::setIconNameMapper(
        [](const QString &name) { return name == QStringLiteral("smile") ? QStringLiteral("happy") : name; });
    EXPECT_TRUE(a->icons().isEmpty());
    a->appendIcon(QStringLiteral("flag"));
    EXPECT_EQ(a->icons(), QStringList { QStringLiteral("flag") });
    // "smile" is mapped to "happy", the empty name is dropped and the repeated "flag" is kept,
    // which gives three icons.
    a->setIcons({ QStringLiteral("smile"), QString(), QStringLiteral("flag"), QStringLiteral("flag") });
    EXPECT_EQ(a->branchIcons(), QStringLiteral("happy;flag;flag"));
    EXPECT_EQ(a->iconCount(), 3);
    EXPECT_TRUE(a->hasIcon(QStringLiteral("happy")));
    // These branches were given no name, and the recorder lists them under their unique id.
    EXPECT_TRUE(recorder.take().contains(QStringLiteral("branch %1 icons").arg(a->uniqueId())));
    closeStep();

    // Removes both flags with one call, and the single undo below brings both back.
    a->removeIcon(QStringLiteral("flag"));
    EXPECT_EQ(a->icons(), QStringList { QStringLiteral("happy") });
    EXPECT_EQ(a->iconCount(), 1);
    closeStep();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Topic Icons"));
    undo.undo();
    EXPECT_EQ(a->branchIcons(), QStringLiteral("happy;flag;flag"));

    // Split at the semicolons this gives an empty name, "smile" and another empty name; the mapped
    // "happy" alone remains.
    a->setBranchIcons(QStringLiteral(";smile;"));
    EXPECT_EQ(a->branchIcons(), QStringLiteral("happy"));
    a->setIcons({});
    EXPECT_FALSE(stored(*a, QStringLiteral("branch.icons")));
    EXPECT_EQ(a->iconCount(), 0);
}

TEST_F(BranchTaskValuesTest, IconsReadFromAFileAreRewrittenWithoutAnEdit)
{
    // The mapper has to be in place before the branch is read, as the names are mapped during
    // reading.
    KPBranchNode::setIconNameMapper(
        [](const QString &name) { return name == QStringLiteral("smile") ? QStringLiteral("happy") : name; });
    const auto parsed = platform::XMLDocument::fromData(QByteArrayLiteral(
        R"(<branch OId="{B}"><properties.list><p n="branch.icons" v=";smile;;flag"/>)"
        R"(</properties.list></branch>)"));
    ASSERT_TRUE(parsed);
    auto branch = std::make_shared<KPBranchNode>(KPNode::Uninitialised {});
    ASSERT_TRUE(branch->initWithParentXMLElement(root.get(), *parsed->rootElement(), nullptr));
    // The leading and the doubled semicolon leave empty names, which are dropped just as in an
    // edit.
    EXPECT_EQ(branch->branchIcons(), QStringLiteral("happy;flag"));
    closeStep();
    EXPECT_FALSE(undo.canUndo());
}

} // namespace
