#include "inspectors/KPPaneWheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace panewheelguarddetail {
const char *const hostProperty = "KPPaneWheelGuardHost";

bool takesWheelSteps(const QObject *object)
{
    return qobject_cast<const QComboBox *>(object)
        || qobject_cast<const QAbstractSpinBox *>(object);
}
} // namespace panewheelguarddetail

KPPaneWheelGuard::KPPaneWheelGuard(QObject *parent)
    : QObject(parent)
{
}

void KPPaneWheelGuard::guard(QWidget *host)
{
    if (!host)
        return;
    host->setProperty(panewheelguarddetail::hostProperty, true);
    static QPointer<KPPaneWheelGuard> installed;
    if (!installed && QCoreApplication::instance()) {
        installed = new KPPaneWheelGuard(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(installed);
    }
}

bool KPPaneWheelGuard::isGuarded(const QWidget *control)
{
    for (const QWidget *up = control->parentWidget(); up; up = up->parentWidget()) {
        if (up->property(panewheelguarddetail::hostProperty).toBool())
            return true;
        if (up->isWindow())
            return false;
    }
    return false;
}

bool KPPaneWheelGuard::eventFilter(QObject *watched, QEvent *event)
{
    using namespace panewheelguarddetail;
    const QEvent::Type type = event->type();
    if ((type != QEvent::Wheel && type != QEvent::Show) || !takesWheelSteps(watched))
        return false;
    auto *control = static_cast<QWidget *>(watched);
    if (!isGuarded(control))
        return false;
    if (type == QEvent::Show) {
        // Qt gives these the keyboard on a turn of the wheel, before any
        // filter sees it; shown in a pane they take it from clicks and Tab.
        if (control->focusPolicy() == Qt::WheelFocus)
            control->setFocusPolicy(Qt::StrongFocus);
        return false;
    }
    if (control->hasFocus())
        return false;
    // Ignored, the wheel goes on to the parents: the scroll view scrolls.
    event->ignore();
    return true;
}
