#pragma once

#include "window/KPPopoverController.h"

class QToolButton;

// The capture palette of a document window: a screen region, the whole
// screen, a photo or the clipboard's text. Each button closes the palette
// and then runs the program's capture command of the same name, once the
// palette has gone (so it is not in the picture). A button is enabled only
// while a capture controller is installed and some responder answers its
// command.
class KPCaptureToolsController : public KPPopoverController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPCaptureToolsController)

public:
    explicit KPCaptureToolsController(QObject *parent = nullptr);
    ~KPCaptureToolsController() override;

    QToolButton *buttonForAction(const QByteArray &action);

    Q_INVOKABLE void captureScreenRegion(QObject *sender);
    Q_INVOKABLE void captureScreen(QObject *sender);
    Q_INVOKABLE void addPhoto(QObject *sender);
    Q_INVOKABLE void capturePasteboard(QObject *sender);

protected:
    QWidget *loadView() override;
    void popoverDidShow() override;

private:
    void performCapture(const QByteArray &command);
};
