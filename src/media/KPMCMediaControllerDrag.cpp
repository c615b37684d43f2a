/*
 * Carries catalog items and local files between the categories, the thumbnail grid, the clipboard
 * and drags. Outgoing items are packed by mimeDataForItem, which identifies an item by its unique
 * id; incoming data is resolved back through that id in the storage, or read as local file URLs.
 * Drop handling comes in two steps, a validation that picks the action and an accept that changes
 * the catalog, and the accept step for categories relies on the validation having run. Dropped and
 * pasted items both go through addItemToCategory, and changes to a category's contents are
 * followed by update().
 */
#include "media/KPMCMediaController.h"

#include "views/KPLocalPasteboardTypes.h"

#include <QBuffer>
#include <QClipboard>
#include <QDrag>
#include <QGuiApplication>
#include <QImageWriter>
#include <QMimeData>
#include <QUrl>

namespace {
namespace mcmediadragdetail {

    QString itemIdOf(const QMimeData *mime)
    {
        return mime ? QString::fromUtf8(mime->data(KPPasteboardTypes::KPMCItemPboardType))
                    : QString();
    }

    bool hasCatalogItem(const QMimeData *mime)
    {
        return mime && mime->hasFormat(KPPasteboardTypes::KPMCItemPboardType);
    }

    // Remote URLs are skipped, so a mix of one web link and two files yields two paths; null data
    // or data without URLs yields an empty list.
    QStringList localFiles(const QMimeData *mime)
    {
        QStringList paths;
        if (!mime || !mime->hasUrls())
            return paths;
        for (const QUrl &url : mime->urls())
            if (url.isLocalFile())
                paths.append(url.toLocalFile());
        return paths;
    }

    // Follows one level of link to the picture behind it. A link whose target is gone gives a null
    // pointer, the cast then fails, and the result is a null image rather than a crash.
    QImage pictureOf(const KPMCItem::Ptr &item)
    {
        KPMCItem::Ptr picture = item;
        if (auto *link = dynamic_cast<KPMCLink *>(item.get()))
            picture = link->representedItem();
        auto *image = dynamic_cast<KPMCImage *>(picture.get());
        return image ? image->image() : QImage();
    }

    // Items are compared by id, not by pointer. Null matches nothing, not even another null.
    bool sameId(const KPMCItem::Ptr &a, const KPMCItem::Ptr &b)
    {
        return a && b && a->uniqueId() == b->uniqueId();
    }

    // The buffer writes straight into the byte array; a failed write returns an empty array
    // instead of a partial file.
    QByteArray encoded(const QImage &image, const char *format)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, format);
        return writer.write(image) ? bytes : QByteArray();
    }

} // namespace mcmediadragdetail
} // namespace

using namespace mcmediadragdetail;

// The caller owns the result, which is null for a null item. The promised form names two image
// types without encoding a picture here; gridImageViewProvideDataForType answers to the same two
// names, so the two lists must stay in step.
QMimeData *KPMCMediaController::mimeDataForItem(const KPMCItem::Ptr &item, bool promised)
{
    if (!item)
        return nullptr;
    QMimeData *mime = promised ? new KPGridPromisedMimeData(
                          _mediaView, { QStringLiteral("image/tiff"), QStringLiteral("image/png") })
                               : new QMimeData;
    mime->setData(KPPasteboardTypes::KPMCItemPboardType, item->uniqueId().toUtf8());
    mime->setData(KPPasteboardTypes::KPMCItemNamePboardType, item->name().toUtf8());
    if (item->isImage() && !item->filePath().isEmpty())
        mime->setUrls({ QUrl::fromLocalFile(item->filePath()) });
    return mime;
}

bool KPMCMediaController::isItemDrag(const QMimeData *mime, const QObject *source) const
{
    if (!hasCatalogItem(mime))
        return false;
    // Without a source object the catalog format alone decides; gridImageViewValidateDrop passes
    // null this way for the pane's own grid.
    if (!source)
        return true;
    // A drag from any catalog pane's thumbnails carries its item.
    const auto *promised = qobject_cast<const KPGridPromisedMimeData *>(mime);
    // The source may be a child widget of a grid, so its direct parent is checked as well.
    return promised || qobject_cast<const KPGridImageView *>(source)
        || (source->parent() && qobject_cast<const KPGridImageView *>(source->parent()));
}

