/*
 * Catalog entries are kept as attribute maps with a parent id, and relations between them are
 * looked up in the storage by id rather than held as pointers. Folders order their children
 * through the Order attribute, connected folders mirror a directory on disk, and links pass most
 * questions on to the item they stand for. For thumbnails an item first describes what is needed
 * in a request of plain strings; makeThumbnail() then works from that request alone, so it can run
 * on another thread without touching the item. The finished pictures go into a cache guarded by a
 * mutex, which drops the oldest saved entry when it is over its limit.
 */
#include "media/KPMCItem.h"

#include "media/KPMCImageReading.h"
#include "media/KPMCStorage.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QtDebug>
#include <algorithm>
#include <cmath>
#include <sys/stat.h>
#include <unistd.h>

namespace {
namespace mcitemdetail {

    const QString kName = QStringLiteral("Name");
    const QString kOrder = QStringLiteral("Order");
    const QString kFileName = QStringLiteral("FileName");
    const QString kTarget = QStringLiteral("Target");
    const QString kFileTypes = QStringLiteral("FileTypes");
    const QString kRecursive = QStringLiteral("Recursive");
    const QString kLoadedSubs = QStringLiteral("LoadedSubs");
    // Pictures this large on a side are drawn scaled into the exact size.
    constexpr int largePictureSide = 5000;

    // Items that are not both links do not match. The target is one of the keys a link answers
    // from its own map, so the comparison does not reach the represented items.
    bool sameLinkTarget(const KPMCItem::Ptr &a, const KPMCItem::Ptr &b)
    {
        const auto *la = dynamic_cast<const KPMCLink *>(a.get());
        const auto *lb = dynamic_cast<const KPMCLink *>(b.get());
        return la && lb && la->attribute(kTarget).toString() == lb->attribute(kTarget).toString();
    }

    // The image drawn into exactly that size, fitted and centred.
    QImage scaledDrawing(const QImage &image, QSize size)
    {
        if (image.isNull() || size.isEmpty())
            return {};
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The smaller factor keeps the whole picture visible. A 6000 x 3000 image in 128 x 128
        // gets 128 / 6000, is drawn 128 x 64 and starts 32 pixels down, with transparent bands
        // above and below.
        const float factor = std::min(float(size.width()) / float(image.width()),
            float(size.height()) / float(image.height()));
        const QSizeF drawn(image.width() * factor, image.height() * factor);
        const QRectF target(
            QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2),
            drawn);
        painter.drawImage(target, image);
        return canvas;
    }

    // Device and inode together name a directory whatever path leads to it. stat() follows
    // symbolic links, so a link to a folder and the folder itself give the same pair, which is
    // what lets reload() notice a loop.
    bool folderIdentity(const QString &path, QPair<quint64, quint64> *identity)
    {
        struct stat info;
        if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode))
            return false;
        *identity = { quint64(info.st_dev), quint64(info.st_ino) };
        return true;
    }

} // namespace mcitemdetail
} // namespace

using namespace mcitemdetail;

const QSize KPMCItem::thumbnailSize(128, 128);

// An empty id is replaced by a fresh one. The attributes are stored directly, so building an item
// sends no change notice to the storage.
KPMCItem::KPMCItem(KPMCStorage *storage, const QString &uid, const QVariantMap &attributes,
    const QString &parentId, const QString &bundle)
    : _uid(uid.isEmpty() ? KPMCStorage::uniqueId() : uid)
    , _parentID(parentId)
    , _bundle(bundle)
    , _attributes(attributes)
    , _storage(storage)
{
}

KPMCItem::~KPMCItem() = default;

KPMCItem::Ptr KPMCItem::makeItem(KPMCStorage *storage, Kind kind, const QString &uid,
    const QVariantMap &attributes, const QString &parentId, const QString &bundle)
{
    switch (kind) {
    case Kind::Folder:
        return std::make_shared<KPMCFolder>(storage, uid, attributes, parentId, bundle);
    case Kind::SmartFolder:
        return std::make_shared<KPMCSmartFolder>(storage, uid, attributes, parentId, bundle);
    case Kind::SystemFolder:
        return std::make_shared<KPMCSystemFolder>(storage, uid, attributes, parentId, bundle);
    case Kind::Link:
        return std::make_shared<KPMCLink>(storage, uid, attributes, parentId, bundle);
    case Kind::Image:
        return std::make_shared<KPMCImage>(storage, uid, attributes, parentId, bundle);
    case Kind::Media:
        return std::make_shared<KPMCMedia>(storage, uid, attributes, parentId, bundle);
    case Kind::Item:
        break;
    }
    return std::make_shared<KPMCItem>(storage, uid, attributes, parentId, bundle);
}

