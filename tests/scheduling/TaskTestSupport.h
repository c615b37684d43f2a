/*
 * Provides the fixture for tests on tasks and their links: a small document with a project, undo
 * and a recorder for change notices. SetUp builds the tree first and only then starts observing
 * and empties the undo history, so a test begins with neither notices nor undo steps from the
 * setup. TearDown takes the same parts apart before the document is destroyed.
 */
#pragma once

#include "SchedulingTestSupport.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "platform/UndoManager.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace schedulingtest {

// A document whose time scale a test may switch, as the document's reader does.
class ScaledDocument : public KPDocumentNode
{
public:
    // The member is written directly, so the notice has to be sent here for observers to learn of
    // the new scale.
    void setScale(qint32 scale)
    {
        _timeScaleType = scale;
        notifyDocumentChange(QStringLiteral("timeScaleType"));
    }
};

// A project-management document (standard week, project start Monday
// 2024-03-04 08:00) with one root branch holding two task branches; it writes
// down every task and link notice as "key".
class TaskDocumentTest : public ::testing::Test,
                         public KPNodeObserving::TaskNodeChange,
                         public KPNodeObserving::TaskRelationNodeChange
{
protected:
    platform::UndoManager undo;
    std::shared_ptr<ScaledDocument> document = std::make_shared<ScaledDocument>();
    std::shared_ptr<KPProjectNode> project = standardProject();
    std::shared_ptr<KPBranchNode> root = std::make_shared<KPBranchNode>();
    QList<std::shared_ptr<KPBranchNode>> branches;
    QList<std::shared_ptr<KPTaskNode>> tasks;
    QStringList notices;

    void SetUp() override
    {
        document->setUndoManager(&undo);
        document->setScale(6);
        project->setParentNode(document.get());
        project->setProjectStartDate(at(2024, 3, 4, 8));
        document->addRootBranch(root);
        for (int i = 0; i < 2; ++i)
            addTask(root.get());
        document->addToObservers(this);
        undo.removeAllActions();
    }
    void TearDown() override
    {
        // Observing stops first, so the detaching below adds no notices. The fixture still owns
        // the tasks and the project, so they are cut loose from their parents before the document
        // goes.
        document->removeFromObservers(this);
        for (const auto &task : tasks)
            task->setParentNode(nullptr);
        project->setParentNode(nullptr);
        document->destroy();
    }

    // Branch and task are appended together, so the same index in both lists gives a task and its
    // branch. The returned pointer stays owned by the tasks list.
    KPTaskNode *addTask(KPBranchNode *parent)
    {
        auto branch = std::make_shared<KPBranchNode>();
        parent->insertBranch(branch, -1);
        auto task = std::static_pointer_cast<KPTaskNode>(KPTaskNode::newTaskNode());
        task->setParentNode(branch.get());
        branches.append(branch);
        tasks.append(task);
        return task.get();
    }

    void notifiedOfTaskNodeChange(KPNode *, const QString &key) override { notices << key; }
    void notifiedOfTaskRelationNodeChange(KPNode *, const QString &key) override { notices << key; }

    // The document saves its state before the undo, so that the change just made is the step taken
    // back.
    void undoLastStep()
    {
        document->undoSaveState({});
        undo.undo();
    }
};

} // namespace schedulingtest