Qt::DropAction KPMCMediaController::validateDropOnCategory(
    const KPMCItem::Ptr &target, const QMimeData *mime, const QObject *source, bool betweenRows)
{
    if (!target || betweenRows || !mime)
        return Qt::IgnoreAction;
    if (sameId(target, _storage->recentFolder()) || sameId(target, _storage->searchFolder()))
        return Qt::IgnoreAction;
    const bool favorites = sameId(target, _storage->favoritesFolder());
    if (isItemDrag(mime, source)) {
        const KPMCItem::Ptr dragged = _storage->itemForId(itemIdOf(mime));
        // Folders can't be dragged into categories, and an item already in the target has nothing
        // to gain from the drop.
        if (!dragged || dragged->isFolder() || dragged->parentId() == target->uniqueId())
            return Qt::IgnoreAction;
        // A link is judged by what it stands for. If picture P lives in category A and B holds a
        // link to it, dragging that link onto A is refused because P is already there, while
        // dropping it on a third category gives LinkAction.
        if (auto *link = dynamic_cast<KPMCLink *>(dragged.get())) {
            const KPMCItem::Ptr represented = link->representedItem();
            if (!represented || represented->isFolder()
                || represented->parentId() == target->uniqueId())
                return Qt::IgnoreAction;
        }
        // The action mirrors addItemToCategory: Favourites takes the item, other categories
        // receive a new link.
        return favorites ? Qt::CopyAction : Qt::LinkAction;
    }
    if (favorites || (target->isUserItem() && target->isSystemFolder()))
        return Qt::IgnoreAction;
    return localFiles(mime).isEmpty() ? Qt::IgnoreAction : Qt::LinkAction;
}

// Checks neither for the recent and search folders nor for duplicates, so validateDropOnCategory
// must have approved the target first.
bool KPMCMediaController::acceptDropOnCategory(
    const KPMCItem::Ptr &target, const QMimeData *mime, Qt::DropActions actions)
{
    if (!target || !mime)
        return false;
    // The item format is tested before the files because mimeDataForItem can add the picture's own
    // file URL; taken as a file, the same picture would be linked a second time.
    if (hasCatalogItem(mime)) {
        const KPMCItem::Ptr dragged = _storage->itemForId(itemIdOf(mime));
        if (target->isFolder() && dragged) {
            addItemToCategory(target, dragged);
            update();
        }
        return true;
    }
    const QStringList paths = localFiles(mime);
    if (paths.isEmpty() || !(actions & Qt::LinkAction))
        return false;
    // A path the storage gives no item for is skipped and the remaining ones are still added; the
    // pane is updated once, after the loop.
    for (const QString &path : paths)
        if (const KPMCItem::Ptr item = _storage->addLinkToFile(path))
            target->addSubitem(item);
    update();
    return true;
}

Qt::DropAction KPMCMediaController::gridImageViewValidateDrop(
    KPGridImageView *view, const QMimeData *mime, Qt::DropActions, int)
{
    return validateDropOnCategory(
        currentCategory(), mime, view == _mediaView ? nullptr : view, false);
}

// Takes files only: data with a catalog item is refused even when it also has file URLs. The
// validation is repeated here since acceptDropOnCategory doesn't do it.
bool KPMCMediaController::gridImageViewAcceptDrop(
    KPGridImageView *, const QMimeData *mime, Qt::DropActions actions, int)
{
    const KPMCItem::Ptr category = currentCategory();
    if (!category || hasCatalogItem(mime) || localFiles(mime).isEmpty()
        || !(actions & Qt::LinkAction))
        return false;
    if (validateDropOnCategory(category, mime, nullptr, false) == Qt::IgnoreAction)
        return false;
    return acceptDropOnCategory(category, mime, actions);
}

// Encodes the first selected picture on request. No selection, no picture or another type gives
// empty data.
QByteArray KPMCMediaController::gridImageViewProvideDataForType(
    KPGridImageView *view, const QString &type)
{
    const QList<int> selected = view ? view->sortedSelectedIndexes() : QList<int>();
    if (selected.isEmpty())
        return {};
    const QImage image = imageForActiveItemIndex(selected.first());
    if (image.isNull())
        return {};
    if (type == QLatin1String("image/tiff"))
        return encoded(image, "tiff");
    if (type == QLatin1String("image/png"))
        return encoded(image, "png");
    return {};
}

