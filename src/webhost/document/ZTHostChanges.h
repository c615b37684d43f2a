#pragma once

#include "model/KPDocumentNode.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class KPNode;
class PMContext;
class PMProperty;
class PMReference;
class QNLogger;

// Keeps a hosted page in step with the document: the page's property
// listeners (called at once with each change) and the change tracking it
// fetches when it likes (objects added, changed and deleted, and the tracked
// properties changed on each object).
//
// Collections are capped: a page that stops fetching must not make the host
// grow without end. Past the cap everything collected is dropped and the
// next fetch answers a reset marker ("reset": true), upon which the page
// reads the whole map again.
//
//     ZTHostChanges changes(document);
//     changes.setCall([page](const QString &f, const QVariantList &args) { page->call(f, args); });
//     changes.registerListener("onPriority", { "branch.priority" });
//     changes.propertyChanged(ref, node, property);  // from the broadcaster
//
// Main thread only.
class ZTHostChanges
{
public:
    // The property a page's message names; none when the name is missing,
    // as a page may leave it out.
    static PMReference *referenceNamed(const QString &name);
    // How many objects and property sets may wait for the page.
    static constexpr qsizetype defaultTrackingCap = 10000;

    explicit ZTHostChanges(KPDocumentNode *document);

    void setDocument(KPDocumentNode *document) { _document = document; }
    void setLog(QNLogger *log) { _log = log; }
    void setTrackingCap(qsizetype cap) { _trackingCap = cap; }
    // Calls a function of the page with arguments (the handler encodes them
    // and refuses to before the page is loaded).
    using Call = std::function<void(const QString &function, const QVariantList &args)>;
    void setCall(Call call) { _call = std::move(call); }
    // Reloads the page soon.
    void setReload(std::function<void()> reload) { _reload = std::move(reload); }
    // Tells the page its undo state changed.
    void setSaveState(std::function<void()> saveState) { _saveState = std::move(saveState); }

    // False (and nothing registered) for a function name that is no dotted
    // path of identifiers: the name goes into script text as it is.
    bool registerListener(const QString &function, const QStringList &properties);
    void registerTracked(const QStringList &properties);
    // Names outside the valid list are answered (and kept, without effect).
    QStringList setTrackedTypes(const QStringList &types);
    bool isTracking() const { return _tracking; }

    // {"changed", "deleted", "added"} of change entries, emptied; an empty
    // object without tracked types; with "reset": true after an overflow.
    QVariantMap takeChangedObjects();
    // [{"o": id, "p": [{"n", "v"}]}] of the changed tracked properties, as
    // the context resolves them, emptied.
    QVariantList takeObjectProperties(PMContext *context);

    // From the document's broadcaster. Property changes count only while
    // the page is loaded (the handler says so).
    void propertyChanged(
        PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &property);
    void nodeAttached(KPNode *node);
    void nodeDetached(KPNode *node);

    // Drops every registration and everything collected.
    void clear();

private:
    struct Tracked
    {
        QString oid;
        QString type;
        KPNode *object = nullptr;
    };
    Tracked trackedFor(KPNode *node, PMReference *ref) const;
    bool typeTracked(const QString &type) const;
    void recordChangedObject(KPNode *node);
    void recordProperty(PMReference *ref, KPNode *node, const QString &group);
    void notifyListeners(
        PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &property);
    void checkCap();
    static PMReference *chainEnd(PMReference *ref);
    // An object waiting in one of the lists, with what the page will be
    // told should it be gone by then.
    struct Entry
    {
        QPointer<KPNode> node;
        QString key; // the node's own id
        QString oid;
        QString type;
    };
    // Entries in order, each node once: a large map changes many at a time.
    struct EntryList
    {
        QList<Entry> entries;
        QSet<QString> keys;
        qsizetype size() const { return entries.size(); }
        void clear()
        {
            entries.clear();
            keys.clear();
        }
    };
    void appendOnce(EntryList &list, KPNode *node);
    static void removeFrom(EntryList &list, KPNode *node);
    static QVariantList entries(const EntryList &list);

    // The document may go before the page does.
    QPointer<KPDocumentNode> _document;
    QNLogger *_log = nullptr;
    Call _call;
    std::function<void()> _reload;
    std::function<void()> _saveState;

    QHash<QString, QStringList> _propsListeners;
    QSet<PMReference *> _bulkProps;
    bool _tracking = false;
    // Insertion order is what the page sees.
    QStringList _bulkChangeOrder;
    QHash<QString, QList<PMReference *>> _bulkChanges;
    std::optional<QStringList> _bulkObjectTypes;
    EntryList _added;
    EntryList _changed;
    EntryList _deleted;
    bool _overflowed = false;
    qsizetype _trackingCap = defaultTrackingCap;
};
