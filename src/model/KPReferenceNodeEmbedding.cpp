/*
 * Hands picture bytes to the document's resource store, or keeps them in the backpack until
 * attachToDocumentNode can store them, and points the target at the resulting name.
 */
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"

void KPReferenceNode::addPictureData(const QByteArray &data, const QString &preferredName)
{
    QString reference = preferredName;
    if (KPReferenceHost *host = KPReferenceHost::of(documentNode()))
        reference = host->addInternalResource(data, preferredName);
    else
        backpack().insert(KPResourceDataKey, data);
    setTargetRef(targetRefWithLocation(LocationLocal, reference));
}
