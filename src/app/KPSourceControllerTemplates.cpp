/*
 * Shows templates by category in a grid and opens the chosen one as a new document. The selected
 * category rows and the search text go through the filter to activeItems, which caches the result;
 * reloadGrid draws it, and a click in the grid sets the chosen path that applyDocumentSource
 * opens. A change of category or search has to call refreshActiveItems before activeItems is read
 * again. Subclasses reuse this path by overriding filter, activeItems, showsCategories and the
 * opening step, so code here calls those methods and does not assume that the category list or
 * search bar exists.
 */
#include "app/KPSourceControllerTemplates.h"

#include "app/KPTemplateControllerU.h"
#include "app/KPTemplateFilter.h"
#include "app/KPTemplateItem.h"
#include "app/KPTemplateStorage.h"
#include "platform/NotificationCenter.h"
#include "widgets/KPExtScrollView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
namespace templatesdetail {

    constexpr int pathRole = Qt::UserRole + 1;

    QIcon previewIcon(KPTemplateItem &item)
    {
        // Fits the picture into the grid's 120 by 120 icon and keeps its proportions: 600 by 300
        // becomes 120 by 60.
        const QImage &image = item.previewImage();
        return QIcon(QPixmap::fromImage(
            image.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }

} // namespace templatesdetail
} // namespace

using namespace templatesdetail;

KPSourceControllerTemplates::KPSourceControllerTemplates(QObject *parent)
    : KPDocumentSourceController(parent)
{
}

KPSourceControllerTemplates::~KPSourceControllerTemplates() = default;

// Made on first use over the shared storage, with the blank documents' category left out. Callers
// go through this method and not _filter, because a subclass may supply another filter.
KPTemplateFilter &KPSourceControllerTemplates::filter()
{
    if (!_filter) {
        _filter = std::make_unique<KPTemplateFilter>(KPTemplateStorage::sharedStorage());
        _filter->setExcludeGroups({ KPTemplateStorage::categoryBlankName });
    }
    return *_filter;
}

// Gives the templates of the selected categories. A row number serves as the category's index in
// the filter, which holds because makeView adds the rows in the order of filter().categories().
// The result is kept until the cache is refreshed.
QList<KPTemplateItem *> KPSourceControllerTemplates::activeItems()
{
    if (!_activeItems) {
        QList<qsizetype> chosen;
        if (_tableView) {
            for (int row = 0; row < _tableView->count(); ++row) {
                if (_tableView->item(row)->isSelected())
                    chosen.append(row);
            }
        }
        // With no category selected, or no category list at all, the result is empty and is not
        // cached, so a later selection is seen without a refresh.
        if (chosen.isEmpty())
            return {};
        _ranges.clear();
        _activeItems = filter().itemsForCategoryIndexes(chosen, &_ranges, &_indexes);
    }
    return *_activeItems;
}

// Builds the grid and, if showsCategories allows it, the search bar, the tools and the category
// list around it. Without categories _scrollView, _wordFilter, _toolsStack and _tableView stay
// null, which is why the methods that can be called from outside test for them.
QWidget *KPSourceControllerTemplates::makeView()
{
    auto *view = new QWidget;
    _imagesView = makeGrid(QStringLiteral("templates"), QSize(120, 120), QSize(130, 160));
    connect(
        _imagesView, &QListWidget::itemSelectionChanged, this, [this] { gridSelectionChanged(); });
    // The path comes from the clicked cell itself, so the right template opens whatever else is
    // selected.
    connect(_imagesView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        setSelectedDocumentURL(item->data(pathRole).toString());
        applyDocumentSource(this);
    });

