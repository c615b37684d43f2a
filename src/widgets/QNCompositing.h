#pragma once

#include <optional>

// Whether the desktop composites windows: only then do the transparent
// pixels of a window show what lies beneath it. Without a compositor (a
// plain X11 window manager) they show black, so shaped windows such as the
// popover cut their shape with a mask instead.
namespace QNCompositing {

bool isActive();
// Tests answer for the display; an empty answer asks the display again.
void setAnswer(std::optional<bool> answer);

} // namespace QNCompositing
