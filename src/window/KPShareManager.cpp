/*
 * Runs a share from the menu entry to the service. services() filters the services by what the
 * window's layout allows, menuShareTo tags entries with positions in that list, and
 * shareDocumentUsingService turns a position back into a service and shows its sheet. When the
 * sheet ends, buildItems makes the picture or writes the files, and the service's function takes
 * them. Alerts and progress panels run events on the way, so the window and this manager are
 * checked again after them.
 */
#include "window/KPShareManager.h"

#include "foundation/QNAlertPanel.h"
#include "foundation/system/QNDesktopTool.h"
#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentPackage.h"
#include "platform/Bundle.h"
#include "platform/SaveFile.h"
#include "window/KPMapPreview.h"
#include "window/KPShareViewController.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVBoxLayout>

namespace {
namespace sharemanagerdetail {

    QString smTr(const char *key)
    {
        return platform::Bundle::main().localizedString(QString::fromUtf8(key));
    }

    // QSaveFile leaves an existing file at the path as it was until the commit, so a failed open
    // or a short write answers false without a half-written file in its place.
    bool writeFile(const QString &path, const QByteArray &data)
    {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size()
            && platform::commitSaveFile(file);
    }

    bool eMail(const KPShareItems &items, QWidget *, QString *error)
    {
        if (items.files.isEmpty()) {
            *error = smTr("There is nothing to attach.");
            return false;
        }
        // Two files give --subject, the name, --attach, the first file, --attach, the second file.
        // Success covers the start alone; nothing here learns whether a message was sent.
        QStringList arguments { QStringLiteral("--subject"), items.name };
        for (const QString &file : items.files)
            arguments << QStringLiteral("--attach") << file;
        if (!QNDesktopTool::start(QStringLiteral("xdg-email"), arguments,
                smTr("The e-mail could not be written."),
                smTr("Install a mail program and make it the desktop's default one."))) {
            *error = smTr("The e-mail could not be written: install the xdg-utils package.");
            return false;
        }
        return true;
    }

    bool copyPicture(const KPShareItems &items, QWidget *, QString *error)
    {
        if (items.image.isNull()) {
            *error = smTr("There is no picture to copy.");
            return false;
        }
        auto *data = new QMimeData;
        data->setImageData(items.image);
        QApplication::clipboard()->setMimeData(data);
        return true;
    }

    // The first failed copy ends the loop and is named in the error; copies already saved stay.
    bool saveCopies(const KPShareItems &items, QWidget *window, QString *error)
    {
        for (const QString &file : items.files) {
            const QString name = QFileInfo(file).fileName();
            QString path;
            if (const auto &choose = KPWindowServices::current().chooseShareSavePath) {
                path = choose(name, window);
            } else {
                const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
                path = QFileDialog::getSaveFileName(window, smTr("Save a Copy As"), folder + QLatin1Char('/') + name);
            }
            // Cancelling skips this file alone: the next one is still asked about, and a share
            // with every dialog cancelled counts as done, without an alert.
            if (path.isEmpty())
                continue;
            QFile source(file);
            if (!source.open(QIODevice::ReadOnly) || !writeFile(path, source.readAll())) {
                *error = smTr("The copy could not be saved as %@.").replace(QStringLiteral("%@"), path);
                return false;
            }
        }
        return true;
    }

} // namespace sharemanagerdetail
} // namespace

using namespace sharemanagerdetail;

KPShareManager::KPShareManager(KPWindowController *controller)
    : QObject(controller)
    , _controller(controller)
{
}

// The sheet's parent is the window, not this object, so it is deleted here; the pointer is already
// null when the window freed it first.
KPShareManager::~KPShareManager()
{
    if (_sheet)
        delete _sheet;
}

