/*
 * Keeps the installed format writers in one process-wide record that the setters fill and the
 * export runs read. Installing again replaces the earlier writer, and an empty function makes
 * hasWriter answer false. It also supplies the library's own RTF writer.
 */
#include "importexport/KPExportWriters.h"

#include "foundation/text/WordRTFConverter.h"
#include "importexport/KPRTFExport.h"
#include "platform/Error.h"

#include <array>

namespace KPExportWriters {

namespace {

    struct Installed
    {
        // Indexed by Kind, Word (0) to HTML (4). Slots 2 and 3 stay empty because RTF and pictures
        // have their own signatures and fields.
        std::array<DocumentWriter, 5> documents;
        RTFWriter rtf;
        PictureWriter picture;
    };

    Installed &installed()
    {
        // Built on the first call, so a writer can be installed at any point of start-up.
        static Installed writers;
        return writers;
    }

} // namespace

void setDocumentWriter(Kind kind, DocumentWriter writer)
{
    if (kind != RTF && kind != Picture)
        installed().documents[size_t(kind)] = std::move(writer);
}

void setRTFWriter(RTFWriter writer)
{
    installed().rtf = std::move(writer);
}

void setPictureWriter(PictureWriter writer)
{
    installed().picture = std::move(writer);
}

void installRTFWriter()
{
    setRTFWriter([](KPWindowController *controller, KPBranchNode *branch,
                     const QString &resourcesPath, bool package, const QString &path) {
        const platform::AttributedString text = KPRTFExport::attributedStringForWindowController(
            controller, branch, {}, resourcesPath);
        RTFResult result;
        if (package) {
            platform::Error error;
            result.ok = KPRTFExport::writeToPath(text, path, KPRTFExport::OutputRTFD, &error);
            result.reason = error.localizedFailureReason;
        } else {
            // The run writes the bytes, whole or not at all.
            result.rtf = WordRTFConverter::wordRTFWithDocumentAttributes(text);
            result.ok = true;
        }
        return result;
    });
}

bool hasWriter(Kind kind)
{
    switch (kind) {
    case RTF:
        return bool(installed().rtf);
    case Picture:
        return bool(installed().picture);
    default:
        return bool(installed().documents[size_t(kind)]);
    }
}

// Ask hasWriter first: calling an empty std::function throws std::bad_function_call. The reference
// follows later installs.
const DocumentWriter &documentWriter(Kind kind)
{
    return installed().documents[size_t(kind)];
}

const RTFWriter &rtfWriter()
{
    return installed().rtf;
}

const PictureWriter &pictureWriter()
{
    return installed().picture;
}

} // namespace KPExportWriters
