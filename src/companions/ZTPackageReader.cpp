/*
 * Opens a zip package and copies single entries out of it, looked up by name in all folders or by
 * path from the top. Both lookups list folders through childrenOf and end in readEntry, which
 * checks the sizes in the catalogue before any content is read. One of the open calls must have
 * succeeded first; otherwise lookups return Damaged. readPreview tries its names through
 * entryNamed. isLockFile works without a package and inspects an ordinary file.
 */
#include "companions/ZTPackageReader.h"

#include "core/CLArray.h"
#include "core/CLAutoreleasePoolScope.h"
#include "core/CLData.h"
#include "core/CLMutableDictionary.h"
#include "core/CLString.h"
#include "core/CLZipFileInfo.h"
#include "core/CLZipFileWrapper.h"
#include "core/XMLInputPolicy.h"
#include "core/cl_exception.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <sys/stat.h>

namespace companions {

namespace {

    std::string nameOf(CLFileWrapper *wrapper)
    {
        CLString *name = wrapper->filename();
        return name ? std::string(name->UTF8String()) : std::string();
    }

    // The children of a folder in name order, so that a choice between
    // entries never depends on the catalogue's hash order.
    std::vector<std::pair<std::string, CLFileWrapper *>> childrenOf(CLFileWrapper *folder)
    {
        std::vector<std::pair<std::string, CLFileWrapper *>> children;
        CLArray *keys = folder->fileWrappers()->allKeys();
        for (size_t i = 0; i < keys->count(); ++i) {
            auto *wrapper = static_cast<CLFileWrapper *>(
                folder->fileWrappers()->objectForKey(keys->objectAtIndex(i)));
            if (wrapper)
                children.emplace_back(nameOf(wrapper), wrapper);
        }
        // The order is by bytes, so capitals come first. If a folder has "Preview.png" and
        // "PREVIEW.PNG" and neither is an exact match, the second is met first and wins.
        std::sort(children.begin(), children.end(),
            [](const auto &a, const auto &b) { return a.first < b.first; });
        return children;
    }

    // The entry's bytes, after its catalogue record has shown they fit the caps.
    ReadStatus readEntry(
        CLFileWrapper *wrapper, const EntryLimits &limits, Entry *out, std::string *reason)
    {
        // Without a zip record there are no sizes to check, so such a wrapper is refused before
        // its contents are asked for.
        auto *zipEntry = dynamic_cast<CLZipFileWrapper *>(wrapper);
        CLZipFileInfo *info = zipEntry ? zipEntry->zipInfo() : nullptr;
        if (!info) {
            *reason = "\"" + nameOf(wrapper) + "\" is no stored entry";
            return ReadStatus::Damaged;
        }
        const uint64_t size = info->uncompressedSize();
        const uint64_t stored = info->compressedSize();
        // Data that does not compress can take slightly more room stored than inflated; the extra
        // 1024 bytes allow for that.
        if (size > limits.maximumBytes || stored > limits.maximumBytes + 1024) {
            *reason = "the entry \"" + nameOf(wrapper) + "\" is larger than "
                + std::to_string(limits.maximumBytes >> 20) + " MiB";
            return ReadStatus::Damaged;
        }
        // With 10 stored bytes and a ratio of 1100, up to 11 * 1100 = 12100 bytes pass. The size
        // test above has to come first, as it bounds stored and so keeps this product well within
        // 64 bits.
        if (size > (stored + 1) * limits.maximumRatio) {
            *reason = "the entry \"" + nameOf(wrapper) + "\" claims to inflate more than "
                + std::to_string(limits.maximumRatio) + " times";
            return ReadStatus::Damaged;
        }
        CLData *bytes = wrapper->regularFileContents();
        if (!bytes) {
            *reason = "the entry \"" + nameOf(wrapper) + "\" cannot be read";
            return ReadStatus::Damaged;
        }
        out->name = nameOf(wrapper);
        // The bytes are copied so that the Entry stays valid after the caller's autorelease pool
        // has closed.
        out->bytes.assign(static_cast<const char *>(bytes->bytes()), bytes->length());
        return ReadStatus::Found;
    }

