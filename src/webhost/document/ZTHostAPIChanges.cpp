// Keeping the page in step with the document: listeners, change tracking and
// the observer messages that feed them.
#include "webhost/document/ZTHostAPI.h"

#include "model/KPDocumentNode.h"

// A change that arrives before navigation is complete is dropped here. Attach and detach below
// have no such check and depend on the tracker's own tracking flag.
void ZTHostAPI::notifiedOfPropertyNodeDidChangeOldValue(
    PMReference *ref, KPNode *node, const std::shared_ptr<PMProperty> &property, const QVariant &)
{
    if (navigationComplete())
        _changes.propertyChanged(ref, node, property);
}

void ZTHostAPI::notifiedOfNodeAttach(KPNode *node)
{
    _changes.nodeAttached(node);
}

void ZTHostAPI::notifiedOfNodeDetach(KPNode *node)
{
    _changes.nodeDetached(node);
}

void ZTHostAPI::bindChangeFunctions()
{
    bindFunction(QStringLiteral("registerObjectProperties"), [this](ZTHostMsg &msg) {
        const QString function = msg.stringArg(QStringLiteral("retFuncName"));
        // A refused function name registers none of the listed properties. Property names that
        // resolve to no reference are skipped without an error.
        if (!_changes.registerListener(function, stringList(msg.arg(QStringLiteral("properties")))))
            msg.setError(QStringLiteral("listener must be a function name"));
        return QVariant();
    });
    bindFunction(QStringLiteral("registerObjectPropertiesBulk"), [this](ZTHostMsg &msg) {
        _changes.registerTracked(stringList(msg.arg(QStringLiteral("properties"))));
        return QVariant();
    });
    bindFunction(QStringLiteral("setValidChangedObjectsList"), [this](ZTHostMsg &msg) {
        // The unsupported names that setTrackedTypes returns are not passed on; the page gets the
        // same empty answer either way.
        _changes.setTrackedTypes(stringList(msg.arg(QStringLiteral("objectTypes"))));
        return QVariant();
    });
    // A fetch empties what it returns, so the page cannot ask for the same changes twice.
    bindFunction(QStringLiteral("getChangedObjects"),
        [this](ZTHostMsg &) { return QVariant(_changes.takeChangedObjects()); });
    bindFunction(QStringLiteral("getObjectPropertiesBulk"),
        [this](ZTHostMsg &) { return QVariant(_changes.takeObjectProperties(propertyContext())); });
}
