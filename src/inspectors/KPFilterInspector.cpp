/*
 * Builds a sidebar pane on first request and keeps it in step with the document's filters. User
 * actions change the model or the layout context, then call updateControls(), which reads the
 * model back into the widgets. Model notices take the same road with a delay, through
 * postUpdateControls(). The selection (_selectedFilter) and the editor flag (_editorVisible)
 * belong to the pane, not the document, so choosing a filter and turning it on are separate steps.
 * A change of controller moves the observation to the new document and forgets both, and
 * invalidate() ends observation before the views go.
 */
#include "inspectors/KPFilterInspector.h"

#include "inspectors/KPCellListViewAccessible.h"
#include "inspectors/KPCollectionIconsFilterView.h"
#include "inspectors/KPFilterNodeView.h"
#include "inspectors/KPInspectorManager.h"
#include "inspectors/KPInspectorView.h"
#include "inspectors/KPPaneControls.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentNode.h"
#include "model/KPFilterSetNode.h"
#include "model/KPLegendNode.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPInspectorManaging.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace filterinspectordetail {

QString paneText(const char *key)
{
    // The pane's titles and tooltips are looked up in the "FilterInspector" string table, so a new
    // key passed to this function needs its entry there.
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("FilterInspector"));
}

// Puts the widgets side by side in one form row. The widgets may arrive without a parent: the
// holder takes them over here, and the section owns the holder, so they are deleted together with
// the section.
QWidget *row(KPPaneSection *section, const QList<QWidget *> &widgets)
{
    auto *holder = new QWidget(section);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    for (QWidget *widget : widgets) {
        widget->setParent(holder);
        layout->addWidget(widget);
    }
    section->form()->addRow(holder);
    return holder;
}

// Returns a button without a parent, which row() then adopts. The action takes no argument, so a
// handler that needs the checked state has to be connected separately, as buildView() does for the
// Edit button.
QPushButton *button(const QString &title, const std::function<void()> &action)
{
    auto *made = new QPushButton(title);
    // A push button inside a dialog is auto-default, and Return typed in a field could then press
    // it.
    made->setAutoDefault(false);
    QObject::connect(made, &QPushButton::clicked, made, [action] { action(); });
    return made;
}

} // namespace filterinspectordetail

using namespace filterinspectordetail;

const QString KPFilterInspector::lastFolderKey = QStringLiteral("KPLastPowerFilterFolder");

KPFilterInspector::KPFilterInspector(QObject *parent)
    : KPInspectorController(parent)
{
}

KPFilterInspector::~KPFilterInspector()
{
    // Inside a destructor the call reaches this class's own invalidate(), while the members it
    // uses still exist. Without it the document would keep an observer that is gone.
    invalidate();
}

namespace {

KPFilterIconPicker::Factory &filterIconPickerFactory()
{
    // Made on the first call, so setFactory() works even when it runs during static initialisation
    // in another file.
    static KPFilterIconPicker::Factory factory;
    return factory;
}

} // namespace

void KPFilterIconPicker::setFactory(Factory factory)
{
    // Affects pickers made from now on. The pane asks for its picker once, while building its
    // view, so the factory must be set before the pane is first shown.
    filterIconPickerFactory() = std::move(factory);
}

std::unique_ptr<KPFilterIconPicker> KPFilterIconPicker::make(
    KPCollectionIconsFilterView *view, Chosen chosen)
{
    const Factory &factory = filterIconPickerFactory();
    return factory ? factory(view, std::move(chosen)) : nullptr;
}

void KPFilterInspector::install(KPWindowServices &services)
{
    KPInspectorManager::registerInspectorClass(
        QStringLiteral("KPFilterInspector"), [] { return new KPFilterInspector; },
        KPInspectorManager::filterPlace);
    // Windows reach the pane through this hook rather than through the class. Nothing happens when
    // the controller has no inspector manager or the manager does not accept this inspector type.
    services.openFilterPane = [](KPWindowController *controller) {
        KPInspectorManaging *manager = KPInspectorManaging::inspectorManager(controller);
        if (manager && manager->isValidInspector(inspectorType))
            manager->setActiveInspectorType(inspectorType, paneText("Filters"));
    };
    KPCellListViewAccessible::install();
}

