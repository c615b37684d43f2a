#include "converter/ConverterFiles.h"

#include "core/CLData.h"
#include "core/CLFileManager.h"
#include "core/CLString.h"

CLString *cvtWriteFreeFile(CLString *folder, CLString *name, CLData *bytes)
{
    CLFileManager *files = CLFileManager::defaultManager();
    files->createDirectoryAtPathAttributes(folder, nullptr);
    CLString *stem = name->stringByDeletingPathExtension();
    CLString *extension = name->pathExtension();
    for (unsigned n = 0; n < 100000; ++n) {
        CLString *candidate = n == 0 ? name
            : extension->length() > 0
            ? CLString::stringWithFormat("%s_%03u.%s", stem->UTF8String(), n, extension->UTF8String())
            : CLString::stringWithFormat("%s_%03u", stem->UTF8String(), n);
        CLString *path = folder->stringByAppendingPathComponent(candidate);
        if (files->fileExistsAtPath(path)) {
            CLData *existing = CLData::dataWithContentsOfFile(path);
            if (existing && existing->isEqualToData(bytes))
                return path;
            continue;
        }
        return bytes->writeToFileAtomically(path, true) ? path : nullptr;
    }
    return nullptr;
}

CLString *cvtAbsolutePath(CLString *path)
{
    CLString *standard = path->stringByStandardizingPath();
    if (standard->isAbsolutePath())
        return standard;
    return CLFileManager::defaultManager()->currentDirectoryPath()->stringByAppendingPathComponent(standard);
}
