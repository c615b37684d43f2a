#include "app/KPSpeechController.h"

#include "platform/UserDefaults.h"

#include <QMetaObject>
#include <QObject>
#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

const QString KPSpeechController::SettingsKey = QStringLiteral("KPSpeechVoiceSettings");

namespace speechcontrollerdetail {

std::unique_ptr<KPSpeechController> &installed()
{
    static std::unique_ptr<KPSpeechController> controller = std::make_unique<KPSpeechController>();
    return controller;
}

std::optional<double> number(const QVariantMap &map, const char *key)
{
    const QVariant value = map.value(QString::fromUtf8(key));
    bool ok = false;
    const double result = value.toDouble(&ok);
    if (!value.isValid() || !ok || !std::isfinite(result))
        return std::nullopt;
    return result;
}

} // namespace speechcontrollerdetail

KPSpeechController::KPSpeechController(std::unique_ptr<KPSpeechSynthesizer> synthesizer)
    : _speechSynthesizer(std::move(synthesizer))
{
    updateSpeechSettings();
}

KPSpeechController::~KPSpeechController()
{
    stopSpeaking();
}

KPSpeechController &KPSpeechController::shared()
{
    return *speechcontrollerdetail::installed();
}

void KPSpeechController::setShared(std::unique_ptr<KPSpeechController> controller)
{
    speechcontrollerdetail::installed()
        = controller ? std::move(controller) : std::make_unique<KPSpeechController>();
}

bool KPSpeechController::isSpeaking() const
{
    return _speechSynthesizer && _speechSynthesizer->isSpeaking();
}

void KPSpeechController::startSpeaking(const QString &text)
{
    if (_speechSynthesizer && !_speechSynthesizer->isSpeaking())
        _speechSynthesizer->speak(text);
}

void KPSpeechController::startSpeakingString(const QString &text)
{
    stopSpeaking();
    updateSpeechSettings();
    startSpeaking(text);
}

bool KPSpeechController::startSpeakingWithSideObject(QObject *object)
{
    stopSpeaking();
    if (!object || object->metaObject()->indexOfMethod("startSpeaking(QObject*)") < 0)
        return false;
    // Remembered first: the object may speak through this controller, whose
    // stop must then reach it.
    _sideSpeechObject = object;
    QObject *sender = nullptr;
    QMetaObject::invokeMethod(
        object, "startSpeaking", Qt::DirectConnection, Q_ARG(QObject *, sender));
    return true;
}

void KPSpeechController::stopSpeaking()
{
    // A side object's stop may come back here.
    if (_stopping)
        return;
    const QScopedValueRollback guard(_stopping, true);
    if (QObject *side = _sideSpeechObject;
        side && side->metaObject()->indexOfMethod("stopSpeaking()") >= 0)
        QMetaObject::invokeMethod(side, "stopSpeaking", Qt::DirectConnection);
    if (_speechSynthesizer && _speechSynthesizer->isSpeaking())
        _speechSynthesizer->stop();
}

KPSpeechController::Voice KPSpeechController::voiceFromSettings(const QVariantMap &settings)
{
    using speechcontrollerdetail::number;
    const QVariantMap voiceSettings = settings.value(QStringLiteral("voiceSettings")).toMap();
    const std::optional<double> rate = number(settings, "rate");
    const std::optional<double> pitch = number(settings, "pitch");
    const std::optional<double> pitchMod = number(voiceSettings, "pitchMod");
    Voice voice;
    if (rate) {
        const double maxRate = number(voiceSettings, "maxRate").value_or(500);
        const double minRate = number(voiceSettings, "minRate").value_or(50);
        voice.rate = double(
            std::pow(float(*rate), 1.8478984f) * float(maxRate - minRate) + float(minRate));
    }
    if (pitch)
        voice.pitchBase = *pitch < 0.5 ? *pitch * 2 * 14 + 30 : (*pitch - 0.5) * 2 * 21 + 44;
    if (pitchMod)
        voice.pitchModulation = *pitchMod * 0.2;
    return voice;
}

// The engines' normal voice is about 175 words per minute at a pitch base
// of 44, which the settings give for their middle values (0.5); so the map
// puts those at 0 and moves one unit per 175 words per minute (350 is the
// engine's fastest) and per 21 of pitch base (65, the highest the settings
// give, is its highest), clamped to -1..1.
double KPSpeechController::engineRate(double wordsPerMinute)
{
    return std::clamp((wordsPerMinute - 175.0) / 175.0, -1.0, 1.0);
}

double KPSpeechController::enginePitch(double pitchBase)
{
    return std::clamp((pitchBase - 44.0) / 21.0, -1.0, 1.0);
}

void KPSpeechController::updateSpeechSettings()
{
    if (!_speechSynthesizer)
        return;
    const QVariant stored = platform::UserDefaults::standard().object(SettingsKey);
    if (stored.typeId() != QMetaType::QVariantMap && stored.typeId() != QMetaType::QVariantHash)
        return;
    const Voice voice = voiceFromSettings(stored.toMap());
    if (voice.rate)
        _speechSynthesizer->setRate(engineRate(*voice.rate));
    if (voice.pitchBase)
        _speechSynthesizer->setPitch(enginePitch(*voice.pitchBase));
    // The engines here have no pitch modulation; the value is worked out
    // for the settings' sake and goes nowhere.
}
