/*
 * Builds one flat table of catalog items from layered property lists and answers lookups, searches
 * and path conversions from it. Many calls load the table on first use; folder contents are worked
 * out from parent ids and cached until a purge, so changes to an item's parent, name or order have
 * to be reported back here. Changes to the user's items and overrides of packaged ones stay in
 * memory until flushStorage writes them. A reset flushes, deletes the user's files, drops the
 * smart folders and loads again, in that order.
 */
#include "media/KPMCStorage.h"

#include "foundation/graphics/NSImageEx.h"
#include "foundation/text/UniqueIds.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QStandardPaths>
#include <algorithm>

namespace {
namespace mcstoragedetail {

    const QString stRootKey = QStringLiteral("Root");
    const QString stAttributes = QStringLiteral("Attributes");
    const QString stFileName = QStringLiteral("FileName");
    const QString stName = QStringLiteral("Name");
    const QString stTarget = QStringLiteral("Target");
    const QString stMMC = QStringLiteral("MMC");
    const QString stMMC7 = QStringLiteral("MMC7");
    const QString stMediaFileType = QStringLiteral("MediaFileType");

    // The child cache files the top level under "Root", while items there have an empty parent id.
    // Purges go through this so that they hit the key itemsForParent uses.
    QString parentKey(const QString &parentId)
    {
        return parentId.isEmpty() ? stRootKey : parentId;
    }

    // On a shared key the value from over wins: {Name: a, Order: 1} with {Name: b} gives {Name: b,
    // Order: 1}. The base is a copy, so the caller's map stays as it was.
    QVariantMap merged(QVariantMap base, const QVariantMap &over)
    {
        for (auto it = over.cbegin(); it != over.cend(); ++it)
            base.insert(it.key(), it.value());
        return base;
    }

    QStringList packagesIn(const QString &folder)
    {
        QStringList packages;
        // QDir takes an empty path as the current directory, so without this check an unset folder
        // would pick up packages from wherever the program was started.
        if (folder.isEmpty())
            return packages;
        // Sorting by name gives the packages of one folder a fixed order, on which their rank in
        // loadData rests.
        const QFileInfoList entries
            = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &entry : entries)
            if (entry.fileName().endsWith(QLatin1String("kpmc")))
                packages.append(entry.absoluteFilePath());
        return packages;
    }

    void idsOf(const QList<KPMCItem::Ptr> &items, QVariantList *ids)
    {
        for (const KPMCItem::Ptr &item : items)
            ids->append(item->uniqueId());
    }

} // namespace mcstoragedetail
} // namespace

using namespace mcstoragedetail;

const QString KPMCStorage::smartFoldersDidChangeNotification
    = QStringLiteral("KPMCSmartFoldersDidChange");
const QString KPMCStorage::storageWillResetNotification = QStringLiteral("KPMCStorageWillReset");
const QString KPMCStorage::storageDidResetNotification = QStringLiteral("KPMCStorageDidReset");
const QString KPMCStorage::storageDidChangeNotification = QStringLiteral("KPMCStorageDidChange");

