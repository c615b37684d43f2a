#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class KPBranchNode;
class KPDocumentNode;
class KPReferenceNode;

// What a branch tree copied from elsewhere (a paste, a topic moved into a
// new document) needs to stand in the document it joins: the data of its
// embedded pictures and attachments. Its connections to topics left behind
// are the document's to drop (KPDocumentNode::checkJoinedConnections).
//
//     KPBranchTreeAdoption::adoptBranchTree(branch, document, [](const QString &name) {
//         return KPLocalPasteboard::shared().savedResourceForReference(name);
//     });
//
// Main thread only, like the model.
namespace KPBranchTreeAdoption {

// The data of an embedded resource by its name, null when it has none.
using ResourceData = std::function<QByteArray(const QString &name)>;

// An embedded reference whose data the document lacks gets it from
// `resourceData`; one whose data is found nowhere keeps its target.
void carryEmbeddedResource(
    KPReferenceNode *reference, KPDocumentNode *document, const ResourceData &resourceData);
// A branch tree just added to the document: its embedded pictures and
// attachments get their data there.
void adoptBranchTree(
    KPBranchNode *branch, KPDocumentNode *document, const ResourceData &resourceData);

} // namespace KPBranchTreeAdoption
