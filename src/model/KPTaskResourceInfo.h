#pragma once

#include <QList>
#include <QStringList>
#include <memory>

class KPBranchNode;
class KPDocumentNode;
class KPNode;

// The task resources a branch uses and their names, for the task sheets and
// the Gantt bars, and the ids of a branch's whole subtree.
namespace KPTaskResourceInfo {

// Null for none.
QString nameOfTaskResource(KPNode *resource);
// The names of the resources in order; resources without a name are left out.
QStringList namesOfTaskResources(const QList<std::shared_ptr<KPNode>> &resources);
QStringList allNamesOfTaskResources(KPDocumentNode *document);
// The resources the branch's resource references name in its document, in
// order; references that name none are left out.
QList<KPNode *> taskResources(KPBranchNode *branch);
QStringList namesOfTaskResources(KPBranchNode *branch);
// The document's resources the branch does not use yet, in the document's order.
QList<KPNode *> allowTaskResources(KPBranchNode *branch);

// The branch's id, then each sub-branch's subtree ids (pre-order).
QStringList uniqueIdsOfAllSubbranches(KPBranchNode *branch);

} // namespace KPTaskResourceInfo
