/*
 * Adds a citations title and button below the rows inherited from the reference cell.
 * cellSizeForBounds reserves the height and placeCitationsRow fills it, both measuring through
 * citationsRowSize, so the two have to stay in step. Browsing from a linked connection goes to the
 * target pane by method name; other objects keep the inherited browsing.
 */
#include "inspectors/KPObjectItemCellView.h"

#include "inspectors/KPObjectPanels.h"
#include "model/KPReferenceNode.h"

#include <QEvent>
#include <QResizeEvent>

using KPObjectPanels::localized;

namespace {

// Under the cell's own rows, at the x they start at.
constexpr int rowLeft = 12;
constexpr int rowGap = 4;

} // namespace

KPObjectItemCellView::KPObjectItemCellView(QWidget *parent)
    : KPReferenceInfoCell(parent)
    , _citationsButton(new QPushButton(this))
    , _citationsTitle(new QLabel(localized("Citations:"), this))
{
    setNewLook(true);
}

QSize KPObjectItemCellView::citationsRowSize() const
{
    const QSize title = _citationsTitle->sizeHint();
    const QSize button = _citationsButton->sizeHint();
    // A title of 60 by 16 and a button of 40 by 24 give 60 + 4 + 40 = 104 by 24.
    return QSize(title.width() + rowGap + button.width(), std::max(title.height(), button.height()));
}

QSizeF KPObjectItemCellView::cellSizeForBounds(const QRectF &rect)
{
    const QSizeF cell = KPReferenceInfoCell::cellSizeForBounds(rect);
    return QSizeF(cell.width(), cell.height() + citationsRowSize().height() + rowGap);
}

bool KPObjectItemCellView::event(QEvent *event)
{
    const bool handled = KPReferenceInfoCell::event(event);
    // The button's title (a count or "Add") changes its width; the rows
    // start at an x of the list view.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Move)
        placeCitationsRow();
    return handled;
}

void KPObjectItemCellView::resizeEvent(QResizeEvent *event)
{
    KPReferenceInfoCell::resizeEvent(event);
    placeCitationsRow();
}

void KPObjectItemCellView::placeCitationsRow()
{
    const QRectF frame(geometry());
    // The base class is named because this class's override would count the citations row too and
    // push the row below the cell.
    const int top = int(KPReferenceInfoCell::cellSizeForBounds(frame).height());
    const QSize row = citationsRowSize();
    // Turns the list view's x into the cell's own: a cell at x 5 gets 12 - 5 = 7, which is 12 in
    // the list.
    const int left = rowLeft - geometry().x();
    const QSize title = _citationsTitle->sizeHint();
    _citationsTitle->setGeometry(left, top + (row.height() - title.height()) / 2, title.width(),
        title.height());
    _citationsButton->setGeometry(left + title.width() + rowGap, top,
        _citationsButton->sizeHint().width(), row.height());
}

void KPObjectItemCellView::browsePath(QObject *sender)
{
    KPReferenceNode *object = node();
    QObject *pane = target();
    if (object && pane && object->isConnection()
        && object->subtype() == KPReferenceNode::SubtypeLinkedConnection) {
        // On one thread this call returns after the pane has finished, so the notice below follows
        // the choice of a document.
        QMetaObject::invokeMethod(pane, "pathConnectionAction", Q_ARG(QObject *, sender));
        // The document is the related link's file, which tells no notice
        // of the connection.
        notifiedOfReferenceNodeChange(object, QString());
        return;
    }
    KPReferenceInfoCell::browsePath(sender);
}
