/*
 * Collects the icons that branches and legend use, and keeps the document's embedded icon items in
 * step with them. updateEmbeddedIcons() compares the two sets, retires items no longer used and
 * brings in missing ones, from the retired items first and then from the installed icon library.
 * Images are looked up in a similar order: embedded, retired, library. The library may be absent,
 * and each use of it allows for that.
 */
#include "model/KPDocumentNode.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPIconNode.h"

#include <QImage>

QStringList KPDocumentNode::documentIcons()
{
    QStringList icons;
    // The set makes the duplicate test quick, while the list keeps the order of first use:
    // branches with [a, b] and [b, c] give a, b, c.
    QSet<QString> seen;
    for (KPBranchNode *branch : allBranches()) {
        for (const QString &icon : branch->icons()) {
            if (!seen.contains(icon)) {
                seen.insert(icon);
                icons.append(icon);
            }
        }
    }
    return icons;
}

QStringList KPDocumentNode::allIcons()
{
    QStringList icons = documentIcons();
    for (const QString &icon : legendIcons()) {
        if (!icons.contains(icon))
            icons.append(icon);
    }
    return icons;
}

void KPDocumentNode::applyIcon(const QString &icon, KPBranchNode *branch)
{
    if (!branch || icon.isEmpty())
        return;
    const KPDocumentIconsStorage *library = KPDocumentIconsStorage::installed();
    const QString group = library ? library->parentGroupForIcon(icon) : QString();
    // Without a library the group is empty, so the pointer is not followed here. An icon of an
    // exclusive group takes the place of the first held icon of that group, at the same position;
    // other icons are appended.
    if (!group.isEmpty() && library->isExclusiveGroup(group)) {
        QStringList icons = branch->icons();
        for (QString &held : icons) {
            if (library->parentGroupForIcon(held) == group) {
                held = icon;
                branch->setIcons(icons);
                return;
            }
        }
    }
    branch->appendIcon(icon);
}

void KPDocumentNode::updateEmbeddedIcons()
{
    // What is left in toAdd after the loop is needed but not embedded. With a and b in use and b
    // and c embedded, a is left to add and c goes to toRemove.
    QStringList toAdd = allIcons();
    NodeList toRemove;
    for (const auto &item : std::as_const(_iconItems)) {
        if (!toAdd.removeOne(item->uniqueId()))
            toRemove.append(item);
    }
    for (const auto &item : std::as_const(toRemove)) {
        // Retired items keep their node and picture, so an icon that comes back into use does not
        // depend on the library still having it.
        _retiredIconItems.insert(item->uniqueId(), item);
        removeIconItem(item);
    }
    for (const QString &icon : std::as_const(toAdd)) {
        if (const auto retired = _retiredIconItems.take(icon))
            addIconItem(retired);
        else
            embedLibraryIcon(icon);
    }
    for (const auto &item : std::as_const(_iconItems)) {
        if (auto *icon = qobject_cast<KPIconNode *>(item.get()))
            icon->packResource();
    }
}

KPNode *KPDocumentNode::embedLibraryIcon(const QString &iconId)
{
    KPDocumentIconsStorage *library = KPDocumentIconsStorage::installed();
    if (!library)
        return nullptr;
    QString type;
    const QByteArray data = library->loadDataIconForFileName(iconId, &type);
    if (data.isEmpty())
        return nullptr;
    auto item = std::make_shared<KPIconNode>(iconId);
    addIconItem(item);
    // The picture name gets the type as its extension, so "star" with type "png" becomes
    // "star.png"; without a type the id alone is used.
    item->addPictureData(data, type.isEmpty() ? iconId : iconId + QLatin1Char('.') + type);
    return item.get();
}

QImage KPDocumentNode::iconImageForId(const QString &iconId)
{
    // The document's own picture first: a package shows the icons it was
    // saved with, also those of another user's library.
    if (auto *item = qobject_cast<KPIconNode *>(iconItemForId(iconId))) {
        const QImage image = item->image();
        if (!image.isNull())
            return image;
    }
    if (auto *retired = qobject_cast<KPIconNode *>(_retiredIconItems.value(iconId).get())) {
        const QImage image = retired->image();
        if (!image.isNull())
            return image;
    }
    KPDocumentIconsStorage *library = KPDocumentIconsStorage::installed();
    return library ? library->iconForName(iconId) : QImage();
}
