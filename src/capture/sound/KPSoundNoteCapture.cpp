#include "capture/sound/KPSoundNoteCapture.h"

#include "app/KPCaptureController.h"
#include "app/KPPreferences.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPBranchNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPSelection.h"
#include "package/KPDocument.h"
#include "platform/Bundle.h"
#include "window/KPWindowController.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWidget>

namespace soundnotecapturedetail {

QString text(const char *key)
{
    return platform::Bundle::main().localizedString(
        QString::fromUtf8(key), {}, QStringLiteral("Capture_Localizable"));
}

// The audio-notes folder of the preferences, else Documents/Zentaly/
// ExternalAudio, else the Desktop.
QString audioFolder()
{
    const QString preferred = KPPreferences::sharedController().audioNotesFolderPath();
    if (!preferred.isEmpty() && QFileInfo(preferred).isDir())
        return preferred;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty()) {
        const QString folder = QDir(documents).filePath(QStringLiteral("Zentaly/ExternalAudio"));
        if (QDir().mkpath(folder))
            return folder;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

} // namespace soundnotecapturedetail

KPSoundNoteCapture &KPSoundNoteCapture::shared()
{
    static KPSoundNoteCapture capture;
    return capture;
}

void KPSoundNoteCapture::captureSound(KPWindowController *window, KPSoundNoteController &recorder)
{
    _target = window;
    recorder.setDelegate(this);
    recorder.resetRecorder();
    setupAudioSettings(window, recorder);
    recorder.showRecorder();
}

QString KPSoundNoteCapture::safeFileNameComponent(const QString &name)
{
    QString safe;
    for (const QChar c : name)
        safe += c == QLatin1Char('/') || c == QLatin1Char('\\')
                || c.category() == QChar::Other_Control
            ? QLatin1Char('-')
            : c;
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    return safe.trimmed();
}

void KPSoundNoteCapture::setupAudioSettings(
    KPWindowController *window, KPSoundNoteController &recorder)
{
    const QVariant type = KPPreferences::typeOfAudioFormat();
    bool numeric = false;
    const int audioType = type.toInt(&numeric);
    if (numeric && recorder.isSupportedAudioType(audioType))
        recorder.setAudioType(audioType);
    KPDocument *document = window ? window->document() : nullptr;
    if (!document)
        return;
    QString base;
    QString folder;
    if (!document->fileName().isEmpty()) {
        const QFileInfo file(document->fileName());
        base = file.completeBaseName();
        folder = file.absolutePath();
    } else {
        base = document->displayName();
        if (base.size() >= 10)
            base = base.left(10).trimmed();
        folder = soundnotecapturedetail::audioFolder();
    }
    base = safeFileNameComponent(base);
    if (base.isEmpty())
        base = QStringLiteral("Zentaly");
    recorder.setPathPreferedName(folder, base + QStringLiteral(" - AudioNote"));
}

void KPSoundNoteCapture::audioControllerDoneWithUserInfo(
    KPSoundNoteController *controller, const std::optional<QVariantMap> &info)
{
    using soundnotecapturedetail::text;
    if (!info || info->value(KPSoundNoteController::kResultKey).toInt() != 1)
        return;
    const QString path = info->value(KPSoundNoteController::kAudioPathKey).toString();
    if (!QFileInfo(path).isFile()) {
        QApplication::beep();
        return;
    }
    if (_target) {
        const KPSelection::Ptr selection = _target->selection();
        KPBranchNode *branch = selection ? selection->topmostBranchNode() : nullptr;
        if (!branch) {
            QNRunAlertPanel(text("The audio note was not attached."),
                text("Neither topic is not selected. Select a target topic and try again."),
                text("OK"));
            return;
        }
        std::shared_ptr<KPReferenceNode> attachment
            = branch->addAttachmentWithType(KPReferenceNode::SubtypeSound);
        attachment->setFilePath(path);
        attachment->setTitle(info->value(KPSoundNoteController::kAudioNameKey).toString());
        if (KPDocument *document = _target->document(); document && document->isDocumentPacked())
            attachment->packResource();
    }
    if (controller) {
        controller->resetRecorder();
        controller->window()->hide();
    }
}

bool KPSoundNoteCapture::captureTextMeta(const QString &text, const QVariantMap &meta)
{
    KPCaptureController *capture = KPCaptureController::shared();
    return capture && capture->captureTextMeta(text, meta);
}
