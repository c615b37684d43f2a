#pragma once

#include "capture/KPScreenGrabber.h"
#include "capture/KPScreenSelection.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "capture/KPScreenSelectionView.h"
class QSoundEffect;

// Takes pictures of the screens for the capture controller: every screen at
// once, or a region the user drags out on frozen pictures of the screens
// (one selection view per screen, so a region may span several). Where the
// display server lets only its own portal read the screens, the portal
// takes the pictures and chooses the region.
//
//     controller.captureRegionUsingBlock([](const QImage &image, const QString &error) {
//         // null image and empty error: cancelled or nothing chosen
//     });
//
// One capture at a time: a request while a region capture runs beeps and
// is dropped. A grab that yields no picture is reported, never offered.
// Main thread only.
class KPScreenshotController : public QObject, public KPScreenSelectionViewDelegate
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPScreenshotController)

public:
    using ImagesDone = std::function<void(const QList<QImage> &images, const QString &error)>;
    using ImageDone = std::function<void(const QImage &image, const QString &error)>;

    // No grabber takes the one of the running display server.
    explicit KPScreenshotController(
        std::unique_ptr<KPScreenGrabber> grabber = nullptr, QObject *parent = nullptr);
    ~KPScreenshotController() override;

    bool isBusy() const;
    // Every screen, named "Screen", "Screen 1", ... with the moment of
    // capture; false, after a beep, while busy (done is then never called).
    bool captureAllScreens(ImagesDone done);
    // Starts a region selection; false, after a beep, while busy.
    bool captureRegionUsingBlock(ImageDone block);

    KPScreenSelection &selectionState() { return _selection; }
    const QList<KPScreenSelectionView *> &selectionViews() const { return _selectionViews; }

    // Beeps since the program started; tests count them.
    static int beepCount();
    static void beep();

    // KPScreenSelectionViewDelegate
    void screenSelectionWillStart() override;
    void screenSelectionDidFinish(const QRectF &rect) override;
    void selectionDidChange() override;

private:
    void showSelection(const QList<KPScreenGrab> &grabs);
    void closeSelection();
    void finishRegion(const QImage &image, const QString &error);
    void playShutter();

    std::unique_ptr<KPScreenGrabber> _grabber;
    KPScreenSelection _selection;
    QList<KPScreenSelectionView *> _selectionViews;
    // Closed views go once their own event is over, or with the controller.
    QList<QPointer<KPScreenSelectionView>> _closedViews;
    ImageDone _returnBlock;
    bool _grabbingScreens = false;
    QPointer<QSoundEffect> _cameraSound;
};
