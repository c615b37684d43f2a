/*
 * Lists the styles offered for a layout and turns stored style names into file paths. A layout tag
 * maps to a family, which names the resource folder and keys the cached lists. Lists are read on
 * first request; the application's stay for the life of the storage, while the user's are dropped
 * by changedCustomStyles, which the saved-as-style notification also triggers. Names kept in the
 * user defaults are looked up in the family's folder, then in the user's folder, and end at one
 * fixed map style.
 */
#include "styles/KPStylesStorage.h"

#include "styles/ZTStyleDocument.h"

#include "foundation/QNLogger.h"
#include "foundation/graphics/NSImageEx.h"
#include "platform/Assertion.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/SaveFile.h"
#include "platform/UserDefaults.h"
#include "properties/PMDefinition.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>

namespace {
namespace stylesstorage {

    bool instanceMade = false;

    // Directories do not count: an empty file name joined to a folder yields the folder itself,
    // which must not pass for a style.
    bool isFile(const QString &path)
    {
        const QFileInfo info(path);
        return info.exists() && !info.isDir();
    }

    // These are the tags styleNameForLayoutTag maps to "mindmap"; keep the two lists in step, as
    // user styles and the default style name depend on this one.
    bool isMapTag(qint32 tag)
    {
        return tag == 0 || tag == 1 || tag == 2 || tag == 5 || tag == 6;
    }

    QString stylesResourcePath()
    {
        return QDir(platform::Bundle::main().resourcePath()).filePath(QStringLiteral("Styles"));
    }

} // namespace stylesstorage
} // namespace

const QString KPStylesStorage::ChangedNotification
    = QStringLiteral("KPStylesStorageChangedNotification");
const QString KPStylesStorage::DocumentWasSavedAsStyleNotification
    = QStringLiteral("KPDocumentWasSavedAsStyle");

// Missing keys become empty strings. The file path is left empty for the loader, which knows the
// folder.
std::shared_ptr<KPStyleItem> KPStyleItem::styleItemWithAttributes(const QVariantMap &attributes)
{
    auto item = std::make_shared<KPStyleItem>();
    item->title = attributes.value(QStringLiteral("Title")).toString();
    item->fileName = attributes.value(QStringLiteral("ZTFile")).toString();
    item->iconName = attributes.value(QStringLiteral("IconName")).toString();
    return item;
}

std::shared_ptr<ZTStyleDocument> KPStyleItem::style() const
{
    return KPStylesStorage::sharedStorage().styleDocumentForItem(*this);
}

KPStylesStorage &KPStylesStorage::sharedStorage()
{
    static KPStylesStorage storage;
    return storage;
}

KPStylesStorage::KPStylesStorage()
{
    // The constructor is public, so a storage built beside the shared one is possible; this
    // reports it.
    if (stylesstorage::instanceMade)
        platform::failedParameterAssertion("_sharedInstance == nil", __FILE__, __LINE__);
    stylesstorage::instanceMade = true;
    platform::NotificationCenter::defaultCenter().addObserver(&_notificationContext,
        DocumentWasSavedAsStyleNotification, nullptr,
        [this](const platform::Notification &) { changedCustomStyles(); });
}

KPStylesStorage::~KPStylesStorage() = default;

// Tags of one family share a folder and a cached list. An unknown tag gives an empty name, which
// callers treat as a layout without styles; only -1 and 1000 are logged.
QString KPStylesStorage::styleNameForLayoutTag(qint32 tag)
{
    switch (tag) {
    case 0:
    case 1:
    case 2:
    case 5:
    case 6:
        return QStringLiteral("mindmap");
    case 4:
    case 8:
    case 9:
        return QStringLiteral("timeline");
    case 100:
        return QStringLiteral("outline");
    case 200:
        return QStringLiteral("gantt");
    case 300:
        return QStringLiteral("timelineweb");
    case 400:
    case 401:
    case 402:
        return QStringLiteral("kanban");
    case 500:
    case 501:
        return QStringLiteral("yearwheel");
    case 600:
        return QStringLiteral("fishbone");
    case -1:
    case 1000:
        PMDefinition::logger().error(QStringLiteral("UNSUPPORTED LAYOUT STYLE"));
        return {};
    default:
        return {};
    }
}

