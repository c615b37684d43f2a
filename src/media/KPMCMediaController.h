#pragma once

#include "inspectors/KPInspectorController.h"
#include "media/KPGridImageView.h"
#include "media/KPMCStorage.h"
#include "widgets/KPOwnedWidget.h"

#include <QPointer>
#include <QSet>
#include <QTreeWidget>
#include <functional>

class KPInspectorView;
class KPMCBackgroundWork;
class KPMCItemProperyController;
class KPMCMediaController;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QProgressBar;
class QPropertyAnimation;
class QSlider;
class QSplitter;
class QToolButton;

// The category outline of the catalog pane: folders only; a right click on
// a row selects it and asks the pane for its menu, one on empty space
// clears the selection. Drops on rows go to the pane.
class KPMCOutlineView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit KPMCOutlineView(KPMCMediaController *controller);
    QString itemId(const QTreeWidgetItem *row) const;
    QTreeWidgetItem *rowForId(const QString &uid) const;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    KPMCMediaController *_controller;
};

// The "Pictures" pane of a document window's sidebar: the media catalog's
// categories as an outline, the pictures of the chosen category in a
// thumbnail grid (thumbnails made on the pane's loader thread), a search
// field searching on the pane's search thread, a small property box, and
// the commands that change the user's part of the catalog. Pictures leave
// by dragging and copying; files and catalog items come in by dropping
// and pasting.
//
//     KPInspectorManager::registerInspectorClass("KPMCMediaController",
//         [] { return new KPMCMediaController; }, KPInspectorManager::mediaPlace);
//
// Every pane works on the one catalog storage. Main thread only.
class KPMCMediaController : public KPInspectorController, public KPGridImageDataSource
{
    Q_OBJECT

public:
    // The commands of menus and controls, by the name of their action.
    enum class Command {
        AddElement,
        CreateCategory,
        DeleteCategory,
        RenameCategory,
        ConnectToFolder,
        ModifyFolder,
        RefreshFolder,
        DisconnectFolder,
        AddToFavorites,
        RemoveFromFavorites,
        RemoveFromRecent,
        Copy,
        Cut,
        Paste,
        Delete,
        ResetCatalog,
        ShowProperties,
    };
    // Which of the seven menus an item gets.
    enum class MenuKind {
        None,
        Recent,
        Favorites,
        Packages,
        PackageItem,
        LinkFolder,
        UserCategory,
        UserItem
    };
    // What the connect-folder panel chose.
    struct FolderSettings
    {
        bool useCustomFilter = false;
        int filterTag = 0;
        QString extensions;
        bool recursive = false;
    };

    static const QString searchAreaOption; // "KPSearchMediaArea"

    explicit KPMCMediaController(KPMCStorage *storage = nullptr);
    ~KPMCMediaController() override;

    // Registers the pane with the sidebar and installs the catalog for the
    // model's references.
    static void install();

    // The pane.
    bool isApplicable() const override;
    QString inspectorTitle() const override;
    QStringList inspectorTitles() const override;
    QList<QWidget *> inspectorViews() override;
    void invalidate() override;
    KPInspectorView *containerView();
    void loadInterface();
    bool isInterfaceLoaded() const { return _content != nullptr; }

    KPMCStorage *storage() const { return _storage; }
    KPMCOutlineView *outlineView() const { return _mediaOutline; }
    KPGridImageView *mediaView() const { return _mediaView; }
    KPMCBackgroundWork *backgroundWork() const { return _background; }
    QLineEdit *searchField() const { return _searchControl; }
    // Turns beside the search field while a search runs; hidden otherwise.
    QProgressBar *searchProgress() const { return _searchProgress; }
    QLabel *statusText() const { return _statusText; }
    KPMCItemProperyController *propertyController() const { return _properyController; }

    static int tagForMediaType(const QString &type);
    static QString mediaTypeForTag(int tag);

    // The categories and the items shown.
    QList<KPMCItem::Ptr> topAreas();
    QList<KPMCItem::Ptr> activeCategories() const;
    KPMCItem::Ptr currentCategory() const;
    void selectCategory(const KPMCItem::Ptr &category);
    KPMCItem::Ptr activeItemAtIndex(int index) const;
    int countActiveItems() const { return int(_activeItems.size()); }
    QList<KPMCItem::Ptr> activeItems() const { return _activeItems; }
    QList<KPMCItem::Ptr> allItemsForArea(const KPMCItem::Ptr &area);
    QList<KPMCItem::Ptr> selectedThumbnails() const;
    KPMCItem::Ptr lastSelectedThumbnail() const;
    void refreshActiveItems();
    void update();
    void reloadOutline();
    void applyZoom();
    int columns() const { return _currentThumbColumns; }
    void setColumns(int columns);
    // 1 / columns (1 for none).
    static double zoomForColumns(int columns);

    // Menus and validation.
    MenuKind menuKindForItem(const KPMCItem::Ptr &item);
    QMenu *menuForItem(const KPMCItem::Ptr &item);
    bool validateCommand(Command command, const KPMCItem::Ptr &item);
    void performCommand(Command command, const KPMCItem::Ptr &item);

