/*
 * Applies the document's column settings to the outline table and writes the user's changes back.
 * Setters change the object returned by columns() and queue one loadColumns() pass, which sets
 * style, visibility, widths and the header menu in that order. Width changes made in the header
 * take the opposite path, through columnResized() into the stored widths. The flag _widthRestoring
 * closes that path while widths are being restored, so stored values are not overwritten by
 * intermediate ones.
 */
#include "views/KPOutlineMapView.h"

#include "model/KPDocumentNode.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "styles/PMOutlineStyle.h"
#include "views/KPOutlineItemDelegate.h"
#include "views/KPOutlineModel.h"
#include "widgets/QNTableHeaderView.h"

#include <QHeaderView>
#include <QMenu>
#include <QScopedValueRollback>
#include <functional>

namespace outlinecolumnsviewdetail {

// Queueing and cancelling the load must use the same key, or the cancel in loadColumns() would
// miss the queued call.
const QString loadColumnsKey = QStringLiteral("outlineLoadColumns");

// The column menu in its order; -1 is the separator, -2 hiding empty columns.
const QList<int> ganttMenuTags { 14, 0, 1, 2, 3, 15, 4, 7, 5, 6, 8, 9, 13, 10, 12, 11, -1, -2 };

// Only the start and end titles depend on the table's kind. The separator tag -1 and unknown tags
// give an empty string.
QString menuTitle(int tag, bool gantt)
{
    switch (tag) {
    case 14:
        return QStringLiteral("Entry");
    case 0:
        return QStringLiteral("Picture");
    case 1:
        return QStringLiteral("Comment");
    case 2:
        return QStringLiteral("Attached Objects");
    case 3:
        return QStringLiteral("Icons");
    case 15:
        return QStringLiteral("Indicators");
    case 4:
        return QStringLiteral("Name");
    case 7:
        return QStringLiteral("Duration");
    case 5:
        return gantt ? QStringLiteral("Start") : QStringLiteral("Start Time");
    case 6:
        return gantt ? QStringLiteral("End") : QStringLiteral("End Time");
    case 8:
        return QStringLiteral("Priority");
    case 9:
        return QStringLiteral("Completion");
    case 13:
        return QStringLiteral("Predecessors");
    case 10:
        return QStringLiteral("Resources");
    case 12:
        return QStringLiteral("Work");
    case 11:
        return QStringLiteral("Cost");
    case -2:
        return QStringLiteral("Autohide Empty Columns");
    default:
        return {};
    }
}

} // namespace outlinecolumnsviewdetail

void KPOutlineMapView::adjustHeightForStyle()
{
    const auto style
        = _documentNode ? PMStyle::styleWithStyle<PMOutlineStyle>(_documentNode->style()) : nullptr;
    if (!style)
        return;
    _baseFontSize = double(style->outlineFontSize());
    QFont font = this->font();
    // Qt refuses point sizes of zero or less, so for such a style the view's own font size stays
    // in use.
    if (_baseFontSize > 0)
        font.setPointSizeF(_baseFontSize);
    _model->setBaseFont(font);
    setHeaderHeight(std::floor(style->outlineHeaderHeight()));
    const int rowHeight = int(style->outlineRowHeight());
    // The style's height is cut to a whole number first: 2.9 becomes 2 and leaves the previous
    // _rowHeight in place, while 3 is taken over.
    if (rowHeight > 2)
        _rowHeight = rowHeight;
    _delegate->setRowHeight(_rowHeight);
    applyStyleColors();
}

void KPOutlineMapView::applyStyleColors()
{
    const auto style
        = _documentNode ? PMStyle::styleWithStyle<PMOutlineStyle>(_documentNode->style()) : nullptr;
    if (!style)
        return;
    const QColor grid = style->outlineGridlineColor();
    const QColor header = style->outlineTitleRowColor();
    const QColor headerText = style->outlineTitleRowTextColor();
    // The delegate and the model hold the colours last applied, so comparing with them avoids a
    // repaint of header and rows when nothing changed.
    if (grid == _delegate->gridColor() && header == _model->headerBackground()
        && headerText == _model->headerText())
        return;
    _delegate->setGridColor(grid);
    _model->setHeaderColors(header, headerText);
    _model->headerDataChanged(Qt::Horizontal, 0, KPOutlineColumns::Count - 1);
    viewport()->update();
}

