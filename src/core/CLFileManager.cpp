/*
 * Answers path questions and performs copies, removals and listings through POSIX calls. A path is
 * first turned into plain bytes by systemPath(), whose empty result stands for an unusable path
 * and makes the predicates answer false before a system call is made. Queries follow links through
 * stat(), while removal uses lstat() so that it acts on the link itself. Listings come from
 * directoryContentsAtPath(), and the recursive walk builds on it while tracking the directories it
 * is currently inside. Copying goes through CLFileHandle and can therefore raise, unlike the
 * predicates.
 */
#include "core/CLFileManager.h"

#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLDirectoryEnumerator.h"
#include "core/CLFileHandle.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableData.h"
#include "core/CLString.h"

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

CLStringConst kPathSeparator = { "/", 0, nullptr };
CLStringConst CLFileTypeDirectory = { "CLFileTypeDirectory", 0, nullptr };
CLStringConst CLFileTypeRegular = { "CLFileTypeRegular", 0, nullptr };

namespace {
namespace filemanagerdetail {

    // The path's bytes for the system calls made here, without an autoreleased
    // buffer, so that internal calls work on threads without pools.
    std::string systemPath(cl_string path)
    {
        // Null and empty paths both become an empty string, so callers need one test for either.
        if (path.isNull())
            return {};
        const char *text = path.cstr();
        return text ? std::string(text) : std::string();
    }

    // The file a path names, as the file system knows it (device, inode);
    // none when there is nothing there. Links are followed.
    std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::string &path)
    {
        struct stat status
        {
        };
        if (path.empty() || stat(path.c_str(), &status) != 0)
            return std::nullopt;
        return std::pair<dev_t, ino_t>(status.st_dev, status.st_ino);
    }

    // Links to directories are followed, but never into a directory that is
    // already one of the walk's ancestors: two links back to the top would
    // otherwise double the walk at every level.
    void addSubpaths(CLFileManager *manager, CLString *path,
        std::vector<std::pair<dev_t, ino_t>> &ancestors, CLMutableArray *result)
    {
        // A null listing (not a directory, or not readable) ends this branch without failing the
        // whole walk.
        CLArray *names = manager->directoryContentsAtPath(path);
        if (!names)
            return;
        for (size_t i = 0, count = names->count(); i < count; ++i) {
            CLString *full
                = path->stringByAppendingPathComponent(static_cast<CLString *>(names->objectAtIndex(i)));
            struct stat status
            {
            };
            const std::string cpath = systemPath(full);
            // stat() follows links, so a link whose target is gone is left out of the result.
            if (cpath.empty() || stat(cpath.c_str(), &status) != 0)
                continue;
            // The entry is recorded before the ancestor test: a link back to an ancestor is listed
            // but not entered.
            result->addObject(full);
            if (!S_ISDIR(status.st_mode))
                continue;
            const std::pair<dev_t, ino_t> identity(status.st_dev, status.st_ino);
            if (std::find(ancestors.begin(), ancestors.end(), identity) != ancestors.end())
                continue;
            ancestors.push_back(identity);
            addSubpaths(manager, full, ancestors, result);
            // Popping limits the test to the current chain. Two sibling links to one directory are
            // therefore both walked, while a link inside that directory back to itself is not.
            ancestors.pop_back();
        }
    }

} // namespace filemanagerdetail
} // namespace

