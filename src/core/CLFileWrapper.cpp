/*
 * Models a file or folder as a tree node that can be loaded from disk, edited in memory and
 * written back. A non-null _docs marks a folder and holds its children by key; otherwise the node
 * is a regular file with optional _contents. A non-null _path means loading is still pending, and
 * methods that need the contents or children call _updateIfNeeded() first. A child's key, its
 * filename and its preferred filename can all differ, so lookups go by key first and walk the
 * children when a name may sit under another key. A process-wide table, guarded by a mutex and
 * checked against a rename counter, tells when that walk can be skipped.
 */
#include "core/CLFileWrapper.h"

#include "core/CLCheck.h"
#include "core/CLData.h"
#include "core/CLFileHandle.h"
#include "core/CLFileManager.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableDictionary.h"
#include "core/CLNumber.h"
#include "core/CLString.h"

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <regex.h>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <sys/stat.h>

namespace {
namespace filewrapperdetail {

    // The field owns its own copy, so later changes to the caller's string do not reach it.
    // Passing the field's current string is a no-op, which also avoids releasing the object about
    // to be copied.
    void replaceString(CLString *&field, cl_string value)
    {
        CLString *string = value.isNull() ? nullptr : value.clString();
        if (string == field)
            return;
        if (field)
            field->release();
        field = string ? string->copy() : nullptr;
    }

    // Nulling matters beyond preventing a double release: a null _path or _docs changes what the
    // wrapper is taken to be.
    template <typename T> void releaseField(T *&field)
    {
        if (field) {
            field->release();
            field = nullptr;
        }
    }

    // A name that would leave the folder it is written into (or name no entry
    // at all) is refused: archives from outside must not write elsewhere.
    bool isSafeEntryName(const char *name)
    {
        if (!name || !*name)
            return false;
        const std::string text(name);
        // "../x" is refused for its slash and ".." by itself, while a harmless "a..b" passes.
        return text != "." && text != ".." && text.find('/') == std::string::npos;
    }

    // A path where nothing exists gives false, so new entries can be created there.
    bool isSymbolicLink(const char *path)
    {
        struct stat status
        {
        };
        return lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
    }

} // namespace filewrapperdetail
} // namespace

CLFileWrapper *CLFileWrapper::alloc()
{
    return new CLFileWrapper();
}

CLFileWrapper *CLFileWrapper::retain()
{
    CLObject::retain();
    return this;
}

CLFileWrapper *CLFileWrapper::autorelease()
{
    CLObject::autorelease();
    return this;
}

namespace {
namespace filewrappernames {

    // Children are kept under their names, so a name a folder has no key for
    // belongs to no child unless some child's name differs from its key
    // (renamed after adding, or numbered apart from a namesake). Each folder
    // looked up by a missing name remembers those differing names, so that
    // adding part after part to a large folder is not a walk of the folder
    // per part; a rename anywhere or another child count forgets them.
    std::atomic<unsigned long> renames { 0 };

    // What is remembered for one folder. The names hold good while both stamps, the rename counter
    // and the child count, match the present values.
    struct Differing
    {
        unsigned long renames = 0;
        size_t count = 0;
        std::unordered_set<std::string> names;
    };

    // Never destroyed: folders may still go away while statics are torn down.
    std::mutex &lockOf()
    {
        // Allocated once and left alive, since a static object could be destroyed before the last
        // folder calls forget().
        static auto *made = new std::mutex;
        return *made;
    }

    // Keyed by address and holding no reference, so an entry must be erased before its folder's
    // memory can be reused. Access it with lockOf() held.
    std::unordered_map<const CLFileWrapper *, Differing> &folders()
    {
        static auto *made = new std::unordered_map<const CLFileWrapper *, Differing>;
        return *made;
    }

    // Clearing a name counts as a rename; a first naming or a replacement with equal text does
    // not. The counter is shared, so one rename outdates the lists of other folders as well.
    void noteRename(CLString *before, CLString *after)
    {
        if (before && before != after && !(after && before->isEqualToString(after)))
            renames.fetch_add(1, std::memory_order_relaxed);
    }

    void forget(const CLFileWrapper *folder)
    {
        std::lock_guard<std::mutex> locked(lockOf());
        folders().erase(folder);
    }

