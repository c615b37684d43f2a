/*
 * Gathers captures from several sources as items in one coordinator and opens a single editor on
 * them. User-started captures first pass refuseWhileEditing, which also picks the target window,
 * and then deliver their result, often later through a callback, to addSourceResource and
 * showEditor. The flag _editorActive marks the editing period: showEditor sets it and
 * captureEditorWillClose clears it, together with the coordinator's content. Done editing hands
 * the item to the target and closes only if the target accepts it. A separate progress panel
 * serves long jobs, which must keep polling runModalSession to notice a cancel.
 */
#include "capture/KPDesktopCaptureController.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "capture/KPCaptureCamera.h"
#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureEditing.h"
#include "capture/KPCaptureStrings.h"
#include "capture/KPScreenshotController.h"
#include "foundation/QNAlertPanel.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPCaptureClientInterface.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QLabel>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace {
namespace capturecontrollerdetail {

    // A capture of the screens waits until the menu that asked has gone.
    constexpr int screenDelayMilliseconds = 500;

    QString impossibleTitle()
    {
        return KPCaptureStrings::localized(QStringLiteral("Capturing is impossible."));
    }

    QString ok()
    {
        return KPCaptureStrings::localized(QStringLiteral("OK"));
    }

    // text/x-moz-url: the address, a line break, the title; UTF-16.
    QStringList mozillaUrl(const QMimeData *data)
    {
        const QByteArray bytes = data->data(QStringLiteral("text/x-moz-url"));
        if (bytes.isEmpty())
            return {};
        // Little-endian UTF-16 is recognised by its byte order mark or by a zero second byte, as
        // in "h" stored as 68 00; anything else is read as UTF-8. The size test keeps at(1) within
        // a one-byte array.
        const bool utf16
            = bytes.size() > 1 && (bytes.at(1) == '\0' || bytes.startsWith("\xff\xfe"));
        QStringDecoder decoder(utf16 ? QStringConverter::Utf16LE : QStringConverter::Utf8);
        QString text = decoder.decode(bytes);
        // A byte order mark left in the text would become part of the address.
        text.remove(QChar(0xfeff));
        return text.split(QLatin1Char('\n'));
    }

    QString uriListAddress(const QMimeData *data)
    {
        const QList<QByteArray> lines = data->data(QStringLiteral("text/uri-list")).split('\n');
        for (const QByteArray &line : lines) {
            // Lines of this format end in CR LF, so trimming drops the CR that split leaves
            // behind; lines starting with # are comments. The first real address wins.
            const QByteArray address = line.trimmed();
            if (!address.isEmpty() && !address.startsWith('#'))
                return QString::fromUtf8(address);
        }
        return {};
    }

    // Qt answers an address list as text too; only text the data holds counts.
    QString plainText(const QMimeData *data)
    {
        const QStringList formats = data->formats();
        for (const QString &format : formats) {
            // A prefix match also accepts forms with a parameter, such as
            // "text/plain;charset=utf-8".
            if (format.startsWith(QLatin1String("text/plain")))
                return data->text();
        }
        return {};
    }

    QByteArray rtfData(const QMimeData *data)
    {
        // The same content may come under several type names; the first one with data is used, so
        // one clipboard yields at most one RTF item.
        for (const char *type : { "text/rtf", "application/rtf", "text/richtext" }) {
            const QByteArray bytes = data->data(QLatin1String(type));
            if (!bytes.isEmpty())
                return bytes;
        }
        return {};
    }

} // namespace capturecontrollerdetail
} // namespace

using namespace capturecontrollerdetail;

KPDesktopCaptureController::KPDesktopCaptureController(QObject *parent)
    : QObject(parent)
{
}

KPDesktopCaptureController::~KPDesktopCaptureController()
{
    // Only its own registration is withdrawn; a controller installed since then stays in place.
    if (KPCaptureController::shared() == this)
        KPCaptureController::install(nullptr);
    // The panel is created without a parent, so it is deleted here; the pointer is null, and the
    // delete harmless, when no session is open.
    delete _progressPanel;
    // The editor may still speak to the coordinator while it goes.
    _captureEditor.reset();
}

void KPDesktopCaptureController::setScreenshotController(
    std::unique_ptr<KPScreenshotController> controller)
{
    _screenshotController = std::move(controller);
}

void KPDesktopCaptureController::setCamera(std::unique_ptr<KPCaptureCamera> camera)
{
    _camera = std::move(camera);
}