QString KPFilterInspector::nextFilterName(const QStringList &usedNames)
{
    const QString stem = paneText("Filter");
    // Gaps are filled first: with "Filter1" and "Filter3" in use the result is "Filter2". The
    // comparison is case sensitive and uses the translated stem, and the loop ends because the
    // list of used names is finite.
    for (qint64 number = 1;; ++number) {
        const QString name = stem + QString::number(number);
        if (!usedNames.contains(name))
            return name;
    }
}

// Sidebar ----------------------------------------------------------------------------------

bool KPFilterInspector::isApplicable() const
{
    // Tells whether the pane is the one in front, not merely whether it exists. updateControls()
    // relies on this to put off work for a hidden pane.
    return controller() && controller()->documentNode()
        && KPPaneControls::activeInspectorType(controller()) == inspectorType;
}

QString KPFilterInspector::inspectorTitle() const
{
    return paneText("Filters");
}

QWidget *KPFilterInspector::inspectorView()
{
    // The view is built here and not in the constructor, so the control pointers are null until
    // the sidebar first asks. A refresh missed while hidden is posted, not run at once, so the
    // returned view can show the old values for a moment.
    if (!_containerView)
        buildView();
    else if (_stale)
        postUpdateControls();
    return _containerView.get();
}

QWidget *KPFilterInspector::legendSection() const
{
    return _filterLegendView;
}

QWidget *KPFilterInspector::iconSection() const
{
    return _filterIconView;
}

QWidget *KPFilterInspector::editorSection() const
{
    return _filterEditorView;
}

void KPFilterInspector::buildView()
{
    // While set, setFilterName() and setFilterModifier() ignore what the half-built fields report.
    // It must be cleared again before the pane can pass on edits.
    _loading = true;
    _containerView = std::make_unique<KPInspectorView>();
    _holder = std::make_unique<QWidget>();
    _containerView->resize(100, 100);
    _containerView->setObjectName(QStringLiteral("FilterInspector"));
    QWidget *parent = _containerView.get();

    _levelsView = new KPPaneSection(parent, paneText("Levels"));
    _levels = new QButtonGroup(_levelsView);
    QList<QWidget *> levelButtons;
    // The button's id is the level itself and goes straight to detailLevel(), with 0 standing for
    // all levels. The ids are given explicitly because QButtonGroup would otherwise assign
    // negative ones.
    for (const int level : { 1, 2, 3, 4, 0 }) {
        auto *levelButton = new QToolButton;
        levelButton->setText(level ? QString::number(level) : paneText("All"));
        levelButton->setToolTip(
            level ? paneText("Show the topics down to this level") : paneText("Show all levels"));
        _levels->addButton(levelButton, level);
        levelButtons << levelButton;
    }
    connect(_levels, &QButtonGroup::idClicked, this, [this](int level) { detailLevel(level); });
    row(_levelsView, levelButtons);

    _filterIconView = new KPPaneSection(parent, paneText("Icons"));
    _filterIconCollectionView = new KPCollectionIconsFilterView(_filterIconView);
    _filterIconView->form()->addRow(_filterIconCollectionView);
    const auto chosen = [this](const QString &name) { applyBuiltInFilter(name); };
    // The same callback serves both ways of filling the icon collection. With a picker the choice
    // comes back through it; without one the pane listens to the collection itself, and
    // updateIconsPopUp() supplies the icons.
    _filterIconsController = KPFilterIconPicker::make(_filterIconCollectionView, chosen);
    if (!_filterIconsController)
        connect(_filterIconCollectionView, &KPCollectionIconsFilterView::iconChosen, this, chosen);

    _filterLegendView = new KPPaneSection(parent, paneText("Legend"));
    _filterLegendPopUp = new QComboBox(_filterLegendView);
    _filterLegendView->form()->addRow(_filterLegendPopUp);
    // QComboBox emits activated for a choice by the user and not for setCurrentIndex(), so
    // refreshing the list does not apply a filter.
    connect(_filterLegendPopUp, &QComboBox::activated, this,
        [this](int index) { chooseLegendFilter(index); });

    _filterSelectionView = new KPPaneSection(parent, paneText("Filters"));
    _filterPopUp = new QComboBox(_filterSelectionView);
    _filterSelectionView->form()->addRow(_filterPopUp);
    connect(_filterPopUp, &QComboBox::activated, this,
        [this](int index) { selectFilterAction(index); });
    auto *active = new QCheckBox(paneText("Filter the map"), _filterSelectionView);
    _activeButton = active;
    _filterSelectionView->form()->addRow(active);
    // QAbstractButton emits clicked for the user's click but not for setChecked(), so
    // updateControls() can set the box without turning a filter on or off.
    connect(active, &QCheckBox::clicked, this, [this](bool on) { setCustomFilterActive(on); });
    auto *collapse = button(paneText("Edit"), [] {});
    collapse->setCheckable(true);
    // The placeholder action given to button() is removed, since this handler needs the new
    // checked state that clicked carries.
    disconnect(collapse, &QPushButton::clicked, nullptr, nullptr);
    connect(collapse, &QPushButton::clicked, this, [this](bool on) { collapseEditorAction(on); });
    _editorCollapseButton = collapse;
    QPushButton *add = button(paneText("New"), [this] { newFilter(); });
    QPushButton *remove = button(paneText("Delete"), [this] { deleteFilterAction(); });
    _deleteButton = remove;
    row(_filterSelectionView, { add, collapse, remove });
    QPushButton *importing = button(paneText("Import..."), [this] { importFilter(); });
    QPushButton *exporting = button(paneText("Export..."), [this] { exportFilter(); });
    _exportButton = exporting;
    row(_filterSelectionView, { importing, exporting });

    _filterEditorView = new KPPaneSection(parent, paneText("Edit Filter"));
    _filterNameField = new QLineEdit(_filterEditorView);
    _filterEditorView->form()->addRow(paneText("Name:"), _filterNameField);
    // editingFinished comes on Return and when the field loses focus. saveFilters() depends on the
    // second to collect a name still being typed.
    connect(_filterNameField, &QLineEdit::editingFinished, this,
        [this] { setFilterName(_filterNameField->text()); });
    auto *rows = new QWidget(_filterEditorView);
    _rowsLayout = new QVBoxLayout(rows);
    _rowsLayout->setContentsMargins(0, 0, 0, 0);
    _rowsLayout->setSpacing(0);
    _filterEditorView->form()->addRow(rows);
    QPushButton *cancel = button(paneText("Cancel"), [this] { cancelFilters(); });
    QPushButton *save = button(paneText("Save"), [this] { saveFilters(); });
    _saveButton = save;
    row(_filterEditorView, { cancel, save });
    _loading = false;
    // Comes last because it touches controls from all the sections above, and needs _containerView
    // to be set.
    updateControls();
}

