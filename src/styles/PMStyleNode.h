#pragma once

#include <QSizeF>
#include <QtGlobal>

class PMContext;
class PMContextNode;
class QNBroadcastObserver;

// What the style facades need to know of a node beyond the resolver's view:
// its kind, and the few facts about pictures, comments, tasks and branches
// that choose a facade's keys. The document model's nodes implement it; a node
// that does not is treated as a plain node of no particular kind.
class PMStyleNode
{
public:
    enum class Kind { Other, Document, Branch, Picture, Comment, Connection, Task, Reference };

    virtual ~PMStyleNode() = default;

    virtual Kind styleNodeKind() const = 0;
    // The resolver a facade over a document node uses when none is given.
    virtual PMContext *styleDefaultContext() { return nullptr; }
    // Pictures and comments: whether the object floats on the map.
    virtual bool styleIsFloating() const { return false; }
    // Pictures: the size of the image, empty without one.
    virtual QSizeF styleImageSize() const { return {}; }
    // Floating pictures and comments: the node they are placed against, null
    // for none.
    virtual PMContextNode *styleFloatingTarget() const { return nullptr; }
    // Tasks.
    virtual bool styleIsSummaryTask() const { return false; }
    virtual bool styleIsMilestone() const { return false; }
    // Branches: the index among the parent's branches (the document's root
    // branches for a root branch), -1 when the branch is not among them.
    virtual qint64 styleSiblingIndex() const { return -1; }
    // Registers an observer of the node's change messages, or removes it;
    // a node outside a document has none to register with.
    virtual void styleAddObserver(QNBroadcastObserver *) { }
    virtual void styleRemoveObserver(QNBroadcastObserver *) { }

    static PMStyleNode *of(PMContextNode *node);
    static Kind kindOf(PMContextNode *node);
};
