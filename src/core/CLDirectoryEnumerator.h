#pragma once

#include "core/CLEnumerator.h"
#include "core/cl_string.h"

class CLDictionary;
struct _CLDirEntry;

// Walks the entries of one directory (never its subdirectories): names of
// directories, regular files and links, without "." and "..".
class CLDirectoryEnumerator : public CLEnumerator
{
public:
    static CLDirectoryEnumerator *alloc();

    CLDirectoryEnumerator *init() override;
    CLDirectoryEnumerator *autorelease() override;
    void dealloc() override;
    CLObject *nextObject() override;

    virtual CLDirectoryEnumerator *initWithPath(cl_string path);
    virtual CLDictionary *fileAttributes();
    virtual CLDictionary *directoryAttributes();
    virtual void skipDescendents();

protected:
    CLDirectoryEnumerator() = default;

private:
    void finish();

    bool _skipDescendents = false;
    _CLDirEntry *_dirEntry = nullptr;
    CLString *_fullpath = nullptr;
};
