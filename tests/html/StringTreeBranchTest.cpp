/*
 * Builds small trees of branch nodes and checks the string trees that KPStringTree derives from
 * them. The branch helper hangs each new node under its parent, and titles lists one level of a
 * result for comparison. One test covers the depth limit and excluded branches, the other the
 * partly opened tree made for a level list.
 */
#include "html/template/KPStringTree.h"
#include "model/KPBranchNode.h"

#include <gtest/gtest.h>

namespace {

// Index -1 appends, so children keep the order of these calls. The parent holds them, so a caller
// may drop the result.
std::shared_ptr<KPBranchNode> branch(const QString &title, const std::shared_ptr<KPBranchNode> &parent = {})
{
    auto result = std::make_shared<KPBranchNode>();
    result->setNodeName(title);
    result->setTitle(title);
    if (parent)
        parent->insertBranch(result, -1);
    return result;
}

QStringList titles(const KPStringTree &tree)
{
    QStringList result;
    for (const auto &child : tree.children())
        result << child->string();
    return result;
}

TEST(StringTreeFromBranches, DepthAndExclusion)
{
    auto root = branch(QStringLiteral("R"));
    auto a = branch(QStringLiteral("a"), root);
    branch(QStringLiteral("a1"), a);
    auto hidden = branch(QStringLiteral("hidden"), root);
    branch(QStringLiteral("under hidden"), hidden);
    hidden->setIncludeInExport(false);

    // The limit counts the root as a level: 0 gives an empty tree, not null, and 1 the root alone;
    // -1 goes all the way down.
    const auto none = KPStringTree::stringTreeForNode(root.get(), 0);
    EXPECT_TRUE(none->string().isEmpty());
    EXPECT_EQ(none->childCount(), 0);
    const auto one = KPStringTree::stringTreeForNode(root.get(), 1);
    EXPECT_EQ(one->string(), QStringLiteral("R"));
    EXPECT_EQ(one->linkId(), root->uniqueId());
    EXPECT_EQ(one->childCount(), 0);
    const auto all = KPStringTree::stringTreeForNode(root.get(), -1);
    EXPECT_EQ(titles(*all), QStringList {QStringLiteral("a")});
    EXPECT_EQ(titles(*all->childAtIndex(0)), QStringList {QStringLiteral("a1")});
}

TEST(StringTreeFromBranches, LevelListContextOpensThePath)
{
    auto map = branch(QStringLiteral("map"));
    auto g = branch(QStringLiteral("G"), map);
    auto x = branch(QStringLiteral("X"), g);
    branch(QStringLiteral("x1"), x);
    auto p = branch(QStringLiteral("P"), g);
    branch(QStringLiteral("Y"), g);
    auto b = branch(QStringLiteral("B"), p);
    branch(QStringLiteral("C"), p);
    branch(QStringLiteral("b1"), b);

    // The tree starts at B's grandparent G. Only P, on the path to B, is opened; X stays closed
    // although it has x1.
    const auto tree = KPStringTree::stringTreeForLevelListForNode(b.get());
    ASSERT_TRUE(tree);
    EXPECT_EQ(tree->string(), QStringLiteral("G"));
    EXPECT_EQ(titles(*tree), (QStringList {QStringLiteral("X"), QStringLiteral("P"), QStringLiteral("Y")}));
    EXPECT_EQ(tree->childAtIndex(0)->childCount(), 0);
    const auto &opened = tree->childAtIndex(1);
    EXPECT_EQ(titles(*opened), (QStringList {QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(titles(*opened->childAtIndex(0)), QStringList {QStringLiteral("b1")});

    // A node without a parent is its own starting point.
    const auto top = KPStringTree::stringTreeForLevelListForNode(map.get());
    EXPECT_EQ(top->string(), QStringLiteral("map"));
    EXPECT_EQ(titles(*top), QStringList {QStringLiteral("G")});
}

} // namespace