KPScreenshotController *KPDesktopCaptureController::screenshotController()
{
    // The default is built only on first need, so a controller set beforehand is used in its
    // place.
    if (!_screenshotController)
        _screenshotController = std::make_unique<KPScreenshotController>();
    return _screenshotController.get();
}

KPCaptureCamera *KPDesktopCaptureController::camera()
{
    if (!_camera)
        _camera = std::make_unique<KPQtCamera>();
    return _camera.get();
}

KPCaptureCoordinator *KPDesktopCaptureController::captureCoordinator()
{
    if (!_captureCoordinator) {
        _captureCoordinator = new KPCaptureCoordinator(this);
        _captureCoordinator->setCaptureController(this);
    }
    return _captureCoordinator;
}

KPCaptureEditing *KPDesktopCaptureController::captureEditor()
{
    // When make gives null nothing is remembered, so the next call asks again and finds an editor
    // installed in the meantime.
    if (!_captureEditor)
        _captureEditor = KPCaptureEditing::make(*this);
    return _captureEditor.get();
}

KPCaptureClientInterface *KPDesktopCaptureController::currentTarget() const
{
    // Asking for the target does not create the coordinator; before its first use the answer is
    // null.
    return _captureCoordinator ? _captureCoordinator->selectedTarget() : nullptr;
}

void KPDesktopCaptureController::setCurrentTarget(KPCaptureClientInterface *client)
{
    captureCoordinator()->setSelectedTarget(client);
}

// Gate for captures the user starts: true means the caller must stop. When it answers false it has
// also moved the target to the current main window, so it has to run before the capture, while
// that window is still known.
bool KPDesktopCaptureController::refuseWhileEditing()
{
    if (!_editorActive) {
        // The document window the user worked in is where a capture goes
        // unless the user chooses another.
        QWidget *window = KPActionRouter::shared().mainWindow();
        // With no main window, or one whose delegate is not a capture client, the earlier target
        // stays selected.
        if (auto *client = dynamic_cast<KPCaptureClientInterface *>(
                window ? KPActionRouter::windowDelegate(window) : nullptr))
            captureCoordinator()->setSelectedTarget(client);
        return false;
    }
    QNRunAlertPanel(impossibleTitle(),
        KPCaptureStrings::localized(QStringLiteral("The previous editing was not completed. You "
                                                   "should to finalize editing and try again.")),
        ok());
    showEditor();
    return true;
}

void KPDesktopCaptureController::reportFailure(const QString &title, const QString &message)
{
    QNRunAlertPanel(title, message, ok());
}

// Returns exactly the windows it hid, for showWindows to bring back. The list holds QPointers
// because a window may be destroyed before the capture ends.
QList<QPointer<QWidget>> KPDesktopCaptureController::hideWindows(bool hide)
{
    QList<QPointer<QWidget>> hidden;
    // In full screen mode nothing is hidden, and the empty list makes the later showWindows do
    // nothing.
    if (!hide || KPAppController::sharedController().isFullScreenMode())
        return hidden;
    const QList<QWidget *> windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // topLevelWidgets also lists windows that are not on screen; without this test showWindows
        // would open windows the user had closed.
        if (!window->isVisible())
            continue;
        // A popover would come back without what it was opened for.
        if (window->windowType() == Qt::Popup) {
            window->close();
            continue;
        }
        window->hide();
        hidden.append(window);
    }
    return hidden;
}

void KPDesktopCaptureController::showWindows(const QList<QPointer<QWidget>> &windows)
{
    for (const QPointer<QWidget> &window : windows) {
        // Null when the window was destroyed while hidden.
        if (window) {
            window->show();
            window->raise();
        }
    }
}

void KPDesktopCaptureController::captureScreenshot(QObject *)
{
    if (refuseWhileEditing())
        return;
    // Passing this as context drops the pending call if the controller is destroyed within the
    // delay.
    QTimer::singleShot(screenDelayMilliseconds, this, [this] { captureScreen(false); });
}

void KPDesktopCaptureController::captureScreenshotAndHide(QObject *)
{
    if (refuseWhileEditing())
        return;
    QTimer::singleShot(screenDelayMilliseconds, this, [this] { captureScreen(true); });
}

