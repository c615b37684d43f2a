/*
 * Makes the galleries of one document window on request and hands out the same object for the same
 * key until its entry is dropped. A request works out the key, looks it up in a hash, and on a
 * miss reads a property list or the style storage and builds an inspector as a child of _owner.
 * The hashes hold QPointers, so dropping an entry makes the next request build anew but deletes
 * nothing. Two notifications drop entries: a change of the style storage and a change of the
 * profile.
 */
#include "inspectors/KPWindowGalleryCache.h"

#include "inspectors/KPCollectionPageInspector.h"

#include "app/KPProfileManager.h"
#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/NotificationCenter.h"
#include "platform/PropertyList.h"
#include "widgets/KPCollectionView.h"
#include "widgets/KPGridController.h"
#include "window/KPWindowContext.h"

#include <QAccessible>

namespace {

const QString GalleriesFolder = QStringLiteral("Galleries");

// A gallery filled from a list of the resources, as it is.
struct ListGallery
{
    QString key;
    QString list;
    QByteArray action;
    // Accessible name of the collection view. Like the title, it is stored untranslated and passes
    // through localized() when the gallery is built.
    QString label;
    QString title;
};

const ListGallery RootShapes { QStringLiteral("root"), QStringLiteral("rootshapes"),
    "switchRootShape", QStringLiteral("Central Topic Shapes"),
    QStringLiteral("Central Topic Shapes") };
const ListGallery BranchShapes { QStringLiteral("branch"), QStringLiteral("branchshapes"),
    "switchBranchShape", QStringLiteral("Topic Shapes"), QStringLiteral("Topic Shapes") };
const ListGallery SummaryShapes { QStringLiteral("summary"), QStringLiteral("sumshapes"),
    "switchSumTaskShape", QStringLiteral("Summary Task Bar Shapes"),
    QStringLiteral("Summary Shapes") };
const ListGallery StandardShapes { QStringLiteral("standard"), QStringLiteral("stdshapes"),
    "switchTaskShape", QStringLiteral("Standard Task Bar Shapes"),
    QStringLiteral("Standard Shapes") };
const ListGallery ConnectionStyles { QStringLiteral("connection"),
    QStringLiteral("connectionStyles"), "switchConnectionStyle",
    QStringLiteral("Connection Styles"), QStringLiteral("Connection Styles") };

QString localized(const QString &text)
{
    return platform::Bundle::main().localizedString(text);
}

} // namespace

KPWindowGalleryCache::KPWindowGalleryCache(
    KPWindowContext &window, QObject &target, const platform::Bundle &bundle)
    : _window(window)
    , _target(target)
    , _bundle(bundle)
{
    platform::NotificationCenter::defaultCenter().addObserver(&_owner,
        KPStylesStorage::ChangedNotification, nullptr,
        [this](const platform::Notification &) { dropStylesGallery(); });
    // Another skill level offers other layouts: the galleries of layouts and
    // subtypes are made again for it when next shown.
    platform::NotificationCenter::defaultCenter().addObserver(&_owner,
        KPProfileManager::KPProfileDidChangeNotificationName, nullptr,
        [this](const platform::Notification &) {
            // Emptying the hash deletes no inspector: those already made stay children of _owner
            // and live until it goes, so a pane can keep one on screen.
            _subtypesViewControllers.clear();
            _pageViewControllers.remove(QStringLiteral("layouts"));
        });
}

// Members are destroyed in reverse order, so the hashes go first and _owner then deletes the
// galleries that are its children.
KPWindowGalleryCache::~KPWindowGalleryCache() = default;

std::optional<QVariant> KPWindowGalleryCache::readGalleryResource(
    const QString &name, QMetaType::Type type) const
{
    const QString path = _bundle.pathForResource(name, QStringLiteral("plist"), GalleriesFolder);
    if (path.isEmpty()) {
        qWarning().noquote() << QStringLiteral("The gallery list \"%1\" is missing").arg(name);
        return std::nullopt;
    }
    const QVariant value = platform::PropertyList::readFile(path);
    // The type must match exactly. An invalid variant, or a dictionary in place of an array, ends
    // here, so toList() and toMap() in the callers cannot quietly turn it into an empty container.
    if (value.typeId() != type) {
        qWarning().noquote() << QStringLiteral("The gallery list \"%1\" cannot be read").arg(name);
        return std::nullopt;
    }
    return value;
}