    // Whether a child of the folder goes by that name under another key.
    bool hasDiffering(const CLFileWrapper *folder, CLMutableDictionary *children, CLString *wanted)
    {
        // Read before the children are walked: a rename during the walk then leaves an old stamp
        // on the list, and the next lookup rebuilds it.
        const unsigned long now = renames.load(std::memory_order_relaxed);
        const size_t count = children->count();
        {
            std::lock_guard<std::mutex> locked(lockOf());
            const auto found = folders().find(folder);
            if (found != folders().end() && found->second.renames == now && found->second.count == count)
                return found->second.names.count(wanted->UTF8String()) != 0;
        }
        // Built without the lock, so other folders are not held up by a long walk. Two threads may
        // build the same list, and the later one is stored.
        Differing made;
        made.renames = now;
        made.count = count;
        CLArray *keys = children->allKeys();
        for (size_t i = 0, total = keys->count(); i < total; ++i) {
            auto *key = static_cast<CLString *>(keys->objectAtIndex(i));
            auto *child = dynamic_cast<CLFileWrapper *>(children->objectForKey(key));
            CLString *name = child ? child->filename() : nullptr;
            // A child kept under "slide11.xml" that still reports "slide1.xml" puts "slide1.xml"
            // in the set.
            if (name && !name->isEqualToString(key))
                made.names.insert(name->UTF8String());
        }
        const bool differing = made.names.count(wanted->UTF8String()) != 0;
        std::lock_guard<std::mutex> locked(lockOf());
        folders()[folder] = std::move(made);
        return differing;
    }

    // Keeps a folder's differing names current across a change the folder
    // itself made: a child added (under that key) or removed.
    void changed(const CLFileWrapper *folder, size_t countBefore, size_t countAfter, CLFileWrapper *added, CLString *key)
    {
        std::lock_guard<std::mutex> locked(lockOf());
        const auto found = folders().find(folder);
        if (found == folders().end())
            return;
        Differing &known = found->second;
        // The list must have been current just before this change. Otherwise updating the count
        // would make an outdated list look valid, so it is dropped and rebuilt on demand.
        if (known.renames != renames.load(std::memory_order_relaxed) || known.count != countBefore) {
            folders().erase(found);
            return;
        }
        // Going from 500 to 501 children keeps the list usable without a walk. After a removal the
        // child's name may stay in the set, which costs a later walk but cannot give a wrong
        // result, as the walk compares the real names.
        known.count = countAfter;
        CLString *name = added ? added->filename() : nullptr;
        if (name && key && !name->isEqualToString(key))
            known.names.insert(name->UTF8String());
    }

} // namespace filewrappernames
} // namespace

void CLFileWrapper::dealloc()
{
    // Must come before the memory is freed: a new wrapper at the same address could otherwise find
    // this one's list.
    filewrappernames::forget(this);
    filewrapperdetail::releaseField(_preferredFilename);
    filewrapperdetail::releaseField(_filename);
    filewrapperdetail::releaseField(_metadata);
    filewrapperdetail::releaseField(_contents);
    filewrapperdetail::releaseField(_docs);
    filewrapperdetail::releaseField(_path);
    CLObject::dealloc();
}

// Works on a mutable copy, so adding children leaves the caller's dictionary alone. Null makes an
// empty folder, not a regular file.
CLFileWrapper *CLFileWrapper::initDirectoryWithFileWrappers(CLDictionary *children)
{
    CLObject::init();
    _docs = children ? children->mutableCopy() : CLMutableDictionary::alloc()->init();
    return this;
}

CLFileWrapper *CLFileWrapper::initRegularFileWithContents(CLData *data)
{
    CLObject::init();
    _contents = data ? data->copy() : nullptr;
    return this;
}

CLFileWrapper *CLFileWrapper::initWithPath(cl_string path)
{
    return initWithPathDeferLoading(path, false);
}

// A path where nothing exists is no error: the result is a regular file without contents that
// carries the last path component as its preferred name. With defer, the path is stored and read
// on first use.
CLFileWrapper *CLFileWrapper::initWithPathDeferLoading(cl_string path, bool defer)
{
    CLObject::init();
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    CLString *string = path.clString();
    setPreferredFilename(string->lastPathComponent());
    if (!CLFileManager::defaultManager()->fileExistsAtPath(string))
        return this;
    if (defer)
        _path = string->copy();
    else
        updateFromPath(string);
    return this;
}