void KPDesktopCaptureController::captureScreen(bool hide)
{
    const QList<QPointer<QWidget>> hidden = hideWindows(hide);
    // The callback keeps its own copy of the hidden list, since it may run after this method has
    // returned. Both ways out restore the windows: the callback when the capture ends, the test
    // below when it never started.
    const bool started = screenshotController()->captureAllScreens(
        [this, hidden](const QList<QImage> &images, const QString &error) {
            // The windows return before the outcome is looked at, so the error and empty cases
            // restore them too.
            showWindows(hidden);
            if (!error.isEmpty()) {
                reportFailure(impossibleTitle(), error);
                return;
            }
            // No pictures and no error ends the capture without a message.
            if (images.isEmpty())
                return;
            for (qsizetype index = 0; index < images.size(); ++index) {
                // Titles count from one: the picture at index 0 becomes "Screen 1".
                addImage(images[index],
                    { { kMetaKeyTitle,
                        KPCaptureStrings::localizedNumbered(
                            QStringLiteral("Screen %ld"), index + 1) } });
            }
            // Opened once, after the loop, so that all screens are listed when showEditor selects
            // the first item and reloads.
            showEditor();
        });
    if (!started)
        showWindows(hidden);
}

void KPDesktopCaptureController::captureScreenshotRegion(QObject *)
{
    if (refuseWhileEditing())
        return;
    captureRegion(false);
}

void KPDesktopCaptureController::captureScreenshotRegionAndHide(QObject *)
{
    if (refuseWhileEditing())
        return;
    captureRegion(true);
}

void KPDesktopCaptureController::captureRegion(bool hide)
{
    KPScreenshotController *screenshots = screenshotController();
    // A region capture already running keeps its own windows hidden; this
    // one hides nothing it could not show again.
    const QList<QPointer<QWidget>> hidden
        = screenshots->isBusy() ? QList<QPointer<QWidget>>() : hideWindows(hide);
    const bool started = screenshots->captureRegionUsingBlock(
        [this, hidden](const QImage &image, const QString &error) {
            showWindows(hidden);
            if (!error.isEmpty()) {
                reportFailure(impossibleTitle(), error);
                return;
            }
            // A null picture without an error adds no item and leaves the editor closed.
            if (image.isNull())
                return;
            // The callback gets a const image; the copy can take the name, and QImage's sharing
            // leaves the given one unchanged.
            QImage named = image;
            KPCaptureStrings::setImageName(
                named, KPCaptureStrings::regionImageName(QDateTime::currentDateTime()));
            addImage(named, {});
            showEditor();
        });
    if (!started)
        showWindows(hidden);
}

void KPDesktopCaptureController::capturePhoto(QObject *)
{
    if (refuseWhileEditing())
        return;
    KPCaptureCamera *device = camera();
    // An open camera is only brought forward; the picture request already made stays the only one
    // from here.
    if (device->isOpen()) {
        device->raise();
        return;
    }
    device->takePicture([this](const QImage &photo, const QString &error) {
        if (!error.isEmpty()) {
            reportFailure(
                KPCaptureStrings::localized(QStringLiteral("The camera could not take a picture.")),
                error);
            return;
        }
        if (photo.isNull())
            return;
        QImage named = photo;
        // A name the camera put into the picture is kept; only an unnamed photo gets "Picture - "
        // and the date.
        if (KPCaptureStrings::imageName(named).isEmpty())
            KPCaptureStrings::setImageName(
                named, KPCaptureStrings::pictureImageName(QDateTime::currentDateTime()));
        addImage(named, {});
        showEditor();
    });
}

// Does not ask refuseWhileEditing, so the pictures join an open editor, and the target stays as it
// was set.
void KPDesktopCaptureController::captureImages(
    const QList<QImage> &images, const QStringList &names)
{
    if (images.isEmpty())
        return;
    qint64 unnamed = 0;
    for (qsizetype index = 0; index < images.size(); ++index) {
        QImage image = images[index];
        // The list may be shorter than the pictures. A listed name wins and is written into the
        // picture; otherwise the picture's own name is used.
        QString name = index < names.size() ? names[index] : QString();
        if (name.isEmpty())
            name = KPCaptureStrings::imageName(image);
        else
            KPCaptureStrings::setImageName(image, name);
        // Only pictures without any name are counted. Three pictures without names of their own
        // and the list "a.png", "" get the titles "a.png", "Image 1" and "Image 2".
        const QString title = name.isEmpty()
            ? KPCaptureStrings::localizedNumbered(QStringLiteral("Image %ld"), ++unnamed)
            : name;
        addImage(image, { { kMetaKeyTitle, title } });
    }
    showEditor();
}

