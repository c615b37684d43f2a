#include "window/KPBranchTreeAdoption.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "model/KPReferenceHost.h"

#include <QFileInfo>

void KPBranchTreeAdoption::carryEmbeddedResource(
    KPReferenceNode *reference, KPDocumentNode *document, const ResourceData &resourceData)
{
    if (reference->targetLocation() != KPReferenceNode::LocationLocal)
        return;
    KPReferenceHost *host = KPReferenceHost::of(document);
    const QString name = reference->targetReferenceId();
    if (!host || !host->packageData(name).isNull())
        return;
    // A reference whose data is found nowhere keeps its target: it may
    // still resolve elsewhere.
    const QByteArray data = resourceData(name);
    if (data.isNull())
        return;
    reference->setTargetRef(host->addInternalResource(data, QFileInfo(name).fileName()));
}

void KPBranchTreeAdoption::adoptBranchTree(
    KPBranchNode *branch, KPDocumentNode *document, const ResourceData &resourceData)
{
    QList<KPBranchNode *> tree { branch };
    tree += branch->allSubbranches();
    for (KPBranchNode *each : tree) {
        if (each->picture())
            carryEmbeddedResource(each->picture().get(), document, resourceData);
        for (const auto &reference : each->attachments())
            carryEmbeddedResource(reference.get(), document, resourceData);
        // A connection to a topic the document does not hold is the
        // document's to drop (KPDocumentNode::checkJoinedConnections), once
        // every branch pasted with this one has arrived.
    }
}
