/*
 * Runs the sound note window: it picks a target file, records into it, plays it back, and
 * attaches, uploads or transcribes it. The work is done by the three devices handed to the
 * constructor, while this class keeps the flags that say what they are doing. Actions change the
 * flags and then call updateControls(), which derives the state of every button from them and from
 * whether the target file exists. A timer refreshes the status line between actions. Results leave
 * through the delegate or, for the Research target, through the window services.
 */
#include "capture/sound/KPSoundNoteController.h"

#include "app/KPAppController.h"
#include "capture/sound/KPPocketSphinxTranscriber.h"
#include "capture/sound/KPQtAudioDevices.h"
#include "capture/sound/KPSoundNoteDevices.h"
#include "foundation/QNAlertPanel.h"
#include "platform/Bundle.h"
#include "widgets/QNProgressPanel.h"
#include "window/KPWindowServices.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>

// Keys of the map that doneAction() gives the delegate: the full path of the file, the number 1
// and the bare file name.
const QString KPSoundNoteController::kAudioPathKey = QStringLiteral("path");
const QString KPSoundNoteController::kResultKey = QStringLiteral("result");
const QString KPSoundNoteController::kAudioNameKey = QStringLiteral("name");

namespace soundnotedetail {

QString text(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("Capture_Localizable"));
}

bool researchOffered()
{
    // Without an upload service there is no Research target. With one, a missing availability
    // check counts as available.
    const KPWindowServices &services = KPWindowServices::current();
    return services.uploadSoundNote
        && (!services.isResearchAvailable || services.isResearchAvailable());
}

void alert(const QString &message, const QString &information)
{
    QNRunAlertPanel(message, information);
}

} // namespace soundnotedetail

using soundnotedetail::text;

KPSoundNoteController::KPSoundNoteController(Devices devices, QObject *parent)
    : QObject(parent)
    , _devices(std::move(devices))
{
    // The handlers capture this object, which owns the devices that hold them. A failure is
    // handled at once, inside the device's call.
    _devices.recorder->setFailureHandler(
        [this](const QString &reason) { recordingFailed(reason); });
    _devices.player->setFinishedHandler([this] {
        // Queued: the player's own signal is still being delivered.
        QTimer::singleShot(0, this, [this] { updateControls(); });
    });
    makeWindow();
}

KPSoundNoteController::~KPSoundNoteController()
{
    // Cancelled first, so that no transcription result arrives while the rest is taken down. The
    // two windows have no Qt parent and must be deleted here.
    cancelTranscription();
    resetRecorder();
    delete _progress.data();
    delete _window.data();
}

KPSoundNoteController &KPSoundNoteController::sharedController()
{
    // Made on the first call only, together with its devices and window. The parent given below
    // owns it.
    static KPSoundNoteController *shared = [] {
        Devices devices;
        devices.recorder = std::make_unique<KPQtAudioRecorder>();
        devices.player = std::make_unique<KPQtAudioPlayer>();
        devices.transcriber = std::make_unique<KPPocketSphinxTranscriber>();
        // It lives as long as the application controller, which goes before
        // the application object, and Qt Multimedia with it.
        auto *controller
            = new KPSoundNoteController(std::move(devices), &KPAppController::sharedController());
        // Puts the middle of the window on the middle of the free screen area: a window of 400 by
        // 200 on a free area of 1920 by 1080 moves to (959 - 199, 539 - 99) = (760, 440).
        controller->_window->move(controller->_window->screen()->availableGeometry().center()
            - controller->_window->rect().center());
        return controller;
    }();
    return *shared;
}

// Window --------------------------------------------------------------------------------------

