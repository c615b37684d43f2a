#pragma once

class QByteArray;
class QFileDevice;
class QSaveFile;
class QString;

namespace platform {

// Commits what was written to the file, or nothing.
//
// Small writes wait in the file's buffer, so a full disk or a file size limit
// shows only when the buffer is flushed. QSaveFile's commit flushes, but puts
// the new file in place whatever that flush answered: the old file is then
// replaced by a short or empty one and the commit reports success. Flushing
// first keeps the old file whenever the new bytes did not all reach the disk;
// the uncommitted file is discarded with the QSaveFile, and its errorString
// says why.
bool commitSaveFile(QSaveFile &file);

// Writes all the bytes to the open file and flushes them. When the disk took
// fewer, answers false and, when asked, the reason in the user's words: a
// disk that is full says so, where the device itself may report no error at
// all for a short write ("Unknown error").
//
//     QString reason;
//     if (!platform::writeWholeFile(file, bytes, &reason)) ...
bool writeWholeFile(QFileDevice &file, const QByteArray &bytes, QString *reason);

// The reason a write to the file failed, from the system's error number
// (errno right after the failing call) and the device's own error.
QString writeFailureReason(const QFileDevice &file, int systemError);

} // namespace platform