// Binding ----------------------------------------------------------------------------------

KPDocumentNode *KPFilterInspector::document() const
{
    return controller() ? controller()->documentNode() : nullptr;
}

std::shared_ptr<KPFilterSetNode> KPFilterInspector::filterSet() const
{
    KPDocumentNode *node = document();
    return node ? node->filterSet() : nullptr;
}

std::shared_ptr<KPFilterNode> KPFilterInspector::held(KPFilterNode *filter) const
{
    // Turns a model pointer into shared ownership, so the pane can keep a filter after the set
    // lets it go. The node must already be owned by a shared_ptr, otherwise shared_from_this()
    // throws; null passes through.
    return filter ? std::static_pointer_cast<KPFilterNode>(filter->shared_from_this()) : nullptr;
}

QList<std::shared_ptr<KPFilterNode>> KPFilterInspector::namedFilters() const
{
    const auto set = filterSet();
    return set ? set->filters() : QList<std::shared_ptr<KPFilterNode>>();
}

void KPFilterInspector::observeDocument(bool observe)
{
    // The old document is taken from _observed, not from document(), because the controller may
    // already show another one. Removing first also keeps a repeated call on the same document
    // from registering the pane twice.
    if (_observed)
        _observed->removeFromObservers(this);
    _observed = observe ? document() : nullptr;
    if (_observed)
        _observed->addToObservers(this);
}

void KPFilterInspector::controllerDidChange()
{
    observeDocument(true);
    // Another document's filters: nothing of the last one stays chosen.
    dropFilterViews(0);
    _selectedFilter.reset();
    _filterMadeInEditor.reset();
    _editorVisible = false;
    KPInspectorController::controllerDidChange();
    postUpdateControls();
}

