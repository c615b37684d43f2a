#pragma once

#include <QVariant>
#include <QtGlobal>
#include <memory>

class KPDocumentNode;
class KPNode;
class PMProperty;
class PMReference;
class PMStorage;

// The property resolver of one document: where a node's value for a key is
// found when the node does not hold it, and where a written value belongs.
//
// This is the narrow face the document model calls. Until the resolver's
// lookup chain exists it resolves nothing, so nodes fall back on their own
// storages: lookups answer no property, style entries are neither saved nor
// restored and getter-backed changes are not announced.
class PMContext
{
    Q_DISABLE_COPY_MOVE(PMContext)

public:
    explicit PMContext(KPDocumentNode *documentNode)
        : _documentNode(documentNode)
    {
    }
    virtual ~PMContext() = default;

    KPDocumentNode *documentNode() const { return _documentNode; }
    qint32 layoutTag() const { return _layoutTag; }
    void setLayoutTag(qint32 tag) { _layoutTag = tag; }

    // The node's value for a key that is not an object property.
    virtual std::shared_ptr<PMProperty> lookupProperty(PMReference *, KPNode *) { return {}; }
    // The style or getter-backed property a value of the key is written into;
    // null when the node's own storage takes it.
    virtual std::shared_ptr<PMProperty> makeProperty(PMReference *, KPNode *) { return {}; }
    // The node's entries taken out of the document's style parts.
    virtual std::shared_ptr<PMStorage> saveStyleForNode(KPNode *) { return {}; }
    // Writes saved entries back into the style parts as the node's.
    virtual void restoreStyle(const std::shared_ptr<PMStorage> &, KPNode *) { }
    // Announces a change of a getter-backed key of the node.
    virtual void notifyPropertyChange(PMReference *, KPNode *, const QVariant &) { }

private:
    KPDocumentNode *_documentNode;
    qint32 _layoutTag = -1;
};
