/*
 * Draws the legend's floating content and turns raw mouse, key and drag events on it into signals
 * and handler calls. A header strip, a list of rows and a footer strip are stacked by fixed
 * offsets in layoutContent, so their owner picks the width and the list height and the rest
 * follows. The nested list knows nothing of the document: it asks one handler for the drag
 * payload, another to carry out a drop and a third to delete. Presses on the header reach the
 * frame through an event filter, which keeps one flag from press to release and reports positions
 * in the parent's coordinates.
 */
#include "inspectors/KPLegendFramedView.h"

#include <QComboBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>

namespace legendframedviewdetail {

constexpr int headerHeight = 22;
constexpr int footerHeight = 28;

// The button takes no keyboard focus, so a click on it does not pull the focus away from the list
// or from a row's text field.
QToolButton *stripButton(QWidget *parent, const QString &text, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace legendframedviewdetail

KPLegendFramedView::Table::Table(QWidget *parent)
    : QListWidget(parent)
{
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setSpacing(0);
    // With equal row heights promised, the list measures one row and reuses its size, so rows of
    // differing heights would be laid out wrongly.
    setUniformItemSizes(true);
}

// Turns the dragged items into row numbers and lets the handler build the payload. A null result,
// from an empty selection or an unset handler, makes startDrag give up.
QMimeData *KPLegendFramedView::Table::mimeData(const QList<QListWidgetItem *> &items) const
{
    QList<int> rows;
    for (QListWidgetItem *item : items)
        rows << row(item);
    // The selection comes in no promised order. Sorting gives the handler ascending rows, so the
    // first number is the topmost row.
    std::sort(rows.begin(), rows.end());
    return _mimeMaker && !rows.isEmpty() ? _mimeMaker(rows) : nullptr;
}

// Replaces the stock drag, which would delete the dragged rows after a move.
void KPLegendFramedView::Table::startDrag(Qt::DropActions)
{
    // The drop reorders the legend itself; the drag never removes rows.
    QMimeData *data = mimeData(selectedItems());
    if (!data)
        return;
    auto *drag = new QDrag(this);
    // The drag object owns the payload from here on, so it must not be deleted here.
    drag->setMimeData(data);
    if (QListWidgetItem *current = currentItem()) {
        // The row's look comes from a widget laid over the item, so the drag picture is grabbed
        // from that widget; without one the drag runs with no picture.
        if (QWidget *row = itemWidget(current))
            drag->setPixmap(row->grab());
    }
    drag->exec(Qt::MoveAction);
}

void KPLegendFramedView::Table::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasFormat(_draggingType))
        QListWidget::dragEnterEvent(event);
    else
        event->ignore();
}

