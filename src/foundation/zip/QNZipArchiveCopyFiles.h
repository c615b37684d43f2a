#pragma once

#include <QString>
#include <memory>

class QNZipArchive;

// Copying a zip container's entries out to a folder or into another archive.
namespace QNZipArchiveCopyFiles {

// Unpacks every entry below folder: folder entries become directories, the
// folders a file's path needs are made whether or not the archive has records
// for them, files are written without atomic replacement; failures are
// skipped. Entries that would land outside folder (absolute names, "..",
// symbolic links, paths through links already in the folder) and damaged
// entries are refused with a warning.
void copyFilesToFolder(const QNZipArchive &archive, const QString &folder);

// Puts every file entry with contents into target; damaged entries are left
// out with a warning.
void copyFilesToArchive(const QNZipArchive &archive, QNZipArchive &target);

// True when a file entry has a stored or uncompressed size of 0.
bool hasEmptyFiles(const QNZipArchive &archive);

// Null when archive has no empty files (it is clean as it is); otherwise a new
// archive, with archive's compression level, holding its non-empty files.
std::unique_ptr<QNZipArchive> cleanArchive(const QNZipArchive &archive);

} // namespace QNZipArchiveCopyFiles
