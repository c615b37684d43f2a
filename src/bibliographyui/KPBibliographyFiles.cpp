/*
 * Moves a document's bibliography sources to and from files, from the file panel to the closing
 * alert. runExport and runImport open the same panel, which hands a path and a format to exportTo
 * or importFile once it has closed. Exporting builds all the bytes in exportData before writeFile
 * opens the target; importing reads and parses the whole file before the document is changed.
 * Format codes steer each step, and user defaults carry the last folder and a format per direction
 * from one panel to the next. Failures travel up as a reason text and are shown as alerts.
 */
#include "bibliographyui/KPBibliographyFiles.h"

#include "bibliography/KPBibliographyExchange.h"
#include "bibliography/KPBibliographyRIS.h"
#include "bibliography/KPBibliographySourceNode.h"
#include "foundation/LIBXML.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/SaveFile.h"
#include "platform/UserDefaults.h"
#include "platform/XMLDocument.h"
#include "widgets/KPDesktopLauncher.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

using namespace KPBibliographyExchange;

namespace KPBibliographyFiles {

namespace {

    // Import and export share the folder but remember their formats apart, as the two panels offer
    // different lists.
    const QString folderKey = QStringLiteral("KPLastBibliographyFolder");
    const QString exportTypeKey = QStringLiteral("KPLastBibliographyExportType");
    const QString importTypeKey = QStringLiteral("KPLastBibliographyImportType");

    QString localized(const QString &text)
    {
        return platform::Bundle::main().localizedString(text);
    }

    QString noSourcesReason()
    {
        return localized(QStringLiteral("Any bibliography sources weren't found."));
    }

    QList<std::shared_ptr<KPBibliographySourceNode>> sourcesOf(KPDocumentNode &document)
    {
        QList<std::shared_ptr<KPBibliographySourceNode>> sources;
        for (const auto &node : document.bibliographySources()) {
            // Nodes of another type, and null ones, are left out, because the CSL-JSON and RIS
            // writers take typed sources. The two XML formats do not pass through here.
            if (auto source = std::dynamic_pointer_cast<KPBibliographySourceNode>(node))
                sources.append(source);
        }
        return sources;
    }

    QByteArray sheet(const QString &name)
    {
        return platform::Bundle::main().dataForResource(
            name, QStringLiteral("xsl"), QStringLiteral("converter"));
    }

    // The formats the panels offer, in their order.
    QList<QPair<int, QString>> formatTitles(bool import)
    {
        QList<QPair<int, QString>> titles;
        // "All Supported Files" makes sense only for reading, where the content can decide the
        // format. CSL-JSON is offered only for export, as readSources has no case for it.
        if (import)
            titles.append({ AnyFormat, localized(QStringLiteral("All Supported Files")) });
        titles.append({ ProgramXML, localized(QStringLiteral("Zentaly Bibliography XML")) });
        titles.append({ WordXML, localized(QStringLiteral("Word Bibliography XML")) });
        if (!import)
            titles.append({ CSLJSON, localized(QStringLiteral("CSL-JSON")) });
        titles.append({ RIS, localized(QStringLiteral("RIS")) });
        return titles;
    }

    QString nameFilter(int format)
    {
        QStringList patterns;
        // Spaces separate the patterns of a single filter, so the extensions "xml" and "ris" would
        // give "*.xml *.ris".
        for (const QString &extension : extensionsForFormat(format))
            patterns << QStringLiteral("*.") + extension;
        return patterns.join(u' ');
    }

    // A non-native dialog with the format choice under its file list; the
    // choice sets the name filter.
    QComboBox *addFormatChoice(QFileDialog &dialog, bool import, int selected)
    {
        auto *combo = new QComboBox(&dialog);
        combo->setObjectName(QStringLiteral("typelistButton"));
        for (const auto &[code, title] : formatTitles(import))
            combo->addItem(title, code);
        // Runs at each change of the choice, long after this function has returned. That works
        // because the dialog is the context of the connection and the parent of the combo box, so
        // neither is gone when it is called.
        const auto apply = [&dialog, combo] {
            const int code = combo->currentData().toInt();
            dialog.setNameFilter(nameFilter(code));
            // A save panel also adds the format's first extension to a name typed without one;
            // value(0) gives a null string, thus no suffix, when the format has no extensions.
            if (dialog.acceptMode() == QFileDialog::AcceptSave)
                dialog.setDefaultSuffix(extensionsForFormat(code).value(0));
        };
        // The signal is connected only further down, so setting the index here does not filter by
        // itself and apply() is called once by hand. A code that is not in the list leaves the
        // combo on its first entry and takes the filter of UnknownFormat.
        if (const int index = combo->findData(selected); index >= 0)
            combo->setCurrentIndex(index);
        else
            dialog.setNameFilter(nameFilter(UnknownFormat));
        if (combo->findData(selected) >= 0)
            apply();
        QObject::connect(combo, &QComboBox::currentIndexChanged, &dialog, apply);
        // Qt's own dialog lays itself out in a grid, and rowCount() is the first free row below
        // it. With another layout the combo box would still exist but not be placed.
        if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
            const int row = grid->rowCount();
            grid->addWidget(new QLabel(localized(QStringLiteral("Format:")), &dialog), row, 0);
            grid->addWidget(combo, row, 1);
        }
        return combo;
    }