KPMCStorage::Folders KPMCStorage::Folders::standard()
{
    Folders folders;
    const QString resources = platform::Bundle::main().resourcePath();
    if (!resources.isEmpty())
        folders.factory = resources + QStringLiteral("/Media");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The standard locations include the user's writable one. It is left out here, compared by
    // clean path so that a trailing slash makes no difference; otherwise the user's packages would
    // be listed twice.
    for (const QString &location :
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        if (QDir::cleanPath(location) != QDir::cleanPath(data))
            folders.shared.append(location + QStringLiteral("/Zentaly/mmc"));
    folders.user = data + QStringLiteral("/Zentaly/mmc");
    folders.cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Zentaly/mmc");
    folders.fileTypes = platform::Bundle::main().pathForResource(
        QStringLiteral("RefFileTypes"), QStringLiteral("plist"));
    return folders;
}

KPMCStorage::KPMCStorage(Folders folders, QObject *parent)
    : QObject(parent)
    , _folders(std::move(folders))
{
    // A caller can bring its own writer in Folders. The writes of flushStorage go through it, but
    // its file removals act on the disk directly.
    if (!_folders.writeFile)
        _folders.writeFile = [](const QVariant &value, const QString &path) {
            return platform::PropertyList::writeFile(value, path);
        };
    // With no name this yields the cache folder itself, and creates it if needed, so it can only
    // run once _folders is set.
    _mmcCache = std::make_unique<KPMCCache>(pathForCacheFile(QString()));
}

KPMCStorage::~KPMCStorage() = default;

// Made on first use and owned by the application object, which deletes it. The QPointer then turns
// null, and a later call makes a new storage instead of returning a dangling pointer. Before an
// application object exists, the storage gets neither an owner nor the handler for quitting.
KPMCStorage *KPMCStorage::sharedInstance()
{
    static QPointer<KPMCStorage> shared;
    if (!shared) {
        shared = new KPMCStorage(Folders::standard(), QCoreApplication::instance());
        if (QCoreApplication *app = QCoreApplication::instance()) {
            KPMCStorage *storage = shared;
            // Passing storage as the context object drops the connection if the storage goes
            // first, so the lambda can't run on a deleted one.
            QObject::connect(app, &QCoreApplication::aboutToQuit, storage, [storage] {
                storage->flushStorage();
                storage->cache()->optimize();
                storage->cache()->close();
            });
        }
    }
    return shared;
}

QString KPMCStorage::uniqueId()
{
    return UniqueIds::UUID();
}

QString KPMCStorage::pathForCacheFile(const QString &name) const
{
    if (_folders.cache.isEmpty())
        return name;
    // A folder that doesn't exist counts as unreadable, so this creates it on first use. The path
    // is returned whether or not that succeeds.
    if (!QFileInfo(_folders.cache).isReadable())
        QDir().mkpath(_folders.cache);
    return name.isEmpty() ? _folders.cache : _folders.cache + QLatin1Char('/') + name;
}

// An unknown type gives Item, and known, which may be null, tells the caller that this happened.
// The table is the reverse of itemTypeForItem; change both together, since those names are written
// to content.plist.
KPMCItem::Kind KPMCStorage::itemKindForType(const QString &type, bool *known)
{
    static const QHash<QString, KPMCItem::Kind> kinds { { QStringLiteral("Section"),
                                                            KPMCItem::Kind::Folder },
        { QStringLiteral("Image"), KPMCItem::Kind::Image },
        { QStringLiteral("Link"), KPMCItem::Kind::Link },
        { QStringLiteral("SmartSection"), KPMCItem::Kind::SmartFolder },
        { QStringLiteral("SystemFolder"), KPMCItem::Kind::SystemFolder },
        { QStringLiteral("Media"), KPMCItem::Kind::Media } };
    const auto found = kinds.constFind(type);
    if (known)
        *known = found != kinds.constEnd();
    return found == kinds.constEnd() ? KPMCItem::Kind::Item : *found;
}

QString KPMCStorage::itemTypeForItem(const KPMCItem &item)
{
    switch (item.kind()) {
    case KPMCItem::Kind::Folder:
        return QStringLiteral("Section");
    case KPMCItem::Kind::Image:
        return QStringLiteral("Image");
    case KPMCItem::Kind::Link:
        return QStringLiteral("Link");
    case KPMCItem::Kind::SmartFolder:
        return QStringLiteral("SmartSection");
    case KPMCItem::Kind::SystemFolder:
        return QStringLiteral("SystemFolder");
    case KPMCItem::Kind::Media:
        return QStringLiteral("Media");
    // Item has no name in either table, so it yields an empty string. The switch has no default
    // label, which lets the compiler warn when a new kind is left out.
    case KPMCItem::Kind::Item:
        break;
    }
    return {};
}

QStringList KPMCStorage::fileTypesForMediaType(const QString &type) const
{
    // Reads the plist again on each call; code that needs several types does better to read it
    // once, as addLinkToFile does. An unlisted type gives an empty list.
    return readDictionary(_folders.fileTypes).value(type).toStringList();
}

// {"png", "gif"} becomes "*.png *.gif " with a space at the end, which fileTypesForExtensions
// skips when it splits the text.
QString KPMCStorage::extensionsForFileTypes(const QStringList &types)
{
    QString text;
    for (const QString &type : types)
        text += QStringLiteral("*.") + type + QLatin1Char(' ');
    return text;
}

// Reads filter text typed with loose punctuation and case. "(*.PNG, *.jpg); *.png" splits at the
// spaces; the first piece gives "png," and then "png", the second gives "jpg", and the third is
// dropped as a duplicate. Pieces without "*." are ignored, and "*.*" leaves nothing once its star
// is stripped as punctuation.
QStringList KPMCStorage::fileTypesForExtensions(const QString &text)
{
    QStringList types;
    for (QString piece : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        piece = piece.trimmed().toLower();
        const qsizetype star = piece.indexOf(QLatin1String("*."));
        if (star < 0 || piece.size() <= star + 2)
            continue;
        QString rest = piece.mid(star + 2);
        while (!rest.isEmpty() && rest.front().isPunct())
            rest.remove(0, 1);
        while (!rest.isEmpty() && rest.back().isPunct())
            rest.chop(1);
        if (!rest.isEmpty() && !types.contains(rest))
            types.append(rest);
    }
    return types;
}

// The answer is -1 for types outside the table, among them the OTHER that addLinkToFile assigns.
qint32 KPMCStorage::referenceTypeForMediaType(const QString &type)
{
    static const QHash<QString, qint32> types { { QStringLiteral("VIDEO"), 7 },
        { QStringLiteral("FLASH"), 9 }, { QStringLiteral("SOUND"), 8 },
        { QStringLiteral("IMAGE"), 6 }, { QStringLiteral("TEXT"), 5 } };
    return types.value(type, -1);
}

// Loading --------------------------------------------------------------------------------------

QVariantMap KPMCStorage::readDictionary(const QString &path) const
{
    // An absent file gives an empty map, and toMap does the same for a list whose top value isn't
    // a dictionary. The loaders rely on this and don't check for files themselves.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return platform::PropertyList::readFile(path).toMap();
}

// Finds the best translation by trying the user's languages in order, each in full and then by its
// first part: "de-AT" tries de_AT.lproj, then de.lproj. English and Base come next. The package's
// plain attributes.plist is returned unchecked as the last resort, as readDictionary takes an
// absent file for an empty one.
QString KPMCStorage::localizedAttributesPath(const QString &package) const
{
    QStringList languages;
    for (QString language : QLocale().uiLanguages()) {
        language.replace(QLatin1Char('-'), QLatin1Char('_'));
        languages.append(language);
        languages.append(language.section(QLatin1Char('_'), 0, 0));
    }
    languages << QStringLiteral("en") << QStringLiteral("Base");
    for (const QString &language : std::as_const(languages)) {
        const QString path
            = package + QLatin1Char('/') + language + QStringLiteral(".lproj/attributes.plist");
        if (QFileInfo(path).isFile())
            return path;
    }
    return package + QStringLiteral("/attributes.plist");
}

// The order does two jobs. In loadData a later package replaces records with the same id, so the
// user's packages win over shared and factory ones. In allItemsInSearchOrder an earlier package
// comes first, so there the factory ones win.
QStringList KPMCStorage::packageFolders() const
{
    QStringList packages;
    if (!_folders.factory.isEmpty())
        packages += packagesIn(_folders.factory + QStringLiteral("/mmc"));
    for (const QString &shared : _folders.shared)
        packages += packagesIn(shared);
    packages += packagesIn(_folders.user);
    return packages;
}

// While loadData runs, code it calls may ask the storage for items. The _loading flag lets such a
// call see the half-filled table instead of starting a second load inside the first.
void KPMCStorage::loadIfNeeded()
{
    if (!_loaded && !_loading)
        loadData();
}

// Gathers plain records first and makes items only at the end. The layers are root items,
// packages, the user's content and the user's attribute overrides. A later root, package or
// content record replaces an earlier one with the same id as a whole, while attribute files are
// merged key by key.
void KPMCStorage::loadData()
{
    _loading = true;
    _items.clear();
    _items.reserve(2000);
    _subitemsCache.clear();
    _packageRank.clear();
    QHash<QString, QVariantMap> records;
    QHash<QString, QString> bundles;
    records.reserve(2000);

    const QString userRoot = _folders.user + QStringLiteral("/kpmcroot.plist");
    // A root file of the user's replaces the factory one entirely. The attributes laid over it
    // below come from the factory folder in both cases.
    const QVariantMap root = readDictionary(QFileInfo(userRoot).isFile()
            ? userRoot
            : _folders.factory + QStringLiteral("/kpmcroot.plist"));
    const QVariantMap rootAttributes
        = readDictionary(_folders.factory + QStringLiteral("/kpmcroot_attributes.plist"));
    const QVariantMap rootItems = root.value(QStringLiteral("Root Items")).toMap();
    for (auto it = rootItems.cbegin(); it != rootItems.cend(); ++it) {
        QVariantMap record = it.value().toMap();
        if (rootAttributes.contains(it.key()))
            record.insert(stAttributes,
                merged(record.value(stAttributes).toMap(), rootAttributes.value(it.key()).toMap()));
        records.insert(it.key(), record);
    }
    const QVariantMap defaults = root.value(QStringLiteral("Default Roots")).toMap();

    const QStringList packages = packageFolders();
    for (qsizetype rank = 0; rank < packages.size(); ++rank) {
        const QString &package = packages.at(rank);
        _packageRank.insert(package, int(rank));
        const QVariantMap content = readDictionary(package + QStringLiteral("/content.plist"));
        const QVariantMap localized = readDictionary(localizedAttributesPath(package));
        for (auto it = content.cbegin(); it != content.cend(); ++it) {
            QVariantMap record = it.value().toMap();
            // Translations only refine a record that has attributes of its own. Ids found in the
            // localized file but not in content.plist add nothing.
            if (record.contains(stAttributes) && localized.contains(it.key()))
                record.insert(stAttributes,
                    merged(record.value(stAttributes).toMap(), localized.value(it.key()).toMap()));
            records.insert(it.key(), record);
            // Overwritten together with the record, so that an id defined by two packages gets
            // both its data and its bundle from the later one.
            bundles.insert(it.key(), package);
        }
        if (!_kppcmapMade) {
            for (auto it = content.cbegin(); it != content.cend(); ++it) {
                const QVariantMap record = it.value().toMap();
                if (record.value(QStringLiteral("Type")).toString() != QLatin1String("Image")
                    || !record.contains(stAttributes))
                    continue;
                const QVariantMap attributes = record.value(stAttributes).toMap();
                // Both attributes hold keys for the same image, so either one leads
                // kpUIDFromPCPath to its id.
                for (const QString &key : { stMMC, stMMC7 })
                    if (attributes.contains(key))
                        _kppcmap.insert(attributes.value(key).toString(), it.key());
            }
            _kppcmapMade = true;
        }
    }

    const QVariantMap user = readDictionary(_folders.user + QStringLiteral("/content.plist"));
    for (auto it = user.cbegin(); it != user.cend(); ++it) {
        QVariantMap record = it.value().toMap();
        // The flag isn't in the file, as flushStorage writes just Attributes, Type and Parent. It
        // has to be set again on each load.
        record.insert(QStringLiteral("UserItem"), true);
        records.insert(it.key(), record);
        // A user's record that replaces a packaged one must not keep that package's bundle.
        bundles.remove(it.key());
    }

    _userAttributes.clear();
    const QVariantMap overrides
        = readDictionary(_folders.user + QStringLiteral("/attributes.plist"));
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it) {
        // Kept apart as well as merged, because flushStorage writes this table back. Overrides for
        // an id that has no record at present, say from a package that is gone for now, thus
        // survive until it returns.
        _userAttributes.insert(it.key(), it.value().toMap());
        auto record = records.find(it.key());
        if (record != records.end())
            record->insert(
                stAttributes, merged(record->value(stAttributes).toMap(), it.value().toMap()));
    }

    // By now the records hold all layers, so an item starts out with its final attributes. A
    // record for which itemWithId gives null gets no item.
    for (auto it = records.cbegin(); it != records.cend(); ++it)
        if (KPMCItem::Ptr item
            = KPMCItem::itemWithId(this, it.key(), it.value(), bundles.value(it.key())))
            _items.insert(item->uniqueId(), item);

    markMissingUserItems();

    // Gives null both for an unknown id and for an item of another kind; the users of the three
    // folders check for that.
    auto smartFolder = [this](const QString &uid) {
        return std::dynamic_pointer_cast<KPMCSmartFolder>(_items.value(uid));
    };
    auto fill = [this](const std::shared_ptr<KPMCSmartFolder> &folder, const QString &file) {
        if (!folder)
            return;
        const QVariantList ids
            = platform::PropertyList::readFile(_folders.user + QLatin1Char('/') + file).toList();
        // Keeps the stored order and skips ids no longer in the table as well as repeated ones.
        for (const QVariant &uid : ids)
            if (KPMCItem::Ptr item = _items.value(uid.toString());
                item && !folder->containsItem(item->uniqueId()))
                folder->addSubitem(item);
    };
    // The pointer is null on the first load and after resetStorage has cleared it. Otherwise the
    // folder is kept as it is and its file isn't read.
    if (!_recent) {
        _recent = smartFolder(defaults.value(QStringLiteral("RECENT")).toString());
        fill(_recent, QStringLiteral("recent.plist"));
    }
    if (!_favorites) {
        _favorites = smartFolder(defaults.value(QStringLiteral("FAVORITES")).toString());
        fill(_favorites, QStringLiteral("favorites.plist"));
    }
    // No file goes with the search folder, so its contents don't outlast the session.
    if (!_search)
        _search = smartFolder(defaults.value(QStringLiteral("SEARCH")).toString());

    // Items without a parent form the top level of the catalog and are locked here, whoever they
    // belong to.
    for (const KPMCItem::Ptr &item : std::as_const(_items))
        if (item->parentId().isEmpty())
            item->setReadOnly(true);
    _loaded = true;
    _loading = false;
}

