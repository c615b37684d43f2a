/*
 * Saves a three-level string tree into the attributes of one XML element and reads it back,
 * showing that writing covers all three levels while reading restores only the root and its direct
 * children.
 */
#include "html/template/KPStringTree.h"
#include "html/template/PersistentObjectStorage.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <gtest/gtest.h>

namespace {

TEST(StringTreeStorage, WritesEveryLevelAndReadsBackTwo)
{
    auto tree = KPStringTree::create(QStringLiteral("R"));
    auto a = KPStringTree::create(QStringLiteral("a"), QStringLiteral("id-a"));
    a->addChildStr(QStringLiteral("a1"), {});
    tree->addChild(a);
    tree->addChildStr(QStringLiteral("b"), {});
    // A null child is skipped: two children come back, not three.
    tree->addChild(nullptr);

    auto element = platform::XMLElement::create(QStringLiteral("CTreeListDef"));
    PersistentObjectStorage::saveStringTree(*element, *tree, QStringLiteral("N"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("N")), QStringLiteral("R"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("N_0")), QStringLiteral("a"));
    // A child's name is its parent's name, an underscore and its zero-based index, so the first
    // child of the first child is N_0_0.
    EXPECT_EQ(element->attributeValue(QStringLiteral("N_0_0")), QStringLiteral("a1"));
    EXPECT_EQ(element->attributeValue(QStringLiteral("N_1")), QStringLiteral("b"));

    const auto read = PersistentObjectStorage::loadStringTree(*element, QStringLiteral("N"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string(), QStringLiteral("R"));
    ASSERT_EQ(read->childCount(), 2);
    EXPECT_EQ(read->childAtIndex(0)->string(), QStringLiteral("a"));
    // The link id "id-a" is lost on the way, as is a1 below.
    EXPECT_TRUE(read->childAtIndex(0)->linkId().isEmpty());
    EXPECT_EQ(read->childAtIndex(0)->childCount(), 0);
    EXPECT_FALSE(PersistentObjectStorage::loadStringTree(*element, QStringLiteral("M")));
}

} // namespace
