/*
 * Fills an icon picker and passes on the choice made in it. updateControls collects names,
 * pictures and tooltips from the document or the icon storage and gives them to the filter view if
 * one is set, else to the controller's own grid. A click in either view reaches iconItemAction,
 * which remembers the icon, updates the grid's marks and calls the action.
 */
#include "media/KPIconsGroupController.h"

#include "inspectors/KPCollectionIconsFilterView.h"
#include "media/KPIconsGridView.h"
#include "media/KPIconsStorage.h"
#include "model/KPDocumentNode.h"

KPIconsGroupController::KPIconsGroupController(QObject *parent)
    : QObject(parent)
{
}

KPIconsGroupController::~KPIconsGroupController()
{
    _collectionView.reset();
}

void KPIconsGroupController::setIconStorage(KPIconsStorage *storage, KPDocumentNode *document)
{
    _iconStorage = storage;
    _document = document;
}

QStringList KPIconsGroupController::names() const
{
    // The document takes precedence over the storage, and updateControls picks the source of the
    // pictures in the same order.
    if (_document)
        return _document->allIcons();
    return _iconStorage ? _iconStorage->names() : QStringList();
}

KPIconsGridView *KPIconsGroupController::collectionView()
{
    // Made at the first request, so updateControls creates no grid while a filter view is set.
    if (!_collectionView) {
        _collectionView.reset(new KPIconsGridView);
        connect(_collectionView, &KPIconsGridView::iconClicked, this,
            [this](const QString &name) { iconItemAction(name); });
    }
    return _collectionView;
}

void KPIconsGroupController::setFilterView(KPCollectionIconsFilterView *view)
{
    // Without this the earlier view could still choose icons here, and setting the same view twice
    // would run the action twice per choice.
    if (_filterView)
        disconnect(_filterView, nullptr, this, nullptr);
    _filterView = view;
    if (view) {
        connect(view, &KPCollectionIconsFilterView::iconChosen, this,
            [this](const QString &name) { iconItemAction(name); });
    }
}

void KPIconsGroupController::showIconsOf(KPDocumentNode *document)
{
    // The storage is needed beside the document because the tooltips come from it.
    setIconStorage(&KPSharedIconsStorage::sharedStorage(), document);
    updateControls();
}

void KPIconsGroupController::install()
{
    KPFilterIconPicker::setFactory(
        [](KPCollectionIconsFilterView *view, KPFilterIconPicker::Chosen chosen) {
            auto picker = std::make_unique<KPIconsGroupController>();
            picker->setFilterView(view);
            picker->setAction(std::move(chosen));
            return picker;
        });
}

void KPIconsGroupController::updateControls()
{
    KPIconsGridView::Section section;
    QList<KPCollectionIconsFilterView::Icon> icons;
    QStringList seen;
    for (const QString &name : names()) {
        // The pool may list an icon in two groups; the picker shows it once.
        if (seen.contains(name))
            continue;
        seen.append(name);
        const QImage image = _document ? _document->iconImageForId(name)
            : _iconStorage             ? _iconStorage->iconForName(name)
                                       : QImage();
        const QString toolTip = _iconStorage ? _iconStorage->toolTipForName(name) : QString();
        // The mark is taken from _selectedIcon, so the chosen icon stays selected when the views
        // are rebuilt.
        section.items.append({ name, image, toolTip, name == _selectedIcon });
        icons.append({ name, image, toolTip });
    }
    if (_filterView)
        _filterView->setIcons(icons);
    else
        collectionView()->setSections({ section });
}

void KPIconsGroupController::iconItemAction(const QString &name)
{
    _selectedIcon = name;
    // Tests the member instead of calling collectionView(), which would create a grid merely to
    // mark it.
    if (_collectionView) {
        for (KPIconCollectionItemView *item : _collectionView->itemViews())
            item->setSelected(item->iconName() == name);
    }
    // Called last, so the action finds the new selection already in place.
    if (_action)
        _action(name);
}
