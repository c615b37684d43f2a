#include "importexport/KPExportWriters.h"

#include <array>

namespace KPExportWriters {

namespace {

    struct Installed
    {
        std::array<DocumentWriter, 5> documents;
        RTFWriter rtf;
        PictureWriter picture;
    };

    Installed &installed()
    {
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
