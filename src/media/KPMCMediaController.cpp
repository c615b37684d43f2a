/*
 * Runs the media pane: an outline of categories above a grid of thumbnails, with a search row, a
 * column slider and a box of properties. Data flows from the storage into the outline, from the
 * first selected row into _activeItems, and from there by index into the grid, which uses the
 * controller as its data source. After a change to the catalog these three are refreshed in that
 * order. Uncached thumbnails and searches go to KPMCBackgroundWork, which answers through
 * callbacks set before it starts. Rows and menu actions keep item ids and look the item up again
 * when they need it.
 */
#include "media/KPMCMediaController.h"

#include "foundation/QNAlertPanel.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPPaneControls.h"
#include "media/KPMCBackgroundWork.h"
#include "media/KPMCItemProperyController.h"
#include "media/KPMCReferenceCatalog.h"
#include "model/KPDocumentNode.h"
#include "platform/NotificationCenter.h"
#include "platform/RunLoop.h"
#include "platform/UserDefaults.h"
#include "window/KPWindowController.h"

#include "widgets/KPQuickViewController.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QSlider>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace mcmediacontrollerdetail {

    const QString kColumnsKey = QStringLiteral("KPMCUserThumbnailColumnsIB");
    const QString kUseCustomFilterKey = QStringLiteral("KPMCUserConnectFolderUseCustomFilter");
    const QString kFilterKey = QStringLiteral("KPMCUserConnectFolderFilter");
    const QString kFilterExtensionsKey = QStringLiteral("KPMCUserConnectFolderFilterExtensions");
    const QString kRecursiveKey = QStringLiteral("KPMCUserConnectFolderRecursive");
    // Shared by the file chooser of AddElement and the folder panel, so each starts where the
    // other was last used.
    const QString kLastFolderKey = QStringLiteral("KPLastResourceFolder");
    // The role under which column 0 of a row keeps its item's id. Because rows hold no pointers,
    // every use goes through itemForId and has to expect null.
    constexpr int idRole = Qt::UserRole + 1;

    platform::UserDefaults &defaults()
    {
        return platform::UserDefaults::standard();
    }

    struct CommandEntry
    {
        // An untranslated literal; menuForItem passes it through tr when it builds the menu.
        const char *title;
        KPMCMediaController::Command command;
    };
    using C = KPMCMediaController::Command;

    // The order of the entries is the order in the menu. Every entry of a kind is listed here;
    // validateCommand decides separately which of them are enabled for the item at hand.
    QList<CommandEntry> entriesFor(KPMCMediaController::MenuKind kind)
    {
        using K = KPMCMediaController::MenuKind;
        switch (kind) {
        case K::Recent:
            return { { "Copy", C::Copy }, { "Add to Favorites", C::AddToFavorites },
                { "Remove from Recent", C::RemoveFromRecent },
                { "Properties…", C::ShowProperties } };
        case K::Favorites:
            return { { "Copy", C::Copy }, { "Remove from Favorites", C::RemoveFromFavorites },
                { "Properties…", C::ShowProperties } };
        case K::Packages:
            return { { "Add File…", C::AddElement }, { "Paste", C::Paste },
                { "Reset Catalog…", C::ResetCatalog } };
        // Serves the results in the search folder as well as packaged pictures, so it offers
        // nothing that would cut or delete an item.
        case K::PackageItem:
            return { { "Copy", C::Copy }, { "Add to Favorites", C::AddToFavorites },
                { "Properties…", C::ShowProperties } };
        case K::LinkFolder:
            return { { "Refresh", C::RefreshFolder }, { "Change Folder…", C::ModifyFolder },
                { "Disconnect Folder", C::DisconnectFolder } };
        case K::UserCategory:
            return { { "New Category", C::CreateCategory },
                { "Rename Category", C::RenameCategory }, { "Delete Category", C::DeleteCategory },
                { "Add File…", C::AddElement }, { "Connect to Folder…", C::ConnectToFolder },
                { "Paste", C::Paste } };
        case K::UserItem:
            return { { "Cut", C::Cut }, { "Copy", C::Copy }, { "Paste", C::Paste },
                { "Delete", C::Delete }, { "Add to Favorites", C::AddToFavorites },
                { "Properties…", C::ShowProperties } };
        case K::None:
            break;
        }
        return {};
    }

} // namespace mcmediacontrollerdetail
} // namespace

using namespace mcmediacontrollerdetail;

// The key under which a document's interface options keep the chosen search area, stored as the
// area's name.
const QString KPMCMediaController::searchAreaOption = QStringLiteral("KPSearchMediaArea");

// The outline ----------------------------------------------------------------------------------

KPMCOutlineView::KPMCOutlineView(KPMCMediaController *controller)
    : _controller(controller)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the edit key starts renaming by itself; the menu command opens the same editor through
    // editItem, and the itemChanged handler stores the result.
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // The outline takes drops but starts no drags of its own.
    setDragDropMode(QAbstractItemView::DropOnly);
    setIconSize(QSize(16, 16));
}

QString KPMCOutlineView::itemId(const QTreeWidgetItem *row) const
{
    return row ? row->data(0, idRole).toString() : QString();
}

QTreeWidgetItem *KPMCOutlineView::rowForId(const QString &uid) const
{
    // Walks the whole tree, so the cost grows with the number of rows. The const_cast is needed
    // because the iterator takes a non-const tree; nothing is changed through it.
    for (QTreeWidgetItemIterator it(const_cast<KPMCOutlineView *>(this)); *it; ++it)
        if (itemId(*it) == uid)
            return *it;
    return nullptr;
}

void KPMCOutlineView::contextMenuEvent(QContextMenuEvent *event)
{
    QTreeWidgetItem *row = itemAt(event->pos());
    if (!row) {
        // A click below the rows leaves no category selected, and without one there is no menu to
        // build.
        clearSelection();
        return;
    }
    if (state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentItem());
    const KPMCItem::Ptr item = _controller->storage()->itemForId(itemId(row));
    if (!item)
        return;
    // menuKindForItem judges by the current category, which is the first selected row. The clicked
    // folder must therefore be the only selected row before the menu is made.
    if (item->isFolder()) {
        clearSelection();
        setCurrentItem(row);
        row->setSelected(true);
    }
    if (QMenu *menu = _controller->menuForItem(item))
        menu->popup(event->globalPos());
}

void KPMCOutlineView::dragEnterEvent(QDragEnterEvent *event)
{
    // Which row takes the drag is decided on every move: a drag that enters
    // over a row that refuses it (the category holding the item) must still
    // reach the others, and an enter that is ignored gets no moves at all.
    const QMimeData *mime = event->mimeData();
    if (!_controller->isItemDrag(mime, event->source()) && !(mime && mime->hasUrls())) {
        event->ignore();
        return;
    }
    dragMoveEvent(event);
    if (!event->isAccepted())
        event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void KPMCOutlineView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeWidgetItem *row = itemAt(event->position().toPoint());
    // Over empty space the target is null; the validation is still asked, so the decision about
    // such a drop stays in one place.
    const KPMCItem::Ptr target = row ? _controller->storage()->itemForId(itemId(row)) : nullptr;
    const Qt::DropAction action
        = _controller->validateDropOnCategory(target, event->mimeData(), event->source(), false);
    if (action == Qt::IgnoreAction) {
        event->ignore();
        return;
    }
    event->setDropAction(action);
    event->accept();
}

