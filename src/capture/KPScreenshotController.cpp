/*
 * Runs a capture from request to callback: refuse it when busy, wait for hidden windows to go, ask
 * the grabber, then pass on the pictures or the error. For a region the grabber's pictures go into
 * one view per screen, whose events drive _selection; _selection reports back through the delegate
 * methods, and screenSelectionDidFinish cuts the image, closes the views and calls the stored
 * block. A grabber that chooses the region itself skips the views.
 */
#include "capture/KPScreenshotController.h"

#include "capture/KPCaptureStrings.h"
#include "capture/KPScreenSelectionView.h"

#include <QApplication>
#include <QCursor>
#include <QDateTime>
#include <QFile>
#include <QSoundEffect>
#include <QTimer>
#include <QUrl>

namespace {
namespace screenshotdetail {

    int beeps = 0;

    // Windows the caller has just hidden need a moment to leave the screen.
    constexpr int settleMilliseconds = 100;

    QString shutterSoundPath()
    {
        for (const char *path : { "/usr/share/sounds/freedesktop/stereo/camera-shutter.wav",
                 "/usr/share/sounds/Oxygen-Camera-Shutter.wav" }) {
            if (QFile::exists(QLatin1String(path)))
                return QLatin1String(path);
        }
        return {};
    }

} // namespace screenshotdetail
} // namespace

using namespace screenshotdetail;

KPScreenshotController::KPScreenshotController(
    std::unique_ptr<KPScreenGrabber> grabber, QObject *parent)
    : QObject(parent)
    , _grabber(grabber ? std::move(grabber) : KPScreenGrabber::makeDefault())
    , _selection(this)
{
}

KPScreenshotController::~KPScreenshotController()
{
    // The views refer to _selection and have no parent, so they are deleted here and not left to
    // deleteLater, which needs the event loop to run again.
    _selection.setDelegate(nullptr);
    closeSelection();
    for (const QPointer<KPScreenSelectionView> &view : std::as_const(_closedViews))
        delete view.data();
}

int KPScreenshotController::beepCount()
{
    return beeps;
}

void KPScreenshotController::beep()
{
    ++beeps;
    QApplication::beep();
}

bool KPScreenshotController::isBusy() const
{
    return _returnBlock != nullptr || _grabbingScreens;
}

bool KPScreenshotController::captureAllScreens(ImagesDone done)
{
    if (isBusy()) {
        beep();
        return false;
    }
    // Set before the delay, so a second request during the wait is refused too.
    _grabbingScreens = true;
    QTimer::singleShot(settleMilliseconds, this, [this, done = std::move(done)] {
        _grabber->grabScreens(
            this, [this, done](const QList<KPScreenGrab> &grabs, const QString &error) {
                // Cleared before done runs, so that done may start the next capture.
                _grabbingScreens = false;
                if (grabs.isEmpty()) {
                    done({}, error);
                    return;
                }
                playShutter();
                // Read once, so that all images carry the same moment.
                const QDateTime moment = QDateTime::currentDateTime();
                QList<QImage> images;
                for (qsizetype index = 0; index < grabs.size(); ++index) {
                    QImage image = grabs[index].image;
                    KPCaptureStrings::setImageName(
                        image, KPCaptureStrings::screenImageName(int(index), moment));
                    images.append(image);
                }
                done(images, {});
            });
    });
    return true;
}

bool KPScreenshotController::captureRegionUsingBlock(ImageDone block)
{
    if (isBusy()) {
        beep();
        return false;
    }
    // The stored block is also the busy mark, so it must be callable.
    _returnBlock = std::move(block);
    _selection.reset();
    QTimer::singleShot(settleMilliseconds, this, [this] {
        auto answer = [this](const QList<KPScreenGrab> &grabs, const QString &error) {
            if (grabs.isEmpty())
                finishRegion({}, error);
            else if (_grabber->choosesRegion())
                finishRegion(grabs.first().image, {});
            else
                showSelection(grabs);
        };
        if (_grabber->choosesRegion())
            _grabber->grabRegion(this, answer);
        else
            _grabber->grabScreens(this, answer);
    });
    return true;
}

void KPScreenshotController::showSelection(const QList<KPScreenGrab> &grabs)
{
    // Set before the views exist, so their first painting has the cross-hair at the pointer. grabs
    // must not be empty, as first() below needs a view.
    _selection.setCurrentPoint(QCursor::pos());
    for (const KPScreenGrab &grab : grabs) {
        auto *view = new KPScreenSelectionView(_selection, grab);
        _selectionViews.append(view);
        view->show();
    }
    KPScreenSelectionView *first = _selectionViews.first();
    first->raise();
    first->activateWindow();
    first->setFocus();
    // These windows bypass the window manager, so keyboard focus is not sure to come by itself;
    // the grab brings Escape here.
    first->grabKeyboard();
}

void KPScreenshotController::closeSelection()
{
    const QList<KPScreenSelectionView *> views = std::exchange(_selectionViews, {});
    for (KPScreenSelectionView *view : views) {
        view->releaseKeyboard();
        view->hide();
        // The call may come from inside an event of one of these views, so deletion has to wait
        // until that event is over.
        view->deleteLater();
        _closedViews.append(view);
    }
    // Views deleted since the last call have turned their QPointer null and are swept out here.
    _closedViews.removeAll(nullptr);
}

void KPScreenshotController::screenSelectionWillStart()
{
}

void KPScreenshotController::selectionDidChange()
{
    for (KPScreenSelectionView *view : std::as_const(_selectionViews))
        view->update();
}

void KPScreenshotController::screenSelectionDidFinish(const QRectF &rect)
{
    QImage image;
    if (!KPScreenSelectionGeometry::isEmptySelection(rect)) {
        QList<KPScreenGrab> grabs;
        // The pictures are collected before closeSelection empties _selectionViews.
        for (const KPScreenSelectionView *view : std::as_const(_selectionViews))
            grabs.append(view->grab());
        // The corners were floored, so aligning adds nothing: (10, 20) to (40, 60) stays 30 x 40.
        image = KPScreenSelectionGeometry::composeRegion(grabs, rect.toAlignedRect());
        if (!image.isNull())
            playShutter();
    }
    closeSelection();
    finishRegion(image, {});
}

void KPScreenshotController::finishRegion(const QImage &image, const QString &error)
{
    // Emptied before the call, so isBusy is already false inside the block, and a second finish
    // finds nothing to call.
    ImageDone block = std::exchange(_returnBlock, {});
    if (block)
        block(image, error);
}

void KPScreenshotController::playShutter()
{
    // Still set while an earlier sound plays; the pointer turns null once that sound is deleted.
    if (_cameraSound)
        return;
    const QString path = shutterSoundPath();
    // Without the desktop's shutter sound the capture is silent.
    if (path.isEmpty())
        return;
    auto *sound = new QSoundEffect(this);
    sound->setSource(QUrl::fromLocalFile(path));
    connect(sound, &QSoundEffect::playingChanged, sound, [sound] {
        // playingChanged also comes when playing starts, so the state is checked before deleting.
        if (!sound->isPlaying())
            sound->deleteLater();
    });
    _cameraSound = sound;
    sound->play();
}
