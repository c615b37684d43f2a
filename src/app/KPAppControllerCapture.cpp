// The capture entry points: menu commands, commands another start sends,
// and the screenshot watch; all end in the installed KPCaptureController.
#include "app/KPAppController.h"

#include "app/KPCaptureController.h"
#include "app/KPScreenshotWatch.h"
#include "foundation/QNAlertPanel.h"
#include "platform/GlobalHotKey.h"
#include "platform/UserDefaults.h"

#include <QAction>
#include <QKeySequence>

namespace controllerdetail {
QString localized(const char *key);
}

namespace {
namespace appcapturedetail {

    using controllerdetail::localized;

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

    // The key of the setting, or none (-999, absent, or no key at all).
    std::optional<QKeyCombination> storedKey(
        const QString &keySetting, const QString &modifierSetting)
    {
        const platform::UserDefaults &defaults = platform::UserDefaults::standard();
        const QVariant stored = defaults.object(keySetting);
        const qint64 key = stored.isValid() ? stored.toLongLong() : unsetKey;
        if (key == unsetKey || key <= 0)
            return std::nullopt;
        const qint64 modifiers = defaults.integer(modifierSetting);
        return QKeyCombination(
            Qt::KeyboardModifiers(int(modifiers) & Qt::KeyboardModifierMask), Qt::Key(key));
    }

    // A grab another program holds is left to it; the user learns why the
    // key does nothing here and that the menu command still works.
    std::unique_ptr<platform::GlobalHotKey> grab(
        const QString &keySetting, const QString &modifierSetting, const char *commandName)
    {
        const std::optional<QKeyCombination> key = storedKey(keySetting, modifierSetting);
        if (!key)
            return nullptr;
        auto hotKey
            = std::make_unique<platform::GlobalHotKey>(key->key(), key->keyboardModifiers());
        if (hotKey->registerKey() == platform::GlobalHotKey::Result::Taken) {
            QNRunAlertPanel(localized("The capture shortcut %1 is used by another program.")
                                .arg(QKeySequence(*key).toString(QKeySequence::NativeText)),
                localized("Zentaly leaves the shortcut to it; “%1” is still on the toolbar's "
                          "Capture button. Free the shortcut in the other program or the "
                          "desktop's settings and start Zentaly again to use it.")
                    .arg(localized(commandName)),
                localized("OK"));
        }
        return hotKey->isRegistered() ? std::move(hotKey) : nullptr;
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
    // A key without modifiers is grabbed, but as a menu shortcut it would
    // take the key from typing.
    const std::optional<QKeyCombination> key = storedKey(keySetting, modifierSetting);
    if (!key || key->keyboardModifiers() == Qt::NoModifier)
        return {};
    return QKeySequence(*key);
}

void KPAppController::registerGlobalShortcuts()
{
    unregisterGlobalShortcuts();
    gScreenRegionHotKeyRef = grab(regionKey, regionModifiers, "Screen Region");
    if (gScreenRegionHotKeyRef)
        connect(gScreenRegionHotKeyRef.get(), &platform::GlobalHotKey::pressed, this,
            [this] { captureScreenRegion(nullptr); });
    gScreenHotKeyRef = grab(screenKey, screenModifiers, "Screen");
    if (gScreenHotKeyRef)
        connect(gScreenHotKeyRef.get(), &platform::GlobalHotKey::pressed, this,
            [this] { captureScreen(nullptr); });
}

void KPAppController::unregisterGlobalShortcuts()
{
    gScreenRegionHotKeyRef.reset();
    gScreenHotKeyRef.reset();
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
