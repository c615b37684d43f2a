#include "app/KPAppController.h"

#include "app/KPAccessoryFileTypeViewController.h"
#include "app/KPPreferences.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "platform/Bundle.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QHash>

#include <algorithm>

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QStandardPaths>
#include <QVariant>
#include <QWidget>

namespace {
namespace appimportdetail {

    struct ImportType
    {
        int tag;
        const char *name;
        QStringList extensions;
    };

    const QList<ImportType> &importTypes()
    {
        static const QList<ImportType> types {
            { 8880, "Zentaly Document", { QStringLiteral("ztdx"), QStringLiteral("zttx") } },
            { 8881, "Kipsel Windows Document", { QStringLiteral("kpp") } },
            { 8882, "Zentaly XML Document", { QStringLiteral("xml") } },
            { 8883, "MS Word Document", { QStringLiteral("docx"), QStringLiteral("docm") } },
            { 8884, "MS Project XML Document", { QStringLiteral("xml") } },
            { 8885, "MS PowerPoint Document", { QStringLiteral("pptx") } },
            { 8886, "MindJet Document", { QStringLiteral("mmap"), QStringLiteral("xmmap") } },
            { 8887, "FreeMind Document", { QStringLiteral("mm") } },
            { 8888, "OPML Document", { QStringLiteral("opml") } },
            { 8889, "Visual Mind XML Document", { QStringLiteral("xml") } },
            // The bibliography's kinds: extensions, no importer of their own.
            { 8891, nullptr, { QStringLiteral("xml") } },
            { 8892, nullptr, { QStringLiteral("xml") } },
            { 8893, nullptr, { QStringLiteral("json") } },
            { 8894, nullptr, { QStringLiteral("ris") } },
            { 8898, nullptr, { QStringLiteral("xml"), QStringLiteral("ris") } },
            { 8899, "XML Document",
                { QStringLiteral("xml"), QStringLiteral("opml"), QStringLiteral("mm") } },
        };
        return types;
    }

    const ImportType *importType(int tag)
    {
        for (const ImportType &type : importTypes()) {
            if (type.tag == tag)
                return &type;
        }
        return nullptr;
    }

    QString localized(const QString &key)
    {
        return platform::Bundle::main().localizedString(key);
    }

    QString nameFilter(const ImportType &type)
    {
        QStringList patterns;
        for (const QString &extension : type.extensions)
            patterns << QStringLiteral("*.") + extension;
        return QStringLiteral("%1 (%2)").arg(
            localized(QString::fromLatin1(type.name)), patterns.join(QLatin1Char(' ')));
    }

    // The open dialog: the tag's files, or under 8899 an accessory whose
    // pop-up of kinds narrows the files to one kind and names the type read.
    std::pair<QString, int> askForImportPath(int tag)
    {
        QFileDialog dialog(nullptr, localized(QStringLiteral("Import")),
            platform::UserDefaults::standard().string(QStringLiteral("KPLastDocumentFolder")));
        dialog.setFileMode(QFileDialog::ExistingFile);
        // The accessory sits in the dialog's own layout.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setNameFilter(nameFilter(*importType(tag)));
        KPAccessoryFileTypeViewController *accessory = nullptr;
        if (tag == 8899) {
            accessory = new KPAccessoryFileTypeViewController(&dialog);
            accessory->titleField()->setText(localized(QStringLiteral("Format:")));
            accessory->addType(localized(QString::fromLatin1(importType(tag)->name)), tag);
            for (const ImportType &type : importTypes()) {
                if (type.name && type.tag != 8899 && type.tag != 8880)
                    accessory->addType(localized(QString::fromLatin1(type.name)), type.tag);
            }
            accessory->setPanel(&dialog);
            if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout()))
                grid->addWidget(accessory, grid->rowCount(), 0, 1, grid->columnCount());
        }
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return {};
        return { dialog.selectedFiles().constFirst(), accessory ? accessory->selectedType() : tag };
    }

    // A file named under the catch-all "XML Document" filter whose extension
    // is not one of its own (a typed "notes.docx") goes to the one type
    // reading that extension: the XML reader would only fail on it.
    int typeOfFileUnderAnyType(const QString &path)
    {
        const QString extension = QFileInfo(path).suffix().toLower();
        if (importType(8899)->extensions.contains(extension))
            return 8899;
        int found = 8899;
        for (const ImportType &type : importTypes()) {
            if (!type.name || type.tag == 8880 || !type.extensions.contains(extension))
                continue;
            if (found != 8899)
                return 8899;
            found = type.tag;
        }
        return found;
    }

} // namespace appimportdetail
} // namespace

void KPAppController::nameAfterImportedFile(KPDocument &document, const QString &path)
{
    KPDocumentNode *node = document.documentNode();
    if (node && node->documentTitle().isEmpty()) {
        node->disableUndo();
        node->setDocumentTitle(QFileInfo(path).completeBaseName());
        node->enableUndo();
    }
}

