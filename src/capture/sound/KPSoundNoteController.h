#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class KPAudioPlayerDevice;
class KPAudioRecorderDevice;
class KPSoundNoteController;
class KPSoundTranscriber;
class QLabel;
class QLineEdit;
class QNProgressPanel;
class QPushButton;
class QTimer;
class QToolButton;

// Who takes a finished recording and a transcription.
class KPSoundNoteControllerDelegate
{
public:
    virtual ~KPSoundNoteControllerDelegate() = default;
    // A finished recording ("path", "result" 1, "name"); none when no file
    // is known; an empty map when the user closed the window.
    virtual void audioControllerDoneWithUserInfo(
        KPSoundNoteController *controller, const std::optional<QVariantMap> &info)
        = 0;
    // A transcription for the capture editor; false when nothing took it.
    virtual bool captureTextMeta(const QString &text, const QVariantMap &meta) = 0;
};

// The sound-note recorder: a small window in which the user records an
// audio note, plays it, pauses and stops, chooses its file, transcribes it
// and attaches it to the document (through the delegate) or uploads it to
// the research service. Recording, playback and transcription are devices
// handed in, so tests run it with fakes.
//
//     KPSoundNoteController &recorder = KPSoundNoteController::sharedController();
//     recorder.setDelegate(this);
//     recorder.setPathPreferedName(folder, QStringLiteral("Plan - AudioNote"));
//     recorder.showRecorder();
//
// Main thread only.
class KPSoundNoteController : public QObject
{
    Q_OBJECT

public:
    static const QString kAudioPathKey; // "path"
    static const QString kResultKey; // "result"
    static const QString kAudioNameKey; // "name"
    // Mono WAV: every back end writes it.
    static constexpr int DefaultAudioType = 6;

    struct Devices
    {
        std::unique_ptr<KPAudioRecorderDevice> recorder;
        std::unique_ptr<KPAudioPlayerDevice> player;
        std::unique_ptr<KPSoundTranscriber> transcriber;
    };

    explicit KPSoundNoteController(Devices devices, QObject *parent = nullptr);
    ~KPSoundNoteController() override;

    // The recorder of the program, with the Qt Multimedia and PocketSphinx
    // devices, made on first use.
    static KPSoundNoteController &sharedController();

    QWidget *window() const { return _window; }
    KPSoundNoteControllerDelegate *delegate() const { return _delegate; }
    void setDelegate(KPSoundNoteControllerDelegate *delegate) { _delegate = delegate; }

    // Types 1 to 4 are AAC, 5 and 6 WAV; a type the platform cannot write,
    // or any other number, is not taken.
    int audioType() const { return _audioType; }
    void setAudioType(int type);
    bool isSupportedAudioType(int type) const;
    // The supported types in the order they are offered: 1, 2, 3, 4, 6, 5.
    QList<int> allowTypes() const;
    // "m4a" for AAC (1 to 4, 7 to 10), "wav" for 5 and 6, empty otherwise.
    static QString recordingExtensionForType(int type);
    QString recordingExtension() const { return recordingExtensionForType(_audioType); }

    // Picks a free file name in the folder from the preferred base name
    // ("Zentaly" without one): "Note.m4a", else "Note-1.m4a", "Note-2.m4a"...
    QString setPathPreferedName(const QString &folder, const QString &preferredName);
    // Keeps each argument that is not null.
    void setPathName(const QString &folder, const QString &name);
    QString targetPath() const { return _targetPath; }
    QString targetName() const { return _targetName; }
    QString filepath() const;
    bool hasRecordedFile() const;

    // "01:05", or "01:02:05" with hours (within the day).
    static QString timeText(double seconds);

    void showRecorder();
    void resetRecorder();

    Q_INVOKABLE void recordAction(QObject *sender = nullptr);
    Q_INVOKABLE void playAction(QObject *sender = nullptr);
    Q_INVOKABLE void pauseAction(QObject *sender = nullptr);
    Q_INVOKABLE void stopAction(QObject *sender = nullptr);
    Q_INVOKABLE void newAction(QObject *sender = nullptr);
    Q_INVOKABLE void browseAction(QObject *sender = nullptr);
    Q_INVOKABLE void doneAction(QObject *sender = nullptr);
    Q_INVOKABLE void toTextAction(QObject *sender = nullptr);
    // Cancels a transcription at work; its result, should it come, is dropped.
    void cancelTranscription();
    bool isTranscribing() const { return _transcribing; }

    // "Document" (0) or "Research" (1).
    void setupTarget(int tag);
    bool onlineTarget() const { return _onlineTarget; }
    // A model of the transcriber, or empty for the default one.
    void setupLanguage(const QString &model);
    QString currentRecognizerLocal() const { return _currentRecognizerLocal; }

    void updateControls();
    void statusUpdate();

    // The window's parts, for the tests.
    QPushButton *recordButton() const { return _recordButton; }
    QPushButton *playButton() const { return _playButton; }
    QPushButton *pauseButton() const { return _pauseButton; }
    QPushButton *stopButton() const { return _stopButton; }
    QPushButton *doneButton() const { return _doneButton; }
    QPushButton *toTextButton() const { return _toTextButton; }
    QToolButton *donePopup() const { return _donePopup; }
    QToolButton *toTextPopup() const { return _toTextPopup; }
    QLabel *stateLabel() const { return _stateLabel; }
    QLabel *timeLabel() const { return _timeLabel; }
    QLineEdit *filePathField() const { return _filePathField; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeWindow();
    void fillLanguageMenu();
    bool isRecording() const;
    bool isPlaying() const;
    void recordingFailed(const QString &reason);
    void endProgress();
    void transcribed(const QString &text);

    Devices _devices;
    QPointer<QWidget> _window;
    QLabel *_stateLabel = nullptr;
    QLabel *_timeLabel = nullptr;
    QLineEdit *_filePathField = nullptr;
    QPushButton *_browseButton = nullptr;
    QPushButton *_newButton = nullptr;
    QPushButton *_recordButton = nullptr;
    QPushButton *_playButton = nullptr;
    QPushButton *_pauseButton = nullptr;
    QPushButton *_stopButton = nullptr;
    QPushButton *_doneButton = nullptr;
    QToolButton *_donePopup = nullptr;
    QPushButton *_toTextButton = nullptr;
    QToolButton *_toTextPopup = nullptr;
    QPointer<QNProgressPanel> _progress;

    QString _targetPath;
    QString _targetName;
    bool _recorderActive = false;
    bool _recorderPaused = false;
    bool _playerLoaded = false;
    bool _playerPaused = false;
    double _finalDuration = 0;
    int _audioType = DefaultAudioType;
    bool _onlineTarget = false;
    QString _currentRecognizerLocal;
    bool _transcribing = false;
    // Tells a transcription's result from a cancelled one's.
    quint64 _transcription = 0;
    QTimer *_timer = nullptr;
    KPSoundNoteControllerDelegate *_delegate = nullptr;
};
