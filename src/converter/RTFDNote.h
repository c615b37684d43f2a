#pragma once

class CLArray;
class CLData;
class CLFileWrapper;
class CLString;
class KPConverter;
class ZT3Packager;

namespace rtfdnote {

// RTF text as 7-bit bytes: every character above ASCII written as a \uN
// escape, so nothing is lost to an 8-bit code page.
CLData *sevenBitRTF(CLString *rtf);

// A rich-text note folder ("TXT.rtf" and its pictures) from a note whose
// pictures are linked files named in INCLUDEPICTURE fields. The RTF is edited
// as bytes: line breaks and 8-bit text stay as they are.
CLFileWrapper *packageWithLinkedFiles(
    CLData *rtf, CLArray *links, ZT3Packager *source, CLString *basePath, KPConverter *converter);

} // namespace rtfdnote
