// The legend's items: rows, adding, removing, moving, dragging, renaming,
// markers, brushing and filtering. The window it floats in is in
// KPLegendInspectorWindow.cpp.
#include "inspectors/KPLegendInspector.h"

#include "inspectors/KPLegendItemCellView.h"
#include "layout/KPLayoutContext.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPLegendNode.h"
#include "model/KPSelection.h"
#include "platform/Bundle.h"
#include "platform/UserDefaults.h"
#include "styles/PMBranchStyle.h"
#include "styles/PMDocumentStyle.h"
#include "widgets/QNAbstractColorWell.h"
#include "window/KPWindowController.h"

#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QTimer>
#include <QToolButton>

namespace legendinspectordetail {

QString localizedLegendText(const QString &key)
{
    return platform::Bundle::main().localizedString(key);
}

// Compares at 8 bits a channel, alpha included. An invalid colour equals nothing, not even another
// invalid one, so a topic without a fill does not match an item whose colour is invalid.
bool sameColor(const QColor &a, const QColor &b)
{
    return a.isValid() && b.isValid() && a.rgba() == b.rgba();
}

} // namespace legendinspectordetail

// mimeDataForRows writes this type and acceptDrop insists on it, so both ends of a row drag depend
// on the same string.
const QString KPLegendInspector::draggingType = QStringLiteral("application/x-zentaly-legend-item");
const QString KPLegendInspector::currentTypeItemKey = QStringLiteral("KPLegendCurrentTypeItem");

KPDocumentNode *KPLegendInspector::documentNode() const
{
    KPWindowController *window = controller();
    return window ? window->documentNode() : nullptr;
}

// Builds a fresh list on each call. Rows are used as indices both here and in the document's
// legend, which agrees as long as no entry is skipped by the cast.
QList<KPLegendNode *> KPLegendInspector::items() const
{
    QList<KPLegendNode *> list;
    if (KPDocumentNode *node = documentNode()) {
        for (const auto &item : node->legend()) {
            if (auto *legend = qobject_cast<KPLegendNode *>(item.get()))
                list << legend;
        }
    }
    return list;
}

KPLegendFramedView::Table *KPLegendInspector::table() const
{
    return _legend ? _legend->table() : nullptr;
}

// Gives null for a row outside the list, so callers may pass -1 or a row that has since gone.
KPLegendItemCellView *KPLegendInspector::rowView(int row) const
{
    KPLegendFramedView::Table *list = table();
    if (!list || row < 0 || row >= list->count())
        return nullptr;
    return qobject_cast<KPLegendItemCellView *>(list->itemWidget(list->item(row)));
}

int KPLegendInspector::selectedRow() const
{
    KPLegendFramedView::Table *list = table();
    if (!list)
        return -1;
    const QList<QListWidgetItem *> selected = list->selectedItems();
    return selected.isEmpty() ? -1 : list->row(selected.first());
}

