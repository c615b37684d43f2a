/*
 * Flushes files explicitly so that a failed write shows, and turns the cause of the failure into a
 * short phrase for the user.
 */
#include "platform/SaveFile.h"

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cerrno>

namespace platform {

bool commitSaveFile(QSaveFile &file)
{
    return file.flush() && file.commit();
}

bool writeWholeFile(QFileDevice &file, const QByteArray &bytes, QString *reason)
{
    // A number left by some earlier call would otherwise be reported as the cause of this failure.
    errno = 0;
    if (file.write(bytes) == bytes.size() && file.flush())
        return true;
    // Saved at once, since the calls that follow may change errno.
    const int systemError = errno;
    if (reason)
        *reason = writeFailureReason(file, systemError);
    return false;
}

QString writeFailureReason(const QFileDevice &file, int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EFBIG:
        return QStringLiteral("the file would be larger than this user may write");
    default:
        break;
    }
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (systemError != 0)
        return qt_error_string(systemError);
    return QStringLiteral("not all data could be written");
}

} // namespace platform
