/*
 * Merges the icon pool of the program and the user's custom icons into one table and answers
 * lookups of names, groups, tips and pictures from it. loadStorage() takes the pool from
 * poolList(), which uses a shipped list, the cache or the parsed XML, and then lays the custom
 * storage over it. forgetMergedTable() drops the merged part alone, while reloadStorage() drops
 * the custom part too, so that both are read again. Pictures are read on first request and kept in
 * their entries. The recents live apart, in the user defaults.
 */
#include "media/KPIconsStorage.h"

#include "foundation/QNLogger.h"
#include "foundation/text/HTML.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/RunLoop.h"
#include "platform/SaveFile.h"
#include "platform/UserDefaults.h"
#include "platform/XMLDocument.h"
#include "platform/XMLElement.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>

const QString KPIconsStorage::DidChangeNotification
    = QStringLiteral("KPIconsStorageDidChangeNotification");
const QString KPIconsStorage::DidReloadedNotification
    = QStringLiteral("KPIconsStorageDidReloadedNotification");
const QString KPIconsStorage::DidChangeRecentNotification
    = QStringLiteral("KPIconsStorageDidChangeRecentNotification");
const QString KPIconsStorage::CustomStorageDidChangeNotification
    = QStringLiteral("KPIconsCustomStorageDidChangeNotification");
// These names are compared as strings and also written into the stored lists, so a changed value
// would no longer match the groups saved there.
const QString KPIconsStorage::RecentGroup = QStringLiteral("grouprecent");
const QString KPIconsStorage::CustomGroup = QStringLiteral("groupcustom");
const QString KPIconsStorage::DocumentGroup = QStringLiteral("groupdocument");

