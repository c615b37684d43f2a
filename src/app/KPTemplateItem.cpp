/*
 * Merges new attributes key by key, so keys not passed keep their values, and reads the preview
 * once, at first request.
 */
#include "app/KPTemplateItem.h"

#include "app/KPTemplateStorage.h"

void KPTemplateItem::setAttributes(const QVariantMap &attributes)
{
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        _attributes.insert(it.key(), it.value());
}

const QImage &KPTemplateItem::previewImage()
{
    if (!_imageRead) {
        _image = KPTemplateStorage::previewImageForPath(_path);
        _imageRead = true;
    }
    return _image;
}
