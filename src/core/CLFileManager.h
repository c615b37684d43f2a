#pragma once

#include "core/CLObject.h"
#include "core/CLStringConst.h"
#include "core/cl_string.h"

#include <string>

class CLArray;
class CLData;
class CLDictionary;
class CLDirectoryEnumerator;
class CLMutableArray;

// The separator of path components ("/").
extern CLStringConst kPathSeparator;
// Values of "CLFileType" in file-attribute dictionaries.
extern CLStringConst CLFileTypeDirectory;
extern CLStringConst CLFileTypeRegular;

// True when the bytes are well-formed UTF-8.
bool clIsValidUTF8(const char *bytes, size_t length);

// Handler argument of the link, copy, move and remove operations; never consulted.
using CLCopyLinkMoveHandler = CLObject;

// The one shared object that answers questions about paths, lists, copies and
// removes files and turns path strings into the bytes the system takes.
// Predicates and listings never raise for a missing or unreadable path.
class CLFileManager : public CLObject
{
public:
    // Made on the first call (thread-safe) and never released.
    static CLFileManager *defaultManager();

    virtual CLString *currentDirectoryPath();
    virtual bool changeCurrentDirectoryPath(cl_string path);
    virtual CLDictionary *fileAttributesAtPathTraverseLink(cl_string path, bool traverseLink);
    virtual bool changeFileAttributesAtPath(CLDictionary *attributes, cl_string path);
    virtual bool fileExistsAtPath(cl_string path);
    virtual bool fileExistsAtPathIsDirectory(cl_string path, bool *isDirectory);
    virtual bool isReadableFileAtPath(cl_string path);
    virtual bool isWritableFileAtPath(cl_string path);
    virtual bool isExecutableFileAtPath(cl_string path);
    virtual bool isDeletableFileAtPath(cl_string path);
    virtual CLString *displayNameAtPath(cl_string path);
    virtual bool contentsEqualAtPathAndPath(cl_string path1, cl_string path2);
    virtual bool linkPathToPathHandler(
        cl_string source, cl_string destination, CLCopyLinkMoveHandler *handler);
    virtual bool copyPathToPathHandler(
        cl_string source, cl_string destination, CLCopyLinkMoveHandler *handler);
    virtual bool movePathToPathHandler(
        cl_string source, cl_string destination, CLCopyLinkMoveHandler *handler);
    // Removes a file or a whole tree without following links; true only when
    // everything went.
    virtual bool removeFileAtPathHandler(cl_string path, CLCopyLinkMoveHandler *handler);
    virtual CLArray *directoryContentsAtPath(cl_string path);
    virtual CLDirectoryEnumerator *enumeratorAtPath(cl_string path);
    virtual CLArray *subpathsAtPath(cl_string path);
    // True when the directory was made or already exists as a directory.
    virtual bool createDirectoryAtPathAttributes(cl_string path, CLDictionary *attributes);
    virtual CLData *contentsAtPath(cl_string path);
    virtual bool createFileAtPathContentsAttributes(
        cl_string path, CLData *contents, CLDictionary *attributes);
    virtual CLString *pathContentOfSymbolicLinkAtPath(cl_string path);
    virtual bool createSymbolicLinkAtPathPathContent(cl_string path, cl_string content);
    virtual CLDictionary *fileSystemAttributesAtPath(cl_string path);
    // The path's bytes for the system (its UTF-8 text), alive until the
    // current autorelease pool drains; "" for an empty path.
    virtual const char *fileSystemRepresentationWithPath(cl_string path);
    virtual std::wstring fileSystemRepresentationWithPathUnicode(cl_string path);
    virtual CLString *stringWithFileSystemRepresentationLength(const char *bytes, size_t length);
    virtual CLArray *componentsToDisplayForPath(cl_string path);

protected:
    CLFileManager() = default;

private:
    bool removeTree(const char *path);
};
