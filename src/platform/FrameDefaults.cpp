/*
 * Stores a rectangle as four decimal numbers in one defaults string and reads it back.
 */
#include "platform/FrameDefaults.h"

#include "platform/UserDefaults.h"

namespace platform {

void saveFrameUsingName(UserDefaults &defaults, const QString &name, const QRect &frame)
{
    defaults.setString(name,
        QStringLiteral("%1 %2 %3 %4")
            .arg(frame.x())
            .arg(frame.y())
            .arg(frame.width())
            .arg(frame.height()));
}

QRect frameUsingName(const UserDefaults &defaults, const QString &name)
{
    const QStringList parts = defaults.string(name).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Any other number of parts gives the empty rectangle; a part that is no number reads as 0.
    if (parts.size() != 4)
        return {};
    return QRect(parts[0].toInt(), parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
}

} // namespace platform
