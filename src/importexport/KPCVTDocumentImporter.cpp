/*
 * Turns a foreign document into a map by handing it to the converter and opening the package the
 * converter writes. isValidSourceData() accepts the bytes when they are a zip archive with the
 * entry the subclass names, and keeps that archive in _zipDoc. generateDocumentNode() writes the
 * source bytes to a temporary folder, fills a converter context, runs it and reads the result
 * back. Subclasses supply the entry, file names and format through names() and can add properties
 * through setExtraProperties(). The question about linked pictures scans _zipDoc, so it is asked
 * only after the check has accepted the data.
 */
#include "importexport/KPCVTDocumentImporter.h"

#include "app/KPAppController.h"
#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "foundation/KPErrors.h"
#include "foundation/zip/QNZipArchive.h"
#include "importexport/KPConverterExport.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/Error.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace {
namespace cvtimporterdetail {

    void fail(platform::Error *outError, const QString &reason)
    {
        // Callers that do not want the reason pass null.
        if (outError)
            *outError = KPErrors::errorWithFailureReason(reason);
    }

    void setPath(KPCvtContext *context, const char *name, const QString &path)
    {
        // Cleaning removes doubled separators and resolves dots, so "a//b/../c" reaches the
        // converter as "a/c".
        KPConverterHost::setPropertyString(context, name, QDir::cleanPath(path));
    }

    // Only for the importers: the converter's request for a picture it
    // cannot read comes before the map exists, so the fallback answers.
    void answerMissingImage(KPCvtContext *context)
    {
        KPConverterHost::answerMissingImagePath(context, nullptr);
    }

    // Whether any of these relationship parts links a picture by a local
    // path (a "file://" or absolute target outside the package).
    bool linksLocalPictures(const QNZipArchive &archive, const QStringList &relationshipParts)
    {
        // A part that is empty or broken XML ends only its own loop, because atEnd() is also true
        // after a parse error; the parts after it are still read.
        for (const QString &part : relationshipParts) {
            QXmlStreamReader xml(archive.dataByPath(part));
            while (!xml.atEnd()) {
                if (xml.readNext() != QXmlStreamReader::StartElement
                    || xml.name() != QLatin1String("Relationship"))
                    continue;
                const QXmlStreamAttributes attributes = xml.attributes();
                const auto target = attributes.value(QLatin1String("Target"));
                if (attributes.value(QLatin1String("TargetMode")) == QLatin1String("External")
                    && attributes.value(QLatin1String("Type")).endsWith(QLatin1String("/image"))
                    && (target.startsWith(QLatin1String("file://"))
                        || target.startsWith(QLatin1Char('/'))))
                    return true;
            }
        }
        return false;
    }

    // The first button keeps today's answer when nobody can be asked.
    bool userAllowsLinkedPictures()
    {
        const platform::Bundle &bundle = platform::Bundle::main();
        platform::AlertRequest request;
        request.style = platform::AlertRequest::Style::Warning;
        request.messageText
            = bundle.localizedString(QStringLiteral("The document links to pictures on this computer."));
        request.informativeText = bundle.localizedString(QStringLiteral(
            "Do you want to read the linked pictures into the map? Files that are not pictures stay links."));
        request.buttons = { { bundle.localizedString(QStringLiteral("Keep as Links")), 0 },
            { bundle.localizedString(QStringLiteral("Read Pictures")), 1 } };
        // Any result other than 1 keeps the links.
        return platform::AlertPresenter::run(request) == 1;
    }

} // namespace cvtimporterdetail
} // namespace

using namespace cvtimporterdetail;

// Defined here, where QNZipArchive is a complete type: the header only declares it, and the
// unique_ptr member needs the full type to delete it.
KPCVTDocumentImporter::~KPCVTDocumentImporter() = default;

bool KPCVTDocumentImporter::isValidSourceData(const QByteArray &data, platform::Error *outError)
{
    // The archive reader makes the best of any bytes; a zip file starts
    // with a record signature.
    _zipDoc = data.startsWith("PK") ? QNZipArchive::initWithData(data) : nullptr;
    if (!_zipDoc) {
        fail(outError, QStringLiteral("Unsupported format or broken document content"));
        return false;
    }
    // Being a zip is not enough. A spreadsheet also starts with "PK" but has no
    // "word/document.xml", so the Word importer refuses it here.
    if (_zipDoc->hasItemByFilePath(names().requiredEntry))
        return true;
    // The refused archive is dropped, so _zipDoc is non-null only after an accepted check.
    _zipDoc.reset();
    fail(outError, QStringLiteral("Unsupported format"));
    return false;
}

