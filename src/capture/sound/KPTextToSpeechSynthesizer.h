#pragma once

#include "app/KPSpeechController.h"

#include <QStringList>
#include <memory>

class QTextToSpeech;

// The speech engine over Qt TextToSpeech: speech-dispatcher when it answers,
// else flite. The engine is made on first use, since connecting to the
// speech service at start-up would slow every launch.
class KPTextToSpeechSynthesizer : public KPSpeechSynthesizer
{
public:
    KPTextToSpeechSynthesizer();
    ~KPTextToSpeechSynthesizer() override;
    Q_DISABLE_COPY(KPTextToSpeechSynthesizer)

    // The installed engine plug-ins, in the order they are tried.
    static QStringList availableEngines();

    bool isSpeaking() const override;
    void speak(const QString &text) override;
    void stop() override;
    void setRate(double rate) override;
    void setPitch(double pitch) override;

private:
    QTextToSpeech *engine();

    std::unique_ptr<QTextToSpeech> _engine;
    double _rate = 0;
    double _pitch = 0;
};
