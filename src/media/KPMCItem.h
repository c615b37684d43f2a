#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class KPMCStorage;

// One entry of the media catalog: a category, a picture, another media
// file, a link to another entry, a smart folder (Recent, Favourites,
// Search) or a folder of the file system the user connected. Items carry
// their attributes ("Name", "Keywords", "Order", "FileName", ...), resolve
// their file (inside their package for factory items), order themselves
// among their siblings and make previews and thumbnails.
//
//     KPMCItem::Ptr item = storage.itemForId(id);
//     QImage thumb = item->thumbnailImage();      // 128 × 128 at most, cached
//
// Items belong to the main thread. A thumbnail is made elsewhere from a
// ThumbnailRequest taken on the main thread, so no other thread reads an
// item's attributes.
class KPMCItem : public std::enable_shared_from_this<KPMCItem>
{
public:
    using Ptr = std::shared_ptr<KPMCItem>;
    enum class Kind { Item, Folder, SmartFolder, SystemFolder, Link, Image, Media };
    static constexpr qint64 defaultOrder = 2147483647;
    static const QSize thumbnailSize; // 128 × 128

    // What making a thumbnail needs, copied out of the item.
    struct ThumbnailRequest
    {
        QString key; // the cache key; empty: the item has no thumbnail
        QString filePath; // the picture
        QString thumbnailPath; // a ready-made thumbnail, preferred
        QString mediaType; // for media items: their shared icon
        bool missing = false; // the file has gone: a placeholder is shown
    };

    // Makes the item of a record ("Type", "Parent", "Attributes",
    // "UserItem"); null for a type no kind bears.
    static Ptr itemWithId(
        KPMCStorage *storage, const QString &uid, const QVariantMap &record, const QString &bundle);
    static Ptr makeItem(KPMCStorage *storage, Kind kind, const QString &uid,
        const QVariantMap &attributes = {}, const QString &parentId = {},
        const QString &bundle = {});
    virtual ~KPMCItem();

    virtual Kind kind() const { return Kind::Item; }
    KPMCStorage *storage() const { return _storage; }

    QString uniqueId() const { return _uid; }
    QString parentId() const { return _parentID; }
    void setParentId(const QString &parentId) { _parentID = parentId; }
    Ptr parent() const;
    // The package folder the item came from; empty for user and root items.
    QString bundle() const { return _bundle; }

    virtual QVariant attribute(const QString &key) const;
    virtual QVariantMap attributes() const;
    virtual void setAttribute(const QString &key, const QVariant &value);
    virtual void setAttributes(const QVariantMap &attributes);
    // The item's own attributes, as its record keeps them.
    QVariantMap ownAttributes() const { return _attributes; }

    QString name() const { return attribute(QStringLiteral("Name")).toString(); }
    void setName(const QString &name) { setAttribute(QStringLiteral("Name"), name); }
    qint64 order() const;
    void setOrder(qint64 order) { setAttribute(QStringLiteral("Order"), order); }

    bool isUserItem() const { return _userItem; }
    void setUserItem(bool user) { _userItem = user; }
    bool isReadOnly() const { return _readOnly; }
    void setReadOnly(bool readOnly) { _readOnly = readOnly; }
    // A user item whose file (or folder, or represented item) is not there,
    // as on a drive not mounted: kept, shown as missing, written back as it was.
    bool isMissing() const { return _missing; }
    void setMissing(bool missing) { _missing = missing; }

    // By order, then by name (case-sensitive): negative, 0 or positive.
    int compare(const KPMCItem &other) const;
    static bool lessThan(const Ptr &a, const Ptr &b) { return a->compare(*b) < 0; }

    virtual bool isExternalItem() const { return _bundle.isEmpty(); }
    // The "FileName" attribute, resolved inside the package for its items.
    virtual QString filePath() const;
    void setFilePath(const QString &path) { setAttribute(QStringLiteral("FileName"), path); }
    bool descendantOf(const KPMCItem *item) const;

    virtual bool isFolder() const { return false; }
    virtual bool isSystemFolder() const { return false; }
    virtual bool isLink() const { return false; }
    virtual bool isImage() const { return false; }

    // The names of the application images a folder shows closed and open.
    virtual QString iconName() const { return {}; }
    virtual QString altIconName() const { return iconName(); }

    virtual QList<Ptr> subitems() { return {}; }
    virtual bool hasFolderInSubitems() { return false; }
    virtual void addSubitem(const Ptr &) { }
    virtual void removeSubitem(const Ptr &) { }
    virtual void removeAllSubitems() { }

    virtual QImage previewWithSize(QSize) { return {}; }
    virtual ThumbnailRequest thumbnailRequest() const { return {}; }
    // Made here when not cached; main thread (other threads use makeThumbnail).
    QImage thumbnailImage();
    virtual bool isThumbnailLoaded() const;
    // Makes (and caches) the thumbnail of a request; any thread.
    static QImage makeThumbnail(KPMCStorage *storage, const ThumbnailRequest &request);
    // The preview of a picture at a size (the rules of the catalog: small
    // pictures as they are, others reduced with their proportions).
    static QImage previewOfImage(const QImage &image, QSize size);

    KPMCItem(KPMCStorage *storage, const QString &uid, const QVariantMap &attributes,
        const QString &parentId, const QString &bundle);

protected:
    QString resolveInBundle(const QString &bundle, const QString &name) const;

