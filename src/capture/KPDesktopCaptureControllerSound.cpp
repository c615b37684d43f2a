// The capture controller's sound notes: where a recording goes, and
// attaching it to the document once recorded.
#include "capture/KPDesktopCaptureController.h"

#include "app/KPPreferences.h"
#include "capture/KPCaptureCoordinator.h"
#include "capture/KPCaptureStrings.h"
#include "capture/KPScreenshotController.h"
#include "capture/KPSoundNoteRecording.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceHost.h"
#include "model/KPReferenceNode.h"
#include "model/KPSelection.h"
#include "package/KPDocument.h"
#include "window/KPWindowController.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
namespace capturesounddetail {

    constexpr qsizetype displayNameLength = 10;

    // A display name may hold anything; the file name made from it is one
    // path component that names no other folder.
    QString safeFileName(QString name)
    {
        // Separators and control characters become dashes, then leading dots go, so that the
        // result is neither hidden nor a step to the parent folder: "../a/b" turns into "..-a-b"
        // and then "-a-b".
        for (QChar &character : name) {
            if (character == QLatin1Char('/') || character == QLatin1Char('\\')
                || character.category() == QChar::Other_Control)
                character = QLatin1Char('-');
        }
        while (name.startsWith(QLatin1Char('.')))
            name.remove(0, 1);
        return name.trimmed();
    }

} // namespace capturesounddetail
} // namespace

using namespace capturesounddetail;

KPDesktopCaptureController::SoundNoteLocation KPDesktopCaptureController::soundNoteLocation(
    const QString &documentFile, const QString &displayName, const QString &audioNotesFolder)
{
    QString base;
    QString folder;
    if (!documentFile.isEmpty()) {
        const QFileInfo file(documentFile);
        // Only the last suffix is cut: "Plan.v2.txt" gives "Plan.v2".
        base = file.completeBaseName();
        folder = file.absolutePath();
    } else {
        base = displayName;
        // Ten characters are kept and then trimmed, as the cut may fall after a space: "Quarterly
        // Report" becomes "Quarterly " and then "Quarterly".
        if (base.size() >= displayNameLength)
            base = base.left(displayNameLength).trimmed();
        folder = audioNotesFolder;
        // mkpath creates the folder and also succeeds when it exists; the desktop is used when no
        // folder is set or it cannot be made.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
    base = safeFileName(base);
    // Cleaning can leave nothing, as with a display name of "..." or only spaces; a fixed base
    // keeps the file name from starting with the suffix.
    if (base.isEmpty())
        base = QStringLiteral("Zentaly");
    return { folder, base + QStringLiteral(" - AudioNote") };
}

void KPDesktopCaptureController::captureSound(QObject *)
{
    KPSoundNoteRecording *recorder = KPSoundNoteRecording::shared();
    if (!recorder) {
        reportFailure(
            KPCaptureStrings::localized(QStringLiteral("The audio note cannot be recorded.")),
            KPCaptureStrings::localized(
                QStringLiteral("This version has no sound-note recorder.")));
        return;
    }
    // The recorder reports back through its delegate. It is reset and then given its format and
    // path before it is shown.
    recorder->setDelegate(this);
    recorder->resetRecorder();
    setupAudioSettings();
    recorder->showRecorder();
    KPCaptureCoordinator *coordinator = captureCoordinator();
    coordinator->setCaptureController(this);
    coordinator->activateCoordinator();
    // Sources may be empty here, where first() would not be valid.
    if (!coordinator->sources().isEmpty())
        coordinator->setSelectedResource(coordinator->sources().first());
}

void KPDesktopCaptureController::setupAudioSettings()
{
    KPSoundNoteRecording *recorder = KPSoundNoteRecording::shared();
    if (!recorder)
        return;
    bool known = false;
    const int type = KPPreferences::typeOfAudioFormat().toInt(&known);
    // A preference that is not a number, or a format this recorder does not support, leaves the
    // recorder's own setting alone.
    if (known && recorder->isSupportedAudioType(type))
        recorder->setAudioType(type);
    // Only a target that is a document window supplies a folder and name; with any other target,
    // or none, no path is set.
    auto *window = dynamic_cast<KPWindowController *>(currentTarget());
    KPDocument *document = window ? window->document() : nullptr;
    if (!document)
        return;
    const SoundNoteLocation location = soundNoteLocation(document->fileName(),
        document->displayName(), KPPreferences::sharedController().audioNotesFolderPath());
    recorder->setPathPreferedName(location.folder, location.preferredName);
}

void KPDesktopCaptureController::audioControllerDoneWithUserInfo(const QVariantMap &info)
{
    // A missing result reads as 0 and ends here like any other value but 1, without a message.
    if (info.value(QStringLiteral("result")).toInt() != 1)
        return;
    const QString path = info.value(QStringLiteral("path")).toString();
    // The recorder's word is checked against the disk, so that no attachment points to a file that
    // is not there.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        KPScreenshotController::beep();
        return;
    }
    if (auto *window = dynamic_cast<KPWindowController *>(currentTarget())) {
        KPBranchNode *topic = window->selection()->topmostBranchNode();
        if (!topic) {
            reportFailure(
                KPCaptureStrings::localized(QStringLiteral("The audio note was not attached.")),
                KPCaptureStrings::localized(QStringLiteral(
                    "Neither topic is not selected. Select a target topic and try again.")));
            // Leaves before the recorder is reset and put away, so the user can select a topic and
            // try again.
            return;
        }
        const std::shared_ptr<KPReferenceNode> attachment
            = topic->addAttachmentWithType(KPReferenceNode::SubtypeSound);
        // The path is set before packing, so that the attachment knows its file when packResource
        // runs.
        attachment->setFilePath(path);
        attachment->setTitle(QFileInfo(path).fileName());
        KPReferenceHost *host = KPReferenceHost::of(window->documentNode());
        if (host && host->isDocumentPacked())
            attachment->packResource();
    }
    // Also reached when the target is no document window: the recording then stays a plain file on
    // disk and the recorder still closes.
    if (KPSoundNoteRecording *recorder = KPSoundNoteRecording::shared()) {
        recorder->resetRecorder();
        recorder->orderOut();
    }
}
