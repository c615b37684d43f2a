/*
 * Gives importer tests a fixture that turns intermediate XML into a document and cleans up
 * afterwards. read() validates the data, generates the document and passes it through keep(),
 * which registers it for TearDown.
 */
#pragma once

#include "IntermediateTestSupport.h"

#include "package/KPZTXMLDocumentImporter.h"

namespace intermediatetest {

// Reads data with a fresh importer; the fixture destroys what it gets.
class ImporterTest : public ::testing::Test
{
protected:
    QList<std::shared_ptr<KPDocumentNode>> documents;

    void TearDown() override
    {
        for (const auto &document : documents)
            document->destroy();
    }

    std::shared_ptr<KPDocumentNode> keep(const std::shared_ptr<KPDocumentNode> &document)
    {
        if (document)
            documents.append(document);
        return document;
    }

    std::shared_ptr<KPDocumentNode> read(const QByteArray &data, const QString &resources = {})
    {
        KPZTXMLDocumentImporter importer;
        importer.setExternalResourcePath(resources);
        platform::Error error;
        // Validation comes first because it hands the data to the importer. A refusal fails the
        // test and returns null.
        if (!importer.isValidSourceData(data, &error)) {
            ADD_FAILURE() << error.localizedDescription.toStdString();
            return nullptr;
        }
        return keep(importer.generateDocumentNode());
    }
};

} // namespace intermediatetest
