/*
 * Carries a user from a connection to what it points at, through two callbacks held in one
 * process-wide Navigator. execute() passes a connection with a related link or a target to
 * showTarget(), which finds the target in this document or in the opened one and lets revealNode()
 * expand and select it. Either callback may be empty: selection is then skipped, or opening
 * another file fails.
 */
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "styles/PMBranchStyle.h"

namespace {
namespace connectionnavigationdetail {

    // A function-local static is built on first use, so setNavigator() does not depend on the
    // initialisation order of other sources.
    KPConnectionNode::Navigator &navigator()
    {
        static KPConnectionNode::Navigator installed;
        return installed;
    }

} // namespace connectionnavigationdetail
} // namespace

void KPConnectionNode::setNavigator(Navigator navigator)
{
    connectionnavigationdetail::navigator() = std::move(navigator);
}

void KPConnectionNode::revealNode(KPDocumentNode *document, KPNode *node)
{
    // Only a collapsed ancestor is opened: showing a topic that shows
    // already is no change of the document.
    if (auto *branch = qobject_cast<KPBranchNode *>(node)) {
        // The walk starts at the parent, so the branch's own collapsed state stays as it is.
        for (KPBranchNode *ancestor = branch->parentBranch(); ancestor;
             ancestor = ancestor->parentBranch())
            if (ancestor->branchStyle()->branchCollapsed())
                ancestor->branchStyle()->setBranchCollapsed(false);
    }
    const Navigator &navigator = connectionnavigationdetail::navigator();
    if (navigator.select)
        navigator.select(document, KPSelection::selectionWithNode(node));
}

bool KPConnectionNode::showTarget()
{
    const Navigator &navigator = connectionnavigationdetail::navigator();
    if (_relatedLink) {
        const QString path = _relatedLink->targetValue().toString();
        KPDocumentNode *opened
            = navigator.openDocument && !path.isEmpty() ? navigator.openDocument(path) : nullptr;
        if (!opened)
            return false;
        // A target the other document does not hold selects nothing.
        const QVariant found = targetValueWithDocumentNode(opened);
        if (found.isValid() && !found.isNull())
            revealNode(opened, qobject_cast<KPNode *>(found.value<QObject *>()));
        // Opening the file already counts as showing something.
        return true;
    }
    KPBranchNode *target = targetNode();
    if (!target)
        return false;
    revealNode(documentNode(), target);
    return true;
}

void KPConnectionNode::execute()
{
    if (_relatedLink || targetNode())
        showTarget();
    else
        KPReferenceNode::execute();
}
