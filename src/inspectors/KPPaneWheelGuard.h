#pragma once

#include <QObject>

class QWidget;

// Pop-ups and spin boxes of the panes take the wheel only while they have
// the keyboard: a wheel turned to scroll the sidebar would otherwise change
// whatever control passes under the pointer (the numbering scheme of the
// Document pane, a font size). Unfocused, they leave the wheel to the
// scroll view around them, and a turn of the wheel never gives them the
// keyboard.
//
//     KPPaneWheelGuard::guard(sidebarScrollArea);
//
// One filter on the application serves every guarded host (the sidebar,
// the floating panels), so the controls a pane adds later are covered too.
// Main thread only.
class KPPaneWheelGuard : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPPaneWheelGuard)

public:
    // The controls inside the host follow the rule from now on.
    static void guard(QWidget *host);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit KPPaneWheelGuard(QObject *parent);
    static bool isGuarded(const QWidget *control);
};
