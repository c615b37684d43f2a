/*
 * Edits the user's custom groups and icons in memory, and writes them to disk in a separate step.
 * An edit changes the custom lists and, in most cases, then calls applyChangesToMainStorage() to
 * bring the merged tables up to date. Pictures are not touched at that point: an entry's mode
 * records what is still owed to the disk, "new" for a picture to write and "removed" for one to
 * delete. flushCustomStorage() settles those modes first and then writes the list, because the
 * list must carry the final file names.
 */
#include "media/KPIconsStorage.h"

#include "foundation/graphics/NSImageICO.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtDebug>

// The limit is inclusive: 512 x 512 passes, 513 x 16 does not. A null image measures 0 x 0 and
// passes too; addImage() turns it away itself.
bool KPIconsStorage::canUseAsIcon(const QImage &image)
{
    return image.width() <= maximumIconSide && image.height() <= maximumIconSide;
}

QString KPIconsStorage::makeUniquGroupName(const QString &name) const
{
    QString unique = name;
    // The number is added to the original name, not to the last attempt: with "Work" and "Work1"
    // taken the result is "Work2", not "Work11". A free name comes back unchanged.
    for (int n = 1; isPresentGroupName(unique); ++n)
        unique = name + QString::number(n);
    return unique;
}

QString KPIconsStorage::makeUniquIconName(const QString &name) const
{
    QString unique = name;
    for (int n = 1; isPresentIconName(unique); ++n)
        unique = name + QString::number(n);
    return unique;
}

QString KPIconsStorage::safeFileBaseName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (const QChar c : name) {
        // Format characters are the invisible ones, such as direction marks, which could make two
        // file names look alike. Each replaced character becomes one underscore, so "a/b" gives
        // "a_b" and ".." ends up as "__".
        const bool unsafe = c == u'/' || c == u'\\' || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format;
        safe.append(unsafe ? QChar(u'_') : c);
    }
    // No hidden files and no "." or "..": leading dots become underscores.
    for (qsizetype i = 0; i < safe.size() && safe.at(i) == u'.'; ++i)
        safe[i] = u'_';
    return safe.isEmpty() ? QStringLiteral("icon") : safe;
}

// --- Groups ----------------------------------------------------------------

bool KPIconsStorage::addGroup(const QString &name, qsizetype index)
{
    if (name.isEmpty() || isPresentGroupName(name))
        return false;
    auto group = std::make_shared<Group>();
    group->name = name;
    group->custom = true;
    // Any index outside the list, including the default -1, means the end.
    if (index < 0 || index >= _customGroups.size())
        _customGroups.append(group);
    else
        _customGroups.insert(index, group);
    applyChangesToMainStorage();
    return true;
}

bool KPIconsStorage::removeGroup(const QString &name)
{
    // The group must be in the custom list as well as in the merged one, so a shipped group is
    // refused.
    const GroupPtr group = customGroupNamed(name);
    if (!group || !groupNamed(name))
        return false;
    for (const QString &icon : std::as_const(group->icons)) {
        // The entry is only marked and stays in _customStorage, since the flush needs its file
        // name to delete the picture.
        if (const EntryPtr entry = _customStorage ? _customStorage->value(icon) : nullptr)
            entry->mode = QStringLiteral("removed");
        _customNames.removeAll(icon);
    }
    _customGroups.removeOne(group);
    applyChangesToMainStorage();
    return true;
}

bool KPIconsStorage::setNameForGroup(const QString &newName, const QString &oldName)
{
    bool changed = false;
    // A name already in use is refused, and that includes the group's own present name, so
    // renaming "Work" to "Work" returns false.
    if (!newName.isEmpty() && !isPresentGroupName(newName)) {
        _groupsKeys.reset();
        if (const GroupPtr group = customGroupNamed(oldName)) {
            group->name = newName;
            changed = true;
        }
    }
    applyChangesToMainStorage();
    return changed;
}

bool KPIconsStorage::setExclusiveForGroup(bool exclusive, const QString &name)
{
    const GroupPtr group = customGroupNamed(name);
    if (!group)
        return false;
    group->exclusive = exclusive;
    platform::NotificationCenter::defaultCenter().post(DidChangeNotification, this);
    return true;
}

