/*
 * Builds the template library from the packs' property lists and a folder of user files, and
 * answers lookups on it. Items are owned by _items under their file path, while categories carry
 * lists of paths; the raw item pointers handed out last only as long as their entry. Packs are
 * loaded first, then the user category, and "All" is made last from the categories present by
 * then. updateDynamicItems() can be called again later to follow the user's files. Previews depend
 * on the path alone, not on this state.
 */
#include "app/KPTemplateStorage.h"

#include "app/KPPackagePreview.h"
#include "app/KPPreferences.h"
#include "app/KPTemplateItem.h"
#include "model/KPDocumentLayout.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"

#include <QCollator>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QSet>
#include <algorithm>

const QString KPTemplateStorage::stateDidChangeNotification
    = QStringLiteral("KPTemplateStorageStateDidChangeNotification");
const QString KPTemplateStorage::categoryAllName = QStringLiteral("All");
const QString KPTemplateStorage::categoryBlankName = QStringLiteral("Blank");
const QString KPTemplateStorage::categoryUsersName = QStringLiteral("User templates");

namespace {
namespace storagedetail {

    QString storageText(const QString &key)
    {
        return platform::Bundle::main().localizedString(key);
    }

    // The generic document picture, for templates without a readable preview.
    QImage documentPicture()
    {
        QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0x8a, 0x8f, 0x98), 3));
        painter.setBrush(Qt::white);
        painter.drawRoundedRect(QRectF(24, 12, 80, 104), 6, 6);
        painter.setPen(QPen(QColor(0x2e, 0x7c, 0xf6), 4));
        for (int y = 40; y <= 88; y += 16)
            painter.drawLine(QPointF(40, y), QPointF(88, y));
        return image;
    }

    // A preview kept as a PDF shows its first page at its own size; a file
    // that does not open as one gives no picture.
    QImage firstPageOf(const QString &path)
    {
        QPdfDocument pdf;
        if (pdf.load(path) != QPdfDocument::Error::None || pdf.pageCount() < 1)
            return {};
        // One point becomes one pixel: an A4 page of 595 by 842 points gives a picture of 595 by
        // 842.
        const QSize size = pdf.pagePointSize(0).toSize();
        return size.isEmpty() ? QImage() : pdf.render(0, size);
    }

} // namespace storagedetail
} // namespace

using namespace storagedetail;

KPTemplateStorage::KPTemplateStorage(const QString &resourceFolder, const QString &userFolder)
    : _resourceFolder(resourceFolder)
    , _userFolder(userFolder)
{
    load();
}

KPTemplateStorage::~KPTemplateStorage() = default;

KPTemplateStorage &KPTemplateStorage::sharedStorage()
{
    static KPTemplateStorage storage(platform::Bundle::main().resourcePath());
    return storage;
}

