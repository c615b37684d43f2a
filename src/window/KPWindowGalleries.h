#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>
#include <optional>
#include <functional>
#include <memory>

class KPWindowController;

// A document window's gallery cache: the galleries of styles, layout
// subtypes, topic and task-bar shapes, connection styles and layouts that
// the window's panes and pop-ups show, each made on its first request and
// kept under its key, so that everyone asking for the same key shares one.
// A pick sends the gallery's action (a window command) to the window
// controller. The galleries belong to a higher layer, which installs the
// factory; the window knows them as QObjects.
//
//     KPWindowGalleries::setFactory([](KPWindowController &window) { ... });
//     QObject *roots = controller.galleries()->branchStylesControllerForRoot(true);
//
// Without a factory a window has no gallery cache. Main thread only.
class KPWindowGalleries
{
public:
    using Factory = std::function<std::unique_ptr<KPWindowGalleries>(KPWindowController &window)>;

    virtual ~KPWindowGalleries() = default;

    static void setFactory(Factory factory);
    static bool isInstalled();
    // Null without a factory.
    static std::unique_ptr<KPWindowGalleries> makeForWindow(KPWindowController &window);

    // A null key is the style name of the window's current layout; a null
    // title the gallery's own.
    virtual QObject *stylesControllerForKey(const QString &key = {}, const QString &title = {}) = 0;
    // Null when the subtype list has no entry for the key.
    virtual QObject *subtypeControllerForKey(const QString &key = {}) = 0;
    virtual QObject *branchStylesControllerForRoot(bool root, const QString &title = {}) = 0;
    virtual QObject *taskShapesControllerForSum(bool summary, const QString &title = {}) = 0;
    virtual QObject *connectionStylesController() = 0;
    virtual QObject *documentTypesController() = 0;
    // The entries a popover gallery of the key shows: "root", "branch",
    // "summary", "standard", or "styles" for the current layout's styles;
    // none when the list is missing or unreadable.
    virtual std::optional<QVariantList> popoverItems(const QString &key) = 0;
};
