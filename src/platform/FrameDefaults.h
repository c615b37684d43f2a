#pragma once

#include <QRect>
#include <QString>

namespace platform {

class UserDefaults;

// A window's frame kept in the user defaults under a name, as the text
// "x y width height", so that a window can come back where it was left.
void saveFrameUsingName(UserDefaults &defaults, const QString &name, const QRect &frame);
// An empty rectangle when nothing, or no frame, is stored under the name.
QRect frameUsingName(const UserDefaults &defaults, const QString &name);

} // namespace platform
