#pragma once

#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"

#include <gtest/gtest.h>

#include <QFont>
#include <list>
#include <memory>

// A screen of a fixed size, so canvas sizes do not depend on the machine.
class FixedScreen : public KPScreenSource
{
public:
    QSizeF size { 1000, 500 };
    QSizeF mainScreenSize() const override { return size; }
};

inline std::shared_ptr<KPBranchNode> makeBranch(const QString &title)
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setNodeName(title);
    branch->setTitle(title);
    return branch;
}

// A document with a stopped run-loop clock, contexts made on it and torn down
// before it goes.
class LayoutDocumentTest : public ::testing::Test
{
protected:
    platform::RunLoop::ManualTime time;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    FixedScreen screen;
    std::list<KPLayoutContext> contexts;

    KPLayoutContext &makeContext(qint32 tag, QNBroadcastObserver *view = nullptr)
    {
        return contexts.emplace_back(document.get(), tag, view, &screen);
    }
    // Runs what was posted for the next turn of the loop.
    void runLoop() { time.advance(0); }

    KPBranchNode *addRoot(const QString &title)
    {
        auto root = makeBranch(title);
        document->addRootBranch(root);
        return root.get();
    }
    static KPBranchNode *addChild(KPBranchNode *parent, const QString &title)
    {
        auto child = makeBranch(title);
        parent->insertBranch(child, -1);
        return child.get();
    }

    void TearDown() override
    {
        for (auto &context : contexts)
            context.invalidate();
        document->destroy();
    }
};
