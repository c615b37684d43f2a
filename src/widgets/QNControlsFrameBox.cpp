/*
 * Works in two ways: setControlsEnabled() walks the widget tree and sets each widget it finds,
 * while an event filter, put on each direct child widget as it is added, tests _enabled at every
 * mouse click.
 */
#include "widgets/QNControlsFrameBox.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QMouseEvent>

QNControlsFrameBox::QNControlsFrameBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
}

void QNControlsFrameBox::setControlsEnabled(bool enabled)
{
    _enabled = enabled;
    // The box's own enabled flag stays as it is. Enabling reaches every descendant widget, also
    // one that had been disabled singly before.
    setEnabled(enabled, findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

void QNControlsFrameBox::setEnabled(bool enabled, const QList<QWidget *> &views)
{
    for (QWidget *view : views) {
        view->setEnabled(enabled);
        setEnabled(enabled, view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    }
}

void QNControlsFrameBox::childEvent(QChildEvent *event)
{
    QFrame::childEvent(event);
    // Children that are not widgets, such as layouts, get no filter.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
}

// Clicks meant for the controls stop at the box while it is disabled.
bool QNControlsFrameBox::eventFilter(QObject *watched, QEvent *event)
{
    if (!_enabled) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
