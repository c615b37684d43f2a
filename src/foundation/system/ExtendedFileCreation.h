#pragma once

#include <QString>

// Folder trees. Failures are reported by the result only. Symbolic links
// are copied and removed as links: the trees they point to are never
// entered. Safe from any thread.
namespace ExtendedFileCreation {

// Creates every missing folder along the path. True when all are there at
// the end (an existing file along the way counts as present) and for a path
// without components.
bool createPathComponentsForPath(const QString &path);

// Copies a file, or a folder with everything in it, to the destination. An
// existing destination folder receives the entries; an entry that already
// exists there fails the copy. False when the source is missing.
bool recursiveCopyPath(const QString &source, const QString &destination);

// Deletes a file, or a folder with everything in it. True when nothing is
// left, also when there was nothing.
bool recursiveRemoveFileAtPath(const QString &path);

} // namespace ExtendedFileCreation
