#include "core/CLDirectoryEnumerator.h"

#include "core/CLCheck.h"
#include "core/CLFileManager.h"
#include "core/CLString.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

// The open directory and its current entry. Paths are held in strings, so
// that deep trees never overrun a fixed buffer.
struct _CLDirEntry
{
    DIR *directory = nullptr;
    const dirent *entry = nullptr;
    struct stat status
    {
    };
    std::string directoryPath;
    std::string fullPath;
    const char *name = nullptr;
};

namespace {
namespace direnumdetail {

    // 0 on success; an errno otherwise. Lack of permission is no error: the
    // record keeps no stream and yields nothing.
    int findOpen(const std::string &path, _CLDirEntry *record)
    {
        record->directory = opendir(path.c_str());
        if (!record->directory)
            return errno == EACCES ? 0 : errno;
        record->directoryPath = path;
        return 0;
    }

    std::string joinPath(const std::string &directory, const char *name)
    {
        std::string full = directory;
        if (full.empty() || full.back() != '/')
            full += '/';
        return full + name;
    }

    int findNext(_CLDirEntry *record)
    {
        record->name = nullptr;
        if (!record->directory)
            return 0;
        while (const dirent *entry = readdir(record->directory)) {
            if (entry->d_type != DT_DIR && entry->d_type != DT_REG && entry->d_type != DT_LNK)
                continue;
            record->entry = entry;
            record->fullPath = joinPath(record->directoryPath, entry->d_name);
            record->status = {};
            if (lstat(record->fullPath.c_str(), &record->status) != 0 && errno != EACCES)
                return errno;
            record->name = entry->d_name;
            return 0;
        }
        return 0;
    }

} // namespace direnumdetail
} // namespace

CLDirectoryEnumerator *CLDirectoryEnumerator::alloc()
{
    return new CLDirectoryEnumerator();
}

CLDirectoryEnumerator *CLDirectoryEnumerator::init()
{
    CLObject::init();
    return this;
}

CLDirectoryEnumerator *CLDirectoryEnumerator::autorelease()
{
    CLObject::autorelease();
    return this;
}

CLDirectoryEnumerator *CLDirectoryEnumerator::initWithPath(cl_string path)
{
    CL_PARAM_CHECK_TEXT(
        _dirEntry == nullptr && _fullpath == nullptr, "_dirEntry==NULL && _fullpath == NULL");
    _dirEntry = new _CLDirEntry();
    _fullpath = path.isNull() ? nullptr : path.clString()->retain();
    std::string cpath = path.isNull() || !path.cstr() ? std::string() : std::string(path.cstr());
    if (cpath.empty() || direnumdetail::findOpen(cpath, _dirEntry) != 0)
        finish();
    return this;
}

void CLDirectoryEnumerator::finish()
{
    if (_dirEntry) {
        if (_dirEntry->directory)
            closedir(_dirEntry->directory);
        delete _dirEntry;
        _dirEntry = nullptr;
    }
}

CLObject *CLDirectoryEnumerator::nextObject()
{
    while (_dirEntry) {
        if (direnumdetail::findNext(_dirEntry) != 0 || !_dirEntry->name) {
            finish();
            return nullptr;
        }
        const char *name = _dirEntry->name;
        if (strcmp(name, ".") != 0 && strcmp(name, "..") != 0)
            return CLFileManager::defaultManager()->stringWithFileSystemRepresentationLength(
                name, strlen(name));
    }
    return nullptr;
}

void CLDirectoryEnumerator::skipDescendents()
{
    _skipDescendents = true;
}

CLDictionary *CLDirectoryEnumerator::fileAttributes()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLDictionary *CLDirectoryEnumerator::directoryAttributes()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void CLDirectoryEnumerator::dealloc()
{
    if (_fullpath) {
        _fullpath->release();
        _fullpath = nullptr;
    }
    finish();
    CLEnumerator::dealloc();
}
