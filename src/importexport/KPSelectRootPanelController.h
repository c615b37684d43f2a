#pragma once

#include <QList>
#include <QPointer>
#include <memory>

class KPBranchNode;
class KPWindowController;

// The branches an export may start from: the document's root branches and,
// when asked, the focused branch after them. The list is made on first use
// and kept, so positions stay valid while the sheet is up.
class KPSelectRootPanelController
{
public:
    explicit KPSelectRootPanelController(KPWindowController *parentWindowController);

    bool shouldIncludeFocusedBranch() const { return _shouldIncludeFocusedBranch; }
    void setShouldIncludeFocusedBranch(bool include) { _shouldIncludeFocusedBranch = include; }

    const QList<std::shared_ptr<KPBranchNode>> &rootBranches();
    // The selected branch, else the first of the list, else none.
    KPBranchNode *selectedRootBranch();
    void setSelectedRootBranch(KPBranchNode *branch);
    // 0 without a selection; -1 when the selected branch is not listed.
    qint32 selectedRootBranchesIndex();
    // Nothing for an index beyond the list.
    void setSelectedRootBranchesIndex(qint32 index);

private:
    QPointer<KPWindowController> _parentWindowController;
    std::shared_ptr<KPBranchNode> _selectedBranch;
    QList<std::shared_ptr<KPBranchNode>> _branchesForExport;
    bool _branchesMade = false;
    bool _shouldIncludeFocusedBranch = false;
};