void KPFilterInspector::invalidate()
{
    // Runs once, although both an explicit call and the destructor lead here.
    if (_invalidatedController)
        return;
    observeDocument(false);
    // A refresh still waiting in the run loop must not reach a pane whose views are gone.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
    // The rows go before the container. As its descendants they would be deleted with it, and
    // dropFilterViews() would no longer get to detach them from their conditions.
    dropFilterViews(0);
    _selectedFilter.reset();
    _containerView.reset();
    _holder.reset();
    _invalidatedController = true;
}

void KPFilterInspector::notifiedOfFilterSetNodeChange(KPNode *, const QString &)
{
    postUpdateControls();
}

void KPFilterInspector::notifiedOfFilterNodeChange(KPNode *, const QString &)
{
    postUpdateControls();
}

void KPFilterInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    // Limited to the keys whose values the pane displays; other document changes cost no refresh.
    if (key == QLatin1String("activefilter") || key == QLatin1String("legend")
        || key == QLatin1String("filters") || key == QLatin1String("icons"))
        postUpdateControls();
}

void KPFilterInspector::notifiedOfLegendNodeChange(KPNode *, const QString &)
{
    postUpdateControls();
}

void KPFilterInspector::notifiedOfBranchNodeChange(KPBranchNode *, const QString &key)
{
    // The icon quick filter offers the icons the topics carry.
    if (key == QLatin1String("icons") || key == QLatin1String("branches"))
        postUpdateControls();
}

// Refresh ----------------------------------------------------------------------------------

void KPFilterInspector::setSelectedFilter(KPFilterNode *filter, bool apply)
{
    // Choosing the filter already selected does nothing, even with apply set; reapplyFilter() is
    // the way to apply it again. The widgets are not refreshed here, so callers follow up with
    // updateControls().
    const std::shared_ptr<KPFilterNode> chosen = held(filter);
    if (chosen == _selectedFilter)
        return;
    // The rows show the conditions of the filter being left. They are detached while
    // _selectedFilter still keeps that filter alive.
    dropFilterViews(0);
    _selectedFilter = chosen;
    if (apply) {
        // A null filter is passed on as well, which is how deleteFilterAction() clears the layout
        // context.
        if (KPLayoutContext *context = controller() ? controller()->layoutContext() : nullptr)
            context->setFilter(chosen);
    }
}

void KPFilterInspector::updateControls()
{
    KPDocumentNode *node = document();
    // A missing container means the raw control pointers below cannot be used, either before
    // buildView() or after invalidate(). _refreshing turns away a nested call made while this one
    // is still working.
    if (!node || !_containerView || _refreshing)
        return;
    // Out of sight the pane waits: the next time the sidebar shows it, it
    // refreshes.
    if (!isApplicable()) {
        _stale = true;
        return;
    }
    _stale = false;
    _refreshing = true;
    const auto filters = namedFilters();
    // A filter taken out of the set meanwhile (an undo) is no longer shown.
    if (_selectedFilter && !filters.contains(_selectedFilter))
        setSelectedFilter(nullptr);
    // An active current filter takes precedence over the pane's own choice. Code that wants
    // another filter selected, such as newFilter(), therefore has to turn the active one off
    // first.
    if (node->isFilterActive()) {
        KPFilterNode *current = node->currentFilter();
        if (current && current != _selectedFilter.get())
            setSelectedFilter(current);
    }
    // With nothing chosen, the first filter is shown in the pane but not applied to the map.
    if (!_selectedFilter && !filters.isEmpty())
        setSelectedFilter(filters.first().get());
    updateFilterPopUp();
    if (_selectedFilter) {
        if (_editorVisible)
            updateFilterViews();
    } else {
        setEditorVisible(false);
    }
    _editorCollapseButton->setEnabled(_selectedFilter != nullptr);
    _editorCollapseButton->setChecked(_editorVisible);
    _deleteButton->setEnabled(_selectedFilter != nullptr);
    _exportButton->setEnabled(_selectedFilter != nullptr);
    _activeButton->setEnabled(canBeActive());
    static_cast<QCheckBox *>(_activeButton)->setChecked(isCustomFilterActive());
    _saveButton->setEnabled(isValidSelectedFilter());
    // Text being typed is left alone; it reaches the filter when editing finishes.
    if (!_filterNameField->hasFocus())
        _filterNameField->setText(filterName());
    // Must run before updateSections(), which decides from the collection's icon names whether the
    // Icons section appears.
    updateIconsPopUp();
    updateLegendPopUp();
    const QSize size = _containerView->size();
    const bool rearranged = updateSections();
    // Cleared before the sidebar is told, so a refresh it asks for in response is carried out and
    // not dropped.
    _refreshing = false;
    // The sidebar lays itself out again only when the pane's shape changed.
    if (rearranged || _containerView->size() != size)
        notifyInspectorViewUpdate();
}