// Finer than the family: tag 6 is "left" here but "mindmap" there. These names end the user
// defaults keys, so changing one orphans the choices saved under it.
QString KPStylesStorage::layoutNameForTag(qint32 tag)
{
    static const QHash<qint32, QString> names { { 0, QStringLiteral("mindmap") },
        { 1, QStringLiteral("topdown") }, { 2, QStringLiteral("right") },
        { 4, QStringLiteral("timeline") }, { 5, QStringLiteral("topdown1") },
        { 6, QStringLiteral("left") }, { 8, QStringLiteral("timeline1") },
        { 9, QStringLiteral("timeline2") }, { 100, QStringLiteral("outline") },
        { 200, QStringLiteral("gantt") }, { 300, QStringLiteral("timelineweb") },
        { 400, QStringLiteral("kanban") }, { 401, QStringLiteral("kanban") },
        { 402, QStringLiteral("kanban") }, { 500, QStringLiteral("yearwheel") },
        { 501, QStringLiteral("yearwheel") }, { 600, QStringLiteral("fishbone") } };
    return names.value(tag);
}

QString KPStylesStorage::stylesPathForLayoutTag(qint32 tag) const
{
    const QString family = styleNameForLayoutTag(tag);
    if (family.isEmpty())
        return {};
    const QString resources = QDir(stylesstorage::stylesResourcePath()).filePath(family);
    // A shipped folder wins over the hosted page. Without a page the resource path is returned
    // even if nothing is there, so callers must cope with a missing folder.
    if (QFileInfo(resources).isDir() || !_hostedPageAddress)
        return resources;
    // A family the application ships no styles for may find them in its
    // hosted page.
    const QUrl page = _hostedPageAddress(family, { { QStringLiteral("_"), QStringLiteral("styles") } });
    return page.isEmpty() ? resources : page.path();
}

// The path is cleaned because iconForItem compares it as text with a style's own folder.
QString KPStylesStorage::userStylesFolder()
{
    const QString chosen
        = platform::UserDefaults::standard().string(QStringLiteral("KPUserCustomStylesFolder"));
    if (!chosen.isEmpty())
        return QDir::cleanPath(chosen);
    // The preferences' own default, so that a style saved where the
    // preferences put styles is one the gallery lists.
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
        + QStringLiteral("/Zentaly Styles"));
}

// The reference points into _stylesStorage, and loading another family may move the stored values;
// copy the list to keep it longer.
const KPStylesStorage::StyleItems &KPStylesStorage::stylesForLayout(qint32 tag)
{
    static const StyleItems none;
    const QString family = styleNameForLayoutTag(tag);
    if (family.isEmpty())
        return none;
    if (const auto found = _stylesStorage.constFind(family); found != _stylesStorage.constEnd())
        return *found;
    const QString folder = stylesPathForLayoutTag(tag);
    StyleItems items;
    // A property list named after the family, such as "styles-gantt", takes precedence over what
    // the folder holds.
    const QString list = platform::Bundle::main().pathForResource(
        QStringLiteral("styles-%1").arg(family), QStringLiteral("plist"));
    if (!list.isEmpty())
        items = _loadStyles(platform::PropertyList::readFile(list).toList(), folder, true);
    else
        items = _loadAppStylesFromPath(folder);
    if (items.isEmpty())
        PMDefinition::logger().error(QStringLiteral("CANNOT LOAD STYLES FOR %1").arg(family));
    // An empty list is stored too, so a family that failed to load is logged once and not tried
    // again.
    return *_stylesStorage.insert(family, items);
}

KPStylesStorage::StyleItems KPStylesStorage::_loadAppStylesFromPath(const QString &folder) const
{
    const QDir dir(folder);
    QVariantList elements;
    QFile json(dir.filePath(QStringLiteral("styles.json")));
    // A file that cannot be opened or parsed gives a null document, which is no array, so the
    // folder listing takes over. A valid empty array does not fall back: it means no styles.
    const QJsonDocument parsed = json.open(QIODevice::ReadOnly)
        ? QJsonDocument::fromJson(json.readAll())
        : QJsonDocument();
    if (parsed.isArray()) {
        elements = parsed.array().toVariantList();
    } else {
        QStringList names = dir.entryList(QDir::Files);
        // Sorting is by text, so "style10.styles" comes before "style2.styles".
        std::sort(names.begin(), names.end());
        for (const QString &name : names) {
            if (name.endsWith(QLatin1String(".styles")))
                elements << QVariantMap { { QStringLiteral("file"), name } };
        }
    }
    StyleItems items;
    for (const QVariant &element : elements) {
        const QVariantMap description = element.toMap();
        const QString file = description.value(QStringLiteral("file")).toString();
        // Entries without an existing file are dropped, so each item built below has a usable
        // path.
        if (file.isEmpty() || !stylesstorage::isFile(dir.filePath(file)))
            continue;
        auto item = std::make_shared<KPStyleItem>();
        // For "style43.styles" the base is "style43", giving that title and the icon
        // "style43.svg". The defaults apply when a key is absent, not when its value is empty.
        const QString base = QFileInfo(file).completeBaseName();
        item->fileName = file;
        item->title = description.value(QStringLiteral("title"), base).toString();
        item->filePath = dir.filePath(file);
        item->iconName
            = description.value(QStringLiteral("icon"), QString(base + QStringLiteral(".svg")))
                  .toString();
        if (stylesstorage::isFile(dir.filePath(item->iconName)))
            item->icon = QImage(dir.filePath(item->iconName));
        if (item->icon.isNull())
            iconForItem(*item);
        item->isAppStyle = true;
        items << item;
    }
    return items;
}