// A row outside the list clears the selection, which makes -1 the way to select nothing.
void KPLegendInspector::selectRow(int row)
{
    KPLegendFramedView::Table *list = table();
    if (!list)
        return;
    if (row < 0 || row >= list->count())
        list->clearSelection();
    else
        list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

int KPLegendInspector::rowForItem(const KPNode *item) const
{
    KPDocumentNode *node = documentNode();
    return node && item ? int(node->indexForLegendItem(item)) : -1;
}

// The item is matched by its unique id against the filter id in the document's style, and counts
// as active only while filtering is on.
bool KPLegendInspector::isActiveFilter(KPLegendNode *item) const
{
    KPDocumentNode *node = documentNode();
    return node && item && node->isFilterActive()
        && node->documentStyle()->documentFilterID() == item->uniqueId();
}

// Rows ---------------------------------------------------------------------------------

void KPLegendInspector::configureRow(KPLegendItemCellView *row, int index)
{
    // The row may be out of date against the model, so the index is checked before the item is
    // read.
    const QList<KPLegendNode *> list = items();
    if (index < 0 || index >= list.size())
        return;
    KPLegendNode *item = list.at(index);
    row->setObjectValue(item);
    // Filling in the label is not an edit by the user: blocked signals keep it from being reported
    // as one.
    const QSignalBlocker quiet(row->textField());
    row->textField()->setText(item->label());
    // Shows the start of a label too long for its field.
    row->textField()->setCursorPosition(0);
    // On paper a row carries neither the filter mark nor live controls.
    if (_viewMode == PrintingMode) {
        row->setActiveFilter(false);
        row->setViewerMode(true);
    } else {
        row->setActiveFilter(isActiveFilter(item));
        row->setViewerMode(false);
        row->setActiveControls(index == selectedRow());
    }
    const QImage marker = item->previewImage();
    row->iconButton()->setIcon(marker.isNull() ? QIcon() : QIcon(QPixmap::fromImage(marker)));
}

// Throws the row widgets away and makes new ones from the document's items, then selects the same
// row number again if it still exists. With row 2 selected and two items left, nothing is selected
// afterwards.
void KPLegendInspector::reloadRows()
{
    KPLegendFramedView::Table *list = table();
    if (!list)
        return;
    const int previous = selectedRow();
    // Clearing and reselecting would otherwise announce selection changes in the middle of the
    // rebuild, while the list and the document do not yet agree.
    const QSignalBlocker quiet(list);
    list->clear();
    const int count = int(items().size());
    for (int index = 0; index < count; ++index) {
        auto *item = new QListWidgetItem(list);
        item->setSizeHint(QSize(0, KPLegendItemCellView::rowHeight));
        auto *row = new KPLegendItemCellView;
        connect(row, &KPLegendItemCellView::actionTriggered, this, &KPLegendInspector::tableAction);
        connect(row, &KPLegendItemCellView::titleEdited, this,
            &KPLegendInspector::legendItemTitleDidEndEditing);
        connect(row, &KPLegendItemCellView::rowActivated, this, [this](KPLegendItemCellView *view) {
            // The row is looked up from the item at the time of the click, since a captured number
            // would go stale once items are reordered.
            const int index = rowForItem(view->objectValue());
            if (index >= 0 && index != selectedRow())
                selectRow(index);
        });
        // The list takes ownership of the widget, and clear() later deletes it along with its
        // item.
        list->setItemWidget(item, row);
        configureRow(row, index);
    }
    if (previous >= 0 && previous < count)
        list->setCurrentRow(previous, QItemSelectionModel::ClearAndSelect);
}

void KPLegendInspector::updateLegendDataForNode(KPNode *item)
{
    const int row = rowForItem(item);
    if (KPLegendItemCellView *view = rowView(row))
        configureRow(view, row);
}

// Makes the edited item follow the selection, and moves the editing controls from the old row to
// the new one. Selecting a row in display mode also turns editing on.
void KPLegendInspector::tableSelectionDidChange()
{
    const int row = selectedRow();
    if (row >= 0 && _viewMode == DisplayMode)
        setViewMode(EditingMode);
    const QList<KPLegendNode *> list = items();
    setEditLegendNode(row >= 0 && row < list.size() ? list.at(row) : nullptr);
    // Going from row 1 to row 3 redraws both, so that row 1 loses its controls and row 3 gains
    // them. A -1, or a row that no longer exists, finds no view and is skipped.
    for (const int redraw : { _lastSelection, row }) {
        if (KPLegendItemCellView *view = rowView(redraw))
            configureRow(view, redraw);
    }
    _lastSelection = row;
}

KPLegendNode *KPLegendInspector::editLegendNode() const
{
    return _editLegendNode;
}

// Records the item whose marker is being edited; null ends the editing, gives the colour panel
// back and deselects.
void KPLegendInspector::setEditLegendNode(KPLegendNode *item)
{
    if (_editLegendNode == item)
        return;
    // Stored before the selection is cleared: if that leads back here with null, the check above
    // ends the recursion.
    _editLegendNode = item;
    if (!item) {
        releaseColorPanel();
        if (table())
            table()->clearSelection();
    }
}

// Adding, removing, moving ----------------------------------------------------------------

void KPLegendInspector::addItem(qint32 type)
{
    // The row is read here because addItemWithType clears the selection. With row 1 selected the
    // new item goes to index 2; with none, -1 puts it at the end.
    const int row = selectedRow();
    addItemWithType(type, row >= 0 ? row + 1 : -1);
}

// Picks a marker the legend does not have yet, looking first at the selected topic and then at the
// whole document, and falls back to a fixed one. If the legend holds red, the topic is filled red
// and the document uses red and blue, the new item is blue. A type other than ColorItem makes an
// icon item. Returns null without a document.
std::shared_ptr<KPNode> KPLegendInspector::addItemWithType(qint32 type, qsizetype index)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return nullptr;
    if (table())
        table()->clearSelection();
    KPWindowController *window = controller();
    KPBranchNode *branch = window ? window->selectedBranch() : nullptr;
    bool found = true;
    std::shared_ptr<KPNode> made;
    const QString label = legendinspectordetail::localizedLegendText(QStringLiteral("Label"));
    if (type == KPLegendNode::ColorItem) {
        const QList<QColor> taken = node->legendColors();
        // Keeps the valid colours that no legend item uses, in their given order, so the first one
        // left is the choice.
        const auto free = [&taken](const QList<QColor> &colors) {
            QList<QColor> left;
            for (const QColor &color : colors) {
                if (color.isValid()
                    && std::none_of(taken.cbegin(), taken.cend(), [&color](const QColor &used) {
                           return legendinspectordetail::sameColor(used, color);
                       }))
                    left << color;
            }
            return left;
        };
        QList<QColor> candidates;
        if (branch) {
            const QColor fill = branch->branchStyle()->branchFrameFillColor();
            candidates = free(fill.isValid() ? QList<QColor> { fill } : QList<QColor>());
        }
        if (candidates.isEmpty())
            candidates = free(node->documentColors());
        // Remembered past the fallback, since it decides below whether the label or the marker is
        // edited first.
        found = !candidates.isEmpty();
        made = KPLegendNode::itemWithColor(found ? candidates.first() : QColor(Qt::gray), label);
    } else {
        const QStringList taken = node->legendIcons();
        const auto free = [&taken](const QStringList &icons) {
            QStringList left;
            for (const QString &icon : icons) {
                if (!icon.isEmpty() && !taken.contains(icon))
                    left << icon;
            }
            return left;
        };
        QStringList candidates = branch ? free(branch->icons()) : QStringList();
        if (candidates.isEmpty())
            candidates = free(node->documentIcons());
        found = !candidates.isEmpty();
        made = KPLegendNode::itemWithIcon(
            found ? candidates.first() : QStringLiteral("happy"), label);
    }
    // An index of -1 or one at or past the end appends. With the last of three rows selected the
    // index is 3, which equals the size.
    if (index < 0 || index >= node->legend().size())
        node->addLegendItem(made);
    else
        node->insertLegendItem(made, index);
    resetLegend();
    // The user names a real find at once, or else picks a real marker.
    QPointer<KPLegendNode> item = qobject_cast<KPLegendNode *>(made.get());
    // Waits for the event loop so that the call and the refresh finish before focus moves. The
    // item may be gone by then, hence the guarded pointer, and the timer is dropped if the pane is
    // destroyed first.
    QTimer::singleShot(0, this, [this, item, found] {
        if (!item)
            return;
        if (found)
            editTitleForItem(item);
        else
            editMarkerForItem(item, false);
    });
    return made;
}