void KPMCStorage::markMissingUserItems()
{
    // Files on a drive not mounted come back with it: such items are kept
    // and shown as missing, never dropped (dropping them would be written
    // back at quit and lose them for good).
    for (const KPMCItem::Ptr &item : std::as_const(_items)) {
        if (!item->isUserItem())
            continue;
        // What counts as missing depends on the kind: a system folder needs its directory, a link
        // its target in the table, any other item that isn't a folder its file. Ordinary folders
        // are never missing. The link test needs the complete table, so this runs after all items
        // are in.
        const QString path = item->attribute(stFileName).toString();
        bool missing = false;
        if (item->isSystemFolder())
            missing = !QFileInfo(path).isDir();
        else if (item->kind() == KPMCItem::Kind::Link)
            missing = !_items.contains(item->attribute(stTarget).toString());
        else if (!item->isFolder())
            missing = !QFileInfo(path).isFile();
        item->setMissing(missing);
    }
}

// Lookups --------------------------------------------------------------------------------------

KPMCItem::Ptr KPMCStorage::itemForId(const QString &uid)
{
    loadIfNeeded();
    // Gives a null pointer for an unknown id and, unlike operator[], adds no empty entry to the
    // table.
    return _items.value(uid);
}

// A null folder asks for the top level, cached under "Root" but matched by an empty parent id. A
// cached list is returned without a look at the items, so it stays out of date until one of the
// purge calls drops it.
QList<KPMCItem::Ptr> KPMCStorage::itemsForParent(const KPMCItem *folder)
{
    loadIfNeeded();
    const QString key = folder ? folder->uniqueId() : stRootKey;
    const auto cached = _subitemsCache.constFind(key);
    if (cached != _subitemsCache.constEnd())
        return *cached;
    const QString parent = folder ? folder->uniqueId() : QString();
    QList<KPMCItem::Ptr> children;
    for (const KPMCItem::Ptr &item : std::as_const(_items))
        if (item->parentId() == parent)
            children.append(item);
    // The table is a hash, whose order can differ between runs. Comparing ids on a tie keeps items
    // that compare equal from changing places.
    std::sort(children.begin(), children.end(), [](const KPMCItem::Ptr &a, const KPMCItem::Ptr &b) {
        const int order = a->compare(*b);
        return order != 0 ? order < 0 : a->uniqueId() < b->uniqueId();
    });
    _subitemsCache.insert(key, children);
    return children;
}

