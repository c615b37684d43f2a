#pragma once

#include "model/KPNode.h"

#include <QHash>
#include <QList>
#include <limits>

class KPReferenceNode;

// One topic of a map: its sub-branches, the nodes it owns (title, picture,
// comment, text notes, connections, attachments, task data) and the things the
// document keeps on its behalf while it is out of a document.
//
// A root branch is a child of the document node; every other branch is a child
// of a branch. Sub-branches are edited with undo through the list operations,
// which all register setBranches() with the previous list:
//
//     auto child = std::make_shared<KPBranchNode>();
//     root->insertBranch(child, -1);          // appends, attaches, undoable
//     root->moveBranchAtIndex(0, 2);
//
// Branches are held by std::shared_ptr. Main thread only.
class KPBranchNode : public KPNode
{
    Q_OBJECT

public:
    using BranchList = QList<std::shared_ptr<KPBranchNode>>;
    using ReferenceList = QList<std::shared_ptr<KPReferenceNode>>;

    // The level of a branch outside any tree.
    static constexpr qint64 detachedLevel = std::numeric_limits<qint32>::max();

    KPBranchNode();
    explicit KPBranchNode(Uninitialised);
    ~KPBranchNode() override;

    static void registerBranchProperties();

    // Copying: owned nodes, sub-branches, linked floating nodes and what the
    // source keeps are copied too; the copy gets a new id.
    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    // Tree queries.
    bool isBranch() const override { return true; }
    qint64 level() const { return _level; }
    // The level as the style levels and the "branch.level" key see it.
    Q_INVOKABLE qint32 branchLevel() const override { return qint32(qMin(_level, detachedLevel)); }
    const BranchList &branches() const { return _branches; }
    Q_INVOKABLE qint64 subbranchCount() const { return _branches.size(); }
    bool containSubTask() const { return !_branches.isEmpty(); }
    bool canChangeDuration() const { return _branches.isEmpty(); }
    KPBranchNode *parentBranch() const;
    KPBranchNode *rootBranch();
    bool isSubbranchOf(const KPBranchNode *branch) const;
    Q_INVOKABLE qint64 branchIndex() const;
    qint64 indexOfMainBranch() const;
    KPBranchNode *firstSubbranch() const;
    KPBranchNode *lastSubbranch() const;
    KPBranchNode *nextSubling() const;
    KPBranchNode *previousSubling() const;
    KPBranchNode *nextBranch() const;
    KPBranchNode *previousBranch() const;
    // Every descendant, each followed by its own; empty without sub-branches.
    QList<KPBranchNode *> allSubbranches() const;
    KPBranchNode *branchForId(const QString &uniqueId);
    KPNode *nodeForId(const QString &uniqueId);
    KPReferenceNode *referenceForId(const QString &uniqueId);
    KPNode *taskForID(const QString &uniqueId);
    ReferenceList allReferences() const;
    qint64 referencesCount() const;

    // Sub-branch editing. A branch to insert must not be in the list already,
    // a branch to remove must be in it, a source index must be inside it.
    void insertBranch(const std::shared_ptr<KPBranchNode> &branch, qint64 index);
    void removeBranch(const std::shared_ptr<KPBranchNode> &branch);
    void moveBranchAtIndex(qint64 fromIndex, qint64 toIndex);
    void setBranches(const BranchList &branches);
    void setParentNode(KPNode *parent) override;

    // The owned nodes.
    const std::shared_ptr<KPNode> &titleNode() const { return _titleNode; }
    const std::shared_ptr<KPReferenceNode> &picture() const { return _picture; }
    const std::shared_ptr<KPReferenceNode> &comment() const { return _comment; }
    const ReferenceList &textnotes() const { return _textnotes; }
    const ReferenceList &connections() const { return _connections; }
    const ReferenceList &attachments() const { return _attachments; }
    const std::shared_ptr<KPNode> &taskNode() const { return _taskNode; }
    const ReferenceList &taskResourceReferences() const { return _resources; }
    // Text notes, connections and other references, each into its own list.
    void addReference(const std::shared_ptr<KPReferenceNode> &reference);
    void removeReference(const std::shared_ptr<KPReferenceNode> &reference);

    // Keys of the title node and of the task node are kept there.
    QObject *nodeForProperty(PMReference *ref) const override;
    QStringList storageOids() override;
    PMContextNode *contextTitleNode() override { return _titleNode.get(); }

    // Bookkeeping.
    void clearSavedStyles() override;
    void validateContent() override;
    void makeReadonly() override;
    void makeEditable() override;
    Q_INVOKABLE bool isReadonly() const override { return KPNode::isReadonly(); }
    void notifyChange(const QString &key);
    QString undoActionForProperty(
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue) override;

    // Getters of the branch keys that have no stored value.
    Q_INVOKABLE bool branchVisible() const { return true; }
    Q_INVOKABLE bool branchFiltervisible() const { return true; }
    Q_INVOKABLE bool branchViewhidden() const { return false; }
    Q_INVOKABLE bool syncEnable() const { return _syncEnable; }
    void setSyncEnable(bool syncEnable) { _syncEnable = syncEnable; }
    Q_INVOKABLE QString syncId() const { return _syncId; }
    void setSyncId(const QString &syncId) { _syncId = syncId; }

    // Custom properties: no undo, no message.
    const QHash<QString, std::shared_ptr<KPNode>> &customProperties() const
    {
        return _customProperties;
    }
    std::shared_ptr<KPNode> customPropertyNamed(const QString &key) const;
    void setCustomPropertyForKey(const std::shared_ptr<KPNode> &property, const QString &key);

    // Attaching and detaching with what the document keeps for the branch.
    QVariantMap dependedResources() override;
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;
    // The floating nodes kept while detached.
    const QList<std::shared_ptr<KPNode>> &linkedNodes() const { return _linkedNodes; }

protected:
    void _update_level();
    void _invalidateLeftRightAssignments();
    void _installLinkedObjects();
    void _uninstallLinkedObjects(KPDocumentNode *document);

private:
    std::shared_ptr<KPBranchNode> sharedBranch();
    // -1 when the parent is no branch or does not list this one.
    qint64 indexInParentBranch() const;
    // Registers `setBranches` with the current list as the undo of a list edit.
    void registerBranchesUndo(const QString &actionKey);
    void announceSubnodesCount(qint64 oldCount);
    ReferenceList *listForReference(const KPReferenceNode &reference);
    QList<KPNode *> ownedNodes() const;

    qint64 _level = detachedLevel;
    std::shared_ptr<KPNode> _titleNode;
    std::shared_ptr<KPReferenceNode> _picture;
    std::shared_ptr<KPReferenceNode> _comment;
    ReferenceList _textnotes;
    ReferenceList _connections;
    ReferenceList _attachments;
    BranchList _branches;
    std::shared_ptr<KPNode> _taskNode;
    ReferenceList _resources;
    QHash<QString, std::shared_ptr<KPNode>> _customProperties;
    QList<std::shared_ptr<KPNode>> _linkedNodes;
    bool _syncEnable = false;
    QString _syncId;
};