std::optional<QVariantList> KPWindowGalleryCache::galleryList(const QString &name) const
{
    const auto value = readGalleryResource(name, QMetaType::QVariantList);
    return value ? std::optional(value->toList()) : std::nullopt;
}

std::optional<QVariantMap> KPWindowGalleryCache::galleryDictionary(const QString &name) const
{
    const auto value = readGalleryResource(name, QMetaType::QVariantMap);
    return value ? std::optional(value->toMap()) : std::nullopt;
}

QString KPWindowGalleryCache::keyForDocumentLayout(qint32 tag) const
{
    return KPStylesStorage::styleNameForLayoutTag(tag);
}

KPStylesStorage::StyleItems KPWindowGalleryCache::stylesList(qint32 tag)
{
    KPStylesStorage &storage = KPStylesStorage::sharedStorage();
    KPStylesStorage::StyleItems styles = storage.stylesForLayout(tag);
    // Only these layouts get the user's styles as well: tag 300 returns the application's styles
    // followed by the user's, tag 3 the application's alone.
    static const QList<qint32> withUserStyles { 0, 1, 2, 4, 5, 6, 300 };
    if (withUserStyles.contains(tag)) {
        if (const auto user = storage.userStylesForLayout(tag))
            styles += *user;
    }
    return styles;
}

QVariantList KPWindowGalleryCache::itemsForStyles(const KPStylesStorage::StyleItems &styles)
{
    KPStylesStorage &storage = KPStylesStorage::sharedStorage();
    QVariantList items;
    for (const std::shared_ptr<KPStyleItem> &style : styles) {
        QVariantMap item;
        // Keys are left out rather than filled with empty values, so a reader of an item must
        // expect Title, Tooltip, Icon and ImageName to be absent.
        if (!style->title.isEmpty()) {
            item.insert(QStringLiteral("Title"), style->title);
            item.insert(QStringLiteral("Tooltip"), style->title);
        }
        if (const QImage icon = storage.iconForItem(*style); !icon.isNull())
            item.insert(QStringLiteral("Icon"), icon);
        if (!style->iconName.isEmpty())
            item.insert(QStringLiteral("ImageName"), style->iconName);
        // The variant holds a shared pointer, so an item keeps its style alive even if the storage
        // lets go of it.
        item.insert(QStringLiteral("StyleObject"), QVariant::fromValue(style));
        items.append(item);
    }
    return items;
}

std::optional<QVariantList> KPWindowGalleryCache::rootShapesList()
{
    // A failed read leaves the member empty and the next call tries the file again; a list that
    // was read, even an empty one, is kept for the life of the cache.
    if (!_rootShapesList)
        _rootShapesList = galleryList(RootShapes.list);
    return _rootShapesList;
}

KPCollectionPageInspector *KPWindowGalleryCache::pageGallery(const QString &key,
    const QVariantList &items, const QByteArray &action, const QString &label, const QString &title)
{
    auto *gallery = new KPCollectionPageInspector(&_owner);
    _pageViewControllers.insert(key, gallery);
    gallery->view();
    gallery->setTarget(&_target);
    gallery->setAction(action);
    // Off for the galleries whose picks send an action; documentTypesController() turns it on
    // again after this returns.
    gallery->collectionView()->setSelectable(false);
    gallery->collectionView()->setAccessibleName(localized(label));
    gallery->setItems(items);
    gallery->setTitleInspector(localized(title));
    return gallery;
}

// The title counts only when the gallery is made: a later call with another title gets the stored
// gallery unchanged.
QObject *KPWindowGalleryCache::stylesControllerForKey(const QString &key, const QString &title)
{
    const QString name = key.isEmpty() ? keyForDocumentLayout(_window.documentLayout()) : key;
    // value() gives a null pointer both for an unknown key and for a gallery that has been
    // deleted, so either case falls through and builds a new one.
    if (KPCollectionPageInspector *gallery = _pageViewControllers.value(name))
        return gallery;
    // Listing the user's styles the first time announces a storage change:
    // the list is made before the gallery is stored, so that notice cannot
    // drop it half made.
    const QVariantList items = itemsForStyles(stylesList(_window.documentLayout()));
    return pageGallery(name, items, "switchDocumentStyle", QStringLiteral("Document Styles"),
        title.isEmpty() ? QStringLiteral("Styles") : title);
}

