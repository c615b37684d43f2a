#pragma once

class QPropertyAnimation;
class QWidget;

// Shows a widget by fading it in over the duration: a window through its
// opacity, a child widget through an opacity effect that goes again when
// the fade is done.
void KPFadeIn(QWidget *widget, int milliseconds = 200);
// Fades a shown widget out the same way and hides it at the end, leaving it
// opaque for its next showing. The fade belongs to the widget; stopping it
// leaves the widget shown.
QPropertyAnimation *KPFadeOut(QWidget *widget, int milliseconds = 200);
