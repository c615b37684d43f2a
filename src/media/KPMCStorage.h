#pragma once

#include "media/KPMCItem.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>

// The media catalog: the factory packages shipped with the program
// ("<resources>/Media/mmc/*.kpmc"), shared packages in the XDG data
// folders, and the user's part in "<XDG data>/Zentaly/mmc": their own
// packages, categories, linked files, connected folders, the attributes
// they changed on factory items, Recent and Favourites. Documents name an
// item "mmc:" followed by its id.
//
//     KPMCStorage &catalog = *KPMCStorage::sharedInstance();
//     for (const KPMCItem::Ptr &category : catalog.rootItems()) ...
//     catalog.addToRecent(item);
//
// The catalog loads on first use and writes the user's part when the
// application quits (every file replaced atomically). Main thread only,
// except makeThumbnail, the thumbnail cache and the search steps, which run
// on the pane's threads.
class KPMCStorage : public QObject
{
    Q_OBJECT

public:
    // Where the catalog lives; a test points these at a temporary tree.
    struct Folders
    {
        QString factory; // holds kpmcroot.plist, kpmcroot_attributes.plist, mmc/
        QStringList shared; // folders of shared packages
        QString user; // the user's folder
        QString cache; // the thumbnail cache folder
        QString fileTypes; // RefFileTypes.plist
        // Writes a property list atomically; a test may make it fail.
        std::function<bool(const QVariant &, const QString &)> writeFile;
        static Folders standard();
    };

    struct SearchContext
    {
        struct Entry
        {
            KPMCItem::Ptr item;
            QString text; // name and keywords, lower-cased
        };
        QList<Entry> items;
        QString keyword; // lower-cased
        qsizetype next = 0;
    };
    using SearchContextPtr = std::shared_ptr<SearchContext>;

    static const QString smartFoldersDidChangeNotification; // "KPMCSmartFoldersDidChange"
    static const QString storageWillResetNotification; // "KPMCStorageWillReset"
    static const QString storageDidResetNotification; // "KPMCStorageDidReset"
    static const QString storageDidChangeNotification; // "KPMCStorageDidChange"

    explicit KPMCStorage(Folders folders, QObject *parent = nullptr);
    ~KPMCStorage() override;

    // The program's catalog, made on first use; it writes itself at quit.
    static KPMCStorage *sharedInstance();
    static QString uniqueId();
    const Folders &folders() const { return _folders; }
    QString pathForUserStorage() const { return _folders.user; }
    QString pathForCacheFile(const QString &name) const;

    static KPMCItem::Kind itemKindForType(const QString &type, bool *known = nullptr);
    static QString itemTypeForItem(const KPMCItem &item);
    QStringList fileTypesForMediaType(const QString &type) const;
    static QString extensionsForFileTypes(const QStringList &types);
    static QStringList fileTypesForExtensions(const QString &text);
    static qint32 referenceTypeForMediaType(const QString &type);

    // Lookups (each loads the catalog first).
    KPMCItem::Ptr itemForId(const QString &uid);
    QList<KPMCItem::Ptr> rootItems() { return itemsForParent(nullptr); }
    // Sorted by the items' order, cached until a change purges it.
    QList<KPMCItem::Ptr> itemsForParent(const KPMCItem *folder);
    QList<KPMCItem::Ptr> allItems();
    QList<KPMCItem::Ptr> allLinks();
    QList<KPMCItem::Ptr> allLinksForItem(const KPMCItem *item);
    QList<KPMCItem::Ptr> userItems();
    bool hasFolderInItem(const KPMCItem *item);
    void addItem(const KPMCItem::Ptr &item);
    bool isLoaded() const { return _loaded; }

    // New user items (no parent: inserting them into a folder sets it).
    KPMCItem::Ptr addGroup();
    KPMCItem::Ptr addLinkToFolder(const QString &path);
    KPMCItem::Ptr addLinkToFile(const QString &path);
    KPMCItem::Ptr addLinkToItem(const KPMCItem::Ptr &item);
    // Only user items leave; a folder takes its children, an item its links.
    void removeItem(const KPMCItem::Ptr &item);
    void removeAllLinksToItem(const KPMCItem::Ptr &item);