void KPSoundNoteController::makeWindow()
{
    _window = new QWidget(nullptr, Qt::Dialog);
    _window->setObjectName(QStringLiteral("AudioPane"));
    _window->setWindowTitle(text("Sound Note"));
    // The window is a plain QWidget, so its close event can be seen only through eventFilter().
    _window->installEventFilter(this);
    // Makes a button that calls the given action with itself as the sender. The icon name is
    // looked up in the desktop theme, the title in the string table.
    const auto button = [this](const char *title, const char *icon,
                            void (KPSoundNoteController::*action)(QObject *)) {
        auto *made
            = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text(title), _window);
        connect(made, &QPushButton::clicked, this, [this, made, action] { (this->*action)(made); });
        return made;
    };
    _filePathField = new QLineEdit(_window);
    _filePathField->setReadOnly(true);
    _browseButton = button("Browse...", "document-open", &KPSoundNoteController::browseAction);
    _newButton = button("New", "document-new", &KPSoundNoteController::newAction);
    _recordButton = button("Record", "media-record", &KPSoundNoteController::recordAction);
    _playButton = button("Play", "media-playback-start", &KPSoundNoteController::playAction);
    _pauseButton = button("Pause", "media-playback-pause", &KPSoundNoteController::pauseAction);
    _stopButton = button("Stop", "media-playback-stop", &KPSoundNoteController::stopAction);
    _toTextButton
        = button("To Text", "format-text-direction-ltr", &KPSoundNoteController::toTextAction);
    _doneButton = button("Done", "mail-attachment", &KPSoundNoteController::doneAction);
    _stateLabel = new QLabel(_window);
    _timeLabel = new QLabel(_window);

    _toTextPopup = new QToolButton(_window);
    _toTextPopup->setPopupMode(QToolButton::InstantPopup);
    _toTextPopup->setMenu(new QMenu(_toTextPopup));
    // Needs the menu set just above, which it fills.
    fillLanguageMenu();

    _donePopup = new QToolButton(_window);
    _donePopup->setPopupMode(QToolButton::InstantPopup);
    auto *targets = new QMenu(_donePopup);
    // The numbers are kept as item data: setupTarget() takes 0 as the document and anything else
    // as Research, and updateControls() finds the Research item by its 1.
    for (const auto &[title, tag] : { std::pair { "Document", 0 }, std::pair { "Research", 1 } }) {
        QAction *item = targets->addAction(text(title));
        item->setCheckable(true);
        item->setData(tag);
        connect(item, &QAction::triggered, this, [this, tag = tag] { setupTarget(tag); });
    }
    _donePopup->setMenu(targets);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(_filePathField, 1);
    fileRow->addWidget(_browseButton);
    fileRow->addWidget(_newButton);
    auto *statusRow = new QHBoxLayout;
    statusRow->addWidget(_stateLabel, 1);
    statusRow->addWidget(_timeLabel);
    auto *transport = new QHBoxLayout;
    for (QPushButton *control : { _recordButton, _playButton, _pauseButton, _stopButton })
        transport->addWidget(control);
    auto *finish = new QHBoxLayout;
    finish->addWidget(_toTextButton);
    finish->addWidget(_toTextPopup);
    finish->addStretch(1);
    finish->addWidget(_doneButton);
    finish->addWidget(_donePopup);
    auto *layout = new QVBoxLayout(_window);
    layout->addLayout(fileRow);
    layout->addLayout(statusRow);
    layout->addLayout(transport);
    layout->addLayout(finish);
    // Comes last, because it touches every control made above. This first call also starts the
    // status timer.
    updateControls();
}

// One item per installed model, sorted by language code and titled with the
// language's own name; "Automatic" takes the transcriber's default.
void KPSoundNoteController::fillLanguageMenu()
{
    QMenu *menu = _toTextPopup->menu();
    // The item carries no data, which reads as an empty string and so matches the empty
    // _currentRecognizerLocal when updateControls() sets the check marks.
    QAction *automatic = menu->addAction(text("Automatic"));
    automatic->setCheckable(true);
    connect(automatic, &QAction::triggered, this, [this] { setupLanguage({}); });
    QStringList models = _devices.transcriber->models();
    std::sort(models.begin(), models.end());
    for (const QString &model : std::as_const(models)) {
        const QString title = QLocale(model).nativeLanguageName();
        // A model whose name gives no known language has no title to show and gets no item of its
        // own.
        if (title.isEmpty())
            continue;
        QAction *item = menu->addAction(title);
        item->setCheckable(true);
        item->setData(model);
        connect(item, &QAction::triggered, this, [this, model] { setupLanguage(model); });
    }
}

void KPSoundNoteController::showRecorder()
{
    _window->show();
    _window->raise();
    _window->activateWindow();
    updateControls();
}

bool KPSoundNoteController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == _window && event->type() == QEvent::Close) {
        // Told before the reset, so filepath() still answers during the call. The empty map means
        // closed without a result; it differs from std::nullopt, which KPSoundNoteCapture does not
        // pass on.
        if (_delegate)
            _delegate->audioControllerDoneWithUserInfo(this, QVariantMap());
        resetRecorder();
        // Without a folder filepath() is empty, so nothing can be recorded until a folder is set
        // again.
        _targetPath.clear();
        updateControls();
    }
    // The event is not swallowed, so the window goes on to close.
    return QObject::eventFilter(watched, event);
}