bool KPIconsStorage::moveGroupAtIndex(qsizetype from, qsizetype to)
{
    // Here `to` is the final position: moving 0 to 2 in A, B, C gives B, C, A. moveIconFromIndex()
    // counts differently and needs 3 for the same result.
    const qsizetype count = _customGroups.size();
    if (from < 0 || to < 0 || from >= count || to >= count)
        return false;
    if (from == to)
        return true;
    _customGroups.move(from, to);
    applyChangesToMainStorage();
    return true;
}

// --- Icons -----------------------------------------------------------------

bool KPIconsStorage::insertIcon(const QString &name, qsizetype index, const QString &group)
{
    // Changes the group's list and nothing else: it makes no entry, does not look for duplicates
    // and does not refresh the merged tables. addImage() does the rest around this call.
    const GroupPtr target = customGroupNamed(group);
    if (!target)
        return false;
    if (index < 0 || index >= target->icons.size())
        target->icons.append(name);
    else
        target->icons.insert(index, name);
    return true;
}

QString KPIconsStorage::addImage(
    const QImage &image, const QString &preferedName, const QString &group, qsizetype index)
{
    if (image.isNull() || preferedName.isEmpty() || group.isEmpty() || !customGroupNamed(group))
        return {};
    // _customStorage is dereferenced below without a check, so loading has to come first.
    loadCustomStorage();
    const QString name = makeUniquIconName(preferedName);
    insertIcon(name, index, group);
    auto entry = std::make_shared<Entry>();
    // Until the flush this is just the icon's name, not a file on disk; the flush replaces it with
    // the name it really wrote.
    entry->file = name;
    entry->toolTip = name;
    entry->custom = true;
    entry->mode = QStringLiteral("new");
    entry->image = image;
    _customStorage->insert(name, entry);
    _customNames.append(name);
    applyChangesToMainStorage();
    return name;
}

bool KPIconsStorage::removeIconAtIndex(qsizetype index, const QString &group)
{
    const GroupPtr target = customGroupNamed(group);
    if (!target || index < 0 || index >= target->icons.size())
        return false;
    const QString name = target->icons.takeAt(index);
    if (const EntryPtr entry = _customStorage ? _customStorage->value(name) : nullptr)
        entry->mode = QStringLiteral("removed");
    _customNames.removeAll(name);
    applyChangesToMainStorage();
    return true;
}

bool KPIconsStorage::setNameForIcon(const QString &newName, const QString &oldName)
{
    // Refused when the name is taken, the icon's own present name included.
    if (newName.isEmpty() || isPresentIconName(newName) || hasIconForName(newName)) {
        applyChangesToMainStorage();
        return false;
    }
    const GroupPtr owner = customGroupNamed(parentCustomGroupForIcon(oldName));
    if (!owner || !_customStorage)
        return false;
    // Replaced in place, so the icon keeps its position in the group. An icon added as "cat" and
    // renamed "dog" before the flush still has "cat" as its file, and is written as cat.ico.
    owner->icons[owner->icons.indexOf(oldName)] = newName;
    const qsizetype position = _customNames.indexOf(oldName);
    if (position >= 0)
        _customNames[position] = newName;
    // The entry keeps its file and its tool tip: the picture is not written
    // again, and the tool tip still reads the name it was made with.
    if (const EntryPtr entry = _customStorage->take(oldName))
        _customStorage->insert(newName, entry);
    applyChangesToMainStorage();
    return true;
}

bool KPIconsStorage::moveIconFromIndex(
    qsizetype from, const QString &fromGroup, qsizetype to, const QString &toGroup)
{
    const GroupPtr source = customGroupNamed(fromGroup);
    const GroupPtr target = customGroupNamed(toGroup);
    if (!source || !target || from < 0 || from >= source->icons.size() || to < 0
        || to > target->icons.size())
        return false;
    // Taking the icon out shifts later ones down by one. In a, b, c, moving from 0 to 3 leaves b,
    // c and inserts at 2, giving b, c, a.
    const QString name = source->icons.takeAt(from);
    // `to` counts positions in the list as it was before the move.
    const qsizetype at = source == target && from < to ? to - 1 : to;
    target->icons.insert(std::min(at, target->icons.size()), name);
    applyChangesToMainStorage();
    return true;
}

