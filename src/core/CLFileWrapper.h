#pragma once

#include "core/CLObject.h"
#include "core/cl_string.h"

class CLArray;
class CLData;
class CLDictionary;
class CLMutableArray;
class CLMutableDictionary;

// An in-memory tree of files: a regular file holds bytes, a directory holds
// children under unique keys (kept in key order). Trees are read from disk at
// once or lazily, searched by name, path, pattern or suffix, and written back.
class CLFileWrapper : public CLObject
{
public:
    static CLFileWrapper *alloc();

    void dealloc() override;
    CLFileWrapper *retain() override;
    CLFileWrapper *autorelease() override;

    virtual CLFileWrapper *initDirectoryWithFileWrappers(CLDictionary *children);
    virtual CLFileWrapper *initRegularFileWithContents(CLData *data);
    virtual CLFileWrapper *initWithPath(cl_string path);
    virtual CLFileWrapper *initWithPathDeferLoading(cl_string path, bool defer);
    virtual CLFileWrapper *initWithSerializedRepresentation(CLData *data);
    // Writes the tree; failures raise. Children that report the same name
    // are written under their unique keys, so none overwrites another.
    virtual bool writeToFileAtomicallyUpdateFilenames(
        cl_string path, bool atomically, bool updateFilenames);
    virtual CLData *serializedRepresentation();
    virtual void setFilename(cl_string name);
    virtual CLString *filename();
    virtual void setPreferredFilename(cl_string name);
    virtual CLString *preferredFilename();
    virtual void setFileAttributes(CLDictionary *attributes);
    virtual CLDictionary *fileAttributes();
    virtual bool isRegularFile();
    virtual bool isDirectory();
    virtual bool needsToBeUpdatedFromPath(cl_string path);
    virtual bool updateFromPath(cl_string path);
    virtual CLString *addFileWrapper(CLFileWrapper *child);
    virtual void removeFileWrapper(CLFileWrapper *child);
    virtual CLMutableDictionary *fileWrappers();
    virtual CLString *keyForFileWrapper(CLFileWrapper *child);
    virtual CLString *addFileWithPath(cl_string path);
    virtual CLString *addRegularFileWithContentsPreferredFilename(CLData *data, cl_string name);
    virtual void removeAllFileWrappers();
    virtual void addFileWrappersFromArray(CLArray *array);
    virtual CLFileWrapper *lookupFilename(cl_string name);
    virtual CLFileWrapper *lookupFilenameRecursively(cl_string name, bool recursive);
    virtual CLFileWrapper *lookupFileWrapperAtPath(cl_string path);
    virtual CLMutableArray *lookupUsingMask(cl_string mask);
    virtual CLMutableArray *lookupUsingSuffix(cl_string suffix);
    virtual CLFileWrapper *addDirectoryWrapperAtPath(cl_string path);
    virtual CLFileWrapper *addFileWrapperAtPath(cl_string filepath);
    virtual CLData *regularFileContents();
    virtual void setRegularFileContents(CLData *data);
    virtual CLMutableDictionary *metadata();
    virtual CLString *metadataString(cl_string key);
    virtual int metadataInt(cl_string key, int defaultValue);
    virtual void updateFilenames();

protected:
    CLFileWrapper() = default;

    void _updateIfNeeded();
    // Children in key order (after a pending load).
    CLArray *orderedChildren();

    CLString *_preferredFilename = nullptr;
    CLString *_filename = nullptr;
    CLMutableDictionary *_metadata = nullptr;
    CLString *_path = nullptr;
    CLData *_contents = nullptr;
    CLMutableDictionary *_docs = nullptr;
};