    void notImported(const QString &reason)
    {
        QNRunAlertPanel(localized(QStringLiteral("Bibliography sources file was not imported")),
            reason, localized(QStringLiteral("OK")));
    }

} // namespace

// Empty data has two meanings, told apart by the reason: with a reason the export failed, without
// one the file is rightly empty. writeFile relies on this, so a new format that can fail must set
// a reason.
QByteArray exportData(KPDocumentNode &document, int format, QString *failureReason)
{
    QString reason;
    QByteArray data;
    switch (format) {
    case ProgramXML:
        data = KPDocumentPackage::bibliographySourcesXML(document)->XMLData();
        break;
    // Word's format is made from the program's own XML by a style sheet, so the XML built for
    // ProgramXML is the source for both.
    case WordXML: {
        platform::Error error;
        const auto word = LIBXML::objectFromXMLLibByApplyingXSLT(
            *KPDocumentPackage::bibliographySourcesXML(document),
            sheet(QStringLiteral("ztbib_wordbib")), {}, &error);
        if (word)
            data = word->XMLData(platform::XMLNode::PrettyPrint);
        else
            reason = error.localizedFailureReason;
        break;
    }
    case CSLJSON:
        data = CSLJSONData(sourcesOf(document));
        break;
    case RIS: {
        QList<KPBibliographyRIS::Source> sources;
        for (const auto &source : sourcesOf(document))
            sources.append(source);
        data = KPBibliographyRIS::exportRIS(sources);
        // No sources is an empty RIS file, which is still a file written.
        if (data.isEmpty())
            return data;
        break;
    }
    default:
        reason = localized(
            QStringLiteral("The format is not one the bibliography can be written in."));
        break;
    }
    if (data.isEmpty() && failureReason)
        *failureReason = reason;
    return data;
}

QList<std::shared_ptr<KPNode>> readSources(
    const QByteArray &data, int format, QString *failureReason)
{
    QList<std::shared_ptr<KPNode>> read;
    QString reason;
    // Detection replaces the code before the switch, so the cases below see a concrete format. A
    // result without a case falls to the default and ends as "no sources found".
    if (format == AnyFormat)
        format = detectFormat(data);
    switch (format) {
    case RIS:
        for (const auto &source : KPBibliographyRIS::importRISData(data))
            read.append(source);
        break;
    case WordXML:
    case ProgramXML: {
        platform::Error error;
        auto document = platform::XMLDocument::fromData(data, platform::XMLDocument::Tidy, &error);
        // The style sheet turns Word's XML into the program's own, after which both formats share
        // one reader. If it fails, document becomes null and nothing is read.
        if (document && format == WordXML)
            document = LIBXML::objectFromXMLLibByApplyingXSLT(
                *document, sheet(QStringLiteral("wordbib_ztbib")), {}, &error);
        if (document)
            read = KPDocumentPackage::bibliographySourcesFromXML(*document);
        else if (format == ProgramXML)
            reason = error.localizedFailureReason;
        break;
    }
    default:
        break;
    }
    if (read.isEmpty() && failureReason)
        *failureReason = reason.isEmpty() ? noSourcesReason() : reason;
    return read;
}

// failureReason must point to a string here, as it is written without a check, unlike in
// exportData and readSources.
bool writeFile(KPDocumentNode &document, const QString &path, int format, QString *failureReason)
{
    QString reason;
    const QByteArray data = exportData(document, format, &reason);
    // Both tests are needed: a document without sources exported as RIS gives empty data and no
    // reason, and goes on to write an empty file.
    if (data.isEmpty() && !reason.isEmpty()) {
        *failureReason = reason;
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a return before
    // that leaves an existing file as it was. A short write counts as a failure too.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()
        || !platform::commitSaveFile(file)) {
        *failureReason = file.errorString();
        return false;
    }
    return true;
}

