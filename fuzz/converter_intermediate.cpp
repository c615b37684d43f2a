// Outside older packages through the intermediate document's readers and
// the export onto the blank native template: the main part ("contents.xml"),
// the layouts' style parts, notes (RTF, HTML, RTFD folders), pictures and
// the settings list. Zip checksums turn away most mutations of a whole
// package, so bytes that are no zip hold the parts themselves, each a name
// line and its bytes, parted by "\n--part--\n"; bytes without that line
// are the main part alone.

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"

#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLFileWrapper.h"
#include "core/CLZipFileWrapper.h"
#include "core/cl_exception.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

CLFileWrapper *olderPackage(const uint8_t *bytes, size_t size)
{
    const std::string input(reinterpret_cast<const char *>(bytes), size);
    if (input.rfind("PK", 0) == 0) {
        CLZipFileWrapper *zip = CLZipFileWrapper::alloc()->initWithData(CLData::dataWithBytesLength(bytes, size));
        return zip ? zip->autorelease() : nullptr;
    }
    CLFileWrapper *tree = CLFileWrapper::alloc()->initDirectoryWithFileWrappers(nullptr);
    tree->autorelease();
    static const std::string separator = "\n--part--\n";
    if (input.find(separator) == std::string::npos) {
        tree->addRegularFileWithContentsPreferredFilename(CLData::dataWithBytesLength(bytes, size), "contents.xml");
        return tree;
    }
    for (size_t from = 0; from <= input.size();) {
        size_t end = input.find(separator, from);
        if (end == std::string::npos)
            end = input.size();
        const size_t line = input.find('\n', from);
        const size_t nameEnd = line == std::string::npos || line > end ? end : line;
        const std::string name = input.substr(from, nameEnd - from);
        const size_t dataFrom = std::min(nameEnd + 1, end);
        if (!name.empty() && name.find('\0') == std::string::npos) {
            if (CLFileWrapper *file = tree->addFileWrapperAtPath(name))
                file->setRegularFileContents(CLData::dataWithBytesLength(input.data() + dataFrom, end - dataFrom));
        }
        from = end + separator.size();
    }
    return tree;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    KPConverter *converter = KPConverter::alloc()->init();
    converter->setPropertyString("OutputFilePath", "/nonexistent/fuzz/out.ztdx");
    try {
        auto *document = static_cast<MMDocument *>(MMDocument::alloc()->initWithFormatConverter(nullptr, converter)->autorelease());
        CLFileWrapper *tree = olderPackage(bytes, size);
        if (!tree) {
            converter->release();
            pool->release();
            return 0;
        }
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
