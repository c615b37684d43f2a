// Typed style access of a branch, collapsing and its task information.
#include "model/KPBranchNode.h"
#include "styles/PMBoundaryStyle.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMTaskStyle.h"

// Over the document's resolver while attached, over the own storage before.
std::shared_ptr<PMBranchStyle> KPBranchNode::branchStyle()
{
    // All four accessors hand over the same untyped style and differ in the wrapper type they ask
    // for.
    return PMStyle::styleWithStyle<PMBranchStyle>(style());
}

std::shared_ptr<PMInfoStyle> KPBranchNode::infoStyle()
{
    return PMStyle::styleWithStyle<PMInfoStyle>(style());
}

std::shared_ptr<PMTaskStyle> KPBranchNode::taskStyle()
{
    return PMStyle::styleWithStyle<PMTaskStyle>(style());
}

std::shared_ptr<PMBoundaryStyle> KPBranchNode::boundaryStyle()
{
    return PMStyle::styleWithStyle<PMBoundaryStyle>(style());
}

void KPBranchNode::setCollapsedRecursive(bool collapsed, bool recursive)
{
    // Set before the test for recursion, so a plain call changes this branch alone and leaves the
    // state stored in its subbranches as it was.
    branchStyle()->setBranchCollapsed(collapsed);
    if (!recursive)
        return;
    for (const auto &branch : branches())
        branch->setCollapsedRecursive(collapsed, true);
}

void KPBranchNode::expand()
{
    // Opens the branch itself and then each ancestor up to the top, since one collapsed ancestor
    // is enough to keep the branch hidden.
    for (KPBranchNode *branch = this; branch; branch = branch->parentBranch())
        branch->branchStyle()->setBranchCollapsed(false);
}

bool KPBranchNode::showInfoForProperty(const QString &name)
{
    // The style answers with an integer, and any nonzero value counts as shown; the setters write
    // 1 or 0.
    return infoStyle()->showInfoForProperty(name) != 0;
}

void KPBranchNode::setShowInfoForProperty(bool show, const QString &name)
{
    infoStyle()->setShowInfoForProperty(show ? 1 : 0, name);
}

void KPBranchNode::setAllShowInfo(bool show)
{
    infoStyle()->setAllShowInfo(show ? 1 : 0);
}

void KPBranchNode::removeAllShowInfoProperties()
{
    infoStyle()->removeAllShowInfoProperties();
}

bool KPBranchNode::shouldShowInfo()
{
    const auto info = infoStyle();
    // The first shown property decides; false needs the whole list to read zero.
    for (const QString &name : PMInfoStyle::allInfoProperties()) {
        if (info->showInfoForProperty(name) != 0)
            return true;
    }
    return false;
}
