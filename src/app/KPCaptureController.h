#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QVariantMap>

class QObject;

// What captures the screen, a region, a photo or text into the capture
// editor. The shell only gives it its entry points (menu commands,
// `zentaly --capture-*` from the desktop's shortcuts and launcher actions,
// and new screenshots); until a capture editor is installed those entry
// points are disabled and lead nowhere.
class KPCaptureController
{
public:
    virtual ~KPCaptureController() = default;

    virtual void captureScreenshot(QObject *sender) = 0;
    virtual void captureScreenshotRegion(QObject *sender) = 0;
    virtual void captureScreenshotAndHide(QObject *sender) = 0;
    virtual void captureScreenshotRegionAndHide(QObject *sender) = 0;
    virtual void capturePhoto(QObject *sender) = 0;
    virtual void captureText(QObject *sender) = 0;
    // Text with its page's "url" and "title" when known (empty otherwise).
    virtual void captureTextFromPasteboard(const QString &text, const QVariantMap &meta) = 0;
    // Pictures, each with a name (its file name without extension).
    virtual void captureImages(const QList<QImage> &images, const QStringList &names) = 0;

    // The installed controller; none until a capture editor installs one.
    static KPCaptureController *shared();
    // Not owned; null removes it.
    static void install(KPCaptureController *controller);
};