    bool isRegularFile(const std::string &path)
    {
        struct stat status {};
        // stat follows symbolic links, so a link to a regular file counts. Folders, pipes and
        // devices do not, which keeps a later open from waiting on a pipe.
        return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    }

} // namespace

std::string lowercase(std::string text)
{
    // Only the bytes A to Z change, whatever the locale, so multi-byte UTF-8 stays intact.
    // Accented letters in different case therefore remain different.
    for (char &c : text) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return text;
}

struct Package::State
{
    // Null until an open succeeds, which is what the lookups test. The object comes from alloc, so
    // Package owns it and releases it in its destructor.
    CLZipFileWrapper *zip = nullptr;
};

Package::Package()
    : _state(new State)
{
}

Package::~Package()
{
    if (_state->zip) {
        CLAutoreleasePoolScope pool;
        _state->zip->release();
    }
    delete _state;
}

bool Package::open(const std::string &path, std::string *reason)
{
    CLAutoreleasePoolScope pool;
    if (!isRegularFile(path)) {
        *reason = "\"" + path + "\" is no readable file";
        return false;
    }
    try {
        _state->zip = CLZipFileWrapper::alloc()->initWithPath(path);
        return _state->zip != nullptr;
    } catch (const std::exception &error) {
        *reason = "\"" + path + "\" is no package: " + error.what();
    }
    // Reached only after an exception; null marks the package as not open.
    _state->zip = nullptr;
    return false;
}

bool Package::openBytes(const std::string &bytes, std::string *reason)
{
    CLAutoreleasePoolScope pool;
    try {
        _state->zip = CLZipFileWrapper::alloc()->initWithData(
            CLData::dataWithBytesLength(bytes.data(), bytes.size()));
        return _state->zip != nullptr;
    } catch (const std::exception &error) {
        *reason = std::string("no package: ") + error.what();
    }
    _state->zip = nullptr;
    return false;
}

ReadStatus Package::entryNamed(
    const std::string &name, const EntryLimits &limits, Entry *out, std::string *reason) const
{
    if (!_state->zip)
        return ReadStatus::Damaged;
    CLAutoreleasePoolScope pool;
    const std::string wanted = lowercase(name);
    try {
        // Breadth first: an entry at the top level wins over one in a folder.
        std::deque<CLFileWrapper *> folders { _state->zip };
        // All files of a folder are judged before the next folder is taken, while its subfolders
        // wait at the back of the queue.
        while (!folders.empty()) {
            CLFileWrapper *folder = folders.front();
            folders.pop_front();
            CLFileWrapper *caseless = nullptr;
            for (const auto &[childName, child] : childrenOf(folder)) {
                if (child->isDirectory()) {
                    folders.push_back(child);
                    continue;
                }
                if (childName == name)
                    return readEntry(child, limits, out, reason);
                // Only remembered, not returned, because an exact match may still follow in this
                // folder.
                if (!caseless && lowercase(childName) == wanted)
                    caseless = child;
            }
            // A match in other case here beats an exact one deeper down: "PREVIEW.PNG" at the top
            // wins over "x/preview.png".
            if (caseless)
                return readEntry(caseless, limits, out, reason);
        }
    } catch (const std::exception &error) {
        *reason = error.what();
        return ReadStatus::Damaged;
    }
    return ReadStatus::Missing;
}

ReadStatus Package::entryAtPath(
    const std::string &path, const EntryLimits &limits, Entry *out, std::string *reason) const
{
    if (!_state->zip)
        return ReadStatus::Damaged;
    CLAutoreleasePoolScope pool;
    try {
        CLFileWrapper *current = _state->zip;
        size_t start = 0;
        while (start <= path.size()) {
            // For the last component find returns npos, which min turns into the path's length.
            // "a/b" gives the ranges 0-1 and 2-3, then start is 4 and the loop ends.
            const size_t end = std::min(path.find('/', start), path.size());
            const std::string component = path.substr(start, end - start);
            start = end + 1;
            // Leading, doubled and trailing slashes thus make no difference. ".." gets no special
            // meaning and is looked up as an ordinary name, so a path cannot climb out of the
            // package.
            if (component.empty() || component == ".")
                continue;
            if (!current->isDirectory())
                return ReadStatus::Missing;
            CLFileWrapper *next = nullptr;
            // An exact match replaces a remembered one in other case and ends the search;
            // otherwise the first of those in name order stays.
            for (const auto &[childName, child] : childrenOf(current)) {
                if (childName == component) {
                    next = child;
                    break;
                }
                if (!next && lowercase(childName) == lowercase(component))
                    next = child;
            }
            if (!next)
                return ReadStatus::Missing;
            current = next;
        }
        // An empty path, or one of only slashes and dots, leaves current at the package itself.
        // Neither that nor a folder has bytes to return.
        if (current == _state->zip || current->isDirectory())
            return ReadStatus::Missing;
        return readEntry(current, limits, out, reason);
    } catch (const std::exception &error) {
        *reason = error.what();
        return ReadStatus::Damaged;
    }
}

const std::vector<std::string> &previewEntryNames()
{
    static const std::vector<std::string> names { "preview.png", "preview.jpg", "preview" };
    return names;
}

ReadStatus readPreview(const Package &package, Entry *out, std::string *reason)
{
    for (const std::string &name : previewEntryNames()) {
        const ReadStatus status = package.entryNamed(name, previewLimits, out, reason);
        // A damaged entry ends the search as a found one does: if "preview.png" is over its
        // limits, "preview.jpg" is not tried.
        if (status != ReadStatus::Missing)
            return status;
    }
    *reason = "the package holds no preview";
    return ReadStatus::Missing;
}

ReadStatus readPreview(const std::string &path, Entry *out, std::string *reason)
{
    Package package;
    if (!package.open(path, reason))
        return ReadStatus::Damaged;
    const ReadStatus status = readPreview(package, out, reason);
    // The inner call knows no path, so its general reason is replaced by one that names the file.
    if (status == ReadStatus::Missing)
        *reason = "\"" + path + "\" holds no preview";
    return status;
}

bool isLockFile(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The name is tested first, so files with other names are never opened or parsed.
    if (name.rfind("_lock_", 0) != 0 && name.rfind("~$", 0) != 0)
        return false;
    if (!isRegularFile(path))
        return false;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // One byte more than the cap is asked for, to tell a full-sized file from a larger one. 65536
    // bytes pass; a larger file yields 65537 and is refused without reading the rest.
    std::string bytes(maximumLockFileBytes + 1, '\0');
    bytes.resize(fread(bytes.data(), 1, bytes.size(), file));
    fclose(file);
    if (bytes.empty() || bytes.size() > maximumLockFileBytes)
        return false;
    XMLInputPolicy::initializeLibraries();
    xmlDocPtr document = XMLInputPolicy::parseMemory(
        bytes.data(), bytes.size(), XML_PARSE_RECOVER | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document)
        return false;
    bool found = false;
    if (xmlNodePtr root = xmlDocGetRootElement(document)) {
        // Only direct children of the root count; a "CLockFile" nested deeper, or as the root
        // itself, does not.
        for (xmlNodePtr child = root->children; child && !found; child = child->next)
            found = child->type == XML_ELEMENT_NODE
                && xmlStrcmp(child->name, BAD_CAST "CLockFile") == 0;
    }
    xmlFreeDoc(document);
    return found;
}

} // namespace companions