// Blocks until the converter has finished and returns null on failure. The working folder is a
// local object, so the result has to be read into memory before this returns.
std::shared_ptr<KPDocumentNode> KPCVTDocumentImporter::generateDocumentNode()
{
    const Names files = names();
    const QDir resources(KPConverterExport::resourcesFolder());
    // A private folder per import, removed when the import ends.
    const QTemporaryDir working(
        QDir(QDir::tempPath()).filePath(QStringLiteral("zentaly-import-XXXXXX")));
    if (!working.isValid()) {
        _lastError
            = KPErrors::errorWithFailureReason(QStringLiteral("Failed to create temporary folder"));
        return nullptr;
    }
    const QString input = QDir(working.path()).filePath(files.inputFile);
    const QString output = QDir(working.path()).filePath(files.outputFile);
    QFile source(input);
    // A write that takes fewer bytes than given counts as a failure too, so the converter is not
    // started on a cut-off file.
    if (!source.open(QIODevice::WriteOnly) || source.write(sourceData()) != sourceData().size()) {
        _lastError
            = KPErrors::errorWithFailureReason(QStringLiteral("Failed to write temporary file"));
        return nullptr;
    }
    // Closing flushes the buffered bytes; the converter opens the file by its path and would
    // otherwise miss them.
    source.close();
    KPCvtContext *context = KPCvtContextCreate();
    if (!context)
        return nullptr;
    KPConverterExport::setStringsProperties(context);
    KPCvtSetPropertyStr(context, "InputFileFormat", files.inputFormat);
    setPath(context, "InputFilePath", input);
    KPCvtSetPropertyStr(context, "OutputFileFormat", "application/zentaly");
    setPath(context, "OutputFilePath", output);
    setPath(context, "TemplateFilePath", resources.filePath(QStringLiteral("ztdx/blank.ztdx")));
    setPath(context, "ResourcesFilePath", resources.path());
    setPath(context, "DebugOutputFolderPath", KPAppController::debugDataFolder());
    // Called before the run because it may open a dialog: nothing is being converted while the
    // user decides.
    setExtraProperties(context);
    // The run releases the context on success and on failure (see hostLoop()), so it must not be
    // used or released after this line. The converter's own message has reached _lastError through
    // the loop's error callback.
    if (convert(context) != 0)
        return nullptr;
    QFile converted(output);
    const QByteArray package
        = converted.open(QIODevice::ReadOnly) ? converted.readAll() : QByteArray();
    // A result of 0 does not prove there is a file: a missing, unreadable or empty output all end
    // here.
    if (package.isEmpty()) {
        _lastError = KPErrors::errorWithFailureReason(QStringLiteral("Broken format"));
        return nullptr;
    }
    _documentNode = KPDocumentPackage::initWithZipData(package, &_lastError);
    return _documentNode;
}

qint64 KPCVTDocumentImporter::convert(KPCvtContext *context)
{
    return KPConverterHost::run(context, hostLoop());
}

// The callbacks capture this, so the importer must stay alive until the run has returned.
KPConverterHost::Loop KPCVTDocumentImporter::hostLoop()
{
    using namespace KPConverterHost;
    Loop loop;
    loop.answers = {
        { KPCVT_REQUEST_NONE, {} },
        { KPCVT_REQUEST_MISSING_IMAGE, &answerMissingImage },
        { KPCVT_REQUEST_RESOURCES_FOLDER, &answerResourcesFolder },
        { KPCVT_REQUEST_MISSING_FILE, &answerMissingFile },
        { KPCVT_REQUEST_HTML2RTF, &answerHtmlToRtf },
        { KPCVT_REQUEST_WORDML2HTML, &answerWordTextToHtml },
        // Read, not answered: the reader keeps its own text.
        { KPCVT_REQUEST_WORDML2RTF, {} },
    };
    loop.progress = [this](double value) { _progress = value; };
    // A failed conversion says why the file did not open.
    loop.error = [this](const QString &error) { _lastError = KPErrors::errorWithFailureReason(error); };
    loop.acknowledgeUnanswered = true;
    // Hands the release of the context to the run, which is why generateDocumentNode() has no
    // release call. Clearing this flag would require adding one there.
    loop.releaseContext = true;
    return loop;
}

void KPCVTDocumentImporter::askAboutLinkedPictures(
    KPCvtContext *context, const QStringList &relationshipParts)
{
    // The order of the tests matters: the user is asked only when the scan has found a local link.
    // In every other case the property stays unset rather than being set to 0.
    if (_zipDoc && linksLocalPictures(*_zipDoc, relationshipParts) && userAllowsLinkedPictures())
        KPCvtSetPropertyInt(context, "import-read_linked_pictures", 1);
}

