/*
 * Keeps a scroll area level with another by listening to the other's vertical scroll bar and
 * moving its own, allowing for the headers their viewports report. The connection and the guarded
 * pointer are set and dropped together.
 */
#include "widgets/QNSynchroScrollView.h"

#include <QScrollBar>
#include <cmath>

double scrollCorrection(const QAbstractScrollArea *area)
{
    const auto *correcting
        = area ? dynamic_cast<const NSClipViewSyncScroll *>(area->viewport()) : nullptr;
    return correcting ? correcting->scrollCorrection() : 0;
}

QNSynchroScrollView::QNSynchroScrollView(QWidget *parent)
    : QScrollArea(parent)
{
}

QNSynchroScrollView::~QNSynchroScrollView()
{
    stopSynchronizing();
}

void QNSynchroScrollView::setSynchronizedScrollView(QAbstractScrollArea *view)
{
    // Dropping the earlier connection first keeps a replaced view from still driving this one.
    stopSynchronizing();
    _synchronizedScrollView = view;
    if (!view)
        return;
    _connection = connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this,
        &QNSynchroScrollView::synchronizedViewContentBoundsDidChange);
}

void QNSynchroScrollView::stopSynchronizing()
{
    if (_connection)
        disconnect(_connection);
    _connection = {};
    _synchronizedScrollView = nullptr;
}

void QNSynchroScrollView::synchronizedViewContentBoundsDidChange()
{
    if (!_synchronizedScrollView)
        return;
    // With the other view at 100 under a 40-high header and no header here, the target is 100 + 0
    // - 40 = 60.
    const double y = _synchronizedScrollView->verticalScrollBar()->value() + scrollCorrection(this)
        - scrollCorrection(_synchronizedScrollView);
    const int target = int(std::lround(y));
    if (verticalScrollBar()->value() != target)
        verticalScrollBar()->setValue(target);
}
