#include "WindowTestSupport.h"

#include "layout/KPLayoutContext.h"
#include "platform/Error.h"

#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

class DocumentNodeSwapTest : public WindowTest
{
};

// Reverting reads a new node and destroys the old one: the window's views
// and their layout contexts move onto the new node first, so nothing the
// window keeps is left on the freed one, and editing goes on in the new one.
TEST_F(DocumentNodeSwapTest, RevertMovesTheWindowOntoTheReadNode)
{
    QTemporaryDir folder;
    platform::Error error;
    ASSERT_TRUE(document.saveAs(folder.filePath(QStringLiteral("map.ztdx")), &error));
    controller->window()->show();
    turnRunLoop();
    a->setTitle(QStringLiteral("Unsaved"));
    const QPointer<KPDocumentNode> oldNode = node();
    const QPointer<KPLayoutContext> oldContext = controller->layoutContext();

    ASSERT_TRUE(document.revertToSaved(&error));
    turnRunLoop();
    EXPECT_TRUE(oldNode.isNull());
    EXPECT_TRUE(oldContext.isNull());
    KPLayoutContext *context = controller->layoutContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->document(), node());
    ASSERT_EQ(node()->rootBranches().size(), 1);
    KPBranchNode *readRoot = node()->rootBranches().constFirst().get();
    EXPECT_EQ(titles(readRoot->branches()), QStringList({ "A", "B" }));
    context->performLayoutIfNeeded();
    EXPECT_NE(context->cellForNode(readRoot), nullptr);
    EXPECT_FALSE(controller->window()->grab().isNull());

    // Edits reach the new node and undo through the document's manager.
    select({ readRoot });
    turnRunLoop();
    controller->addSubbranch(nullptr);
    EXPECT_EQ(readRoot->branches().size(), 3);
    controller->undo(nullptr);
    EXPECT_EQ(readRoot->branches().size(), 2);
}

// A document closed while its window still shows it takes the views off its
// node before the node goes; the window is then torn down without touching it.
TEST(DocumentNodeSwap, ClosingTheDocumentTakesTheViewsOffItsNode)
{
    KPSchedulingSetup::install();
    auto closing = std::make_unique<KPDocument>();
    ASSERT_TRUE(closing->initWithType(KPDocument::ZentalyDocumentType, nullptr));
    closing->documentNode()->addRootBranch(branchTitled(QStringLiteral("Root")));
    auto window = std::make_unique<KPWindowController>();
    window->setDocument(closing.get());
    const QPointer<KPLayoutContext> context = window->layoutContext();
    ASSERT_FALSE(context.isNull());

    closing.reset();
    EXPECT_TRUE(context.isNull());
    EXPECT_EQ(window->layoutContext(), nullptr);
    EXPECT_FALSE(window->window()->grab().isNull());
    window.reset();
}

} // namespace
