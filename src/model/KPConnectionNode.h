#pragma once

#include "model/KPReferenceNode.h"
#include "model/KPSelection.h"

#include <QPointer>
#include <functional>

class KPBranchNode;
class PMConnectionStyle;

// A drawn relation to a branch: from its branch to another branch, from a
// floating picture or text to the branch it belongs to, or to a branch in
// another document, whose file is then the connection's related link.
//
//     auto connection = source->addConnection();
//     connection->setTargetNode(target.get());   // "branch:" and the target's id
//     connection->targetNode();                  // target, while it is in the document
//
// A target id that names no branch leaves the connection in the model
// without a target node.
class KPConnectionNode : public KPReferenceNode
{
    Q_OBJECT

public:
    KPConnectionNode();
    explicit KPConnectionNode(Uninitialised);

    void initWithNode(const KPNode &node) override;
    std::shared_ptr<KPNode> copy() const override;

    bool isConnection() const override { return true; }
    // "branchrelation_external" for a connection into another file,
    // "branchrelation" otherwise; none once the kind is no connection.
    QString referenceName() const override;
    QString p_title() const override;
    QString p_export() const override;
    bool isExternal() const;
    // Colours, line, caps, control points and label of the connection.
    std::shared_ptr<PMConnectionStyle> connectionStyle();

    // The target branch of this document; none for an external connection,
    // an empty target or an id no branch of the document has. While detached
    // it answers the branch last given to setTargetNode.
    KPBranchNode *targetNode();
    // Points the connection at the branch; none clears the target.
    void setTargetNode(KPNode *branch);
    // The link is always kept as a reference to the other file.
    void setExternalLink(const std::shared_ptr<KPReferenceNode> &link);
    // A new path for the other file; nothing without a related link.
    void setExternalFilePath(const QString &path);

    // What opening a target needs of the document windows; installed by
    // the window layer.
    struct Navigator
    {
        // Selects the nodes in the document's last window.
        std::function<void(KPDocumentNode *document, const KPSelection::Ptr &selection)> select;
        // Opens the file as a document and shows it; none when it cannot be
        // opened (the opener tells the user why).
        std::function<KPDocumentNode *(const QString &path)> openDocument;
    };
    static void setNavigator(Navigator navigator);
    // Shows the target: in this document, or in the other file's document,
    // with its ancestors expanded and itself selected. False when there was
    // nothing to show.
    bool showTarget();
    // A connection that names no branch opens as any other reference.
    void execute() override;
    // Expands the ancestors of a branch and selects the node.
    static void revealNode(KPDocumentNode *document, KPNode *node);

    void notifyChange(const QString &key) override;
    void attachToDocumentNode(KPDocumentNode *document) override;
    void detachFromDocumentNode() override;

    // "branchrelation" names the target branch in "target",
    // "branchrelation_external" in "targetoid" beside the other file's
    // "filehandle". A read connection writes what it read.
    std::shared_ptr<platform::XMLElement> XMLElement() override;
    bool initWithParentXMLElement(
        KPNode *parent, const platform::XMLElement &element, platform::Error *outError) override;

protected:
    QString filehandleId() override;

private:
    static void registerConnectionProperties();

    QPointer<KPBranchNode> _targetNode;
    // The "filehandle" element only repeats the target for other readers;
    // keeping its id keeps saving the same connection the same.
    QString _filehandleId;
};
