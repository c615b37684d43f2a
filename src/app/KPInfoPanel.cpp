/*
 * Centres a window in its screen's available area, leaving its position alone without a screen,
 * then shows and activates it.
 */
#include "app/KPInfoPanel.h"

#include <QScreen>

void KPInfoPanel::showCentred(QWidget *window)
{
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->geometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    window->show();
    window->raise();
    window->activateWindow();
}
