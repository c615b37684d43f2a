// The capture entry points: menu commands, commands another start sends,
// and the screenshot watch; all end in the installed KPCaptureController.
#include "app/KPAppController.h"

#include "app/KPCaptureController.h"
#include "app/KPScreenshotWatch.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QKeySequence>

namespace {
namespace appcapturedetail {

    const QString regionKey = QStringLiteral("HotKeyScreenRegion");
    const QString regionModifiers = QStringLiteral("ModCodeScreenRegion");
    const QString screenKey = QStringLiteral("HotKeyScreenShot");
    const QString screenModifiers = QStringLiteral("ModCodeScreenShot");
    constexpr qint64 unsetKey = -999;

    bool forward(void (KPCaptureController::*capture)(QObject *), QObject *sender)
    {
        KPCaptureController *controller = KPCaptureController::shared();
        if (!controller)
            return false;
        (controller->*capture)(sender);
        return true;
    }

} // namespace appcapturedetail
} // namespace

using namespace appcapturedetail;

void KPAppController::captureScreenRegion(QObject *sender)
{
    forward(&KPCaptureController::captureScreenshotRegion, sender);
}

void KPAppController::captureScreen(QObject *sender)
{
    forward(&KPCaptureController::captureScreenshot, sender);
}

void KPAppController::captureScreenshotRegionAndHide(QObject *sender)
{
    forward(&KPCaptureController::captureScreenshotRegionAndHide, sender);
}

void KPAppController::captureScreenshotAndHide(QObject *sender)
{
    forward(&KPCaptureController::captureScreenshotAndHide, sender);
}

void KPAppController::addPhoto(QObject *sender)
{
    forward(&KPCaptureController::capturePhoto, sender);
}

void KPAppController::capturePasteboard(QObject *sender)
{
    forward(&KPCaptureController::captureText, sender);
}

QStringList KPAppController::remoteCommands()
{
    return { QStringLiteral("captureScreenRegion"), QStringLiteral("captureScreen"),
        QStringLiteral("capturePasteboard") };
}

bool KPAppController::performRemoteCommand(const QString &command)
{
    if (command == QLatin1String("captureScreenRegion"))
        return forward(&KPCaptureController::captureScreenshotRegion, nullptr);
    if (command == QLatin1String("captureScreen"))
        return forward(&KPCaptureController::captureScreenshot, nullptr);
    if (command == QLatin1String("capturePasteboard"))
        return forward(&KPCaptureController::captureText, nullptr);
    return false;
}

QKeySequence KPAppController::captureKeyEquivalent(const QString &keySetting, const QString &modifierSetting)
{
    const platform::UserDefaults &defaults = platform::UserDefaults::standard();
    const QVariant storedKey = defaults.object(keySetting);
    const qint64 key = storedKey.isValid() ? storedKey.toLongLong() : unsetKey;
    const qint64 modifiers = defaults.integer(modifierSetting);
    if (key == unsetKey || key <= 0 || modifiers == 0)
        return {};
    return QKeySequence(QKeyCombination(
        Qt::KeyboardModifiers(int(modifiers) & Qt::KeyboardModifierMask), Qt::Key(key)));
}

std::optional<bool> KPAppController::validateCaptureItem(QAction *item) const
{
    const QString action = item->objectName();
    if (action == QLatin1String("captureScreen"))
        item->setShortcut(captureKeyEquivalent(screenKey, screenModifiers));
    else if (action == QLatin1String("captureScreenRegion"))
        item->setShortcut(captureKeyEquivalent(regionKey, regionModifiers));
    else if (action != QLatin1String("captureScreenshotRegionAndHide")
        && action != QLatin1String("captureScreenshotAndHide") && action != QLatin1String("addPhoto")
        && action != QLatin1String("capturePasteboard"))
        return std::nullopt;
    return KPCaptureController::shared() != nullptr;
}

void KPAppController::startScreenshotWatch(const QString &folder)
{
    delete _screenshotWatch;
    _screenshotWatch = new KPScreenshotWatch(folder, this);
}