CLFileWrapper *CLFileWrapper::initWithSerializedRepresentation(CLData *)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLData *CLFileWrapper::serializedRepresentation()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void CLFileWrapper::setFileAttributes(CLDictionary *)
{
    CL_NOT_IMPLEMENTED();
}

CLDictionary *CLFileWrapper::fileAttributes()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

bool CLFileWrapper::needsToBeUpdatedFromPath(cl_string)
{
    CL_NOT_IMPLEMENTED();
    return false;
}

CLString *CLFileWrapper::addFileWithPath(cl_string)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

void CLFileWrapper::setFilename(cl_string name)
{
    CLString *before = filename();
    // Kept alive across the replacement, which may release this very string, so that noteRename()
    // can still compare it.
    if (before)
        before->retain();
    filewrapperdetail::replaceString(_filename, name);
    filewrappernames::noteRename(before, filename());
    if (before)
        before->release();
}

// An explicit filename wins over the preferred one; preferredFilename() has the opposite order.
// Each falls back on the other, so one name is enough for both.
CLString *CLFileWrapper::filename()
{
    return _filename ? _filename : _preferredFilename;
}

void CLFileWrapper::setPreferredFilename(cl_string name)
{
    CLString *before = filename();
    if (before)
        before->retain();
    filewrapperdetail::replaceString(_preferredFilename, name);
    // Changing the preferred name alters the reported name only while no explicit filename is set;
    // otherwise before and after are the same string and no rename is counted.
    filewrappernames::noteRename(before, filename());
    if (before)
        before->release();
}

CLString *CLFileWrapper::preferredFilename()
{
    return _preferredFilename ? _preferredFilename : _filename;
}

// Performs the pending load once. updateFromPath() clears _path before it adds children, so the
// nested _updateIfNeeded() calls on this wrapper return at once instead of recursing.
void CLFileWrapper::_updateIfNeeded()
{
    if (!_path)
        return;
    // Held separately because updateFromPath() releases the field while still using the string.
    CLString *path = _path->retain();
    updateFromPath(path);
    path->release();
    // Needed when the file has disappeared and updateFromPath() returned early: the load is not
    // tried again and the wrapper stays a regular file without contents.
    filewrapperdetail::releaseField(_path);
}

// Replaces contents, children and filename with what is on disk; the preferred name and metadata
// stay. Returns false and changes nothing when the path does not exist.
bool CLFileWrapper::updateFromPath(cl_string path)
{
    CLFileManager *manager = CLFileManager::defaultManager();
    bool isDirectory = false;
    if (path.isNull() || !manager->fileExistsAtPathIsDirectory(path, &isDirectory))
        return false;
    CLString *string = path.clString()->retain();
    // Read before _path is cleared. Children of a deferred folder are deferred too, so a large
    // tree loads level by level as it is visited.
    const bool deferred = _path != nullptr;
    filewrapperdetail::releaseField(_path);
    filewrapperdetail::releaseField(_contents);
    filewrapperdetail::releaseField(_docs);
    filewrapperdetail::releaseField(_filename);
    setFilename(string->lastPathComponent());
    if (isDirectory) {
        _docs = CLMutableDictionary::alloc()->init();
        // An unreadable directory gives no list and becomes an empty folder.
        if (CLArray *names = manager->directoryContentsAtPath(string)) {
            for (size_t i = 0, count = names->count(); i < count; ++i) {
                CLString *child = string->stringByAppendingPathComponent(
                    static_cast<CLString *>(names->objectAtIndex(i)));
                CLFileWrapper *wrapper
                    = CLFileWrapper::alloc()->initWithPathDeferLoading(child, deferred);
                addFileWrapper(wrapper);
                // Drops the reference from alloc(); the folder's dictionary keeps the child from
                // here on.
                wrapper->release();
            }
        }
    } else {
        _contents = CLData::alloc()->initWithContentsOfFile(string);
    }
    string->release();
    return true;
}

CLArray *CLFileWrapper::orderedChildren()
{
    _updateIfNeeded();
    return _docs ? _docs->allValues() : nullptr;
}

