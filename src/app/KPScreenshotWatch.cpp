/*
 * Finds new pictures by comparing the folder's listing with the names already handled. The
 * constructor records what is there and starts the watch; each directory change then runs scan(),
 * which decodes the unknown files and passes them on as one batch. The installed capture
 * controller lives in a static pointer here, behind KPCaptureController's own static functions.
 */
#include "app/KPScreenshotWatch.h"

#include "app/KPCaptureController.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

namespace {
namespace screenshotdetail {

    KPCaptureController *&installedCapture()
    {
        static KPCaptureController *controller = nullptr;
        return controller;
    }

    QStringList pictureFiles(const QString &folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Readable, QDir::Name);
    }

    // Screenshots are written while the watcher already sees them; a file
    // still growing is left for the next change.
    constexpr qint64 maximumPictureBytes = 256LL * 1024 * 1024;

} // namespace screenshotdetail
} // namespace

using namespace screenshotdetail;

// Only the pointer is stored, and scan() reads it afresh on each run, so a controller installed
// later serves from the next scan on.
KPCaptureController *KPCaptureController::shared() { return installedCapture(); }
void KPCaptureController::install(KPCaptureController *controller) { installedCapture() = controller; }

KPScreenshotWatch::KPScreenshotWatch(const QString &folder, QObject *parent)
    : QObject(parent)
    , _folder(folder)
{
    // Listed before the watch begins: a file landing between the two steps is missing from _seen,
    // and the next scan picks it up.
    for (const QString &name : pictureFiles(_folder))
        _seen.insert(name);
    // An empty or missing folder is not watched; scan() then runs only when it is called directly.
    if (!_folder.isEmpty() && QFileInfo(_folder).isDir())
        _watcher.addPath(_folder);
    // The signal names the folder and not the file, so each change needs a fresh look at the whole
    // listing.
    connect(&_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { scan(); });
}

QString KPScreenshotWatch::defaultFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return {};
    const QString screenshots = QDir(pictures).filePath(QStringLiteral("Screenshots"));
    return QFileInfo(screenshots).isDir() ? screenshots : pictures;
}

void KPScreenshotWatch::scan()
{
    QList<QImage> images;
    QStringList names;
    for (const QString &name : pictureFiles(_folder)) {
        if (_seen.contains(name))
            continue;
        const QString path = QDir(_folder).filePath(name);
        if (QFileInfo(path).size() > maximumPictureBytes) {
            // Marked as seen without being decoded, so an oversized file is not measured again on
            // each later change.
            _seen.insert(name);
            continue;
        }
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull() && reader.error() == QImageReader::UnknownError)
            continue; // still being written
        _seen.insert(name);
        if (image.isNull())
            continue;
        images.append(image);
        // Names and images are appended together and must stay index for index; "shot.1.png" gives
        // "shot.1", as only the last suffix is dropped.
        names.append(QFileInfo(name).completeBaseName());
    }
    KPCaptureController *capture = KPCaptureController::shared();
    // The names are in _seen by now, so pictures that arrive while the setting is off are not sent
    // when it is turned on later.
    if (images.isEmpty() || !capture
        || !platform::UserDefaults::standard().boolValue(QStringLiteral("KPCaptureSysScreenshots")))
        return;
    capture->captureImages(images, names);
}
