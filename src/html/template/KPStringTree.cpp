/*
 * Builds the text trees shown by navigation lists from the branches of a document. A general
 * builder copies a branch down to a given depth, and the level list builder calls it for an
 * ancestor and then swaps in deeper trees along the path to the branch.
 */
#include "html/template/KPStringTree.h"

#include "model/KPBranchNode.h"

void KPStringTree::addChild(const Ptr &tree)
{
    // Null trees are refused here and in replaceChildAtIndex(), so code walking the children can
    // use them without a test.
    if (tree)
        _children.append(tree);
}

void KPStringTree::addChildStr(const QString &text, const QString &linkId)
{
    _children.append(create(text, linkId));
}

void KPStringTree::replaceChildAtIndex(qsizetype index, const Ptr &tree)
{
    if (index >= 0 && index < _children.size() && tree)
        _children[index] = tree;
}

KPStringTree::Ptr KPStringTree::stringTreeForNode(KPBranchNode *branch, int levels)
{
    auto tree = create();
    if (levels == 0 || !branch)
        return tree;
    tree->setString(branch->title());
    tree->setLinkId(branch->uniqueId());
    if (levels == 1)
        return tree;
    // A negative depth stays at -1 and so never reaches the stops at 0 and 1. A depth of 2 gives
    // the branch and its direct sub-branches.
    const int below = levels < 0 ? -1 : levels - 1;
    for (const auto &sub : branch->branches()) {
        if (sub && sub->includeInExport())
            tree->addChild(stringTreeForNode(sub.get(), below));
    }
    return tree;
}

namespace {

// Replaces the first child standing for `branch` (all of them with `all`)
// by the branch's tree two levels deep; answers that replacement.
KPStringTree::Ptr expandChild(KPStringTree &tree, KPBranchNode *branch, bool all)
{
    // Entries are matched by unique id. A branch left out of the export has no entry, so nothing
    // is replaced and the result is null.
    const QString id = branch->uniqueId();
    KPStringTree::Ptr replacement;
    for (qsizetype i = 0; i < tree.childCount(); ++i) {
        if (tree.childAtIndex(i)->linkId() != id)
            continue;
        auto expanded = KPStringTree::stringTreeForNode(branch, 2);
        tree.replaceChildAtIndex(i, expanded);
        if (!replacement)
            replacement = expanded;
        if (!all)
            break;
    }
    return replacement;
}

} // namespace

KPStringTree::Ptr KPStringTree::stringTreeForLevelListForNode(KPBranchNode *branch)
{
    if (!branch)
        return {};
    KPBranchNode *parent = branch->parentBranch();
    if (!parent)
        return stringTreeForNode(branch, 2);
    KPBranchNode *grandparent = parent->parentBranch();
    if (!grandparent) {
        auto tree = stringTreeForNode(parent, 2);
        expandChild(*tree, branch, false);
        return tree;
    }
    // For a path A, B, C with C as `branch`, this gives A with its children; the loop then opens
    // B, and C within it.
    auto tree = stringTreeForNode(grandparent, 2);
    // Every entry of the parent is opened, the branch inside the first.
    const QString parentId = parent->uniqueId();
    bool first = true;
    for (qsizetype i = 0; i < tree->childCount(); ++i) {
        if (tree->childAtIndex(i)->linkId() != parentId)
            continue;
        auto expanded = stringTreeForNode(parent, 2);
        // Further entries with the parent's id show its children, but leave the branch itself
        // closed.
        if (first)
            expandChild(*expanded, branch, false);
        tree->replaceChildAtIndex(i, expanded);
        first = false;
    }
    return tree;
}