bool CLFileWrapper::writeToFileAtomicallyUpdateFilenames(
    cl_string path, bool atomically, bool updateFilenames)
{
    // Pending contents are read before the target is opened, since the target may be the file they
    // come from and opening it for writing empties it.
    _updateIfNeeded();
    CL_PARAM_CHECK_TEXT(!path.isNull(), "path");
    CLString *target = path.clString();
    if (updateFilenames) {
        setFilename(target->lastPathComponent());
        if (_docs)
            this->updateFilenames();
    }
    // A regular file without contents is written as an empty file.
    if (!_docs) {
        CLFileHandle *handle = CLFileHandle::fileHandleForWritingAtPath(target);
        if (_contents)
            handle->writeData(_contents);
        handle->closeFile();
        return true;
    }
    // An existing directory is accepted, and entries in it that match no child are left in place.
    if (!CLFileManager::defaultManager()->createDirectoryAtPathAttributes(target, nullptr))
        CLException::raiseFormat(
            CLFileWrapperException, "could not create directory at path %s", path.cstr());
    CLArray *keys = _docs->allKeys();
    // Holds the keys of the whole folder, so a name belonging to a later child is recognised
    // before that child is reached. If the child under "b.xml" reports "a.xml" and "a.xml" is also
    // a key, it is written as "b.xml".
    std::set<std::string> keyNames;
    for (size_t i = 0, count = keys->count(); i < count; ++i)
        keyNames.insert(static_cast<CLString *>(keys->objectAtIndex(i))->UTF8String());
    std::set<std::string> written;
    for (size_t i = 0, count = keys->count(); i < count; ++i) {
        CLString *key = static_cast<CLString *>(keys->objectAtIndex(i));
        auto *child = static_cast<CLFileWrapper *>(_docs->objectForKey(key));
        CLString *name = child->filename() ? child->filename() : child->preferredFilename();
        // Two children that report one name would overwrite each other, and a
        // name that is another child's key belongs to that child (callers
        // refer to parts by key): such a child is written under its own key,
        // which nothing else can then take.
        if (!name || written.count(name->UTF8String())
            || (!name->isEqualToString(key) && keyNames.count(name->UTF8String())))
            name = key;
        // Checked after the fallback, so a key used as the name is held to the same rule. An
        // exception here leaves the children written earlier on disk.
        if (!filewrapperdetail::isSafeEntryName(name->UTF8String()))
            CLException::raiseFormat(
                CLFileWrapperException, "invalid file name '%s'", name->UTF8String());
        written.insert(name->UTF8String());
        // A link already standing where a child goes would redirect the write
        // outside the tree the caller chose.
        CLString *childPath = target->stringByAppendingPathComponent(name);
        if (filewrapperdetail::isSymbolicLink(childPath->UTF8String()))
            CLException::raiseFormat(CLFileWrapperException,
                "refusing to write through link at path %s", childPath->UTF8String());
        child->writeToFileAtomicallyUpdateFilenames(childPath, atomically, updateFilenames);
    }
    return true;
}

// Gives the key the child has or would get: its preferred name when that is free or already its
// own, otherwise a numbered variant. Null means the child has no name. Nothing is added here.
CLString *CLFileWrapper::keyForFileWrapper(CLFileWrapper *child)
{
    CL_PARAM_CHECK_TEXT(child, "doc");
    _updateIfNeeded();
    CL_PARAM_CHECK(_docs);
    CLString *name = child->preferredFilename();
    if (!name)
        return nullptr;
    CLObject *holder = _docs->objectForKey(name);
    if (!holder || holder == child)
        return name;
    // The number is glued onto the stem ("slide1.xml" then "slide11.xml"),
    // as package part names expect, so a candidate must also be free of every
    // name a child reports: it could otherwise be a real later part's name.
    std::unordered_set<std::string> reported;
    CLArray *keys = _docs->allKeys();
    for (size_t i = 0, count = keys->count(); i < count; ++i) {
        auto *other = static_cast<CLFileWrapper *>(_docs->objectForKey(
            static_cast<CLString *>(keys->objectAtIndex(i))));
        // The child's own names are skipped, so they cannot block the numbered key it may already
        // hold.
        if (!other || other == child)
            continue;
        for (CLString *reportedName : { other->filename(), other->preferredFilename() })
            if (reportedName)
                reported.insert(reportedName->UTF8String());
    }
    CLString *stem = name->stringByDeletingPathExtension();
    CLString *extension = name->pathExtension();
    // With "slide1.xml" taken, the stem "slide1" gives "slide11.xml", then "slide12.xml", until
    // one is neither held by another child nor reported by one. The children are finite in number,
    // so a free name turns up.
    for (unsigned n = 1;; ++n) {
        CLString *candidate = CLString::stringWithFormat("%s%u"_cl, stem->UTF8String(), n)
                                  ->stringByAppendingPathExtension(extension);
        holder = _docs->objectForKey(candidate);
        if ((!holder || holder == child) && !reported.count(candidate->UTF8String()))
            return candidate;
    }
}

