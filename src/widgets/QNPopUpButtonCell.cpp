/*
 * Draws the drop-down arrow of a selected cell and runs its combo box editor. The view calls
 * `createEditor`, fills the box through `setEditorData` and shows it; choosing an entry then leads
 * through `commitData` to `setModelData`, which writes the index to the model.
 */
#include "widgets/QNPopUpButtonCell.h"

#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

QNPopUpButtonCell::QNPopUpButtonCell(const QStringList &titles, QObject *parent)
    : QStyledItemDelegate(parent)
    , _titles(titles)
{
}

void QNPopUpButtonCell::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    if (!(option.state & QStyle::State_Selected) || !(index.flags() & Qt::ItemIsEditable))
        return;
    // The pop-up's arrow, at the bottom of the cell's right end.
    const QRectF cell = option.rect;
    // In a cell 24 high the side is 12, so the tip lies 12 left of the right edge and 4 above the
    // bottom.
    const double side = std::min(cell.height(), 12.0);
    const QPointF tip(cell.right() - side, cell.bottom() - side / 3);
    QPainterPath arrow;
    arrow.moveTo(tip + QPointF(-side / 3, -side / 3));
    arrow.lineTo(tip);
    arrow.lineTo(tip + QPointF(side / 3, -side / 3));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(option.palette.highlightedText().color(), 1.5));
    painter->drawPath(arrow);
    painter->restore();
}

QWidget *QNPopUpButtonCell::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *box = new QComboBox(parent);
    box->setFrame(false);
    box->addItems(_titles);
    // Chosen is done: the choice goes to the model and the editor closes.
    connect(box, &QComboBox::activated, this, [this, box] {
        // Commit comes before close, as the view reads the choice from the editor. The signals are
        // not const but this method is, hence the casts.
        Q_EMIT const_cast<QNPopUpButtonCell *>(this)->commitData(box);
        Q_EMIT const_cast<QNPopUpButtonCell *>(this)->closeEditor(box);
    });
    // The view places and shows the editor after this method returns, so the menu waits for the
    // next event loop pass; a box deleted by then drops the call.
    QTimer::singleShot(0, box, [box] {
        if (box->isVisible())
            box->showPopup();
    });
    return box;
}

void QNPopUpButtonCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *box = static_cast<QComboBox *>(editor);
    bool ok = false;
    const int chosen = index.data(Qt::EditRole).toInt(&ok);
    // -1 leaves the box without a choice, which `setModelData` ignores.
    box->setCurrentIndex(ok && chosen >= 0 && chosen < box->count() ? chosen : -1);
}

void QNPopUpButtonCell::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const int chosen = static_cast<QComboBox *>(editor)->currentIndex();
    // Nothing chosen, or the value unchanged, is no edit.
    if (chosen < 0 || index.data(Qt::EditRole) == QVariant(chosen))
        return;
    model->setData(index, chosen, Qt::EditRole);
}
