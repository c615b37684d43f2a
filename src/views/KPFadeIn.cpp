/*
 * Animates a widget's opacity between 0 and 1. Both directions get their animation from one
 * helper, which picks what to animate, and connect the clean-up to its finished signal before
 * starting it. A null widget is ignored.
 */
#include "views/KPFadeIn.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

namespace {

QPropertyAnimation *opacityFade(QWidget *widget, double from, double to, int milliseconds)
{
    QObject *target = widget;
    QByteArray property = QByteArrayLiteral("windowOpacity");
    if (!widget->isWindow()) {
        // Window opacity works only on top-level widgets, so a child fades through an effect. The
        // widget owns it, and setting it deletes any effect already there.
        auto *effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(from);
        widget->setGraphicsEffect(effect);
        target = effect;
        property = QByteArrayLiteral("opacity");
    } else {
        widget->setWindowOpacity(from);
    }
    auto *fade = new QPropertyAnimation(target, property, widget);
    fade->setDuration(milliseconds);
    fade->setStartValue(from);
    fade->setEndValue(to);
    return fade;
}

// An effect left on a widget costs every later repaint.
void dropOpacityEffect(QWidget *widget)
{
    if (widget && !widget->isWindow())
        widget->setGraphicsEffect(nullptr);
}

} // namespace

void KPFadeIn(QWidget *widget, int milliseconds)
{
    if (!widget)
        return;
    QPropertyAnimation *fade = opacityFade(widget, 0.0, 1.0, milliseconds);
    widget->show();
    QObject::connect(fade, &QPropertyAnimation::finished, widget,
        [shown = QPointer<QWidget>(widget)] { dropOpacityEffect(shown); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QPropertyAnimation *KPFadeOut(QWidget *widget, int milliseconds)
{
    if (!widget)
        return nullptr;
    QPropertyAnimation *fade = opacityFade(widget, 1.0, 0.0, milliseconds);
    QObject::connect(
        fade, &QPropertyAnimation::finished, widget, [faded = QPointer<QWidget>(widget)] {
            if (!faded)
                return;
            faded->hide();
            // Restored only after hiding, so the window does not flash back at full opacity.
            if (faded->isWindow())
                faded->setWindowOpacity(1.0);
            dropOpacityEffect(faded);
        });
    // The animation deletes itself once stopped, so the returned pointer must not be used after
    // that.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
    return fade;
}
