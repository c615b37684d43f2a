#pragma once

#include <QString>

// Modal alerts that answer which button was pressed: 1 for the first
// (default) button, 0 for the second and -1 for the third. Titles are given
// most important first; a null title ends the list, so a second or third
// title after a null first one is not shown. With no title at all the alert
// shows a default button of its own and answers
// platform::AlertPresenter::FirstButtonReturn (1000).
//
// The texts are shown as given (they are not formats); either may be null.
// Main thread only: the alert runs a modal loop.

long QNRunAlertPanel(const QString &message, const QString &informativeText,
    const QString &firstButton = {}, const QString &secondButton = {},
    const QString &thirdButton = {});

long QNRunCriticalAlertPanel(const QString &message, const QString &informativeText,
    const QString &firstButton = {}, const QString &secondButton = {},
    const QString &thirdButton = {});

long QNRunInformationalAlertPanel(const QString &message, const QString &informativeText,
    const QString &firstButton = {}, const QString &secondButton = {},
    const QString &thirdButton = {});