QObject *KPWindowGalleryCache::subtypeControllerForKey(const QString &key)
{
    const QString name = key.isEmpty() ? keyForDocumentLayout(_window.documentLayout()) : key;
    if (KPCollectionListInspector *gallery = _subtypesViewControllers.value(name))
        return gallery;
    const auto subtypes = galleryDictionary(QStringLiteral("document_subtypes"));
    // Nothing is stored on failure, so an unreadable dictionary or an absent entry returns null
    // now and is looked up afresh on the next call.
    if (!subtypes || !subtypes->contains(name))
        return nullptr;
    auto *gallery = new KPCollectionListInspector(&_owner);
    gallery->view();
    gallery->setItems(subtypes->value(name).toList());
    gallery->setTitleInspector(localized(QStringLiteral("Layouts")));
    _subtypesViewControllers.insert(name, gallery);
    gallery->collectionView()->setAccessibleName(localized(QStringLiteral("View Layouts")));
    // It marks the subtype shown, as the layouts gallery marks the layout.
    gallery->collectionView()->setSelectable(true);
    return gallery;
}

QObject *KPWindowGalleryCache::branchStylesControllerForRoot(bool root, const QString &title)
{
    const ListGallery &list = root ? RootShapes : BranchShapes;
    if (KPCollectionPageInspector *gallery = _pageViewControllers.value(list.key))
        return gallery;
    // An unreadable list becomes an empty gallery, which is stored like a full one, so later
    // requests return it without reading the file again.
    const QVariantList items
        = (root ? rootShapesList() : galleryList(list.list)).value_or(QVariantList());
    return pageGallery(
        list.key, items, list.action, list.label, title.isEmpty() ? list.title : title);
}

QObject *KPWindowGalleryCache::taskShapesControllerForSum(bool summary, const QString &title)
{
    const ListGallery &list = summary ? SummaryShapes : StandardShapes;
    if (KPCollectionPageInspector *gallery = _pageViewControllers.value(list.key))
        return gallery;
    return pageGallery(list.key, galleryList(list.list).value_or(QVariantList()), list.action,
        list.label, title.isEmpty() ? list.title : title);
}

QObject *KPWindowGalleryCache::connectionStylesController()
{
    const ListGallery &list = ConnectionStyles;
    if (KPCollectionPageInspector *gallery = _pageViewControllers.value(list.key))
        return gallery;
    return pageGallery(list.key, galleryList(list.list).value_or(QVariantList()), list.action,
        list.label, list.title);
}

QObject *KPWindowGalleryCache::documentTypesController()
{
    const QString key = QStringLiteral("layouts");
    if (KPCollectionPageInspector *gallery = _pageViewControllers.value(key))
        return gallery;
    const KPDocumentNode *node = _window.documentNode();
    std::optional<QVariantList> list;
    if (node && node->isStyleTemplate())
        list = galleryList(QStringLiteral("document_layouts_se"));
    // Covers ordinary documents, a window without a document node, and a style template whose own
    // list could not be read.
    if (!list)
        list = galleryList(QStringLiteral("document_layouts"));
    const KPProfileManager &profile = KPProfileManager::sharedManager();
    QVariantList items;
    for (const QVariant &entry : list.value_or(QVariantList())) {
        // An entry without a LayoutTag reads as 0 and so is kept or dropped together with layout
        // 0.
        if (profile.isLayoutTagAvailable(entry.toMap().value(QStringLiteral("LayoutTag")).toInt()))
            items.append(entry);
    }
    KPCollectionPageInspector *gallery
        = pageGallery(key, items, {}, QStringLiteral("Document views"), QStringLiteral("Views"));
    // Must follow pageGallery(), which switches selection off. This gallery has an empty action
    // and marks the current layout instead.
    gallery->collectionView()->setSelectable(true);
    return gallery;
}

std::optional<QVariantList> KPWindowGalleryCache::popoverItems(const QString &key)
{
    for (const ListGallery *list :
        { &RootShapes, &BranchShapes, &SummaryShapes, &StandardShapes }) {
        // The root list comes from the copy kept in memory; the others are read from their files
        // on each call, since no stored gallery is consulted here.
        if (key == list->key)
            return list == &RootShapes ? rootShapesList() : galleryList(list->list);
    }
    if (key == QLatin1String("styles"))
        return itemsForStyles(stylesList(_window.documentLayout()));
    // Also the answer for keys that have a gallery but no popover list, such as "connection" or
    // "layouts".
    return std::nullopt;
}

void KPWindowGalleryCache::dropStylesGallery()
{
    // A pane may still show the old gallery: it stays alive, but the next
    // request makes a new one with the new styles.
    _pageViewControllers.remove(keyForDocumentLayout(_window.documentLayout()));
}