// Fetching a picture has a side effect: an item whose image loads is added to the recent ones.
// Code that must not touch that list uses pictureOf directly, as copy() does.
QImage KPMCMediaController::imageForActiveItemIndex(int index)
{
    const KPMCItem::Ptr item = activeItemAtIndex(index);
    if (!item || !item->isImage())
        return {};
    const QImage image = pictureOf(item);
    if (!image.isNull())
        _storage->addToRecent(item);
    return image;
}

void KPMCMediaController::addItemToCategory(
    const KPMCItem::Ptr &category, const KPMCItem::Ptr &item)
{
    if (sameId(category, _storage->favoritesFolder())) {
        _storage->addToFavorites(item);
    } else if (const KPMCItem::Ptr link = _storage->addLinkToItem(item)) {
        // addSubitem reports no result here, so the link's parent id tells whether it was taken.
        // If the category already has a link to P, the new link keeps a different parent and is
        // removed, or it would stay in the storage outside the category.
        category->addSubitem(link);
        // The category already holds a link to that item.
        if (link->parentId() != category->uniqueId())
            _storage->removeItem(link);
    }
}

void KPMCMediaController::startDrag(int index)
{
    const KPMCItem::Ptr item = activeItemAtIndex(index);
    if (!item || !_mediaView)
        return;
    auto *drag = new QDrag(_mediaView);
    // The drag takes ownership of the mime data.
    drag->setMimeData(mimeDataForItem(item, true));
    // An index without a cell, or a cell with a null picture, still drags, just without a pixmap
    // of its own.
    if (KPThumbnailCell *cell = _mediaView->cellAtIndex(index)) {
        const QImage picture = cell->dragImageWithFrame(
            KPThumbnailCell::imageSquare(_mediaView->rectAtItemIndex(index)));
        if (!picture.isNull())
            drag->setPixmap(QPixmap::fromImage(picture));
    }
    drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
}

// Copy and paste -------------------------------------------------------------------------------

void KPMCMediaController::copy()
{
    const KPMCItem::Ptr item = lastSelectedThumbnail();
    if (!item)
        return;
    QMimeData *mime = mimeDataForItem(item, false);
    // Empties the file URLs set by mimeDataForItem, so a paste elsewhere gets the picture and not
    // its file. Within the catalog the item id is enough.
    mime->setUrls({});
    if (item->isImage()) {
        const QImage image = pictureOf(item);
        if (!image.isNull())
            mime->setImageData(image);
    }
    QGuiApplication::clipboard()->setMimeData(mime);
}

void KPMCMediaController::cut()
{
    copy();
    deleteSelected();
}

// The list of shared pointers keeps the items alive while they are removed, and the view is
// refreshed once at the end.
void KPMCMediaController::deleteSelected()
{
    for (const KPMCItem::Ptr &item : selectedThumbnails())
        _storage->removeItem(item);
    update();
}

bool KPMCMediaController::canPaste()
{
    // What paste refuses is not offered: the search results are the
    // search's own, and files pasted into Favourites would belong to no
    // category and be lost when the catalog is written.
    const KPMCItem::Ptr category = currentCategory();
    if (!category || sameId(category, _storage->recentFolder())
        || sameId(category, _storage->searchFolder()))
        return false;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // A catalog item on the clipboard decides alone: if its id no longer resolves, or it is a
    // folder, the answer is no and files aren't considered.
    if (hasCatalogItem(mime)) {
        const KPMCItem::Ptr item = _storage->itemForId(itemIdOf(mime));
        return item && !item->isFolder();
    }
    return !sameId(category, _storage->favoritesFolder()) && !localFiles(mime).isEmpty();
}

// Repeats the conditions of canPaste, so a call without asking first changes nothing when pasting
// isn't possible. Keep the two in step, or the command is offered and then does nothing.
void KPMCMediaController::paste()
{
    const KPMCItem::Ptr category = currentCategory();
    if (!category || sameId(category, _storage->recentFolder())
        || sameId(category, _storage->searchFolder()))
        return;
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (hasCatalogItem(mime)) {
        const KPMCItem::Ptr item = _storage->itemForId(itemIdOf(mime));
        if (!item || item->isFolder())
            return;
        addItemToCategory(category, item);
        update();
        return;
    }
    const QStringList paths = localFiles(mime);
    if (paths.isEmpty() || sameId(category, _storage->favoritesFolder()))
        return;
    for (const QString &path : paths)
        if (const KPMCItem::Ptr item = _storage->addLinkToFile(path))
            category->addSubitem(item);
    update();
}