// Returns the key actually used. Callers should refer to the child by it, since it differs from
// the preferred name when that was taken.
CLString *CLFileWrapper::addFileWrapper(CLFileWrapper *child)
{
    CL_PARAM_CHECK_TEXT(child, "doc");
    _updateIfNeeded();
    CL_PARAM_CHECK(_docs);
    CLString *key = keyForFileWrapper(child);
    // Both counts are needed by changed(): the first proves that the remembered list was current,
    // the second becomes its new stamp.
    const size_t before = _docs->count();
    _docs->setObjectForKey(child, key);
    filewrappernames::changed(this, before, _docs->count(), child, key);
    return key;
}

void CLFileWrapper::removeFileWrapper(CLFileWrapper *child)
{
    CL_PARAM_CHECK_TEXT(child, "doc");
    _updateIfNeeded();
    CL_PARAM_CHECK(_docs);
    CLString *key = keyForFileWrapper(child);
    // Guards against removing a namesake: for a child that is not in this folder the key is free
    // or belongs to nothing of its own, and the call does nothing.
    if (key && _docs->objectForKey(key) == child) {
        const size_t before = _docs->count();
        _docs->removeObjectForKey(key);
        filewrappernames::changed(this, before, _docs->count(), nullptr, nullptr);
    }
}

// Hands out the live dictionary, not a copy, and null for a regular file.
CLMutableDictionary *CLFileWrapper::fileWrappers()
{
    _updateIfNeeded();
    return _docs;
}

CLString *CLFileWrapper::addRegularFileWithContentsPreferredFilename(CLData *data, cl_string name)
{
    CL_PARAM_CHECK(data);
    CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(data)->autorelease();
    file->setPreferredFilename(name);
    return addFileWrapper(file);
}

void CLFileWrapper::removeAllFileWrappers()
{
    filewrapperdetail::releaseField(_path);
    CL_PARAM_CHECK(_docs);
    _docs->removeAllObjects();
}

void CLFileWrapper::addFileWrappersFromArray(CLArray *array)
{
    CL_PARAM_CHECK_TEXT(array, "files");
    _updateIfNeeded();
    for (size_t i = 0, count = array->count(); i < count; ++i) {
        // The cast yields null for objects of another type, so the check below covers those as
        // well as null entries.
        auto *child = dynamic_cast<CLFileWrapper *>(array->objectAtIndex(i));
        CL_PARAM_CHECK_TEXT(child, "doc");
        addFileWrapper(child);
    }
}

CLFileWrapper *CLFileWrapper::lookupFilename(cl_string name)
{
    return lookupFilenameRecursively(name, false);
}

// Compares with filename(), not with the key or the preferred name. The recursive form goes depth
// first and tests a child before its descendants, loading deferred folders on the way.
CLFileWrapper *CLFileWrapper::lookupFilenameRecursively(cl_string name, bool recursive)
{
    CL_PARAM_CHECK_TEXT(!name.isNull(), "filename");
    CLString *wanted = name.clString();
    // Children are kept under their names (a later one of the same name
    // under a numbered variant, which sorts after it), so the child kept
    // under the name is the one the walk below would find first; the walk
    // is left for names changed after adding.
    if (!recursive) {
        _updateIfNeeded();
        auto *keyed = _docs ? dynamic_cast<CLFileWrapper *>(_docs->objectForKey(wanted)) : nullptr;
        CLString *keyedName = keyed ? keyed->filename() : nullptr;
        // The key alone is not enough, since the child may have been renamed after it was added.
        // In that case the walk below looks for another child that now reports the name.
        if (keyedName && keyedName->isEqualToString(wanted))
            return keyed;
        // Without such a key and without a child that reports the name under another key, the walk
        // could find nothing.
        if (!keyed && _docs && !filewrappernames::hasDiffering(this, _docs, wanted))
            return nullptr;
    }
    CLArray *children = orderedChildren();
    if (!children)
        return nullptr;
    for (size_t i = 0, count = children->count(); i < count; ++i) {
        auto *child = static_cast<CLFileWrapper *>(children->objectAtIndex(i));
        CLString *childName = child->filename();
        if (childName && childName->isEqualToString(wanted))
            return child;
        if (recursive && child->isDirectory()) {
            if (CLFileWrapper *found = child->lookupFilenameRecursively(wanted, true))
                return found;
        }
    }
    return nullptr;
}

