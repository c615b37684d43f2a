/*
 * Finds task resources by name and adds missing ones. Both adders look the name up first; the one
 * taking an address leaves creation to the other and then fills in the address. The list
 * _taskResources is what the lookup searches, and callers get plain pointers.
 */
#include "model/KPDocumentNode.h"

#include "model/KPTaskResourceInfo.h"

KPNode *KPDocumentNode::taskResourceForName(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (const auto &resource : _taskResources) {
        if (KPTaskResourceInfo::nameOfTaskResource(resource.get()) == name)
            return resource.get();
    }
    return nullptr;
}

KPNode *KPDocumentNode::addTaskResourceForName(const QString &name, const QString &address)
{
    // An existing resource keeps the address it has; the one passed in is ignored.
    if (KPNode *existing = taskResourceForName(name))
        return existing;
    KPNode *made = addTaskResourceForName(name);
    if (made)
        made->setValueForPropertyName(address, QStringLiteral("resource.email"));
    return made;
}

KPNode *KPDocumentNode::addTaskResourceForName(const QString &name)
{
    if (KPNode *existing = taskResourceForName(name))
        return existing;
    KPTaskSupport *support = KPTaskSupport::installed();
    if (!support || name.isEmpty())
        return nullptr;
    auto resource = support->newTaskResource(name);
    addTaskResource(resource);
    return resource.get();
}