    QString _uid;
    QString _parentID;
    QString _bundle;
    QVariantMap _attributes;
    bool _userItem = false;
    bool _readOnly = false;
    bool _missing = false;
    KPMCStorage *_storage = nullptr;
};

// A category: its children are the items whose parent is it.
class KPMCFolder : public KPMCItem
{
public:
    using KPMCItem::KPMCItem;
    Kind kind() const override { return Kind::Folder; }
    bool isFolder() const override { return true; }
    QString iconName() const override;
    QString altIconName() const override;
    QList<Ptr> subitems() override;
    bool hasFolderInSubitems() override;
    void addSubitem(const Ptr &item) override;
    void removeSubitem(const Ptr &item) override;
    void removeAllSubitems() override;
    // Puts the item at the index (-1: the end) among the children, numbering
    // the children around it; refuses a second link to the same item.
    virtual void insertSubitem(const Ptr &item, qint64 index);
};

// Recent, Favourites and Search: a list of their own, not parented to them.
class KPMCSmartFolder : public KPMCFolder
{
public:
    using KPMCFolder::KPMCFolder;
    Kind kind() const override { return Kind::SmartFolder; }
    QList<Ptr> subitems() override { return _subitems; }
    bool hasFolderInSubitems() override;
    void addSubitem(const Ptr &item) override { _subitems.append(item); }
    void removeSubitem(const Ptr &item) override;
    void removeAllSubitems() override { _subitems.clear(); }
    void insertSubitem(const Ptr &item, qint64 index) override;
    void addSubitems(const QList<Ptr> &items) { _subitems.append(items); }
    bool containsItem(const QString &uid) const;

private:
    QList<Ptr> _subitems;
};

// A folder of the file system: its pictures (by the extension filter) and,
// when recursive, its subfolders become user items below it.
class KPMCSystemFolder : public KPMCFolder
{
public:
    using KPMCFolder::KPMCFolder;
    Kind kind() const override { return Kind::SystemFolder; }
    bool isSystemFolder() const override { return true; }
    QList<Ptr> subitems() override;
    bool hasFolderInSubitems() override;
    QStringList filterTypes() const;
    void setFilterTypes(const QStringList &types);
    bool isRecursiveLoading() const;
    void setRecursiveLoading(bool recursive);
    bool isLoaded() const;
    void setLoaded(bool loaded);
    // Reads the folder again: children whose files have gone leave, new
    // files and (when recursive) folders arrive. A folder that is not there
    // (a drive not mounted) keeps its children.
    void reloadSubitems();

private:
    // The (device, inode) pairs of the folders being read, so that a
    // symbolic link back up the tree is not followed again.
    void reload(QSet<QPair<quint64, quint64>> &visited);
    bool _reloading = false;
};

class KPMCLink : public KPMCItem
{
public:
    using KPMCItem::KPMCItem;
    Kind kind() const override { return Kind::Link; }
    bool isLink() const override { return true; }
    Ptr representedItem() const;
    void setRepresentedItem(const Ptr &item);
    QVariant attribute(const QString &key) const override;
    QVariantMap attributes() const override;
    void setAttribute(const QString &key, const QVariant &value) override;
    void setAttributes(const QVariantMap &attributes) override;
    bool isExternalItem() const override;
    QString filePath() const override;
    bool isFolder() const override;
    bool isImage() const override;
    QImage previewWithSize(QSize size) override;
    ThumbnailRequest thumbnailRequest() const override;
    bool isThumbnailLoaded() const override;
};

class KPMCImage : public KPMCItem
{
public:
    using KPMCItem::KPMCItem;
    Kind kind() const override { return Kind::Image; }
    bool isImage() const override { return true; }
    // The picture, decoded within the reading limits; null (and the item
    // marked broken for good) when it cannot be read.
    QImage image();
    QImage previewWithSize(QSize size) override;
    QString thumbnailPath() const;
    ThumbnailRequest thumbnailRequest() const override;
    bool isBroken() const { return _brokenItem; }
    // For good: a picture that failed once is not read again.
    void markBroken();

private:
    bool _brokenItem = false;
};

class KPMCMedia : public KPMCItem
{
public:
    using KPMCItem::KPMCItem;
    Kind kind() const override { return Kind::Media; }
    QImage previewWithSize(QSize size) override;
    ThumbnailRequest thumbnailRequest() const override;
    bool isThumbnailLoaded() const override { return true; }
    static QImage mediaPreview(const QString &mediaType, QSize size);
};

// The bounded in-memory cache of thumbnails: at most limit + 1 entries,
// the oldest stored leaving first; storing a key again makes it the newest.
// The limit is 1000, or 3000 on a host with a single processor. Locked: the
// thumbnail loader stores into it from its thread.
class KPMCCache
{
public:
    // The processors the host has (configured, not only those online).
    static int countProcessors();
    static quint32 limitForProcessorCount(int processors);
    // Limited for this host.
    explicit KPMCCache(const QString &path);
    KPMCCache(const QString &path, quint32 limit);
    void saveInCacheObject(const QImage &object, const QString &key, int schema = 0);
    QImage cachedObjectForKey(const QString &key) const;
    bool containsKey(const QString &key) const;
    int count() const;
    void optimize() { }
    void close();
    QString path() const { return _path; }
    quint32 limit() const { return _pItemsLimit; }

private:
    QHash<QString, QImage> _kpmcache;
    QList<QString> _order;
    QString _path;
    quint32 _pItemsLimit;
    mutable QMutex _lock;
};
