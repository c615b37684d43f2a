#pragma once

#include "model/KPTaskSupport.h"
#include "scheduling/engine/CPersistentObject.h"
#include "scheduling/engine/KPTaskLinkValidator.h"

#include <QObject>

#include <memory>

class CKpBaseDocument;
class KPDocumentNode;
class KPTaskNode;

// The scheduling engine of a project-management document (time scale 6):
// mirrors the document at once and recalculates the schedule after changes,
// at most once per turn of the run loop and outside undo:
//
//     auto engine = std::make_unique<KPPMEngine>(document);
//     task->setDuration(...);            // the next turn recalculates once
//     engine->updateTaskDependencies();  // or now, synchronously
//
// The document makes its own on first request (KPDocumentNode::pmEngine,
// through the task support the scheduling library installs); ofDocument
// finds it. While it lives it is the document's link validator. Main thread only.
class KPPMEngine : public KPTaskSupport::Engine, public KPTaskLinkValidator, public KPEUpdater
{
public:
    explicit KPPMEngine(KPDocumentNode *document);
    ~KPPMEngine() override;
    KPPMEngine(const KPPMEngine &) = delete;
    KPPMEngine &operator=(const KPPMEngine &) = delete;

    // The engine the document made for itself; null outside project
    // management or while the document cannot have one.
    static KPPMEngine *ofDocument(KPDocumentNode *document);

    KPDocumentNode *document() const;
    CKpBaseDocument *baseDocument() const { return _baseDocument.get(); }

    // One full recalculation now, then the dirty marks are cleared.
    void updateTaskDependencies() override;
    // Asks for one deferred recalculation, which runs a full pass even when
    // the mirror heard of no change since the last; nothing while one runs.
    void dispatchAsyncUpdateTaskDependencies();
    bool isUpdateInProgress() const { return _requestToDispatch; }
    // Whether a deferred recalculation waits for the next turn.
    bool isRecalculationPending() const;

    // Callers bracket a batch of changes with these; the recalculation is
    // deferred anyway, so they change nothing.
    void pauseUpdate() { }
    void restoreUpdate() { }

    // An engine object changed: a deferred recalculation.
    void objectStateIsChanged(KPNode *node) override;

    bool isValidLinkSuccessor(KPTaskNode *predecessor, KPTaskNode *successor);
    int validateTaskRelationSucessor(KPTaskNode *predecessor, KPTaskNode *successor) override;

    // The engine settings, read from a profile that always answers its defaults.
    static int alwaysEvaluateSummaryEnd() { return 0; }
    static int bulkTrackChanges() { return 1; }

private:
    void requestRecalculation();
    void dispatchAsyncUpdateTaskDependenciesWait();

    // Deferred recalculations are tied to this, so none outlives the engine.
    QObject _runLoopContext;
    std::unique_ptr<CKpBaseDocument> _baseDocument;
    // Only the key of the validator registry, never followed: the registry
    // entry goes with the engine even when the document went first.
    const KPDocumentNode *_validatorKey;
    bool _requestToDispatch = false;
    // A caller asked for a pass whatever the mirror heard.
    bool _passAsked = false;
};
