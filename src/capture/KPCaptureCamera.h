#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <functional>

#include <QDialog>

// Takes a photo for the capture controller. `done` is called once: with the
// photo, or with a null image and either a message saying what failed or
// none when the user cancelled.
class KPCaptureCamera
{
public:
    using Done = std::function<void(const QImage &photo, const QString &error)>;

    virtual ~KPCaptureCamera() = default;
    virtual void takePicture(Done done) = 0;
    virtual bool isOpen() const = 0;
    // Brings the open camera window to the front.
    virtual void raise() = 0;
};

// The default camera of Qt Multimedia in a small window with a live view,
// a take button and a cancel button.
class KPQtCamera : public KPCaptureCamera
{
public:
    ~KPQtCamera() override;
    void takePicture(Done done) override;
    bool isOpen() const override { return _dialog != nullptr; }
    void raise() override;

private:
    QPointer<QDialog> _dialog;
};
