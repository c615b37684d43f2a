#include "views/KPFadeIn.h"

#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <QPropertyAnimation>
#include <QWidget>

void KPFadeIn(QWidget *widget, int milliseconds)
{
    if (!widget)
        return;
    QObject *target = widget;
    QByteArray property = QByteArrayLiteral("windowOpacity");
    if (!widget->isWindow()) {
        auto *effect = new QGraphicsOpacityEffect(widget);
        effect->setOpacity(0);
        widget->setGraphicsEffect(effect);
        target = effect;
        property = QByteArrayLiteral("opacity");
    } else {
        widget->setWindowOpacity(0);
    }
    widget->show();
    auto *fade = new QPropertyAnimation(target, property, widget);
    fade->setDuration(milliseconds);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QObject::connect(
        fade, &QPropertyAnimation::finished, widget, [shown = QPointer<QWidget>(widget)] {
            // An effect left on a widget costs every later repaint.
            if (shown && !shown->isWindow())
                shown->setGraphicsEffect(nullptr);
        });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}