bool KPFilterInspector::updateSections()
{
    KPDocumentNode *node = document();
    // The order of this list is the order handed to the container. A document without icons or
    // legend and with the editor closed gets two sections: Levels and Filters.
    QList<QWidget *> shown { _levelsView };
    if (!_filterIconCollectionView->iconNames().isEmpty())
        shown << _filterIconView;
    if (node && !node->legend().isEmpty())
        shown << _filterLegendView;
    shown << _filterSelectionView;
    if (_editorVisible)
        shown << _filterEditorView;
    // With the same sections only their sizes can differ, so the container is tiled again without
    // being refilled.
    if (shown == _shownSections) {
        _containerView->tile();
        return false;
    }
    _shownSections = shown;
    KPPaneControls::fillContainer(_containerView.get(), _holder.get(), shown);
    return true;
}

void KPFilterInspector::setEditorVisible(bool visible)
{
    // Closing ends the editing session: a filter made in it now counts as kept, and a later Cancel
    // will not remove it. The section itself appears or disappears at the next updateControls().
    if (!visible) {
        _filterMadeInEditor.reset();
        dropFilterViews(0);
    }
    _editorVisible = visible;
}

void KPFilterInspector::dropFilterViews(qsizetype from)
{
    // Rows from index "from" onwards go, last one first; 0 removes them all. An entry can be null
    // if its widget was deleted elsewhere. A live row is detached from its condition and then
    // deleted at once, not on a later event loop turn.
    while (_selectedFilterViews.size() > from) {
        QPointer<KPFilterNodeView> view = _selectedFilterViews.takeLast();
        if (view) {
            view->setFilter(nullptr);
            delete view.data();
        }
    }
}

KPFilterNodeView *KPFilterInspector::makeViewForFilter(
    const std::shared_ptr<KPFilterNode> &condition)
{
    // The new row has no parent yet; updateFilterViews() gives it one by placing it in the rows
    // layout.
    auto *view = new KPFilterNodeView(KPFilterNodeView::kindForType(condition->type()));
    view->setInspector(this);
    view->setFilter(condition);
    return view;
}

void KPFilterInspector::updateFilterViews()
{
    const auto conditions
        = _selectedFilter ? _selectedFilter->filters() : QList<std::shared_ptr<KPFilterNode>>();
    const qsizetype before = _selectedFilterViews.size();
    qsizetype index = 0;
    // Leading rows that still show the same condition object are kept, and from the first mismatch
    // on the rows are made anew. With conditions A, B, C and B removed, A's row stays, while the
    // rows of B and C are dropped and C gets a new one.
    for (; index < conditions.size() && index < _selectedFilterViews.size(); ++index) {
        KPFilterNodeView *view = _selectedFilterViews.at(index);
        const auto &condition = conditions.at(index);
        if (!view || view->filter() != condition.get())
            break;
        view->setMainFilter(index == 0);
        if (view->type() == condition->type()) {
            view->updateControls();
            continue;
        }
        // Another type needs another kind of row: the row is replaced in place.
        KPFilterNodeView *replacement = makeViewForFilter(condition);
        replacement->setMainFilter(index == 0);
        replacement->updateControls();
        // The layout hands back the old row's item, which is ours to delete.
        delete _rowsLayout->replaceWidget(view, replacement);
        replacement->show();
        view->setFilter(nullptr);
        delete view;
        _selectedFilterViews[index] = replacement;
    }
    dropFilterViews(index);
    for (; index < conditions.size(); ++index) {
        KPFilterNodeView *view = makeViewForFilter(conditions.at(index));
        view->setMainFilter(index == 0);
        view->updateControls();
        _rowsLayout->addWidget(view);
        // Shown now rather than on the layout's next turn, so that the
        // section's height below counts the new row.
        view->show();
        _selectedFilterViews.append(view);
    }
    // The rows refreshed above saw the list before it reached its final length, so all of them are
    // refreshed once more when the count has changed.
    if (_selectedFilterViews.size() != before) {
        for (qsizetype i = 0; i < _selectedFilterViews.size(); ++i) {
            _selectedFilterViews.at(i)->setMainFilter(i == 0);
            _selectedFilterViews.at(i)->updateControls();
        }
    }
    _filterEditorView->adjustSize();
}