// The file type comes first, and services() keeps that order. Layout tags 100 and 200 and invalid
// tags leave it as the only type.
QStringList KPShareManager::allowTypes() const
{
    QStringList types { KPShareViewController::KPShareFileType };
    const qint32 tag = _controller ? _controller->documentLayout() : -1;
    if (KPDocumentLayoutTagValid(tag) && tag != 100 && tag != 200)
        types.append(KPShareViewController::KPShareImageType);
    return types;
}

QList<KPShareService> KPShareManager::builtInServices()
{
    return {
        { smTr("E-mail…"), true, false, QIcon::fromTheme(QStringLiteral("mail-send")), eMail },
        { smTr("Copy Picture"), false, true, QIcon::fromTheme(QStringLiteral("edit-copy")), copyPicture },
        { smTr("Save a Copy As…"), true, false, QIcon::fromTheme(QStringLiteral("document-save-as")), saveCopies },
    };
}

bool KPShareManager::isServiceSupportsType(const KPShareService &service, const QString &type) const
{
    return type == KPShareViewController::KPShareFileType ? service.acceptsFiles
        : type == KPShareViewController::KPShareImageType ? service.acceptsImages
                                                          : false;
}

// Goes through the types outside and the services inside, so the result is grouped by type. With
// the built-in services a map window offers E-mail… (0), Save a Copy As… (1) and Copy Picture (2);
// without the image type the first two keep their numbers. The title check keeps a service that
// takes both types from appearing twice.
QList<KPShareService> KPShareManager::services() const
{
    const QList<KPShareService> all = _services ? *_services : builtInServices();
    QList<KPShareService> offered;
    QStringList titles;
    for (const QString &type : allowTypes()) {
        for (const KPShareService &service : all) {
            if (isServiceSupportsType(service, type) && !titles.contains(service.title)) {
                titles.append(service.title);
                offered.append(service);
            }
        }
    }
    return offered;
}

void KPShareManager::menuShareTo(QMenu *menu) const
{
    const QList<KPShareService> list = services();
    for (int index = 0; index < list.size(); ++index) {
        QAction *entry = menu->addAction(list[index].icon, list[index].title);
        entry->setObjectName(QStringLiteral("shareDocument"));
        // shareDocumentUsingService looks this number up in a fresh services() list, so it fits
        // only while the allowed types and the services stay the same.
        entry->setProperty("tag", index);
    }
}

// Makes the folder on first use and keeps it for later shares, because a mail program may read the
// files after the service's call has returned. Empty when the folder cannot be made, which
// buildItems checks before it writes.
QString KPShareManager::shareFolder()
{
    if (!_folder || !_folder->isValid())
        _folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/zentaly-share-XXXXXX"));
    return _folder->isValid() ? _folder->path() : QString();
}

void KPShareManager::shareDocumentUsingService(int index)
{
    const QList<KPShareService> list = services();
    // An open sheet blocks a second one, since _sheet and _settingsController have room for one
    // share at a time.
    if (!_controller || index < 0 || index >= list.size() || _sheet)
        return;
    // Copied, because the list ends with this call while the connections below need the service
    // until the sheet ends.
    const KPShareService service = list[index];
    QWidget *window = _controller->window();
    auto *sheet = new QDialog(window);
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowTitle(service.title);
    auto *layout = new QVBoxLayout(sheet);
    auto *settings = new KPShareViewController(_controller, sheet);
    layout->addWidget(settings);
    settings->setType(service.acceptsFiles ? KPShareViewController::KPShareFileType
                                           : KPShareViewController::KPShareImageType);
    settings->setServiceTitle(service.title);
    _settingsController = settings;
    _sheet = sheet;
    connect(settings, &KPShareViewController::finished, this, [this, service](int code) { sheetEnded(service, code); });
    // Escape and the close button reject the dialog without the view's finished signal. The test
    // on _settingsController keeps a sheet that sheetEnded has already handled from ending twice.
    connect(sheet, &QDialog::rejected, this, [this, service] {
        if (_settingsController)
            sheetEnded(service, 0);
    });
    sheet->open();
}