    // From the items.
    void notifiedOfItemChangeParent(
        KPMCItem *item, const QString &oldParent, const QString &newParent);
    void notifiedOfItemPropertyChange(KPMCItem *item, const QString &key, const QVariant &value);

    // Smart folders; each change posts smartFoldersDidChangeNotification.
    std::shared_ptr<KPMCSmartFolder> recentFolder() const { return _recent; }
    std::shared_ptr<KPMCSmartFolder> favoritesFolder() const { return _favorites; }
    std::shared_ptr<KPMCSmartFolder> searchFolder() const { return _search; }
    void addToRecent(const KPMCItem::Ptr &item);
    void removeFromRecent(const KPMCItem::Ptr &item);
    void addToFavorites(const KPMCItem::Ptr &item);
    bool inFavorites(const KPMCItem::Ptr &item) const;
    void removeFromFavorites(const KPMCItem::Ptr &item);
    void addToSearchFolder(const KPMCItem::Ptr &item);
    void removeFromSearchFolder(const KPMCItem::Ptr &item);
    void cleanSearchFolder();

    // Search, one match per step: the context copies what it searches, so
    // a step may run on another thread.
    SearchContextPtr searchContextWithKeyword(
        const QString &keyword, const QList<KPMCItem::Ptr> *items = nullptr);
    static KPMCItem::Ptr searchNextForContext(const SearchContextPtr &context);

    // Application images by name ("mmcatalog_clipart", ...), cached.
    static QImage iconForIconKey(const QString &name);
    QString iconNameForItem(const KPMCItem *item) const;
    QString altIconNameForItem(const KPMCItem *item) const;

    // The thumbnail cache (locked; any thread).
    void saveInCacheObject(const QImage &object, const QString &key, int schema = 0);
    QImage cachedObjectForKey(const QString &key) const;
    bool cacheContainsKey(const QString &key) const;
    KPMCCache *cache() const;

    // Writes the user's part; replaces each file atomically.
    void flushStorage();
    void resetUserSection();
    void resetStorage();

    // Clip-art paths of documents from the Windows edition.
    QString kpUIDFromPCPath(const QString &path);
    QString pcPathFromKPUID(const QString &reference);
    QString mmcPathFromWindowsPath(const QString &path, const QString &separator = {});
    QString systemPathFromWindowsPath(const QString &path, const QString &separator = {});
    // The first picture, in the catalog's search order, whose file path
    // ends with or contains the fragment (case-insensitive, from the end).
    static KPMCItem::Ptr mmcImageItemWithPath(
        const QList<KPMCItem::Ptr> &items, const QString &fragment);
    // The items in a defined order: package items by package and path,
    // then user items by path, then by id.
    QList<KPMCItem::Ptr> allItemsInSearchOrder();
    // The names the local-path search looks for (the relative clip-art path),
    // empty when the path gives none.
    static QString clipArtRelativePath(const QString &path, const QString &separator);

private:
    void loadIfNeeded();
    void loadData();
    QVariantMap readDictionary(const QString &path) const;
    QString localizedAttributesPath(const QString &package) const;
    QStringList packageFolders() const;
    void purgeCache(const QString &key);
    void purgeItem(const KPMCItem *item);
    void markMissingUserItems();
    bool writeList(const QVariant &value, const QString &path) const;
    void postSmartFoldersChanged();
    using SmartFolderField = std::shared_ptr<KPMCSmartFolder> KPMCStorage::*;
    // Favourites and Search hold the item a link represents, once.
    void addRepresentedItem(SmartFolderField folder, const KPMCItem::Ptr &item);

    Folders _folders;
    QHash<QString, KPMCItem::Ptr> _items;
    QHash<QString, QVariantMap> _userAttributes;
    QHash<QString, QList<KPMCItem::Ptr>> _subitemsCache;
    std::unique_ptr<KPMCCache> _mmcCache;
    std::shared_ptr<KPMCSmartFolder> _recent, _favorites, _search;
    QHash<QString, QString> _kppcmap;
    bool _kppcmapMade = false;
    bool _loaded = false;
    bool _loading = false;
    QHash<QString, int> _packageRank;
};
