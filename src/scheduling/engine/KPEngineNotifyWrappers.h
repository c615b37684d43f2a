#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <unordered_map>
#include <vector>

class CBaseNode;
class CKpBaseDocument;
class CTaskTimeInfo;
class KPBranchNode;
class KPDocumentNode;
class KPNode;
class KPTaskNode;
class KPTaskRelationNode;

// The change observers of the engine's mirrors. Each mirror owns a notify
// wrapper that observes the nodes that matter to it and turns the change
// keys it knows into calls on the mirror, which it reaches through a proxy.
// A wrapper outlives its mirror only while a change it is told of is being
// delivered; what reaches it after `destroy` is logged and dropped.
//
// The engine document is the one observer of the document's broadcaster and
// hands each change to the wrappers registered for the changed node: one
// broadcaster observer per mirror would make every change notice walk every
// mirror's registration.
class KPEngineNotifyWrapper : public std::enable_shared_from_this<KPEngineNotifyWrapper>
{
public:
    virtual ~KPEngineNotifyWrapper() = default;

    virtual void notifiedOfDocumentNode(KPDocumentNode *, const QString &) { }
    virtual void notifiedOfBranchNode(KPBranchNode *, const QString &) { }
    virtual void notifiedOfTaskNode(KPTaskNode *, const QString &) { }
    virtual void notifiedOfTaskRelationNode(KPTaskRelationNode *, const QString &) { }
    virtual void notifiedOfTaskResourceNode(KPNode *, const QString &) { }
    virtual void notifiedOfCalendarNode(KPNode *, const QString &) { }
    virtual void notifiedOfProjectNode(KPNode *, const QString &) { }

    bool isDeleted() const { return _isDeleted; }

protected:
    // Writes "[<wrapper> -<handler>]: notified deleted object".
    static void logDeleted(const char *wrapper, const char *handler);

    bool _isDeleted = false;
};

// Which wrappers observe which node, in the order they registered.
class KPEngineObservers
{
public:
    void addObserver(const KPNode *node, KPEngineNotifyWrapper *wrapper);
    void removeObserver(const KPNode *node, const KPEngineNotifyWrapper *wrapper);
    std::size_t count() const { return _count; }

    // Calls call(wrapper) on each wrapper of the node; wrappers that the
    // calls unregister are still called, and drop the call themselves.
    template <class Call> void deliver(const KPNode *node, const Call &call) const
    {
        const auto found = _observers.find(node);
        if (found == _observers.end())
            return;
        const std::vector<std::shared_ptr<KPEngineNotifyWrapper>> wrappers = found->second;
        for (const auto &wrapper : wrappers)
            call(*wrapper);
    }

private:
    std::unordered_map<const KPNode *, std::vector<std::shared_ptr<KPEngineNotifyWrapper>>>
        _observers;
    std::size_t _count = 0;
};

struct CKpBaseDocumentPrivateProxy
{
    CKpBaseDocument *document;
};

struct CBaseNodePrivateProxy
{
    CBaseNode *node;
};

struct CTaskTimeInfoPrivateProxy
{
    CTaskTimeInfo *record;

    // Marks the record by the key of a change of its task or of the lag of a link.
    void setDirty(const QString &key) const;
};

// The engine document's observer: the root branches.
class KPBDNotifyWrapper : public KPEngineNotifyWrapper
{
public:
    static std::shared_ptr<KPBDNotifyWrapper> initWithProxy(
        CKpBaseDocumentPrivateProxy *proxy, KPEngineObservers &observers, KPDocumentNode *document);
    void destroy();

    void notifiedOfDocumentNode(KPDocumentNode *document, const QString &key) override;

private:
    CKpBaseDocumentPrivateProxy *_pKpBaseDoc = nullptr;
    KPEngineObservers *_observers = nullptr;
    // Weak: a document already gone is no key to unregister.
    QPointer<KPDocumentNode> _documentNode;
};

// A branch mirror's observer: the branch, its task resources and their calendars.
class KPBNotifyWrapper : public KPEngineNotifyWrapper
{
public:
    static std::shared_ptr<KPBNotifyWrapper> initWithProxy(
        CBaseNodePrivateProxy *proxy, KPEngineObservers &observers, KPBranchNode *branch);
    void destroy();

    void notifiedOfBranchNode(KPBranchNode *branch, const QString &key) override;
    void notifiedOfTaskResourceNode(KPNode *resource, const QString &key) override;
    void notifiedOfCalendarNode(KPNode *calendar, const QString &key) override;
    void onTaskResourceReferencesChanged();
    void onTaskResourceCalendarsReferencesChanged();

private:
    void unregisterAll(std::vector<KPNode *> &nodes);

    CBaseNodePrivateProxy *_pNodeProxy = nullptr;
    KPEngineObservers *_observers = nullptr;
    std::shared_ptr<KPNode> _branchNode;
    std::vector<KPNode *> _taskResources;
    std::vector<KPNode *> _taskResourceCalendars;
};

// A task record's observer: the task and the links into it.
class KPTTINotifyWrapper : public KPEngineNotifyWrapper
{
public:
    static std::shared_ptr<KPTTINotifyWrapper> initWithProxy(
        CTaskTimeInfoPrivateProxy *proxy, KPEngineObservers &observers, KPTaskNode *task);
    void destroy();

    void notifiedOfTaskNode(KPTaskNode *task, const QString &key) override;
    void notifiedOfTaskRelationNode(KPTaskRelationNode *relation, const QString &key) override;
    void onRelationsChanged();

private:
    void unregisterRelations();

    CTaskTimeInfoPrivateProxy *_pTaskTimeProxy = nullptr;
    KPEngineObservers *_observers = nullptr;
    std::vector<KPNode *> _relations;
    KPTaskNode *_taskNode = nullptr;
};
