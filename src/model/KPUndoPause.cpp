/*
 * Pairs disableUndo with enableUndo over a scope; the weak pointer skips the second call if the
 * document has died.
 */
#include "model/KPUndoPause.h"

#include "model/KPDocumentNode.h"

KPUndoPause::KPUndoPause(KPDocumentNode *document)
    : _document(document)
{
    if (_document)
        _document->disableUndo();
}

KPUndoPause::~KPUndoPause()
{
    if (_document)
        _document->enableUndo();
}
