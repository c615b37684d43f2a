/*
 * Shows a live camera window and hands one photo, error or cancellation to a callback. The
 * callback sits in a holder shared by all the dialog's handlers, and the first to run empties it.
 * The session, camera, capture and preview are children of the dialog and go when it closes.
 */
#include "capture/KPCaptureCamera.h"

#include <QCamera>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>
#include <memory>

// Deleting an open dialog fires its destroyed handler, so a waiting callback is still told of a
// cancellation.
KPQtCamera::~KPQtCamera()
{
    delete _dialog;
}

void KPQtCamera::raise()
{
    if (_dialog) {
        _dialog->raise();
        _dialog->activateWindow();
    }
}

void KPQtCamera::takePicture(Done done)
{
    // With no camera the callback runs before takePicture() returns, and no window opens.
    if (QMediaDevices::videoInputs().isEmpty()) {
        done({},
            QCoreApplication::translate(
                "KPCaptureCamera", "No camera is connected to this computer."));
        return;
    }
    auto *dialog = new QDialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QCoreApplication::translate("KPCaptureCamera", "Take Picture"));
    auto *session = new QMediaCaptureSession(dialog);
    auto *camera = new QCamera(QMediaDevices::defaultVideoInput(), dialog);
    auto *capture = new QImageCapture(dialog);
    auto *preview = new QVideoWidget(dialog);
    preview->setMinimumSize(480, 360);
    session->setCamera(camera);
    session->setImageCapture(capture);
    session->setVideoOutput(preview);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog);
    QPushButton *take
        = buttons->addButton(QCoreApplication::translate("KPCaptureCamera", "Take Picture"),
            QDialogButtonBox::AcceptRole);
    take->setDefault(true);
    auto *layout = new QVBoxLayout(dialog);
    layout->addWidget(preview);
    layout->addWidget(buttons);

    // Answered once, whichever way the dialog ends.
    auto answer = std::make_shared<Done>(std::move(done));
    // The holder is emptied before the callback runs, so the close that follows, which deletes the
    // dialog, finds nothing left to call.
    auto finish = [answer, dialog](const QImage &photo, const QString &error) {
        if (Done callback = std::exchange(*answer, {}))
            callback(photo, error);
        dialog->close();
    };
    QObject::connect(take, &QPushButton::clicked, capture, [capture, take] {
        // Stops a second click from asking for another photo while the first is being taken.
        take->setEnabled(false);
        capture->capture();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, [finish] { finish({}, {}); });
    QObject::connect(capture, &QImageCapture::imageCaptured, dialog,
        [finish](int, const QImage &photo) { finish(photo, {}); });
    QObject::connect(capture, &QImageCapture::errorOccurred, dialog,
        [finish](int, QImageCapture::Error, const QString &message) { finish({}, message); });
    QObject::connect(camera, &QCamera::errorOccurred, dialog,
        [finish](QCamera::Error, const QString &message) { finish({}, message); });
    // Covers endings that skip finish, such as closing the window by its frame: a null image and
    // no message, as for Cancel.
    QObject::connect(dialog, &QObject::destroyed, [answer] {
        if (Done callback = std::exchange(*answer, {}))
            callback({}, {});
    });
    _dialog = dialog;
    camera->start();
    dialog->show();
}
