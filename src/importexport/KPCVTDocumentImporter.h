#pragma once

#include "package/KPConverterHost.h"
#include "package/KPDocumentImporter.h"

#include <QString>
#include <QStringList>
#include <memory>

class QNZipArchive;
typedef struct KPCvtContext KPCvtContext;

// Importers that hand their file to the converter, which writes a package of
// the program's own format, and open that package as the imported map. Each
// run works in a private temporary folder, removed when the import ends.
// The converter's requests are answered on the main thread meanwhile
// (convert()).
class KPCVTDocumentImporter : public KPDocumentImporter
{
public:
    ~KPCVTDocumentImporter() override;

    bool isValidSourceData(const QByteArray &data, platform::Error *outError) override;
    std::shared_ptr<KPDocumentNode> generateDocumentNode() override;

    // Runs the prepared context to its end and releases it; 0 is success.
    qint64 convert(KPCvtContext *context);
    // The requests the importers answer.
    KPConverterHost::Loop hostLoop();

protected:
    struct Names
    {
        QString requiredEntry; // "word/document.xml" ...
        QString inputFile; // "word2kpd_input.docx" ...
        QString outputFile;
        const char *inputFormat; // "application/msword-docx" ...
    };
    virtual Names names() const = 0;
    // Properties of one kind of import beyond the shared ones.
    virtual void setExtraProperties(KPCvtContext *) { }
    // When the file links pictures on this computer from these relationship
    // parts, asks the user once whether to read them; keeping them as links
    // is the answer when nobody can be asked.
    void askAboutLinkedPictures(KPCvtContext *context, const QStringList &relationshipParts);

    std::unique_ptr<QNZipArchive> _zipDoc;
};

class KPDOCXDocumentImporter : public KPCVTDocumentImporter
{
public:
    static QString iconName() { return QStringLiteral("i_word"); }

protected:
    Names names() const override;
    void setExtraProperties(KPCvtContext *context) override;
};

class KPPowerPointDocumentImporter : public KPCVTDocumentImporter
{
public:
    static QString iconName() { return QStringLiteral("i_powerpoint"); }

    std::function<void()> settingsPanel() override;
    bool importBulletsAsSubbranches() const { return _importBulletsAsSubbranches; }
    void setImportBulletsAsSubbranches(bool flag) { _importBulletsAsSubbranches = flag; }

protected:
    Names names() const override;
    void setExtraProperties(KPCvtContext *context) override;

private:
    bool _importBulletsAsSubbranches = false;
    bool _panelLoaded = false;
};

class KPZTDDocumentImporter : public KPCVTDocumentImporter
{
public:
    static QString iconName() { return QStringLiteral("i_ztd"); }

protected:
    Names names() const override;
};