KPCVTDocumentImporter::Names KPDOCXDocumentImporter::names() const
{
    return { QStringLiteral("word/document.xml"), QStringLiteral("word2kpd_input.docx"),
        QStringLiteral("word2kpd_output.ztdx"), "application/msword-docx" };
}

void KPDOCXDocumentImporter::setExtraProperties(KPCvtContext *context)
{
    // Without a source name the property stays unset, so no empty title is passed.
    if (!sourceName().isEmpty())
        KPConverterHost::setPropertyString(context, "import-default_title", sourceName());
    // A part's relationships lie in the "_rels" folder beside it under its own name plus ".rels",
    // so this is the list for "word/document.xml".
    askAboutLinkedPictures(context, { QStringLiteral("word/_rels/document.xml.rels") });
}

KPCVTDocumentImporter::Names KPPowerPointDocumentImporter::names() const
{
    return { QStringLiteral("ppt/presentation.xml"), QStringLiteral("pptx2kpd_input.pptx"),
        QStringLiteral("pptx2kpd_output.ztdx"), "application/mspowerpoint-pptx" };
}

void KPPowerPointDocumentImporter::setExtraProperties(KPCvtContext *context)
{
    KPCvtSetPropertyInt(
        context, "powerpoint-bullets-branches", _importBulletsAsSubbranches ? 1 : 0);
    QStringList slideRelationships;
    // Each slide has its own list, such as "ppt/slides/_rels/slide1.xml.rels". The prefix leaves
    // out those of layouts and masters, which also end in "rels".
    if (_zipDoc)
        for (const QString &part : _zipDoc->filePathsByFileExtension(QStringLiteral("rels")))
            if (part.startsWith(QLatin1String("ppt/slides/_rels/")))
                slideRelationships << part;
    askAboutLinkedPictures(context, slideRelationships);
}

std::function<void()> KPPowerPointDocumentImporter::settingsPanel()
{
    // Only the first call switches the option on; later calls leave it alone, so the choice made
    // in an earlier panel is shown again.
    if (!_panelLoaded) {
        _panelLoaded = true;
        _importBulletsAsSubbranches = true;
    }
    // The returned function uses this importer when it is run, so it must not be kept longer than
    // the importer.
    return [this] {
        const platform::Bundle &bundle = platform::Bundle::main();
        QDialog panel;
        panel.setWindowTitle(bundle.localizedString(QStringLiteral("MS PowerPoint Document")));
        auto *bullets = new QCheckBox(
            bundle.localizedString(QStringLiteral("Import bullets as sub-branches")));
        bullets->setChecked(_importBulletsAsSubbranches);
        auto *folder = new QLineEdit(externalResourcePath());
        folder->setReadOnly(true);
        auto *choose = new QPushButton(bundle.localizedString(QStringLiteral("Choose...")));
        // Capturing the locals by reference works because exec() below returns before they go out
        // of scope. A chosen folder is stored at once, unlike the check box, which is read after
        // the panel closes.
        QObject::connect(choose, &QPushButton::clicked, &panel, [&] {
            const QString chosen = QFileDialog::getExistingDirectory(&panel,
                bundle.localizedString(QStringLiteral("Choose external resource folder")),
                externalResourcePath());
            // A cancelled folder dialog returns an empty string, which keeps the previous folder.
            if (!chosen.isEmpty()) {
                setExternalResourcePath(chosen);
                folder->setText(chosen);
            }
        });
        auto *done = new QDialogButtonBox(QDialogButtonBox::Ok);
        QObject::connect(done, &QDialogButtonBox::accepted, &panel, &QDialog::accept);
        auto *row = new QHBoxLayout;
        row->addWidget(folder, 1);
        row->addWidget(choose);
        // The widgets were created without a parent; this layout gives them to the panel, which
        // deletes them when it goes out of scope.
        auto *layout = new QVBoxLayout(&panel);
        layout->addWidget(bullets);
        layout->addLayout(row);
        layout->addWidget(done);
        panel.exec();
        // Read however the panel was closed, since it has no Cancel button.
        _importBulletsAsSubbranches = bullets->isChecked();
    };
}

// This kind adds no properties of its own, so the base class's empty setExtraProperties() applies
// and linked pictures are not asked about.
KPCVTDocumentImporter::Names KPZTDDocumentImporter::names() const
{
    return { QStringLiteral("contents.xml"), QStringLiteral("ztd2ztdx_input.pptx"),
        QStringLiteral("ztd2ztdx_output.ztdx"), "application/zentalymac" };
}