    auto *grid = new QVBoxLayout;
    if (showsCategories()) {
        // The search bar slides in over the grid on the Find key and out on
        // Escape, which then empties the search.
        _scrollView = new KPExtScrollView;
        _scrollView->setObjectName(QStringLiteral("templatesScroll"));
        _scrollView->setFrameShape(QFrame::NoFrame);
        _scrollView->setWidgetResizable(true);
        // The grid scrolls its own content and is resized to fill this view, so bars here would
        // only double the grid's.
        _scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        _scrollView->setWidget(_imagesView);
        _wordFilter = new QLineEdit;
        _wordFilter->setObjectName(QStringLiteral("search"));
        _wordFilter->setPlaceholderText(localized(QStringLiteral("Search")));
        _wordFilter->setClearButtonEnabled(true);
        // Lets eventFilter see Escape before the line edit does.
        _wordFilter->installEventFilter(this);
        connect(_wordFilter, &QLineEdit::textChanged, this,
            [this](const QString &text) { setSearchText(text); });
        _scrollView->setHeaderView(_wordFilter);
        auto &center = platform::NotificationCenter::defaultCenter();
        center.addObserver(this, KPExtScrollView::HeaderDidShowNotification, _scrollView,
            [this](const platform::Notification &) { searchPanelDidShow(); });
        center.addObserver(this, KPExtScrollView::HeaderDidHideNotification, _scrollView,
            [this](const platform::Notification &) { searchPanelDidHide(); });
        grid->addWidget(_scrollView, 1);
    } else {
        grid->addWidget(_imagesView, 1);
    }
    // The tools over the list and the grid: the online drive (only while the
    // drive is there) and the switch that shows or hides the categories.
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    if (showsCategories()) {
        _toolsStack = new QWidget;
        _toolsStack->setObjectName(QStringLiteral("tools"));
        auto *tools = new QHBoxLayout(_toolsStack);
        tools->setContentsMargins(4, 2, 4, 2);
        auto *drive = new QToolButton;
        drive->setObjectName(QStringLiteral("drive"));
        drive->setText(localized(QStringLiteral("Online Drive")));
        connect(drive, &QToolButton::clicked, this, [this] {
            if (delegate())
                delegate()->documentSourceControllerShowSource(
                    QStringLiteral("KPSourceControllerShared"));
        });
        drive->setVisible(KPTemplateControllerU::isDriveSourceAvailable());
        tools->addWidget(drive);
        auto *list = new QToolButton;
        list->setObjectName(QStringLiteral("list"));
        list->setText(localized(QStringLiteral("Categories")));
        list->setCheckable(true);
        list->setChecked(true);
        // Uses clicked and not toggled: listAction sets the check mark itself, which would send
        // toggled and call it again.
        connect(list, &QToolButton::clicked, this, [this] { listAction(); });
        tools->addWidget(list);
        tools->addStretch(1);
        column->addWidget(_toolsStack);
    }
    _templatesStack = new QWidget;
    _templatesStack->setObjectName(QStringLiteral("templatesStack"));
    column->addWidget(_templatesStack, 1);
    // The category list has to be added before the grid, because listAction takes the first item
    // of this layout as the part to show or hide.
    auto *layout = new QHBoxLayout(_templatesStack);
    layout->setContentsMargins(0, 0, 0, 0);
    if (showsCategories()) {
        _tableView = new QListWidget;
        _tableView->setObjectName(QStringLiteral("categories"));
        _tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        _tableView->setFixedWidth(180);
        const QList<KPTemplateFolder::Ptr> categories = filter().categories();
        for (const KPTemplateFolder::Ptr &category : categories) {
            auto *row = new QListWidgetItem(QStringLiteral("   ") + category->title(), _tableView);
            row->setToolTip(row->text());
            row->setSizeHint(QSize(170, 24));
        }
        // Connected before the first row is selected below, so that selection already goes through
        // updateThumbnailView.
        connect(_tableView, &QListWidget::itemSelectionChanged, this,
            [this] { updateThumbnailView(); });
        layout->addWidget(_tableView);
        // Every template shows until the user narrows the choice.
        if (_tableView->count() > 0)
            _tableView->item(0)->setSelected(true);
    }
    layout->addLayout(grid, 1);
    // Needed where no row selection has filled the grid: without categories, or with an empty
    // category list.
    updateThumbnailView();
    return view;
}

// Redraws the cells from the current activeItems and marks the chosen one. It does not refresh the
// cache, so a caller that changed the categories or the search has to do that first. _filling
// mutes gridSelectionChanged, which clearing and selecting cells would otherwise trigger.
void KPSourceControllerTemplates::reloadGrid()
{
    if (!_imagesView)
        return;
    _filling = true;
    _imagesView->clear();
    const QList<KPTemplateItem *> items = activeItems();
    for (KPTemplateItem *item : items) {
        auto *cell = new QListWidgetItem(previewIcon(*item), item->title(), _imagesView);
        cell->setData(pathRole, item->filePath());
        cell->setToolTip(item->title());
        cell->setSelected(item->filePath() == selectedDocumentURL());
    }
    _filling = false;
}