bool importFile(KPDocumentNode &document, const QString &path, int format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        notImported(file.errorString());
        return false;
    }
    // Checked before readAll, so that an oversized file is never loaded. The limit is 64 << 20, or
    // 67108864 bytes, and a file of exactly that size still passes.
    if (file.size() > maximumImportBytes) {
        notImported(localized(QStringLiteral("The file is too large to be a bibliography.")));
        return false;
    }
    const QByteArray data = file.readAll();
    // readAll has no error result of its own: a read that breaks off just returns fewer bytes, so
    // the file's error state has to be asked.
    if (file.error() != QFileDevice::NoError) {
        notImported(file.errorString());
        return false;
    }
    QString reason;
    const auto read = readSources(data, format, &reason);
    if (read.isEmpty()) {
        notImported(reason);
        return false;
    }
    bool replace = false;
    // The question comes after the file has been read, so an unreadable file is refused without
    // asking. An empty document has nothing to replace and skips it.
    if (!document.bibliographySources().isEmpty()) {
        const long answer
            = QNRunAlertPanel(localized(QStringLiteral("New sources will be imported.")),
                localized(QStringLiteral(
                    "New sources can be added to the current ones or replaced with them.")),
                localized(QStringLiteral("Add")), localized(QStringLiteral("Replace")),
                localized(QStringLiteral("Cancel")));
        // The panel answers 1 for its first button, 0 for the second and -1 for the third: here
        // Add, Replace and Cancel.
        if (answer == -1)
            return false;
        replace = answer == 0;
    }
    const ImportCounts counts = mergeSources(document, read, replace);
    QNRunInformationalAlertPanel(
        localized(QStringLiteral("The bibliography sources file has been imported")),
        countsMessage(counts), localized(QStringLiteral("OK")));
    return true;
}

namespace {

    // Opens the panel in the folder last used with the format last chosen,
    // as the window's sheet; remembers both. `done` gets the file and its
    // format once the panel has closed, and only while the window lives:
    // what it starts (a question, an import) runs no loop inside the
    // panel's own.
    void openPanel(QWidget *window, bool import, std::function<void(const QString &, int)> done)
    {
        auto &defaults = platform::UserDefaults::standard();
        const QString typeKey = import ? importTypeKey : exportTypeKey;
        auto *dialog = new QFileDialog(window);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // The format row is added to the dialog's own layout, which a native panel would not show.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setAcceptMode(import ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog->setFileMode(import ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        if (const QString folder = defaults.string(folderKey); !folder.isEmpty())
            dialog->setDirectory(folder);
        if (!import)
            dialog->selectFile(QStringLiteral("bibliography"));
        // A stored 0 is taken as no choice yet for an import, which then starts on AnyFormat. An
        // export passes the 0 on to addFormatChoice.
        const qint64 last = defaults.integer(typeKey);
        QComboBox *combo
            = addFormatChoice(*dialog, import, last || !import ? int(last) : int(AnyFormat));
        // The window, or the application when there is none, is the context of both the connection
        // and the timer below, so destroying it cancels whatever is still pending.
        QObject *context = window ? static_cast<QObject *>(window) : QCoreApplication::instance();
        QObject::connect(
            dialog, &QFileDialog::finished, context,
            [dialog, combo, import, typeKey, context, done = std::move(done)](int result) {
                // A cancelled panel returns before the defaults are written, so the remembered
                // folder and format stay.
                if (result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
                    return;
                const QString path = dialog->selectedFiles().constFirst();
                const int chosen = combo->currentData().toInt();
                // An import keeps the choice, AnyFormat included, for readSources to resolve. For
                // an export the path has a say as well, and the resulting format is the one
                // remembered.
                const int format = import ? chosen : exportFormatForPath(chosen, path);
                auto &defaults = platform::UserDefaults::standard();
                defaults.setString(folderKey, QFileInfo(path).absolutePath());
                defaults.setInteger(typeKey, format);
                QTimer::singleShot(0, context, [done, path, format] { done(path, format); });
            },
            Qt::SingleShotConnection);
        dialog->open();
    }

    void exportTo(KPDocumentNode &document, const QString &path, int format)
    {
        QString reason;
        if (!writeFile(document, path, format, &reason)) {
            QNRunAlertPanel(localized(QStringLiteral("Failed to export bibliography")), reason,
                localized(QStringLiteral("OK")));
            return;
        }
        // 1 is the first button, Yes; with any other answer the export simply ends.
        if (QNRunInformationalAlertPanel(
                localized(QStringLiteral("Bibliography export has completed successfully")),
                localized(QStringLiteral("Do you want to open the folder?")),
                localized(QStringLiteral("Yes")), localized(QStringLiteral("No")))
            == 1)
            KPDesktopLauncher::showFile(path);
    }

} // namespace

void runExport(QWidget *window, KPDocumentNode &document)
{
    // The panel is still open when this returns, and the document may be closed meanwhile. The
    // QPointer turns null then and the export is dropped, where a captured reference would dangle;
    // runImport does the same.
    openPanel(window, false,
        [document = QPointer<KPDocumentNode>(&document)](const QString &path, int format) {
            if (document)
                exportTo(*document, path, format);
        });
}

void runImport(QWidget *window, KPDocumentNode &document)
{
    openPanel(window, true,
        [document = QPointer<KPDocumentNode>(&document)](const QString &path, int format) {
            if (document)
                importFile(*document, path, format);
        });
}

} // namespace KPBibliographyFiles