void KPLegendInspector::delItem()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    removeRow(row);
}

void KPLegendInspector::removeRow(int row)
{
    KPDocumentNode *node = documentNode();
    if (!node || row < 0 || row >= node->legend().size())
        return;
    // Ends editing first, so that the colour panel is let go before its item leaves the document.
    setEditLegendNode(nullptr);
    node->removeLegendItems({ row });
    updateLegendData();
}

void KPLegendInspector::moveItemUp()
{
    KPDocumentNode *node = documentNode();
    const int row = selectedRow();
    // A row that cannot move is passed on as -1, which makes moveSelectedItemTo beep. The first
    // row has no place above it, and no selection is -1 as well.
    moveSelectedItemTo(node && canMoveUp(row, node->legend().size()) ? row - 1 : -1);
}

void KPLegendInspector::moveItemDown()
{
    KPDocumentNode *node = documentNode();
    const int row = selectedRow();
    moveSelectedItemTo(node && canMoveDown(row, node->legend().size()) ? row + 1 : -1);
}

void KPLegendInspector::moveSelectedItemTo(int row)
{
    KPDocumentNode *node = documentNode();
    if (!node || row < 0) {
        KPWindowController::beep();
        return;
    }
    // Works on a copy of the list and hands it over whole, so the document sees one change and not
    // a removal followed by an insertion.
    KPDocumentNode::NodeList order = node->legend();
    order.move(selectedRow(), row);
    node->setLegend(order);
    updateLegendData();
    // Selects the moved item at its new place, so repeated presses keep moving the same item.
    selectRow(row);
}

// Dragging rows ---------------------------------------------------------------------------

