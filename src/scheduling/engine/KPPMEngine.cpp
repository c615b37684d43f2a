#include "scheduling/engine/KPPMEngine.h"

#include "model/KPDocumentNode.h"
#include "platform/RunLoop.h"
#include "platform/UndoManager.h"
#include "scheduling/engine/CKpBaseDocument.h"

#include <utility>

namespace pmenginefacadedetail {

constexpr qint32 projectManagementScale = 6;

QString deferredKey()
{
    return QStringLiteral("dispatchAsyncUpdateTaskDependenciesWait");
}

} // namespace pmenginefacadedetail

using namespace pmenginefacadedetail;

KPPMEngine::KPPMEngine(KPDocumentNode *document)
    : _baseDocument(std::make_unique<CKpBaseDocument>(document, this))
    , _validatorKey(document)
{
    KPTaskLinkValidator::setForDocument(document, this);
    // Building the mirror asked for a first run; the owner decides when.
    platform::RunLoop::main().cancelPreviousPerformRequests(&_runLoopContext);
}

KPPMEngine::~KPPMEngine()
{
    platform::RunLoop::main().cancelPreviousPerformRequests(&_runLoopContext);
    if (KPTaskLinkValidator::forDocument(_validatorKey) == this)
        KPTaskLinkValidator::setForDocument(_validatorKey, nullptr);
}

KPPMEngine *KPPMEngine::ofDocument(KPDocumentNode *document)
{
    return document ? dynamic_cast<KPPMEngine *>(document->pmEngine()) : nullptr;
}

KPDocumentNode *KPPMEngine::document() const
{
    return _baseDocument->documentNode();
}

void KPPMEngine::updateTaskDependencies()
{
    _baseDocument->UpdateTaskDependencies();
    _baseDocument->writeBack();
    _baseDocument->ClearDirtyFlag();
}

void KPPMEngine::objectStateIsChanged(KPNode *)
{
    requestRecalculation();
}

void KPPMEngine::dispatchAsyncUpdateTaskDependencies()
{
    if (_requestToDispatch)
        return;
    _passAsked = true;
    requestRecalculation();
}

void KPPMEngine::requestRecalculation()
{
    if (_requestToDispatch)
        return;
    platform::RunLoop::main().perform(&_runLoopContext, deferredKey(),
        [this] { dispatchAsyncUpdateTaskDependenciesWait(); }, 0, {},
        platform::RunLoop::Coalescing::KeepPending);
}

bool KPPMEngine::isRecalculationPending() const
{
    return platform::RunLoop::main().hasPendingRequest(&_runLoopContext, deferredKey());
}

void KPPMEngine::dispatchAsyncUpdateTaskDependenciesWait()
{
    if (_requestToDispatch)
        return;
    _requestToDispatch = true;
    platform::RunLoop::main().cancelPreviousPerformRequests(&_runLoopContext, deferredKey());
    KPDocumentNode *doc = document();
    if (doc && !doc->destroying()) {
        // Every change the mirror hears asks for a pass; one that a
        // synchronous recalculation already took in leaves nothing to
        // recalculate, and a pass over an unchanged project changes nothing.
        // A pass asked for outside the change messages recalculates
        // everything; one that only follows edits may follow what they reach.
        const bool asked = std::exchange(_passAsked, false);
        if (asked)
            _baseDocument->SetNeedUpdate();
        const bool pass = asked || _baseDocument->NeedUpdate();
        if (doc->timeScaleType() == projectManagementScale) {
            platform::UndoManager *undo = doc->undoManager();
            const bool registering = undo && undo->isUndoRegistrationEnabled();
            if (registering)
                undo->disableUndoRegistration();
            if (pass)
                updateTaskDependencies();
            // Costs are summed again only when a value they read may have
            // changed: a moved bar changes dates alone.
            if (_baseDocument->costsStale()) {
                doc->updateCosts();
                _baseDocument->costsUpdated();
            }
            if (registering)
                undo->enableUndoRegistration();
        }
    }
    _requestToDispatch = false;
}

bool KPPMEngine::isValidLinkSuccessor(KPTaskNode *predecessor, KPTaskNode *successor)
{
    return validateTaskRelationSucessor(predecessor, successor) == CPmEngine::LinkValid;
}

int KPPMEngine::validateTaskRelationSucessor(KPTaskNode *predecessor, KPTaskNode *successor)
{
    return int(_baseDocument->ValidateTaskRelation(
        _baseDocument->recordOf(predecessor), _baseDocument->recordOf(successor)));
}