// Refuses foreign payloads, then lets the base class track the position, scroll and update the
// drop indicator that dropEvent reads later.
void KPLegendFramedView::Table::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(_draggingType)) {
        event->ignore();
        return;
    }
    QListWidget::dragMoveEvent(event);
    // The base class may have ignored the event by its own rules, so the move is set and accepted
    // after its call, not before.
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// Translates the drop point into a row and an operation. A drop on the lower edge of row 1 becomes
// row 2 with Above, the gap between rows 1 and 2; on the middle of row 1 it stays row 1 with On;
// on the empty area it becomes count() with Above, the end of the list.
void KPLegendFramedView::Table::dropEvent(QDropEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    int row = index.isValid() ? index.row() : count();
    DropOperation operation = DropOperation::Above;
    switch (dropIndicatorPosition()) {
    case QAbstractItemView::OnItem:
        operation = DropOperation::On;
        break;
    case QAbstractItemView::BelowItem:
        ++row;
        break;
    case QAbstractItemView::OnViewport:
        row = count();
        break;
    default:
        break;
    }
    // Without a handler the drop is refused, as it is when the handler returns false.
    const bool accepted = _dropHandler && _dropHandler(event->mimeData(), row, operation);
    if (accepted) {
        // Copy, so the view removes nothing: the new order comes from the model.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void KPLegendFramedView::Table::keyPressEvent(QKeyEvent *event)
{
    // With no delete handler set, both keys go on to the base class like other keys.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && _deleteHandler) {
        _deleteHandler();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        clearSelection();
        return;
    }
    QListWidget::keyPressEvent(event);
}

KPLegendFramedView::KPLegendFramedView(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("KPLegendFramedView"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_Hover, true);

    // The strips are painted in the window's colour, over the frame's.
    const QColor strip = palette().color(QPalette::Window);
    _headerView = new QNColoredView(this);
    _headerView->setBackgroundColor(strip);
    _headerView->installEventFilter(this);
    _titleLabel = new QLabel(tr("Legend"), _headerView);
    QFont bold = _titleLabel->font();
    bold.setBold(true);
    _titleLabel->setFont(bold);
    // Lets presses on the text fall through to the header strip, whose events are filtered;
    // otherwise the title could not be used as a handle.
    _titleLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    _hideButton = legendframedviewdetail::stripButton(
        _headerView, QStringLiteral("×"), tr("Hide the legend"));
    _hideButton->resize(18, 18);

    _table = new Table(this);

    _footerView = new QNColoredView(this);
    _footerView->setBackgroundColor(strip);
    auto *footer = new QHBoxLayout(_footerView);
    footer->setContentsMargins(4, 2, 4, 2);
    footer->setSpacing(2);
    _typeButton = new QComboBox(_footerView);
    // The number stored with each entry is the item kind that KPLegendInspector::addItem takes, so
    // the two must stay in step.
    _typeButton->addItem(tr("Colour"), 1);
    _typeButton->addItem(tr("Icon"), 2);
    _addButton
        = legendframedviewdetail::stripButton(_footerView, QStringLiteral("+"), tr("Add an item"));
    _deleteButton = legendframedviewdetail::stripButton(
        _footerView, QStringLiteral("−"), tr("Remove the selected item"));
    _upButton
        = legendframedviewdetail::stripButton(_footerView, QStringLiteral("▲"), tr("Move up"));
    _downButton
        = legendframedviewdetail::stripButton(_footerView, QStringLiteral("▼"), tr("Move down"));
    footer->addWidget(_typeButton);
    footer->addWidget(_addButton);
    footer->addWidget(_deleteButton);
    footer->addStretch();
    footer->addWidget(_upButton);
    footer->addWidget(_downButton);
    // Starts with an empty list: 200 wide and 22 + 0 + 28 = 50 high.
    layoutContent(200, 0);
}

KPLegendFramedView::~KPLegendFramedView() = default;

// Stacks header, list and footer from fixed heights. A list height of 60 gives a frame of 110 with
// the footer at y = 82. The footer's height is counted even while the footer is hidden.
void KPLegendFramedView::layoutContent(int width, int tableHeight)
{
    const int height
        = legendframedviewdetail::headerHeight + tableHeight + legendframedviewdetail::footerHeight;
    resize(width, height);
    _headerView->setGeometry(0, 0, width, legendframedviewdetail::headerHeight);
    _titleLabel->setGeometry(6, 0, width - 30, legendframedviewdetail::headerHeight);
    // Centres the button in the strip and uses the same gap at the right: (22 - 18) / 2 = 2, so at
    // width 200 it sits at x = 180, clear of the title, which ends at 176.
    const int margin = (legendframedviewdetail::headerHeight - _hideButton->height()) / 2;
    _hideButton->move(width - _hideButton->width() - margin, margin);
    _table->setGeometry(0, legendframedviewdetail::headerHeight, width, tableHeight);
    _footerView->setGeometry(0, legendframedviewdetail::headerHeight + tableHeight, width,
        legendframedviewdetail::footerHeight);
}

void KPLegendFramedView::setEditingControlsShown(bool shown)
{
    _footerView->setVisible(shown);
    _hideButton->setVisible(shown);
}

// Follows a drag of the header strip. Handled events return true and go no further; the rest take
// the base class's path.
bool KPLegendFramedView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _headerView)
        return QFrame::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Positions are reported in the parent's coordinates, so without a parent no drag begins.
        if (mouse->button() != Qt::LeftButton || !parentWidget())
            break;
        _pressedOnTitle = true;
        // The frame may move under the pointer during the drag, which would shift positions local
        // to the header; the parent's coordinates hold still.
        Q_EMIT titlePressed(_headerView->mapTo(parentWidget(), mouse->position().toPoint()));
        return true;
    }
    case QEvent::MouseMove:
        // Moves without a press on the title, such as plain hovering, are not drags and pass
        // through.
        if (_pressedOnTitle && parentWidget()) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            Q_EMIT titleDragged(_headerView->mapTo(parentWidget(), mouse->position().toPoint()));
            return true;
        }
        break;
    case QEvent::MouseButtonRelease:
        if (_pressedOnTitle) {
            _pressedOnTitle = false;
            Q_EMIT titleReleased();
            return true;
        }
        break;
    default:
        break;
    }
    return QFrame::eventFilter(watched, event);
}

void KPLegendFramedView::enterEvent(QEnterEvent *event)
{
    QFrame::enterEvent(event);
    Q_EMIT pointerEntered();
}

void KPLegendFramedView::leaveEvent(QEvent *event)
{
    QFrame::leaveEvent(event);
    Q_EMIT pointerExited();
}