QMimeData *KPLegendInspector::mimeDataForRows(const QList<int> &rows) const
{
    if (rows.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // The payload is the first row's number as decimal text, so row 2 travels as "2"; further rows
    // are left out.
    data->setData(draggingType, QByteArray::number(rows.first()));
    return data;
}

// Reads the dragged row's number, reorders a copy of the legend and stores it. Returns false for a
// missing document, another type, unreadable text or a row out of range, and the list then ignores
// the drop.
bool KPLegendInspector::acceptDrop(const QMimeData *data, int row, DropOperation operation)
{
    KPDocumentNode *node = documentNode();
    if (!node || !data || !data->hasFormat(draggingType))
        return false;
    bool read = false;
    const qsizetype source = data->data(draggingType).toLongLong(&read);
    KPDocumentNode::NodeList order = node->legend();
    if (!read || !reorderForDrop(order, source, row, operation))
        return false;
    // A drop back in place is accepted but changes nothing: row 2 dropped above row 3 is taken out
    // and put in again at 3 - 1 = 2. Skipping the setter avoids an empty undo step.
    if (order != node->legend())
        node->setLegend(order);
    return true;
}

// Renaming and markers ----------------------------------------------------------------------

int KPLegendInspector::selectRowForEditing(KPLegendNode *item)
{
    if (_viewMode != EditingMode)
        setViewMode(EditingMode);
    const int row = rowForItem(item);
    if (row >= 0 && selectedRow() != row)
        selectRow(row);
    return row;
}

// Shows the item's row and puts the cursor in its label with the text selected, so that typing
// replaces it. An item without a row is not edited.
void KPLegendInspector::editTitleForItem(KPLegendNode *item)
{
    const int row = selectRowForEditing(item);
    if (row < 0)
        return;
    if (KPLegendItemCellView *view = rowView(row)) {
        table()->scrollToItem(table()->item(row));
        view->textField()->setFocus(Qt::OtherFocusReason);
        view->textField()->selectAll();
    }
}

void KPLegendInspector::legendItemTitleDidEndEditing(KPLegendItemCellView *rowView)
{
    // Finds the item through the view, not through a remembered position, and a null view gives
    // -1, which returns before the view is used below.
    const int row = rowForItem(rowView ? rowView->objectValue() : nullptr);
    const QList<KPLegendNode *> list = items();
    if (row < 0 || row >= list.size())
        return;
    const QString text = rowView->textField()->text();
    // Leaving the field without a change must not add an undo step.
    if (list.at(row)->label() != text)
        list.at(row)->setLabel(text);
}

// Opens the colour panel for a colour item or the icon chooser, anchored at the row's button, for
// an icon item. With makePanel false the colour panel is used only if the program has already made
// it.
void KPLegendInspector::editMarkerForItem(KPLegendNode *item, bool makePanel)
{
    const int row = item ? selectRowForEditing(item) : -1;
    if (row < 0)
        return;
    // Set here as well because a row that was already selected causes no selection change to do
    // it.
    setEditLegendNode(item);
    if (item->type() == KPLegendNode::ColorItem) {
        // Once the legend holds the panel this is skipped, so moving to another colour item does
        // not connect colorChosen a second time.
        if (!_colorPanel && _legend && (makePanel || QNAbstractColorWell::hasSharedColorPanel())) {
            // The program's one colour panel serves the legend now: a well
            // that had it lets it go.
            if (QNAbstractColorWell *well = QNAbstractColorWell::activeWell())
                well->deactivate();
            _colorPanel = QNAbstractColorWell::sharedColorPanel();
            // A legend colour is opaque: no alpha while the legend has the panel.
            _colorPanel->setOption(QColorDialog::ShowAlphaChannel, false);
            connect(_colorPanel, &QColorDialog::currentColorChanged, this,
                &KPLegendInspector::colorChosen);
        }
        if (_colorPanel) {
            // Loading the item's colour into the panel is not a choice by the user and must not
            // come back through colorChosen.
            const QSignalBlocker quiet(_colorPanel);
            _colorPanel->setCurrentColor(item->color());
            _colorPanel->show();
            _colorPanel->raise();
        }
        return;
    }
    KPWindowController *window = controller();
    KPLegendItemCellView *view = rowView(row);
    if (window && view)
        window->showIconsForView(view->iconButton(), view->iconButton()->rect(),
            KPSelection::selectionWithNode(item), false);
}

QColorDialog *KPLegendInspector::colorPanel() const
{
    return _colorPanel;
}

void KPLegendInspector::releaseColorPanel()
{
    if (!_colorPanel)
        return;
    QColorDialog *panel = _colorPanel;
    // Cleared first, so a nested call finds nothing to release.
    _colorPanel = nullptr;
    panel->disconnect(this);
    panel->setOption(QColorDialog::ShowAlphaChannel, true);
    // A well that took the panel over keeps it shown.
    if (!QNAbstractColorWell::activeWell())
        panel->hide();
}

// Applies a colour picked in the panel to the edited item. If a colour well has become active, the
// panel is serving that well, so the legend lets go and ignores the colour.
void KPLegendInspector::colorChosen(const QColor &color)
{
    if (QNAbstractColorWell::activeWell()) {
        releaseColorPanel();
        return;
    }
    KPLegendNode *item = _editLegendNode;
    // The edited item can be an icon item while the panel is still open, after another row was
    // selected, so its type is checked again. An equal colour is dropped to avoid a needless
    // change.
    if (item && item->type() == KPLegendNode::ColorItem && color.isValid()
        && !legendinspectordetail::sameColor(item->color(), color))
        item->setColor(color);
}

// Only remembers the kind in the user's settings; the legend itself is left alone.
void KPLegendInspector::chooseType(qint32 type)
{
    platform::UserDefaults::standard().setInteger(currentTypeItemKey, type);
}

// Brush and filter ---------------------------------------------------------------------------

void KPLegendInspector::applyProperty(int row)
{
    KPWindowController *window = controller();
    KPDocumentNode *node = documentNode();
    const QList<KPLegendNode *> list = items();
    if (!window || !node || row < 0 || row >= list.size())
        return;
    KPLegendNode *item = list.at(row);
    // Each topic is toggled by its own state. With two topics selected, one of which has the
    // item's colour, that one loses it and the other gains it.
    for (KPBranchNode *branch : window->selection()->allBranches()) {
        if (item->type() == KPLegendNode::ColorItem) {
            const auto style = branch->branchStyle();
            const bool there
                = legendinspectordetail::sameColor(style->branchFrameFillColor(), item->color());
            // An invalid colour takes the fill away.
            style->setBranchFrameFillColor(there ? QColor() : item->color());
        } else if (!item->icon().isEmpty()) {
            if (branch->hasIcon(item->icon()))
                branch->removeIcon(item->icon());
            else
                node->applyIcon(item->icon(), branch);
        }
    }
}

void KPLegendInspector::applyFilter(int row)
{
    KPWindowController *window = controller();
    KPDocumentNode *node = documentNode();
    const QList<KPLegendNode *> list = items();
    if (!window || !node || row < 0 || row >= list.size())
        return;
    // Acts as a switch: the item already filtering clears the filter, another one replaces it.
    if (isActiveFilter(list.at(row)))
        window->clearFilter(nullptr);
    else
        node->applyFilterLegend(list.at(row));
}

void KPLegendInspector::tableAction(KPLegendItemCellView *rowView, int tag)
{
    // A row whose item has left the document is expected to give a number that the range checks in
    // the called methods turn into no action.
    const int row = rowForItem(rowView ? rowView->objectValue() : nullptr);
    switch (tag) {
    case KPLegendItemCellView::ApplyTag:
        applyProperty(row);
        break;
    case KPLegendItemCellView::FilterTag:
        applyFilter(row);
        break;
    case KPLegendItemCellView::MarkerTag:
        if (row >= 0)
            editMarkerForItem(items().value(row));
        break;
    case KPLegendItemCellView::RemoveTag:
        // The row's own button is still in its click: remove once it returned.
        QTimer::singleShot(0, this, [this, row] { removeRow(row); });
        break;
    default:
        break;
    }
}

// Model notices --------------------------------------------------------------------------------

void KPLegendInspector::notifiedOfDocumentNodeChange(KPDocumentNode *, const QString &key)
{
    // Changes under other keys do not affect the rows, so they cause no refresh.
    if (key == QLatin1String("legend") || key == QLatin1String("activefilter"))
        updateLegendDataDelayed();
}

void KPLegendInspector::notifiedOfLegendNodeChange(KPNode *legendItem, const QString &)
{
    updateLegendDataForNode(legendItem);
}

// Moves the registration from the old document to the new one; null just ends it. The old document
// is held by a guarded pointer, so one already destroyed reads as null and is not called.
void KPLegendInspector::observeDocument(KPDocumentNode *node)
{
    if (_observedDocument == node)
        return;
    if (_observedDocument)
        _observedDocument->removeFromObservers(this);
    _observedDocument = node;
    if (node)
        node->addToObservers(this);
}
