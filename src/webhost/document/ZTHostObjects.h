#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class KPBranchNode;
class KPDocumentNode;
class KPNode;

// How a hosted page sees the document: the type name and id of each object,
// the map structure, and the edits that create, delete and move objects.
// Every edit goes through the document model, so it registers its undo and
// reaches every observer; a refused edit changes nothing.
//
//     ZTHostObjects objects(document);
//     objects.typeOf(node).type;                       // "branch"
//     objects.insertBefore(targetId, { a, b }, refId);
//
// Works on a document that outlives it. Main thread only.
class ZTHostObjects
{
public:
    // The object type and the id under which a page sees a node; no type
    // for nodes the page does not see.
    struct Typed
    {
        QString type;
        QString oid;
        bool isValid() const { return !type.isEmpty(); }
    };

    // The valid type names a page may track, in their canonical order.
    static const QStringList &trackableTypes();

    explicit ZTHostObjects(KPDocumentNode *document)
        : _document(document)
    {
    }

    // The node the id names (the fixed document id included); none without
    // a document.
    KPNode *nodeForId(const QString &oid) const;
    static Typed typeOf(KPNode *node);

    // The structure below the node with `rootId` (the whole document when
    // none exists); `levels` below 1 means no limit.
    QVariantMap mapStructure(const QString &rootId, qint64 levels) const;

    // A new object of the type; its id, or empty when the type or the owner
    // does not allow it (nothing is then changed).
    QString createObject(const QString &type, const QString &ownerId);
    // A branch (of any level) or a legend item; false for anything else.
    bool deleteObject(const QString &oid);
    // Moves the source branches before the reference among the target's
    // sub-branches (at the end without one). Every source is checked first:
    // a missing one, the target itself or one of its ancestors refuses the
    // whole move. Sources from another parent are detached there first.
    bool insertBefore(
        const QString &targetOid, const QStringList &sourceOids, const QString &referenceOid);

private:
    QVariantMap entryFor(KPNode *node, qint64 budget) const;

    QPointer<KPDocumentNode> _document;
};