// Unlike the folder loader, this keeps an item whose file is missing, with an empty filePath. An
// item with a stated icon name gets no image here; iconForItem finds it when asked.
KPStylesStorage::StyleItems KPStylesStorage::_loadStyles(
    const QVariantList &descriptions, const QString &folder, bool isAppStyle) const
{
    const QDir dir(folder);
    StyleItems items;
    for (const QVariant &description : descriptions) {
        auto item = KPStyleItem::styleItemWithAttributes(description.toMap());
        if (item->filePath.isEmpty() && !item->fileName.isEmpty()
            && stylesstorage::isFile(dir.filePath(item->fileName)))
            item->filePath = dir.filePath(item->fileName);
        if (item->iconName.isEmpty()) {
            item->iconName = QFileInfo(item->fileName).completeBaseName();
            // The same name iconForItem saves a user style's preview under, so a preview drawn
            // once is read back on the next load.
            const QString png = dir.filePath(item->iconName + QStringLiteral(".png"));
            if (stylesstorage::isFile(png))
                item->icon = QImage(png);
            else
                iconForItem(*item);
        }
        item->isAppStyle = isAppStyle;
        items << item;
    }
    return items;
}

std::optional<KPStylesStorage::StyleItems> KPStylesStorage::userStylesForLayout(qint32 tag)
{
    if (!stylesstorage::isMapTag(tag))
        return StyleItems();
    // One entry serves all map tags.
    const QString mindmap = QStringLiteral("mindmap");
    if (const auto found = _customStorage.constFind(mindmap); found != _customStorage.constEnd())
        return *found;
    // A missing folder is not cached, so one created later is noticed at the next call.
    const QDir folder(userStylesFolder());
    if (!folder.exists())
        return std::nullopt;
    QVariantList descriptions;
    for (const QString &name : folder.entryList(QDir::Files, QDir::Unsorted)) {
        // The suffix matches in either case here. A file "Plan.v2.styles" gets the title
        // "Plan.v2".
        if (QFileInfo(name).suffix().compare(QLatin1String("styles"), Qt::CaseInsensitive) != 0)
            continue;
        descriptions << QVariantMap { { QStringLiteral("ZTFile"), name },
            { QStringLiteral("Title"), QFileInfo(name).completeBaseName() } };
    }
    const StyleItems items = _loadStyles(descriptions, folder.path(), false);
    // Store before posting: an observer that asks for the list again then finds it here instead of
    // loading and posting once more.
    _customStorage.insert(mindmap, items);
    platform::NotificationCenter::defaultCenter().post(ChangedNotification, this);
    return items;
}

// Looks in the family's folder only. pathForStyleName tries this first, so a user's own style logs
// the warning even though it is found afterwards.
QString KPStylesStorage::URLToStyleName(const QString &fileName, qint32 tag) const
{
    const QString folder = stylesPathForLayoutTag(tag);
    const QString path = folder.isEmpty() ? QString() : QDir(folder).filePath(fileName);
    if (!path.isEmpty() && stylesstorage::isFile(path))
        return path;
    PMDefinition::logger().warning(
        QStringLiteral("LAYOUT %1 CANNOT FIND STYLE %2").arg(layoutNameForTag(tag), path));
    return {};
}