void KPMCOutlineView::dropEvent(QDropEvent *event)
{
    QTreeWidgetItem *row = itemAt(event->position().toPoint());
    const KPMCItem::Ptr target = row ? _controller->storage()->itemForId(itemId(row)) : nullptr;
    // The target is checked once more at the drop itself, and because && stops early,
    // acceptDropOnCategory does not run for a target that the check refuses.
    if (_controller->validateDropOnCategory(target, event->mimeData(), event->source(), false)
            != Qt::IgnoreAction
        && _controller->acceptDropOnCategory(target, event->mimeData(), event->possibleActions()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// The pane -------------------------------------------------------------------------------------

KPMCMediaController::KPMCMediaController(KPMCStorage *storage)
    : _storage(storage ? storage : KPMCStorage::sharedInstance())
{
}

KPMCMediaController::~KPMCMediaController()
{
    // The background work and the notifications are stopped first, since their handlers use the
    // widgets and the popup that go away next.
    invalidate();
    // The popup was created without a parent widget, so it has to be deleted by hand.
    delete _properyController;
    _containerView.reset();
}

void KPMCMediaController::install()
{
    KPMCReferenceCatalog::install();
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPMCMediaController"), [] { return new KPMCMediaController; },
        KPInspectorManager::mediaPlace);
}

// The destructor calls this too, so a pane that was invalidated before goes through it a second
// time.
void KPMCMediaController::invalidate()
{
    // A closed pane stops its threads; they end after their current step.
    if (_background)
        _background->stop();
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool KPMCMediaController::isApplicable() const
{
    return KPPaneControls::activeInspectorType(controller()) == 1;
}

QString KPMCMediaController::inspectorTitle() const
{
    return tr("Media");
}

QStringList KPMCMediaController::inspectorTitles() const
{
    return { tr("Pictures") };
}

QList<QWidget *> KPMCMediaController::inspectorViews()
{
    return { containerView() };
}

KPInspectorView *KPMCMediaController::containerView()
{
    // The interface is built on the first request. loadInterface has to run first because it
    // creates _content, which the container's layout then adopts.
    if (!_containerView) {
        loadInterface();
        _containerView.reset(new KPInspectorView);
        _containerView->setDrawHeader(false);
        auto *layout = new QVBoxLayout(_containerView);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(_content);
        _containerView->resize(270, 800);
    }
    return _containerView;
}

int KPMCMediaController::tagForMediaType(const QString &type)
{
    // The position in the list is the tag: "VIDEO" gives 2 and "OTHER" gives 5, while an unknown
    // type falls back to 0, the images. The order must match mediaTypeForTag and the filter box in
    // askFolderSettings, and the folder methods test for 5 directly.
    static const QStringList types { QStringLiteral("IMAGE"), QStringLiteral("SOUND"),
        QStringLiteral("VIDEO"), QStringLiteral("FLASH"), QStringLiteral("TEXT"),
        QStringLiteral("OTHER") };
    const int tag = int(types.indexOf(type));
    return tag < 0 ? 0 : tag;
}

QString KPMCMediaController::mediaTypeForTag(int tag)
{
    static const QStringList types { QStringLiteral("IMAGE"), QStringLiteral("SOUND"),
        QStringLiteral("VIDEO"), QStringLiteral("FLASH"), QStringLiteral("TEXT") };
    // "OTHER" is absent from this list because every tag outside it yields that type: 5, but also
    // -1 or 9.
    return tag >= 0 && tag < types.size() ? types.at(tag) : QStringLiteral("OTHER");
}

double KPMCMediaController::zoomForColumns(int columns)
{
    // The share of the width one column takes: 4 columns give 0.25. Zero is treated like one
    // column to avoid dividing by it.
    return columns == 0 ? 1.0 : 1.0 / columns;
}

void KPMCMediaController::loadInterface()
{
    if (_content)
        return;
    // While this is set, setColumns does not write the column count to the user's defaults.
    _loading = true;
    _content = new QWidget;
    _content->resize(270, 800);
    auto *layout = new QVBoxLayout(_content);
    layout->setContentsMargins(4, 4, 4, 4);
    _splitter = new QSplitter(Qt::Vertical, _content);
    _splitter->setChildrenCollapsible(false);
    _mediaOutline = new KPMCOutlineView(this);
    _splitter->addWidget(_mediaOutline);
    auto *lower = new QWidget;
    auto *lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    _searchMenuButton = new QToolButton;
    _searchMenuButton->setText(tr("Search area"));
    _searchMenuButton->setPopupMode(QToolButton::InstantPopup);
    // The menu is created once and belongs to the button; updateSearchMenu empties and refills
    // this same object.
    _searchMenuButton->setMenu(new QMenu(_searchMenuButton));
    _searchControl = new QLineEdit;
    _searchControl->setPlaceholderText(tr("Search"));
    _searchControl->setClearButtonEnabled(true);
    // Busy while the search thread walks the catalog; results stream in
    // meanwhile, so only the turning shows that more may come.
    _searchProgress = new QProgressBar;
    _searchProgress->setObjectName(QStringLiteral("searchProgress"));
    _searchProgress->setRange(0, 0);
    _searchProgress->setTextVisible(false);
    _searchProgress->setMaximumWidth(48);
    _searchProgress->setToolTip(tr("Searching"));
    _searchProgress->hide();
    searchRow->addWidget(_searchMenuButton);
    searchRow->addWidget(_searchControl);
    searchRow->addWidget(_searchProgress);
    lowerLayout->addLayout(searchRow);
    _mediaView = new KPGridImageView;
    _mediaView->setDataSource(this);
    _mediaView->setAllowsEmptySelection(true);
    // With single selection the commands that loop over selectedThumbnails have one item at most
    // to work on.
    _mediaView->setAllowsMultipleSelection(false);
    _mediaView->setSpace(5);
    // Lets eventFilter see the grid's resize events, by which the columns follow the width of the
    // pane.
    _mediaView->installEventFilter(this);
    lowerLayout->addWidget(_mediaView, 1);
    auto *scaleRow = new QHBoxLayout;
    _scaleSlider = new QSlider(Qt::Horizontal);
    _scaleSlider->setRange(1, 10);
    _statusText = new QLabel;
    // The box's collapse control sits outside it, so it stays at hand
    // while the box is hidden.
    _propCollapse = new QToolButton;
    _propCollapse->setObjectName(QStringLiteral("propertyCollapse"));
    _propCollapse->setCheckable(true);
    _propCollapse->setChecked(true);
    _propCollapse->setAutoRaise(true);
    _propCollapse->setArrowType(Qt::DownArrow);
    _propCollapse->setToolTip(tr("Properties"));
    scaleRow->addWidget(_propCollapse);
    scaleRow->addWidget(_statusText, 1);
    scaleRow->addWidget(_scaleSlider);
    lowerLayout->addLayout(scaleRow);
    _propViewBox = new QWidget;
    auto *form = new QFormLayout(_propViewBox);
    _descriptionField = new QLineEdit;
    _keywordsField = new QLineEdit;
    _favoriteButton = new QCheckBox(tr("Favorite"));
    form->addRow(tr("Name:"), _descriptionField);
    form->addRow(tr("Keywords:"), _keywordsField);
    form->addRow(QString(), _favoriteButton);
    lowerLayout->addWidget(_propViewBox);
    _splitter->addWidget(lower);
    _splitter->setStretchFactor(1, 1);
    layout->addWidget(_splitter);
    _properyController = new KPMCItemProperyController(this);

    // A key that was never set also reads as 0, so its validity is tested separately and 4 columns
    // are used in that case only.
    _currentThumbColumns = int(defaults().object(kColumnsKey).toLongLong());
    if (!defaults().object(kColumnsKey).isValid())
        _currentThumbColumns = 4;
    // Set before valueChanged is connected, so restoring the stored count does not run setColumns.
    _scaleSlider->setValue(_currentThumbColumns);
    // Gives both keys a definite start: no custom filter, and tag 0, which is the image filter.
    for (const QString &key : { kUseCustomFilterKey, kFilterKey })
        if (!defaults().object(key).isValid())
            defaults().setObject(key, 0);

    connect(_mediaOutline, &QTreeWidget::itemSelectionChanged, this,
        [this] { outlineSelectionChanged(); });
    // itemChanged reports any change to a row, its icon included. Comparing the texts lets only a
    // real rename through to the item.
    connect(_mediaOutline, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *row) {
        if (_reloadingOutline)
            return;
        if (const KPMCItem::Ptr item = _storage->itemForId(_mediaOutline->itemId(row));
            item && item->name() != row->text(0))
            item->setName(row->text(0));
    });
    connect(_mediaOutline, &QTreeWidget::itemExpanded, this,
        [this](QTreeWidgetItem *row) { updateRowIcon(row); });
    connect(_mediaOutline, &QTreeWidget::itemCollapsed, this,
        [this](QTreeWidgetItem *row) { updateRowIcon(row); });
    // Each keystroke starts a new search, and so would clearing the field from code, which is why
    // stopSearch blocks this signal.
    connect(_searchControl, &QLineEdit::textChanged, this,
        [this](const QString &text) { onSearch(text); });
    connect(_scaleSlider, &QSlider::valueChanged, this, [this](int value) { setColumns(value); });
    connect(_mediaView, &KPGridImageView::doubleAction, this, [this] { mediaViewDoubleAction(); });
    connect(_mediaView, &KPGridImageView::spaceAction, this, [this] { openProperties(); });
    connect(
        _propCollapse, &QToolButton::toggled, this, [this](bool on) { setPropertyBoxShown(on); });
    connect(
        _mediaView, &KPGridImageView::selectionDidChange, this, [this] { updatePropertyView(); });
    _mediaView->setDragHandler([this](int index) { startDrag(index); });
    connect(_descriptionField, &QLineEdit::editingFinished, this, [this] {
        if (const KPMCItem::Ptr item = lastSelectedThumbnail())
            item->setAttribute(QStringLiteral("Name"), _descriptionField->text());
    });
    connect(_keywordsField, &QLineEdit::editingFinished, this, [this] {
        if (const KPMCItem::Ptr item = lastSelectedThumbnail())
            item->setAttribute(QStringLiteral("Keywords"), _keywordsField->text());
    });
    // clicked reports the user's action only, so the setChecked in updatePropertyView does not
    // alter the favourites.
    connect(_favoriteButton, &QCheckBox::clicked, this,
        [this](bool on) { on ? addToFavorites() : removeFromFavorites(); });

    auto &center = platform::NotificationCenter::defaultCenter();
    // The null sender accepts this notification from any object, unlike the two below, which
    // listen to this pane's storage alone.
    center.addObserver(this, KPMCStorage::smartFoldersDidChangeNotification, nullptr,
        [this](const platform::Notification &) { smartFoldersChanged(); });
    center.addObserver(this, KPMCStorage::storageWillResetNotification, _storage,
        [this](const platform::Notification &) { stopSearch(); });
    center.addObserver(this, KPMCStorage::storageDidChangeNotification, _storage,
        [this](const platform::Notification &) { update(); });

    _background = new KPMCBackgroundWork(_storage, this);
    _background->thumbnailLoaded = [this](const QString &uid) { thumbnailWasLoadedForItem(uid); };
    // A picture that does not read is marked so and shown as missing from
    // then on, instead of being read again at every visit of its category.
    _background->thumbnailFailed = [this](const QString &uid) {
        KPMCItem::Ptr item = _storage->itemForId(uid);
        // The broken mark lives in KPMCImage, so for a link it has to be set on the picture it
        // represents.
        if (const auto *link = dynamic_cast<const KPMCLink *>(item.get()))
            item = link->representedItem();
        if (auto *image = dynamic_cast<KPMCImage *>(item.get()))
            image->markBroken();
        // Uses the id that was queued, which for a link is the link's own: the pending set and the
        // grid know the item by that one.
        thumbnailWasLoadedForItem(uid);
    };
    _background->foundItem = [this](const KPMCItem::Ptr &item) { foundItem(item); };
    // Started only after the three callbacks are in place, so no result can arrive before there is
    // something to receive it.
    _background->start();

    updateSearchMenu();
    reloadOutline();
    refreshActiveItems();
    updatePropertyView();
    int expanded = 0;
    for (int i = 0; i < _mediaOutline->topLevelItemCount() && expanded < 2; ++i) {
        QTreeWidgetItem *row = _mediaOutline->topLevelItem(i);
        const KPMCItem::Ptr item = _storage->itemForId(_mediaOutline->itemId(row));
        // KPMCLink has its own answer to isFolder, so links are excluded explicitly; only real
        // folders are opened at the start.
        if (i < 2 && item && item->isFolder() && !item->isLink())
            row->setExpanded(true);
        ++expanded;
    }
    // Making the first row current also selects it, and outlineSelectionChanged then fills the
    // grid. The refreshActiveItems call above ran without a selection and left the list empty.
    if (_mediaOutline->topLevelItemCount() > 0)
        _mediaOutline->setCurrentItem(_mediaOutline->topLevelItem(0));
    _loading = false;
}

// The outline ----------------------------------------------------------------------------------

void KPMCMediaController::buildOutlineLevel(
    QTreeWidgetItem *parentRow, const QList<KPMCItem::Ptr> &items)
{
    for (const KPMCItem::Ptr &item : items) {
        // Only folders get rows; pictures and other media appear in the grid alone.
        if (!item->isFolder())
            continue;
        auto *row = new QTreeWidgetItem;
        row->setData(0, idRole, item->uniqueId());
        row->setText(0, item->name());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDropEnabled;
        // Renaming in place needs a user item that is neither read-only nor without a parent, so
        // the root of the user's area keeps its name.
        if (item->isUserItem() && !item->isReadOnly() && !item->parentId().isEmpty())
            flags |= Qt::ItemIsEditable;
        row->setFlags(flags);
        if (item->isMissing())
            row->setForeground(0, QBrush(Qt::gray));
        if (parentRow)
            parentRow->addChild(row);
        else
            _mediaOutline->addTopLevelItem(row);
        // A smart folder's list is not parented to it: nothing below it.
        if (item->kind() != KPMCItem::Kind::SmartFolder && item->hasFolderInSubitems())
            buildOutlineLevel(row, item->subitems());
    }
}

void KPMCMediaController::reloadOutline()
{
    if (!_mediaOutline)
        return;
    // The rows are destroyed and built anew, so their state is carried across by item id. An item
    // that has left the catalog in between simply finds no row.
    QSet<QString> expanded;
    QStringList selected;
    for (QTreeWidgetItemIterator it(_mediaOutline); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(_mediaOutline->itemId(*it));
        if ((*it)->isSelected())
            selected.append(_mediaOutline->itemId(*it));
    }
    _reloadingOutline = true;
    // With signals blocked, restoring the selection does not reach outlineSelectionChanged. A
    // caller that changed the catalog must refresh _activeItems itself, as update does.
    const QSignalBlocker blocker(_mediaOutline);
    _mediaOutline->clear();
    buildOutlineLevel(nullptr, _storage->rootItems());
    for (QTreeWidgetItemIterator it(_mediaOutline); *it; ++it) {
        const QString uid = _mediaOutline->itemId(*it);
        if (expanded.contains(uid))
            (*it)->setExpanded(true);
        if (selected.contains(uid))
            (*it)->setSelected(true);
        // Comes after the state is restored, because the choice of icon depends on whether the row
        // is expanded or selected.
        updateRowIcon(*it);
    }
    _reloadingOutline = false;
}

void KPMCMediaController::updateRowIcon(QTreeWidgetItem *row)
{
    const KPMCItem::Ptr item = _storage->itemForId(_mediaOutline->itemId(row));
    if (!item)
        return;
    // A row with children looks open while it is expanded; a row without any cannot expand, so
    // being selected counts as open.
    const bool open = row->childCount() > 0 ? row->isExpanded() : row->isSelected();
    const QImage icon = KPMCStorage::iconForIconKey(open ? item->altIconName() : item->iconName());
    // Setting an icon emits itemChanged, which the rename handler listens to.
    const QSignalBlocker blocker(_mediaOutline);
    row->setIcon(0, QIcon(QPixmap::fromImage(icon)));
}

void KPMCMediaController::outlineSelectionChanged()
{
    if (_reloadingOutline)
        return;
    // Only rows without children take their icon from the selection. All of them are visited,
    // since the row that lost the selection has to return to its closed icon.
    for (QTreeWidgetItemIterator it(_mediaOutline, QTreeWidgetItemIterator::NoChildren); *it; ++it)
        updateRowIcon(*it);
    refreshActiveItems();
    if (!_mediaView)
        return;
    // The old index belongs to the previous category and would point at an unrelated picture in
    // the new list.
    _mediaView->selectItemAtIndex(KPGridImageView::NotFound);
    _mediaView->reloadData();
    _mediaView->verticalScrollBar()->setValue(0);
    applyZoom();
}

QList<KPMCItem::Ptr> KPMCMediaController::topAreas()
{
    QList<KPMCItem::Ptr> areas;
    // The smart folders are left out, so they appear neither in the search menu nor as a scope for
    // searching.
    for (const KPMCItem::Ptr &item : _storage->rootItems())
        if (item->kind() != KPMCItem::Kind::SmartFolder)
            areas.append(item);
    return areas;
}

QList<KPMCItem::Ptr> KPMCMediaController::activeCategories() const
{
    QList<KPMCItem::Ptr> categories;
    if (!_mediaOutline)
        return categories;
    // The iterator goes through the tree from top to bottom, so the list is in the order of the
    // rows and not in that of the clicks.
    for (QTreeWidgetItemIterator it(_mediaOutline, QTreeWidgetItemIterator::Selected); *it; ++it)
        if (const KPMCItem::Ptr item = _storage->itemForId(_mediaOutline->itemId(*it)))
            categories.append(item);
    return categories;
}

KPMCItem::Ptr KPMCMediaController::currentCategory() const
{
    const QList<KPMCItem::Ptr> categories = activeCategories();
    // With several rows selected, the topmost one decides what the grid shows; deleteCategory in
    // contrast works on all of them.
    return categories.isEmpty() ? nullptr : categories.first();
}

void KPMCMediaController::selectCategory(const KPMCItem::Ptr &category)
{
    if (!_mediaOutline || !category)
        return;
    QTreeWidgetItem *row = _mediaOutline->rowForId(category->uniqueId());
    // A category that was just created may have no row yet. The outline is rebuilt once, and if
    // the row is still absent the selection stays as it was.
    if (!row) {
        reloadOutline();
        row = _mediaOutline->rowForId(category->uniqueId());
    }
    if (!row)
        return;
    // Every ancestor is expanded, otherwise the row would be selected but hidden, with nothing to
    // scroll to.
    for (QTreeWidgetItem *parent = row->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    _mediaOutline->clearSelection();
    // The change of selection runs outlineSelectionChanged, so callers need not refill the grid
    // themselves.
    _mediaOutline->setCurrentItem(row);
    row->setSelected(true);
    _mediaOutline->scrollToItem(row);
}

QList<KPMCItem::Ptr> KPMCMediaController::smartFolders() const
{
    QList<KPMCItem::Ptr> folders;
    for (const auto &folder :
        { _storage->recentFolder(), _storage->favoritesFolder(), _storage->searchFolder() })
        if (folder)
            folders.append(folder);
    return folders;
}

bool KPMCMediaController::isSmartCategory(const KPMCItem::Ptr &category) const
{
    return category && category->kind() == KPMCItem::Kind::SmartFolder;
}

// The items shown ------------------------------------------------------------------------------

QList<KPMCItem::Ptr> KPMCMediaController::allItemsForArea(const KPMCItem::Ptr &area)
{
    QList<KPMCItem::Ptr> items;
    // A null area stands for the whole catalog. Folders are flattened in place: children A, a
    // folder holding B and C, then D give A, B, C, D.
    const QList<KPMCItem::Ptr> children = area
        ? (area->isFolder() ? area->subitems() : QList<KPMCItem::Ptr>())
        : _storage->rootItems();
    // A smart folder lists items that are not parented to it, so walking it could bring in the
    // same pictures again. Asked for directly it gives nothing, which is why refreshActiveItems
    // reads its subitems itself.
    if (area && area->kind() == KPMCItem::Kind::SmartFolder)
        return items;
    for (const KPMCItem::Ptr &child : children) {
        if (child->kind() == KPMCItem::Kind::SmartFolder)
            continue;
        if (child->isFolder())
            items += allItemsForArea(child);
        else
            items.append(child);
    }
    return items;
}

void KPMCMediaController::refreshActiveItems()
{
    // The queue and the pending set are emptied together. An id left in the set after its request
    // was dropped would keep loadThumbnailForIndex from ever queueing it again.
    if (_background)
        _background->clearQueue();
    _pendingThumbnails.clear();
    _activeItems.clear();
    const KPMCItem::Ptr category = currentCategory();
    QList<KPMCItem::Ptr> items;
    if (isSmartCategory(category))
        items = category->subitems();
    else if (category)
        items = allItemsForArea(category);
    // Matters for smart folders, whose list may hold folders too; allItemsForArea has already left
    // them out.
    for (const KPMCItem::Ptr &item : std::as_const(items))
        if (!item->isFolder())
            _activeItems.append(item);
    if (_statusText)
        _statusText->setText(
            _activeItems.size() == 1 ? tr("1 item") : tr("%1 items").arg(_activeItems.size()));
}

KPMCItem::Ptr KPMCMediaController::activeItemAtIndex(int index) const
{
    // Callers pass the grid's index unchecked, so an index outside the list becomes null here and
    // every caller tests for that.
    return index >= 0 && index < _activeItems.size() ? _activeItems.at(index) : nullptr;
}

QList<KPMCItem::Ptr> KPMCMediaController::selectedThumbnails() const
{
    QList<KPMCItem::Ptr> items;
    if (!_mediaView)
        return items;
    for (int index : _mediaView->sortedSelectedIndexes())
        if (const KPMCItem::Ptr item = activeItemAtIndex(index))
            items.append(item);
    return items;
}

KPMCItem::Ptr KPMCMediaController::lastSelectedThumbnail() const
{
    return _mediaView ? activeItemAtIndex(_mediaView->selectedItem()) : nullptr;
}

void KPMCMediaController::update()
{
    // The rebuild does not announce the restored selection, so the items are fetched explicitly
    // next, and the grid is reloaded only after that, since it asks for them by index.
    reloadOutline();
    refreshActiveItems();
    if (!_mediaView)
        return;
    _mediaView->reloadData();
    _mediaView->verticalScrollBar()->setValue(0);
    applyZoom();
}

void KPMCMediaController::applyZoom()
{
    if (_mediaView)
        _mediaView->adjustForColumns(_currentThumbColumns);
}

// The column count is a share of the grid's width, so the pictures follow
// the pane's width: the first placing of the pane and every move of the
// sidebar's divider. The grid's own width is watched rather than its
// viewport's, which a scroll bar coming or going narrows. The grid lays its
// viewport out after the filter has seen the event, so the zoom waits for it.
bool KPMCMediaController::eventFilter(QObject *watched, QEvent *event)
{
    // A change of height alone is ignored: going from 270 × 800 to 270 × 600 leaves the columns as
    // wide as they were.
    if (watched == _mediaView && event->type() == QEvent::Resize
        && static_cast<QResizeEvent *>(event)->oldSize().width()
            != static_cast<QResizeEvent *>(event)->size().width())
        platform::RunLoop::main().performAtEndOfTurn(
            this, QStringLiteral("applyZoom"), [this] { applyZoom(); });
    return KPInspectorController::eventFilter(watched, event);
}

void KPMCMediaController::setColumns(int columns)
{
    _currentThumbColumns = columns;
    // Moving the slider emits valueChanged and so enters this method again. Going from 4 to 6, the
    // inner call finds the slider already at 6 and does not set it a second time.
    if (_scaleSlider && _scaleSlider->value() != columns)
        _scaleSlider->setValue(columns);
    applyZoom();
    if (_mediaView)
        _mediaView->viewport()->update();
    if (!_loading)
        defaults().setObject(kColumnsKey, columns);
}

void KPMCMediaController::smartFoldersChanged()
{
    const KPMCItem::Ptr category = currentCategory();
    // An ordinary category does not depend on the lists of the smart folders, so its grid and
    // scroll position are left alone.
    if (!isSmartCategory(category))
        return;
    refreshActiveItems();
    if (_properyController && _properyController->isShown() && _properyController->item()) {
        const QString uid = _properyController->item()->uniqueId();
        // When the popup's item is no longer in the list, for instance after it left the
        // favourites being shown, the popup would describe a picture that the grid no longer has,
        // so it is closed.
        if (std::none_of(_activeItems.cbegin(), _activeItems.cend(),
                [&](const KPMCItem::Ptr &item) { return item->uniqueId() == uid; }))
            _properyController->close();
    }
    if (_mediaView) {
        _mediaView->reloadData();
        applyZoom();
    }
}

// Thumbnails -----------------------------------------------------------------------------------

QImage KPMCMediaController::missingImage()
{
    // Drawn on the first call and kept for the life of the program; the copies handed out share
    // its pixels.
    static const QImage image = [] {
        QImage picture(64, 64, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(150, 150, 150), 3, Qt::DashLine));
        painter.drawRoundedRect(QRectF(4, 4, 56, 56), 6, 6);
        painter.setPen(QPen(QColor(190, 60, 60), 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(22, 22), QPointF(42, 42));
        painter.drawLine(QPointF(42, 22), QPointF(22, 42));
        return picture;
    }();
    return image;
}

void KPMCMediaController::loadThumbnailForIndex(int index)
{
    const KPMCItem::Ptr item = activeItemAtIndex(index);
    // The grid may ask for the same cell at every repaint, so an id that is already waiting is not
    // queued again.
    if (!item || !_background || _pendingThumbnails.contains(item->uniqueId()))
        return;
    _pendingThumbnails.insert(item->uniqueId());
    // The request is built here, on the main thread, so the loader works from copied values and
    // does not read the item.
    _background->queueThumbnail(item->uniqueId(), item->thumbnailRequest());
}

void KPMCMediaController::thumbnailWasLoadedForItem(const QString &uid)
{
    // Removed for failures as well, since thumbnailFailed ends here too; from then on the id may
    // be queued again, as when the cache has dropped its picture.
    _pendingThumbnails.remove(uid);
    if (!_mediaView)
        return;
    // The loop does not stop at the first match, so an item listed twice has both its cells
    // redrawn. An id that belongs to a category left meanwhile matches nothing.
    for (int index = 0; index < _activeItems.size(); ++index)
        if (_activeItems.at(index)->uniqueId() == uid)
            _mediaView->setNeedsDisplayInRect(_mediaView->rectAtItemIndex(index));
}

int KPMCMediaController::numberOfItemsGridImageView(KPGridImageView *)
{
    return countActiveItems();
}

QImage KPMCMediaController::gridImageViewObjectValueForIndex(KPGridImageView *, int index)
{
    const KPMCItem::Ptr item = activeItemAtIndex(index);
    if (!item)
        return {};
    // The cases are tried from cheap to costly: a missing file gets the placeholder, an empty key
    // means there is no thumbnail, then comes the cache. Only a picture found nowhere is queued,
    // and its cell stays empty until thumbnailWasLoadedForItem redraws it.
    const KPMCItem::ThumbnailRequest request = item->thumbnailRequest();
    if (request.missing)
        return missingImage();
    if (request.key.isEmpty())
        return {};
    QImage cached = _storage->cachedObjectForKey(request.key);
    if (!cached.isNull())
        return cached;
    // Media items share an icon per type, so it is made right here instead of waiting for the
    // loader.
    if (!request.mediaType.isEmpty())
        return item->thumbnailImage();
    loadThumbnailForIndex(index);
    return {};
}

QString KPMCMediaController::gridImageViewInfoForIndex(KPGridImageView *, int index)
{
    const KPMCItem::Ptr item = activeItemAtIndex(index);
    if (!item)
        return {};
    return item->isMissing() ? tr("%1 (missing)").arg(item->name()) : item->name();
}

QMenu *KPMCMediaController::gridImageViewMenuForIndex(KPGridImageView *, int index)
{
    return menuForItem(activeItemAtIndex(index));
}

void KPMCMediaController::mediaViewDoubleAction()
{
    const KPMCItem::Ptr item = lastSelectedThumbnail();
    auto *image = dynamic_cast<KPMCImage *>(item.get());
    if (!image || !_mediaView)
        return;
    // The grid gives positions in its full content, while the viewer expects them in the viewport:
    // a cell at 900 with the view scrolled by 700 lies at 200. toAlignedRect rounds outwards to
    // whole pixels.
    const QRect rect = _mediaView->rectAtItemIndex(_mediaView->selectedItem())
                           .translated(0, -_mediaView->verticalScrollBar()->value())
                           .toAlignedRect();
    // The user's own file can be shown in its folder; a packaged picture only
    // as a picture.
    KPQuickViewController *quickView = KPQuickViewController::sharedController();
    if (item->isUserItem() && !item->filePath().isEmpty()
        && quickView->showWithPath(item->filePath(), _mediaView->viewport(), rect))
        return;
    // Also reached when the file of a user item could not be shown by path, so the decoded picture
    // is the fallback.
    const QImage picture = image->image();
    if (!picture.isNull())
        quickView->showWithImage(picture, _mediaView->viewport(), rect);
}

void KPMCMediaController::openProperties()
{
    const KPMCItem::Ptr item = lastSelectedThumbnail();
    if (!item || !item->isImage() || !_properyController || !_mediaView)
        return;
    const QRectF rect = _mediaView->rectAtItemIndex(_mediaView->selectedItem())
                            .translated(0, -_mediaView->verticalScrollBar()->value());
    // The popup computes its place from the viewport, so the rectangle has to be relative to it,
    // with the scroll offset already taken off.
    _properyController->showWithItem(item, _mediaView->viewport(), rect.toAlignedRect());
}

void KPMCMediaController::setPropertyBoxShown(bool shown)
{
    if (!_propViewBox || shown == _propertyBoxShown)
        return;
    _propertyBoxShown = shown;
    {
        // When the box is switched from code, the button has to follow without its toggled signal
        // calling this method again.
        const QSignalBlocker quiet(_propCollapse);
        _propCollapse->setChecked(shown);
    }
    _propCollapse->setArrowType(shown ? Qt::DownArrow : Qt::RightArrow);
    if (_propAnimation)
        _propAnimation->stop();
    const int full = _propViewBox->sizeHint().height();
    if (shown) {
        // Closed to zero before show, otherwise the box would appear at full height for a moment
        // before the animation begins.
        _propViewBox->setMaximumHeight(0);
        _propViewBox->show();
    }
    auto *animation = new QPropertyAnimation(_propViewBox, "maximumHeight", this);
    animation->setDuration(200);
    // Hiding starts from the present height, so a box that is still opening closes from where it
    // has got to.
    animation->setStartValue(shown ? 0 : _propViewBox->height());
    animation->setEndValue(shown ? full : 0);
    connect(animation, &QPropertyAnimation::finished, this, [this, shown] {
        // Shown, the box sizes itself again; hidden, it leaves the layout.
        _propViewBox->setMaximumHeight(QWIDGETSIZE_MAX);
        _propViewBox->setVisible(shown);
    });
    _propAnimation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KPMCMediaController::updatePropertyView()
{
    if (!_descriptionField)
        return;
    const KPMCItem::Ptr item = lastSelectedThumbnail();
    // Without a selected thumbnail the fields are emptied and disabled, so there is nothing to
    // type that would have no item to go to.
    for (QWidget *field : { static_cast<QWidget *>(_descriptionField),
             static_cast<QWidget *>(_keywordsField), static_cast<QWidget *>(_favoriteButton) })
        field->setEnabled(item != nullptr);
    // Filling a field from code does not emit editingFinished, so showing an item does not write
    // its own values back to it.
    _descriptionField->setText(item ? item->name() : QString());
    _keywordsField->setText(
        item ? item->attribute(QStringLiteral("Keywords")).toString() : QString());
    _favoriteButton->setChecked(item && _storage->inFavorites(item));
}

bool KPMCMediaController::isSelectedFavorite() const
{
    return _storage->inFavorites(lastSelectedThumbnail());
}

// Menus and validation -------------------------------------------------------------------------

KPMCMediaController::MenuKind KPMCMediaController::menuKindForItem(const KPMCItem::Ptr &item)
{
    // The category selected in the outline chooses the family of menus first, and the item only
    // refines it. The same picture can thus get one menu in its category and another among the
    // favourites.
    const KPMCItem::Ptr category = currentCategory();
    if (!category)
        return MenuKind::None;
    // No item (empty space in the grid) gets an item's menu of the
    // category, whose item commands are then off: Paste still reaches it.
    const bool folder = item && item->isFolder();
    if (category->isUserItem()) {
        // Within the user's area, a connected folder of the file system gets the refresh and
        // disconnect commands, and any other folder those of a category.
        if (folder)
            return item->isSystemFolder() && item->isUserItem() ? MenuKind::LinkFolder
                                                                : MenuKind::UserCategory;
        return MenuKind::UserItem;
    }
    if (category == _storage->recentFolder()
        || category->uniqueId()
            == (_storage->recentFolder() ? _storage->recentFolder()->uniqueId() : QString()))
        return folder ? MenuKind::None : MenuKind::Recent;
    if (_storage->favoritesFolder()
        && category->uniqueId() == _storage->favoritesFolder()->uniqueId())
        return folder ? MenuKind::None : MenuKind::Favorites;
    // Results get the menu of a packaged picture even when they are the user's own items, so they
    // cannot be cut or deleted from the search folder.
    if (_storage->searchFolder() && category->uniqueId() == _storage->searchFolder()->uniqueId())
        return folder ? MenuKind::None : MenuKind::PackageItem;
    return folder ? MenuKind::Packages : MenuKind::PackageItem;
}

QMenu *KPMCMediaController::menuForItem(const KPMCItem::Ptr &item)
{
    const MenuKind kind = menuKindForItem(item);
    if (kind == MenuKind::None)
        return nullptr;
    auto *menu = new QMenu(_content);
    // The menu is shown with popup, which returns at once, so it has to free itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions keep the id and not the pointer. The item is looked up when the command is
    // chosen, so performCommand has to cope with null for one that has gone meanwhile.
    const QString uid = item ? item->uniqueId() : QString();
    for (const CommandEntry &entry : entriesFor(kind)) {
        QAction *action = menu->addAction(tr(entry.title));
        action->setData(uid);
        action->setEnabled(validateCommand(entry.command, item));
        const Command command = entry.command;
        connect(action, &QAction::triggered, this,
            [this, command, uid] { performCommand(command, _storage->itemForId(uid)); });
    }
    return menu;
}

bool KPMCMediaController::validateCommand(Command command, const KPMCItem::Ptr &s)
{
    // Paste and ResetCatalog need no item, so they are answered before the test for null. That
    // keeps Paste available from the empty space of the grid.
    if (command == Command::Paste)
        return canPaste();
    if (command == Command::ResetCatalog)
        return true;
    if (!s)
        return false;
    switch (command) {
    case Command::Copy:
        return !s->isFolder();
    case Command::Delete:
    case Command::Cut:
        return s->isUserItem() && !s->isFolder() && !s->isReadOnly();
    case Command::AddElement:
        return s->isFolder();
    case Command::CreateCategory:
    case Command::ConnectToFolder:
        // A read-only item without a parent still accepts new categories and folders, while one
        // with a parent does not. Renaming and deleting, below, make no such exception.
        return s->isUserItem() && (!s->isReadOnly() || s->parentId().isEmpty());
    case Command::DeleteCategory:
    case Command::RenameCategory:
        return s->isUserItem() && !s->isReadOnly();
    case Command::RefreshFolder:
    case Command::DisconnectFolder:
    case Command::ModifyFolder:
        return s->isFolder() && s->isUserItem() && !s->isReadOnly() && s->isSystemFolder();
    // Reached by adding to or removing from the favourites, removing from Recent and showing the
    // properties, which need no more than an item.
    default:
        return true;
    }
}

QWidget *KPMCMediaController::dialogParent() const
{
    KPWindowController *window = controller();
    // Without a window the dialogs attach to the pane's own widget.
    return window ? window->window() : _content;
}

void KPMCMediaController::performCommand(Command command, const KPMCItem::Ptr &item)
{
    switch (command) {
    case Command::AddElement: {
        if (!item || !item->isFolder())
            return;
        const QString start = defaults().object(kLastFolderKey).toString();
        const QString path = QFileDialog::getOpenFileName(dialogParent(), tr("Select File"), start);
        // An empty path means that the chooser was cancelled; the remembered folder then stays
        // unchanged.
        if (path.isEmpty())
            return;
        // Keeps the folder and not the file: "/a/b/c.png" is remembered as "/a/b".
        defaults().setObject(kLastFolderKey, QFileInfo(path).absolutePath());
        addElementFromPath(currentCategory() ? currentCategory() : item, path);
        return;
    }
    case Command::CreateCategory:
        createCategory();
        return;
    case Command::DeleteCategory:
        deleteCategory();
        return;
    case Command::RenameCategory:
        // Only opens the editor in the row. The new name reaches the item later, through the
        // itemChanged handler set up in loadInterface.
        if (item && item->isFolder() && _mediaOutline)
            if (QTreeWidgetItem *row = _mediaOutline->rowForId(item->uniqueId()))
                _mediaOutline->editItem(row);
        return;
    case Command::ConnectToFolder:
        connectToFolderWithPanel(item);
        return;
    case Command::ModifyFolder:
        modifyFolderWithPanel(item);
        return;
    case Command::RefreshFolder:
        refreshFolder(item);
        return;
    case Command::DisconnectFolder:
        disconnectFolder(item);
        return;
    case Command::AddToFavorites:
        addToFavorites();
        return;
    case Command::RemoveFromFavorites:
        removeFromFavorites();
        return;
    case Command::RemoveFromRecent:
        removeFromRecent();
        return;
    case Command::Copy:
        copy();
        return;
    case Command::Cut:
        cut();
        return;
    case Command::Paste:
        paste();
        return;
    case Command::Delete:
        deleteSelected();
        return;
    case Command::ResetCatalog:
        resetCatalog();
        return;
    case Command::ShowProperties:
        showProperties();
        return;
    }
}

// Commands -------------------------------------------------------------------------------------

KPMCItem::Ptr KPMCMediaController::addElementFromPath(
    const KPMCItem::Ptr &folder, const QString &path)
{
    if (!folder || !folder->isFolder())
        return nullptr;
    const KPMCItem::Ptr item = _storage->addLinkToFile(path);
    // The storage makes the item without being told the folder, so it has to be added to it here.
    // When no item could be made, null goes back to the caller.
    if (item)
        folder->addSubitem(item);
    update();
    return item;
}

KPMCItem::Ptr KPMCMediaController::createCategory()
{
    const KPMCItem::Ptr current = currentCategory();
    // New categories are allowed only inside the user's area, whatever the menu was opened on.
    if (!current || !current->isUserItem())
        return nullptr;
    const KPMCItem::Ptr group = _storage->addGroup();
    group->setUserItem(true);
    // The new category takes over the icons of the one that holds it, but only those that are set,
    // so no empty values end up in its attributes.
    for (const QString &key : { QStringLiteral("Icon"), QStringLiteral("IconAlt") })
        if (current->attribute(key).isValid())
            group->setAttribute(key, current->attribute(key));
    group->setName(tr("untitled"));
    // The name and the parent must be in place before the outline is rebuilt, because the row is
    // found through the parent and takes its text from the name.
    current->addSubitem(group);
    reloadOutline();
    selectCategory(group);
    return group;
}

void KPMCMediaController::deleteCategory()
{
    // Goes through all selected categories. The list holds shared pointers, so the items stay
    // valid while the storage removes them one after another.
    for (const KPMCItem::Ptr &category : activeCategories())
        _storage->removeItem(category);
    update();
}

QStringList KPMCMediaController::fileTypesForSettings(
    const FolderSettings &settings, QString *mediaType) const
{
    // A custom filter is recorded as "OTHER" because no single media type describes it. The caller
    // must pass a valid pointer for mediaType, which is written on both ways out.
    if (settings.useCustomFilter) {
        *mediaType = QStringLiteral("OTHER");
        return KPMCStorage::fileTypesForExtensions(settings.extensions);
    }
    *mediaType = mediaTypeForTag(settings.filterTag);
    return _storage->fileTypesForMediaType(*mediaType);
}

KPMCItem::Ptr KPMCMediaController::connectFolder(
    const KPMCItem::Ptr &folder, const QString &path, const FolderSettings &settings)
{
    if (!folder || !folder->isFolder() || path.isEmpty())
        return nullptr;
    QString mediaType;
    const QStringList types = fileTypesForSettings(settings, &mediaType);
    // A filter that yields no types is refused before anything is added to the storage, so there
    // is nothing to undo.
    if (types.isEmpty())
        return nullptr;
    auto connected = std::dynamic_pointer_cast<KPMCSystemFolder>(_storage->addLinkToFolder(path));
    if (!connected)
        return nullptr;
    // The filter and the recursion have to be set before reloadSubitems, which reads the folder by
    // them.
    connected->setFilterTypes(types);
    connected->setRecursiveLoading(settings.recursive);
    folder->addSubitem(connected);
    connected->setAttribute(QStringLiteral("Icon"), QStringLiteral("mmcatalog_sysfolder"));
    connected->setAttribute(QStringLiteral("IconAlt"), QStringLiteral("mmcatalog_sysfolder_open"));
    connected->setAttribute(QStringLiteral("MediaFileType"), mediaType);
    // Comes last, once the folder has its parent, its filter and its attributes; only then are the
    // outline rebuilt and the new row selected.
    connected->reloadSubitems();
    update();
    selectCategory(connected);
    return connected;
}

bool KPMCMediaController::modifyFolder(
    const KPMCItem::Ptr &item, const QString &path, const FolderSettings &settings)
{
    auto *folder = dynamic_cast<KPMCSystemFolder *>(item.get());
    if (!folder || path.isEmpty())
        return false;
    QString mediaType;
    const QStringList types = fileTypesForSettings(settings, &mediaType);
    if (types.isEmpty())
        return false;
    // The old values are read before anything is written, since the comparison decides whether the
    // folder is read again at all.
    const QString oldType = folder->attribute(QStringLiteral("MediaFileType")).toString();
    const QStringList oldTypes = folder->filterTypes();
    bool changed = folder->attribute(QStringLiteral("FileName")).toString() != path
        || folder->isRecursiveLoading() != settings.recursive || oldType != mediaType;
    const bool custom = settings.useCustomFilter || settings.filterTag == 5;
    // For a standard type the equal type name above is enough; custom filters all share one name,
    // so their lists are compared. Order does not count: png and jpg against jpg and png is no
    // change, against png and gif it is one.
    if (!changed && custom)
        changed = types.size() != oldTypes.size()
            || std::any_of(types.cbegin(), types.cend(),
                [&](const QString &type) { return !oldTypes.contains(type); });
    if (!changed)
        return false;
    folder->setFilePath(path);
    folder->setFilterTypes(types);
    folder->setRecursiveLoading(settings.recursive);
    // The children found under the old path or filter are dropped before the folder is read with
    // the new settings.
    folder->removeAllSubitems();
    folder->setAttribute(QStringLiteral("MediaFileType"), mediaType);
    folder->reloadSubitems();
    update();
    return true;
}

void KPMCMediaController::refreshFolder(const KPMCItem::Ptr &item)
{
    auto *folder = dynamic_cast<KPMCSystemFolder *>(item.get());
    // Only folders the user has connected are read again; any other item is passed over without
    // touching the view.
    if (!folder || !folder->isUserItem())
        return;
    folder->reloadSubitems();
    update();
}

void KPMCMediaController::disconnectFolder(const KPMCItem::Ptr &item)
{
    if (!item || item->isReadOnly())
        return;
    _storage->removeItem(item);
    update();
}

void KPMCMediaController::askFolderSettings(const FolderSettings &current, const QString &start,
    std::function<void(const QString &, const FolderSettings &)> done)
{
    // The panel is the window's sheet, freed when it closes or with the
    // window; its answer is taken only while this controller lives, once
    // the panel has closed.
    auto *dialog = new QDialog(dialogParent());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Connect to Folder"));
    auto *form = new QFormLayout(dialog);
    auto *folderRow = new QHBoxLayout;
    auto *folderField = new QLineEdit(start);
    auto *browse = new QPushButton(tr("Choose…"));
    folderRow->addWidget(folderField, 1);
    folderRow->addWidget(browse);
    form->addRow(tr("Folder:"), folderRow);
    auto *filter = new QComboBox;
    // The index of an entry is stored as filterTag, so the order must be that of mediaTypeForTag:
    // Images 0, Sounds 1, Movies 2, Flash 3, Text 4.
    filter->addItems({ tr("Images"), tr("Sounds"), tr("Movies"), tr("Flash"), tr("Text") });
    // The box has five entries, so a stored tag outside 0 to 4 is drawn to the nearest one.
    filter->setCurrentIndex(qBound(0, current.filterTag, 4));
    auto *custom = new QCheckBox(tr("Custom file types:"));
    custom->setChecked(current.useCustomFilter);
    auto *extensions = new QLineEdit(current.extensions);
    extensions->setPlaceholderText(QStringLiteral("*.png *.jpg"));
    auto *recursive = new QCheckBox(tr("Include subfolders"));
    recursive->setChecked(current.recursive);
    form->addRow(tr("Show:"), filter);
    form->addRow(custom, extensions);
    form->addRow(QString(), recursive);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    // The chooser opens without blocking, and its choice only fills the field. Nothing is stored
    // until the panel itself is accepted.
    connect(browse, &QPushButton::clicked, dialog, [dialog, folderField] {
        auto *chooser = new QFileDialog(dialog, tr("Connect to Folder"), folderField->text());
        chooser->setAttribute(Qt::WA_DeleteOnClose);
        chooser->setFileMode(QFileDialog::Directory);
        chooser->setOption(QFileDialog::ShowDirsOnly);
        connect(chooser, &QFileDialog::fileSelected, folderField, &QLineEdit::setText);
        chooser->open();
    });
    connect(dialog, &QDialog::accepted, this,
        [this, folderField, filter, custom, extensions, recursive, done = std::move(done)] {
            const QString path = folderField->text();
            if (path.isEmpty())
                return;
            // The answers are copied out of the widgets here, because these may be gone by the
            // time the timer below calls done.
            FolderSettings settings;
            settings.useCustomFilter = custom->isChecked();
            settings.filterTag = filter->currentIndex();
            settings.extensions = extensions->text();
            settings.recursive = recursive->isChecked();
            defaults().setObject(kLastFolderKey, path);
            defaults().setObject(kUseCustomFilterKey, settings.useCustomFilter);
            defaults().setObject(kFilterKey, settings.filterTag);
            // The extensions are stored only when they are in use, so an earlier custom pattern
            // survives a choice of one of the standard types.
            if (settings.useCustomFilter)
                defaults().setObject(kFilterExtensionsKey, settings.extensions);
            defaults().setObject(kRecursiveKey, settings.recursive);
            QTimer::singleShot(0, this, [done, path, settings] { done(path, settings); });
        });
    dialog->open();
}

void KPMCMediaController::connectToFolderWithPanel(const KPMCItem::Ptr &folder)
{
    if (!folder || !folder->isFolder())
        return;
    // The panel opens with the answers last accepted, which askFolderSettings stored in the
    // defaults.
    FolderSettings settings;
    settings.useCustomFilter = defaults().object(kUseCustomFilterKey).toBool();
    settings.filterTag = int(defaults().object(kFilterKey).toLongLong());
    settings.extensions = defaults().object(kFilterExtensionsKey).toString();
    settings.recursive = defaults().object(kRecursiveKey).toBool();
    askFolderSettings(settings, defaults().object(kLastFolderKey).toString(),
        [this, folder](const QString &path, const FolderSettings &chosen) {
            connectFolder(folder, path, chosen);
        });
}

void KPMCMediaController::modifyFolderWithPanel(const KPMCItem::Ptr &item)
{
    auto *folder = dynamic_cast<KPMCSystemFolder *>(item.get());
    if (!folder)
        return;
    FolderSettings settings;
    const int tag = tagForMediaType(folder->attribute(QStringLiteral("MediaFileType")).toString());
    // A folder of type "OTHER" has tag 5, which the filter box lacks, so it opens as a custom
    // filter with its extensions written out. "VIDEO" has tag 2 and opens with that entry chosen.
    settings.useCustomFilter = tag == 5;
    settings.filterTag = tag == 5 ? 0 : tag;
    if (tag == 5)
        settings.extensions = KPMCStorage::extensionsForFileTypes(folder->filterTypes());
    settings.recursive = folder->isRecursiveLoading();
    askFolderSettings(settings, folder->attribute(QStringLiteral("FileName")).toString(),
        [this, item](const QString &path, const FolderSettings &chosen) {
            modifyFolder(item, path, chosen);
        });
}

void KPMCMediaController::addToFavorites()
{
    // The loop runs over a list of its own, not over _activeItems, which smartFoldersChanged may
    // rebuild while the favourites change.
    for (const KPMCItem::Ptr &item : selectedThumbnails())
        _storage->addToFavorites(item);
    // Brings the check box in line with what the storage now holds for the selected item.
    updatePropertyView();
}

void KPMCMediaController::removeFromFavorites()
{
    for (const KPMCItem::Ptr &item : selectedThumbnails())
        _storage->removeFromFavorites(item);
    updatePropertyView();
}

void KPMCMediaController::removeFromRecent()
{
    for (const KPMCItem::Ptr &item : selectedThumbnails())
        _storage->removeFromRecent(item);
}

void KPMCMediaController::resetCatalog()
{
    const long answer = QNRunCriticalAlertPanel(
        tr("Are you sure you want to reset all custom settings of the Multimedia Catalog?"),
        tr("You are about to delete all user links and user categories. All links inside the User "
           "area, Recent, "
           "Favorites will be removed as well."),
        tr("Cancel"), tr("Reset"), QString());
    // Only the answer 0 leads on to the reset; every other one leaves the catalog as it is.
    if (answer != 0)
        return;
    _storage->resetStorage();
    update();
}

// Search ---------------------------------------------------------------------------------------

QString KPMCMediaController::searchArea() const
{
    KPWindowController *window = controller();
    KPDocumentNode *document = window ? window->documentNode() : nullptr;
    // The choice belongs to the document when there is one, so two documents can search different
    // areas; otherwise the pane keeps it. An empty name stands for all pictures.
    return document ? document->userInterfaceOptions().value(searchAreaOption).toString()
                    : _searchAreaWithoutDocument;
}

void KPMCMediaController::setSearchArea(const QString &areaName)
{
    KPWindowController *window = controller();
    KPDocumentNode *document = window ? window->documentNode() : nullptr;
    // Picking the area that is already chosen clears it, so the menu entry works as a switch back
    // to all pictures.
    const bool clear = areaName.isEmpty() || areaName == searchArea();
    if (document) {
        if (clear)
            document->userInterfaceOptions().remove(searchAreaOption);
        else
            document->userInterfaceOptions().insert(searchAreaOption, areaName);
    } else {
        _searchAreaWithoutDocument = clear ? QString() : areaName;
    }
    // The menu is refilled so that its check marks show the new choice.
    updateSearchMenu();
}

void KPMCMediaController::updateSearchMenu()
{
    if (!_searchMenuButton)
        return;
    QMenu *menu = _searchMenuButton->menu();
    menu->clear();
    const QString stored = searchArea();
    QAction *all = menu->addAction(tr("All Pictures"));
    all->setCheckable(true);
    all->setChecked(stored.isEmpty());
    connect(all, &QAction::triggered, this, [this] { setSearchArea(QString()); });
    menu->addSeparator();
    for (const KPMCItem::Ptr &area : topAreas()) {
        QAction *action = menu->addAction(area->name());
        action->setCheckable(true);
        action->setChecked(area->name() == stored);
        // The action keeps a copy of the name, so it does not depend on the area still being there
        // when it is triggered.
        const QString name = area->name();
        connect(action, &QAction::triggered, this, [this, name] { setSearchArea(name); });
    }
}

void KPMCMediaController::onSearch(const QString &text)
{
    const QString keyword = text.trimmed();
    setSearchProgressRunning(false);
    // The results of the previous keyword are removed before the new search is set up, otherwise
    // the two would mix in one list.
    _storage->cleanSearchFolder();
    // Stays null when no area is chosen, or when none bears the stored name; allItemsForArea then
    // collects the whole catalog.
    KPMCItem::Ptr scope;
    const QString areaName = searchArea();
    if (!areaName.isEmpty())
        for (const KPMCItem::Ptr &area : topAreas())
            if (area->name() == areaName) {
                scope = area;
                break;
            }
    const QList<KPMCItem::Ptr> items = allItemsForArea(scope);
    const KPMCStorage::SearchContextPtr context
        = _storage->searchContextWithKeyword(keyword, &items);
    if (_background)
        _background->startSearch(context);
    // An empty keyword shows no progress. For any other one the bar stays until foundItem receives
    // null.
    setSearchProgressRunning(!keyword.isEmpty());
    update();
    if (const auto search = _storage->searchFolder())
        selectCategory(search);
}

void KPMCMediaController::stopSearch()
{
    if (_searchControl) {
        // Clearing the field would start onSearch through textChanged. With the signal blocked, it
        // runs exactly once below, even if the field was empty already.
        const QSignalBlocker blocker(_searchControl);
        _searchControl->clear();
    }
    onSearch(QString());
}

void KPMCMediaController::foundItem(const KPMCItem::Ptr &item)
{
    // A null item is the sign that the search has ended; anything else is one more result for the
    // search folder.
    if (item) {
        _storage->addToSearchFolder(item);
        return;
    }
    setSearchProgressRunning(false);
    if (_mediaView)
        _mediaView->viewport()->update();
}

void KPMCMediaController::setSearchProgressRunning(bool running)
{
    if (_searchProgress)
        _searchProgress->setVisible(running);
}