void KPShareManager::sheetEnded(const KPShareService &service, int code)
{
    // The sheet is taken down first, so that nothing below can end it a
    // second time; its settings are freed only once the event loop is back
    // at this level.
    const QPointer<KPShareViewController> settings = _settingsController;
    _settingsController = nullptr;
    if (_sheet) {
        _sheet->hide();
        _sheet->deleteLater();
        _sheet = nullptr;
    }
    if (code != 1 || !settings || !service.perform)
        return;
    const QPointer<KPShareManager> open(this);
    const KPShareItems items = buildItems(*settings);
    // Making the items may wait under a progress panel or an alert, during
    // which the window can close.
    if (!open || (items.image.isNull() && items.files.isEmpty()))
        return;
    QString error;
    if (!service.perform(items, _controller ? _controller->window() : nullptr, &error))
        QNRunAlertPanel(smTr("The document could not be shared."), error, smTr("OK"));
}

// Fills either the image or the files, depending on the sheet's type. Each failed file part shows
// its own alert, so when nothing could be made sheetEnded stops without another one.
KPShareItems KPShareManager::buildItems(const KPShareViewController &settings)
{
    KPShareItems items;
    KPDocumentNode *node = _controller ? _controller->documentNode() : nullptr;
    if (!node)
        return items;
    items.name = node->documentName();
    QString stem = KPWindowController::safeFileNameStem(items.name);
    if (stem.isEmpty())
        stem = smTr("Untitled");
    if (settings.type() == KPShareViewController::KPShareImageType) {
        items.image = KPMapPreview::generateExportPictureWithOptions(*_controller,
            KPShareViewController::pictureOptions(settings.drawingSettings(), KPMapPreview::PDF, 0), QSizeF());
        return items;
    }
    // Read before the document's alert, whose loop may close the window and
    // the sheet with it.
    const QPointer<KPShareManager> open(this);
    const bool withPicture = settings.fileImageActive();
    const int format = settings.fileImgSelectedType();
    const double quality = settings.isImgTypeSupportQuality() ? settings.fileImgQuality() : 0.0;
    const QString folder = shareFolder();
    if (settings.fileMVActive()) {
        QByteArray data;
        KPDocument *document = _controller->document();
        // A document already packed is zipped as it is, another through a packed copy. Data stays
        // empty when no copy can be made, and the test below reports it.
        if (document && document->isDocumentPacked()) {
            data = KPDocumentPackage::zipData(*node, nullptr);
        } else if (const std::shared_ptr<KPDocumentNode> packed = KPDocument::makePackedDocument(*node, true)) {
            data = KPDocumentPackage::zipData(*packed, nullptr);
        }
        const QString path = folder + QLatin1Char('/') + stem + QStringLiteral(".ztdx");
        if (folder.isEmpty() || data.isEmpty() || !writeFile(path, data))
            QNRunAlertPanel(smTr("Failed to create the document for sharing"), QString(), smTr("OK"));
        else
            items.files.append(path);
    }
    // If the alert above let the window close, the picture is skipped and sheetEnded drops the
    // items through its own check.
    if (withPicture && open && _controller) {
        static const char *const extensions[] = { "tiff", "jpg", "png", "pdf" };
        QVariantMap options = KPMapPreview::allInclusiveOptions(format);
        options.insert(KPMapPreview::PictureQuality, quality);
        const QByteArray picture = KPMapPreview::pictureForExportOptions(*_controller, options, QSizeF());
        // The index is in range because the view controller clamps the format to 0 to 3, and the
        // order matches its combo box. With the stem Plan and format 1 (JPEG), Plan.jpg lands
        // beside Plan.ztdx.
        const QString path = folder + QLatin1Char('/') + stem + QLatin1Char('.') + QLatin1String(extensions[format]);
        if (folder.isEmpty() || picture.isEmpty() || !writeFile(path, picture))
            QNRunAlertPanel(smTr("Failed to create the image for sharing"), QString(), smTr("OK"));
        else
            items.files.append(path);
    }
    return items;
}
