#pragma once

#include "model/KPDocumentNode.h"

#include <QPointer>

// Undo registration of a document off for one scope, for writes that are no
// edit of the user's (reading, stamps, what a view mirrors into the model).
// No document: nothing to switch.
//
//     const KPUndoPause pause(node->documentNode());
class KPUndoPause
{
public:
    explicit KPUndoPause(KPDocumentNode *document)
        : _document(document)
    {
        if (_document)
            _document->disableUndo();
    }
    ~KPUndoPause()
    {
        if (_document)
            _document->enableUndo();
    }
    Q_DISABLE_COPY_MOVE(KPUndoPause)

private:
    QPointer<KPDocumentNode> _document;
};
