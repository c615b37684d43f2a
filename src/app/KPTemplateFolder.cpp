/*
 * Turns a category's stored paths into templates by asking the library at each call.
 */
#include "app/KPTemplateFolder.h"

#include "app/KPTemplateStorage.h"

KPTemplateItem *KPTemplateFolder::itemAtIndex(qsizetype index) const
{
    if (index < 0 || index >= _items.size() || !_storage)
        return nullptr;
    return _storage->itemAtPath(_items.at(index));
}

QList<KPTemplateItem *> KPTemplateFolder::items() const
{
    QList<KPTemplateItem *> items;
    for (qsizetype i = 0; i < _items.size(); ++i) {
        // Skipped paths shift later entries, so positions here can differ from path indexes.
        if (KPTemplateItem *item = itemAtIndex(i))
            items.append(item);
    }
    return items;
}