QList<KPMCItem::Ptr> KPMCStorage::allItems()
{
    loadIfNeeded();
    // Comes in hash order. Where the first match matters, use allItemsInSearchOrder instead.
    return _items.values();
}

QList<KPMCItem::Ptr> KPMCStorage::allLinks()
{
    loadIfNeeded();
    QList<KPMCItem::Ptr> links;
    for (const KPMCItem::Ptr &item : std::as_const(_items))
        if (item->kind() == KPMCItem::Kind::Link)
            links.append(item);
    return links;
}

QList<KPMCItem::Ptr> KPMCStorage::allLinksForItem(const KPMCItem *item)
{
    QList<KPMCItem::Ptr> links;
    if (!item)
        return links;
    // Compares ids, so it scans the whole table on each call. The result is a list of its own, and
    // callers may remove links while walking it.
    for (const KPMCItem::Ptr &link : allLinks())
        if (link->attribute(stTarget).toString() == item->uniqueId())
            links.append(link);
    return links;
}

// Decides what flushStorage saves. An item needs a parent that is in the table, so one just made
// by addLinkToFile isn't written until it has been put in a folder.
QList<KPMCItem::Ptr> KPMCStorage::userItems()
{
    loadIfNeeded();
    QList<KPMCItem::Ptr> items;
    for (const KPMCItem::Ptr &item : std::as_const(_items))
        if (item->isUserItem() && !item->parentId().isEmpty() && _items.contains(item->parentId()))
            items.append(item);
    return items;
}

