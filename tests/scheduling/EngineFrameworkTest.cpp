/*
 * Checks the base layer of the engine document: its registry of objects by id, the ownership
 * between objects, the dirty marks that reach the updater, and the handlers waiting for an id. The
 * tests use small tree objects over nodes that the model document does not know. Such an object
 * enters the registry through Initialize and leaves it through Delete, and a change of owner is
 * carried over to the parent of its model node. The fixture keeps the nodes alive, while each test
 * deletes the objects it made.
 */
#include "EngineTestSupport.h"

#include "scheduling/engine/CPersistentObject.h"

#include <gtest/gtest.h>

using namespace schedulingtest;

namespace {

// A tree object over a plain node outside the document, owning its children
// plainly.
class TreeObject : public CChildOwnerBase
{
public:
    // CPersistentObject is a virtual base, so this most derived class has to construct it itself,
    // and it does so with the node.
    TreeObject(KPNode *node, COwner *owner) : CPersistentObject(node), CChildOwnerBase(owner) { }

    // Holds bare pointers. SetOwner does not fill this list, so a test that wants a child listed
    // adds it by hand.
    std::vector<CChild *> children;
    // Takes the child off the list without deleting it. A child that was never listed gives false,
    // as after a SetOwner without an entry by hand.
    bool RemoveChild(CChild *child) override
    {
        const auto it = std::find(children.begin(), children.end(), child);
        if (it == children.end())
            return false;
        children.erase(it);
        return true;
    }
};

class EngineFrameworkTest : public EngineDocumentTest
{
protected:
    CountingUpdater updater;
    std::unique_ptr<CKpBaseDocument> engineDocument;
    // The tree objects hold bare node pointers. This list keeps the nodes alive until after
    // TearDown has removed the engine document.
    std::vector<std::shared_ptr<KPNode>> loose;

    void SetUp() override
    {
        EngineDocumentTest::SetUp();
        engineDocument = std::make_unique<CKpBaseDocument>(document.get(), &updater);
    }
    void TearDown() override
    {
        engineDocument.reset();
        EngineDocumentTest::TearDown();
    }