    // Commands that take what a panel chose.
    KPMCItem::Ptr addElementFromPath(const KPMCItem::Ptr &folder, const QString &path);
    KPMCItem::Ptr createCategory();
    void deleteCategory();
    KPMCItem::Ptr connectFolder(
        const KPMCItem::Ptr &folder, const QString &path, const FolderSettings &settings);
    bool modifyFolder(
        const KPMCItem::Ptr &folder, const QString &path, const FolderSettings &settings);
    void refreshFolder(const KPMCItem::Ptr &folder);
    void disconnectFolder(const KPMCItem::Ptr &folder);
    void addToFavorites();
    void removeFromFavorites();
    void removeFromRecent();
    void resetCatalog();
    bool isSelectedFavorite() const;
    void updatePropertyView();
    // The property box under the thumbnails: its collapse control, kept
    // outside the box, shows or hides it; shown, it takes its height from
    // the thumbnails, hidden, they get it back (both animated).
    QWidget *propertyBox() const { return _propViewBox; }
    QToolButton *propertyCollapseControl() const { return _propCollapse; }
    bool isPropertyBoxShown() const { return _propertyBoxShown; }
    void setPropertyBoxShown(bool shown);
    void showProperties() { setPropertyBoxShown(true); }

    // Search.
    void onSearch(const QString &text);
    void stopSearch();
    QString searchArea() const;
    void setSearchArea(const QString &areaName);

    // Thumbnails.
    void loadThumbnailForIndex(int index);
    void thumbnailWasLoadedForItem(const QString &uid);

    // Drag and drop, copy and paste.
    QMimeData *mimeDataForItem(const KPMCItem::Ptr &item, bool promised);
    bool isItemDrag(const QMimeData *mime, const QObject *source) const;
    Qt::DropAction validateDropOnCategory(const KPMCItem::Ptr &target, const QMimeData *mime,
        const QObject *source, bool betweenRows);
    bool acceptDropOnCategory(
        const KPMCItem::Ptr &target, const QMimeData *mime, Qt::DropActions actions);
    QImage imageForActiveItemIndex(int index);
    void copy();
    void cut();
    void paste();
    void deleteSelected();
    bool canPaste();

    // The data source of the grid.
    int numberOfItemsGridImageView(KPGridImageView *view) override;
    QImage gridImageViewObjectValueForIndex(KPGridImageView *view, int index) override;
    QString gridImageViewInfoForIndex(KPGridImageView *view, int index) override;
    QMenu *gridImageViewMenuForIndex(KPGridImageView *view, int index) override;
    Qt::DropAction gridImageViewValidateDrop(
        KPGridImageView *view, const QMimeData *mime, Qt::DropActions actions, int index) override;
    bool gridImageViewAcceptDrop(
        KPGridImageView *view, const QMimeData *mime, Qt::DropActions actions, int index) override;
    QByteArray gridImageViewProvideDataForType(KPGridImageView *view, const QString &type) override;

    // The picture shown for an item whose file is not there.
    static QImage missingImage();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildOutlineLevel(QTreeWidgetItem *parentRow, const QList<KPMCItem::Ptr> &items);
    void outlineSelectionChanged();
    // The open icon while an expandable row is expanded, or another row is
    // selected; the closed one otherwise.
    void updateRowIcon(QTreeWidgetItem *row);
    void smartFoldersChanged();
    void foundItem(const KPMCItem::Ptr &item);
    void setSearchProgressRunning(bool running);
    void startDrag(int index);
    // A link to the item in the category (the item itself in Favourites).
    void addItemToCategory(const KPMCItem::Ptr &category, const KPMCItem::Ptr &item);
    // The media type and file types a connect-folder panel chose.
    QStringList fileTypesForSettings(const FolderSettings &settings, QString *mediaType) const;
    void openProperties();
    void mediaViewDoubleAction();
    void connectToFolderWithPanel(const KPMCItem::Ptr &folder);
    void modifyFolderWithPanel(const KPMCItem::Ptr &folder);
    // Opens the folder panel on the settings; `done` gets the folder and the
    // settings chosen once it is accepted.
    void askFolderSettings(const FolderSettings &current, const QString &start,
        std::function<void(const QString &, const FolderSettings &)> done);
    void updateSearchMenu();
    QList<KPMCItem::Ptr> smartFolders() const;
    bool isSmartCategory(const KPMCItem::Ptr &category) const;
    QWidget *dialogParent() const;

    KPMCStorage *_storage;
    int _currentThumbColumns = 4;
    QList<KPMCItem::Ptr> _activeItems;
    QSet<QString> _pendingThumbnails;
    KPMCBackgroundWork *_background = nullptr;
    QString _searchAreaWithoutDocument;

    KPOwnedWidget<KPInspectorView> _containerView;
    QWidget *_content = nullptr;
    QSplitter *_splitter = nullptr;
    KPMCOutlineView *_mediaOutline = nullptr;
    KPGridImageView *_mediaView = nullptr;
    QLineEdit *_searchControl = nullptr;
    QToolButton *_searchMenuButton = nullptr;
    QProgressBar *_searchProgress = nullptr;
    QSlider *_scaleSlider = nullptr;
    QLabel *_statusText = nullptr;
    QWidget *_propViewBox = nullptr;
    QToolButton *_propCollapse = nullptr;
    QPointer<QPropertyAnimation> _propAnimation;
    bool _propertyBoxShown = true;
    QLineEdit *_descriptionField = nullptr;
    QLineEdit *_keywordsField = nullptr;
    QCheckBox *_favoriteButton = nullptr;
    KPMCItemProperyController *_properyController = nullptr;
    bool _reloadingOutline = false;
};
