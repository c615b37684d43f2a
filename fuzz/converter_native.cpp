// Outside native packages through the container and the import into the
// intermediate document, then the export back onto the blank native template.
// Zip checksums turn away most mutations of a whole package, so bytes that
// are no zip become the main part of a package made here.

#include "converter/KPConverter.h"
#include "converter/MMDocument.h"
#include "converter/ZT3Packager.h"
#include "converter/zt3_export.h"
#include "converter/zt3_import.h"

#include "core/CLAutoreleasePool.h"
#include "core/CLData.h"
#include "core/CLZipFileWrapper.h"
#include "core/cl_exception.h"
#include "foundation/zip/QNZipArchive.h"

#include <cstddef>
#include <cstdint>
#include <exception>

namespace {

CLZipFileWrapper *openZip(CLData *bytes)
{
    // The new wrapper is handed to the current autorelease pool, so callers must have a pool in
    // place and must not release the result. Null means the bytes could not be opened as a zip.
    CLZipFileWrapper *zip = CLZipFileWrapper::alloc()->initWithData(bytes);
    return zip ? static_cast<CLZipFileWrapper *>(zip->autorelease()) : nullptr;
}

CLData *resource(const char *path)
{
    return CLData::dataWithContentsOfFile((std::string(ZT_SOURCE_DIR) + "/resources/converter/" + path).c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    // The pool is made first and released last, once per input, so autoreleased objects do not
    // pile up over a long run.
    CLAutoreleasePool *pool = CLAutoreleasePool::alloc()->init();
    KPConverter *converter = KPConverter::alloc()->init();
    converter->setPropertyString("InputFilePath", "/nonexistent/fuzz/in.ztdx");
    converter->setPropertyString("OutputFilePath", "/nonexistent/fuzz/out.ztdx");
    try {
        auto *source = static_cast<ZT3Packager *>(KPPackager::packagerWithFormatConverter("ZTDX", converter));
        QByteArray package(reinterpret_cast<const char *>(bytes), qsizetype(size));
        // An input of "<a/>" becomes a zip whose single entry, ZentalyData, holds those 4 bytes
        // with a matching checksum, so the mutated bytes get as far as the import. Empty input is
        // wrapped too, as an empty part.
        if (!package.startsWith("PK")) {
            QNZipArchive archive;
            archive.setDataForFilePath(package, QStringLiteral("ZentalyData"));
            package = archive.getZipData();
        }
        CLZipFileWrapper *input = openZip(CLData::dataWithBytesLength(package.constData(), size_t(package.size())));
        auto *document = static_cast<MMDocument *>(MMDocument::alloc()->initWithFormatConverter(nullptr, converter)->autorelease());
        CLZipFileWrapper *blank = openZip(resource("ztd/template.ztd"));
        if (input && blank) {
            source->setFileWrapper(input);
            // The document needs its own package before the import fills it, and the import must
            // be done before the export below reads the document.
            document->setFileWrapper(blank);
            zt3_import(converter, document, source).perform();
            auto *target = static_cast<ZT3Packager *>(KPPackager::packagerWithFormatConverter("ZTDX", converter));
            auto *templatePackager = static_cast<ZT3Packager *>(KPPackager::packagerWithFormatConverter("ZTDX", converter));
            // Two separate packagers are used: this one holds the blank template, the target takes
            // the converted document. If the template cannot be opened, the import has still been
            // exercised.
            if (CLZipFileWrapper *templateTree = openZip(resource("ztdx/blank.ztdx"))) {
                templatePackager->setFileWrapper(templateTree);
                target->convertFromDocumentUsingTemplate(document, templatePackager);
            }
        }
    } catch (const std::exception &) {
    }
    // Reached after a std::exception as well, since the handler above swallows it; an exception of
    // another type is not caught here.
    converter->release();
    pool->release();
    return 0;
}
