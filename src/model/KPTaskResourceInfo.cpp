/*
 * Collects the task resources of a document or a branch as nodes or names, and the ids of a
 * branch's subtree. Both name lists go through one helper, which asks nodes for their name by
 * method name at run time, so no scheduling type is needed here. A branch's resources come from
 * resolving its references against its document. The node lists hold plain pointers that keep
 * nothing alive.
 */
#include "model/KPTaskResourceInfo.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"

namespace {
namespace resourceinfodetail {

    QStringList names(const QList<KPNode *> &resources)
    {
        QStringList found;
        for (KPNode *resource : resources) {
            const QString name = KPTaskResourceInfo::nameOfTaskResource(resource);
            if (!name.isEmpty())
                found << name;
        }
        return found;
    }

} // namespace resourceinfodetail
} // namespace

QString KPTaskResourceInfo::nameOfTaskResource(KPNode *resource)
{
    // Task resources are of the scheduling layer; they answer their name.
    QString name;
    // The direct connection runs the call before invokeMethod returns, so name is filled by then;
    // if the node has no such invokable method, the string stays null and the list helpers drop
    // the node.
    if (resource)
        QMetaObject::invokeMethod(resource, "name", Qt::DirectConnection, Q_RETURN_ARG(QString, name));
    return name;
}

QStringList KPTaskResourceInfo::namesOfTaskResources(const QList<std::shared_ptr<KPNode>> &resources)
{
    QList<KPNode *> plain;
    // The plain pointers stay valid because the caller's list holds the shared ones for the whole
    // call.
    for (const auto &resource : resources)
        plain << resource.get();
    return resourceinfodetail::names(plain);
}

QStringList KPTaskResourceInfo::allNamesOfTaskResources(KPDocumentNode *document)
{
    return document ? namesOfTaskResources(document->taskResources()) : QStringList();
}

QList<KPNode *> KPTaskResourceInfo::taskResources(KPBranchNode *branch)
{
    QList<KPNode *> resources;
    KPDocumentNode *document = branch->documentNode();
    for (const auto &reference : branch->taskResourceReferences()) {
        // A target that is no KPNode casts to null and is skipped. Two references to one resource
        // list it twice.
        if (auto *resource = qobject_cast<KPNode *>(
                reference->targetValueWithDocumentNode(document).value<QObject *>()))
            resources << resource;
    }
    return resources;
}

QStringList KPTaskResourceInfo::namesOfTaskResources(KPBranchNode *branch)
{
    return resourceinfodetail::names(taskResources(branch));
}

QList<KPNode *> KPTaskResourceInfo::allowTaskResources(KPBranchNode *branch)
{
    KPDocumentNode *document = branch->documentNode();
    if (!document)
        return {};
    const QList<KPNode *> used = taskResources(branch);
    QList<KPNode *> allowed;
    for (const auto &resource : document->taskResources()) {
        // Compared by address, not by name: with resources A, B, C and B in use, the result is A,
        // C.
        if (!used.contains(resource.get()))
            allowed << resource.get();
    }
    return allowed;
}

QStringList KPTaskResourceInfo::uniqueIdsOfAllSubbranches(KPBranchNode *branch)
{
    // For a branch R with children A and B, where A holds A1, the list is R, A, A1, B. The branch
    // must not be null.
    QStringList ids { branch->uniqueId() };
    for (const auto &sub : branch->branches())
        ids << uniqueIdsOfAllSubbranches(sub.get());
    return ids;
}
