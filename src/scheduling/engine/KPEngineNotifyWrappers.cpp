/*
 * Keeps the registry of which wrapper hears which node and turns change keys into calls on the
 * mirrors. initWithProxy registers a wrapper for its main node; branch and task wrappers then also
 * collect the secondary nodes they depend on, and rebuild that set when it changes. destroy
 * removes the registrations and sets a flag that the handlers test first, since a delivery in
 * progress may still hold the wrapper. Proxy and registry are plain pointers, so both must stay
 * valid until destroy has run.
 */
#include "scheduling/engine/KPEngineNotifyWrappers.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTaskResourceInfo.h"
#include "scheduling/engine/CKpBaseDocument.h"
#include "scheduling/nodes/KPCalendarNode.h"
#include "scheduling/nodes/KPTaskNode.h"
#include "scheduling/nodes/KPTaskRelationNode.h"
#include "scheduling/nodes/KPTaskResourceNode.h"

#include <QDebug>
#include <algorithm>

void KPEngineNotifyWrapper::logDeleted(const char *wrapper, const char *handler)
{
    qWarning().noquote() << QStringLiteral("[%1 -%2]: notified deleted object")
                                .arg(QLatin1String(wrapper), QLatin1String(handler));
}

void KPEngineObservers::addObserver(const KPNode *node, KPEngineNotifyWrapper *wrapper)
{
    // The registry shares ownership, so the wrapper must already belong to a shared_ptr, or
    // shared_from_this throws. Registering the same pair twice stores two entries and counts both.
    _observers[node].push_back(wrapper->shared_from_this());
    ++_count;
}

void KPEngineObservers::removeObserver(const KPNode *node, const KPEngineNotifyWrapper *wrapper)
{
    const auto found = _observers.find(node);
    if (found == _observers.end())
        return;
    auto &wrappers = found->second;
    // One call removes one entry, the earliest, so a wrapper registered twice for a node needs two
    // calls.
    const auto it = std::find_if(wrappers.begin(), wrappers.end(),
        [wrapper](const auto &held) { return held.get() == wrapper; });
    if (it == wrappers.end())
        return;
    wrappers.erase(it);
    --_count;
    // This has to come last, because erasing the entry destroys the vector that wrappers refers
    // to.
    if (wrappers.empty())
        _observers.erase(found);
}

void CTaskTimeInfoPrivateProxy::setDirty(const QString &key) const
{
    // A record that has no document drops the mark.
    if (CKpBaseDocument *document = record->GetKpBaseDocument())
        document->taskNodeChanged(record, key);
}

// The document ------------------------------------------------------------------------------------

std::shared_ptr<KPBDNotifyWrapper> KPBDNotifyWrapper::initWithProxy(
    CKpBaseDocumentPrivateProxy *proxy, KPEngineObservers &observers, KPDocumentNode *document)
{
    auto wrapper = std::make_shared<KPBDNotifyWrapper>();
    wrapper->_pKpBaseDoc = proxy;
    wrapper->_observers = &observers;
    wrapper->_documentNode = document;
    observers.addObserver(document, wrapper.get());
    return wrapper;
}

void KPBDNotifyWrapper::destroy()
{
    if (_isDeleted)
        return;
    _isDeleted = true;
    // The caller must hold its own reference to the wrapper during destroy: removeObserver
    // releases the registry's, and a field is still written afterwards. The same holds for the
    // other two destroy methods.
    if (_documentNode)
        _observers->removeObserver(_documentNode, this);
    _documentNode = nullptr;
}

void KPBDNotifyWrapper::notifiedOfDocumentNode(KPDocumentNode *, const QString &key)
{
    if (_isDeleted) {
        logDeleted("KPBDNotifyWrapper", "notifiedOfDocumentNode");
        return;
    }
    if (key == QLatin1String("rootBranches"))
        _pKpBaseDoc->document->onRootBranchListChanged();
}

// A branch ----------------------------------------------------------------------------------------

std::shared_ptr<KPBNotifyWrapper> KPBNotifyWrapper::initWithProxy(
    CBaseNodePrivateProxy *proxy, KPEngineObservers &observers, KPBranchNode *branch)
{
    auto wrapper = std::make_shared<KPBNotifyWrapper>();
    wrapper->_pNodeProxy = proxy;
    wrapper->_observers = &observers;
    // The lock makes the wrapper a co-owner of the branch until destroy. The branch must already
    // belong to a shared_ptr, since the collecting step below dereferences the result.
    wrapper->_branchNode = branch->weak_from_this().lock();
    observers.addObserver(branch, wrapper.get());
    // The first collection takes the same path as later changes; both lists are still empty, so it
    // removes nothing.
    wrapper->onTaskResourceReferencesChanged();
    return wrapper;
}

void KPBNotifyWrapper::destroy()
{
    if (_isDeleted)
        return;
    _isDeleted = true;
    unregisterAll(_taskResourceCalendars);
    unregisterAll(_taskResources);
    if (_branchNode)
        _observers->removeObserver(_branchNode.get(), this);
    _branchNode.reset();
}

void KPBNotifyWrapper::unregisterAll(std::vector<KPNode *> &nodes)
{
    // The pointers serve only as lookup keys here and are not followed.
    for (KPNode *node : nodes)
        _observers->removeObserver(node, this);
    nodes.clear();
}

