#pragma once

#include <QWidget>

// A transparent top-level window without frame or title, whatever flags it
// is made with, for windows that draw their own shape. It takes the
// keyboard focus like any window.
class QNBorderlessWindow : public QWidget
{
    Q_OBJECT

public:
    explicit QNBorderlessWindow(QWidget *parent = nullptr, Qt::WindowFlags flags = {});
};
