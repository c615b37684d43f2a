#pragma once

#include "package/KPZTXMLDocumentImporter.h"

#include <memory>

// The older reader of Project XML files, kept beside the registered one: it
// transforms the file with the "Project XML Import" sheet and builds the
// document, or only its calendar, project settings or task resources, with
// the exchange reader's steps. No import type names it.
//
//     platform::Error error;
//     auto importer = KPXMLDocumentImporter::importerWithXMLDocumentData(bytes, &error);
//     auto calendar = importer ? importer->generateCalendar() : nullptr;
//
// The file is checked for well-formedness only: no DTD it names is loaded and
// no external entity read. Exception periods are read by calendar days and
// cut to maximumExceptionPeriodDays. Main thread only.
class KPXMLDocumentImporter : public KPZTXMLDocumentImporter
{
public:
    // Null with the parse or transformation error when the data is no
    // Project XML that the sheet turns into the exchange dialect.
    static std::unique_ptr<KPXMLDocumentImporter> importerWithXMLDocumentData(
        const QByteArray &data, platform::Error *outError);

    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override;
};
