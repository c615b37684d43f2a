#pragma once

#include "widgets/QNColoredView.h"

#include <QFrame>
#include <QListWidget>
#include <QPoint>
#include <functional>

class QComboBox;
class QLabel;
class QMimeData;
class QToolButton;

// The legend's content: a title strip (with the hide button while
// editing), the table of rows, and an editing strip at the bottom holding
// the kind to add, the add, remove and move buttons. It floats over the map
// as a child of the document window; the legend pane places it, sizes it
// and fills it. Pointer entry and exit and drags of the title strip are
// handed to the pane through signals. Main thread only.
class KPLegendFramedView : public QFrame
{
    Q_OBJECT

public:
    enum class DropOperation { Above, On, Other };

    // The table of rows. Rows are dragged with a private type and dropped
    // above or on a row through the handlers the pane sets.
    class Table : public QListWidget
    {
    public:
        using MimeMaker = std::function<QMimeData *(const QList<int> &rows)>;
        using DropHandler = std::function<bool(const QMimeData *data, int row, DropOperation)>;

        explicit Table(QWidget *parent = nullptr);
        void setMimeMaker(MimeMaker maker) { _mimeMaker = std::move(maker); }
        void setDropHandler(DropHandler handler) { _dropHandler = std::move(handler); }
        void setDraggingType(const QString &type) { _draggingType = type; }
        // Delete and Backspace remove the selected row; Escape deselects.
        void setDeleteHandler(std::function<void()> handler)
        {
            _deleteHandler = std::move(handler);
        }

    protected:
        QStringList mimeTypes() const override { return { _draggingType }; }
        QMimeData *mimeData(const QList<QListWidgetItem *> &items) const override;
        void startDrag(Qt::DropActions supportedActions) override;
        void dragEnterEvent(QDragEnterEvent *event) override;
        void dragMoveEvent(QDragMoveEvent *event) override;
        void dropEvent(QDropEvent *event) override;
        void keyPressEvent(QKeyEvent *event) override;

    private:
        MimeMaker _mimeMaker;
        DropHandler _dropHandler;
        std::function<void()> _deleteHandler;
        QString _draggingType;
    };

    explicit KPLegendFramedView(QWidget *parent = nullptr);
    ~KPLegendFramedView() override;

    QNColoredView *headerView() const { return _headerView; }
    QNColoredView *footerView() const { return _footerView; }
    Table *table() const { return _table; }
    QToolButton *hideButton() const { return _hideButton; }
    QComboBox *typeButton() const { return _typeButton; }
    QToolButton *addButton() const { return _addButton; }
    QToolButton *deleteButton() const { return _deleteButton; }
    QToolButton *upButton() const { return _upButton; }
    QToolButton *downButton() const { return _downButton; }

    // Places the strips and the table for a content of width by height:
    // the editing strip at the bottom, the title strip at the top.
    void layoutContent(int width, int tableHeight);
    // Shows or takes away the editing strip and the hide button.
    void setEditingControlsShown(bool shown);

Q_SIGNALS:
    void pointerEntered();
    void pointerExited();
    // A press on the title strip (not on its button), a drag and the
    // release, in the parent window's coordinates.
    void titlePressed(QPoint inParent);
    void titleDragged(QPoint inParent);
    void titleReleased();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QNColoredView *_headerView = nullptr;
    QLabel *_titleLabel = nullptr;
    QToolButton *_hideButton = nullptr;
    Table *_table = nullptr;
    QNColoredView *_footerView = nullptr;
    QComboBox *_typeButton = nullptr;
    QToolButton *_addButton = nullptr;
    QToolButton *_deleteButton = nullptr;
    QToolButton *_upButton = nullptr;
    QToolButton *_downButton = nullptr;
    bool _pressedOnTitle = false;
};