bool KPTemplateStorage::isSupportedType(const QString &path)
{
    static const QStringList extensions { QStringLiteral("kpp"), QStringLiteral("kpd"),
        QStringLiteral("ztd"), QStringLiteral("ztdx"), QStringLiteral("zttx") };
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

QString KPTemplateStorage::userFolder() const
{
    return _userFolder.isEmpty() ? KPPreferences::userTemplatesFolder() : _userFolder;
}

// Clearing _dynamics sends updateDynamicItems() into its first-scan branch, which creates the user
// category anew. That call comes before buildCategoryAll() so that "All" takes in the user
// category as well.
void KPTemplateStorage::load()
{
    _items.clear();
    _categories.clear();
    _dynamics.clear();
    for (const QString &pack :
        { QStringLiteral("ZTDefault.pack"), QStringLiteral("ZTTemplates.pack") }) {
        const QString folder = QDir(_resourceFolder).filePath(pack);
        if (QFileInfo(folder).isDir())
            loadPack(folder);
    }
    updateDynamicItems();
    buildCategoryAll();
}

// Works in two passes: first the templates, noting which list key led to which file, then the
// categories, which name their templates by those keys.
void KPTemplateStorage::loadPack(const QString &packFolder)
{
    const QDir pack(packFolder);
    const QVariantMap list
        = platform::PropertyList::readFile(pack.filePath(QStringLiteral("templates.plist")))
              .toMap();
    const QVariantMap templates = list.value(QStringLiteral("Templates")).toMap();
    QHash<QString, QString> pathsByKey;
    for (auto it = templates.cbegin(); it != templates.cend(); ++it) {
        QVariantMap attributes = it.value().toMap();
        const QString fileName = attributes.value(QStringLiteral("FileName")).toString();
        // A name is a file of the pack, never a way out of it.
        if (fileName.isEmpty() || fileName.contains(QLatin1Char('/'))
            || fileName == QStringLiteral(".."))
            continue;
        QString path = pack.filePath(fileName);
        // A file that is not directly in the pack folder is looked for in its subfolders by bare
        // name; the first match wins.
        if (!QFileInfo::exists(path)) {
            path.clear();
            QDirIterator entries(packFolder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                QDirIterator::Subdirectories);
            while (entries.hasNext()) {
                const QString entry = entries.next();
                if (entries.fileName() == fileName) {
                    path = entry;
                    break;
                }
            }
        }
        if (path.isEmpty() || QFileInfo(path).isDir())
            continue;
        // The absolute path is the key in _items. Two entries naming the same file share that key,
        // and the later one, in key order, replaces the item of the earlier.
        path = QFileInfo(path).absoluteFilePath();
        attributes.insert(QStringLiteral("AbsolutePath"), path);
        auto item = std::make_shared<KPTemplateItem>(attributes);
        item->setFilePath(path);
        _items.insert(path, item);
        pathsByKey.insert(it.key(), path);
    }
    const QVariantMap categories = list.value(QStringLiteral("Categories")).toMap();
    // The sort covers this pack's names alone, so categories of the pack loaded first stay ahead
    // of the second's. baseTemplates() relies on this order, since it takes the category right
    // after "All" by position.
    QStringList names = categories.keys();
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(names.begin(), names.end(),
        [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    for (const QString &name : std::as_const(names)) {
        const QVariantMap category = categories.value(name).toMap();
        QStringList paths;
        const QVariantList keys = category.value(QStringLiteral("Templates")).toList();
        for (const QVariant &key : keys) {
            // A key whose template was skipped above gives an empty path and drops out; the
            // category is kept even if nothing remains in it.
            const QString path = pathsByKey.value(key.toString());
            if (!path.isEmpty())
                paths.append(path);
        }
        auto folder = std::make_shared<KPTemplateFolder>(this, name, paths);
        folder->setTitle(category.value(QStringLiteral("Name")).toString());
        _categories.append(folder);
    }
}

// Replaces "All" with a new folder. The old one must go first, or the new one would hold it as a
// category. The list is handed over before the prepend, so "All" does not contain itself either. A
// pointer kept to the former "All" is no longer one of the library's categories.
void KPTemplateStorage::buildCategoryAll()
{
    if (!_categories.isEmpty() && _categories.first()->name() == categoryAllName)
        _categories.removeFirst();
    auto all = std::make_shared<KPTemplateFolder>(this, categoryAllName, _categories);
    all->setTitle(storageText(categoryAllName));
    all->setMarker(true);
    _categories.prepend(all);
}

KPTemplateFolder::Ptr KPTemplateStorage::categoryAtIndex(qsizetype index) const
{
    return index >= 0 && index < _categories.size() ? _categories.at(index) : nullptr;
}

KPTemplateFolder::Ptr KPTemplateStorage::categoryByName(const QString &name) const
{
    for (const KPTemplateFolder::Ptr &category : _categories) {
        if (category->name() == name)
            return category;
    }
    return nullptr;
}

// The match is on the exact string. The pointer stays owned by _items and ends when
// updateDynamicItems() finds the file gone or the path is filed again.
KPTemplateItem *KPTemplateStorage::itemAtPath(const QString &path) const
{
    const auto found = _items.constFind(path);
    return found == _items.cend() ? nullptr : found->get();
}

// Walks the chosen categories in ascending order, whatever order they were chosen in. With the
// categories "All", "Blank" and "Lined" and chosen {0}, used becomes {1, 2}. If "Blank" holds A
// and B, and "Lined" holds B and C, the items are A, B, C and the ranges (0, 2) and (2, 1): B
// counts only where it comes first.
QList<KPTemplateItem *> KPTemplateStorage::itemsForCategoryIndexes(
    const QList<KPTemplateFolder::Ptr> &categories, const QList<qsizetype> &chosen,
    QList<std::pair<qsizetype, qsizetype>> *ranges, QList<qsizetype> *indexes)
{
    QList<qsizetype> used = chosen;
    // "All" chosen alone stands for the categories it holds.
    if (used.size() == 1 && used.first() >= 0 && used.first() < categories.size()
        && !categories.at(used.first())->folders().isEmpty()) {
        const QList<KPTemplateFolder::Ptr> folders = categories.at(used.first())->folders();
        used.clear();
        for (const KPTemplateFolder::Ptr &folder : folders) {
            const qsizetype index = categories.indexOf(folder);
            if (index >= 0)
                used.append(index);
        }
    }
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    QList<KPTemplateItem *> items;
    for (const qsizetype index : std::as_const(used)) {
        if (index < 0 || index >= categories.size())
            continue;
        const KPTemplateFolder::Ptr &category = categories.at(index);
        const qsizetype start = items.size();
        for (qsizetype i = 0; i < category->numberOfItems(); ++i) {
            KPTemplateItem *item = category->itemAtIndex(i);
            if (item && !items.contains(item))
                items.append(item);
        }
        // Ranges are appended to what the list already holds. A category that adds nothing new
        // still gets one, of length 0.
        if (ranges)
            ranges->append({ start, items.size() - start });
    }
    if (indexes)
        *indexes = used;
    return items;
}

QList<KPTemplateItem *> KPTemplateStorage::baseTemplates() const
{
    const KPTemplateFolder::Ptr blank = categoryAtIndex(1);
    return blank ? blank->items() : QList<KPTemplateItem *>();
}

KPTemplateItem *KPTemplateStorage::baseTemplateForLayout(qint32 layoutTag) const
{
    const QString name = KPDocumentLayoutNameForTag(layoutTag);
    // An item without "ZTLayoutName" reads as an empty string, so an empty layout name must stop
    // here or it would match that item.
    if (name.isEmpty())
        return nullptr;
    const QList<KPTemplateItem *> bases = baseTemplates();
    for (KPTemplateItem *item : bases) {
        if (item->attribute(QStringLiteral("ZTLayoutName")).toString() == name)
            return item;
    }
    return nullptr;
}

KPTemplateItem *KPTemplateStorage::defaultTemplateItem() const
{
    // The setting is compared as a full file path. If no template in a category has that path, the
    // first base template serves.
    const QString chosen
        = platform::UserDefaults::standard().string(KPPreferences::KPDefaultTemplateKey);
    if (!chosen.isEmpty()) {
        for (const KPTemplateFolder::Ptr &category : _categories) {
            const QList<KPTemplateItem *> items = category->items();
            for (KPTemplateItem *item : items) {
                if (item->filePath() == chosen)
                    return item;
            }
        }
    }
    const QList<KPTemplateItem *> bases = baseTemplates();
    return bases.isEmpty() ? nullptr : bases.first();
}

// Only the last extension is dropped for the title, so "My.Notes.kpp" becomes "My.Notes". Filing a
// path again replaces its item, and pointers to the former one must not be used after that.
KPTemplateItem *KPTemplateStorage::fileUserTemplate(const QString &path)
{
    const QFileInfo info(path);
    QVariantMap attributes { { QStringLiteral("FileName"), info.fileName() },
        { QStringLiteral("Name"), info.completeBaseName() } };
    auto item = std::make_shared<KPTemplateItem>(attributes);
    item->setFilePath(path);
    _items.insert(path, item);
    return item.get();
}

// With a user category present, follows the folders its files lie in; without one, scans the user
// folder and creates the category once a template is there. Until then _dynamics stays empty, so
// each call tries the user folder again.
void KPTemplateStorage::updateDynamicItems()
{
    const auto templateFiles = [](const QString &folder) {
        QStringList paths;
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo &entry : entries) {
            if (isSupportedType(entry.fileName()))
                paths.append(entry.absoluteFilePath());
        }
        return paths;
    };
    if (!_dynamics.isEmpty()) {
        for (const KPTemplateFolder::Ptr &category : std::as_const(_dynamics)) {
            QStringList paths = category->paths();
            if (paths.isEmpty())
                continue;
            // The folders are noted before vanished files are dropped, so a folder is still
            // scanned when its known files are all gone: if a.kpp is renamed to b.kpp, a.kpp
            // leaves the list and b.kpp is found.
            QSet<QString> folders;
            for (const QString &path : std::as_const(paths))
                folders.insert(QFileInfo(path).absolutePath());
            paths.removeIf([this](const QString &path) {
                if (QFileInfo(path).isFile())
                    return false;
                _items.remove(path);
                return true;
            });
            for (const QString &folder : std::as_const(folders)) {
                const QStringList found = templateFiles(folder);
                for (const QString &path : found) {
                    // Known files keep their items and places, so pointers to them stay valid; new
                    // files go to the end of the list.
                    if (!paths.contains(path)) {
                        fileUserTemplate(path);
                        paths.append(path);
                    }
                }
            }
            if (!paths.isEmpty())
                category->setPathes(paths);
        }
        buildCategoryAll();
    } else {
        const QString folder = userFolder();
        if (QFileInfo(folder).isDir()) {
            const QStringList found = templateFiles(folder);
            for (const QString &path : found)
                fileUserTemplate(path);
            if (!found.isEmpty()) {
                auto users = std::make_shared<KPTemplateFolder>(this, categoryUsersName, found);
                users->setTitle(storageText(categoryUsersName));
                users->setMarker(true);
                _categories.append(users);
                _dynamics.append(users);
                // A first template saved while running shows under "All" at once.
                if (!_categories.isEmpty() && _categories.first()->name() == categoryAllName)
                    buildCategoryAll();
            }
        }
    }
    // Sent on each call, whether or not the scan changed anything, and also while the constructor
    // runs.
    platform::NotificationCenter::defaultCenter().post({ stateDidChangeNotification, this, {} });
}

QImage KPTemplateStorage::previewImageForPath(const QString &path)
{
    const QFileInfo info(path);
    const QString base = info.dir().filePath(info.completeBaseName());
    // The first of these pictures that exists decides. If it cannot be read, the loop ends without
    // trying the next, and the package's own preview has its turn. For "a.b.kpp" the first name
    // tried is "a.b.png".
    for (const char *extension : { ".png", ".jpg", ".pdf" }) {
        const QString picture = base + QLatin1String(extension);
        if (QFileInfo(picture).isFile()) {
            const QImage image = extension == QLatin1String(".pdf")
                ? firstPageOf(picture)
                : QImage(picture);
            if (!image.isNull())
                return image;
            break;
        }
    }
    const QImage stored = KPPackagePreview::previewImage(path);
    if (!stored.isNull())
        return stored;
    static const QImage generic = documentPicture();
    return generic;
}