KPMCItem::Ptr KPMCItem::itemWithId(
    KPMCStorage *storage, const QString &uid, const QVariantMap &record, const QString &bundle)
{
    bool known = false;
    const Kind kind
        = KPMCStorage::itemKindForType(record.value(QStringLiteral("Type")).toString(), &known);
    // A record of unknown type or without an id yields null, so callers must expect that. Falling
    // through to the constructor with an empty id would give the item a new identity.
    if (!known || uid.isEmpty())
        return nullptr;
    Ptr item = makeItem(storage, kind, uid, record.value(QStringLiteral("Attributes")).toMap(),
        record.value(QStringLiteral("Parent")).toString(), bundle);
    item->setUserItem(record.value(QStringLiteral("UserItem")).toBool());
    return item;
}

KPMCItem::Ptr KPMCItem::parent() const
{
    // The parent is looked up anew at each call, so a changed parent id takes effect at once. Null
    // means a top-level item, no storage, or an id the storage does not know.
    return _parentID.isEmpty() || !_storage ? nullptr : _storage->itemForId(_parentID);
}

QVariant KPMCItem::attribute(const QString &key) const
{
    return _attributes.value(key);
}

QVariantMap KPMCItem::attributes() const
{
    return _attributes;
}

void KPMCItem::setAttribute(const QString &key, const QVariant &value)
{
    // An invalid value is ignored, so a key cannot be removed this way.
    if (!value.isValid())
        return;
    _attributes.insert(key, value);
    if (_storage)
        _storage->notifiedOfItemPropertyChange(this, key, value);
}

void KPMCItem::setAttributes(const QVariantMap &attributes)
{
    // The map is merged in: keys it does not mention keep their values, and the storage is told of
    // each one separately.
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        setAttribute(it.key(), it.value());
}

qint64 KPMCItem::order() const
{
    const QVariant value = attribute(kOrder);
    bool ok = false;
    const qint64 order = value.toLongLong(&ok);
    // A missing or non-numeric order counts as defaultOrder, so the item still has a definite
    // place when sorted.
    return value.isValid() && ok ? order : defaultOrder;
}

int KPMCItem::compare(const KPMCItem &other) const
{
    const qint64 a = order();
    const qint64 b = other.order();
    // The orders are compared rather than subtracted, since a difference of two 64-bit values
    // could overflow or lose its sign in an int. Equal orders fall back to the name, with case
    // counting.
    if (a != b)
        return a < b ? -1 : 1;
    return name().compare(other.name(), Qt::CaseSensitive);
}

QString KPMCItem::resolveInBundle(const QString &bundle, const QString &name) const
{
    if (name.isEmpty())
        return {};
    // Cleaning the path resolves any ".." before the prefix test. For the package /a/cat the name
    // "../x.png" becomes /a/x.png and is refused; the slash in the prefix also keeps out a
    // neighbour such as /a/cat2/x.png.
    const QString root = QDir(bundle).absolutePath();
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    // A record naming a file outside its package names nothing.
    if (!path.startsWith(root + QLatin1Char('/')) || !QFileInfo(path).isFile())
        return {};
    return path;
}

QString KPMCItem::filePath() const
{
    const QString name = _attributes.value(kFileName).toString();
    // Without a package the name is returned as it stands, and unlike the packaged case the file
    // is not checked to exist.
    return _bundle.isEmpty() ? name : resolveInBundle(_bundle, name);
}

bool KPMCItem::descendantOf(const KPMCItem *item) const
{
    if (!item || !_storage)
        return false;
    Ptr parent = this->parent();
    // The depth limit ends the walk even if the parent ids form a ring. The item itself does not
    // count as its own descendant unless such a ring leads back to it.
    for (int depth = 0; parent && depth < 10000; ++depth) {
        if (parent->uniqueId() == item->uniqueId())
            return true;
        parent = parent->parent();
    }
    return false;
}

QImage KPMCItem::thumbnailImage()
{
    return makeThumbnail(_storage, thumbnailRequest());
}

bool KPMCItem::isThumbnailLoaded() const
{
    const ThumbnailRequest request = thumbnailRequest();
    return !request.key.isEmpty() && _storage && _storage->cacheContainsKey(request.key);
}