void KPOutlineMapView::setHeaderHeight(double height)
{
    if (height == _headerHeight)
        return;
    _headerHeight = height;
    header()->setFixedHeight(int(height));
}

// Several setting changes in a row lead to one load. The flag stays set until loadColumns() runs,
// so each way out of that method has to clear it; otherwise later requests would be dropped here.
void KPOutlineMapView::postLoadColumns()
{
    if (_postedLoadColumns)
        return;
    _postedLoadColumns = true;
    platform::RunLoop::main().perform(
        this, outlinecolumnsviewdetail::loadColumnsKey, [this] { loadColumns(); }, 0);
}

void KPOutlineMapView::loadColumns()
{
    if (!_context) {
        _postedLoadColumns = false;
        return;
    }
    // Columns shown again report their sizes: no width is saved before the
    // stored ones are back.
    const QScopedValueRollback<bool> restoring(_widthRestoring, true);
    // The base font has to reach the model before columns without a stored width are measured
    // further down.
    adjustHeightForStyle();
    const KPOutlineColumns settings = columns();
    const QStringList off = settings.disabledColumns();
    const QList<int> forbidden = settings.forbiddenColumns();
    const bool hideEmpty = settings.autoHideEmptyColumns();
    // Empty columns are known from counts the change messages keep.
    _model->setTracksEmptyColumns(hideEmpty);
    // A first count asks for the columns to load again, but they are read
    // from it just below: that second pass would lay out every row again.
    if (std::exchange(_postedLoadColumns, false))
        platform::RunLoop::main().cancelPreviousPerformRequests(
            this, outlinecolumnsviewdetail::loadColumnsKey);
    for (int column = 0; column < KPOutlineColumns::Count; ++column) {
        const QString &identifier = KPOutlineColumns::spec(column).identifier;
        // Hiding an empty column does not touch the list of disabled columns, so the column comes
        // back by itself once it has content and the option still allows it.
        const bool hiddenAsEmpty = hideEmpty && !KPOutlineColumns::isNeverHiddenAsEmpty(column)
            && _model->isEmptyColumn(column);
        const bool hidden = forbidden.contains(column) || off.contains(identifier) || hiddenAsEmpty;
        if (isColumnHidden(column) != hidden) {
            setColumnHidden(column, hidden);
            if (!hidden)
                restoreWidthForOfAllColumns();
        }
    }
    // Columns that were visible from the start never pass the branch above, so the first load
    // applies the stored widths to them here.
    if (!_columnsLoaded) {
        _columnsLoaded = true;
        restoreWidthForOfAllColumns();
    }
    // Every column's header offers the column menu of the document's kind.
    if (auto *headerView = qobject_cast<QNTableHeaderView *>(header())) {
        // The one menu is refilled on each load and shared by the header cells, so its check marks
        // follow the settings just applied.
        QMenu *menu = columnMenu();
        for (int column = 0; column < KPOutlineColumns::Count; ++column)
            headerView->setHeaderCell(column, { KPOutlineColumns::spec(column).iconName, menu });
    }
    _model->headerDataChanged(Qt::Horizontal, 0, KPOutlineColumns::Count - 1);
}

bool KPOutlineMapView::isColumnShown(const QString &identifier) const
{
    const int column = KPOutlineColumns::columnForIdentifier(identifier);
    return column >= 0 && !isColumnHidden(column);
}

// The identifiers come in logical column order, not in the order the header displays them.
QStringList KPOutlineMapView::shownColumns() const
{
    QStringList shown;
    for (int column = 0; column < KPOutlineColumns::Count; ++column) {
        if (!isColumnHidden(column))
            shown << KPOutlineColumns::spec(column).identifier;
    }
    return shown;
}

QStringList KPOutlineMapView::disabledColumns() const
{
    return columns().disabledColumns();
}

void KPOutlineMapView::setDisabledColumns(const QStringList &identifiers)
{
    // The settings receive a callback for the current widths; a hidden column answers 0. The table
    // itself changes only when the queued load runs.
    columns().setDisabledColumns(identifiers,
        [this](int column) { return isColumnHidden(column) ? 0 : columnWidth(column); });
    postLoadColumns();
}

bool KPOutlineMapView::autoHideEmptyColumns() const
{
    return columns().autoHideEmptyColumns();
}