void KPFilterInspector::updateFilterPopUp()
{
    const auto filters = namedFilters();
    // The list is emptied only when the counts differ; otherwise its items are renamed in place. A
    // first filter thus overwrites the single "No Filter" item, since both counts are 1.
    if (filters.size() != _filterPopUp->count())
        _filterPopUp->clear();
    if (filters.isEmpty()) {
        _filterPopUp->addItem(paneText("No Filter"));
        _filterPopUp->setCurrentIndex(0);
        return;
    }
    for (qsizetype index = 0; index < filters.size(); ++index) {
        const QString name = filters.at(index)->name();
        const QString title = name.isEmpty() ? paneText("Filter") : name;
        if (index < _filterPopUp->count())
            _filterPopUp->setItemText(int(index), title);
        else
            _filterPopUp->addItem(title);
        _filterPopUp->setItemData(int(index), filters.at(index)->uniqueId());
    }
    // indexOf() gives -1 when no filter is selected, which becomes item 0.
    _filterPopUp->setCurrentIndex(std::max(0, int(filters.indexOf(_selectedFilter))));
}

void KPFilterInspector::updateLegendPopUp()
{
    KPDocumentNode *node = document();
    _filterLegendPopUp->clear();
    _filterLegendPopUp->addItem(paneText("No Filter"));
    if (!node)
        return;
    // The style's filter ID can also be that of a named filter, as setFiltersActive() shows. If no
    // legend item has that ID, "No Filter" stays selected.
    const QString activeId
        = node->isFilterActive() ? node->documentStyle()->documentFilterID() : QString();
    int selected = 0;
    for (const auto &entry : node->legend()) {
        auto *item = qobject_cast<KPLegendNode *>(entry.get());
        if (!item)
            continue;
        // The preview is fitted into 16 by 16 without distortion: a 32 by 16 image becomes 16 by
        // 8. An item without a preview appears with its label alone.
        const QImage preview = item->previewImage();
        _filterLegendPopUp->addItem(preview.isNull()
                ? QIcon()
                : QIcon(QPixmap::fromImage(preview.scaled(16, 16, Qt::KeepAspectRatio))),
            item->label(), item->uniqueId());
        if (!activeId.isEmpty() && item->uniqueId() == activeId)
            selected = _filterLegendPopUp->count() - 1;
    }
    _filterLegendPopUp->setCurrentIndex(selected);
}

void KPFilterInspector::updateIconsPopUp()
{
    KPDocumentNode *node = document();
    if (_filterIconsController) {
        _filterIconsController->showIconsOf(node);
        return;
    }
    QList<KPCollectionIconsFilterView::Icon> icons;
    if (node) {
        for (const QString &name : node->allIcons())
            icons.append({ name, node->iconImageForId(name) });
    }
    _filterIconCollectionView->setIcons(icons);
}

// Bound values -----------------------------------------------------------------------------

QString KPFilterInspector::filterName() const
{
    return _selectedFilter ? _selectedFilter->name() : QString();
}

void KPFilterInspector::setFilterName(const QString &name)
{
    if (_loading || !_selectedFilter)
        return;
    _selectedFilter->setName(name);
    // The model's notice refreshes the pane only later, so the chooser gets the new name here.
    updateFilterPopUp();
}

qint32 KPFilterInspector::filterModifier() const
{
    return _selectedFilter ? _selectedFilter->op() : 0;
}

void KPFilterInspector::setFilterModifier(qint32 op)
{
    if (!_loading && _selectedFilter)
        _selectedFilter->setOp(op);
}

bool KPFilterInspector::isValidSelectedFilter() const
{
    // Enables the Save button; saveFilters() makes the same test on hasEmptyFilter() before it
    // closes the editor.
    return _selectedFilter && !_selectedFilter->hasEmptyFilter();
}

bool KPFilterInspector::canBeActive() const
{
    return _selectedFilter != nullptr;
}

bool KPFilterInspector::isCustomFilterActive() const
{
    KPDocumentNode *node = document();
    return node && node->isCustomFilterActive();
}