// Resolves components from this wrapper downwards. For "a/b/c.xml" the loop steps through the
// folders "a" and "b", and the last lookup may return a file or a folder.
CLFileWrapper *CLFileWrapper::lookupFileWrapperAtPath(cl_string path)
{
    if (path.isNull())
        return nullptr;
    CLArray *components = path.clString()->pathComponents();
    const size_t count = components->count();
    size_t first = 0;
    // An empty first component names no entry, so the path is still taken relative to this
    // wrapper.
    if (count > 0 && static_cast<CLString *>(components->objectAtIndex(0))->length() == 0)
        first = 1;
    if (first >= count)
        return nullptr;
    CLFileWrapper *current = this;
    // Written as i + 1 < count so that the last component stays out; it alone need not be a
    // folder.
    for (size_t i = first; i + 1 < count; ++i) {
        current = current->lookupFilename(static_cast<CLString *>(components->objectAtIndex(i)));
        if (!current || !current->isDirectory())
            return nullptr;
    }
    return current->lookupFilename(static_cast<CLString *>(components->objectAtIndex(count - 1)));
}

// The mask is a POSIX extended regular expression, not a shell pattern, and matches anywhere in
// the name: "sheet[0-9]+" also finds "mysheet12.xml". Use ^ and $ to match whole names.
CLMutableArray *CLFileWrapper::lookupUsingMask(cl_string mask)
{
    CL_PARAM_CHECK_TEXT(!mask.isNull(), "mask");
    CLArray *children = orderedChildren();
    if (!children)
        return nullptr;
    regex_t expression;
    // An expression that does not compile gives null, the same answer as no match, and there is
    // nothing to free.
    if (regcomp(&expression, mask.cstr(), REG_EXTENDED | REG_NOSUB) != 0)
        return nullptr;
    CLMutableArray *found = nullptr;
    for (size_t i = 0, count = children->count(); i < count; ++i) {
        auto *child = static_cast<CLFileWrapper *>(children->objectAtIndex(i));
        CLString *childName = child->filename();
        if (!childName || regexec(&expression, childName->UTF8String(), 0, nullptr, 0) != 0)
            continue;
        // Created at the first match, so callers must expect null rather than an empty array.
        if (!found)
            found = CLMutableArray::arrayWithCapacity(4);
        found->addObject(child);
    }
    regfree(&expression);
    return found;
}

// Looks at direct children and compares literally; like lookupUsingMask(), it returns null when
// nothing matches.
CLMutableArray *CLFileWrapper::lookupUsingSuffix(cl_string suffix)
{
    CL_PARAM_CHECK_TEXT(!suffix.isNull(), "suffix");
    CLArray *children = orderedChildren();
    if (!children)
        return nullptr;
    CLMutableArray *found = nullptr;
    for (size_t i = 0, count = children->count(); i < count; ++i) {
        auto *child = static_cast<CLFileWrapper *>(children->objectAtIndex(i));
        CLString *childName = child->filename();
        if (!childName || !childName->hasSuffix(suffix))
            continue;
        if (!found)
            found = CLMutableArray::arrayWithCapacity(4);
        found->addObject(child);
    }
    return found;
}

