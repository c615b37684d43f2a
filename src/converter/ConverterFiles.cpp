/*
 * Helps a converter write files and handle names and paths, both on the local disk and inside
 * document packages. The functions keep no state and do not call one another, so each can be used
 * alone. cvtSafeFileName, cvtRelativePartPath, cvtResolvePartPath and cvtLinkedPictureBytes accept
 * null arguments and treat them as empty, while cvtWriteFreeFile and cvtAbsolutePath need real
 * ones.
 */
#include "converter/ConverterFiles.h"

#include "converter/QNImageUtility.h"

#include "core/CLData.h"
#include "core/CLFileManager.h"
#include "core/CLString.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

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
            // A file that exists but cannot be read counts as different, so the search moves on to
            // the next number.
            CLData *existing = CLData::dataWithContentsOfFile(path);
            if (existing && existing->isEqualToData(bytes))
                return path;
            continue;
        }
        // The first free name decides: when writing there fails, no further number is tried.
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

CLString *cvtSafeFileName(CLString *name)
{
    std::string in = name && name->UTF8String() ? name->UTF8String() : "";
    const size_t slash = in.find_last_of("/\\");
    if (slash != std::string::npos)
        in = in.substr(slash + 1);
    std::string out;
    // The byte is unsigned so that UTF-8 bytes from 0x80 up pass unchanged; as negative values of
    // a signed char they would fall below 0x20 and become underscores.
    for (unsigned char c : in) {
        if (c < 0x20 || c == 0x7F || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|')
            out += '_';
        else
            out += char(c);
    }
    // "..hidden.png" becomes "hidden.png", while "..", being all dots, leaves nothing and so ends
    // as "file".
    size_t start = out.find_first_not_of(". ");
    out = start == std::string::npos ? std::string() : out.substr(start);
    if (out.size() > 200)
        out = out.substr(out.size() - 200);
    return CLString::stringWithUTF8String(out.empty() ? "file" : out.c_str());
}

CLString *cvtRelativePartPath(CLString *path, CLString *folder)
{
    auto split = [](const std::string &text) {
        std::vector<std::string> parts;
        size_t at = 0;
        while (at <= text.size()) {
            const size_t next = text.find('/', at);
            const std::string part = text.substr(at, next == std::string::npos ? std::string::npos : next - at);
            if (!part.empty())
                parts.push_back(part);
            if (next == std::string::npos)
                break;
            at = next + 1;
        }
        return parts;
    };
    const std::vector<std::string> to = split(path && path->UTF8String() ? path->UTF8String() : "");
    const std::vector<std::string> from = split(folder && folder->UTF8String() ? folder->UTF8String() : "");
    size_t common = 0;
    // The last part of the path never counts as common, so a path equal to the folder still gets a
    // name: "/ppt" relative to "/ppt" is "../ppt". For an empty path nothing is subtracted, since
    // 0 - 1 would wrap to a huge size.
    while (common < to.size() - (to.empty() ? 0 : 1) && common < from.size() && to[common] == from[common])
        ++common;
    std::string relative;
    for (size_t i = common; i < from.size(); ++i)
        relative += "../";
    for (size_t i = common; i < to.size(); ++i)
        relative += to[i] + (i + 1 < to.size() ? "/" : "");
    return CLString::stringWithUTF8String(relative.c_str());
}

CLString *cvtResolvePartPath(CLString *folder, CLString *target)
{
    const std::string to = target && target->UTF8String() ? target->UTF8String() : "";
    // An absolute target ignores the folder; otherwise the two are joined and taken apart again
    // below.
    std::string joined = !to.empty() && to[0] == '/' ? to
                                                     : std::string(folder && folder->UTF8String() ? folder->UTF8String() : "") + "/" + to;
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= joined.size()) {
        const size_t next = joined.find('/', at);
        const std::string part = joined.substr(at, next == std::string::npos ? std::string::npos : next - at);
        if (part == "..") {
            // With no part left, ".." is dropped: "/ppt/slides" and "../../../a.png" give
            // "/a.png".
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        if (next == std::string::npos)
            break;
        at = next + 1;
    }
    std::string resolved;
    for (const std::string &part : parts)
        resolved += "/" + part;
    return CLString::stringWithUTF8String(resolved.empty() ? "/" : resolved.c_str());
}

CLData *cvtLinkedPictureBytes(CLString *target)
{
    // A linked picture larger than this stays a link.
    constexpr std::uintmax_t limit = 64 * 1024 * 1024;
    CLString *path = nullptr;
    if (target && target->hasPrefix("file://"))
        path = target->substringFromIndex(7)->stringByReplacingPercentEscapesUsingEncoding(CLUTF8StringEncoding);
    else if (target && target->hasPrefix("/"))
        path = target;
    const char *utf8 = path ? path->UTF8String() : nullptr;
    if (!utf8 || !*utf8)
        return nullptr;
    std::error_code error;
    const std::filesystem::path file(utf8);
    // Only a regular file is read, because reading a device or a pipe might not end; a symbolic
    // link is judged by what it points to. The error_code overloads report failure without
    // throwing.
    if (!std::filesystem::is_regular_file(file, error) || error)
        return nullptr;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    // Checked before the file is loaded into memory; exactly 64 MiB still passes.
    if (error || size > limit)
        return nullptr;
    CLData *bytes = CLData::dataWithContentsOfFile(path);
    const QNImageType type
        = bytes ? QNImageUtility::imageInfo(bytes, nullptr, nullptr, nullptr, nullptr) : QNImageTypeUnknown;
    // imageInfo can name these two types, but they are refused here along with unknown data.
    if (type == QNImageTypeUnknown || type == QNImageTypeSWF || type == QNImageTypePDF)
        return nullptr;
    return bytes;
}