bool KPMCStorage::hasFolderInItem(const KPMCItem *item)
{
    if (!item || !item->isFolder())
        return false;
    const QList<KPMCItem::Ptr> children = itemsForParent(item);
    return std::any_of(children.cbegin(), children.cend(),
        [](const KPMCItem::Ptr &child) { return child->isFolder(); });
}

void KPMCStorage::addItem(const KPMCItem::Ptr &item)
{
    if (!item)
        return;
    // Has to come before the insert: loadData clears the table, and an item added ahead of the
    // first load would be lost.
    loadIfNeeded();
    _items.insert(item->uniqueId(), item);
}

// Creating and removing ------------------------------------------------------------------------

KPMCItem::Ptr KPMCStorage::addGroup()
{
    KPMCItem::Ptr group = KPMCItem::makeItem(this, KPMCItem::Kind::Folder, uniqueId());
    addItem(group);
    return group;
}

KPMCItem::Ptr KPMCStorage::addLinkToFolder(const QString &path)
{
    // Just a null path is refused. The folder needn't exist; the next load marks it as missing if
    // it doesn't.
    if (path.isNull())
        return nullptr;
    const QVariantMap attributes { { stFileName, path }, { stName, QFileInfo(path).fileName() } };
    KPMCItem::Ptr folder
        = KPMCItem::makeItem(this, KPMCItem::Kind::SystemFolder, uniqueId(), attributes);
    folder->setUserItem(true);
    addItem(folder);
    return folder;
}

KPMCItem::Ptr KPMCStorage::addLinkToFile(const QString &path)
{
    if (path.isNull() || !QFileInfo(path).isFile())
        return nullptr;
    // The kind follows from what comes after the last dot: "song.live.mp3" is looked up as "mp3".
    // If IMAGE lists it, the item is an Image. Otherwise it is Media, typed by the first of SOUND,
    // VIDEO and FLASH that lists it, or OTHER.
    const QString extension = QFileInfo(path).suffix();
    QVariantMap attributes { { stFileName, path }, { stName, QFileInfo(path).fileName() } };
    const QVariantMap types = readDictionary(_folders.fileTypes);
    KPMCItem::Kind kind = KPMCItem::Kind::Image;
    if (!types.value(QStringLiteral("IMAGE")).toStringList().contains(extension)) {
        kind = KPMCItem::Kind::Media;
        QString media = QStringLiteral("OTHER");
        for (const QString &type :
            { QStringLiteral("SOUND"), QStringLiteral("VIDEO"), QStringLiteral("FLASH") })
            if (types.value(type).toStringList().contains(extension)) {
                media = type;
                break;
            }
        attributes.insert(stMediaFileType, media);
    }
    KPMCItem::Ptr item = KPMCItem::makeItem(this, kind, uniqueId(), attributes);
    item->setUserItem(true);
    addItem(item);
    return item;
}

KPMCItem::Ptr KPMCStorage::addLinkToItem(const KPMCItem::Ptr &item)
{
    if (!item)
        return nullptr;
    KPMCItem::Ptr target = item;
    // A link given as the target is replaced by the item it represents, so the new link aims at
    // that item and not at the other link. A link that represents nothing gives null.
    if (auto *link = dynamic_cast<KPMCLink *>(item.get()))
        target = link->representedItem();
    if (!target)
        return nullptr;
    KPMCItem::Ptr link = KPMCItem::makeItem(
        this, KPMCItem::Kind::Link, uniqueId(), QVariantMap { { stTarget, target->uniqueId() } });
    link->setUserItem(true);
    addItem(link);
    return link;
}

// Works depth first: a folder's children, then the links to the item, then the item itself and its
// places in Recent and Favorites. Items that aren't the user's are refused, and this holds for the
// children too.
void KPMCStorage::removeItem(const KPMCItem::Ptr &item)
{
    if (!item || !item->isUserItem() || !_items.contains(item->uniqueId()))
        return;
    // A second owner keeps the object alive once the table and the smart folders have let go of
    // it, as purgeItem still reads it at the end.
    const KPMCItem::Ptr keep = item;
    purgeCache(parentKey(item->parentId()));
    // itemsForParent returns a copy, so the nested calls can purge the cache without disturbing
    // this loop.
    if (item->isFolder() && item->kind() != KPMCItem::Kind::Link)
        for (const KPMCItem::Ptr &child : itemsForParent(item.get()))
            removeItem(child);
    // A link left behind would point at an id that is no longer in the table.
    for (const KPMCItem::Ptr &link : allLinksForItem(item.get()))
        removeItem(link);
    _items.remove(item->uniqueId());
    bool changed = false;
    for (const auto &folder : { _recent, _favorites })
        if (folder && folder->containsItem(item->uniqueId())) {
            folder->removeSubitem(item);
            changed = true;
        }
    // Collecting the children has put a list for this folder into the cache again, so the purge at
    // the top isn't enough.
    purgeItem(item.get());
    // Posted once at this level even if both folders held the item; nested removals post for
    // themselves.
    if (changed)
        postSmartFoldersChanged();
}

void KPMCStorage::removeAllLinksToItem(const KPMCItem::Ptr &item)
{
    for (const KPMCItem::Ptr &link : allLinksForItem(item.get()))
        removeItem(link);
}

// Matches by prefix, so purging "A1" also drops the list of "A1B". That costs no more than a
// rebuild at the next itemsForParent. An empty key clears the whole cache.
void KPMCStorage::purgeCache(const QString &key)
{
    if (key.isEmpty()) {
        _subitemsCache.clear();
        return;
    }
    for (auto it = _subitemsCache.begin(); it != _subitemsCache.end();)
        it = it.key().startsWith(key) ? _subitemsCache.erase(it) : std::next(it);
}