// Steps from lead byte to lead byte, taking the sequence width from the lead. For C3 A9 the lead
// gives width 2 and A9 passes as a continuation byte, so i moves on by 2. Empty input is valid.
bool clIsValidUTF8(const char *text, size_t length)
{
    const auto *bytes = reinterpret_cast<const unsigned char *>(text);
    size_t i = 0;
    while (i < length) {
        const unsigned char lead = bytes[i];
        size_t width = 0;
        if (lead < 0x80)
            width = 1;
        else if ((lead & 0xE0) == 0xC0 && lead >= 0xC2)
            width = 2;
        else if ((lead & 0xF0) == 0xE0)
            width = 3;
        else if ((lead & 0xF8) == 0xF0 && lead <= 0xF4)
            width = 4;
        else
            return false;
        // Refuses a sequence cut off by the end, such as a final lone C3, before the loop below
        // could read past length.
        if (i + width > length)
            return false;
        for (size_t k = 1; k < width; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += width;
    }
    return true;
}

namespace {
namespace filemanagerdetail {

    bool hasHighBytes(const unsigned char *bytes, size_t length)
    {
        for (size_t i = 0; i < length; ++i) {
            if (bytes[i] >= 0x80)
                return true;
        }
        return false;
    }

} // namespace filemanagerdetail
} // namespace

CLFileManager *CLFileManager::defaultManager()
{
    static CLFileManager *const manager = new CLFileManager();
    return manager;
}

CLString *CLFileManager::currentDirectoryPath()
{
    char buffer[1024];
    // getcwd() gets 1023 bytes including the terminating zero, so a directory path longer than
    // 1022 bytes fails and yields null.
    if (!getcwd(buffer, sizeof buffer - 1))
        return nullptr;
    return stringWithFileSystemRepresentationLength(buffer, strlen(buffer));
}

// The working directory belongs to the whole process, so a change affects relative paths on other
// threads too.
bool CLFileManager::changeCurrentDirectoryPath(cl_string path)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    return !cpath.empty() && chdir(cpath.c_str()) == 0;
}

bool CLFileManager::fileExistsAtPath(cl_string path)
{
    return fileExistsAtPathIsDirectory(path, nullptr);
}

bool CLFileManager::fileExistsAtPathIsDirectory(cl_string path, bool *isDirectory)
{
    // Cleared first, so the flag is defined even when the path is missing and the method returns
    // false.
    if (isDirectory)
        *isDirectory = false;
    const std::string cpath = filemanagerdetail::systemPath(path);
    struct stat status
    {
    };
    if (cpath.empty() || stat(cpath.c_str(), &status) != 0)
        return false;
    if (isDirectory)
        *isDirectory = S_ISDIR(status.st_mode);
    return true;
}

bool CLFileManager::isReadableFileAtPath(cl_string path)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    // access() checks with the process's real user and group ids, not the effective ones.
    return !cpath.empty() && access(cpath.c_str(), R_OK) == 0;
}

bool CLFileManager::isWritableFileAtPath(cl_string path)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    return !cpath.empty() && access(cpath.c_str(), W_OK) == 0;
}

bool CLFileManager::isExecutableFileAtPath(cl_string path)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    return !cpath.empty() && access(cpath.c_str(), X_OK) == 0;
}

// Removing a name changes its directory, not the file, so the permissions of the parent are what
// count. "a/b.txt" asks about "a", "/b.txt" about "/", and a bare "b.txt" about ".".
bool CLFileManager::isDeletableFileAtPath(cl_string path)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    if (cpath.empty())
        return false;
    const size_t slash = cpath.rfind('/');
    const std::string parent = slash == std::string::npos ? std::string(".")
        : slash == 0                                      ? std::string("/")
                                                          : cpath.substr(0, slash);
    return access(parent.c_str(), W_OK | X_OK) == 0;
}

CLString *CLFileManager::displayNameAtPath(cl_string path)
{
    CLString *string = path.clString();
    return string ? string->lastPathComponent() : nullptr;
}

bool CLFileManager::contentsEqualAtPathAndPath(cl_string path1, cl_string path2)
{
    if (filemanagerdetail::systemPath(path1) == filemanagerdetail::systemPath(path2))
        return true;
    CL_NOT_IMPLEMENTED();
    return false;
}

