#pragma once

#include "app/KPCaptureController.h"
#include "capture/KPCaptureSourceItem.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class KPCaptureCamera;
class KPCaptureCoordinator;
class KPCaptureEditing;
class KPScreenshotController;
class QMimeData;
#include "widgets/QNProgressPanel.h"
class QWidget;

// The one entry point of every capture: screens, a screen region, the
// clipboard's text, text from other programs, a camera photo, pictures and
// recognised text become captured items in the coordinator, and the capture
// editor opens on them. When the user is done, the chosen item goes to the
// chosen client as the chosen target type.
//
// While the editor is open, captures of their own (screens, region,
// clipboard, photo) are refused with a message and the editor comes to the
// front; pictures and recognised text join the open editor. Windows hidden
// for a capture show again however it ends. Installed at start-up as the
// shell's KPCaptureController. Main thread only.
class KPDesktopCaptureController : public QObject, public KPCaptureController
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KPDesktopCaptureController)

public:
    explicit KPDesktopCaptureController(QObject *parent = nullptr);
    ~KPDesktopCaptureController() override;

    // KPCaptureController
    void captureScreenshot(QObject *sender) override;
    void captureScreenshotRegion(QObject *sender) override;
    void captureScreenshotAndHide(QObject *sender) override;
    void captureScreenshotRegionAndHide(QObject *sender) override;
    void capturePhoto(QObject *sender) override;
    void captureText(QObject *sender) override;
    void captureTextFromPasteboard(const QString &text, const QVariantMap &meta) override;
    void captureImages(const QList<QImage> &images, const QStringList &names) override;

    // One text item per text form the clipboard data holds (plain text
    // first, then HTML, then RTF), each with its own copy of the metadata:
    // the given title and address, else those the data names. False when
    // it holds no text, or when the editor is busy.
    bool captureTextFromPasteboard(const QMimeData *data, const QVariantMap &meta = {});
    // Recognised or transcribed text: joins the open editor, selected.
    bool captureText(const platform::AttributedString &text, const QVariantMap &meta = {});

    // The editing period.
    bool isEditorActive() const { return _editorActive; }
    bool showEditor();
    void closeEditor();
    KPCaptureClientInterface *currentTarget() const;
    void setCurrentTarget(KPCaptureClientInterface *client);
    KPCaptureCoordinator *captureCoordinator();
    // Made on first use; null when no editor is installed.
    KPCaptureEditing *captureEditor();
    KPCaptureEditing *existingCaptureEditor() const { return _captureEditor.get(); }
    KPScreenshotController *screenshotController();
    KPCaptureCamera *camera();

    // What the editor tells.
    void captureEditorDoneEditing();
    void captureEditorCancelEditing();
    void captureEditorWillClose();

    // Sound notes: opens the installed recorder for the selected document
    // window, and attaches a finished recording to its topmost selected topic.
    void captureSound(QObject *sender);
    void setupAudioSettings();
    void audioControllerDoneWithUserInfo(const QVariantMap &info);
    // Where a recording of a document goes: a saved document's own folder
    // and file name; else the audio-notes folder (by default one in
    // Documents, else the desktop) and the start of its display name, made
    // one safe file name. The name ends in " - AudioNote".
    struct SoundNoteLocation
    {
        QString folder;
        QString preferredName;
    };
    static SoundNoteLocation soundNoteLocation(
        const QString &documentFile, const QString &displayName, const QString &audioNotesFolder);

    // The progress panel of long jobs (text recognition, transcription),
    // one at a time for the whole program: begin shows it, run turns the
    // event loop once and answers whether to go on, end hides it.
    QNProgressPanel *beginModalSession(const QString &label = {});
    bool runModalSession();
    void endModalSession();
    void abortModalSession();
    QNProgressPanel *modalSession() const { return _progressPanel; }

    // Devices other than the defaults, for tests and other desktops.
    void setScreenshotController(std::unique_ptr<KPScreenshotController> controller);
    void setCamera(std::unique_ptr<KPCaptureCamera> camera);

private:
    bool refuseWhileEditing();
    void captureScreen(bool hide);
    void captureRegion(bool hide);
    QList<QPointer<QWidget>> hideWindows(bool hide);
    static void showWindows(const QList<QPointer<QWidget>> &windows);
    void addImage(const QImage &image, const QVariantMap &meta);
    void reportFailure(const QString &title, const QString &message);

    std::unique_ptr<KPScreenshotController> _screenshotController;
    std::unique_ptr<KPCaptureCamera> _camera;
    std::unique_ptr<KPCaptureEditing> _captureEditor;
    KPCaptureCoordinator *_captureCoordinator = nullptr;
    bool _editorActive = false;
    QPointer<QNProgressPanel> _progressPanel;
    bool _sessionAborted = false;
};
