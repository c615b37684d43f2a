// Path operations of the string cluster. Paths from documents made on other
// systems use backslashes, drive letters and network forms, so every
// operation first works on the forward-slash form of the path.

#include "core/CLCheck.h"
#include "core/CLFileManager.h"
#include "core/CLMutableArray.h"
#include "core/CLMutableString.h"
#include "core/CLString.h"

#include <algorithm>

namespace {
namespace pathsdetail {

    CLString *utf8Working(CLString *string)
    {
        if (string->isUnicode())
            return string;
        return string->mutableCopy()->autorelease();
    }

    // Location of the last "." of the last component, or CLNotFound.
    size_t extensionDot(CLString *path)
    {
        const CLRange slash = path->rangeOfStringOptions("/"_cl, CLBackwardsSearch);
        const size_t start = slash.location == CLNotFound ? 0 : slash.location;
        return path
            ->rangeOfStringOptionsRange(
                "."_cl, CLBackwardsSearch, CLMakeRange(start, path->length() - start))
            .location;
    }

} // namespace pathsdetail
} // namespace

CLString *CLString::stringWithForwardSlashPathSepartor()
{
    if (rangeOfString("\\"_cl).location == CLNotFound)
        return this;
    CLMutableString *copy = mutableCopy()->autorelease();
    copy->replaceOccurrencesOfStringWithString("\\"_cl, "/"_cl);
    return copy;
}

bool CLString::isAbsolutePath()
{
    if (hasPrefix("/"_cl))
        return true;
    if (rangeOfString(":\\"_cl).location == 1 || rangeOfString(":/"_cl).location == 1)
        return true;
    return rangeOfString("\\\\"_cl).location == 0;
}

CLArray *CLString::pathComponents()
{
    CLString *path = stringWithForwardSlashPathSepartor();
    if (!path->hasPrefix("/"_cl))
        return path->componentsSeparatedByString("/"_cl);
    CLMutableArray *components = CLMutableArray::arrayWithCapacity(8);
    components->addObject(CLString::string());
    components->addObjectsFromArray(
        path->substringFromIndex(1)->componentsSeparatedByString("/"_cl));
    return components;
}

CLString *CLString::pathWithComponents(CLArray *components)
{
    CL_PARAM_CHECK(components);
    CLMutableString *path = CLMutableString::alloc()->init()->autorelease();
    const size_t count = components->count();
    for (size_t i = 0; i < count; ++i) {
        CLObject *component = components->objectAtIndex(i);
        if (i > 0 && !path->hasSuffix("/"_cl))
            path->appendString("/"_cl);
        path->appendString(component->description());
    }
    return path;
}

CLString *CLString::lastPathComponent()
{
    CLString *path = stringWithForwardSlashPathSepartor();
    const CLRange separator = path->rangeOfStringOptions("/"_cl, CLBackwardsSearch);
    if (separator.location == CLNotFound)
        return this;
    return path->substringFromIndex(separator.location + 1);
}

CLString *CLString::stringByDeletingLastPathComponent()
{
    CLString *path = stringWithForwardSlashPathSepartor();
    const CLRange separator = path->rangeOfStringOptions("/"_cl, CLBackwardsSearch);
    if (separator.location == CLNotFound)
        return CLString::string();
    return substringToIndex(separator.location);
}

CLString *CLString::stringByAppendingPathComponent(cl_string component)
{
    CL_PARAM_CHECK_TEXT(!component.isNull(), "str");
    CLString *tail = component.clString()->stringWithForwardSlashPathSepartor();
    CLMutableString *result = mutableCopy()->autorelease();
    if (length() > 0 && !hasSuffix("/"_cl))
        result->appendString("/"_cl);
    result->appendString(tail);
    return result;
}

CLString *CLString::pathExtension()
{
    CLString *path = pathsdetail::utf8Working(this)->stringWithForwardSlashPathSepartor();
    const size_t dot = pathsdetail::extensionDot(path);
    if (dot == CLNotFound)
        return CLString::string();
    return path->substringFromIndex(dot + 1);
}

