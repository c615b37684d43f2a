/*
 * Offers a title for a warning's solution and passes the warning's reference to the installed
 * locate callback, in both cases only when the reference is one of the branch's own.
 */
#include "model/KPBranchNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "platform/Bundle.h"

namespace {
namespace branchwarningdetail {

    // The warning's reference when it is one of the branch's own.
    KPReferenceNode *ownReference(const KPBranchNode &branch, const KPWarning &warning)
    {
        KPReferenceNode *reference = warning.referenceNode();
        if (!reference)
            return nullptr;
        for (const auto &own : branch.allReferences()) {
            // Compared by address, so another node with the same target does not count.
            if (own.get() == reference)
                return reference;
        }
        return nullptr;
    }

} // namespace branchwarningdetail
} // namespace

QString KPBranchNode::warningSolveTitle(const KPWarning &warning) const
{
    // An empty title means that this branch has nothing to locate for the warning.
    if (!branchwarningdetail::ownReference(*this, warning))
        return {};
    return platform::Bundle::main().localizedString(QStringLiteral("Locate"));
}

bool KPBranchNode::warningSolve(const KPWarning &warning) const
{
    KPReferenceNode *reference = branchwarningdetail::ownReference(*this, warning);
    const KPWarning::LocateReference &locate = KPWarning::locateReference();
    // The callback may be unset, in which case nothing is called.
    if (reference && locate)
        locate(reference);
    return false;
}
