/*
 * Edits what a branch owns: its lists of references and its title, task, picture and comment
 * nodes. addReference() and removeReference() pick a list from the kind of reference and register
 * each other as undo. Task, picture and comment go through one template, whose undo step calls it
 * again with the node that was there before. These paths register undo before they touch the
 * member, and notify a change key once the new state is in place. The title differs: it is made on
 * first request and filled before it gets a parent.
 */
#include "model/KPBranchNode.h"

#include "model/KPBranchNodeDetail.h"
#include "model/KPCommentNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPTextNode.h"
#include "platform/Assertion.h"
#include "properties/PMContext.h"

// References ---------------------------------------------------------------------------

KPBranchNode::ReferenceList *KPBranchNode::listForReference(const KPReferenceNode &reference)
{
    // Either test is enough, and comments are tried before connections. Whatever matches neither
    // pair lands among the attachments, so the result is never null.
    if (reference.isComment() || reference.type() == KPReferenceNode::KindComment)
        return &_textnotes;
    if (reference.isConnection() || reference.type() == KPReferenceNode::KindConnection)
        return &_connections;
    return &_attachments;
}

void KPBranchNode::addReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    ZT_ASSERT_PARAM(reference);
    ReferenceList *list = listForReference(*reference);
    // Undoing a branch's removal gives an incoming connection back twice: once
    // from what the branch kept, once from the undo of its removal.
    if (list->contains(reference))
        return;
    // The step holds the reference by shared pointer, so the node survives after leaving the list.
    // When the proxy tests false the edit still happens, only without a step.
    if (KPUndoProxy undo = undoAction(referenceActionKey(list)))
        undo.registerUndo([self = sharedBranch(), reference] { self->removeReference(reference); });
    list->append(reference);
    reference->setParentNode(this);
    notifyChange(
        list == &_connections ? QStringLiteral("connections") : QStringLiteral("references"));
}

void KPBranchNode::addTaskResourceReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    ZT_ASSERT_PARAM(reference);
    // Duplicates are judged by target as well as by pointer: a second object that also points to
    // "resource:r1" is dropped, and the one already held stays.
    for (const auto &held : std::as_const(_resources)) {
        if (held == reference || held->targetRef() == reference->targetRef())
            return;
    }
    _resources.append(reference);
    reference->setParentNode(this);
    notifyChange(QStringLiteral("taskResources"));
}

void KPBranchNode::removeReference(const std::shared_ptr<KPReferenceNode> &reference)
{
    if (!reference)
        return;
    ReferenceList *list = listForReference(*reference);
    if (!list->contains(reference))
        return;
    // The argument may be the list's own element, which removeOne() destroys. The copy keeps the
    // node alive until the method ends.
    const std::shared_ptr<KPReferenceNode> keep = reference;
    // Undoing runs addReference(), which registers a removal in turn; that is where redo gets its
    // step.
    if (KPUndoProxy undo = undoAction(referenceActionKey(list)))
        undo.registerUndo([self = sharedBranch(), keep] { self->addReference(keep); });
    keep->setParentNode(nullptr);
    list->removeOne(keep);
    notifyChange(QStringLiteral("references"));
    if (list == &_connections)
        notifyChange(QStringLiteral("connections"));
}

QString KPBranchNode::referenceActionKey(const ReferenceList *list) const
{
    return list == &_textnotes ? branchdetail::localized("Text Note")
                               : QStringLiteral("_reference");
}

std::shared_ptr<KPCommentNode> KPBranchNode::addTextnote()
{
    auto note = std::make_shared<KPCommentNode>();
    // The target is set while the note is still detached, so the step takes
    // its name from the note's addition.
    note->setTargetRef(KPReferenceNode::targetRefWithLocation(
        KPReferenceNode::LocationLocal, QStringLiteral("text/%1.rtf").arg(note->uniqueId())));
    addReference(note);
    return note;
}

std::shared_ptr<KPConnectionNode> KPBranchNode::addConnection()
{
    auto connection = std::make_shared<KPConnectionNode>();
    addReference(connection);
    return connection;
}

std::shared_ptr<KPReferenceNode> KPBranchNode::addAttachment()
{
    return addAttachmentWithType(KPReferenceNode::SubtypeNone);
}

std::shared_ptr<KPReferenceNode> KPBranchNode::addAttachmentWithType(qint32 subtype)
{
    auto attachment = std::make_shared<KPReferenceNode>();
    // Set before the addition, so whoever is notified by addReference() already sees the final
    // subtype.
    attachment->setSubtype(subtype);
    addReference(attachment);
    return attachment;
}

// Title, picture and comment -------------------------------------------------------------

