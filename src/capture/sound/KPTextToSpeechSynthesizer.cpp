/*
 * Speaks text through a speech engine that is created on the first call to speak. Rate and pitch
 * are kept here too, so values set before then reach the engine when it is made.
 */
#include "capture/sound/KPTextToSpeechSynthesizer.h"

#include <QTextToSpeech>

KPTextToSpeechSynthesizer::KPTextToSpeechSynthesizer() = default;
KPTextToSpeechSynthesizer::~KPTextToSpeechSynthesizer() = default;

QStringList KPTextToSpeechSynthesizer::availableEngines()
{
    return QTextToSpeech::availableEngines();
}

QTextToSpeech *KPTextToSpeechSynthesizer::engine()
{
    if (_engine)
        return _engine.get();
    // The first engine not in the Error state wins. If all fail, the result is null, speak does
    // nothing, and the next call tries again.
    for (const QString &name : availableEngines()) {
        auto candidate = std::make_unique<QTextToSpeech>(name);
        if (candidate->state() == QTextToSpeech::Error)
            continue;
        candidate->setRate(_rate);
        candidate->setPitch(_pitch);
        _engine = std::move(candidate);
        break;
    }
    return _engine.get();
}

bool KPTextToSpeechSynthesizer::isSpeaking() const
{
    return _engine && _engine->state() == QTextToSpeech::Speaking;
}

void KPTextToSpeechSynthesizer::speak(const QString &text)
{
    if (QTextToSpeech *speech = engine())
        speech->say(text);
}

void KPTextToSpeechSynthesizer::stop()
{
    // Tests the member instead of calling engine(), so stopping never creates one.
    if (_engine)
        _engine->stop();
}

void KPTextToSpeechSynthesizer::setRate(double rate)
{
    _rate = rate;
    if (_engine)
        _engine->setRate(rate);
}

void KPTextToSpeechSynthesizer::setPitch(double pitch)
{
    _pitch = pitch;
    if (_engine)
        _engine->setPitch(pitch);
}
