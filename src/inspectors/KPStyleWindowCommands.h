#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

namespace platform {
class Bundle;
}
struct KPGridLayout;
class KPBranchNode;
class KPGridController;
class KPPopoverController;
class KPWindowController;
class KPWindowGalleryCache;
class PMStorage;
class QAction;
class QNToolbarItem;

// The looks of one document window, asked after the window itself
// (KPWindowResponders): shapes, connection and task-bar styles, document and
// colour styles, the custom style files, and the gallery pop-ups that pick
// them. It owns the window's gallery cache, which the sidebar's panes show
// (KPWindowGalleryCache), and drops it with the window's views.
//
// A look comes as a gallery item naming its resource file, or as a storage
// in the sender's "representedObject" (a QAction's data). A look whose file
// is missing (a damaged installation) is logged and ignored. Every look
// registers its own undo. The commands are vetted by the window's rule
// tables (KPWindowValidation, KPToolbarValidation):
//
//     services.addResponder(QStringLiteral("styles"), [](KPWindowController &window) {
//         return new KPStyleWindowCommands(window);
//     });
//     KPStyleWindowCommands::of(controller)->galleries()->connectionStylesController();
//
// Main thread only.
class KPStyleWindowCommands : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPStyleWindowCommands)

public:
    // The galleries' lists are read from the bundle's "Galleries" folder.
    explicit KPStyleWindowCommands(KPWindowController &window);
    KPStyleWindowCommands(KPWindowController &window, const platform::Bundle &bundle);
    ~KPStyleWindowCommands() override;

    // The window's looks responder; null for no window or while the window
    // has none.
    static KPStyleWindowCommands *of(const KPWindowController *window);

    // The window's galleries, made on first use and kept until the window
    // drops its views.
    KPWindowGalleryCache *galleries();

    // Shapes, connection and task-bar styles.
    Q_INVOKABLE void switchRootShape(QObject *sender);
    Q_INVOKABLE void switchBranchShape(QObject *sender);
    Q_INVOKABLE void switchConnectionStyle(QObject *sender);
    Q_INVOKABLE void switchSumTaskShape(QObject *sender);
    Q_INVOKABLE void switchTaskShape(QObject *sender);
    void applyConnectionAttributes(const PMStorage &storage);
    void applyTaskShapeAttributes(const PMStorage &storage, bool summary);

    // Styles.
    Q_INVOKABLE void clearStyles(QObject *sender);
    Q_INVOKABLE void clearAllStyles(QObject *sender);
    Q_INVOKABLE void switchDocumentStyle(QObject *sender);
    Q_INVOKABLE void switchColorStyle(QObject *sender);
    // False, after telling the user, when the file is no readable style.
    bool applyColorStyleWithPath(const QString &path);
    static QStringList colorStylesList();
    Q_INVOKABLE void loadCustomStyle(QObject *sender);
    // Saves a style document; its cached preview beside the file is dropped,
    // since the style changed.
    Q_INVOKABLE void saveAsCustomStyle(QObject *sender);
    Q_INVOKABLE void createCustomStyle(QObject *sender);
    // Applies the style file; false, after telling the user, when it cannot
    // be read (nothing changes then).
    bool applyCustomStyleAtPath(const QString &path);

    // Gallery pop-ups: each gallery's popover is made once and kept; a
    // gallery without items shows nothing.
    Q_INVOKABLE void showDocumentStyles(QObject *sender);
    Q_INVOKABLE void showColorStyles(QObject *sender);
    Q_INVOKABLE void showBranchShapes(QObject *sender);
    Q_INVOKABLE void showRootShape(QObject *sender);
    // The popover galleries, made once per key ("colors", "root", "branch",
    // "summary", "standard", or "styles/" and the layout's style name); null
    // while the gallery has no items.
    KPGridController *galleryGrid(const QString &key);
    // The colour-style gallery's grid: at most 7 columns of 60 x 44 items,
    // as many rows as the styles fill; none for no styles.
    static std::optional<KPGridLayout> colorStylesGridLayout(int count);

    // Vetted, titled and checked by the window's rules.
    Q_INVOKABLE bool validateUserInterfaceItem(QAction *item) const;
    Q_INVOKABLE bool validateToolbarItem(QNToolbarItem *item);

private:
    void showGalleryPopover(const QString &key, QObject *sender);
    // A root shape goes to the selected central topics, else to every one.
    QList<KPBranchNode *> rootShapeTargets() const;
    // Marks in a topic-shape gallery the shape of the topic it will change
    // (the first target), or nothing when no item is that shape.
    void markCurrentShape(const QString &key, KPGridController &grid);

    QPointer<KPWindowController> _window;
    const platform::Bundle &_bundle;
    std::unique_ptr<KPWindowGalleryCache> _galleries;
    QHash<QString, QPointer<KPGridController>> _galleryGrids;
    QHash<QString, QPointer<KPPopoverController>> _galleryPopovers;
};
