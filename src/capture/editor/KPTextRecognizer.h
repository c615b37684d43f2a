#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <memory>

class QThread;

// Reads the text in a picture. recognize runs on a worker thread and may
// be told to stop through `cancelled`; it answers the text line by line,
// each line followed by "\n", or an error saying what failed.
class KPTextRecognizer
{
public:
    struct Result
    {
        QString text;
        QString error;
    };

    virtual ~KPTextRecognizer() = default;
    virtual Result recognize(const QImage &image, const std::atomic_bool &cancelled) = 0;

    // The recogniser the capture editor uses: the installed one, else
    // tesseract's English recogniser.
    static std::shared_ptr<KPTextRecognizer> shared();
    // Tests install a stand-in; null returns to tesseract.
    static void install(std::shared_ptr<KPTextRecognizer> recognizer);
};

// Tesseract with its English data, one engine per recognition (the engine
// is not shared between threads).
class KPTesseractRecognizer : public KPTextRecognizer
{
public:
    Result recognize(const QImage &image, const std::atomic_bool &cancelled) override;
};

// One recognition on a worker thread. finished comes on the owner's thread
// unless the recognition was cancelled first; destroying the object cancels
// it and waits for the worker, so no late result reaches anyone.
class KPTextRecognition : public QObject
{
    Q_OBJECT

public:
    KPTextRecognition(
        std::shared_ptr<KPTextRecognizer> recognizer, QImage image, QObject *parent = nullptr);
    ~KPTextRecognition() override;

    void start();
    void cancel();
    // Deletes the object once its worker has ended (at once when none runs),
    // without making the caller wait for it.
    void deleteWhenDone();
    bool isCancelled() const { return _cancelled; }
    bool isRunning() const;

Q_SIGNALS:
    void finished(const QString &text, const QString &error);

private:
    std::shared_ptr<KPTextRecognizer> _recognizer;
    QImage _image;
    std::atomic_bool _cancelled = false;
    QThread *_thread = nullptr;
};