// Types and files -----------------------------------------------------------------------------

void KPSoundNoteController::setAudioType(int type)
{
    // An unsupported type is ignored and the former one stays, so the file extension keeps
    // matching what is recorded.
    if (isSupportedAudioType(type))
        _audioType = type;
}

bool KPSoundNoteController::isSupportedAudioType(int type) const
{
    // Only 1 to 6 can be chosen here, although the Qt recorder also has settings for 7 to 10.
    return type >= 1 && type <= 6 && _devices.recorder->encodes(type);
}

QList<int> KPSoundNoteController::allowTypes() const
{
    QList<int> types;
    // Listed in the order of the result, with mono WAV (6) before stereo (5). If the recorder
    // encodes WAV but not AAC, the answer is 6, 5.
    for (int type : { 1, 2, 3, 4, 6, 5 }) {
        if (isSupportedAudioType(type))
            types << type;
    }
    return types;
}

QString KPSoundNoteController::recordingExtensionForType(int type)
{
    // Types 7 to 10 record AAC too, which belongs in an MPEG-4 file, never
    // in one named ".mp3".
    if ((type >= 1 && type <= 4) || (type >= 7 && type <= 10))
        return QStringLiteral("m4a");
    if (type == 5 || type == 6)
        return QStringLiteral("wav");
    // Unknown types have no extension, although the Qt recorder would record them as WAV.
    return {};
}

QString KPSoundNoteController::setPathPreferedName(
    const QString &folder, const QString &preferredName)
{
    const QString extension = recordingExtension();
    const QString suffix = QLatin1Char('.') + extension;
    QString base = preferredName.isEmpty() ? QStringLiteral("Zentaly") : preferredName;
    // Cuts off an extension the caller already gave, so "Memo.M4A" does not become "Memo.M4A.m4a".
    // A name that consists of the extension alone is kept, as nothing would be left of it.
    if (base.endsWith(suffix, Qt::CaseInsensitive) && base.size() > suffix.size())
        base.chop(suffix.size());
    const QDir dir(folder);
    QString name = base + suffix;
    // Looks for the first free name: with "Memo.m4a" and "Memo-1.m4a" in the folder, the loop
    // tries both and stops at "Memo-2.m4a". The file itself is not created, so the name stays free
    // until recording starts.
    for (int number = 1; dir.exists(name); ++number)
        name = base + QStringLiteral("-%1").arg(number) + suffix;
    setPathName(folder, name);
    return name;
}

void KPSoundNoteController::setPathName(const QString &folder, const QString &name)
{
    // A null string leaves that half as it is. An empty but non-null one replaces it and so makes
    // filepath() empty.
    if (!folder.isNull())
        _targetPath = folder;
    if (!name.isNull())
        _targetName = name;
    _filePathField->setText(filepath());
}

QString KPSoundNoteController::filepath() const
{
    // Both halves are needed; callers take an empty answer to mean that no file is chosen.
    if (_targetPath.isEmpty() || _targetName.isEmpty())
        return {};
    return QDir(_targetPath).filePath(_targetName);
}

