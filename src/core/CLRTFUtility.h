#pragma once

#include "core/CLRange.h"
#include "core/CLStringConst.h"

class CLAttributedString;
class CLData;
class CLFileWrapper;
class CLString;
class XMLElement;
class kp_wordxml_export;

// Name of the exception of inconsistent runs met while converting RTF.
extern CLStringConst KPRTFUtilityException;

// Conversions of rich-text notes: the note folder ("TXT.rtf" plus picture
// files named by attachment tags) to one RTF with embedded pictures and back,
// RTF to plain or attributed text, and RTF to WordprocessingML for the Word
// exporter. Results are autoreleased.
class CLRTFUtility
{
public:
    static CLFileWrapper *rtf_KPRTFFileWrapperFromWordRTF(CLData *rtf);
    static CLData *rtf_wordRTFFromKPRTFFileWrapper(CLFileWrapper *file);
    static CLString *stringFromRTFData(CLData *rtf);
    static CLAttributedString *textFromRTFData(CLData *rtf);
    // An element "text" holding the "w:p" and "w:tbl" elements of rtf.
    static XMLElement *wordProcessingFromRTFData(CLData *rtf, kp_wordxml_export *exporter);
};
