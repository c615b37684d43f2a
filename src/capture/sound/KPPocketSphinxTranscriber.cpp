/*
 * Turns a sound file into text in two stages. transcribe() lets QAudioDecoder decode the file on
 * the event loop, and speechSamples() converts each buffer, which is appended to _samples. When
 * decoding finishes, recognise() moves the samples to a worker thread, which queues its result
 * back to _context, where finish() hands it to the caller. Each run has its own cancel flag,
 * shared by the object, the worker and the queued result. cancel() does not wait for the worker,
 * so joinWorker() has to follow it before a new run or destruction.
 */
#include "capture/sound/KPPocketSphinxTranscriber.h"

#include <pocketsphinx.h>

#include <QAudioBuffer>
#include <QAudioDecoder>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <cmath>

namespace pocketsphinxdetail {

constexpr int SpeechRate = 16000;

struct ModelFiles
{
    QString acoustic;
    QString languageModel;
    QString dictionary;
    bool isComplete() const
    {
        return !acoustic.isEmpty() && !languageModel.isEmpty() && !dictionary.isEmpty();
    }
};

// For the name "en-us" this looks in folder/en-us for the directory "en-us", the file
// "en-us.lm.bin" and the first "*.dict" by name. A part not found stays empty, which isComplete()
// reports.
ModelFiles modelFiles(const QString &folder, const QString &name)
{
    const QDir dir(folder + QLatin1Char('/') + name);
    ModelFiles files;
    if (QFileInfo(dir.filePath(name)).isDir())
        files.acoustic = dir.filePath(name);
    if (QFileInfo(dir.filePath(name + QStringLiteral(".lm.bin"))).isFile())
        files.languageModel = dir.filePath(name + QStringLiteral(".lm.bin"));
    const QStringList dictionaries
        = dir.entryList({ QStringLiteral("*.dict") }, QDir::Files, QDir::Name);
    if (!dictionaries.isEmpty())
        files.dictionary = dir.filePath(dictionaries.first());
    return files;
}

// Runs on the worker: no Qt object of the main thread is touched.
KPSoundTranscriber::Result recogniseSamples(
    const ModelFiles &files, const QVector<qint16> &samples, const std::atomic_bool &cancelled)
{
    // Named locals, because the pointers passed below must stay valid while the decoder is set up.
    const QByteArray acoustic = QFile::encodeName(files.acoustic);
    const QByteArray languageModel = QFile::encodeName(files.languageModel);
    const QByteArray dictionary = QFile::encodeName(files.dictionary);
    // The list of arguments is read up to the closing nullptr, so that has to stay last.
    cmd_ln_t *config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acoustic.constData(), "-lm",
        languageModel.constData(), "-dict", dictionary.constData(), "-logfn", "/dev/null", nullptr);
    if (!config)
        return { std::nullopt, QStringLiteral("The speech model could not be read.") };
    ps_decoder_t *decoder = ps_init(config);
    if (!decoder) {
        cmd_ln_free_r(config);
        return { std::nullopt, QStringLiteral("The speech model could not be loaded.") };
    }
    KPSoundTranscriber::Result result;
    ps_start_utt(decoder);
    constexpr qsizetype Chunk = 4096;
    // The flag is looked at before each block of 4096 samples, or 0.256 s of audio, so a cancelled
    // run ends early. 10000 samples go in as 4096, 4096 and 1808.
    for (qsizetype at = 0; at < samples.size() && !cancelled; at += Chunk)
        ps_process_raw(decoder, samples.constData() + at,
            size_t(std::min(Chunk, samples.size() - at)), FALSE, FALSE);
    ps_end_utt(decoder);
    if (!cancelled) {
        int32 score = 0;
        const char *hypothesis = ps_get_hyp(decoder, &score);
        // The hypothesis belongs to the decoder, so it is copied before ps_free(). A null one
        // becomes an empty text, which means that no words were heard, while an unset text means
        // failure.
        result.text = QString::fromUtf8(hypothesis ? hypothesis : "").trimmed();
    }
    ps_free(decoder);
    cmd_ln_free_r(config);
    return result;
}

} // namespace pocketsphinxdetail

KPPocketSphinxTranscriber::KPPocketSphinxTranscriber(QString modelsFolder)
    : _modelsFolder(std::move(modelsFolder))
{
}

KPPocketSphinxTranscriber::~KPPocketSphinxTranscriber()
{
    // The flag is raised first to keep the wait short. Destroying a std::thread that is still
    // joinable would end the program.
    cancel();
    joinWorker();
}

QString KPPocketSphinxTranscriber::defaultModelsFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/model");
}

QStringList KPPocketSphinxTranscriber::models() const
{
    QStringList found;
    const QStringList folders
        = QDir(_modelsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : folders) {
        if (pocketsphinxdetail::modelFiles(_modelsFolder, name).isComplete())
            found << name;
    }
    return found;
}