void KPFilterInspector::setCustomFilterActive(bool active)
{
    // Turning off is passed on even when no named filter is active, so that the layout context is
    // cleared too.
    if (active && isCustomFilterActive())
        return;
    setFiltersActive(active);
}

// Quick filters ----------------------------------------------------------------------------

void KPFilterInspector::chooseLegendFilter(int index)
{
    KPDocumentNode *node = document();
    if (!node || index < 0)
        return;
    if (index == 0) {
        // controller() needs no check, because document() returns null without one.
        controller()->clearFilter(nullptr);
    } else if (index <= node->legend().size()) {
        node->applyFilterLegend(node->legend().at(index - 1).get());
    }
    updateControls();
}

void KPFilterInspector::applyBuiltInFilter(const QString &iconName)
{
    KPDocumentNode *node = document();
    if (!node || iconName.isEmpty())
        return;
    node->applyFilterIcon(iconName);
    updateControls();
}

void KPFilterInspector::detailLevel(qint32 level)
{
    if (KPLayoutContext *context = controller() ? controller()->layoutContext() : nullptr)
        context->setDetailLevel(level);
}

// Named filters ----------------------------------------------------------------------------

void KPFilterInspector::selectFilterAction(int index)
{
    KPDocumentNode *node = document();
    if (!node)
        return;
    const auto filters = namedFilters();
    // The chooser's "No Filter" item has no filter behind it: with an empty set, index 0 is out of
    // range and gives null.
    KPFilterNode *chosen = index >= 0 && index < filters.size() ? filters.at(index).get() : nullptr;
    // A legend or icon filter gives way: the named filter is chosen, not applied.
    if (node->isFilterActive() && !node->isCustomFilterActive())
        node->resetActiveFilter();
    // Read after the reset above, isFilterActive() tells whether a named filter is on. If so the
    // map changes over to the chosen one; otherwise the choice stays within the pane.
    if (chosen != _selectedFilter.get())
        setSelectedFilter(chosen, node->isFilterActive());
    updateControls();
}

std::shared_ptr<KPFilterNode> KPFilterInspector::addNewFilter()
{
    const auto set = filterSet();
    if (!set)
        return nullptr;
    auto condition = std::make_shared<KPFilterNode>();
    condition->setType(KPFilterNode::BranchTextType);
    auto filter = std::make_shared<KPFilterNode>();
    // The condition goes in before the filter joins the set, so the set does not receive a filter
    // without conditions. It has no name, and the chooser shows it under the plain "Filter" title.
    filter->addFilter(condition);
    set->addFilter(filter);
    return filter;
}

void KPFilterInspector::newFilter()
{
    const auto set = filterSet();
    if (!set)
        return;
    // Left active, the current filter could win the selection back in the updateControls() at the
    // end.
    if (isCustomFilterActive())
        setCustomFilterActive(false);
    KPFilterNode *root = set->rootFilter();
    // A filter that still has an empty condition is reused, so pressing New repeatedly does not
    // pile up unfinished ones. Its own name is left out of the used names: if "Filter1" is the
    // only filter and is reused, it is "Filter1" again.
    std::shared_ptr<KPFilterNode> filter = held(root ? root->hasEmptyFilter() : nullptr);
    QStringList used;
    for (const auto &named : namedFilters()) {
        if (named != filter)
            used << named->name();
    }
    const QString name = nextFilterName(used);
    if (!filter) {
        // Named before it joins the set, so making it is one undo step.
        auto condition = std::make_shared<KPFilterNode>();
        condition->setType(KPFilterNode::BranchTextType);
        filter = std::make_shared<KPFilterNode>();
        filter->setName(name);
        filter->addFilter(condition);
        set->addFilter(filter);
        _filterMadeInEditor = filter;
    } else {
        filter->setName(name);
    }
    setSelectedFilter(filter.get());
    setEditorVisible(true);
    updateControls();
}

void KPFilterInspector::collapseEditorAction(bool open)
{
    // Opening the editor needs something to edit, so an unfinished filter is reused or a new one
    // made. A filter made here is remembered for Cancel; a reused one is not newly marked.
    if (open && !_selectedFilter) {
        KPFilterNode *root = filterSet() ? filterSet()->rootFilter() : nullptr;
        std::shared_ptr<KPFilterNode> filter = held(root ? root->hasEmptyFilter() : nullptr);
        if (!filter) {
            filter = addNewFilter();
            _filterMadeInEditor = filter;
        }
        setSelectedFilter(filter.get());
    }
    // Without a filter set nothing could be made or selected, and the editor stays closed.
    setEditorVisible(open && _selectedFilter);
    updateControls();
}