QImage KPMCItem::previewOfImage(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    const int w = image.width();
    const int h = image.height();
    if (w >= largePictureSide || h >= largePictureSide)
        return scaledDrawing(image, size);
    const int W = size.width();
    const int H = size.height();
    // A picture whose sides both fit within the height is returned as it is, so small pictures are
    // not enlarged.
    if (H >= h && H >= w)
        return image;
    // The longer side takes the full length and the other follows in proportion. For 300 x 200 in
    // 128 x 128, tw is 128 and th is 85.33, rounded up to 86; the smaller factor, 128 / 300, then
    // gives 128 x 85.
    double tw = h > w ? double(w) / h * W : W;
    double th = h > w ? H : double(h) / w * H;
    tw = std::clamp(std::ceil(tw), 1.0, double(W));
    th = std::clamp(std::ceil(th), 1.0, double(H));
    const double scale = std::min({ tw / w, th / h, 1.0 });
    const QSize target(qMax(1, int(std::lround(w * scale))), qMax(1, int(std::lround(h * scale))));
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage KPMCItem::makeThumbnail(KPMCStorage *storage, const ThumbnailRequest &request)
{
    if (request.key.isEmpty() || !storage)
        return {};
    // The sources are tried from cheapest to dearest: the cache, the shared media icon, a
    // ready-made thumbnail file, then the picture itself. Each success is saved under the
    // request's key, so the next call ends here.
    QImage cached = storage->cachedObjectForKey(request.key);
    if (!cached.isNull())
        return cached;
    if (!request.mediaType.isEmpty()) {
        const QImage preview = KPMCMedia::mediaPreview(request.mediaType, thumbnailSize);
        storage->saveInCacheObject(preview, request.key, 0);
        return preview;
    }
    // A ready-made thumbnail that cannot be read is no failure; the code goes on to the full
    // picture.
    if (!request.thumbnailPath.isEmpty()) {
        const QImage ready = KPMCImageReading::readFile(request.thumbnailPath, thumbnailSize);
        if (!ready.isNull()) {
            storage->saveInCacheObject(ready, request.key, 0);
            return ready;
        }
    }
    if (request.filePath.isEmpty())
        return {};
    // Decoded already reduced: a large picture never lies in memory whole.
    const QSize original = QImageReader(request.filePath).size();
    QImage image = KPMCImageReading::readFile(request.filePath, thumbnailSize);
    if (image.isNull())
        return {};
    // The size declared in the file decides, because the decoded image is already reduced. A 6000
    // x 3000 picture is drawn centred on a full 128 x 128 canvas, while a 4000 x 2000 one stays a
    // bare 128 x 64. If the size cannot be told in advance, it is invalid and the second branch is
    // taken.
    if (original.width() >= largePictureSide || original.height() >= largePictureSide)
        image = scaledDrawing(image, thumbnailSize);
    else
        image = previewOfImage(image, thumbnailSize);
    storage->saveInCacheObject(image, request.key, 1);
    return image;
}

// Folders --------------------------------------------------------------------------------------

QString KPMCFolder::iconName() const
{
    const QString icon = attribute(QStringLiteral("Icon")).toString();
    // An icon set on the folder itself wins; the storage is asked for one when the attribute is
    // empty.
    return !icon.isEmpty() || !_storage ? icon : _storage->iconNameForItem(this);
}

QString KPMCFolder::altIconName() const
{
    const QString icon = attribute(QStringLiteral("IconAlt")).toString();
    return !icon.isEmpty() || !_storage ? icon : _storage->altIconNameForItem(this);
}

QList<KPMCItem::Ptr> KPMCFolder::subitems()
{
    return _storage ? _storage->itemsForParent(this) : QList<Ptr>();
}

bool KPMCFolder::hasFolderInSubitems()
{
    return _storage && _storage->hasFolderInItem(this);
}

void KPMCFolder::addSubitem(const Ptr &item)
{
    insertSubitem(item, -1);
}

void KPMCFolder::removeSubitem(const Ptr &item)
{
    if (_storage)
        _storage->removeItem(item);
}

void KPMCFolder::removeAllSubitems()
{
    // The list comes back by value, so removing children does not disturb the loop.
    for (const Ptr &child : subitems())
        removeSubitem(child);
}

// Adds an item or moves one already here, and renumbers the children around it. A negative index,
// or one at or past the end, appends.
void KPMCFolder::insertSubitem(const Ptr &item, qint64 index)
{
    if (!item || item.get() == this)
        return;
    const QString oldParent = item->parentId();
    QList<Ptr> children = subitems();
    if (item->isLink()) {
        // A folder holds one link per target: a second link to the same item is dropped silently.
        // Comparing ids lets the very same link through, so that it can still be moved.
        for (const Ptr &child : children)
            if (child->uniqueId() != item->uniqueId() && sameLinkTarget(child, item))
                return;
    }
    // The moved item is taken out first, so the index counts positions among the others. With A,
    // B, C, moving A to index 1 gives B order 0, A order 1 and C order 2.
    children.removeIf([&](const Ptr &child) { return child->uniqueId() == item->uniqueId(); });
    std::stable_sort(children.begin(), children.end(), &KPMCItem::lessThan);
    const qint64 count = children.size();
    const bool append = index < 0 || index >= count;
    if (append) {
        // Children without an order sort after any numbered item: number
        // them first, so that the new item really comes last.
        const bool unnumbered = std::any_of(children.cbegin(), children.cend(),
            [count](const Ptr &child) { return child->order() >= count; });
        // With three children ordered 0, 1 and 7, the 7 is not below the count of 3, so they
        // become 0, 1, 2 and the new item gets 3. Without this the 7 would sort after it.
        if (unnumbered)
            for (qint64 i = 0; i < count; ++i)
                if (children.at(i)->order() != i)
                    children.at(i)->setOrder(i);
        item->setOrder(count);
    } else {
        item->setOrder(index);
        for (qint64 i = 0; i < count; ++i) {
            // Children before the index keep their rank and the rest move up by one, leaving the
            // gap for the new item. Orders that are already right are not written again.
            const qint64 order = i < index ? i : i + 1;
            if (children.at(i)->order() != order)
                children.at(i)->setOrder(order);
        }
    }
    // The storage is told once the orders are settled. A move within the same folder is reported
    // too, with the same parent id given twice.
    if (oldParent != uniqueId()) {
        item->setParentId(uniqueId());
        if (_storage)
            _storage->notifiedOfItemChangeParent(item.get(), oldParent, uniqueId());
    } else if (_storage) {
        _storage->notifiedOfItemChangeParent(item.get(), oldParent, oldParent);
    }
}

// Smart folders --------------------------------------------------------------------------------

bool KPMCSmartFolder::hasFolderInSubitems()
{
    // A smart folder answers from the list it holds itself and does not ask the storage.
    return std::any_of(
        _subitems.cbegin(), _subitems.cend(), [](const Ptr &item) { return item->isFolder(); });
}

void KPMCSmartFolder::removeSubitem(const Ptr &item)
{
    // The item leaves this list and stays in the storage, unlike removal from an ordinary folder.
    if (item)
        _subitems.removeIf([&](const Ptr &held) { return held->uniqueId() == item->uniqueId(); });
}

void KPMCSmartFolder::insertSubitem(const Ptr &item, qint64 index)
{
    if (!item)
        return;
    // An index equal to the size is allowed and appends. The item's parent and order stay as they
    // are, and an item already held is inserted again, so a caller that wants no duplicates asks
    // containsItem() first.
    if (index < 0 || index > _subitems.size())
        index = _subitems.size();
    _subitems.insert(index, item);
}

bool KPMCSmartFolder::containsItem(const QString &uid) const
{
    return std::any_of(_subitems.cbegin(), _subitems.cend(),
        [&](const Ptr &item) { return item->uniqueId() == uid; });
}

// Connected folders ----------------------------------------------------------------------------

QList<KPMCItem::Ptr> KPMCSystemFolder::subitems()
{
    // The directory is read when the children are first wanted. If it is not there the loaded mark
    // stays off, and the next call tries again.
    if (!isLoaded())
        reloadSubitems();
    return KPMCFolder::subitems();
}

bool KPMCSystemFolder::hasFolderInSubitems()
{
    if (!isLoaded())
        reloadSubitems();
    return KPMCFolder::hasFolderInSubitems();
}

QStringList KPMCSystemFolder::filterTypes() const
{
    return attribute(kFileTypes).toStringList();
}

void KPMCSystemFolder::setFilterTypes(const QStringList &types)
{
    // A list of strings, as property lists keep it.
    setAttribute(kFileTypes, QVariant(QVariantList(types.cbegin(), types.cend())));
}

bool KPMCSystemFolder::isRecursiveLoading() const
{
    return attribute(kRecursive).toBool();
}

void KPMCSystemFolder::setRecursiveLoading(bool recursive)
{
    setAttribute(kRecursive, recursive);
}

bool KPMCSystemFolder::isLoaded() const
{
    return attribute(kLoadedSubs).toBool();
}

void KPMCSystemFolder::setLoaded(bool loaded)
{
    setAttribute(kLoadedSubs, loaded);
}

void KPMCSystemFolder::reloadSubitems()
{
    // One set is shared by the whole descent, so a directory reached by several paths is read once
    // per reload and a loop of symbolic links comes to an end.
    QSet<QPair<quint64, quint64>> visited;
    reload(visited);
}

void KPMCSystemFolder::reload(QSet<QPair<quint64, quint64>> &visited)
{
    // The flag makes a nested reload of this same folder return at once. Adding children below may
    // ask for the child list again while the loaded mark is still off, which would otherwise start
    // over.
    if (_reloading || !_storage)
        return;
    const QString path = attribute(kFileName).toString();
    QPair<quint64, quint64> identity;
    // A folder that is not there (a drive not mounted) keeps what it had.
    if (!folderIdentity(path, &identity) || visited.contains(identity))
        return;
    visited.insert(identity);
    // No path leaves the function between here and the reset at the end; a return added in between
    // would block later reloads of this folder.
    _reloading = true;
    const bool wasLoaded = isLoaded();
    const bool recursive = isRecursiveLoading();
    // The base version is called by name, because this class's own subitems() would try to load
    // first.
    QList<Ptr> children = KPMCFolder::subitems();
    for (const Ptr &child : children) {
        const QString childPath = child->attribute(kFileName).toString();
        const QFileInfo info(childPath);
        // Children that no longer match the disk go first: subfolders when loading is not
        // recursive or their directory is gone, and other entries when the file is gone or a
        // directory has taken its place. Subfolders that remain are reloaded in turn.
        if (auto *folder = dynamic_cast<KPMCSystemFolder *>(child.get())) {
            if (!recursive || !info.isDir())
                removeSubitem(child);
            else
                folder->reload(visited);
        } else if (!info.exists() || info.isDir()) {
            removeSubitem(child);
        }
    }
    // The list is fetched again after the removals, so a path just dropped does not count as known
    // and may be added afresh below.
    children = KPMCFolder::subitems();
    QSet<QString> known;
    for (const Ptr &child : children)
        known.insert(child->attribute(kFileName).toString());
    const QStringList types = filterTypes();
    const QFileInfoList entries
        = QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString entryPath = entry.absoluteFilePath();
        if (known.contains(entryPath))
            continue;
        if (entry.isDir()) {
            QPair<quint64, quint64> entryIdentity;
            // Checking the identity before creating a link keeps a directory already visited in
            // this reload from appearing again deeper down.
            if (!recursive || !folderIdentity(entryPath, &entryIdentity)
                || visited.contains(entryIdentity))
                continue;
            auto folder
                = std::dynamic_pointer_cast<KPMCSystemFolder>(_storage->addLinkToFolder(entryPath));
            if (!folder)
                continue;
            // These settings come before the nested reload, which reads them: the subfolder loads
            // recursively and takes over this folder's file types.
            folder->setReadOnly(true);
            folder->setRecursiveLoading(true);
            if (!types.isEmpty())
                folder->setFilterTypes(types);
            addSubitem(folder);
            folder->setAttribute(QStringLiteral("Icon"), QStringLiteral("mmcatalog_linkedfolder"));
            // On a first load new subfolders stay unread until their own children are asked for,
            // so opening a large tree costs one level. A later reload fills them at once.
            if (wasLoaded)
                folder->reload(visited);
        } else if (!types.isEmpty() && types.contains(entry.suffix())) {
            // Files are added by listed suffix, compared with case, so "jpg" does not match
            // photo.JPG. With an empty list no files are added, just subfolders when loading is
            // recursive.
            if (Ptr file = _storage->addLinkToFile(entryPath))
                addSubitem(file);
        }
    }
    setLoaded(true);
    _reloading = false;
}

