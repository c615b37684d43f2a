#pragma once

#include <QStyledItemDelegate>

// The name cell of a resource table's add row: typing a name or choosing
// one of the document's resources the branch does not have yet assigns it.
// While there are such resources the row shows only a chevron at its right
// end and is edited in an editable combo box listing them; without any it
// is the column's plain text cell. Other rows are plain cells.
//
//     view->setItemDelegateForColumn(0, new KPComboBoxCell(view));
class KPComboBoxCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The names the add row at index offers; empty on any other row.
    static QStringList candidatesAt(const QModelIndex &index);
    // The chevron drawn in the square of the frame's height at its right end.
    static void drawWithFrame(QPainter *painter, const QRectF &frame);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