void KPOutlineMapView::setAutoHideEmptyColumns(bool hide)
{
    columns().setAutoHideEmptyColumns(hide);
    postLoadColumns();
}

// Switches one menu entry to its opposite. Tags without a column and the title column are ignored,
// so the title cannot be turned off from here.
void KPOutlineMapView::manageColumn(int tag)
{
    if (tag == -2) {
        setAutoHideEmptyColumns(!autoHideEmptyColumns());
        return;
    }
    const int column = KPOutlineColumns::columnForMenuTag(tag);
    if (column < 0 || column == KPOutlineColumns::Title)
        return;
    QStringList off = disabledColumns();
    const QString &identifier = KPOutlineColumns::spec(column).identifier;
    if (off.contains(identifier))
        off.removeAll(identifier);
    else
        off << identifier;
    setDisabledColumns(off);
}

QMenu *KPOutlineMapView::columnMenu()
{
    using namespace outlinecolumnsviewdetail;
    if (!_columnMenu)
        _columnMenu = new QMenu(this);
    // Clearing the menu deletes the actions it owns along with their connections, so refilling the
    // same menu does not make one click run manageColumn() twice.
    QMenu *menu = _columnMenu;
    menu->clear();
    const bool gantt = isGanttMode();
    const qint32 type = columns().timeScaleType();
    const QStringList off = disabledColumns();
    for (const int tag : ganttMenuTags) {
        // Outside the Gantt table, entry, indicators and predecessors are no
        // choice; documents without project data offer no task columns.
        if (!gantt && (tag == 14 || tag == 15 || tag == 13))
            continue;
        // For any type but 6 this drops tag 7 and tags 11 to 15, so Duration, Work and Cost
        // disappear while Resources (10) stays.
        if (type != 6 && (tag == 7 || tag > 10))
            continue;
        if (tag == -1) {
            menu->addSeparator();
            continue;
        }
        QAction *action
            = menu->addAction(platform::Bundle::main().localizedString(menuTitle(tag, gantt)));
        action->setObjectName(QStringLiteral("_manageColumn"));
        action->setProperty("tag", tag);
        action->setCheckable(true);
        if (tag == -2) {
            action->setChecked(autoHideEmptyColumns());
        } else {
            const int column = KPOutlineColumns::columnForMenuTag(tag);
            // The mark shows the user's choice, not the visibility: a column hidden only because
            // it is empty still appears checked.
            action->setChecked(!off.contains(KPOutlineColumns::spec(column).identifier));
            action->setEnabled(tag != 4 && tag != 14);
        }
        connect(action, &QAction::triggered, this, [this, tag] { manageColumn(tag); });
    }
    return menu;
}

// Widths -------------------------------------------------------------------------------------

int KPOutlineMapView::fittingWidthOfColumn(int column) const
{
    const KPOutlineColumns::Spec &spec = KPOutlineColumns::spec(column);
    // Titles wrap with the width; other cells are cut, so they open wide
    // enough for the header and the first rows, within the column's range.
    if (column == KPOutlineColumns::Title || !_model)
        return spec.initialWidth;
    int width = header()->sectionSizeHint(column) + 4;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // The first rows, open or not (a row opened later shows the same kind of
    // value); a large map is not walked whole.
    int rows = 100;
    // The countdown is captured by reference and shared by all levels. An inner level can bring it
    // to 0 and the outer step then takes it to -1, which is why the test is for more than 0.
    std::function<void(const QModelIndex &)> measure = [&](const QModelIndex &parent) {
        for (int row = 0; row < _model->rowCount(parent) && rows > 0; ++row, --rows) {
            const QModelIndex first = _model->index(row, 0, parent);
            width = std::max(
                width, itemDelegate()->sizeHint(option, first.siblingAtColumn(column)).width() + 6);
            measure(first);
        }
    };
    measure({});
    // Numbers grow with the rows: the widest is the last one's.
    if (column == KPOutlineColumns::Entry) {
        QModelIndex last;
        // Follows the last row of each level downwards. With rows 1, 2, 2.1 and 2.2 it passes 2
        // and ends at 2.2.
        for (QModelIndex parent; _model->rowCount(parent) > 0;
             parent = _model->index(_model->rowCount(parent) - 1, 0, parent))
            last = _model->index(_model->rowCount(parent) - 1, column, parent);
        if (last.isValid())
            width = std::max(width, itemDelegate()->sizeHint(option, last).width() + 6);
    }
    return std::clamp(width, spec.minWidth, spec.maxWidth);
}