// Tries the image already held, the application's icon folder, a drawn preview and finally the
// default picture. The result is stored in the item, so the next call returns at once.
QImage KPStylesStorage::iconForItem(KPStyleItem &item) const
{
    if (!item.icon.isNull())
        return item.icon;
    if (item.isAppStyle && !item.iconName.isEmpty() && !item.filePath.isEmpty()) {
        // The family comes from the style's parent folder: a file in "Styles/gantt" looks in
        // "Styles/gantt/icons".
        const QString folder = QFileInfo(QFileInfo(item.filePath).path()).fileName();
        const QString path = QDir(stylesstorage::stylesResourcePath())
                                 .filePath(folder + QStringLiteral("/icons/") + item.iconName);
        if (stylesstorage::isFile(path))
            item.icon = QImage(path);
        if (!item.icon.isNull())
            return item.icon;
    }
    QImage thumbnail;
    if (_thumbnailMaker && stylesstorage::isFile(item.filePath))
        thumbnail = _thumbnailMaker(item.filePath);
    // Only the user's own styles get their preview kept beside them.
    const bool userStyle = !item.filePath.isEmpty()
        && QDir::cleanPath(QFileInfo(item.filePath).path()) == userStylesFolder();
    if (!thumbnail.isNull() && userStyle) {
        // QSaveFile puts the picture in place on commit only, so a failed write leaves an earlier
        // preview intact. The item still gets its thumbnail.
        QSaveFile png(QFileInfo(item.filePath).path() + QLatin1Char('/')
            + QFileInfo(item.filePath).completeBaseName() + QStringLiteral(".png"));
        if (png.open(QIODevice::WriteOnly) && thumbnail.save(&png, "PNG"))
            platform::commitSaveFile(png);
    }
    // The default picture sticks to the item as well, so install the thumbnail maker before lists
    // are loaded.
    item.icon = thumbnail.isNull()
        ? NSImageEx::imageNamedInDirectory(QStringLiteral("StyleDefault"), QStringLiteral("Images"))
        : thumbnail;
    return item.icon;
}

// Compares identity, not the item's flag: a copy of a listed item, or one whose family is not
// loaded, answers false.
bool KPStylesStorage::isAppStyle(const KPStyleItem &item) const
{
    for (const StyleItems &items : _stylesStorage) {
        for (const auto &known : items) {
            if (known.get() == &item)
                return true;
        }
    }
    return false;
}

std::shared_ptr<ZTStyleDocument> KPStylesStorage::styleDocumentForItem(
    const KPStyleItem &item) const
{
    return std::make_shared<ZTStyleDocument>(item.filePath, ZTStyleDocument::type(), nullptr);
}

// Stores the bare name, for instance under "LastZTStyle_left" for tag 6; the folder is worked out
// on reading.
void KPStylesStorage::setLastStyleForLayout(const QString &fileName, qint32 tag)
{
    platform::UserDefaults::standard().setString(
        QStringLiteral("LastZTStyle_") + layoutNameForTag(tag), fileName);
}

void KPStylesStorage::setDefaultStyleForLayout(const QString &fileName, qint32 tag)
{
    platform::UserDefaults::standard().setString(
        QStringLiteral("KPDefaultStyle_") + layoutNameForTag(tag), fileName);
}

QString KPStylesStorage::defaultStyleForLayout(qint32 tag) const
{
    const QString chosen = platform::UserDefaults::standard().string(
        QStringLiteral("KPDefaultStyle_") + layoutNameForTag(tag));
    if (!chosen.isEmpty())
        return chosen;
    // Just a name, not checked for existence; pathToDefaultStyleForLayout resolves it.
    return stylesstorage::isMapTag(tag) ? QStringLiteral("style43.styles")
                                        : QStringLiteral("style1.styles");
}

// A style in the family's folder hides a user style of the same name. The user's folder is
// searched for every tag, not just the map ones.
QString KPStylesStorage::pathForStyleName(const QString &fileName, qint32 tag) const
{
    QString path = URLToStyleName(fileName, tag);
    if (path.isEmpty())
        path = QDir::cleanPath(QDir(userStylesFolder()).filePath(fileName));
    return stylesstorage::isFile(path) ? path : QString();
}

QString KPStylesStorage::resolveStyleName(const QString &fileName, qint32 tag) const
{
    const QString path = pathForStyleName(fileName, tag);
    if (!path.isEmpty())
        return path;
    // The last resort is the same map style whatever the tag, and its existence is not checked, so
    // the result is never empty.
    return QDir(stylesstorage::stylesResourcePath())
        .filePath(QStringLiteral("MapView/style43.styles"));
}

QString KPStylesStorage::pathToDefaultStyleForLayout(qint32 tag) const
{
    return resolveStyleName(defaultStyleForLayout(tag), tag);
}

QString KPStylesStorage::pathToLastStyleForLayout(qint32 tag) const
{
    const QString last = platform::UserDefaults::standard().string(
        QStringLiteral("LastZTStyle_") + layoutNameForTag(tag));
    // The layout's default steps in when no last style was saved. A saved name whose file has gone
    // ends at resolveStyleName's fixed style instead.
    if (last.isEmpty())
        return pathToDefaultStyleForLayout(tag);
    return resolveStyleName(last, tag);
}

void KPStylesStorage::changedCustomStyles()
{
    // Clear before posting, so that observers reading the styles again get them from the folder.
    // The application's lists stay.
    _customStorage.clear();
    platform::NotificationCenter::defaultCenter().post(ChangedNotification, this);
}