namespace iconsstorage_cpp {

// The shipped, the cached and the custom list share this file name, and only the folder tells them
// apart.
const QString listFileName = QStringLiteral("icons_list.plist");
// The first key holds the group maps in display order, the second the icon names, and the third
// maps each name to its file and tip.
const QString groupsKey = QStringLiteral("GROUPS");
const QString idsKey = QStringLiteral("ID_STORAGE");
const QString infoKey = QStringLiteral("INFO_STORAGE");
// The pool and entity files the cached list was parsed from, so that a
// changed pool is parsed again rather than shadowed by an old cache.
const QString stampKey = QStringLiteral("POOL_STAMP");
const QString fileKey = QStringLiteral("ICON_FILE");
const QString toolTipKey = QStringLiteral("ICON_TOOLTIP");
const QString customKey = QStringLiteral("ICON_CUSTOM");
const QString nameKey = QStringLiteral("ICON_NAME");
// Used in the patterns for both declarations and references in parsePool(), so a name accepted in
// one is also found in the other.
const QString entityName = QStringLiteral("[A-Za-z0-9_.\\-]+");

QString userFolder(QStandardPaths::StandardLocation location)
{
    // A system without such a location falls back to the home folder, which keeps the path
    // absolute.
    const QString root = QStandardPaths::writableLocation(location);
    return QDir::cleanPath(
        QDir(root.isEmpty() ? QDir::homePath() : root).filePath(QStringLiteral("Zentaly")));
}

// Text read as a boolean: after leading blanks "Y", "y", "T", "t" or 1 to 9.
bool boolFromText(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // Only the first character counts: "yes", "True" and "1" are true, while "no", "0" and "on"
    // are false.
    const QChar first = trimmed.at(0);
    return QStringLiteral("YyTt").contains(first) || (first >= u'1' && first <= u'9');
}

QString fileStamp(const QString &path)
{
    const QFileInfo info(path);
    // The dash makes a file that appears later change the stamp as well. An existing file of 2048
    // bytes modified at millisecond 5000 gives "2048@5000".
    if (!info.exists())
        return QStringLiteral("-");
    return QStringLiteral("%1@%2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
}

// A file name from a list that stays inside its folder.
bool isPlainFileName(const QString &file)
{
    // Both kinds of separator are refused, also because QDir::filePath() returns an absolute name
    // as it is, ignoring the folder. The callers answer a refused name with an empty result.
    return !file.isEmpty() && file != QLatin1String(".") && file != QLatin1String("..")
        && !file.contains(u'/') && !file.contains(u'\\');
}

QString entityFilePath(const QString &standardFolder)
{
    const QString beside = QDir(standardFolder).filePath(QStringLiteral("icons.dtd"));
    // The file beside the pool is preferred to the one in the bundle. An empty folder must be
    // ruled out, since QDir takes an empty path for the current directory and a stray icons.dtd
    // there would be picked up.
    if (!standardFolder.isEmpty() && QFileInfo::exists(beside))
        return beside;
    return platform::Bundle::main().pathForResource(QStringLiteral("icons"), QStringLiteral("dtd"));
}

} // namespace iconsstorage_cpp

QString KPIconsStorage::standardStoragePath()
{
    static QString found;
    // Only a successful search is remembered. After a failure the next call looks again.
    if (found.isEmpty()) {
        const QString folder
            = QDir(platform::Bundle::main().resourcePath()).filePath(QStringLiteral("Icons"));
        if (!platform::Bundle::main().resourcePath().isEmpty() && QFileInfo(folder).isDir())
            found = folder;
    }
    return found;
}

QString KPIconsStorage::customStoragePath()
{
    static const QString path
        = QDir(iconsstorage_cpp::userFolder(QStandardPaths::GenericDataLocation))
              .filePath(QStringLiteral("branch_icons"));
    return path;
}

QString KPIconsStorage::cachePath()
{
    return QDir(iconsstorage_cpp::userFolder(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("branch_icons"));
}

QString KPIconsStorage::localizedCacheNamePath()
{
    // The first interface language names the folder, for example "de-DE/icons.strings", and "en"
    // serves when the system reports none.
    const QString language = QLocale().uiLanguages().value(0, QStringLiteral("en"));
    return QDir(iconsstorage_cpp::userFolder(QStandardPaths::GenericCacheLocation))
        .filePath(language + QStringLiteral("/icons.strings"));
}

KPIconsStorage::KPIconsStorage(const Folders &folders, QObject *parent)
    : QObject(parent)
    , _pathToStorage(folders.standard)
    , _pathToCustomStorage(folders.custom)
    , _pathToCache(folders.cache)
{
    // Loaded before the observer is registered, so a notice can only reach a storage whose table
    // is in place.
    loadStorage();
    platform::NotificationCenter::defaultCenter().addObserver(this,
        CustomStorageDidChangeNotification, nullptr, [this](const platform::Notification &notice) {
            // Its own notice is ignored, as this storage already holds the change. A notice from
            // another storage makes it read the custom folder again.
            if (notice.object != static_cast<const void *>(this))
                reloadStorage();
        });
}

KPIconsStorage::~KPIconsStorage()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// --- Loading ---------------------------------------------------------------

QVariantMap KPIconsStorage::poolList()
{
    using namespace iconsstorage_cpp;
    if (!_pathToStorage.isEmpty()) {
        // A list shipped beside the pool is taken as it is.
        const QVariant shipped
            = platform::PropertyList::readFile(QDir(_pathToStorage).filePath(listFileName));
        // Anything but a map, such as the result of a missing file, falls through to the cache and
        // the parser.
        if (shipped.typeId() == QMetaType::QVariantMap)
            return shipped.toMap();
    }
    const QString poolFile = QDir(_pathToStorage).filePath(QStringLiteral("IconPool.xml"));
    // Both files count, because the entity file supplies the names found in the parsed list. With
    // the entity file missing the stamp looks like "2048@5000|-".
    const QString stamp = _pathToStorage.isEmpty()
        ? QStringLiteral("none")
        : fileStamp(poolFile) + u'|' + fileStamp(entityFilePath(_pathToStorage));
    const QString cacheFile = QDir(_pathToCache).filePath(listFileName);
    const QVariantMap cached = platform::PropertyList::readFile(cacheFile).toMap();
    // A missing cache reads as an empty map and a list from other files carries another stamp.
    // Both lead to a new parse.
    if (!cached.isEmpty() && cached.value(stampKey).toString() == stamp)
        return cached;
    QVariantMap parsed = parsePool();
    // The stamp is added even to an empty result, so a pool that yields nothing is parsed again
    // only once one of its files changes.
    parsed.insert(stampKey, stamp);
    // Never beside the pool: the program's resources are read only once
    // installed. A failed write only means parsing again next time.
    if (QDir().mkpath(_pathToCache))
        platform::PropertyList::writeFile(parsed, cacheFile);
    return parsed;
}

QVariantMap KPIconsStorage::parsePool() const
{
    using namespace iconsstorage_cpp;
    // Works in three steps: the entity file gives the table of texts, the references in the pool
    // are replaced by entity names, and the cleaned XML is turned into the list. If either file
    // cannot be opened or the root element is not "groups", the result is an empty map.
    QFile dtd(entityFilePath(_pathToStorage));
    if (_pathToStorage.isEmpty() || !dtd.open(QIODevice::ReadOnly))
        return {};
    QMap<QString, QString> entities;
    static const QRegularExpression declaration(
        QStringLiteral("<!ENTITY\\s+(%1)\\s+\"([^\"]*)\">").arg(entityName));
    const QString dtdText = QString::fromUtf8(dtd.readAll());
    for (auto match = declaration.globalMatch(dtdText); match.hasNext();) {
        const auto found = match.next();
        // The value is kept as written, still encoded. writeEntityStrings() decodes it.
        entities.insert(found.captured(1), found.captured(2));
    }
    // Without entities the table written earlier is left alone instead of being replaced by an
    // empty one.
    if (!entities.isEmpty())
        writeEntityStrings(entities);

    QFile poolFile(QDir(_pathToStorage).filePath(QStringLiteral("IconPool.xml")));
    if (!poolFile.open(QIODevice::ReadOnly))
        return {};
    QString text = QString::fromUtf8(poolFile.readAll());
    // An entity reference becomes the entity's name, the key of the text
    // the "icons" table shows.
    static const QRegularExpression reference(QStringLiteral("&(%1);").arg(entityName));
    QList<QRegularExpressionMatch> references;
    for (auto match = reference.globalMatch(text); match.hasNext();)
        references.append(match.next());
    // Replaced from the last to the first: "&smile;" becomes "smile" and shortens the text by two
    // characters, which would shift the offsets of all references behind it.
    for (auto it = references.crbegin(); it != references.crend(); ++it)
        text.replace(it->capturedStart(), it->capturedLength(), it->captured(1));
    const qsizetype start = text.indexOf(QStringLiteral("<groups>"));
    // Whatever precedes the root element is cut and a plain XML header put in its place. If the
    // element is missing, nothing is cut and the check of the root below decides.
    if (start > 0)
        text.remove(0, start);
    text.prepend(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
    const auto document = platform::XMLDocument::fromData(text.toUtf8());
    const auto root = document ? document->rootElement() : nullptr;
    if (!root || root->name() != QLatin1String("groups"))
        return {};

    // The recents come first and carry no icon list, since namesForGroup() answers for them from
    // the user defaults.
    QVariantMap recents;
    recents.insert(QStringLiteral("groupname"), RecentGroup);
    recents.insert(QStringLiteral("groupid"), QStringLiteral("recent"));
    recents.insert(QStringLiteral("exclusive"), false);
    QVariantList groups { recents };
    QStringList ids;
    QVariantMap info;
    const auto attribute = [](const auto &element, const char *name) {
        return element->attributeValue(QLatin1String(name)).value_or(QString());
    };
    for (const auto &groupElement : root->elementsForName(QStringLiteral("icongroup"))) {
        QStringList icons;
        for (const auto &icon : groupElement->elementsForName(QStringLiteral("icon"))) {
            const QString id = attribute(icon, "id");
            icons.append(id);
            // An icon listed in two groups appears twice among the ids but has one entry in the
            // info map, where the later one replaces the earlier.
            ids.append(id);
            QVariantMap entry;
            // The file name is derived from the id, so "happy" is looked for in "happy.ico". The
            // tip holds the entity name left by the replacement above, which toolTipForName() uses
            // as a key into the "icons" table.
            entry.insert(fileKey, QString(id + QStringLiteral(".ico")));
            entry.insert(toolTipKey, attribute(icon, "name"));
            entry.insert(nameKey, id);
            info.insert(id, entry);
        }
        QVariantMap group;
        group.insert(
            QStringLiteral("exclusive"), boolFromText(attribute(groupElement, "exclusivegroup")));
        group.insert(QStringLiteral("groupname"), attribute(groupElement, "name"));
        group.insert(QStringLiteral("icons"), icons);
        group.insert(QStringLiteral("groupid"), attribute(groupElement, "id"));
        groups.append(group);
    }
    return { { groupsKey, groups }, { idsKey, ids }, { infoKey, info } };
}

void KPIconsStorage::writeEntityStrings(const QMap<QString, QString> &entities) const
{
    QString table;
    for (auto it = entities.cbegin(); it != entities.cend(); ++it) {
        // Each entity becomes one line such as "smile" = "Smile"; with the decoded text as its
        // value.
        table += QStringLiteral("\"%1\" = \"%2\";\n")
                     .arg(it.key(), HTML::decodeHTMLEntities(it.value()));
    }
    const QString path = localizedCacheNamePath();
    if (!QDir().mkpath(QFileInfo(path).path()))
        return;
    // The old table stays in place until the new one is committed, so a failed write does not
    // leave half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    // The mark FF FE announces little-endian UTF-16. size() counts 16-bit units, hence the factor
    // 2 for the number of bytes below.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char *>(table.utf16()), table.size() * 2);
    file.write(bytes);
    platform::commitSaveFile(file);
}

KPIconsStorage::GroupPtr KPIconsStorage::groupFromMap(const QVariantMap &map)
{
    auto group = std::make_shared<Group>();
    group->name = map.value(QStringLiteral("groupname")).toString();
    group->groupId = map.value(QStringLiteral("groupid")).toString();
    group->icons = map.value(QStringLiteral("icons")).toStringList();
    // Left unset when the key is missing, so that mapFromGroup() can leave it out again.
    // isExclusiveGroup() reads unset as false.
    if (map.contains(QStringLiteral("exclusive")))
        group->exclusive = map.value(QStringLiteral("exclusive")).toBool();
    group->custom = map.value(QStringLiteral("custom")).toBool();
    return group;
}

QVariantMap KPIconsStorage::mapFromGroup(const Group &group)
{
    QVariantMap map { { QStringLiteral("groupname"), group.name },
        { QStringLiteral("icons"), group.icons } };
    // Optional keys are written only when they say something, and groupFromMap() restores the same
    // group from their absence.
    if (!group.groupId.isEmpty())
        map.insert(QStringLiteral("groupid"), group.groupId);
    if (group.exclusive)
        map.insert(QStringLiteral("exclusive"), *group.exclusive);
    if (group.custom)
        map.insert(QStringLiteral("custom"), true);
    return map;
}

void KPIconsStorage::loadStorage()
{
    using namespace iconsstorage_cpp;
    // A set _iconStorage marks the merged table as loaded. forgetMergedTable() has to come first
    // when a new load is wanted.
    if (_iconStorage)
        return;
    if (_pathToStorage.isEmpty())
        _pathToStorage = standardStoragePath();
    if (_pathToCache.isEmpty())
        _pathToCache = cachePath();
    const QVariantMap list = poolList();
    _names = list.value(idsKey).toStringList();
    _groups.clear();
    for (const QVariant &group : list.value(groupsKey).toList())
        _groups.append(groupFromMap(group.toMap()));
    _groupsKeys.reset();
    const QVariantMap info = list.value(infoKey).toMap();
    // Set even when the list is empty, so a missing pool leaves a loaded table without pool icons,
    // and the custom icons can still be added.
    _iconStorage.emplace();
    for (const QString &name : std::as_const(_names)) {
        // A name without info gets an entry with an empty file name. It counts as known, but
        // loadIconForName() finds no picture for it.
        const QVariantMap entry = info.value(name).toMap();
        auto loaded = std::make_shared<Entry>();
        loaded->file = entry.value(fileKey).toString();
        loaded->toolTip = entry.value(toolTipKey).toString();
        _iconStorage->insert(name, loaded);
    }
    _synonyms.clear();
    if (!_pathToStorage.isEmpty()) {
        const QVariantMap synonyms = platform::PropertyList::readFile(
            QDir(_pathToStorage).filePath(QStringLiteral("synonyms.plist")))
                                         .toMap();
        for (auto it = synonyms.cbegin(); it != synonyms.cend(); ++it)
            _synonyms.insert(it.key(), it.value().toString());
    }
    // The custom icons come last, so that they replace pool entries of the same name.
    // applyCustomItems() needs both the table emplaced above and the custom lists read here.
    loadCustomStorage();
    applyCustomItems();
}

void KPIconsStorage::loadCustomStorage()
{
    using namespace iconsstorage_cpp;
    // The custom state survives forgetMergedTable(), so applyChangesToMainStorage() merges what is
    // in memory and does not go back to the file.
    if (_customStorage)
        return;
    if (_pathToCustomStorage.isEmpty())
        _pathToCustomStorage = customStoragePath();
    const QString listPath = QDir(_pathToCustomStorage).filePath(listFileName);
    QVariantMap list = platform::PropertyList::readFile(listPath).toMap();
    // A list without groups is replaced by one empty custom group, so there is a place to add
    // icons to. Clearing the list also drops its names and infos, and the fallback starts with no
    // icons.
    if (list.value(groupsKey).toList().isEmpty()) {
        Group fallback;
        fallback.name = CustomGroup;
        fallback.groupId = QStringLiteral("custom");
        fallback.custom = true;
        fallback.exclusive = false;
        list.clear();
        list.insert(groupsKey, QVariantList { mapFromGroup(fallback) });
        // Only a missing list is written anew: an unreadable one is the
        // user's and stays until an edit replaces it.
        if (!QFileInfo::exists(listPath))
            scheduleCustomFlush();
    }
    _customGroups.clear();
    for (const QVariant &group : list.value(groupsKey).toList())
        _customGroups.append(groupFromMap(group.toMap()));
    _customNames = list.value(idsKey).toStringList();
    const QVariantMap info = list.value(infoKey).toMap();
    _customStorage.emplace();
    for (const QString &name : std::as_const(_customNames)) {
        const QVariantMap entry = info.value(name).toMap();
        auto loaded = std::make_shared<Entry>();
        loaded->file = entry.value(fileKey).toString();
        loaded->toolTip = entry.value(toolTipKey).toString();
        // Sends pictureFolder() to the user's folder instead of the pool.
        loaded->custom = true;
        _customStorage->insert(name, loaded);
    }
}

void KPIconsStorage::scheduleCustomFlush()
{
    // The write is put off to the end of the run loop's turn, so it does not happen in the middle
    // of loading.
    platform::RunLoop::main().performAtEndOfTurn(
        this, QStringLiteral("flushCustomStorage"), [this] { flushCustomStorage(); });
}

void KPIconsStorage::applyCustomItems()
{
    if (!_iconStorage)
        return;
    // The group objects are shared with _customGroups, so an edit of one shows in both lists. The
    // entries below are copied instead.
    _groups.append(_customGroups);
    _groupsKeys.reset();
    _names.append(_customNames);
    if (!_customStorage)
        return;
    for (const QString &name : std::as_const(_customNames)) {
        const EntryPtr entry = _customStorage->value(name);
        // An entry marked as removed stays in the custom storage but is not put into the merged
        // table.
        if (!entry || entry->mode == QLatin1String("removed"))
            continue;
        auto copy = std::make_shared<Entry>(*entry);
        // The mark describes the custom entry alone, so the merged copy starts without it.
        copy->mode.clear();
        _iconStorage->insert(name, copy);
    }
}

void KPIconsStorage::forgetMergedTable()
{
    // This reset is what lets the next loadStorage() run, as it would return at once otherwise.
    // The custom lists are left alone.
    _iconStorage.reset();
    _groups.clear();
    _groupsKeys.reset();
    _names.clear();
}

void KPIconsStorage::reloadStorage()
{
    forgetMergedTable();
    _customStorage.reset();
    _customGroups.clear();
    _customNames.clear();
    // Forgotten as well, so an icon still missing after the reload is reported once more.
    _reportedMissing.clear();
    loadStorage();
    // Posted last, because observers read the storage in response and must find the new table.
    platform::NotificationCenter::defaultCenter().post(DidReloadedNotification, this);
}

void KPIconsStorage::applyChangesToMainStorage()
{
    // Custom state is kept in memory and merged anew, which is why observers hear of a change here
    // and not of a reload.
    forgetMergedTable();
    loadStorage();
    platform::NotificationCenter::defaultCenter().post(DidChangeNotification, this);
}

// --- Lookups ---------------------------------------------------------------

bool KPIconsStorage::hasIconForName(const QString &name)
{
    // Matches the exact name in the merged table, without trying synonyms.
    return _iconStorage && _iconStorage->contains(name);
}

KPIconsStorage::EntryPtr KPIconsStorage::entryForName(const QString &name, bool caseFallback)
{
    if (!_iconStorage)
        return nullptr;
    if (EntryPtr entry = _iconStorage->value(name))
        return entry;
    QStringList aliases { name };
    // Asked for "Happy", this tries the synonyms of "Happy", "HAPPY" and "happy" in that order.
    // The direct lookup above respects the case in any event.
    if (caseFallback)
        aliases << name.toUpper() << name.toLower();
    for (const QString &alias : std::as_const(aliases)) {
        const QString target = _synonyms.value(alias);
        // An alias without a target, or with one the table lacks, is passed over and the next
        // spelling is tried.
        if (target.isEmpty())
            continue;
        if (EntryPtr entry = _iconStorage->value(target)) {
            // Filed under the asked name too, so the alias is looked up once.
            _iconStorage->insert(name, entry);
            return entry;
        }
    }
    return nullptr;
}

QString KPIconsStorage::pictureFolder(const Entry &entry) const
{
    return entry.custom ? _pathToCustomStorage : _pathToStorage;
}

QImage KPIconsStorage::loadIconForName(const QString &name)
{
    const EntryPtr entry = entryForName(name, true);
    if (!entry)
        return {};
    if (!entry->image.isNull())
        return entry->image;
    if (!iconsstorage_cpp::isPlainFileName(entry->file))
        return {};
    const QImage image(QDir(pictureFolder(*entry)).filePath(entry->file));
    // A failure is not remembered, so the next request tries the file again.
    if (image.isNull())
        return {};
    // Aliases filed by entryForName() share this entry, so a picture read under one name serves
    // the others too.
    entry->image = image;
    return image;
}

QImage KPIconsStorage::iconForName(const QString &name)
{
    const QImage image = loadIconForName(name);
    if (!image.isNull())
        return image;
    // Drawing asks again at every paint: one warning per name is enough.
    if (!_reportedMissing.contains(name)) {
        _reportedMissing.insert(name);
        QNLogger::logger(QStringLiteral("props"))
            ->warning(QStringLiteral("Icon Storage can't find icon: '%1'").arg(name));
    }
    return notFoundImage();
}

QByteArray KPIconsStorage::loadDataIconForFileName(const QString &name, QString *type)
{
    // The argument is looked up as an icon name, and the file comes from its entry. Synonyms are
    // tried only in the spelling given.
    const EntryPtr entry = entryForName(name, false);
    if (!entry || !iconsstorage_cpp::isPlainFileName(entry->file))
        return {};
    QFile file(QDir(pictureFolder(*entry)).filePath(entry->file));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (data.isEmpty())
        return {};
    // Written on success only, and the pointer may be null. The file "happy.ico" gives "ico".
    if (type)
        *type = QFileInfo(entry->file).suffix();
    return data;
}

QList<QImage> KPIconsStorage::iconsForNames(const QStringList &names)
{
    QList<QImage> images;
    for (const QString &name : names) {
        const QImage image = iconForName(name);
        if (!image.isNull())
            images.append(image);
    }
    return images;
}

QString KPIconsStorage::toolTipForName(const QString &name) const
{
    // Only the table is consulted, so a synonym not yet filed there gives an empty tip, like an
    // unknown name. The stored tip is a key that still has to be translated.
    const EntryPtr entry = _iconStorage ? _iconStorage->value(name) : nullptr;
    if (!entry)
        return {};
    return platform::Bundle::main().localizedString(entry->toolTip, {}, QStringLiteral("icons"));
}

QImage KPIconsStorage::notFoundImage()
{
    // Drawn once, on the first request and not at program start, since drawing text needs a
    // QGuiApplication.
    static const QImage image = [] {
        // A neutral stand-in: a grey dashed square with a question mark.
        QImage picture(32, 32, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialized pixels, so it has to be filled before painting.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(128, 128, 128), 2, Qt::DashLine));
        painter.setBrush(QColor(230, 230, 230));
        // The pen is 2 wide and centred on the edge, so the outline runs from 1 to 31 and fits
        // into the 32 pixels.
        painter.drawRoundedRect(QRectF(2, 2, 28, 28), 5, 5);
        QFont font;
        font.setPixelSize(20);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(QColor(110, 110, 110));
        painter.drawText(QRect(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
        return picture;
    }();
    return image;
}

// --- Groups ----------------------------------------------------------------

QStringList KPIconsStorage::groups() const
{
    if (!_iconStorage)
        return {};
    // Built on demand and kept. Code that changes _groups has to reset it, as applyCustomItems()
    // and forgetMergedTable() do, or the old names would be returned.
    if (!_groupsKeys) {
        QStringList keys;
        for (const GroupPtr &group : _groups)
            keys.append(group->name);
        _groupsKeys = keys;
    }
    return *_groupsKeys;
}

KPIconsStorage::GroupPtr KPIconsStorage::groupNamed(const QString &name) const
{
    // The first match wins and pool groups precede custom ones, so a pool group hides a custom
    // group of the same name. customGroupNamed() searches the custom groups alone.
    return firstGroupWith(_groups, [&](const Group &group) { return group.name == name; });
}

KPIconsStorage::GroupPtr KPIconsStorage::customGroupNamed(const QString &name) const
{
    return firstGroupWith(_customGroups, [&](const Group &group) { return group.name == name; });
}

KPIconsStorage::GroupPtr KPIconsStorage::firstGroupWith(
    const QList<GroupPtr> &groups, const std::function<bool(const Group &)> &test)
{
    const auto found = std::find_if(
        groups.cbegin(), groups.cend(), [&](const GroupPtr &group) { return test(*group); });
    return found == groups.cend() ? nullptr : *found;
}

std::optional<QStringList> KPIconsStorage::namesForGroup(const QString &group) const
{
    // Answered before the table is searched, because the group's entry there need not list icons.
    // An unknown group gives no value, which differs from a known group that is empty.
    if (group == RecentGroup)
        return recents();
    if (const GroupPtr found = groupNamed(group))
        return found->icons;
    return std::nullopt;
}

QString KPIconsStorage::titleForGroup(const QString &group) const
{
    // The three fixed groups are translated through the default table, while other names are
    // looked up in the "icons" table.
    const bool ownTable = group == RecentGroup || group == CustomGroup || group == DocumentGroup;
    return platform::Bundle::main().localizedString(
        group, {}, ownTable ? QString() : QStringLiteral("icons"));
}

bool KPIconsStorage::isExclusiveGroup(const QString &group) const
{
    const GroupPtr found = groupNamed(group);
    // An unknown group, like one that leaves the flag unset, counts as not exclusive.
    return found && found->exclusive.value_or(false);
}

bool KPIconsStorage::isCustomGroup(const QString &group) const
{
    const GroupPtr found = groupNamed(group);
    return found && found->custom;
}

bool KPIconsStorage::hasCustomGroup() const
{
    return std::any_of(
        _groups.cbegin(), _groups.cend(), [](const GroupPtr &group) { return group->custom; });
}

QString KPIconsStorage::parentGroupForIcon(const QString &name) const
{
    // When several groups list the icon, the first in order is its parent, and an icon in no group
    // gives an empty name.
    const GroupPtr group
        = firstGroupWith(_groups, [&](const Group &group) { return group.icons.contains(name); });
    return group ? group->name : QString();
}

QString KPIconsStorage::parentCustomGroupForIcon(const QString &name) const
{
    const GroupPtr group = firstGroupWith(
        _customGroups, [&](const Group &group) { return group.icons.contains(name); });
    return group ? group->name : QString();
}

bool KPIconsStorage::isCustomIconName(const QString &name) const
{
    // An icon that a pool group lists as well does not count as custom when that group is found
    // first.
    return isCustomGroup(parentGroupForIcon(name));
}

QStringList KPIconsStorage::customGroups() const
{
    QStringList names;
    for (const GroupPtr &group : _customGroups)
        names.append(group->name);
    return names;
}

std::optional<QStringList> KPIconsStorage::customGroupIcons(const QString &group) const
{
    if (const GroupPtr found = customGroupNamed(group))
        return found->icons;
    return std::nullopt;
}

// --- Recents ---------------------------------------------------------------

namespace iconsstorage_cpp {
const QString recentsKey = QStringLiteral("kp_recent_icons");
}

QStringList KPIconsStorage::recents() const
{
    QStringList recents
        = platform::UserDefaults::standard().stringArray(iconsstorage_cpp::recentsKey);
    // Empty names are dropped on reading, so callers need not check for them.
    recents.removeAll(QString());
    return recents;
}

void KPIconsStorage::addToRecent(const QString &name)
{
    QStringList list = recents();
    // The icon already in front needs neither a write nor a notice. On an empty list value(0) is
    // an empty string, which differs from a real name.
    if (name.isEmpty() || list.value(0) == name)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QVariant stored = defaults.object(QStringLiteral("kpmaxrecent"));
    // A limit below 1 would keep nothing, not even the icon just used.
    const qsizetype limit = stored.isValid() ? std::max<qint64>(1, stored.toLongLong()) : 9;
    // Removed before the length is checked, so using a listed icon again pushes no other out. With
    // a limit of 9 and nine other icons, the list is cut to eight and the new one makes nine. With
    // a limit of 1 only the new icon remains.
    list.removeAll(name);
    if (list.size() >= limit)
        list = list.mid(0, limit - 1);
    list.prepend(name);
    defaults.setObject(iconsstorage_cpp::recentsKey, list);
    platform::NotificationCenter::defaultCenter().post(DidChangeRecentNotification, this);
}

void KPIconsStorage::removeFromRecent(const QString &name)
{
    QStringList list = recents();
    // A name that is not listed causes no write and no notice, which spares the observers a
    // rebuild.
    if (!list.contains(name))
        return;
    list.removeAll(name);
    platform::UserDefaults::standard().setObject(iconsstorage_cpp::recentsKey, list);
    platform::NotificationCenter::defaultCenter().post(DidChangeRecentNotification, this);
}

// --- The shared storage ----------------------------------------------------

KPSharedIconsStorage &KPSharedIconsStorage::sharedStorage()
{
    // Kept for the life of the process, as the model may ask it at any time.
    static auto *storage = new KPSharedIconsStorage;
    // The first call runs the base constructor and with it loadStorage(), so it reads files. Later
    // calls only hand out the reference.
    return *storage;
}

KPSharedIconsStorage::KPSharedIconsStorage() = default;
KPSharedIconsStorage::~KPSharedIconsStorage() = default;