// _widthRestoring is not set here, so columnResized() may store a fitted width as it would one set
// by hand.
void KPOutlineMapView::sizeToFitWidthOfColumn(int column)
{
    if (column < 0 || column >= KPOutlineColumns::Count || isColumnHidden(column))
        return;
    const int width = fittingWidthOfColumn(column);
    if (columnWidth(column) != width)
        setColumnWidth(column, width);
}

void KPOutlineMapView::sizeToFitWidthOfAllColumns()
{
    for (int column = 0; column < KPOutlineColumns::Count; ++column)
        sizeToFitWidthOfColumn(column);
}

void KPOutlineMapView::resizeIconsColumn()
{
    sizeToFitWidthOfColumn(KPOutlineColumns::Icons);
}

void KPOutlineMapView::resizeIndicatorsColumn()
{
    sizeToFitWidthOfColumn(KPOutlineColumns::Indicators);
}

// Only widens: an entry column already wider than its numbers need keeps its width.
void KPOutlineMapView::widenEntryColumn()
{
    const int column = KPOutlineColumns::Entry;
    if (isColumnHidden(column))
        return;
    const int width = fittingWidthOfColumn(column);
    if (columnWidth(column) >= width)
        return;
    // Not the user's width: nothing to keep in the document.
    const QScopedValueRollback<bool> restoring(_widthRestoring, true);
    setColumnWidth(column, width);
}

void KPOutlineMapView::columnResized(int column, int, int newSize)
{
    if (_widthRestoring || _neededForPrinting || !_context || isColumnHidden(column)
        || newSize <= 0)
        return;
    // The header lets a divider go anywhere; the column's limits hold.
    const KPOutlineColumns::Spec &spec = KPOutlineColumns::spec(column);
    // With a range of, say, 40 to 200, a divider dragged to 300 is put back to 200. That
    // correction is a resize of its own, within the range, and is the one to be stored.
    const int held = std::clamp(newSize, spec.minWidth, spec.maxWidth);
    if (held != newSize) {
        setColumnWidth(column, held);
        return;
    }
    // Notes wrap at the title's width: their rows are as tall as they come out.
    if (column == KPOutlineColumns::Title && isTextNotesShown())
        scheduleDelayedItemsLayout();
    saveWidthForOfAllColumns();
}

// Stores the width and position of every visible column, not just the resized one. Hidden columns
// are skipped, so their earlier stored widths survive.
void KPOutlineMapView::saveWidthForOfAllColumns()
{
    if (!_widthStorage)
        _widthStorage.emplace();
    const KPOutlineColumns settings = columns();
    for (int column = 0; column < KPOutlineColumns::Count; ++column) {
        if (isColumnHidden(column))
            continue;
        const QString &identifier = KPOutlineColumns::spec(column).identifier;
        _widthStorage->insert(identifier, columnWidth(column));
        settings.setWidthOfColumn(columnWidth(column), identifier, header()->visualIndex(column));
    }
}

void KPOutlineMapView::restoreWidthForOfAllColumns()
{
    if (!_context)
        return;
    // loadColumns() calls this with the flag already set. Putting back the former value instead of
    // false keeps saving blocked for the rest of that load.
    const bool wasRestoring = _widthRestoring;
    _widthRestoring = true;
    const KPOutlineColumns settings = columns();
    for (int column = 0; column < KPOutlineColumns::Count; ++column) {
        if (isColumnHidden(column))
            continue;
        const KPOutlineColumns::Spec &spec = KPOutlineColumns::spec(column);
        const double stored = settings.widthOfColumn(spec.identifier);
        // A stored width of 0 or less counts as none and the column is fitted to its content;
        // fractions are cut, so 120.9 gives 120.
        const int width = stored > 0 ? int(stored) : fittingWidthOfColumn(column);
        if (columnWidth(column) != width)
            setColumnWidth(column, width);
    }
    // Runs after the loop because a stored entry width can be too narrow for the present row
    // numbers, and before the flag is released so that the wider value is not saved.
    widenEntryColumn();
    _widthRestoring = wasRestoring;
}
