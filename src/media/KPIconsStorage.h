#pragma once

#include "model/KPDocumentIconsStorage.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

// The icon library: the shipped pool merged with the user's custom groups
// and icons. Icons are known by name everywhere; the storage turns names
// into pictures and tool tips, groups them for the icons pane, keeps the
// recently used icons and edits the custom groups (KPIconsStorageEdits.cpp).
//
//     KPIconsStorage &icons = KPSharedIconsStorage::sharedStorage();
//     QImage picture = icons.iconForName(QStringLiteral("happy"));
//
// Every storage loads the pool and the custom list itself; edits change only
// the storage they are made on until flushCustomStorage() writes them, after
// which every other storage reloads. The pool is read from the program's
// resources and its parsed form cached in the user's cache folder; custom
// icons live in the user's data folder. Main thread only.
class KPIconsStorage : public QObject, public KPDocumentIconsStorage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPIconsStorage)

public:
    static const QString DidChangeNotification; // "KPIconsStorageDidChangeNotification"
    static const QString DidReloadedNotification; // "KPIconsStorageDidReloadedNotification"
    static const QString DidChangeRecentNotification; // "KPIconsStorageDidChangeRecentNotification"
    static const QString
        CustomStorageDidChangeNotification; // "KPIconsCustomStorageDidChangeNotification"

    static const QString RecentGroup; // "grouprecent"
    static const QString CustomGroup; // "groupcustom"
    static const QString DocumentGroup; // "groupdocument"
    static constexpr int maximumIconSide = 512;

    // Where a storage reads and writes; empty members take the defaults.
    struct Folders
    {
        QString standard; // the shipped pool (read only)
        QString custom; // the user's custom list and pictures
        QString cache; // the parsed pool
    };

    // The shipped pool's folder, or empty when there is none.
    static QString standardStoragePath();
    static QString customStoragePath();
    // The folder of the parsed pool and the entity strings.
    static QString cachePath();
    static QString localizedCacheNamePath();

    explicit KPIconsStorage(const Folders &folders = {}, QObject *parent = nullptr);
    ~KPIconsStorage() override;

    Folders folders() const { return { _pathToStorage, _pathToCustomStorage, _pathToCache }; }

    // Loading.
    void loadStorage();
    void reloadStorage();
    void applyChangesToMainStorage();
    void loadCustomStorage();
    void applyCustomItems();

    // Lookups.
    QStringList names() const { return _names; }
    bool hasIconForName(const QString &name) override;
    QString synonymForName(const QString &name) const { return _synonyms.value(name); }
    // The picture, else the neutral "not found" picture (with a warning in
    // the log, once per name).
    QImage iconForName(const QString &name) override;
    QImage loadIconForName(const QString &name);
    QByteArray loadDataIconForFileName(const QString &name, QString *type) override;
    QList<QImage> iconsForNames(const QStringList &names);
    QString toolTipForName(const QString &name) const override;
    static QSize iconSize() { return { 16, 16 }; }
    static QImage notFoundImage();

    // Groups.
    QStringList groups() const override;
    std::optional<QStringList> namesForGroup(const QString &group) const override;
    QString titleForGroup(const QString &group) const override;
    bool isExclusiveGroup(const QString &group) const override;
    bool isCustomGroup(const QString &group) const;
    bool hasCustomGroup() const;
    bool isPresentGroupName(const QString &group) const { return groups().contains(group); }
    bool isPresentIconName(const QString &name) const { return _names.contains(name); }
    // The first group holding the icon: its name, or empty.
    QString parentGroupForIcon(const QString &name) const override;
    QString parentCustomGroupForIcon(const QString &name) const;
    bool isCustomIconName(const QString &name) const;
    QStringList customGroups() const;
    // The custom group's icons; none for another name.
    std::optional<QStringList> customGroupIcons(const QString &group) const;

    // Recents, shared by every storage through the user defaults.
    QStringList recents() const;
    void addToRecent(const QString &name);
    void removeFromRecent(const QString &name);

    // Custom edits (KPIconsStorageEdits.cpp).
    static bool canUseAsIcon(const QImage &image);
    QString makeUniquGroupName(const QString &name) const;
    QString makeUniquIconName(const QString &name) const;
    bool addGroup(const QString &name, qsizetype index = -1);
    bool removeGroup(const QString &name);
    bool setNameForGroup(const QString &newName, const QString &oldName);
    bool setNameForIcon(const QString &newName, const QString &oldName);
    bool setExclusiveForGroup(bool exclusive, const QString &name);
    bool moveGroupAtIndex(qsizetype from, qsizetype to);
    bool moveIconFromIndex(
        qsizetype from, const QString &fromGroup, qsizetype to, const QString &toGroup);
    bool removeIconAtIndex(qsizetype index, const QString &group);
    bool insertIcon(const QString &name, qsizetype index, const QString &group);
    // The new icon's name, or empty when it was not added.
    QString addImage(const QImage &image, const QString &preferedName, const QString &group,
        qsizetype index = -1);
    void flushCustomStorage();

    // The file name a custom icon's picture is written under: the name with
    // "/", "\", control characters and leading dots replaced, never "." or
    // "..", so that no name reaches outside the custom folder.
    static QString safeFileBaseName(const QString &name);

private:
    struct Entry
    {
        QString file;
        QString toolTip;
        bool custom = false;
        QString mode; // custom entries: "new" or "removed"
        QImage image;
    };
    struct Group
    {
        QString name;
        QString groupId;
        QStringList icons;
        std::optional<bool> exclusive;
        bool custom = false;
    };
    using EntryPtr = std::shared_ptr<Entry>;
    using GroupPtr = std::shared_ptr<Group>;

    QVariantMap poolList();
    QVariantMap parsePool() const;
    void writeEntityStrings(const QMap<QString, QString> &entities) const;
    void forgetMergedTable();
    EntryPtr entryForName(const QString &name, bool caseFallback);
    QString pictureFolder(const Entry &entry) const;
    GroupPtr groupNamed(const QString &name) const;
    GroupPtr customGroupNamed(const QString &name) const;
    static GroupPtr firstGroupWith(
        const QList<GroupPtr> &groups, const std::function<bool(const Group &)> &test);
    void scheduleCustomFlush();
    static GroupPtr groupFromMap(const QVariantMap &map);
    static QVariantMap mapFromGroup(const Group &group);

    std::optional<QHash<QString, EntryPtr>> _iconStorage;
    QString _pathToStorage;
    QList<GroupPtr> _groups;
    mutable std::optional<QStringList> _groupsKeys;
    QStringList _names;
    QString _pathToCustomStorage;
    std::optional<QHash<QString, EntryPtr>> _customStorage;
    QList<GroupPtr> _customGroups;
    QStringList _customNames;
    QHash<QString, QString> _synonyms;
    QString _pathToCache;
    QSet<QString> _reportedMissing;
};

// The one storage of the process, which the model and the layout ask.
class KPSharedIconsStorage : public KPIconsStorage
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPSharedIconsStorage)

public:
    static KPSharedIconsStorage &sharedStorage();
    ~KPSharedIconsStorage() override;

private:
    KPSharedIconsStorage();
};