// --- Writing ---------------------------------------------------------------

void KPIconsStorage::flushCustomStorage()
{
    if (!_customStorage)
        return;
    QDir folder(_pathToCustomStorage);
    if (!QDir().mkpath(_pathToCustomStorage)) {
        qWarning().noquote()
            << QStringLiteral("Custom storage has not created. <%1>").arg(_pathToCustomStorage);
        return;
    }
    // The keys are copied because the loop removes entries from the hash, which would upset a live
    // iterator.
    const QStringList names = _customStorage->keys();
    for (const QString &name : names) {
        const EntryPtr entry = _customStorage->value(name);
        if (entry->mode == QLatin1String("removed")) {
            // One never written holds its picture and has no file of its own
            // (its file name may even be another icon's).
            const QString path = folder.filePath(entry->file);
            // Only a bare file name is deleted: for "../x.png" fileName() is "x.png", the two
            // differ, and the file is left alone.
            if (entry->image.isNull() && QFileInfo(entry->file).fileName() == entry->file
                && QFileInfo::exists(path) && !QFile::remove(path))
                qWarning().noquote() << QStringLiteral("icon %1 is absent").arg(path);
            _customNames.removeAll(name);
            removeFromRecent(name);
            _customStorage->remove(name);
        } else if (entry->mode == QLatin1String("new")) {
            // The icon's name is the user's; only its file name is made safe.
            QString base = entry->file;
            // An extension in the user's name is dropped, dot included, so "happy.png" becomes
            // happy.ico. A name of just ".png" leaves an empty base, which safeFileBaseName()
            // turns into "icon".
            const QString suffix = QFileInfo(base).suffix();
            if (!suffix.isEmpty() && !suffix.contains(u'/'))
                base.chop(suffix.size() + 1);
            base = safeFileBaseName(base);
            QString file = base + QStringLiteral(".ico");
            // Different icon names can lead to one file name, as "a/b" and "a_b" do; the second is
            // then written as a_b1.ico.
            for (int n = 1; QFileInfo::exists(folder.filePath(file)); ++n)
                file = base + QString::number(n) + QStringLiteral(".ico");
            QSaveFile picture(folder.filePath(file));
            if (!picture.open(QIODevice::WriteOnly)
                || picture.write(NSImageICO::ICORepresentation(entry->image)) < 0
                || !platform::commitSaveFile(picture))
                qWarning().noquote() << QStringLiteral("icon %1 was not written").arg(file);
            entry->file = file;
            entry->mode.clear();
            entry->image = QImage();
            // The merged entry keeps its picture and now names its file, so
            // this storage can hand out the icon's bytes too.
            if (const EntryPtr merged = _iconStorage ? _iconStorage->value(name) : nullptr)
                merged->file = file;
        }
    }

    QVariantList groups;
    for (const GroupPtr &group : std::as_const(_customGroups))
        groups.append(mapFromGroup(*group));
    QVariantMap info;
    // Neither mode nor image goes into the list, so pending work must be settled by the loop
    // above.
    for (auto it = _customStorage->cbegin(); it != _customStorage->cend(); ++it) {
        info.insert(it.key(),
            QVariantMap { { QStringLiteral("ICON_FILE"), it.value()->file },
                { QStringLiteral("ICON_TOOLTIP"), it.value()->toolTip },
                { QStringLiteral("ICON_CUSTOM"), true } });
    }
    // The icons' order lives in ID_STORAGE, as INFO_STORAGE is a map sorted by key.
    const QVariantMap list { { QStringLiteral("GROUPS"), groups },
        { QStringLiteral("ID_STORAGE"), _customNames }, { QStringLiteral("INFO_STORAGE"), info } };
    // Written through a temporary file renamed over the old list, so a
    // failed write never leaves the user without a list.
    if (platform::PropertyList::writeFile(
            list, folder.filePath(QStringLiteral("icons_list.plist"))))
        platform::NotificationCenter::defaultCenter().post(
            CustomStorageDidChangeNotification, this);
    else
        qWarning("custom storage has not saved");
}