void KPBNotifyWrapper::notifiedOfBranchNode(KPBranchNode *, const QString &key)
{
    if (_isDeleted) {
        logDeleted("KPBNotifyWrapper", "notifiedOfBranchNode");
        return;
    }
    CBaseNode *node = _pNodeProxy->node;
    if (key == QLatin1String("branches")) {
        node->onBranchListChanged();
    } else if (key == QLatin1String("task")) {
        node->onTaskChanged();
    } else if (key == QLatin1String("beginDate") || key == QLatin1String("endDate")
        || key == QLatin1String("complete")) {
        // Dates and completion need no rebuilding of registrations, so the mirror is only marked.
        // Keys not named in this chain are ignored.
        node->SetDirty();
    } else if (key == QLatin1String("taskResourceReferences")) {
        onTaskResourceReferencesChanged();
        node->SetDirty();
    }
}

void KPBNotifyWrapper::notifiedOfTaskResourceNode(KPNode *, const QString &key)
{
    // A resource's change reaching a destroyed wrapper has no mirror to mark.
    if (_isDeleted || key != QLatin1String("calendar"))
        return;
    // The resource may now point to another calendar. Without renewed registrations, later edits
    // to the new calendar's days would not reach this wrapper.
    onTaskResourceCalendarsReferencesChanged();
    _pNodeProxy->node->SetDirty();
}

void KPBNotifyWrapper::notifiedOfCalendarNode(KPNode *, const QString &key)
{
    if (_isDeleted) {
        logDeleted("KPBNotifyWrapper", "notifiedOfCalendarNode");
        return;
    }
    if (key == QLatin1String("exceptionDays") || key == QLatin1String("defaultDays"))
        _pNodeProxy->node->SetDirty();
}

void KPBNotifyWrapper::onTaskResourceReferencesChanged()
{
    if (_isDeleted) {
        logDeleted("KPBNotifyWrapper", "onTaskResourceReferencesChanged");
        return;
    }
    unregisterAll(_taskResources);
    auto *branch = static_cast<KPBranchNode *>(_branchNode.get());
    // A branch outside a document ends with both lists empty, because the calendar step walks the
    // resource list that was just cleared.
    if (branch->documentNode()) {
        for (KPNode *resource : KPTaskResourceInfo::taskResources(branch)) {
            // This filter is what makes the static_cast in
            // onTaskResourceCalendarsReferencesChanged valid.
            if (!qobject_cast<KPTaskResourceNode *>(resource))
                continue;
            _observers->addObserver(resource, this);
            _taskResources.push_back(resource);
        }
    }
    // Calendars are derived from the resource list, so they are collected after it is complete.
    onTaskResourceCalendarsReferencesChanged();
}

void KPBNotifyWrapper::onTaskResourceCalendarsReferencesChanged()
{
    if (_isDeleted) {
        logDeleted("KPBNotifyWrapper", "onTaskResourceCalendarsReferencesChanged");
        return;
    }
    unregisterAll(_taskResourceCalendars);
    for (KPNode *resource : _taskResources) {
        if (KPNode *calendar = static_cast<KPTaskResourceNode *>(resource)->calendar()) {
            // Two resources that share a calendar register it twice, and one edit of it is then
            // delivered twice. The list holds it twice as well, so unregisterAll removes both
            // entries.
            _observers->addObserver(calendar, this);
            _taskResourceCalendars.push_back(calendar);
        }
    }
}

// A task record -----------------------------------------------------------------------------------

std::shared_ptr<KPTTINotifyWrapper> KPTTINotifyWrapper::initWithProxy(
    CTaskTimeInfoPrivateProxy *proxy, KPEngineObservers &observers, KPTaskNode *task)
{
    auto wrapper = std::make_shared<KPTTINotifyWrapper>();
    wrapper->_pTaskTimeProxy = proxy;
    wrapper->_observers = &observers;
    // The task is held by plain pointer, unlike the branch in its wrapper, and onRelationsChanged
    // follows it, so it must stay alive as long as changes can arrive.
    wrapper->_taskNode = task;
    observers.addObserver(task, wrapper.get());
    wrapper->onRelationsChanged();
    return wrapper;
}

void KPTTINotifyWrapper::destroy()
{
    if (_isDeleted)
        return;
    _isDeleted = true;
    unregisterRelations();
    _observers->removeObserver(_taskNode, this);
    _taskNode = nullptr;
}

void KPTTINotifyWrapper::unregisterRelations()
{
    for (KPNode *relation : _relations)
        _observers->removeObserver(relation, this);
    _relations.clear();
}

void KPTTINotifyWrapper::notifiedOfTaskNode(KPTaskNode *, const QString &key)
{
    if (_isDeleted) {
        logDeleted("KPTTINotifyWrapper", "notifiedOfDocumentNode");
        return;
    }
    if (key == QLatin1String("taskRelations")) {
        // The wrapper observes the new links before the record reacts to them. The mark below then
        // follows for this key as for any other.
        onRelationsChanged();
        _pTaskTimeProxy->record->onRelationsChanged();
    }
    _pTaskTimeProxy->setDirty(key);
}

void KPTTINotifyWrapper::notifiedOfTaskRelationNode(KPTaskRelationNode *, const QString &key)
{
    if (_isDeleted) {
        logDeleted("KPTTINotifyWrapper", "notifiedOfTaskRelationNode");
        return;
    }
    // Of a link's own changes only the lag counts; its key takes the same route as the task's
    // keys.
    if (key == QLatin1String("linkDuration"))
        _pTaskTimeProxy->setDirty(key);
}

void KPTTINotifyWrapper::onRelationsChanged()
{
    if (_isDeleted) {
        logDeleted("KPTTINotifyWrapper", "notifiedOfTaskRelationNode");
        return;
    }
    // Clearing first keeps a link that survives the change from being registered twice. When links
    // A and B become B and C, A and B are removed, then B and C are added.
    unregisterRelations();
    for (const auto &relation : _taskNode->relations()) {
        _observers->addObserver(relation.get(), this);
        _relations.push_back(relation.get());
    }
}