// Finds or creates the folders along the path, so "a/b" adds just "b" when "a" exists. A regular
// file in the way gives null. Nothing has been added then, because below a newly made, empty
// folder no existing file can be met.
CLFileWrapper *CLFileWrapper::addDirectoryWrapperAtPath(cl_string path)
{
    if (!isDirectory())
        return this;
    CLFileWrapper *current = this;
    if (path.isNull())
        return current;
    CLArray *components = path.clString()->pathComponents();
    for (size_t i = 0, count = components->count(); i < count; ++i) {
        auto *component = static_cast<CLString *>(components->objectAtIndex(i));
        if (i == 0 && component->length() == 0)
            continue;
        CLFileWrapper *next = current->lookupFilename(component);
        if (!next) {
            next = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
            next->setPreferredFilename(component);
            current->addFileWrapper(next);
            next->release();
        } else if (!next->isDirectory()) {
            return nullptr;
        }
        current = next;
    }
    return current;
}

// Returns the entry already at the path, if there is one, or a new file without contents; missing
// parent folders are made on the way.
CLFileWrapper *CLFileWrapper::addFileWrapperAtPath(cl_string filepath)
{
    CL_PARAM_CHECK_TEXT(!filepath.isNull() && filepath.length() > 0,
        "filepath && !filepath->isEqualToString(\"\")");
    CLString *path = filepath.clString();
    CLFileWrapper *parent = this;
    CLString *directory = path->stringByDeletingLastPathComponent();
    if (directory->length() > 0) {
        parent = addDirectoryWrapperAtPath(directory);
        CL_PARAM_CHECK(parent);
    }
    CLString *name = path->lastPathComponent();
    if (CLFileWrapper *existing = parent->lookupFilename(name))
        return existing;
    CLFileWrapper *file = CLFileWrapper::alloc()->initRegularFileWithContents(nullptr);
    file->setPreferredFilename(name);
    parent->addFileWrapper(file);
    file->release();
    // The pointer stays usable after release() because the parent holds the file. The caller gets
    // no reference of its own.
    return file;
}

bool CLFileWrapper::isRegularFile()
{
    _updateIfNeeded();
    // Defined by the absence of children, so a wrapper without contents or made for a missing path
    // counts as a regular file.
    return _docs == nullptr;
}

bool CLFileWrapper::isDirectory()
{
    _updateIfNeeded();
    return _docs != nullptr;
}

CLData *CLFileWrapper::regularFileContents()
{
    _updateIfNeeded();
    return _contents;
}

void CLFileWrapper::setRegularFileContents(CLData *data)
{
    // Cancels a pending load, which would otherwise replace the new contents at the next access.
    filewrapperdetail::releaseField(_path);
    // Releasing first would destroy the data about to be copied when the caller passes back the
    // current contents.
    if (data == _contents)
        return;
    filewrapperdetail::releaseField(_contents);
    _contents = data ? data->copy() : nullptr;
}

// Created on first use, reads included, and independent of loading: asking for metadata does not
// read a deferred file.
CLMutableDictionary *CLFileWrapper::metadata()
{
    if (!_metadata)
        _metadata = CLMutableDictionary::alloc()->init();
    return _metadata;
}

CLString *CLFileWrapper::metadataString(cl_string key)
{
    CLObject *value = metadata()->objectForKey(key);
    if (!value)
        return nullptr;
    if (auto *string = dynamic_cast<CLString *>(value))
        return string;
    // Values that are not strings are returned as their description text.
    return value->description();
}

int CLFileWrapper::metadataInt(cl_string key, int defaultValue)
{
    CLObject *value = metadata()->objectForKey(key);
    if (!value)
        return defaultValue;
    if (auto *number = dynamic_cast<CLNumber *>(value))
        return number->intValue();
    // atoi() reads leading digits, so a description of "12px" gives 12 and text without a leading
    // number gives 0. The default applies to a missing key, not to unreadable text.
    return atoi(value->description()->UTF8String());
}

// Fixes the key as the filename of children that have no explicit one. A child preferring
// "slide1.xml" but kept under "slide11.xml" reports "slide11.xml" afterwards.
void CLFileWrapper::updateFilenames()
{
    _updateIfNeeded();
    CL_PARAM_CHECK(_docs);
    CLArray *keys = _docs->allKeys();
    for (size_t i = 0, count = keys->count(); i < count; ++i) {
        CLObject *key = keys->objectAtIndex(i);
        auto *child = static_cast<CLFileWrapper *>(_docs->objectForKey(key));
        // Tests the field because filename() would fall back on the preferred name and hide that
        // no filename is set.
        if (!child->_filename)
            child->setFilename(static_cast<CLString *>(key));
    }
}
