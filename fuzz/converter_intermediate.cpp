// Outside intermediate documents ("contents.xml" of an older package) through
// the intermediate document's readers and the export onto the blank native template.

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"

#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/cl_exception.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    KPConverter *converter = KPConverter::alloc()->init();
    converter->setPropertyString("OutputFilePath", "/nonexistent/fuzz/out.ztdx");
    try {
        auto *document = static_cast<MMDocument *>(MMDocument::alloc()->initWithFormatConverter(nullptr, converter)->autorelease());
        CLFileWrapper *tree = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
        tree->autorelease();
        tree->addRegularFileWithContentsPreferredFilename(CLData::dataWithBytesLength(bytes, size), "contents.xml");
        document->setFileWrapper(tree);
        CLData *blank = CLData::dataWithContentsOfFile(
            (std::string(ZT_SOURCE_DIR) + "/resources/converter/ztdx/blank.ztdx").c_str());
        CLZipFileWrapper *templateTree = blank ? CLZipFileWrapper::alloc()->initWithData(blank) : nullptr;
        if (templateTree) {
            templateTree->autorelease();
            auto *templatePackager = static_cast<ZT3Packager *>(KPPackager::packagerWithFormatConverter("ZTDX", converter));
            templatePackager->setFileWrapper(templateTree);
            auto *target = static_cast<ZT3Packager *>(KPPackager::packagerWithFormatConverter("ZTDX", converter));
            target->convertFromDocumentUsingTemplate(document, templatePackager);
        }
    } catch (const std::exception &) {
    }
    converter->release();
    pool->release();
    return 0;
}
