#pragma once

#include "model/KPNode.h"
#include "model/KPNodeObserving.h"

#include "dates/QNDateTime.h"

#include <QHash>
#include <QList>
#include <functional>
#include <limits>
#include <optional>

class KPCommentNode;
class KPConnectionNode;
class PMBoundaryStyle;
class PMBranchStyle;
class PMInfoStyle;
class PMTaskStyle;
class KPPictureNode;
class KPReferenceNode;
class KPTextNode;
class KPWarning;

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
// A branch is stored as one "branch" element holding its sub-branches:
//
//     auto element = branch->XMLElement();
//     auto read = std::make_shared<KPBranchNode>(KPNode::Uninitialised {});
//     read->initWithParentXMLElement(document.get(), *element, &error);
//
// Branches are held by std::shared_ptr. Main thread only.
class KPBranchNode : public KPNode,
                     public KPNodeObserving::PictureNodeChange,
                     public KPNodeObserving::CommentNodeChange,
                     public KPNodeObserving::TaskResourceNodeChange
{
    Q_OBJECT

public:
    using BranchList = QList<std::shared_ptr<KPBranchNode>>;
    using ReferenceList = QList<std::shared_ptr<KPReferenceNode>>;
    // Reads a "time" or "task" element as the branch's task node; installed
    // by the scheduling library, which owns the task nodes.
    using TaskNodeReader = std::function<std::shared_ptr<KPNode>(
        KPBranchNode *branch, const platform::XMLElement &element, platform::Error *outError)>;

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
    // Typed style facades over the document's resolver, made at each call,
    // collapsing and the branch's task information (KPBranchNodeStyle.cpp).
    std::shared_ptr<PMBranchStyle> branchStyle();
    std::shared_ptr<PMInfoStyle> infoStyle();
    std::shared_ptr<PMTaskStyle> taskStyle();
    std::shared_ptr<PMBoundaryStyle> boundaryStyle();
    void setCollapsedRecursive(bool collapsed, bool recursive);
    // Clears the flag of the branch and of every branch above it.
    void expand();
    bool showInfoForProperty(const QString &name);
    void setShowInfoForProperty(bool show, const QString &name);
    void setAllShowInfo(bool show);
    void removeAllShowInfoProperties();
    bool shouldShowInfo();

    // Among the parent's branches, or the document's root branches (KPNodeStyle.cpp).
    qint64 styleSiblingIndex() const override;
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

    // Title. The title node is made on first request, holding the default
    // title; making it is no edit, so it leaves no undo step.
    KPTextNode *titleNode();
    // "Subject" for a root branch, "Topic" below.
    QString defaultTitle() const;
    QString title();
    // None or an empty text sets the default title.
    void setTitle(const QString &title);
    double branchTextWrapWidth();
    void setBranchTextWrapWidth(double width);
    QString narrationString() { return title(); }

    // Picture and comment; replacing either is one named undo step.
    const std::shared_ptr<KPPictureNode> &picture() const { return _picture; }
    void setPicture(const std::shared_ptr<KPPictureNode> &picture);
    std::shared_ptr<KPPictureNode> addPicture();
    void removePicture() { setPicture(nullptr); }
    const std::shared_ptr<KPCommentNode> &comment() const { return _comment; }
    // A comment set is marked plain text.
    void setComment(const std::shared_ptr<KPCommentNode> &comment);
    std::shared_ptr<KPCommentNode> addComment();
    void removeComment() { setComment(nullptr); }
    // The comment's text, else its title; null without a comment.
    QString commentText() const;
    // Makes the comment when there is none.
    void setCommentText(const QString &text);

    // References, each kind in its own list: text notes, connections, and
    // attachments with hyperlinks.
    const ReferenceList &textnotes() const { return _textnotes; }
    const ReferenceList &connections() const { return _connections; }
    const ReferenceList &attachments() const { return _attachments; }
    // Appends; a node the branch already holds is ignored.
    void addReference(const std::shared_ptr<KPReferenceNode> &reference);
    // Does nothing for a node the branch does not hold.
    void removeReference(const std::shared_ptr<KPReferenceNode> &reference);
    // A new text note stored at "local:text/<its id>.rtf".
    std::shared_ptr<KPCommentNode> addTextnote();
    std::shared_ptr<KPConnectionNode> addConnection();
    std::shared_ptr<KPReferenceNode> addAttachment();
    std::shared_ptr<KPReferenceNode> addAttachmentWithType(qint32 subtype);

    // Task data.
    const std::shared_ptr<KPNode> &taskNode() const { return _taskNode; }
    // Replaces the branch's task data (one undo step, change "task").
    void setTaskNode(const std::shared_ptr<KPNode> &task);
    const ReferenceList &taskResourceReferences() const { return _resources; }
    // Appends a reference to a task resource ("resource:" target ref).
    void addTaskResourceReference(const std::shared_ptr<KPReferenceNode> &reference);
    static void setTaskNodeReader(TaskNodeReader reader);

    // Task values (KPBranchNodeTask.cpp). The task node is made on first
    // request once scheduling is installed; taskNode() above only answers the
    // one there is. Made while undo is on, it belongs to the open step, whose
    // undo takes it away again, so a file undone is the file before; readers
    // that only show a task make it with undo off and take it away after
    // (or keep it with keepTaskNodeInStep() once an edit needs it).
    KPNode *ensuredTaskNode();
    // The open undo step takes the task node away when undone.
    void keepTaskNodeInStep();
    std::optional<QNDateTime> beginDate() const;
    std::optional<QNDateTime> endDate() const;
    // Outside task management the other date follows, so the end never lies
    // before the begin; a project task's begin moves to a working day.
    void setBeginDate(const std::optional<QNDateTime> &date);
    void setEndDate(const std::optional<QNDateTime> &date);
    void resetDates();
    qint32 startFormatResolution();
    void setStartFormatResolution(qint32 resolution);
    qint32 endFormatResolution();
    void setEndFormatResolution(qint32 resolution);
    // The task duration's value in seconds; setting makes a new duration.
    double duration();
    void setDuration(double seconds);
    qint32 durationFormat();
    void setDurationFormat(qint32 format);
    // The task's assignment of a resource, or the one of that id.
    KPNode *resourceAssignmentForResource(KPNode *resource);
    KPNode *resourceAssignmentForId(const QString &assignmentId);
    // A change of the task's assignments recomputes work and cost; any
    // other change of the task is announced as the branch change "task".
    // The task node tells its own branch directly: were every branch an
    // observer of task changes, each change would visit every branch.
    void notifiedOfTaskNodeChange(KPNode *task, const QString &key);
    // The sub-branches' costs first, then this task's; the second also walks up.
    void updateCost();
    void updateCostWithParent();
    Q_INVOKABLE qint64 complete();
    // 0 removes the value.
    void setComplete(qint64 complete);
    Q_INVOKABLE qint64 priority();
    // 500 removes the value; others are kept within 0 to 1000.
    void setPriority(qint64 priority);
    std::shared_ptr<QNDateTime> createDate();
    void setCreateDate(const std::shared_ptr<QNDateTime> &date);
    // A root branch is always exported.
    bool includeInExport();
    void setIncludeInExport(bool include);

    // Icons, kept in "branch.icons" as names joined with ";"
    // (KPBranchNodeIcons.cpp). Names are normalised on the way in: empty ones
    // are dropped and an old name becomes the one the icon library files the
    // icon under.
    using IconNameMapper = std::function<QString(const QString &name)>;
    // Installed by the icon library; without one names stay as given.
    static void setIconNameMapper(IconNameMapper mapper);
    Q_INVOKABLE QString branchIcons();
    // Whether branchIcons() is not empty, asked of the storage without
    // copying anything out of it.
    bool hasIcons();
    Q_INVOKABLE void setBranchIcons(const QString &icons);
    // None when the value is missing or empty.
    QStringList icons();
    // The size of icons(), without making the list.
    qsizetype iconCount();
    // One named undo step, change "icons".
    void setIcons(const QStringList &icons);
    bool hasIcon(const QString &name);
    void appendIcon(const QString &name);
    // Every occurrence.
    void removeIcon(const QString &name);
    // Rewrites the value read from a file in normalised form, as no edit.
    void fixIconsAfterReading();

    // Task resource references: reference nodes targeting "resource:<uid>"
    // (KPBranchNodeResources.cpp). The branch observes the resources they
    // name while it is in a document; in project management each reference
    // has a resource assignment on the task.
    // The names and uids of the named resources joined with ";".
    Q_INVOKABLE QString resources();
    Q_INVOKABLE QString resourceoids();
    // Unknown ids are logged and left out.
    Q_INVOKABLE void setResourceOids(const QString &oids);
    void setTaskReferencesForResources(const QList<KPNode *> &resources);
    // One undo step; announced as "taskResourceReferences" and "branch.resourceoids".
    void setTaskResourceReferences(const ReferenceList &references);
    std::shared_ptr<KPReferenceNode> addReferenceForTaskResource(KPNode *resource);
    KPReferenceNode *taskResourceForUID(const QString &uid) const;
    void removeTaskResourceForUID(const QString &uid);
    void removeTaskReferencesForUIDs(const QStringList &uids);
    void removeTaskResources(const QList<KPNode *> &resources);
    // Keeps the task's work across a change of its resources and passes the
    // change up to the parent tasks.
    void updateWorks();
    void notifiedOfTaskResourceNodeChange(KPNode *resource, const QString &key) override;

    // XML. Writing stores the comment's text as "branch.comment" without an
    // undo step or message. Reading repairs what it can and skips parts that
    // cannot be read, each with a warning, so one damaged element does not
    // cost the rest of the document.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    // Writes the same into a "branch" element made in place (with
    // addElement), as writers of whole maps do: no subtree is then made
    // apart and moved into its parent, once per level.
    void writeXMLInto(const std::shared_ptr<platform::XMLElement> &element);
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;
    // Reads the "branch" children of a list element (a "subbranches.list" or
    // the document's root list) with the parent given; a branch that cannot
    // be read is left out with a warning on the parent.
    static BranchList branchesFromXMLElement(KPNode *parent, const platform::XMLElement &list);

    void notifiedOfPictureNodeChange(KPNode *picture, const QString &key) override;
    void notifiedOfCommentNodeChange(KPNode *comment, const QString &key) override;

    // Keys of the title node and of the task node are kept there.
    QObject *nodeForProperty(PMReference *ref) const override;
    QStringList storageOids() override;
    // The title node as it is: style saving must not make one.
    PMContextNode *contextTitleNode() override;

    // Bookkeeping.
    void clearSavedStyles() override;
    void validateContent() override;
    // The fix a warning about one of this branch's references offers: its
    // button title ("Locate"), none when there is nothing to fix here.
    QString warningSolveTitle(const KPWarning &warning) const;
    // Opens the attachments tool on that reference; the warning stays.
    bool warningSolve(const KPWarning &warning) const;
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
    // Clears the mind-map side of the branch that just joined this root's list.
    void _invalidateLeftRightAssignments(KPBranchNode *joined);
    void _installLinkedObjects();
    void _uninstallLinkedObjects(KPDocumentNode *document);

private:
    // The resource a reference names in the branch's document; none outside one.
    KPNode *taskResourceOfReference(const KPReferenceNode &reference) const;
    void observeTaskResources();
    std::shared_ptr<KPBranchNode> sharedBranch();
    // -1 when the parent is no branch or does not list this one.
    qint64 indexInParentBranch() const;
    // The index of a listed branch, tried at the hint first; -1 when unlisted.
    qint64 indexOfBranch(const KPBranchNode &branch, qint64 hint) const;
    void removeBranchAtIndex(qint64 index);
    void announceSubnodesCount(qint64 oldCount);
    ReferenceList *listForReference(const KPReferenceNode &reference);
    // Reading steps of the element.
    bool _load_zttaskResources(const platform::XMLElement *element, platform::Error *outError);
    bool _load_ztbranches(const platform::XMLElement *element, platform::Error *outError);
    void readContent(const platform::XMLElement &element);
    void readResources(const platform::XMLElement &list);
    void readTask(const platform::XMLElement &element);
    void readCustomProperties(const platform::XMLElement &element);
    QString referenceActionKey(const ReferenceList *list) const;
    // Replaces the picture or the comment as one named undo step.
    template <class Node>
    void replaceOwnedNode(std::shared_ptr<Node> KPBranchNode::*slot,
        const std::shared_ptr<Node> &node, const char *actionKey, const QString &changeKey);
    // Writing steps.
    void storeCommentQuietly();
    std::shared_ptr<platform::XMLElement> resourcesXMLElement();
    QList<KPNode *> ownedNodes() const;

    qint64 _level = detachedLevel;
    std::shared_ptr<KPTextNode> _titleNode;
    std::shared_ptr<KPPictureNode> _picture;
    std::shared_ptr<KPCommentNode> _comment;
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