// Starts over after a change of categories: the first template becomes the chosen one, or none if
// the list is empty.
void KPSourceControllerTemplates::updateThumbnailView()
{
    refreshActiveItems();
    const QList<KPTemplateItem *> items = activeItems();
    // Set before reloadGrid, which compares each cell with this path to select it.
    setSelectedDocumentURL(items.isEmpty() ? QString() : items.first()->filePath());
    reloadGrid();
    if (_imagesView && _imagesView->count() > 0)
        _imagesView->scrollToItem(_imagesView->item(0));
    // Told here directly, because the grid's own signal is ignored during the refill.
    tellSelectionChanged();
}

void KPSourceControllerTemplates::gridSelectionChanged()
{
    if (_filling)
        return;
    const QList<QListWidgetItem *> selected = _imagesView->selectedItems();
    // An emptied selection keeps the chosen path, so a click beside the cells does not take the
    // choice away.
    if (selected.isEmpty())
        return;
    setSelectedDocumentURL(selected.last()->data(pathRole).toString());
    tellSelectionChanged();
}

// A chosen path is not enough; a cell with that path must be in the grid. This rules out a
// template that the current categories or search no longer show.
bool KPSourceControllerTemplates::canApplyDocumentSource() const
{
    if (selectedDocumentURL().isEmpty() || !_imagesView)
        return false;
    for (int row = 0; row < _imagesView->count(); ++row) {
        if (_imagesView->item(row)->data(pathRole).toString() == selectedDocumentURL())
            return true;
    }
    return false;
}

void KPSourceControllerTemplates::setSearchText(const QString &text)
{
    // The order matters: the filter takes the new text, the cache is dropped, and only then is the
    // list read. In contrast to a change of categories, no other template is chosen in place of a
    // hidden one.
    filter().setStringFilter(text);
    refreshActiveItems();
    const QList<KPTemplateItem *> items = activeItems();
    // A template the search hides is no longer chosen.
    const bool stillShown = std::any_of(items.cbegin(), items.cend(),
        [this](KPTemplateItem *item) { return item->filePath() == selectedDocumentURL(); });
    if (!stillShown)
        setSelectedDocumentURL({});
    reloadGrid();
    tellSelectionChanged();
}

void KPSourceControllerTemplates::orderFrontFindPanel()
{
    if (_scrollView)
        _scrollView->showHeader();
}

void KPSourceControllerTemplates::hideFindPanel()
{
    if (_scrollView)
        _scrollView->hideHeader();
}

// Opens the search bar for a sender whose "tag" property is 1. A sender without that property
// reads as 0 and is ignored, as is a null one.
void KPSourceControllerTemplates::kpFindPanelAction(QObject *sender)
{
    if (sender && sender->property("tag").toInt() == 1)
        orderFrontFindPanel();
}

void KPSourceControllerTemplates::hideFindPanel(QObject *)
{
    hideFindPanel();
}

void KPSourceControllerTemplates::searchPanelDidShow()
{
    // Runs from the notification, when the bar is already showing, so the user can type at once.
    _wordFilter->setFocus(Qt::ShortcutFocusReason);
}

// Clearing a filled field sends textChanged, which runs setSearchText with an empty text and
// brings the hidden templates back. An empty field sends nothing, and the grid is left alone.
void KPSourceControllerTemplates::searchPanelDidHide()
{
    // Its change empties the search.
    _wordFilter->clear();
}

bool KPSourceControllerTemplates::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the search bar puts the bar away instead of closing the screen.
    if (watched == _wordFilter
        && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Qt first offers the key as ShortcutOverride; accepting that keeps an Escape shortcut
        // from taking it and lets it arrive as a KeyPress. The bar is hidden on that second event
        // only, so one press acts once.
        if (event->type() == QEvent::KeyPress)
            hideFindPanel();
        event->accept();
        return true;
    }
    return KPDocumentSourceController::eventFilter(watched, event);
}

