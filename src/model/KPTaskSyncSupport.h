#pragma once

#include "model/KPInstalledSupport.h"

#include <memory>

class KPDocumentNode;

// What a document asks of the online task service: whether the signed-in
// account offers task synchronisation, and the synchronising object of a
// document. The online services install it; while none is installed (this
// application has no online service) synchronisation is off and documents
// have no such object.
class KPTaskSyncSupport : public KPInstalledSupport<KPTaskSyncSupport>
{
public:
    // A document's link to the online task service. Its destructor tears
    // down whatever destroy() has not.
    class TaskSync
    {
    public:
        // The document window's task commands, by their menu tags.
        enum class Command { SyncAll = 0, Incoming = 1, Outgoing = 2, Disable = 3 };

        virtual ~TaskSync() = default;
        virtual void destroy() = 0;
        virtual void run(Command command) = 0;
    };

    virtual ~KPTaskSyncSupport() = default;

    // The account's task system is on, the user signed in and
    // synchronisation not turned off in the preferences.
    virtual bool isTaskSyncAvailable() const = 0;
    // Makes and connects the object; it reports results through the
    // document's notifyTaskSyncChange.
    virtual std::unique_ptr<TaskSync> taskSyncForDocumentNode(KPDocumentNode *document) const = 0;
};