    KPNode *looseNode()
    {
        // Growing the vector moves the shared pointers and not the nodes, so pointers returned
        // earlier stay valid.
        loose.push_back(std::make_shared<KPNode>());
        return loose.back().get();
    }
    // A registered tree object over a new loose node.
    TreeObject *object(COwner *owner = nullptr)
    {
        auto made = std::make_unique<TreeObject>(looseNode(), owner);
        made->Initialize(engineDocument.get());
        // Ownership leaves the smart pointer once the object is registered. Nothing in the fixture
        // frees it, so a test ends it with Delete.
        return made.release();
    }
};

TEST_F(EngineFrameworkTest, RegistryFindsObjectsByIdAndForgetsDeletedOnes)
{
    // The project's mirror is registered from the start.
    const std::size_t mirrors = engineDocument->ObjectCount();
    TreeObject *a = object();
    TreeObject *b = object();
    // The id is copied because the object must not be read after Delete.
    const _GUID idOfA = a->GetObjectId();
    EXPECT_EQ(engineDocument->GetObject(idOfA), a);
    EXPECT_EQ(engineDocument->GetObject(b->node()->uniqueId()), b);
    // A fresh node has an id under which nothing is registered, and a text that is no id at all
    // gives null as well, not an error.
    EXPECT_EQ(engineDocument->GetObject(KPNode().uniqueId()), nullptr);
    EXPECT_EQ(engineDocument->GetObject(QStringLiteral("not an id")), nullptr);

    a->Delete();
    EXPECT_EQ(engineDocument->GetObject(idOfA), nullptr);
    EXPECT_EQ(engineDocument->ObjectCount(), mirrors + 1);
    b->Delete();
    EXPECT_EQ(engineDocument->ObjectCount(), mirrors);
}

TEST(EngineRegistryOrder, IdsCompareByteWise)
{
    // Fills the id from its first byte on; bytes that are not given stay 0.
    const auto id = [](std::initializer_list<unsigned> bytes) {
        _GUID made {};
        auto *raw = reinterpret_cast<unsigned char *>(&made);
        for (unsigned byte : bytes)
            *raw++ = static_cast<unsigned char>(byte);
        return made;
    };
    // The ids are chosen to expose a comparison by whole numbers. Read as a little-endian integer,
    // 0 0 0 1 is 0x01000000 and larger than 1 0 0 0, yet byte by byte it is smaller. 0x80 against
    // 1 would expose signed bytes. All 49 pairs are compared, equal ones included, which must give
    // false.
    const std::vector<_GUID> ids { id({}), id({ 0, 0, 0, 1 }), id({ 0x80 }), id({ 1 }),
        id({ 0, 0, 0, 0, 0, 0, 0, 0, 0xff }), id({ 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1 }),
        id({ 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff }) };
    for (const _GUID &a : ids) {
        for (const _GUID &b : ids)
            EXPECT_EQ(CPOM::IdLess()(a, b), std::memcmp(&a, &b, sizeof(_GUID)) < 0);
    }
}

TEST_F(EngineFrameworkTest, SecondObjectUnderOneIdIsRefused)
{
    TreeObject *first = object();
    // The twin sits on the same node and so has the same id.
    auto twin = std::make_unique<TreeObject>(first->node(), nullptr);
    twin->Initialize(engineDocument.get());
    EXPECT_FALSE(twin->IsRegistered());
    // Destroying the refused twin must not clear the registry entry, which belongs to the first
    // object.
    twin.reset();
    EXPECT_EQ(engineDocument->GetObject(first->GetObjectId()), first);
    first->Delete();
}

TEST_F(EngineFrameworkTest, ObjectsByClassComeInIdOrderAfterTheCallersEntries)
{
    std::vector<TreeObject *> made;
    for (int i = 0; i < 6; ++i)
        made.push_back(object());
    std::list<CPersistentObject *> found { nullptr };
    // The result is the length of the whole list: the caller's null entry plus the six new objects
    // make 7.
    EXPECT_EQ(engineDocument->GetObjectsByClassTypeT<TreeObject>(found), 7);
    EXPECT_EQ(found.front(), nullptr);
    // The null entry has to go before the order is checked, since the comparison dereferences each
    // entry.
    found.pop_front();
    EXPECT_TRUE(std::is_sorted(found.begin(), found.end(), [](auto *a, auto *b) {
        return CPOM::IdLess()(a->GetObjectId(), b->GetObjectId());
    }));
    std::list<CPersistentObject *> edges;
    EXPECT_EQ(engineDocument->GetObjectsByClassTypeT<IEdge>(edges), 0);
    for (TreeObject *object : made)
        object->Delete();
}

TEST_F(EngineFrameworkTest, SetOwnerReparentsTheModelNode)
{
    TreeObject *parent = object();
    TreeObject *child = object();
    child->SetOwner(parent);
    EXPECT_EQ(child->node()->parentNode(), parent->node());

    // The current owner again changes nothing in the model.
    KPNode *elsewhere = looseNode();
    // The model node is moved behind the owner's back. Had SetOwner written the parent again for
    // an unchanged owner, the node would return to the old parent.
    child->node()->setParentNode(elsewhere);
    child->SetOwner(parent);
    EXPECT_EQ(child->node()->parentNode(), elsewhere);

    parent->children.push_back(child);
    // Giving up the owner clears the node's parent and calls RemoveChild on the former owner,
    // which empties the list.
    child->SetOwner(nullptr);
    EXPECT_EQ(child->node()->parentNode(), nullptr);
    EXPECT_TRUE(parent->children.empty());
    child->Delete();
    parent->Delete();
}

TEST_F(EngineFrameworkTest, DeleteLeavesTheOwnerAndTellsTheUpdaterOnEveryMarking)
{
    TreeObject *parent = object();
    TreeObject *child = object();
    child->SetOwner(parent);
    parent->children.push_back(child);
    const int before = updater.told;

    child->SetDirty();
    // The second marking finds the object already dirty and must still tell the updater, hence 2
    // more.
    child->SetDirty();
    EXPECT_TRUE(child->IsDirty());
    EXPECT_EQ(updater.told, before + 2);

    child->Delete();
    EXPECT_TRUE(parent->children.empty());
    // Delete tells the updater once more, which makes 3 in all since the count was noted.
    EXPECT_EQ(updater.told, before + 3);
    parent->Delete();
}

TEST_F(EngineFrameworkTest, WaitingEntriesAreKeptOncePerHandlerAndId)
{
    Waiter waiter;
    Waiter other;
    const QString id = KPNode().uniqueId();
    engineDocument->addObjectCreatingHandler(id, &waiter);
    // An equal id with the same handler adds no second entry; another handler under that id does,
    // so 2 are waiting.
    engineDocument->addObjectCreatingHandler(QString(id), &waiter);
    engineDocument->addObjectCreatingHandler(id, &other);
    EXPECT_EQ(engineDocument->WaitingCount(), 2u);

    // Removing under an unknown id, or twice, must leave the other handler's entry alone.
    engineDocument->removeObjectCreatingHandler(QStringLiteral("elsewhere"), &waiter);
    engineDocument->removeObjectCreatingHandler(id, &waiter);
    engineDocument->removeObjectCreatingHandler(id, &waiter);
    EXPECT_EQ(engineDocument->WaitingCount(), 1u);
    engineDocument->removeObjectCreatingHandler(id, &other);
    EXPECT_EQ(engineDocument->WaitingCount(), 0u);
}

TEST_F(EngineFrameworkTest, TypedNodeRefusesAnotherClass)
{
    TreeObject *mirror = object();
    EXPECT_EQ(mirror->getNodeWrapper().typedNode<KPNode>(), mirror->node());
    // A plain node asked for as a branch must throw; the caller never gets a pointer of the wrong
    // type.
    EXPECT_THROW(mirror->getNodeWrapper().typedNode<KPBranchNode>(), platform::InternalInconsistency);
    mirror->Delete();
}

} // namespace