QVector<qint16> KPPocketSphinxTranscriber::speechSamples(const QAudioBuffer &buffer)
{
    const QAudioFormat format = buffer.format();
    const int channels = format.channelCount();
    const int rate = format.sampleRate();
    if (!buffer.isValid() || channels < 1 || rate < 1)
        return {};
    const qsizetype frames = buffer.frameCount();
    const auto *bytes = buffer.constData<char>();
    const int bytesPerSample = format.bytesPerSample();
    // The frames mixed down to one channel, at the buffer's own rate.
    QVector<float> mono(frames);
    for (qsizetype frame = 0; frame < frames; ++frame) {
        float sum = 0;
        // Samples are interleaved: with 2 channels of 2 bytes, frame 10 of channel 1 starts at
        // byte (10 * 2 + 1) * 2 = 42.
        for (int channel = 0; channel < channels; ++channel)
            sum += format.normalizedSampleValue(
                bytes + (frame * channels + channel) * bytesPerSample);
        mono[frame] = sum / float(channels);
    }
    // Input frames per output sample. At 44100 Hz it is 2.75625, so 4410 frames give 1600 samples,
    // and sample 1 lies at 2.75625, mixed from 0.24375 of frame 2 and 0.75625 of frame 3.
    const double step = double(rate) / pocketsphinxdetail::SpeechRate;
    const auto count = qsizetype(std::floor(double(frames) / step));
    QVector<qint16> samples(count);
    for (qsizetype i = 0; i < count; ++i) {
        const double position = double(i) * step;
        const auto left = qsizetype(position);
        // Held at the last frame: 4 frames at 8000 Hz give 8 samples, and the last one, at 3.5,
        // would otherwise read frame 4.
        const qsizetype right = std::min(left + 1, frames - 1);
        const double fraction = position - double(left);
        const double value = mono[left] * (1 - fraction) + mono[right] * fraction;
        // Clamped first, since a value beyond the range of qint16 has no defined conversion. Full
        // scale becomes 32767 or -32767.
        samples[i] = qint16(std::clamp(value, -1.0, 1.0) * 32767);
    }
    return samples;
}

void KPPocketSphinxTranscriber::transcribe(const QString &path, const QString &model, Done done)
{
    // The former run must be over before its members are reused, and assigning to a joinable
    // _worker would end the program.
    cancel();
    joinWorker();
    _done = std::move(done);
    _samples.clear();
    // A new flag rather than a reset one: a result still queued from the former run keeps its own
    // raised flag and is dropped.
    _cancelled = std::make_shared<std::atomic_bool>(false);
    const QString chosen = model.isEmpty() ? models().value(0) : model;
    if (!pocketsphinxdetail::modelFiles(_modelsFolder, chosen).isComplete()) {
        // Here the callback runs before transcribe() returns, so callers must have their state
        // ready before the call.
        finish({ std::nullopt,
            QCoreApplication::translate(
                "KPSoundNoteController", "No speech recognition model is installed.") });
        return;
    }
    _decoder = std::make_unique<QAudioDecoder>();
    QAudioFormat wanted;
    wanted.setSampleRate(pocketsphinxdetail::SpeechRate);
    wanted.setChannelCount(1);
    wanted.setSampleFormat(QAudioFormat::Int16);
    _decoder->setAudioFormat(wanted);
    _decoder->setSource(QUrl::fromLocalFile(path));
    QAudioDecoder *decoder = _decoder.get();
    QObject::connect(decoder, &QAudioDecoder::bufferReady, &_context, [this, decoder] {
        while (decoder->bufferAvailable())
            _samples += speechSamples(decoder->read());
    });
    QObject::connect(decoder, &QAudioDecoder::finished, &_context, [this, chosen] {
        // The decoder is the sender of this signal, so it is deleted later, not here.
        _decoder.release()->deleteLater();
        recognise(chosen);
    });
    QObject::connect(decoder, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), &_context,
        [this, decoder](QAudioDecoder::Error) {
            const QString reason = decoder->errorString();
            _decoder.release()->deleteLater();
            finish({ std::nullopt, reason });
        });
    decoder->start();
}

void KPPocketSphinxTranscriber::recognise(const QString &model)
{
    if (*_cancelled)
        return;
    const pocketsphinxdetail::ModelFiles files
        = pocketsphinxdetail::modelFiles(_modelsFolder, model);
    std::shared_ptr<std::atomic_bool> cancelled = _cancelled;
    _worker = std::thread([this, files, samples = std::move(_samples), cancelled] {
        const Result result = pocketsphinxdetail::recogniseSamples(files, samples, *cancelled);
        if (*cancelled)
            return;
        // The destructor joins this thread before the context goes.
        QMetaObject::invokeMethod(
            &_context,
            [this, result, cancelled] {
                // Checked again on delivery, because cancel() may have been called after the
                // worker queued the result.
                if (!*cancelled)
                    finish(result);
            },
            Qt::QueuedConnection);
    });
}

void KPPocketSphinxTranscriber::finish(const Result &result)
{
    // The callback is taken out of the member before it is called, so it may start another run,
    // which sets _done anew.
    Done done = std::move(_done);
    _done = nullptr;
    if (done)
        done(result);
}

void KPPocketSphinxTranscriber::cancel()
{
    if (_cancelled)
        *_cancelled = true;
    if (_decoder) {
        // Disconnected before stop(), so that nothing the decoder still emits reaches the handlers
        // of a cancelled run.
        _decoder->disconnect(&_context);
        _decoder->stop();
        _decoder.release()->deleteLater();
    }
    _done = nullptr;
}

void KPPocketSphinxTranscriber::joinWorker()
{
    if (_worker.joinable())
        _worker.join();
}