void KPMCStorage::purgeItem(const KPMCItem *item)
{
    if (!item)
        return;
    purgeCache(item->uniqueId());
    purgeCache(parentKey(item->parentId()));
}

void KPMCStorage::notifiedOfItemChangeParent(
    KPMCItem *item, const QString &oldParent, const QString &newParent)
{
    if (item)
        purgeCache(item->uniqueId());
    // Both lists are wrong after a move: the old folder would still show the item, and the new one
    // wouldn't. An empty id stands for the top level.
    purgeCache(parentKey(oldParent));
    purgeCache(parentKey(newParent));
}

void KPMCStorage::notifiedOfItemPropertyChange(
    KPMCItem *item, const QString &key, const QVariant &value)
{
    if (!item || !value.isValid())
        return;
    // A new order or name can move the item among its siblings, so the parent's sorted list has to
    // be built again.
    if (key == QLatin1String("Order") || key == stName)
        purgeCache(parentKey(item->parentId()));
    // The user's items carry their attributes into content.plist. Changes to the others are noted
    // as overrides, which go to attributes.plist and are laid over the packaged record at the next
    // load, leaving the package untouched.
    if (item->isUserItem())
        return;
    _userAttributes[item->uniqueId()].insert(key, value);
}

// Smart folders --------------------------------------------------------------------------------

void KPMCStorage::postSmartFoldersChanged()
{
    platform::NotificationCenter::defaultCenter().post(smartFoldersDidChangeNotification);
}

// An item already in the list keeps its place, and nothing is posted. A link goes in as itself,
// unlike in addToFavorites, which stores the item behind it.
void KPMCStorage::addToRecent(const KPMCItem::Ptr &item)
{
    loadIfNeeded();
    if (!item || !_recent || _recent->containsItem(item->uniqueId()))
        return;
    _recent->addSubitem(item);
    postSmartFoldersChanged();
}

void KPMCStorage::removeFromRecent(const KPMCItem::Ptr &item)
{
    // Doesn't start a load: before the first one _recent is null and the call has no effect.
    if (!item || !_recent || !_recent->containsItem(item->uniqueId()))
        return;
    _recent->removeSubitem(item);
    postSmartFoldersChanged();
}

void KPMCStorage::addToFavorites(const KPMCItem::Ptr &item)
{
    addRepresentedItem(&KPMCStorage::_favorites, item);
}

bool KPMCStorage::inFavorites(const KPMCItem::Ptr &item) const
{
    // Also false before the first load, since this query doesn't start one.
    return item && _favorites && _favorites->containsItem(item->uniqueId());
}

void KPMCStorage::removeFromFavorites(const KPMCItem::Ptr &item)
{
    if (!inFavorites(item))
        return;
    _favorites->removeSubitem(item);
    postSmartFoldersChanged();
}

void KPMCStorage::addToSearchFolder(const KPMCItem::Ptr &item)
{
    addRepresentedItem(&KPMCStorage::_search, item);
}

// The folder is named by a pointer to member because loadIfNeeded may be what sets it. Passing the
// folder's value would hand over the null pointer from before the load.
void KPMCStorage::addRepresentedItem(SmartFolderField folder, const KPMCItem::Ptr &item)
{
    loadIfNeeded();
    KPMCItem::Ptr target = item;
    if (auto *link = dynamic_cast<KPMCLink *>(item.get()))
        target = link->representedItem();
    const std::shared_ptr<KPMCSmartFolder> &held = this->*folder;
    if (!target || !held || held->containsItem(target->uniqueId()))
        return;
    held->addSubitem(target);
    postSmartFoldersChanged();
}

void KPMCStorage::removeFromSearchFolder(const KPMCItem::Ptr &item)
{
    if (!item || !_search || !_search->containsItem(item->uniqueId()))
        return;
    _search->removeSubitem(item);
    postSmartFoldersChanged();
}

void KPMCStorage::cleanSearchFolder()
{
    if (_search)
        _search->removeAllSubitems();
    // Posted even if the folder was empty or absent, so listeners may be told of a change that
    // changed nothing.
    postSmartFoldersChanged();
}

// Search ---------------------------------------------------------------------------------------

KPMCStorage::SearchContextPtr KPMCStorage::searchContextWithKeyword(
    const QString &keyword, const QList<KPMCItem::Ptr> *items)
{
    if (keyword.isEmpty())
        return nullptr;
    // Without a list the whole catalog is searched. A list that is given but empty still makes a
    // context, one that finds nothing, while an empty catalog gives null.
    const QList<KPMCItem::Ptr> searched = items ? *items : allItems();
    if (!items && searched.isEmpty())
        return nullptr;
    auto context = std::make_shared<SearchContext>();
    context->keyword = keyword.toLower();
    context->items.reserve(searched.size());
    for (const KPMCItem::Ptr &item : searched) {
        if (!item || item->isFolder())
            continue;
        // The text is lowered once here, like the keyword, so that matching ignores case. The line
        // break keeps a match from running from the name into the keywords: "Cat" with "fish"
        // gives "cat\nfish", in which "tfi" isn't found.
        context->items.append({ item,
            item->name().toLower() + QLatin1Char('\n')
                + item->attribute(QStringLiteral("Keywords")).toString().toLower() });
    }
    return context;
}

// Goes on where the last call stopped and returns the next hit, so callers repeat it until it
// gives null. The position moves past an entry before the test, which keeps a hit from coming up
// twice.
KPMCItem::Ptr KPMCStorage::searchNextForContext(const SearchContextPtr &context)
{
    if (!context)
        return nullptr;
    while (context->next < context->items.size()) {
        const SearchContext::Entry &entry = context->items.at(context->next++);
        if (entry.text.contains(context->keyword))
            return entry.item;
    }
    return nullptr;
}

