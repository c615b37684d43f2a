#include "capture/editor/KPTextRecognizer.h"

#include <QPainter>
#include <QThread>
#include <mutex>
#include <omp.h>
#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>

namespace {
namespace recognizerdetail {

    std::mutex installedMutex;
    std::shared_ptr<KPTextRecognizer> installed;

    // Transparent parts of a capture read as white paper, not black.
    QImage opaqueRGB(const QImage &image)
    {
        QImage rgb(image.size(), QImage::Format_RGB888);
        rgb.fill(Qt::white);
        QPainter painter(&rgb);
        painter.drawImage(0, 0, image);
        return rgb;
    }

    bool shouldCancel(void *flag, int)
    {
        return static_cast<const std::atomic_bool *>(flag)->load();
    }

} // namespace recognizerdetail
} // namespace

std::shared_ptr<KPTextRecognizer> KPTextRecognizer::shared()
{
    const std::lock_guard lock(recognizerdetail::installedMutex);
    if (!recognizerdetail::installed)
        recognizerdetail::installed = std::make_shared<KPTesseractRecognizer>();
    return recognizerdetail::installed;
}

void KPTextRecognizer::install(std::shared_ptr<KPTextRecognizer> recognizer)
{
    const std::lock_guard lock(recognizerdetail::installedMutex);
    recognizerdetail::installed = std::move(recognizer);
}

KPTextRecognizer::Result KPTesseractRecognizer::recognize(
    const QImage &image, const std::atomic_bool &cancelled)
{
    if (image.isNull())
        return { {}, QObject::tr("The picture is empty.") };
    // Tesseract asks OpenMP for a fixed number of threads, which spin while
    // they wait; on a busy machine that makes a recognition of a fraction of
    // a second take many seconds. Dynamic teams shrink to the idle processors.
    omp_set_dynamic(1);
    tesseract::TessBaseAPI api;
    if (api.Init(nullptr, "eng") != 0)
        return { {},
            QObject::tr("The English text recognition data could not be loaded (the package "
                        "tesseract-ocr-eng is needed).") };
    const QImage rgb = recognizerdetail::opaqueRGB(image);
    api.SetImage(rgb.constBits(), rgb.width(), rgb.height(), 3, int(rgb.bytesPerLine()));
    // Screen pictures carry no resolution; tesseract's guess only costs a warning.
    api.SetSourceResolution(96);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &recognizerdetail::shouldCancel;
    monitor.cancel_this = const_cast<std::atomic_bool *>(&cancelled);
    if (api.Recognize(&monitor) != 0) {
        if (cancelled)
            return {};
        return { {}, QObject::tr("Tesseract could not read the picture.") };
    }
    QString text;
    std::unique_ptr<tesseract::ResultIterator> lines(api.GetIterator());
    if (lines) {
        do {
            std::unique_ptr<char[]> line(lines->GetUTF8Text(tesseract::RIL_TEXTLINE));
            const QString read = line ? QString::fromUtf8(line.get()).trimmed() : QString();
            if (!read.isEmpty())
                text += read + QLatin1Char('\n');
        } while (lines->Next(tesseract::RIL_TEXTLINE));
    }
    api.End();
    return { text, {} };
}

KPTextRecognition::KPTextRecognition(
    std::shared_ptr<KPTextRecognizer> recognizer, QImage image, QObject *parent)
    : QObject(parent)
    , _recognizer(std::move(recognizer))
    , _image(std::move(image))
{
}

KPTextRecognition::~KPTextRecognition()
{
    cancel();
    if (_thread) {
        _thread->wait();
        delete _thread;
    }
}

void KPTextRecognition::start()
{
    if (_thread || !_recognizer)
        return;
    _thread = QThread::create([this] {
        const KPTextRecognizer::Result result = _recognizer->recognize(_image, _cancelled);
        // The owner waits for this thread before it goes, so it is alive
        // here; the queued call is dropped if it goes before the call runs.
        QMetaObject::invokeMethod(
            this,
            [this, result] {
                if (!_cancelled)
                    Q_EMIT finished(result.text, result.error);
            },
            Qt::QueuedConnection);
    });
    _thread->setObjectName(QStringLiteral("text recognition"));
    _thread->start(QThread::LowPriority);
}

void KPTextRecognition::cancel()
{
    _cancelled = true;
}

void KPTextRecognition::deleteWhenDone()
{
    if (isRunning())
        connect(_thread, &QThread::finished, this, &QObject::deleteLater);
    else
        deleteLater();
}

bool KPTextRecognition::isRunning() const
{
    return _thread && _thread->isRunning();
}
