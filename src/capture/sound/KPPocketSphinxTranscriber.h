#pragma once

#include "capture/sound/KPSoundNoteDevices.h"

#include <QObject>
#include <QVector>
#include <atomic>
#include <memory>
#include <thread>

class QAudioBuffer;
class QAudioDecoder;

// Transcription with PocketSphinx, the one offline recogniser Debian
// packages. The recording is decoded (QAudioDecoder) into 16 kHz mono
// samples, which is what its models hear, and recognised on a thread of its
// own. Its accuracy is modest: short, clearly spoken notes fare best.
class KPPocketSphinxTranscriber : public KPSoundTranscriber
{
public:
    // The folder with one sub-folder per model ("en-us" holding the acoustic
    // model "en-us", "en-us.lm.bin" and a ".dict" dictionary).
    explicit KPPocketSphinxTranscriber(QString modelsFolder = defaultModelsFolder());
    ~KPPocketSphinxTranscriber() override;
    Q_DISABLE_COPY(KPPocketSphinxTranscriber)

    static QString defaultModelsFolder();

    QStringList models() const override;
    void transcribe(const QString &path, const QString &model, Done done) override;
    void cancel() override;

    // Samples of any format as 16 kHz mono 16-bit ones.
    static QVector<qint16> speechSamples(const QAudioBuffer &buffer);

private:
    void recognise(const QString &model);
    void finish(const Result &result);
    void joinWorker();

    QString _modelsFolder;
    QObject _context;
    std::unique_ptr<QAudioDecoder> _decoder;
    QVector<qint16> _samples;
    Done _done;
    std::thread _worker;
    std::shared_ptr<std::atomic_bool> _cancelled;
};