KPTextNode *KPBranchNode::titleNode()
{
    // Callers such as title() and setTitle() rely on this never returning null. contextTitleNode()
    // only looks, and gives null until a title has been made.
    if (!_titleNode) {
        auto title = std::make_shared<KPTextNode>();
        // Filled while detached, so the default leaves no undo step.
        title->setText(defaultTitle());
        _titleNode = title;
        title->setParentNode(this);
    }
    return _titleNode.get();
}

PMContextNode *KPBranchNode::contextTitleNode()
{
    return _titleNode.get();
}

QString KPBranchNode::defaultTitle() const
{
    return branchdetail::localized(_level == 0 ? "Subject" : "Topic");
}

QString KPBranchNode::title()
{
    return titleNode()->text();
}

void KPBranchNode::setTitle(const QString &title)
{
    // A title is never stored empty here: setTitle("") on a level 0 branch stores the localized
    // "Subject", on a deeper one "Topic".
    titleNode()->setText(title.isEmpty() ? defaultTitle() : title);
}

double KPBranchNode::branchTextWrapWidth()
{
    return titleNode()->wrapwidth();
}

void KPBranchNode::setBranchTextWrapWidth(double width)
{
    // The width is narrowed to float, so 100.1 goes in as about 100.099998 and may not read back
    // equal to what was passed.
    titleNode()->setWrapwidth(float(width));
}

// The slot is a pointer to member, so one body serves several members and the undo step can name
// the same member again. Replacing picture A with B records A; undoing puts A back and records B.
// Passing the node already held does nothing, with no step and no notification.
template <class Node>
void KPBranchNode::replaceOwnedNode(std::shared_ptr<Node> KPBranchNode::*slot,
    const std::shared_ptr<Node> &node, const char *actionKey, const QString &changeKey)
{
    std::shared_ptr<Node> &owned = this->*slot;
    if (node == owned)
        return;
    if (KPUndoProxy undo = undoAction(branchdetail::localized(actionKey)))
        undo.registerUndo([self = sharedBranch(), slot, old = owned, actionKey, changeKey] {
            self->replaceOwnedNode(slot, old, actionKey, changeKey);
        });
    // Must come before the assignment: owned refers to the member itself, so afterwards it would
    // name the new node and the old one would keep its parent link.
    if (owned)
        owned->setParentNode(nullptr);
    owned = node;
    if (owned) {
        // Decided at compile time, so the other node types need no setPlainText().
        if constexpr (std::is_same_v<Node, KPCommentNode>)
            owned->setPlainText(true);
        owned->setParentNode(this);
        owned->setNodeName({});
    }
    notifyChange(changeKey);
}

void KPBranchNode::setTaskNode(const std::shared_ptr<KPNode> &task)
{
    replaceOwnedNode(&KPBranchNode::_taskNode, task, "Task", QStringLiteral("task"));
}

void KPBranchNode::setPicture(const std::shared_ptr<KPPictureNode> &picture)
{
    replaceOwnedNode(&KPBranchNode::_picture, picture, "Topic Picture", QStringLiteral("picture"));
}

std::shared_ptr<KPPictureNode> KPBranchNode::addPicture()
{
    auto picture = std::make_shared<KPPictureNode>();
    setPicture(picture);
    return picture;
}

void KPBranchNode::setComment(const std::shared_ptr<KPCommentNode> &comment)
{
    replaceOwnedNode(&KPBranchNode::_comment, comment, "Comment", QStringLiteral("comment"));
}

std::shared_ptr<KPCommentNode> KPBranchNode::addComment()
{
    auto comment = std::make_shared<KPCommentNode>();
    setComment(comment);
    return comment;
}

QString KPBranchNode::commentText() const
{
    if (!_comment)
        return {};
    // A null text falls back to the title, while a text that is empty but not null is returned as
    // it is.
    if (!_comment->textString().isNull())
        return _comment->textString();
    return _comment->title();
}

void KPBranchNode::setCommentText(const QString &text)
{
    // A branch without a comment gets one first, even when the text is empty, and that addition
    // goes through setComment() with its own undo step.
    if (!_comment)
        addComment();
    _comment->setTitle(text);
}

void KPBranchNode::notifiedOfPictureNodeChange(KPNode *picture, const QString &)
{
    // The pointer comparison ignores a picture that has since been replaced, and the first test
    // keeps a null sender from matching an empty slot.
    if (_picture && picture == _picture.get())
        notifyChange(QStringLiteral("picture"));
}

void KPBranchNode::notifiedOfCommentNodeChange(KPNode *comment, const QString &)
{
    if (_comment && comment == _comment.get())
        notifyChange(QStringLiteral("comment"));
}
