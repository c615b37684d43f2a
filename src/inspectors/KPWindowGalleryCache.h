#pragma once

#include "styles/KPStylesStorage.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <optional>

namespace platform {
class Bundle;
}
struct KPGridLayout;
class KPCollectionListInspector;
class KPCollectionPageInspector;
class KPGridController;
class KPWindowContext;

// The galleries of one document window, kept by key:
//
// | gallery             | key                      | items from          | action                |
// |---------------------|--------------------------|---------------------|-----------------------|
// | document styles     | style name of the layout | the style storage   | switchDocumentStyle   |
// | layout subtypes     | as above                 | "document_subtypes" | none                  |
// | root topic shapes   | "root"                   | "rootshapes"        | switchRootShape       |
// | topic shapes        | "branch"                 | "branchshapes"      | switchBranchShape     |
// | summary task bars   | "summary"                | "sumshapes"         | switchSumTaskShape    |
// | standard task bars  | "standard"               | "stdshapes"         | switchTaskShape       |
// | connection styles   | "connection"             | "connectionStyles"  | switchConnectionStyle |
// | layouts             | "layouts"                | "document_layouts"  | none                  |
//
// The lists are property lists in the resources' "Galleries" folder, arrays
// of item dictionaries ("Title", "Tooltip", "ImageName", and "ZTFile",
// "File" or "LayoutTag"); "document_subtypes" maps a style name to such an
// array. A list that is missing or unreadable (a damaged installation) is
// logged and gives a gallery without items. A change of the style storage
// drops the style gallery of the current layout, so the next request shows
// the new styles.
//
// Each window's looks responder (KPStyleWindowCommands) keeps one and is
// the target of its galleries' picks:
//
//     QObject *roots = KPStyleWindowCommands::of(controller)->galleries()
//                          ->branchStylesControllerForRoot(true);
//
// Main thread only.
class KPWindowGalleryCache
{
    Q_DISABLE_COPY_MOVE(KPWindowGalleryCache)

public:
    // The lists are read from the bundle's "Galleries" folder; a pick sends
    // the gallery's action to the target.
    KPWindowGalleryCache(KPWindowContext &window, QObject &target, const platform::Bundle &bundle);
    ~KPWindowGalleryCache();

    // A null key is the style name of the window's current layout; a null
    // title the gallery's own.
    QObject *stylesControllerForKey(const QString &key = {}, const QString &title = {});
    // Null when the subtype list has no entry for the key.
    QObject *subtypeControllerForKey(const QString &key = {});
    QObject *branchStylesControllerForRoot(bool root, const QString &title = {});
    QObject *taskShapesControllerForSum(bool summary, const QString &title = {});
    QObject *connectionStylesController();
    QObject *documentTypesController();
    // The entries a popover gallery of the key shows: "root", "branch",
    // "summary", "standard", or "styles" for the current layout's styles;
    // none when the list is missing or unreadable.
    std::optional<QVariantList> popoverItems(const QString &key);

    const QHash<QString, QPointer<KPCollectionPageInspector>> &pageViewControllers() const
    {
        return _pageViewControllers;
    }
    const QHash<QString, QPointer<KPCollectionListInspector>> &subtypesViewControllers() const
    {
        return _subtypesViewControllers;
    }
    QHash<QString, QPointer<KPGridController>> &stylesViewGridControllers()
    {
        return _stylesViewGridControllers;
    }

    QString keyForDocumentLayout(qint32 tag) const;
    // The application's styles of the layout, then, for the layouts that
    // have them, the user's.
    static KPStylesStorage::StyleItems stylesList(qint32 tag);
    // One item per style: title and tool tip, icon, icon name, the style.
    static QVariantList itemsForStyles(const KPStylesStorage::StyleItems &styles);
    // The root shapes, read on the first call that finds them.
    std::optional<QVariantList> rootShapesList();
    // A gallery list of the resources; nothing (and a log line) when it is
    // missing or no list.
    std::optional<QVariantList> galleryList(const QString &name) const;
    std::optional<QVariantMap> galleryDictionary(const QString &name) const;

private:
    KPCollectionPageInspector *pageGallery(const QString &key, const QVariantList &items,
        const QByteArray &action, const QString &label, const QString &title);
    void dropStylesGallery();
    std::optional<QVariant> readGalleryResource(const QString &name, QMetaType::Type type) const;

    KPWindowContext &_window;
    QObject &_target;
    const platform::Bundle &_bundle;
    // Parent of every gallery, so they end with the cache.
    QObject _owner;
    QHash<QString, QPointer<KPCollectionPageInspector>> _pageViewControllers;
    QHash<QString, QPointer<KPCollectionListInspector>> _subtypesViewControllers;
    QHash<QString, QPointer<KPGridController>> _stylesViewGridControllers;
    std::optional<QVariantList> _rootShapesList;
};
