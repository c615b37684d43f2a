/*
 * Sets the frameless flags and the translucency at construction, before a native window exists.
 */
#include "widgets/QNBorderlessWindow.h"

QNBorderlessWindow::QNBorderlessWindow(QWidget *parent, Qt::WindowFlags)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setWindowOpacity(1.0);
}