void KPDesktopCaptureController::addImage(const QImage &image, const QVariantMap &meta)
{
    captureCoordinator()->addSourceResource(std::make_shared<KPCaptureSourceItem>(image, meta));
}

void KPDesktopCaptureController::captureText(QObject *)
{
    if (refuseWhileEditing())
        return;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // HTML alone comes only from other programs' explicit hand-over.
    if (!data || (plainText(data).isEmpty() && rtfData(data).isEmpty())) {
        QNRunAlertPanel(impossibleTitle(),
            KPCaptureStrings::localized(
                QStringLiteral("The paste buffer is empty or doesn't contain supported types.")),
            ok());
        return;
    }
    // The refusal check runs a second time in there and passes, as the editor is still closed.
    captureTextFromPasteboard(data);
}

void KPDesktopCaptureController::captureTextFromPasteboard(
    const QString &text, const QVariantMap &meta)
{
    QMimeData data;
    // Stored as text/plain, so the overload finds one plain text form and takes title and address
    // from meta alone.
    data.setText(text);
    captureTextFromPasteboard(&data, meta);
}

bool KPDesktopCaptureController::captureTextFromPasteboard(
    const QMimeData *data, const QVariantMap &meta)
{
    // The refusal test comes first, so even a call with null data shows the message while the
    // editor is open.
    if (refuseWhileEditing() || !data)
        return false;
    QVariantMap metadata;
    const QStringList moz = mozillaUrl(data);
    QString title = meta.value(kMetaKeyTitle).toString();
    // For the data "address, line break, title" the second part is the title; with only one part
    // there is none.
    if (title.isEmpty() && moz.size() > 1)
        title = moz.at(1).trimmed();
    QString url = meta.value(kMetaKeyURL).toString();
    // The given address goes first, then the one in the Mozilla form, and the URI list only when
    // that form is absent. A non-empty form splits into at least one part, so first() is valid.
    if (url.isEmpty())
        url = moz.isEmpty() ? uriListAddress(data) : moz.first().trimmed();
    if (!title.isEmpty())
        metadata.insert(kMetaKeyTitle, title);
    if (!url.isEmpty())
        metadata.insert(kMetaKeyURL, url);

    QList<KPCaptureSourceItem::Ptr> items;
    if (const QString text = plainText(data); !text.isEmpty())
        items.append(std::make_shared<KPCaptureSourceItem>(text, kTextFormat, metadata));
    if (data->hasHtml())
        items.append(std::make_shared<KPCaptureSourceItem>(
            data->data(QStringLiteral("text/html")), kHTMLDataFormat, metadata));
    // No desktop here hands over RTFD: nothing makes an item of that format.
    if (const QByteArray rtf = rtfData(data); !rtf.isEmpty())
        items.append(std::make_shared<KPCaptureSourceItem>(rtf, kRTFDataFormat, metadata));
    // Reached when the data has an address or a picture but no text form; the editor then stays
    // closed.
    if (items.isEmpty())
        return false;
    for (const KPCaptureSourceItem::Ptr &item : std::as_const(items))
        captureCoordinator()->addSourceResource(item);
    return showEditor();
}

bool KPDesktopCaptureController::captureText(
    const platform::AttributedString &text, const QVariantMap &meta)
{
    auto item = std::make_shared<KPCaptureSourceItem>(text, kTextFormat, meta);
    KPCaptureCoordinator *coordinator = captureCoordinator();
    coordinator->addSourceResource(item);
    coordinator->setSelectedResource(item);
    coordinator->reload();
    // With the editor open, showEditor would answer false although the text was taken; the flag is
    // tested first so that joining counts as success.
    return _editorActive || showEditor();
}

// True only when this call opens the editor. An editor already open is brought to the front and
// the answer is false, so callers must not read false as a lost capture.
bool KPDesktopCaptureController::showEditor()
{
    KPCaptureCoordinator *coordinator = captureCoordinator();
    if (_editorActive) {
        if (_captureEditor)
            _captureEditor->showWindow();
        return false;
    }
    // Guards the first() below, which needs a list that is not empty.
    if (coordinator->sources().isEmpty()) {
        KPScreenshotController::beep();
        return false;
    }
    KPCaptureEditing *editor = captureEditor();
    if (!editor) {
        // The items stay listed for an editor installed later; none is shown.
        reportFailure(impossibleTitle(),
            KPCaptureStrings::localized(
                QStringLiteral("This version has no capture editor to show the capture in.")));
        coordinator->resetCoordinator();
        return false;
    }
    // Set before the coordinator and the window are touched, so that a call they make back into
    // this class finds the editing period begun.
    _editorActive = true;
    coordinator->setCaptureController(this);
    coordinator->activateCoordinator();
    coordinator->setSelectedResource(coordinator->sources().first());
    coordinator->reload();
    editor->setShowSidebar(true);
    editor->showWindow();
    return true;
}