// Links ----------------------------------------------------------------------------------------

KPMCItem::Ptr KPMCLink::representedItem() const
{
    // The target is read straight from the link's own map. The result is null when no target is
    // set or the storage does not know the id, and the methods below must allow for that.
    const QString target = _attributes.value(kTarget).toString();
    return target.isEmpty() || !_storage ? nullptr : _storage->itemForId(target);
}

void KPMCLink::setRepresentedItem(const Ptr &item)
{
    if (item && item->uniqueId() != _attributes.value(kTarget).toString())
        _attributes.insert(kTarget, item->uniqueId());
}

QVariant KPMCLink::attribute(const QString &key) const
{
    // Target and order belong to the link, so it has a place in its folder independent of the item
    // it stands for. Other keys are answered by that item, or by an invalid value when there is
    // none.
    if (key == kTarget || key == kOrder)
        return _attributes.value(key);
    const Ptr item = representedItem();
    return item ? item->attribute(key) : QVariant();
}

QVariantMap KPMCLink::attributes() const
{
    const Ptr item = representedItem();
    QVariantMap merged = item ? item->attributes() : QVariantMap();
    // The link's own entries are written last and win, so its Order replaces the one of the
    // represented item.
    for (auto it = _attributes.cbegin(); it != _attributes.cend(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

void KPMCLink::setAttribute(const QString &key, const QVariant &value)
{
    if (!value.isValid())
        return;
    // The link's own keys are stored without telling the storage. Other keys change the
    // represented item itself, and so show up in every link to it.
    if (key == kTarget || key == kOrder) {
        _attributes.insert(key, value);
        return;
    }
    if (const Ptr item = representedItem())
        item->setAttribute(key, value);
}

void KPMCLink::setAttributes(const QVariantMap &attributes)
{
    // Here the whole map is replaced, while the base version merges. The represented item is not
    // changed.
    _attributes = attributes;
}

bool KPMCLink::isExternalItem() const
{
    const Ptr item = representedItem();
    // An item without a package counts as external, and so does a link whose item cannot be found.
    return !item || item->bundle().isEmpty();
}

QString KPMCLink::filePath() const
{
    const Ptr item = representedItem();
    return item ? item->filePath() : QString();
}

bool KPMCLink::isFolder() const
{
    const Ptr item = representedItem();
    return item && item->isFolder();
}

bool KPMCLink::isImage() const
{
    const Ptr item = representedItem();
    return item && item->isImage();
}

QImage KPMCLink::previewWithSize(QSize size)
{
    const Ptr item = representedItem();
    return item ? item->previewWithSize(size) : QImage();
}

KPMCItem::ThumbnailRequest KPMCLink::thumbnailRequest() const
{
    const Ptr item = representedItem();
    ThumbnailRequest request;
    // The request is the represented item's own, key included, so a link and its item share one
    // cached thumbnail. The missing mark is set if either of them has it.
    if (item)
        request = item->thumbnailRequest();
    else
        request.missing = true;
    request.missing = request.missing || _missing;
    return request;
}

bool KPMCLink::isThumbnailLoaded() const
{
    const Ptr item = representedItem();
    return item && item->isThumbnailLoaded();
}

// Pictures and media ---------------------------------------------------------------------------

QImage KPMCImage::image()
{
    // Once a read has failed the file is not tried again through this object, which also keeps the
    // warning to one per item.
    if (_brokenItem)
        return {};
    QImage picture = KPMCImageReading::readFile(filePath());
    if (picture.isNull())
        markBroken();
    return picture;
}

void KPMCImage::markBroken()
{
    if (_brokenItem)
        return;
    _brokenItem = true;
    qWarning().noquote() << QStringLiteral("Broken image %1").arg(filePath());
}

QImage KPMCImage::previewWithSize(QSize size)
{
    return previewOfImage(image(), size);
}

QString KPMCImage::thumbnailPath() const
{
    const QString name = _attributes.value(QStringLiteral("Thumbnail")).toString();
    return _bundle.isEmpty() ? name : resolveInBundle(_bundle, name);
}

KPMCItem::ThumbnailRequest KPMCImage::thumbnailRequest() const
{
    ThumbnailRequest request;
    // The key is built from the item's id, so A1 gives A1_Thumbnail. The paths are resolved here,
    // while the item is at hand, since makeThumbnail() receives nothing but the request.
    request.key = QStringLiteral("%1_%2").arg(_uid, QStringLiteral("Thumbnail"));
    request.filePath = filePath();
    request.thumbnailPath = thumbnailPath();
    request.missing = _missing || _brokenItem;
    return request;
}

QImage KPMCMedia::mediaPreview(const QString &mediaType, QSize size)
{
    static const QHash<QString, QString> icons { { QStringLiteral("SOUND"),
                                                     QStringLiteral("mmcatalog_preview_sound") },
        { QStringLiteral("VIDEO"), QStringLiteral("mmcatalog_preview_movie") },
        { QStringLiteral("FLASH"), QStringLiteral("mmcatalog_preview_flash") },
        { QStringLiteral("OTHER"), QStringLiteral("mmcatalog_preview_other") } };
    const auto found = icons.constFind(mediaType);
    // Types are matched exactly, case included; one that is not in the table gives a null image
    // rather than the icon for OTHER.
    if (found == icons.constEnd() || size.isEmpty())
        return {};
    const QImage icon = KPMCStorage::iconForIconKey(*found);
    if (icon.isNull())
        return {};
    const double iw = icon.width();
    const double ih = icon.height();
    // The longer side fills the canvas, so small icons are enlarged. A 64 x 48 icon in 128 x 128
    // is drawn 128 x 96, starting 16 pixels down.
    const QSizeF drawn = ih > iw ? QSizeF(iw / ih * size.width(), size.height())
                                 : QSizeF(size.width(), ih / iw * size.height());
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPointF origin(std::ceil((size.width() - drawn.width()) / 2),
        std::ceil((size.height() - drawn.height()) / 2));
    painter.drawImage(QRectF(origin, drawn), icon);
    return canvas;
}

QImage KPMCMedia::previewWithSize(QSize size)
{
    return mediaPreview(attribute(QStringLiteral("MediaFileType")).toString(), size);
}

KPMCItem::ThumbnailRequest KPMCMedia::thumbnailRequest() const
{
    ThumbnailRequest request;
    const QString type = attribute(QStringLiteral("MediaFileType")).toString();
    // The key comes from the type and not from the item, so all sounds share the single entry
    // SOUND_Thumbnail.
    request.key = QStringLiteral("%1_%2").arg(type, QStringLiteral("Thumbnail"));
    request.mediaType = type;
    request.missing = _missing;
    return request;
}

// The thumbnail cache --------------------------------------------------------------------------

int KPMCCache::countProcessors()
{
    // sysconf() returns -1 when it cannot tell, which is raised to 1 here.
    return std::max(1L, sysconf(_SC_NPROCESSORS_CONF));
}

quint32 KPMCCache::limitForProcessorCount(int processors)
{
    // A single processor makes thumbnails slowly: keep three times as many.
    return processors < 2 ? 3000 : 1000;
}

KPMCCache::KPMCCache(const QString &path)
    : KPMCCache(path, limitForProcessorCount(countProcessors()))
{
}

KPMCCache::KPMCCache(const QString &path, quint32 limit)
    : _path(path)
    , _pItemsLimit(limit)
{
}

void KPMCCache::saveInCacheObject(const QImage &object, const QString &key, int)
{
    if (object.isNull() || key.isEmpty())
        return;
    // The map and the order list change together under the lock; each cached key stands in the
    // list once, oldest save first.
    QMutexLocker locker(&_lock);
    // Saving a key again makes it the newest and pushes nothing out. For a new key the size is
    // tested before the insertion, so with a limit of 1000 the count settles at 1001.
    if (_kpmcache.contains(key)) {
        _order.removeOne(key);
        _kpmcache.remove(key);
    } else if (quint32(_kpmcache.size()) > _pItemsLimit && !_order.isEmpty()) {
        _kpmcache.remove(_order.takeFirst());
    }
    _order.append(key);
    _kpmcache.insert(key, object);
}

QImage KPMCCache::cachedObjectForKey(const QString &key) const
{
    QMutexLocker locker(&_lock);
    // Reading does not refresh a key's place in the order, so entries leave by when they were
    // saved and not by when they were last used. An unknown key gives a null image.
    return _kpmcache.value(key);
}

bool KPMCCache::containsKey(const QString &key) const
{
    QMutexLocker locker(&_lock);
    return _kpmcache.contains(key);
}

int KPMCCache::count() const
{
    QMutexLocker locker(&_lock);
    return int(_kpmcache.size());
}

void KPMCCache::close()
{
    QMutexLocker locker(&_lock);
    // Both containers are emptied together, since a key left in the order list would later use up
    // an eviction without freeing anything. The cache can be filled again afterwards.
    _kpmcache.clear();
    _order.clear();
}
