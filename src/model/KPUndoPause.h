#pragma once

#include <QPointer>

class KPDocumentNode;

// Undo registration of a document off for one scope, for writes that are no
// edit of the user's (reading, stamps, what a view mirrors into the model).
// No document: nothing to switch.
//
//     const KPUndoPause pause(node->documentNode());
class KPUndoPause
{
public:
    explicit KPUndoPause(KPDocumentNode *document);
    ~KPUndoPause();
    Q_DISABLE_COPY_MOVE(KPUndoPause)

private:
    QPointer<KPDocumentNode> _document;
};