bool CLFileManager::copyPathToPathHandler(
    cl_string source, cl_string destination, CLCopyLinkMoveHandler *)
{
    // Opened before the destination is touched: a source that cannot be opened raises here and
    // leaves the destination as it was.
    CLFileHandle *input = CLFileHandle::fileHandleForReadingAtPath(source);
    if (fileExistsAtPath(destination) && !isWritableFileAtPath(destination)) {
        input->closeFile();
        return false;
    }
    // Opening the destination for writing empties it: when it is the source
    // itself (the same path, a link or a hard link to it) that would erase
    // the very bytes to be copied. The copy is already in place.
    const auto from = filemanagerdetail::fileIdentity(filemanagerdetail::systemPath(source));
    // The test of from matters because two missing files both give nullopt, which would compare
    // equal.
    if (from && from == filemanagerdetail::fileIdentity(filemanagerdetail::systemPath(destination))) {
        input->closeFile();
        return true;
    }
    CLFileHandle *output = CLFileHandle::fileHandleForWritingAtPath(destination);
    const uint64_t size = input->seekToEndOfFile();
    constexpr uint64_t chunkLimit = 4194304;
    // The buffer is the file size or 4194304 bytes, whichever is smaller. A file of 10485760 bytes
    // takes two full chunks and a rest of 2097152; one of 1000 bytes takes a single chunk of 1000
    // and no rest.
    const uint64_t chunk = size >= chunkLimit ? chunkLimit : size;
    std::vector<unsigned char> buffer(chunk);
    input->seekToFileOffset(0);
    // An empty source gives a chunk of 0, which must not reach the division; the copy is then the
    // empty file that opening created.
    if (chunk > 0) {
        for (uint64_t i = 0; i < size / chunk; ++i) {
            // Raises if the source has become shorter than the size measured above, rather than
            // writing stale buffer bytes.
            input->readBytesLength(buffer.data(), chunk);
            output->writeBytesLength(buffer.data(), chunk);
        }
        if (const uint64_t rest = size % chunk) {
            input->readBytesLength(buffer.data(), rest);
            output->writeBytesLength(buffer.data(), rest);
        }
    }
    input->closeFile();
    output->closeFile();
    return true;
}

bool CLFileManager::removeTree(const char *path)
{
    // lstat, not stat: a link to a directory is removed as a link, never
    // followed into the directory it names.
    struct stat status
    {
    };
    if (lstat(path, &status) != 0)
        return false;
    bool removedAll = true;
    if (S_ISDIR(status.st_mode)) {
        // Names are gathered and the directory closed before anything is removed. Deleting during
        // readdir() could upset the iteration, and recursing with it open would hold one
        // descriptor per level.
        std::vector<std::string> names;
        if (DIR *directory = opendir(path)) {
            while (const dirent *entry = readdir(directory)) {
                if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                    names.emplace_back(entry->d_name);
            }
            closedir(directory);
        }
        std::string base(path);
        if (base.empty() || base.back() != '/')
            base += '/';
        for (const std::string &name : names)
            removedAll = removeTree((base + name).c_str()) && removedAll;
    }
    // remove() deletes files, links and empty directories, so a directory that still holds
    // something fails here.
    return remove(path) == 0 && removedAll;
}

bool CLFileManager::removeFileAtPathHandler(cl_string path, CLCopyLinkMoveHandler *)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    struct stat status
    {
    };
    // lstat() lets a link with a missing target be removed; with stat() it would count as absent.
    if (cpath.empty() || lstat(cpath.c_str(), &status) != 0)
        return false;
    return removeTree(cpath.c_str());
}

// Returns null for a missing, unreadable or non-directory path, and an empty array for an empty
// directory. Callers join the entries onto the path themselves.
CLArray *CLFileManager::directoryContentsAtPath(cl_string path)
{
    bool isDirectory = false;
    if (!fileExistsAtPathIsDirectory(path, &isDirectory) || !isDirectory
        || !isReadableFileAtPath(path))
        return nullptr;
    CLDirectoryEnumerator *enumerator = CLDirectoryEnumerator::alloc()->initWithPath(path);
    enumerator->skipDescendents();
    CLMutableArray *names = CLMutableArray::arrayWithCapacity(128);
    while (CLObject *name = enumerator->nextObject())
        names->addObject(name);
    enumerator->release();
    return names;
}

