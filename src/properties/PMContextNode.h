#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <memory>

class PMStorage;
class QObject;

// What the property resolver needs to know of a document node: its identity,
// its own values, its place in the tree and, through its document, the style
// parts it is styled by. The document model's node base implements it; the
// resolver sees nothing else of the model.
//
// The tree accessors may answer null (a detached node has no document; the
// document node has no parent).
class PMContextNode
{
public:
    virtual ~PMContextNode() = default;

    virtual QString uniqueId() = 0;
    virtual const std::shared_ptr<PMStorage> &propertyStorage() = 0;
    // The ids under which style parts may keep this node's values.
    virtual QStringList storageOids() = 0;

    virtual bool isDocument() const = 0;
    virtual bool isBranch() const = 0;
    virtual bool isConnection() const = 0;
    virtual qint32 branchLevel() const = 0;
    virtual PMContextNode *contextParentNode() const = 0;
    virtual PMContextNode *contextDocumentNode() const = 0;
    // A branch's title node, whose style travels with the branch's; none here.
    virtual PMContextNode *contextTitleNode() { return nullptr; }
    // The object whose bound getters and setters serve this node's keys.
    virtual QObject *contextObject() = 0;

    // The document's style part of a location (common, layout for the tag,
    // user, shared); null for other locations, a tag without a style part or
    // a detached node.
    virtual std::shared_ptr<PMStorage> documentStylePart(qint32 location, qint32 layoutTag) = 0;
    // The document is a style template: map-level style edits go to its shared part.
    virtual bool documentIsStyleTemplate() const { return false; }
    // Every layout a document can show, and the name a layout tag stands for
    // (null for none); saved styles are kept per layout name.
    virtual QList<qint32> documentLayoutTags() const = 0;
    virtual QString documentLayoutName(qint32 layoutTag) const = 0;

    // The node behind an object that serves keys (the answer of a node's
    // redirection hook); null for any other object.
    static PMContextNode *of(QObject *object);
};
