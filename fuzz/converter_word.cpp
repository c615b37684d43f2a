// Outside Word documents through the package limits and the Word import into
// the intermediate document.

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/office/KPWordXMLPackager.h"

#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/cl_exception.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>

namespace {

std::string resourcePath(const char *path)
{
    return std::string(ZT_SOURCE_DIR) + "/resources/converter/" + path;
}

// The input goes through a file, as a document the user opens does, so the
// package's entry, size and ratio limits are part of what is fuzzed.
const std::string &inputPath()
{
    static const std::string path = "/tmp/zt-fuzz-word-" + std::to_string(getpid()) + ".docx";
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    if (FILE *file = std::fopen(inputPath().c_str(), "wb")) {
        std::fwrite(bytes, 1, size, file);
        std::fclose(file);
    }
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    KPConverter *converter = KPConverter::alloc()->init();
    converter->setPropertyString("InputFilePath", inputPath().c_str());
    converter->setPropertyString("OutputFilePath", "/nonexistent/fuzz/out.kpd");
    try {
        auto *source = static_cast<KPWordXMLPackager *>(KPPackager::packagerWithFormatConverter("DOCX", converter));
        CLFileWrapper *templates = CLFileWrapper::alloc()->initWithPath(resourcePath("docx").c_str());
        source->setTemplatesFileWrapper(templates);
        templates->release();
        auto *document = static_cast<MMDocument *>(MMDocument::alloc()->initWithFormatConverter(nullptr, converter)->autorelease());
        CLZipFileWrapper *blank = CLZipFileWrapper::alloc()->initWithData(
            CLData::dataWithContentsOfFile(resourcePath("ztd/template.ztd").c_str()));
        if (blank) {
            blank->autorelease();
            document->setFileWrapper(blank);
            source->readFromFile(inputPath().c_str());
            source->convertToDocument(document);
        }
    } catch (const std::exception &) {
    }
    converter->release();
    pool->release();
    return 0;
}
