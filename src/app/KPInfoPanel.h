#pragma once

#include <QWidget>

// A window of the program's own that shows information from the maker (the
// service-pack page). The shell only opens it; the layer with a web engine
// makes it (KPAppController::setInfoPanelMaker).
class KPInfoPanel : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    // Centres the window on its screen and shows it in front.
    virtual void openPanel() = 0;

    // What opening a panel does for any window of the shell.
    static void showCentred(QWidget *window);
};