QString KPAppController::documentTypeForFile(const QString &path)
{
    using namespace appimportdetail;
    const QString extension = QFileInfo(path).suffix().toLower();
    static const QHash<QString, QString> packages {
        { QStringLiteral("ztdx"), KPDocument::ZentalyDocumentType },
        { QStringLiteral("zttx"), KPDocument::ZentalyTemplateDocumentType },
        { QStringLiteral("ztd"), KPDocument::ZentalyMacDocumentType },
        { QStringLiteral("kpd"), KPDocument::TarsiloKipselDocument },
        { QStringLiteral("styles"), KPDocument::ZentalyStyleType },
    };
    if (const auto found = packages.constFind(extension); found != packages.constEnd())
        return *found;
    const bool imported = std::any_of(importTypes().begin(), importTypes().end(),
        [&extension](const ImportType &type) {
            return type.name && type.tag != 8880 && type.extensions.contains(extension);
        });
    return imported ? documentTypeNameForImportType(typeOfFileUnderAnyType(path))
                    : KPDocument::ZentalyDocumentType;
}

QString KPAppController::documentTypeNameForImportType(int tag)
{
    const auto *type = appimportdetail::importType(tag);
    return type ? QString::fromLatin1(type->name) : QString();
}

QStringList KPAppController::documentTypesForImportType(int tag)
{
    const auto *type = appimportdetail::importType(tag);
    return type ? type->extensions : QStringList();
}

int KPAppController::importTypeForDocumentType(const QString &typeName)
{
    // The Project XML importer registers the longer name; both reach it.
    if (typeName == QStringLiteral("MS Project XML"))
        return 8884;
    for (const auto &type : appimportdetail::importTypes()) {
        if (type.name && typeName == QLatin1String(type.name))
            return type.tag;
    }
    return -1;
}

void KPAppController::importDocument(QObject *sender)
{
    const QVariant tag = sender ? sender->property("tag") : QVariant();
    importDocumentType(tag.isValid() ? tag.toInt() : 8899);
}

bool KPAppController::importDocumentType(int tag)
{
    using namespace appimportdetail;
    if (documentTypeNameForImportType(tag).isEmpty() || documentTypesForImportType(tag).isEmpty())
        return false;
    auto [path, chosenTag] = _importPathChooser ? _importPathChooser(tag) : askForImportPath(tag);
    if (path.isEmpty())
        return false;
    if (chosenTag == 8899)
        chosenTag = typeOfFileUnderAnyType(path);
    QString type = documentTypeNameForImportType(chosenTag);
    if (type.isEmpty())
        type = documentTypeNameForImportType(tag);
    platform::UserDefaults::standard().setString(
        QStringLiteral("KPLastDocumentFolder"), QFileInfo(path).absolutePath());

    auto document = std::make_unique<KPDocument>();
    platform::Error error;
    if (!document->readFromFile(path, type, &error)) {
        QString reason = error.localizedFailureReason.isEmpty() ? error.localizedDescription
                                                                : error.localizedFailureReason;
        if (reason.isEmpty())
            reason = localized(QStringLiteral("Unrecognized_format_message"));
        QNRunCriticalAlertPanel(localized(QStringLiteral("Zentaly was unable to open the %1"))
                                    .arg(QFileInfo(path).fileName()),
            reason, localized(QStringLiteral("OK")));
        return false;
    }
    nameAfterImportedFile(*document, path);
    document->setParent(_documentController.get());
    KPDocument *made = document.release();
    _documentController->addDocument(made);
    showDocument(made);
    return true;
}

void KPAppController::openQuickStartDocument(QObject *)
{
    using appimportdetail::localized;
    platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString folder;
    if (!documents.isEmpty()) {
        const QString inDocuments = QDir(documents).filePath(KPPreferences::KPZTQuickStartFolder);
        if (QDir().mkpath(inDocuments))
            folder = inDocuments;
    }
    if (folder.isEmpty()) {
        const QString stored = defaults.string(KPPreferences::KPQuickStartFolderKey);
        if (!stored.isEmpty() && QFileInfo(stored).isDir()) {
            folder = stored;
        } else {
            const QString chosen = _quickStartChooser ? _quickStartChooser()
                                                      : QFileDialog::getExistingDirectory(nullptr,
                                                          localized(QStringLiteral("Quick Start")));
            if (chosen.isEmpty())
                return;
            defaults.setString(KPPreferences::KPQuickStartFolderKey, chosen);
            folder = chosen;
        }
    }
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder)) {
        QNRunAlertPanel(localized(QStringLiteral("Document cannot be open")),
            localized(QStringLiteral("The document was not copied to the path %@."))
                .replace(QStringLiteral("%@"), folder),
            localized(QStringLiteral("OK")));
        return;
    }
    const QDir source(platform::Bundle::main().resourcePath() + QStringLiteral("/QuickStart"));
    const QDir target(folder);
    for (const QString &name : source.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        if (QFileInfo::exists(target.filePath(name))
            || !QFile::copy(source.filePath(name), target.filePath(name)))
            continue;
        // Installed resources are read-only; the user's copies are theirs to change.
        QFile::setPermissions(target.filePath(name),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }
    const QString root = target.filePath(localized(QStringLiteral("KPQuickStartRoot")));
    if (QFileInfo::exists(root))
        openDocument(root);
}
