// Reads bytes as a text note (Word RTF with citation fields and pictures),
// writes the text back and reads that again; reads them as a picture's
// EXIF block too.
#include "foundation/graphics/NSImageEXIF.h"
#include "foundation/text/WordRTFConverter.h"

#include <QCoreApplication>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_note_rtf";
    static char *argv[] = { name, nullptr };
    static QCoreApplication application(argc, argv);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto text = WordRTFConverter::attributedStringFromWordRTFData(bytes);
    WordRTFConverter::attributedStringFromWordRTFData(
        WordRTFConverter::wordRTFWithDocumentAttributes(text));
    EXIF::exif(bytes);
    return 0;
}
