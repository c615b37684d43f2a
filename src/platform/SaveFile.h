#pragma once

class QSaveFile;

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

} // namespace platform