void KPFilterInspector::openEditorAction()
{
    // Unlike collapseEditorAction(), this makes no filter when none is selected.
    if (!_editorVisible && _selectedFilter)
        setEditorVisible(true);
    updateControls();
}

void KPFilterInspector::saveFilters()
{
    if (!_editorVisible || !_selectedFilter)
        return;
    if (_selectedFilter->hasEmptyFilter()) {
        KPWindowController::beep();
        return;
    }
    // A field being typed in hands its text over first.
    if (QWidget *focus = QApplication::focusWidget();
        focus && _containerView && _containerView->isAncestorOf(focus))
        focus->clearFocus();
    // Comes after the focus change, because closing deletes the condition rows and a field in one
    // of them could no longer hand over its text.
    setEditorVisible(false);
    updateControls();
}

void KPFilterInspector::removeFilterFromSet(const std::shared_ptr<KPFilterNode> &filter)
{
    if (const auto set = filterSet(); set && filter)
        set->removeFilter(filter);
}

void KPFilterInspector::cancelFilters()
{
    // This copy keeps the filter alive after the selection lets go of it, until it has been
    // removed from the set.
    const std::shared_ptr<KPFilterNode> filter = _selectedFilter;
    if (!filter)
        return;
    // Edits reach a filter as they are made: a filter that was saved before
    // stays as it is now, and only one made in this editing goes away.
    if (filter == _filterMadeInEditor.lock()) {
        KPDocumentNode *node = document();
        // Turned off first, so the document does not go on using a filter that is about to leave
        // the set.
        if (node && node->currentFilter() == filter.get())
            setFiltersActive(false);
        setSelectedFilter(nullptr);
        removeFilterFromSet(filter);
    }
    setEditorVisible(false);
    updateControls();
}

void KPFilterInspector::deleteFilterAction()
{
    KPDocumentNode *node = document();
    if (!node)
        return;
    // Covers an active legend or icon filter as well, not just the named filter being deleted.
    if (node->isFilterActive())
        node->resetActiveFilter();
    if (const std::shared_ptr<KPFilterNode> filter = _selectedFilter) {
        // Deselecting with apply also clears the filter in the layout context. The
        // updateControls() at the end then selects the first remaining filter, if there is one.
        setSelectedFilter(nullptr, true);
        setEditorVisible(false);
        removeFilterFromSet(filter);
    }
    updateControls();
}

void KPFilterInspector::setFiltersActive(bool active)
{
    KPDocumentNode *node = document();
    if (!node)
        return;
    if (active) {
        if (!_selectedFilter)
            return;
        // Both the current filter and the ID in the document style must match for the call to be
        // skipped, so a difference in either sets the filter again.
        if (node->currentFilter() != _selectedFilter.get()
            || node->documentStyle()->documentFilterID() != _selectedFilter->uniqueId())
            node->setCurrentFilter(_selectedFilter.get());
        updateControls();
        return;
    }
    if (node->isFilterActive())
        node->setCurrentFilter(nullptr);
    // The document and the layout context hold the filter separately, so the context is cleared
    // even if the document had none active.
    applyFilter(nullptr);
}

void KPFilterInspector::applyFilter(KPFilterNode *filter)
{
    const bool editor = _editorVisible;
    if (KPLayoutContext *context = controller() ? controller()->layoutContext() : nullptr) {
        // Null is set first even when a filter follows, so applying the filter already in force
        // still goes through a change.
        context->setFilter(nullptr);
        if (filter)
            context->setFilter(held(filter));
    }
    // Puts the editor back as it was, whatever the calls into the layout context led to.
    _editorVisible = editor;
    updateControls();
}

void KPFilterInspector::reapplyFilter()
{
    // Without a selected filter this clears the filter in the layout context.
    applyFilter(_selectedFilter.get());
}

void KPFilterInspector::clearAllFilters()
{
    // Ends the filtering but deletes nothing: the named filters stay in the set, ready to be
    // turned on again.
    if (KPDocumentNode *node = document())
        node->resetActiveFilter();
    updateControls();
}
