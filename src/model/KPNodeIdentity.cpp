/*
 * Replaces a node's id, then hands the old one to its document, if any.
 */
#include "model/KPDocumentNode.h"
#include "model/KPNode.h"

void KPNode::setUniqueId(const QString &uniqueId)
{
    if (uniqueId == _uid)
        return;
    // Saved first, since the document is told only after _uid is overwritten.
    const QString old = _uid;
    _uid = uniqueId;
    KPDocumentNode *document = documentNode();
    if (document && document != this)
        document->nodeIdDidChange(this, old);
}