void KPDesktopCaptureController::closeEditor()
{
    if (_captureEditor)
        _captureEditor->closeWindow();
    // An editor that closed without saying so still ends the period.
    if (_editorActive)
        captureEditorWillClose();
}

// Delivers one item: the editor's current one or, if it has none, the one selected in the
// coordinator. Both failures return with the editor open and the items kept, so the user can
// choose again.
void KPDesktopCaptureController::captureEditorDoneEditing()
{
    KPCaptureCoordinator *coordinator = captureCoordinator();
    KPCaptureClientInterface *target = coordinator->selectedTarget();
    const int type = coordinator->selectedTargetType();
    KPCaptureSourceItem::Ptr item = _captureEditor ? _captureEditor->currentResource() : nullptr;
    if (!item)
        item = coordinator->selectedResource();
    // A capture no client took stays in the open editor: nothing is lost.
    if (!target || type < 0 || !item) {
        reportFailure(KPCaptureStrings::localized(QStringLiteral("The capture was not added.")),
            KPCaptureStrings::localized(QStringLiteral(
                "Choose a document and what to make of the capture, and try again.")));
        return;
    }
    // The client decides whether it can use the item; a refusal is reported under the client's own
    // name.
    if (!target->addCapturedResource(item->capturedResource(), type)) {
        reportFailure(KPCaptureStrings::localized(QStringLiteral("The capture was not added.")),
            KPCaptureStrings::localized(
                QStringLiteral("%1 could not take it as it is. Choose another target, or select a "
                               "topic, and try again."))
                .arg(target->targetName()));
        return;
    }
    // Closing resets the coordinator, so it may come only after the target has accepted the item.
    closeEditor();
}

void KPDesktopCaptureController::captureEditorCancelEditing()
{
    closeEditor();
}

// Ends the editing period, whether the editor calls it or closeEditor does; from here on
// refuseWhileEditing lets new captures through.
void KPDesktopCaptureController::captureEditorWillClose()
{
    captureCoordinator()->resetCoordinator();
    _editorActive = false;
}

QNProgressPanel *KPDesktopCaptureController::beginModalSession(const QString &label)
{
    if (!_progressPanel) {
        _progressPanel = new QNProgressPanel;
        _progressPanel->setWindowModality(Qt::ApplicationModal);
        // A click on cancel only sets a flag; the job itself stops when runModalSession next
        // answers false.
        connect(_progressPanel->cancelButton(), &QPushButton::clicked, this,
            &KPDesktopCaptureController::abortModalSession);
    }
    // Clears a cancel left from an earlier session, which would otherwise stop the new job at its
    // first poll.
    _sessionAborted = false;
    _progressPanel->labelTextField()->setText(
        label.isEmpty() ? KPCaptureStrings::localized(QStringLiteral("Processing...")) : label);
    // An empty range makes the bar show activity without an amount.
    _progressPanel->progressIndicator()->setRange(0, 0);
    _progressPanel->prepare();
    _progressPanel->show();
    _progressPanel->raise();
    return _progressPanel;
}

// To be called repeatedly from the job's loop. Without an open panel it answers false, so a loop
// run before begin or after end stops.
bool KPDesktopCaptureController::runModalSession()
{
    if (!_progressPanel)
        return false;
    // The click on cancel is delivered here, which is why the flag is read afterwards: a click in
    // this very turn already counts.
    QCoreApplication::processEvents();
    return !_sessionAborted;
}

void KPDesktopCaptureController::endModalSession()
{
    if (!_progressPanel)
        return;
    _progressPanel->hide();
    // Deletion waits for the event loop, as the call may come from within one of the panel's own
    // events. The pointer is cleared at once so that the next session builds a new panel instead
    // of reusing one about to go.
    _progressPanel->deleteLater();
    _progressPanel = nullptr;
}

void KPDesktopCaptureController::abortModalSession()
{
    _sessionAborted = true;
}
