/*
 * Validates part names of a package and derives from them, by cutting at the last slash, the
 * folder, the relationships part and the extension. The functions are plain text work and share no
 * state. Those that derive names do not validate, so a malformed name still gives a result, not an
 * error.
 */
#include "core/OfficePartNames.h"

namespace OfficePartNames {

bool isValidPartName(std::string_view name)
{
    if (name.size() < 2 || name.front() != '/' || name.back() == '/')
        return false;
    std::size_t start = 1;
    while (start <= name.size()) {
        std::size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view segment = name.substr(start, end - start);
        // The test for a trailing dot also catches "." and "..": "/a/../b" fails at its second
        // segment.
        if (segment.empty() || segment.back() == '.')
            return false;
        for (const char c : segment) {
            if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                return false;
        }
        start = end + 1;
    }
    return true;
}

std::string folderOfPartName(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    // A name without any slash counts as lying in the root.
    if (slash == std::string_view::npos || slash == 0)
        return "/";
    return std::string(partName.substr(0, slash));
}

std::string relationshipsPartName(std::string_view sourcePartName)
{
    if (sourcePartName.empty() || sourcePartName == "/")
        return "/_rels/.rels";
    const std::size_t slash = sourcePartName.rfind('/');
    const std::string_view folder =
        slash == std::string_view::npos ? std::string_view() : sourcePartName.substr(0, slash);
    const std::string_view file =
        slash == std::string_view::npos ? sourcePartName : sourcePartName.substr(slash + 1);
    std::string result(folder);
    result += "/_rels/";
    result += file;
    result += ".rels";
    return result;
}

std::string_view extensionOfPartName(std::string_view partName)
{
    const std::size_t slash = partName.rfind('/');
    const std::string_view file =
        slash == std::string_view::npos ? partName : partName.substr(slash + 1);
    // The dot is sought in the last segment alone, so "/a.b/c" has no extension.
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos)
        return {};
    return file.substr(dot + 1);
}

} // namespace OfficePartNames
