/*
 * Gives the add row of a KPTaskResourceTable a chevron and an editable combo box, and leaves other
 * cells to QStyledItemDelegate. Both paint and createEditor ask candidatesAt, so the chevron
 * appears under the same condition as the combo box. The two data methods then tell the editors
 * apart by their type.
 */
#include "gantt/KPComboBoxCell.h"

#include "gantt/KPTaskResourceTable.h"

#include <QComboBox>
#include <QCompleter>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

QStringList KPComboBoxCell::candidatesAt(const QModelIndex &index)
{
    // A model of another type, or an index without a model, gives an empty list and so a plain
    // cell.
    const auto *table = qobject_cast<const KPTaskResourceTable *>(index.model());
    if (!table || index.row() != table->addRow())
        return {};
    return table->addCandidates();
}

void KPComboBoxCell::drawWithFrame(QPainter *painter, const QRectF &frame)
{
    const double h = frame.height();
    // With a frame 20 high ending at x = 100, the square starts at 80 and the chevron runs from 84
    // over 90 to 96.
    const double left = frame.right() - h;
    QPainterPath chevron;
    chevron.moveTo(left + 0.2 * h, frame.y() + 0.3 * h);
    chevron.lineTo(left + 0.5 * h, frame.y() + 0.5 * h);
    chevron.lineTo(left + h - 0.2 * h, frame.y() + 0.3 * h);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(Qt::lightGray, 3.0, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(chevron);
    painter->restore();
}

void KPComboBoxCell::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The add row holds no text: over the row's own background the cell
    // draws only its chevron.
    QStyledItemDelegate::paint(painter, option, index);
    if (!candidatesAt(index).isEmpty())
        drawWithFrame(painter, option.rect);
}

QWidget *KPComboBoxCell::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QStringList names = candidatesAt(index);
    if (names.isEmpty())
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("resourceNames"));
    box->setFrame(false);
    // Has to come before the completer and line edit are used: a combo box that is not editable
    // has neither.
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(names);
    box->completer()->setCompletionMode(QCompleter::InlineCompletion);
    box->completer()->setCaseSensitivity(Qt::CaseSensitive);
    box->lineEdit()->setPlaceholderText(QString());
    // A name chosen from the list is taken at once.
    connect(box, &QComboBox::activated, this, [this, box] {
        // Commit goes first, while the editor is still open to be read. The casts are needed
        // because createEditor is const and the signals are not.
        Q_EMIT const_cast<KPComboBoxCell *>(this)->commitData(box);
        Q_EMIT const_cast<KPComboBoxCell *>(this)->closeEditor(box);
    });
    return box;
}

void KPComboBoxCell::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // Filling an empty combo box makes its first item current; without this reset, closing the
        // editor untouched could commit that name.
        box->setCurrentIndex(-1);
        box->setEditText(QString());
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void KPComboBoxCell::setModelData(
    QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *box = qobject_cast<QComboBox *>(editor)) {
        // Takes the text as it stands, so a typed name that is not in the list reaches the model
        // too.
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}
