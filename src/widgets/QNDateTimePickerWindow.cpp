/*
 * Swaps views in and out of one reusable panel, hiding the previous view instead of deleting it so
 * that it can come back later.
 */
#include "widgets/QNDateTimePickerWindow.h"

QNDateTimePickerWindow::QNDateTimePickerWindow(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    resize(200, 100);
}

void QNDateTimePickerWindow::setContentView(QWidget *view)
{
    if (_content && _content != view)
        _content->hide();
    _content = view;
    if (!view)
        return;
    view->setParent(this);
    view->move(0, 0);
    view->resize(view->sizeHint());
    // setParent() hides a widget, so the view needs this explicit show().
    view->show();
    resize(view->size());
}