bool KPSoundNoteController::hasRecordedFile() const
{
    const QString path = filepath();
    // Asks the file system each time, so a file recorded earlier or picked with Browse counts too,
    // and one deleted elsewhere no longer does.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

QString KPSoundNoteController::timeText(double seconds)
{
    // Rounded before it is split, so the parts always fit together: 59.6 gives 60 and reads
    // "01:00", not "00:60". Negative values count as 0, and 3661.4 reads "01:01:01".
    const auto whole = qint64(std::llround(std::max(0.0, seconds)));
    const qint64 hours = whole / 3600 % 24;
    const qint64 minutes = whole / 60 % 60;
    const qint64 rest = whole % 60;
    const auto two
        = [](qint64 value) { return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0')); };
    if (hours == 0)
        return two(minutes) + QLatin1Char(':') + two(rest);
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
}

// Recording and playback ----------------------------------------------------------------------

bool KPSoundNoteController::isRecording() const
{
    // False while paused. _recorderActive alone covers the whole recording, pauses included.
    return _recorderActive && _devices.recorder->isRecording();
}

bool KPSoundNoteController::isPlaying() const
{
    // The Qt player answers true while paused, so pause and stop still find it playing;
    // _playerPaused tells the two apart.
    return _playerLoaded && _devices.player->isPlaying();
}

void KPSoundNoteController::resetRecorder()
{
    // Stopping the recorder ends its file but does not delete it. The folder and name stay, so the
    // same target can be used again.
    if (_playerLoaded)
        _devices.player->stop();
    _playerLoaded = false;
    _playerPaused = false;
    if (_recorderActive)
        _devices.recorder->stop();
    _recorderActive = false;
    _recorderPaused = false;
}

void KPSoundNoteController::recordAction(QObject *)
{
    // The file is about to change, so the player is unloaded; the next Play then loads the new
    // recording.
    if (_playerLoaded) {
        _devices.player->stop();
        _playerLoaded = false;
        _playerPaused = false;
    }
    // During a recording this button only resumes after a pause. It never starts a second
    // recording over the first.
    if (_recorderActive) {
        if (_recorderPaused && !_devices.recorder->isRecording()) {
            _recorderPaused = false;
            _devices.recorder->resume();
        }
        updateControls();
        return;
    }
    if (hasRecordedFile()) {
        const long answer = QNRunAlertPanel(text("Do you want to overwrite existing recording?"),
            text("Recording file already exists. By pressing Overwrite the old recordng will be "
                 "lost."),
            text("Cancel"), text("Overwrite"), text("New"));
        // The branches show the answers: 1 is Cancel, 0 is Overwrite, and anything else is New.
        if (answer == 1)
            return;
        if (answer == 0) {
            // Recording does not start unless the old file is gone, so the user is told when it
            // cannot be removed.
            if (!QFile::remove(filepath())) {
                soundnotedetail::alert(text("Failed to start recording"),
                    text("The old recording could not be removed."));
                return;
            }
        } else {
            resetRecorder();
            // The current name is taken by the existing file, so the search for a free name moves
            // on: "Memo.m4a" becomes "Memo-1.m4a".
            setPathPreferedName(_targetPath, QFileInfo(_targetName).completeBaseName());
        }
    }
    QString reason;
    // With no target chosen the recorder is not called and the reason stays empty, so the alert
    // shows only the general advice.
    if (filepath().isEmpty() || !_devices.recorder->record(filepath(), _audioType, &reason)) {
        _recorderActive = false;
        recordingFailed(reason);
        return;
    }
    _recorderActive = true;
    _recorderPaused = false;
    updateControls();
}

void KPSoundNoteController::recordingFailed(const QString &reason)
{
    // Called both when a start fails and when the device fails later. The flags are cleared before
    // the alert, so a status update made while it is open does not show a recording.
    _recorderActive = false;
    _recorderPaused = false;
    const QString advice = text("There is a problem when trying to start recording. Check your "
                                "audio input device and try again.");
    soundnotedetail::alert(text("Failed to start recording"),
        reason.isEmpty() ? advice : reason + QStringLiteral("\n\n") + advice);
    updateControls();
}

void KPSoundNoteController::pauseAction(QObject *)
{
    if (isPlaying()) {
        _devices.player->pause();
        _playerPaused = true;
    }
    if (isRecording()) {
        _devices.recorder->pause();
        // The flag has to be kept here, since the device no longer reports a paused recording as
        // recording. recordAction() uses it to resume.
        _recorderPaused = true;
    }
    updateControls();
}

void KPSoundNoteController::stopAction(QObject *)
{
    if (isPlaying())
        _devices.player->stop();
    if (_recorderActive) {
        // Read before stop(), after which the Qt recorder answers 0. statusUpdate() shows this
        // length until a player is loaded.
        _finalDuration = _devices.recorder->currentTime();
        _devices.recorder->stop();
        _recorderActive = false;
        _recorderPaused = false;
    }
    updateControls();
}

void KPSoundNoteController::playAction(QObject *)
{
    // Loaded only once, so that Play after Pause goes on from the same place instead of starting
    // again.
    if (!_playerLoaded && !filepath().isEmpty()) {
        _playerPaused = false;
        _devices.player->load(filepath());
        _playerLoaded = true;
    }
    if (_playerLoaded)
        _devices.player->play();
    _playerPaused = false;
    updateControls();
}

void KPSoundNoteController::newAction(QObject *)
{
    resetRecorder();
    updateControls();
}

void KPSoundNoteController::browseAction(QObject *)
{
    const QString extension = recordingExtension();
    const QString chosen = QFileDialog::getSaveFileName(_window, text("Save Audio Note"),
        filepath().isEmpty() ? _targetPath : filepath(),
        QStringLiteral("%1 (*.%2)").arg(extension.toUpper(), extension));
    // An empty answer means that the dialog was cancelled, and the former target stays.
    if (!chosen.isEmpty()) {
        QFileInfo file(chosen);
        QString name = file.fileName();
        // The extension is added, not exchanged: for type 1, "memo" becomes "memo.m4a" and
        // "memo.mp3" becomes "memo.mp3.m4a", while "memo.M4A" is kept.
        if (file.suffix().compare(extension, Qt::CaseInsensitive) != 0)
            name += QLatin1Char('.') + extension;
        setPathName(file.absolutePath(), name);
    }
    updateControls();
    _window->raise();
    _window->activateWindow();
}

// Attaching -----------------------------------------------------------------------------------

void KPSoundNoteController::doneAction(QObject *)
{
    if (_onlineTarget) {
        QFile file(filepath());
        // Asked again at this point, because the service may have become unavailable since the
        // controls were last updated.
        if (!soundnotedetail::researchOffered() || !file.open(QIODevice::ReadOnly)) {
            soundnotedetail::alert(
                text("The audio note was not uploaded."), text("The recording could not be read."));
            return;
        }
        const QString format = _audioType == 5 || _audioType == 6 ? QStringLiteral("audio/wav")
                                                                  : QStringLiteral("audio/m4a");
        // The whole file is read into memory and handed over. The title is the name without its
        // last extension, so "memo.v2.m4a" gives "memo.v2".
        KPWindowServices::current().uploadSoundNote(file.readAll(), format,
            { { QStringLiteral("title"), QFileInfo(_targetName).completeBaseName() } });
        return;
    }
    if (!_delegate)
        return;
    if (filepath().isEmpty()) {
        // No value at all stands for no file known, as opposed to the empty map sent when the
        // window closes.
        _delegate->audioControllerDoneWithUserInfo(this, std::nullopt);
        return;
    }
    _delegate->audioControllerDoneWithUserInfo(this,
        QVariantMap {
            { kAudioPathKey, filepath() }, { kResultKey, 1 }, { kAudioNameKey, _targetName } });
}

void KPSoundNoteController::setupTarget(int tag)
{
    // The choice may not last: updateControls() returns to the document when Research is not
    // offered.
    _onlineTarget = tag != 0;
    updateControls();
}

void KPSoundNoteController::setupLanguage(const QString &model)
{
    // An empty name leaves the choice to the transcriber, which takes its first complete model by
    // name.
    _currentRecognizerLocal = model;
    updateControls();
}

// Transcription -------------------------------------------------------------------------------

void KPSoundNoteController::toTextAction(QObject *)
{
    if (!hasRecordedFile() || _transcribing || _devices.transcriber->models().isEmpty())
        return;
    // Set before transcribe() is called, because the callback may run inside that call, for
    // instance when the model is incomplete.
    _transcribing = true;
    // Each run gets a number that its callback compares. If run 5 is cancelled the counter goes to
    // 6 and the next run is 7, so a late result of run 5 is ignored.
    const quint64 transcription = ++_transcription;
    if (!_progress) {
        _progress = new QNProgressPanel;
        _progress->setWindowModality(Qt::ApplicationModal);
        _progress->labelTextField()->setText(text("Transcribing..."));
        // An empty range shows a busy bar, since the transcriber reports no progress.
        _progress->progressIndicator()->setRange(0, 0);
        connect(_progress->cancelButton(), &QPushButton::clicked, this,
            [this] { cancelTranscription(); });
        _progress->prepare();
    }
    _progress->show();
    // Copied for the title, which should name the file transcribed even if the target changes
    // meanwhile.
    const QString name = _targetName;
    _devices.transcriber->transcribe(filepath(), _currentRecognizerLocal,
        [this, transcription, name](const KPSoundTranscriber::Result &result) {
            if (transcription != _transcription || !_transcribing)
                return;
            _transcribing = false;
            endProgress();
            // No text means that the run failed and gives a reason. An empty text means that it
            // succeeded but found no words.
            if (!result.text) {
                soundnotedetail::alert(text("Transcription failed"), result.failure);
                return;
            }
            if (result.text->trimmed().isEmpty()) {
                soundnotedetail::alert(text("Nothing was recognised"),
                    text("No words were recognised in the recording."));
                return;
            }
            const QVariantMap meta { { QStringLiteral("title"),
                text("Text from audio note %@").replace(QStringLiteral("%@"), name) } };
            // Reached when there is no delegate or it refuses the text; the user is told, since
            // the text is not kept here.
            if (!_delegate || !_delegate->captureTextMeta(*result.text, meta))
                soundnotedetail::alert(text("The transcription was not added."),
                    text("The capture editor is not available."));
        });
}

void KPSoundNoteController::cancelTranscription()
{
    // Does nothing when no run is active, so the destructor can call it at any time.
    if (!_transcribing)
        return;
    _transcribing = false;
    ++_transcription;
    _devices.transcriber->cancel();
    endProgress();
}

void KPSoundNoteController::endProgress()
{
    if (_progress)
        _progress->hide();
}

// Controls ------------------------------------------------------------------------------------

void KPSoundNoteController::updateControls()
{
    if (!_window)
        return;
    const bool recording = isRecording();
    const bool paused = _recorderPaused;
    const bool file = hasRecordedFile();
    const bool playing = isPlaying();
    // Play, Done and To Text need a file that is no longer being written. A paused recording is
    // still open, although isRecording() is false then.
    const bool finished = !recording && !paused && file;
    // Stays enabled during a recording, because the same button resumes a paused one.
    _recordButton->setEnabled(!playing);
    _playButton->setEnabled(finished);
    _pauseButton->setEnabled(playing || recording);
    // A recording can be stopped once its file is on disk, and playback at any time.
    _stopButton->setEnabled(((recording || paused) && file) || playing);
    _doneButton->setEnabled(finished);
    _donePopup->setEnabled(finished);
    // The models are looked up on every update, so the button follows models that are installed or
    // removed while the window exists.
    const bool models = !_devices.transcriber->models().isEmpty();
    for (QWidget *control :
        { static_cast<QWidget *>(_toTextButton), static_cast<QWidget *>(_toTextPopup) }) {
        control->setEnabled(finished && models);
        control->setToolTip(models ? QString()
                                   : text("No speech recognition model is installed "
                                          "(the Debian package pocketsphinx-en-us has one)."));
    }

    for (QAction *item : _toTextPopup->menu()->actions())
        item->setChecked(item->data().toString() == _currentRecognizerLocal);

    const bool research = soundnotedetail::researchOffered();
    // Reset before the marks, icon and tooltip below are derived from it, so they agree with the
    // target that Done will use.
    if (!research)
        _onlineTarget = false;
    for (QAction *item : _donePopup->menu()->actions()) {
        if (item->data().toInt() == 1)
            item->setEnabled(research);
        item->setChecked(item->data().toInt() == (_onlineTarget ? 1 : 0));
    }
    _doneButton->setIcon(QIcon::fromTheme(
        _onlineTarget ? QStringLiteral("go-up") : QStringLiteral("mail-attachment")));
    _doneButton->setToolTip(
        _onlineTarget ? text("Upload to Research") : text("Attach to the selected topic"));

    // Made on the first call and then left running. It refreshes only the status line twice a
    // second; the buttons change only through updateControls().
    if (!_timer) {
        _timer = new QTimer(this);
        _timer->setInterval(500);
        connect(_timer, &QTimer::timeout, this, &KPSoundNoteController::statusUpdate);
        _timer->start();
    }
    statusUpdate();
}

void KPSoundNoteController::statusUpdate()
{
    // An active recording is shown even before its file appears on disk.
    if (!hasRecordedFile() && !_recorderActive) {
        _stateLabel->clear();
        _timeLabel->clear();
        return;
    }
    // A loaded player comes before the other cases. While it plays or is paused the label shows
    // position and length, such as "00:05 -- 01:10"; once stopped, the next branch shows the
    // length alone.
    if (_playerLoaded && _devices.player->isPlaying()) {
        _stateLabel->setText(_playerPaused ? text("paused") : text("playing"));
        _timeLabel->setText(QStringLiteral("%1 -- %2")
                                .arg(timeText(_devices.player->currentTime()),
                                    timeText(_devices.player->duration())));
    } else if (_playerLoaded) {
        _stateLabel->setText(text("ready"));
        _timeLabel->setText(timeText(_devices.player->duration()));
    } else if (_recorderActive) {
        _stateLabel->setText(_recorderPaused ? text("paused") : text("recording"));
        _timeLabel->setText(timeText(_devices.recorder->currentTime()));
    } else {
        _stateLabel->setText(text("ready"));
        // Nothing is loaded or recording, so the length noted by stopAction() is shown.
        _timeLabel->setText(timeText(_finalDuration));
    }
}