CLString *CLString::stringByDeletingPathExtension()
{
    CLString *path = pathsdetail::utf8Working(this)->stringWithForwardSlashPathSepartor();
    const size_t dot = pathsdetail::extensionDot(path);
    if (dot == CLNotFound)
        return this;
    return path->substringToIndex(dot);
}

CLString *CLString::stringByAppendingPathExtension(cl_string extension)
{
    CL_PARAM_CHECK_TEXT(!extension.isNull(), "str");
    CLMutableString *result = mutableCopy()->autorelease();
    if (!extension.clString()->hasPrefix("."_cl) && !hasSuffix("."_cl))
        result->appendString("."_cl);
    result->appendString(extension);
    return result;
}

CLString *CLString::stringByStandardizingPath()
{
    if (length() == 0)
        return CLString::string();
    if (hasPrefix("~"_cl))
        return stringByExpandingTildeInPath();
    CLMutableString *path = mutableCopy()->autorelease();
    path->replaceOccurrencesOfStringWithString("\\"_cl, "/"_cl);
    path->replaceOccurrencesOfStringWithString("//"_cl, "/"_cl);
    path->replaceOccurrencesOfStringWithString("/./"_cl, "/"_cl);
    return path;
}

CLString *CLString::absolutePathWithLocation(cl_string location)
{
    if (isAbsolutePath())
        return this;
    CLString *base = location.clString();
    if (!base || !base->isAbsolutePath())
        return this;
    CLMutableArray *components
        = CLMutableArray::arrayWithArray(base->stringByStandardizingPath()->pathComponents());
    CLArray *parts = stringByStandardizingPath()->pathComponents();
    for (size_t i = 0, count = parts->count(); i < count; ++i) {
        auto *part = dynamic_cast<CLString *>(parts->objectAtIndex(i));
        CL_PARAM_CHECK(part);
        if (!part->isEqualToString(".."_cl)) {
            components->addObject(part);
            continue;
        }
        // The first component is the root ("" or a drive): ".." stops there, so
        // the answer stays absolute however many levels the path climbs.
        if (components->count() > 1)
            components->removeLastObject();
    }
    if (components->count() == 1)
        return components->objectAtIndex(0)->description()->stringByAppendingString("/"_cl);
    return pathWithComponents(components);
}

CLString *CLString::relativePathWithLocation(cl_string location)
{
    if (!isAbsolutePath())
        return this;
    CLString *base = location.clString();
    if (!base || !base->isAbsolutePath())
        return this;
    CLArray *a = base->stringByStandardizingPath()->pathComponents();
    CLArray *b = stringByStandardizingPath()->pathComponents();
    const size_t shorter = std::min(a->count(), b->count());
    size_t shared = 0;
    while (shared < shorter
        && static_cast<CLString *>(a->objectAtIndex(shared))
               ->isEqualToString(static_cast<CLString *>(b->objectAtIndex(shared))))
        ++shared;
    CLMutableArray *result = CLMutableArray::arrayWithCapacity(a->count() + b->count());
    for (size_t i = shared; i < a->count(); ++i)
        result->addObject(".."_cl.clString());
    for (size_t i = shared; i < b->count(); ++i)
        result->addObject(b->objectAtIndex(i));
    return pathWithComponents(result);
}

const char *CLString::fileSystemRepresentation()
{
    return CLFileManager::defaultManager()->fileSystemRepresentationWithPath(this);
}

std::wstring CLString::fileSystemRepresentationUnicode()
{
    return CLFileManager::defaultManager()->fileSystemRepresentationWithPathUnicode(this);
}

CLString *CLString::stringByExpandingTildeInPath()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *CLString::stringByAbbreviatingWithTildeInPath()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLString *CLString::stringByResolvingSymlinksInPath()
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

CLArray *CLString::stringsByAppendingPaths(CLArray *)
{
    CL_NOT_IMPLEMENTED();
    return nullptr;
}

unsigned CLString::completePathIntoStringCaseSensitiveMatchesIntoArrayFilterTypes(
    CLString **, bool, CLArray **, CLArray *)
{
    CL_NOT_IMPLEMENTED();
    return 0;
}

bool CLString::getFileSystemRepresentationMaxLength(char *, size_t)
{
    CL_NOT_IMPLEMENTED();
    return false;
}