CLDirectoryEnumerator *CLFileManager::enumeratorAtPath(cl_string path)
{
    return CLDirectoryEnumerator::alloc()->initWithPath(path)->autorelease();
}

CLArray *CLFileManager::subpathsAtPath(cl_string path)
{
    CLMutableArray *result = CLMutableArray::arrayWithCapacity(0);
    std::vector<std::pair<dev_t, ino_t>> ancestors;
    // The starting directory counts as an ancestor too, so a link back to it does not restart the
    // walk.
    if (const auto top = filemanagerdetail::fileIdentity(filemanagerdetail::systemPath(path)))
        ancestors.push_back(*top);
    filemanagerdetail::addSubpaths(this, path.clString(), ancestors, result);
    return result;
}

// Makes one level: a missing parent gives false. The mode 0777 is narrowed by the process umask.
bool CLFileManager::createDirectoryAtPathAttributes(cl_string path, CLDictionary *)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    if (cpath.empty())
        return false;
    if (mkdir(cpath.c_str(), 0777) == 0)
        return true;
    // Writers create directories that may exist already: that is success.
    struct stat status
    {
    };
    // errno is tested first because the stat() call after it may overwrite it. A regular file of
    // that name still gives false.
    return errno == EEXIST && stat(cpath.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

CLData *CLFileManager::contentsAtPath(cl_string path)
{
    return CLData::dataWithContentsOfFile(path);
}

const char *CLFileManager::fileSystemRepresentationWithPath(cl_string path)
{
    const std::string cpath = filemanagerdetail::systemPath(path);
    if (cpath.empty())
        return "";
    CLMutableData *buffer
        = CLMutableData::alloc()->initWithBytesLength(cpath.c_str(), cpath.size() + 1);
    buffer->autorelease();
    return static_cast<const char *>(buffer->bytes());
}

std::wstring CLFileManager::fileSystemRepresentationWithPathUnicode(cl_string path)
{
    if (filemanagerdetail::systemPath(path).empty())
        return {};
    CL_ASSERT_FAIL("TODO");
    return {};
}

CLString *CLFileManager::stringWithFileSystemRepresentationLength(const char *bytes, size_t length)
{
    // File names are bytes; names outside ASCII are UTF-8 on this system and
    // become UTF-8 strings, so that later conversions never re-encode them.
    const auto *data = reinterpret_cast<const unsigned char *>(bytes);
    // The bytes C3 A9 make a UTF-8 string; a lone E9 is not valid UTF-8 and goes through the C
    // string conversion below, as plain ASCII does.
    if (filemanagerdetail::hasHighBytes(data, length) && clIsValidUTF8(bytes, length))
        return CLString::stringWithUTF8StringLength(bytes, length);
    return CLString::stringWithCStringLength(bytes, length);
}

CLDictionary *CLFileManager::fileAttributesAtPathTraverseLink(cl_string, bool)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

bool CLFileManager::changeFileAttributesAtPath(CLDictionary *, cl_string)
{
    CL_NOT_IMPLEMENTED();
    return false;
}

bool CLFileManager::linkPathToPathHandler(cl_string, cl_string, CLCopyLinkMoveHandler *)
{
    CL_NOT_IMPLEMENTED();
    return false;
}

bool CLFileManager::movePathToPathHandler(cl_string, cl_string, CLCopyLinkMoveHandler *)
{
    CL_NOT_IMPLEMENTED();
    return false;
}

bool CLFileManager::createFileAtPathContentsAttributes(cl_string, CLData *, CLDictionary *)
{
    CL_NOT_IMPLEMENTED();
    return false;
}

CLString *CLFileManager::pathContentOfSymbolicLinkAtPath(cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

bool CLFileManager::createSymbolicLinkAtPathPathContent(cl_string, cl_string)
{
    CL_NOT_IMPLEMENTED();
    return false;
}

CLDictionary *CLFileManager::fileSystemAttributesAtPath(cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLArray *CLFileManager::componentsToDisplayForPath(cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}