void KPSourceControllerTemplates::selectCategories(const QList<qsizetype> &indexes)
{
    if (!_tableView)
        return;
    // Each row selected would otherwise run updateThumbnailView; with the signals blocked it runs
    // once, at the end.
    const QSignalBlocker blocker(_tableView);
    _tableView->clearSelection();
    // Indexes out of range are skipped: with three rows, 0 and 5 select row 0 alone. If none is
    // left, the grid becomes empty.
    for (const qsizetype index : indexes) {
        if (index >= 0 && index < _tableView->count())
            _tableView->item(int(index))->setSelected(true);
    }
    updateThumbnailView();
}

// Selects through the grid, so gridSelectionChanged sets the path and tells of the change. Returns
// false without a view or for an index out of range, before the old selection is touched.
bool KPSourceControllerTemplates::selectTemplateAtIndex(qsizetype index)
{
    if (!_imagesView || index < 0 || index >= _imagesView->count())
        return false;
    _imagesView->clearSelection();
    _imagesView->item(int(index))->setSelected(true);
    return true;
}

void KPSourceControllerTemplates::updateUI()
{
    // Comes before the grid is redrawn, so that a list worked out anew is taken from the updated
    // storage.
    KPTemplateStorage::sharedStorage().updateDynamicItems();
    // A template still chosen in the grid is the chosen one again.
    if (_imagesView && selectedDocumentURL().isEmpty()) {
        // Has to be read before reloadGrid, which clears the cells and their selection.
        const QList<QListWidgetItem *> selected = _imagesView->selectedItems();
        if (!selected.isEmpty())
            setSelectedDocumentURL(selected.last()->data(pathRole).toString());
    }
    reloadGrid();
}

// Shows or hides the category list, the first part of the layout made in makeView. Without
// categories that layout holds just the grid, so there is nothing to switch. The selected rows
// stay selected while hidden, and the grid keeps its templates.
void KPSourceControllerTemplates::listAction()
{
    QLayout *parts = _templatesStack ? _templatesStack->layout() : nullptr;
    if (!parts || parts->count() < 2)
        return;
    QWidget *first = parts->itemAt(0)->widget();
    if (!first)
        return;
    first->setVisible(first->isHidden());
    // The click has already flipped the button, so its check mark is set again from what is
    // actually visible.
    if (auto *list
        = _toolsStack ? _toolsStack->findChild<QToolButton *>(QStringLiteral("list")) : nullptr)
        list->setChecked(first->isVisible());
}

void KPSourceControllerTemplates::reloadUI()
{
    // Drops the cached list, which updateUI alone would draw again unchanged.
    refreshActiveItems();
    updateUI();
}

void KPSourceControllerTemplates::applyDocumentSource(QObject *)
{
    // Tested again here because a double-click comes straight to this method.
    if (!canApplyDocumentSource())
        return;
    // A null document means that nothing was opened; the source is then not reported as applied
    // and the choice stays.
    if (openNewDocumentWithTemplate(selectedDocumentURL()))
        tellApplied();
}

// The step a subclass replaces to open its documents in another way; applyDocumentSource needs
// nothing from it but the document or null.
KPDocument *KPSourceControllerTemplates::openNewDocumentWithTemplate(const QString &path)
{
    KPTemplateControllerU::TemplateOptions options;
    options.ganttStartsToday = true;
    options.reportMissingPictures = true;
    return KPTemplateControllerU::openNewDocumentWithTemplate(path, options);
}

QIcon KPSourceControllerTemplates::iconForSource() const
{
    return imageNamed(QStringLiteral("template_templates"));
}

QString KPSourceControllerTemplates::iconDescriptionForSource() const
{
    return localized(QStringLiteral("Grid of documents"));
}

QString KPSourceControllerTemplates::descriptionForSource() const
{
    return localized(QStringLiteral("The set of templates on different themes"));
}

QString KPSourceControllerTemplates::descriptionActionForSource() const
{
    return localized(QStringLiteral("The set of templates opened"));
}

QString KPSourceControllerTemplates::titleForSource() const
{
    return localized(QStringLiteral("Templates"));
}
