/*
 * Turns keys and right clicks on the table into actions held elsewhere: a named slot on a delete
 * target, and a menu owned outside the table. Both are held by guarded pointers, so a destroyed
 * target or menu reads as null and the key or click then does nothing more.
 */
#include "widgets/KPTableView.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>

KPTableView::KPTableView(QWidget *parent)
    : QTableView(parent)
{
}

void KPTableView::setDeleteTarget(QObject *target, const QByteArray &action)
{
    _deleteTarget = target;
    _deleteAction = action;
}

void KPTableView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // With nothing to clear, Escape is the window's: a dialog cancels.
        if (!selectionModel() || !selectionModel()->hasSelection()) {
            // An ignored key event travels on to the parent widget.
            event->ignore();
            return;
        }
        clearSelection();
        return;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (_deleteTarget && !_deleteAction.isEmpty())
            QMetaObject::invokeMethod(
                _deleteTarget, _deleteAction.constData(), Q_ARG(QObject *, this));
        return;
    default:
        QTableView::keyPressEvent(event);
    }
}

QMenu *KPTableView::menuForPosition(const QPoint &position)
{
    // Gives -1 where no row lies.
    const int row = rowAt(position.y());
    if (row < 0)
        return nullptr;
    const QModelIndex index = model()->index(row, 0, rootIndex());
    selectionModel()->select(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Keyboard moves start from this row; NoUpdate leaves the selection just made untouched.
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    return _menu;
}

void KPTableView::contextMenuEvent(QContextMenuEvent *event)
{
    if (QMenu *shown = menuForPosition(viewport()->mapFrom(this, event->pos())))
        shown->popup(event->globalPos());
}
