#pragma once

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPNodeObserving.h"
#include "model/KPReferenceNode.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <ostream>

// Readable failures for compared message sequences.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "{ \"" << list.join(QStringLiteral("\", \"")).toStdString() << "\" }";
}

// Writes every model message it hears as one line, so tests can compare whole
// sequences: a missing, doubled or reordered message shows as a difference.
class ChangeRecorder : public KPNodeObserving::NodeDidChangeProperty,
                       public KPNodeObserving::PropertyNodeDidChange,
                       public KPNodeObserving::NodeAttach,
                       public KPNodeObserving::NodeDetach,
                       public KPNodeObserving::DocumentNodeChange,
                       public KPNodeObserving::BranchNodeChange,
                       public KPNodeObserving::ReferenceNodeChange,
                       public KPNodeObserving::CommentNodeChange
{
public:
    QStringList lines;
    // Keys whose property messages are left out (bookkeeping such as dates).
    QStringList ignoredKeys;

    static QString nameOf(KPNode *node)
    {
        return node->nodeName().isEmpty() ? node->uniqueId() : node->nodeName();
    }

    QStringList take() { return std::exchange(lines, {}); }

    void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property) override
    {
        if (!ignoredKeys.contains(property->propertyName()))
            lines << QStringLiteral("change %1 %2").arg(nameOf(node), property->propertyName());
    }
    void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &, const QVariant &) override
    {
        if (!ignoredKeys.contains(ref->propertyName()))
            lines << QStringLiteral("property %1 %2").arg(nameOf(node), ref->propertyName());
    }
    void notifiedOfNodeAttach(KPNode *node) override
    {
        lines << QStringLiteral("attach %1").arg(nameOf(node));
    }
    void notifiedOfNodeDetach(KPNode *node) override
    {
        lines << QStringLiteral("detach %1").arg(nameOf(node));
    }
    void notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key) override
    {
        lines << QStringLiteral("document %1").arg(key);
    }
    void notifiedOfBranchNodeChange(KPBranchNode *branch, const QString &key) override
    {
        lines << QStringLiteral("branch %1 %2").arg(nameOf(branch), key);
    }
    void notifiedOfReferenceNodeChange(KPReferenceNode *reference, const QString &key) override
    {
        lines << QStringLiteral("reference %1 %2").arg(nameOf(reference), key);
    }
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override
    {
        lines << QStringLiteral("comment %1 %2").arg(nameOf(comment), key);
    }
};

// Reference kinds as the document and the branches tell them apart (no meta
// objects of their own: they pass as reference nodes).
class TestConnection : public KPReferenceNode
{
public:
    using KPReferenceNode::KPReferenceNode;
    bool isConnection() const override { return true; }
    void pointAt(KPBranchNode *branch)
    {
        setTargetRef(QStringLiteral("branch:") + branch->uniqueId());
    }
    std::shared_ptr<KPNode> copy() const override
    {
        auto connection = std::make_shared<TestConnection>(Uninitialised {});
        connection->initWithNode(*this);
        return connection;
    }
};

class TestFloating : public KPReferenceNode
{
public:
    explicit TestFloating(bool picture)
        : _picture(picture)
    {
    }
    bool isPicture() const override { return _picture; }
    bool isComment() const override { return !_picture; }
    bool isFloating() const override { return true; }
    KPNode *floatingTargetNode() const override { return _target; }
    void setFloatingTargetNode(KPNode *target) override { _target = target; }
    std::shared_ptr<KPNode> copy() const override
    {
        auto floating = std::make_shared<TestFloating>(_picture);
        floating->_target = _target;
        return floating;
    }

private:
    bool _picture;
    QPointer<KPNode> _target;
};

inline std::shared_ptr<KPBranchNode> makeBranch(const QString &name)
{
    auto branch = std::make_shared<KPBranchNode>();
    branch->setNodeName(name);
    return branch;
}

// A document with its undo manager on the default centre (where the document
// listens for undo activity) and a recorder of every message. The run loop's
// clock stands still, so a step closes exactly when the test says.
class RecordedDocumentTest : public ::testing::Test
{
protected:
    platform::RunLoop::ManualTime time;
    platform::UndoManager undo;
    std::shared_ptr<KPDocumentNode> document = std::make_shared<KPDocumentNode>();
    ChangeRecorder recorder;

    void SetUp() override
    {
        document->setUndoManager(&undo);
        recorder.ignoredKeys = { QStringLiteral("branch.createdate") };
        document->addToObservers(&recorder);
    }
    void TearDown() override { document->destroy(); }
    // Lets the quiet period that closes the undo step pass.
    void closeStep() { time.advance(KPDocumentNode::undoGroupingDelay); }
};
