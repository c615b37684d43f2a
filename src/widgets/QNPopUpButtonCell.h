#pragma once

#include <QStringList>
#include <QStyledItemDelegate>

// A table cell that edits a choice among fixed titles as a pop-up menu: the
// model's edit role holds the index of the chosen title, its display role
// the title shown. Editing opens the menu at once; choosing an entry ends
// the editing with that index, Escape without a change. A selected row
// shows the cell's arrow, so the row tells where the menu is.
//
//     view->setItemDelegateForColumn(2, new QNPopUpButtonCell(titles, view));
class QNPopUpButtonCell : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit QNPopUpButtonCell(const QStringList &titles, QObject *parent = nullptr);

    QStringList titles() const { return _titles; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    QStringList _titles;
};
