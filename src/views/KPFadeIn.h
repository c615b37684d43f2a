#pragma once

class QWidget;

// Shows a widget by fading it in over the duration: a window through its
// opacity, a child widget through an opacity effect that goes again when
// the fade is done.
void KPFadeIn(QWidget *widget, int milliseconds = 200);
