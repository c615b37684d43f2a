// Reads arbitrary bytes as RTF: plain text, attributed text, raw runs and the
// WordprocessingML conversion, with a stand-in exporter for pictures.
#include "core/CLAttributedString.h"
#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLRTFUtility.h"
#include "core/CLString.h"
#include "core/RTFReader.h"
#include "core/XMLBuilders.h"
#include "core/cl_exception.h"
#include "core/kp_wordxml_export.h"

#include <cstddef>
#include <cstdint>

namespace {

class FuzzExporter : public kp_wordxml_export
{
public:
    XMLElement *addPicture(CLFileWrapper *, long, long) override { return elem("w:drawing"); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    CLData *data = CLData::dataWithBytesLength(bytes, size);
    RTFReader *reader = RTFReader::alloc()->initWithRTFData(data)->autorelease();
    CLString *text = nullptr;
    CLData *runs = nullptr;
    const bool read = reader->processRTF(&text, &runs);
    if (read) {
        // The runs must cover the text exactly.
        const auto *records = static_cast<const attr *>(runs->bytes());
        int64_t covered = 0;
        for (size_t i = 0; i < runs->length() / sizeof(attr); ++i) {
            if (records[i].count <= 0)
                __builtin_trap();
            covered += records[i].count;
        }
        if (covered != static_cast<int64_t>(text->length()))
            __builtin_trap();
        CLAttributedString *attributed = reader->text();
        if (!attributed || attributed->length() != text->length())
            __builtin_trap();
    }
    FuzzExporter exporter;
    try {
        (void)CLRTFUtility::wordProcessingFromRTFData(data, &exporter);
    } catch (const cl_exception &) {
        // Conversion faults are reported by exception; they must not crash.
    }
    pool->release();
    return 0;
}
