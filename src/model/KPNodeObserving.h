#pragma once

#include "foundation/QNBroadcaster.h"

#include <QVariant>
#include <memory>

class KPNode;
class KPWarning;
class PMProperty;
class PMReference;

// The change messages of the document model, sent through the document's
// broadcaster. An observer derives from the messages it wants to hear; a
// message that no observer implements is dropped.
namespace KPNodeObserving {

// A stored value of the node (or a style-part entry of the node) changed; the
// first of a pair.
struct NodeDidChangeProperty : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeDidChangeProperty(
        KPNode *node, const std::shared_ptr<PMProperty> &property)
        = 0;
};

// The second of the pair, keyed by the property's reference.
struct PropertyNodeDidChange : virtual QNBroadcastObserver
{
    virtual void notifiedOfPropertyNodeDidChangeOldValue(PMReference *ref, KPNode *node,
        const std::shared_ptr<PMProperty> &property, const QVariant &oldValue)
        = 0;
};

// A warning was added to the node, or (with none) one or all were removed.
struct NodeWarning : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeWarning(KPNode *node, const std::shared_ptr<KPWarning> &warning) = 0;
};

// The node has just joined the document.
struct NodeAttach : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeAttach(KPNode *node) = 0;
};

// The node is about to leave the document; it is still attached.
struct NodeDetach : virtual QNBroadcastObserver
{
    virtual void notifiedOfNodeDetach(KPNode *node) = 0;
};

} // namespace KPNodeObserving
