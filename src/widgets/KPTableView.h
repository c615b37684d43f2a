#pragma once

#include <QPointer>
#include <QTableView>

#include <QMenu>

// A table whose Delete keys ask its delete target to delete, whose Escape
// clears the selection (and, with none, goes on to the window, so that a
// dialog cancels), and whose right click selects the row under it before
// showing the table's menu.
//
//     table->setDeleteTarget(controller, "removeSelectedResources");
//     // calls controller->removeSelectedResources(table) (an invokable
//     // method taking a QObject *)
class KPTableView : public QTableView
{
    Q_OBJECT

public:
    explicit KPTableView(QWidget *parent = nullptr);

    QObject *deleteTarget() const { return _deleteTarget; }
    QByteArray deleteAction() const { return _deleteAction; }
    void setDeleteTarget(QObject *target, const QByteArray &action);

    QMenu *menu() const { return _menu; }
    void setMenu(QMenu *menu) { _menu = menu; }
    // The menu for a right click at `position` (viewport coordinates): none
    // below the rows; otherwise the row there becomes the only selected row.
    QMenu *menuForPosition(const QPoint &position);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QPointer<QObject> _deleteTarget;
    QByteArray _deleteAction;
    QPointer<QMenu> _menu;
};
