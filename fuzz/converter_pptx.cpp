// Outside presentations through the package limits and the PowerPoint import
// into the intermediate document.

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/office/KPPPTXMLPackager.h"

#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLZipFileWrapper.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

CLZipFileWrapper *openZip(CLData *bytes)
{
    // Ownership passes to the current autorelease pool, so the result stays valid until the pool
    // is released at the end of the input. Null stands for bytes that do not open as a zip.
    CLZipFileWrapper *zip = CLZipFileWrapper::alloc()->initWithData(bytes);
    return zip ? static_cast<CLZipFileWrapper *>(zip->autorelease()) : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // The package is read from a file, as a run reads it, so its limits apply.
    static const std::string path = "/tmp/fuzz_converter_pptx_" + std::to_string(getpid()) + ".pptx";
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    KPConverter *converter = KPConverter::alloc()->init();
    converter->setPropertyString("InputFilePath", path);
    converter->setPropertyString("OutputFilePath", "/nonexistent/fuzz/out.ztdx");
    // The input's length picks the setting, 1 for 1001 bytes and 0 for 1000, so both values get
    // tried without spending a byte of the package, and a given input repeats with the same one.
    converter->setPropertyInt("powerpoint-bullets-branches", int(size & 1));
    try {
        // The same path is rewritten for each input and must be written before readFromFile below.
        CLData::dataWithBytesLength(bytes, size)->writeToFileAtomically(path, false);
        auto *source = static_cast<KPPPTXMLPackager *>(KPPackager::packagerWithFormatConverter("PPTX", converter));
        auto *document = static_cast<MMDocument *>(MMDocument::alloc()->initWithFormatConverter(nullptr, converter)->autorelease());
        CLZipFileWrapper *blank = openZip(
            CLData::dataWithContentsOfFile((std::string(ZT_SOURCE_DIR) + "/resources/converter/ztd/template.ztd").c_str()));
        if (source && blank) {
            source->readFromFile(path);
            // The blank package gives the document its contents to start from, so it is set before
            // the conversion fills the document.
            document->setFileWrapper(blank);
            source->convertToDocument(document);
        }
    } catch (const std::exception &) {
    }
    // Runs after a caught exception too, with the pool last because the packager and document may
    // still be held by it.
    converter->release();
    pool->release();
    return 0;
}