// Icons ----------------------------------------------------------------------------------------

QImage KPMCStorage::iconForIconKey(const QString &name)
{
    // Shared by all storages for as long as the program runs. Only images that were found are
    // kept, so a name without one is looked up anew each time.
    static QHash<QString, QImage> icons;
    if (name.isEmpty())
        return {};
    const auto found = icons.constFind(name);
    if (found != icons.constEnd())
        return *found;
    const QImage image = NSImageEx::imageNamedInDirectory(name, QStringLiteral("Images"));
    if (!image.isNull())
        icons.insert(name, image);
    return image;
}

QString KPMCStorage::iconNameForItem(const KPMCItem *item) const
{
    if (!item || !item->isFolder())
        return {};
    // A folder takes the icon name of its parent. The default applies at the top level and where
    // the parent isn't in the table; the table is used as it stands, without starting a load.
    const KPMCItem::Ptr parent = _items.value(item->parentId());
    return parent ? parent->iconName() : QStringLiteral("mmcatalog_clipart");
}

QString KPMCStorage::altIconNameForItem(const KPMCItem *item) const
{
    if (!item || !item->isFolder())
        return {};
    const KPMCItem::Ptr parent = _items.value(item->parentId());
    return parent ? parent->altIconName() : QStringLiteral("mmcatalog_clipart_open");
}

// The thumbnail cache --------------------------------------------------------------------------

KPMCCache *KPMCStorage::cache() const
{
    // The storage keeps ownership, so the pointer is good only as long as the storage lives.
    return _mmcCache.get();
}

void KPMCStorage::saveInCacheObject(const QImage &object, const QString &key, int schema)
{
    _mmcCache->saveInCacheObject(object, key, schema);
}

QImage KPMCStorage::cachedObjectForKey(const QString &key) const
{
    return _mmcCache->cachedObjectForKey(key);
}

bool KPMCStorage::cacheContainsKey(const QString &key) const
{
    return _mmcCache->containsKey(key);
}

// Writing and resetting ------------------------------------------------------------------------

bool KPMCStorage::writeList(const QVariant &value, const QString &path) const
{
    return _folders.writeFile(value, path);
}

void KPMCStorage::flushStorage()
{
    // Without this check, a flush before the first load would find nothing in memory and remove
    // the user's files.
    if (!_loaded || _folders.user.isEmpty())
        return;
    QDir().mkpath(_folders.user);
    const QString folder = _folders.user + QLatin1Char('/');
    // Each file is replaced whole through a temporary one, so a failed
    // write leaves the previous file as it was.
    auto replace = [this](const QVariant &value, bool empty, const QString &path) {
        // Loading takes an absent file as an empty list, so nothing is lost by removing it, and
        // old entries can't come back.
        if (empty)
            QFile::remove(path);
        else
            writeList(value, path);
    };
    QVariantList recent, favorites;
    if (_recent)
        idsOf(_recent->subitems(), &recent);
    if (_favorites)
        idsOf(_favorites->subitems(), &favorites);
    replace(recent, recent.isEmpty(), folder + QStringLiteral("recent.plist"));
    replace(favorites, favorites.isEmpty(), folder + QStringLiteral("favorites.plist"));
    QVariantMap attributes;
    for (auto it = _userAttributes.cbegin(); it != _userAttributes.cend(); ++it)
        attributes.insert(it.key(), it.value());
    replace(attributes, attributes.isEmpty(), folder + QStringLiteral("attributes.plist"));
    QVariantMap content;
    for (const KPMCItem::Ptr &item : userItems()) {
        // A link keeps its own attributes; the rest are its item's.
        QVariantMap record { { stAttributes, item->ownAttributes() },
            { QStringLiteral("Type"), itemTypeForItem(*item) } };
        record.insert(QStringLiteral("Parent"), item->parentId());
        content.insert(item->uniqueId(), record);
    }
    replace(content, content.isEmpty(), folder + QStringLiteral("content.plist"));
}

// Deletes the user's items on disk but leaves those in the table. They go when resetStorage loads
// again.
void KPMCStorage::resetUserSection()
{
    _userAttributes.clear();
    QFile::remove(_folders.user + QStringLiteral("/content.plist"));
}

void KPMCStorage::resetStorage()
{
    auto &center = platform::NotificationCenter::defaultCenter();
    // Sent while the old items are still in place, so listeners can let go of them in good order.
    center.post(storageWillResetNotification, this);
    flushStorage();
    // Must follow the flush, which may just have written these files; the other way round they
    // would be back for the load below.
    for (const QString &name : { QStringLiteral("recent.plist"), QStringLiteral("favorites.plist"),
             QStringLiteral("attributes.plist") })
        QFile::remove(_folders.user + QLatin1Char('/') + name);
    // loadData looks up these folders only where the pointer is null. Left set, they would go on
    // pointing to folders of the old table.
    for (auto *folder : { &_recent, &_favorites, &_search }) {
        if (*folder)
            (*folder)->removeAllSubitems();
        folder->reset();
    }
    resetUserSection();
    _mmcCache->close();
    purgeCache(QString());
    _loaded = false;
    loadData();
    // Both go out after the load, so listeners already read the new table.
    center.post(storageDidResetNotification, this);
    center.post(storageDidChangeNotification, this);
}

// Clip-art paths of the Windows edition --------------------------------------------------------

QString KPMCStorage::kpUIDFromPCPath(const QString &path)
{
    loadIfNeeded();
    // An exact match, case included. An unknown path gives an empty string, upon which the callers
    // turn to a search by file name.
    return _kppcmap.value(path);
}

