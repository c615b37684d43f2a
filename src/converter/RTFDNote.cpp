/*
 * Turns RTF text into seven-bit data and builds a folder that holds an RTF text together with its
 * linked pictures. packageWithLinkedFiles finds the bytes behind each link, adds them to the
 * folder, and has rewriteField swap the matching picture field in a working copy for a group that
 * names the stored file. The text goes into the folder last, because each link may still change
 * it. sevenBitRTF is independent of this and works on a string alone.
 */
#include "converter/RTFDNote.h"

#include "converter/ZT3Packager.h"
#include "converter/zt3_node.h"

#include "core/CLArray.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLString.h"
#include "core/XMLElement.h"

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

namespace rtfdnote {

namespace notedetail {

// A lower-cased copy without line breaks, with each position's place in the original.
struct SearchCopy
{
    explicit SearchCopy(const std::string &original)
    {
        for (size_t i = 0; i < original.size(); ++i) {
            const char c = original[i];
            // Dropping line breaks lets a field that is wrapped over several lines be found by a
            // plain search.
            if (c == '\r' || c == '\n')
                continue;
            text += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Grows in step with text, one entry per kept character: "A\nB" gives "ab" with
            // origins 0 and 2.
            origin.push_back(i);
        }
    }
    std::string text;
    std::vector<size_t> origin;
};

std::string lowered(const std::string &text)
{
    std::string out;
    for (char c : text)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Expects a lower-case word, as group comes from the lower-cased copy. It reads up to six
// characters after the word and stops at the first non-digit, so "sslinkpictw240}" gives 240; a
// missing word gives 1000.
int sizeAfter(const std::string &group, const char *word)
{
    const size_t at = group.find(word);
    if (at == std::string::npos)
        return 1000;
    return std::atoi(group.substr(at + std::char_traits<char>::length(word), 6).c_str());
}

// Replaces the INCLUDEPICTURE field that names the linked path by an attachment group.
void rewriteField(std::string &rtf, const std::string &relativePath, const std::string &storedName)
{
    // Built anew on each call, since an earlier replacement shifts the positions. Each early
    // return below leaves rtf unchanged.
    const SearchCopy search(rtf);
    std::string needle;
    // One backslash in the path stands as four in the text, so pics\a.png is searched as
    // pics\\\\a.png.
    for (char c : lowered(relativePath))
        needle += c == '\\' ? std::string("\\\\\\\\") : std::string(1, c);
    const size_t found = search.text.find(needle);
    if (found == std::string::npos)
        return;
    const size_t instruction = search.text.rfind("\\fldinst includepicture ", found);
    if (instruction == std::string::npos)
        return;
    size_t open = instruction;
    // Steps back over three opening braces to reach the outermost group, matching the three groups
    // that the closing text ends. The test for 0 keeps open - 1 from wrapping round.
    for (int i = 0; i < 3; ++i) {
        open = open == 0 ? std::string::npos : search.text.rfind('{', open - 1);
        if (open == std::string::npos)
            return;
    }
    const std::string closing = " \\\\d}{\\fldrslt}}}";
    const size_t close = search.text.find(closing, found + needle.size());
    if (close == std::string::npos)
        return;
    const size_t end = close + closing.size();
    const std::string group = search.text.substr(open, end - open);
    const std::string replacement = "{{\\NeXTGraphic " + storedName + " \\width"
        + std::to_string(sizeAfter(group, "sslinkpictw")) + " \\height"
        + std::to_string(sizeAfter(group, "sslinkpicth")) + "}\xAC}";
    const size_t from = search.origin[open];
    // Maps the last matched character and adds one, because end itself may lie past the last entry
    // of origin. Line breaks inside the field are replaced with it.
    const size_t to = search.origin[end - 1] + 1;
    rtf.replace(from, to - from, replacement);
}

void appendUTF16Escape(std::string &out, uint32_t unit)
{
    // RTF takes the unit as a signed 16-bit decimal, so 0x20AC is written as 8364 and 0xD83D as
    // -10179. The question mark is what a reader without Unicode support shows.
    out += "\\u" + std::to_string(static_cast<int16_t>(unit)) + "?";
}

} // namespace notedetail

using namespace notedetail;

CLData *sevenBitRTF(CLString *rtf)
{
    const std::string text = rtf->UTF8String();
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            out += static_cast<char>(byte);
            ++i;
            continue;
        }
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. E2 82 AC thus becomes 0x20AC.
        uint32_t code = byte & (0x3F >> (length - 1));
        // The bound on i + k stops a sequence cut off at the end of the text from reading past it.
        for (int k = 1; k < length && i + k < text.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += length;
        if (code > 0xFFFF) {
            // Codes above 0xFFFF need two units: 0x1F600 leaves 0xF600, which splits into 0xD83D
            // and 0xDE00.
            code -= 0x10000;
            appendUTF16Escape(out, 0xD800 + (code >> 10));
            appendUTF16Escape(out, 0xDC00 + (code & 0x3FF));
        } else {
            appendUTF16Escape(out, code);
        }
    }
    return CLData::dataWithBytesLength(out.data(), out.size());
}

CLFileWrapper *packageWithLinkedFiles(
    CLData *rtf, CLArray *links, ZT3Packager *source, CLString *basePath, KPConverter *converter)
{
    CLFileWrapper *folder = static_cast<CLFileWrapper *>(
        CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr)->autorelease());
    std::string working(static_cast<const char *>(rtf->bytes()), rtf->length());
    for (size_t i = 0; i < links->count(); ++i) {
        zt3_node link(static_cast<XMLElement *>(links->objectAtIndex(i)));
        CLString *stored = link.obj()->stringValueForAttributeName("filepath");
        if (!stored)
            continue;
        CLFileWrapper *file = link.fileWrapper(basePath, converter);
        CLData *bytes = file ? file->regularFileContents() : nullptr;
        // When the link yields no bytes itself, its path is looked up in the source package; a
        // link that is still empty after that is skipped.
        if (!bytes || bytes->length() == 0) {
            bool isStream = false;
            CLString *path = link.filePath(basePath, &isStream, converter);
            CLFileWrapper *entry = path ? source->fileWrapper()->lookupFileWrapperAtPath(path) : nullptr;
            bytes = entry ? entry->regularFileContents() : nullptr;
        }
        if (!bytes || bytes->length() == 0)
            continue;
        CLString *name = stored->stringByStandardizingPath()->lastPathComponent();
        CLFileWrapper *picture = CLFileWrapper::alloc()->initRegularFileWithContents(bytes);
        picture->setPreferredFilename(name);
        // The key the folder returns, not the name asked for, goes into the text, so the text and
        // the folder entry agree.
        CLString *key = folder->addFileWrapper(picture);
        picture->setFilename(key);
        picture->release();
        CLString *relative = link.obj()->stringValueForAttributeName("rel_filepath");
        // Without a relative path there is nothing to search for: the picture stays in the folder
        // and the text is left as it is.
        if (relative && relative->length() > 0 && !working.empty())
            rewriteField(working, relative->UTF8String(), key->UTF8String());
    }
    CLFileWrapper *text = CLFileWrapper::alloc()->initRegularFileWithContents(
        CLData::dataWithBytesLength(working.data(), working.size()));
    text->setPreferredFilename("TXT.rtf");
    text->setFilename("TXT.rtf");
    folder->addFileWrapper(text);
    text->release();
    return folder;
}

} // namespace rtfdnote
