/*
 * Builds a list of the document's branches once and translates the selection between a branch and
 * its position in that list. The focused branch is listed only if it was asked for before the
 * first call that needs the list. The selection holds its branch by shared pointer and may lie
 * outside the list.
 */
#include "importexport/KPSelectRootPanelController.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "window/KPWindowController.h"

KPSelectRootPanelController::KPSelectRootPanelController(KPWindowController *parentWindowController)
    : _parentWindowController(parentWindowController)
{
}

const QList<std::shared_ptr<KPBranchNode>> &KPSelectRootPanelController::rootBranches()
{
    if (_branchesMade)
        return _branchesForExport;
    // Set before the document is looked up, so a first call without a document node fixes the list
    // as empty.
    _branchesMade = true;
    KPDocumentNode *node
        = _parentWindowController ? _parentWindowController->documentNode() : nullptr;
    if (!node)
        return _branchesForExport;
    for (const auto &branch : node->rootBranches())
        _branchesForExport.append(branch);
    if (_shouldIncludeFocusedBranch) {
        // A focused branch that is also a root is listed twice; the index lookup then reports its
        // first position.
        if (KPBranchNode *focused = node->focusedBranch())
            _branchesForExport.append(
                std::static_pointer_cast<KPBranchNode>(focused->shared_from_this()));
    }
    return _branchesForExport;
}

KPBranchNode *KPSelectRootPanelController::selectedRootBranch()
{
    if (_selectedBranch)
        return _selectedBranch.get();
    const auto &branches = rootBranches();
    return branches.isEmpty() ? nullptr : branches.first().get();
}

void KPSelectRootPanelController::setSelectedRootBranch(KPBranchNode *branch)
{
    _selectedBranch
        = branch ? std::static_pointer_cast<KPBranchNode>(branch->shared_from_this()) : nullptr;
}

qint32 KPSelectRootPanelController::selectedRootBranchesIndex()
{
    if (!_selectedBranch)
        return 0;
    const auto &branches = rootBranches();
    for (qsizetype i = 0; i < branches.size(); ++i) {
        if (branches[i] == _selectedBranch)
            return qint32(i);
    }
    return -1;
}

void KPSelectRootPanelController::setSelectedRootBranchesIndex(qint32 index)
{
    const auto &branches = rootBranches();
    if (index >= 0 && index < branches.size())
        _selectedBranch = branches[index];
}