QString KPMCStorage::pcPathFromKPUID(const QString &reference)
{
    QString uid = reference;
    // "mmc:A1" becomes "A1", while a bare id passes as it is. A lone "mmc:" isn't stripped, since
    // no id would be left.
    if (uid.size() > 4 && uid.startsWith(QLatin1String("mmc:")))
        uid = uid.mid(4);
    const KPMCItem::Ptr item = itemForId(uid);
    return item ? item->attribute(stMMC).toString() : QString();
}

// Sorts by package rank, then file name, then id, so that a search for the first match gives the
// same result in each run. Items without a bundle come last: with three packages ranked 0 to 2
// they get 3. The keys are worked out once beforehand, as the sort compares an item many times.
QList<KPMCItem::Ptr> KPMCStorage::allItemsInSearchOrder()
{
    QList<KPMCItem::Ptr> items = allItems();
    struct Key
    {
        int rank;
        QString path;
    };
    QHash<const KPMCItem *, Key> keys;
    for (const KPMCItem::Ptr &item : std::as_const(items))
        keys.insert(item.get(),
            { item->bundle().isEmpty() ? int(_packageRank.size())
                                       : _packageRank.value(item->bundle()),
                item->attribute(stFileName).toString() });
    std::sort(items.begin(), items.end(), [&keys](const KPMCItem::Ptr &a, const KPMCItem::Ptr &b) {
        // The keys of all items are in the hash already, so operator[] inserts nothing here. An
        // insert could move the entries and leave ka dangling.
        const Key &ka = keys[a.get()];
        const Key &kb = keys[b.get()];
        if (ka.rank != kb.rank)
            return ka.rank < kb.rank;
        if (ka.path != kb.path)
            return ka.path < kb.path;
        return a->uniqueId() < b->uniqueId();
    });
    return items;
}

KPMCItem::Ptr KPMCStorage::mmcImageItemWithPath(
    const QList<KPMCItem::Ptr> &items, const QString &fragment)
{
    // An empty fragment is contained in any path and would match the first image, so it is turned
    // away. This happens for a Windows path that ends in its separator.
    if (fragment.isEmpty())
        return nullptr;
    // The fragment may stand anywhere in the path, in any case. The first hit wins, so the order
    // of the list decides between images of the same name.
    for (const KPMCItem::Ptr &item : items)
        if (item->isImage() && item->filePath().lastIndexOf(fragment, -1, Qt::CaseInsensitive) >= 0)
            return item;
    return nullptr;
}

// Tries the whole path as an exact key first, then just its last part: "X\03.Animals\cat.wmf" is
// searched as "cat.wmf". An empty separator means a backslash, and a path without any separator
// gives an empty result unless the exact key matched.
QString KPMCStorage::mmcPathFromWindowsPath(const QString &path, const QString &separator)
{
    const QString uid = kpUIDFromPCPath(path);
    if (!uid.isEmpty())
        return QStringLiteral("mmc:") + uid;
    const QStringList parts = path.split(separator.isEmpty() ? QStringLiteral("\\") : separator);
    if (parts.size() < 2)
        return {};
    const KPMCItem::Ptr item = mmcImageItemWithPath(allItemsInSearchOrder(), parts.last());
    return item ? QStringLiteral("mmc:") + item->uniqueId() : QString();
}

// Turns numbered folders into plain ones: "X\01.Clipart\03.Animals\cat.wmf" gives "Clipart",
// "Animals" and "cat.wmf", and with the leading "Clipart" dropped, "Animals/cat.wmf".
QString KPMCStorage::clipArtRelativePath(const QString &path, const QString &separator)
{
    const QStringList parts = path.split(separator.isEmpty() ? QStringLiteral("\\") : separator);
    if (parts.size() < 2)
        return {};
    QStringList names;
    // Walks from the file towards the front and leaves out part 0, which may be a drive or a
    // macro.
    for (qsizetype i = parts.size() - 1; i >= 1; --i) {
        const QStringList pieces = parts.at(i).split(QLatin1Char('.'));
        // A part without exactly one dot ends the walk. What was gathered is good enough if it
        // holds the file and at least one folder: "X\Art\03.Animals\cat.wmf" stops at "Art" with
        // "Animals/cat.wmf". With less the result is empty, as for "X\Art\cat.wmf".
        if (pieces.size() != 2) {
            if (names.size() < 2)
                return {};
            break;
        }
        // The last part is the file whatever its extension; the parts before
        // it are folders numbered like "03.Animals".
        if (i == parts.size() - 1)
            names.append(parts.at(i));
        else
            names.prepend(pieces.at(1));
    }
    if (!names.isEmpty() && names.first() == QLatin1String("Clipart"))
        names.removeFirst();
    return names.join(QLatin1Char('/'));
}

QString KPMCStorage::systemPathFromWindowsPath(const QString &path, const QString &separator)
{
    const QString uid = kpUIDFromPCPath(path);
    // A path known by its exact key is settled here, even if its item has gone; the search by name
    // below is for unknown paths.
    if (!uid.isEmpty()) {
        const KPMCItem::Ptr item = itemForId(uid);
        return item ? item->filePath() : QString();
    }
    const QString relative = clipArtRelativePath(path, separator);
    if (relative.isEmpty())
        return {};
    // Searches with folder and file, so it is stricter than mmcPathFromWindowsPath, which goes by
    // the file name alone.
    const KPMCItem::Ptr item = mmcImageItemWithPath(allItemsInSearchOrder(), relative);
    return item ? item->filePath() : QString();
}
