#include "package/KPConverterHost.h"

#include "converter/KPConverter.h"
#include "converter/KPCvt.h"
#include "foundation/text/HTMLConverter.h"
#include "foundation/text/QNPowerPointUtility.h"
#include "foundation/text/WordRTFConverter.h"
#include "foundation/text/WordRichText.h"
#include "model/KPReferenceMediaCatalog.h"
#include "package/KPDocumentPackage.h"
#include "package/KPDocumentPanels.h"
#include "platform/AttributedString.h"
#include "platform/Bundle.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextDocument>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QtDebug>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

namespace {
namespace converterhostdetail {

    // How often the progress panel is told while the worker works alone.
    constexpr int progressInterval = 50;

    // HTML from a converted file names no picture or style sheet that may be
    // fetched: every resource it refers to stays unloaded.
    class DetachedTextDocument : public QTextDocument
    {
    protected:
        QVariant loadResource(int, const QUrl &) override { return {}; }
    };

    platform::AttributedString attributedStringFromHTML(const QString &html)
    {
        DetachedTextDocument document;
        document.setHtml(html);
        return document.isEmpty() ? platform::AttributedString()
                                  : platform::AttributedString::fromTextDocument(document);
    }

    // One look at the worker: true when the run has ended with *result.
    bool step(KPCvtContext *context, const KPConverterHost::Loop &loop, qint64 *result)
    {
        const qint64 code = KPCvtGetPropertyInt(context, "KPCvt_Result", -1);
        if (code == KPCVT_RESULT_RUNNING) {
            if (loop.progress) {
                const qint64 percent = KPCvtGetPropertyInt(context, "KPCvt_Progress", -1);
                if (percent >= 0)
                    loop.progress(double(percent) / 100.0);
            }
            return false;
        }
        const bool request = code >= KPCVT_REQUEST_NONE && code <= KPCVT_REQUEST_HTML2DOCX;
        const auto answer = loop.answers.constFind(code);
        if (answer != loop.answers.constEnd()) {
            if (*answer)
                (*answer)(context);
            KPCvtSetPropertyInt(context, "KPCvt_Result", KPCVT_RESULT_RUNNING);
            return false;
        }
        if (request && (loop.acknowledgeUnanswered || loop.passOverUnanswered))
            KPCvtSetPropertyInt(context, "KPCvt_Result", KPCVT_RESULT_RUNNING);
        if (request && loop.passOverUnanswered)
            return false;
        *result = code;
        return true;
    }

    // What the worker's result listener reaches: a wake-up of the waiting
    // host, queued to the main thread or signalled to a sleeping thread.
    struct Waker
    {
        QObject *receiver = nullptr;
        std::function<void()> look;
        std::mutex mutex;
        std::condition_variable changed;
        bool pending = false;

        static void wake(void *data)
        {
            auto *waker = static_cast<Waker *>(data);
            if (waker->receiver) {
                QMetaObject::invokeMethod(waker->receiver, waker->look, Qt::QueuedConnection);
                return;
            }
            {
                std::lock_guard guard(waker->mutex);
                waker->pending = true;
            }
            waker->changed.notify_one();
        }
    };

    // Main thread only.
    int mainThreadWaits = 0;

    // The worker wakes the host whenever it posts a request or ends, so a
    // run of thousands of requests costs no timer interval each. A slow
    // timer beside it keeps the progress panel current while the worker
    // works alone. Without an application (or off the main thread) the host
    // sleeps until woken instead.
    qint64 wait(KPCvtContext *context, const KPConverterHost::Loop &loop)
    {
        qint64 result = -1;
        Waker waker;
        QCoreApplication *application = QCoreApplication::instance();
        if (!application || QThread::currentThread() != application->thread()) {
            KPCvtSetResultListener(context, &Waker::wake, &waker);
            while (!step(context, loop, &result)) {
                std::unique_lock waiting(waker.mutex);
                waker.changed.wait_for(
                    waiting, std::chrono::milliseconds(20), [&] { return waker.pending; });
                waker.pending = false;
            }
            KPCvtSetResultListener(context, nullptr, nullptr);
            return result;
        }
        QEventLoop events;
        QObject receiver;
        QTimer progress;
        bool looking = false;
        bool ended = false;
        waker.receiver = &receiver;
        waker.look = [&] {
            // An answer may open a panel with an event loop of its own: the
            // wake-ups that arrive meanwhile are stale, the worker still
            // waits for this answer.
            if (looking || ended)
                return;
            looking = true;
            ended = step(context, loop, &result);
            looking = false;
            if (ended)
                events.quit();
        };
        progress.setInterval(progressInterval);
        QObject::connect(&progress, &QTimer::timeout, &receiver, [&] { waker.look(); });
        KPCvtSetResultListener(context, &Waker::wake, &waker);
        // The worker may have posted before the listener was set.
        QMetaObject::invokeMethod(&receiver, waker.look, Qt::QueuedConnection);
        progress.start();
        ++mainThreadWaits;
        events.exec(QEventLoop::ExcludeUserInputEvents);
        --mainThreadWaits;
        // No call reaches the waker after this; wake-ups still queued die
        // with the receiver.
        KPCvtSetResultListener(context, nullptr, nullptr);
        return result;
    }

    void report(KPCvtContext *context, KPConverterHost::Loop::Report kind)
    {
        using Report = KPConverterHost::Loop::Report;
        if (kind == Report::Drop)
            return;
        const bool log = kind == Report::SystemLog;
        if (const char *error = KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr);
            error && *error) {
            if (log)
                qWarning("CONVERTER-ERROR: %s", error);
            else
                std::printf("ERROR: %s\n", error);
        }
        const qint64 warnings = KPCvtGetPropertyCount(context, "KPCvt_Warnings");
        for (qint64 i = 0; i < warnings; ++i) {
            const char *warning = KPCvtGetPropertyStrWithIndex(context, "KPCvt_Warnings", i, "");
            if (log)
                qWarning("CONVERTER-WARNING: %s", warning);
            else
                std::printf("WARNING: %s\n", warning);
        }
        std::fflush(stdout);
    }

    // Answers the rich text as a Word document, or clears the request.
    void answerWordText(
        KPCvtContext *context, const char *name, const platform::AttributedString &text)
    {
        KPConverterHost::setPropertyData(context, name,
            text.isEmpty() ? QByteArray()
                           : WordRichText::wordParagraphsFromAttributtedString(text));
    }

    void answerPlainText(
        KPCvtContext *context, const char *name, const platform::AttributedString &text)
    {
        KPConverterHost::setPropertyData(context, name, text.string().toUtf8());
    }

} // namespace converterhostdetail
} // namespace

namespace KPConverterHost {

using namespace converterhostdetail;

bool waitsOnMainThread()
{
    return mainThreadWaits > 0;
}

qint64 run(KPCvtContext *context, const Loop &loop)
{
    qint64 result = KPCvtRun(context);
    if (result == 0) {
        result = KPCvtGetPropertyInt(context, "KPCvt_Result", -1);
        if (result == KPCVT_RESULT_RUNNING)
            result = wait(context, loop);
    }
    converterhostdetail::report(context, loop.report);
    if (loop.error) {
        if (const char *error = KPCvtGetPropertyStr(context, "KPCvt_Error", nullptr); error && *error)
            loop.error(QString::fromUtf8(error));
    }
    if (loop.releaseContext)
        KPCvtContextRelease(context);
    return result;
}

QString propertyString(KPCvtContext *context, const char *name)
{
    return QString::fromUtf8(KPCvtGetPropertyStr(context, name, ""));
}

void setPropertyString(KPCvtContext *context, const char *name, const QString &value)
{
    KPCvtSetPropertyStr(context, name, value.toUtf8().constData());
}

std::optional<QByteArray> propertyData(KPCvtContext *context, const char *name)
{
    const void *bytes = nullptr;
    uint32_t length = 0;
    KPCvtGetPropertyData(context, name, &bytes, &length);
    if (!bytes || length == 0)
        return std::nullopt;
    return QByteArray(static_cast<const char *>(bytes), qsizetype(length));
}

void setPropertyData(KPCvtContext *context, const char *name, const QByteArray &data)
{
    KPCvtSetPropertyData(
        context, name, data.isEmpty() ? nullptr : data.constData(), uint32_t(data.size()));
}

QString notFoundPicturePath()
{
    const QString path = platform::Bundle::main().pathForResource(
        QStringLiteral("notfound"), QStringLiteral("png"));
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

void answerMissingImagePath(KPCvtContext *context, KPDocumentNode *node)
{
    const QString uri = propertyString(context, "MissingImageURI");
    if (uri.isEmpty() || uri == QLatin1String("kpcvt://MindMapPreview/"))
        return;
    const QString path = picturePathForResource(context, node, uri);
    if (!path.isEmpty())
        setPropertyString(context, "MissingImageURI", path);
}

QString picturePathForResource(KPCvtContext *context, KPDocumentNode *node, const QString &uri)
{
    const QString path
        = KPDocumentPackage::pathForResource(node, uri, propertyString(context, "InputFilePath"),
            QString::fromUtf8(KPCvtGetPropertyInfo(context, "MissingImage", "mimetype")));
    return QFileInfo(path).isFile() ? QDir::cleanPath(path) : notFoundPicturePath();
}

void answerResourcesFolder(KPCvtContext *context)
{
    KPDocumentPanels *panels = KPDocumentPanels::current();
    if (!propertyString(context, "OutputResourcesFilePath").isEmpty() || !panels)
        return;
    const QString folder = panels->chooseFolder(
        QStringLiteral("Choose folder for extracting the attached resources"));
    if (!folder.isEmpty())
        setPropertyString(context, "OutputResourcesFilePath", QDir::cleanPath(folder));
}

void answerMissingFile(KPCvtContext *context)
{
    const QString path = propertyString(context, "MissingFile");
    if (path.isEmpty())
        return;
    QString answer = path;
    // A catalog picture named in the Windows form, backslashes between its
    // folders: by its id, else by its clip-art folders and file name.
    if (path.startsWith(QLatin1String("$MMCDIR")))
        answer = KPReferenceMediaCatalog::shared()->systemPathFromWindowsPath(
            path, QStringLiteral("\\"));
    if (answer.isEmpty())
        return;
    setPropertyString(context, "MissingFile", QDir::cleanPath(answer));
}

void answerHtmlToRtf(KPCvtContext *context)
{
    const platform::AttributedString text
        = attributedStringFromHTML(propertyString(context, "Html2Rtf"));
    const QByteArray rtf
        = text.isEmpty() ? QByteArray() : WordRTFConverter::wordRTFWithDocumentAttributes(text);
    KPCvtSetPropertyStr(context, "Html2Rtf", rtf.constData());
}

void answerHtmlToWordText(KPCvtContext *context)
{
    const auto html = propertyData(context, "Html2WordML");
    if (!html)
        return;
    answerWordText(context, "Html2WordML", attributedStringFromHTML(QString::fromUtf8(*html)));
}

void answerRtfToWordText(KPCvtContext *context)
{
    const auto rtf = propertyData(context, "Rtf2WordML");
    answerWordText(context, "Rtf2WordML",
        rtf ? WordRTFConverter::attributedStringFromWordRTFData(*rtf)
            : platform::AttributedString());
}

void answerWordTextToHtml(KPCvtContext *context)
{
    const auto xml = propertyData(context, "WordML2Html");
    if (!xml)
        return;
    // Strict XHTML writes paragraphs, never lists: a bullet that stands in
    // the paragraph's text shows once.
    const auto text = QNPowerPointUtility::textFromWordMLDocument(*xml);
    setPropertyData(context, "WordML2Html",
        text ? HTMLConverter::htmlWithEncoding(*text, QStringConverter::Utf8, true, true)
             : QByteArray());
}

void answerHtmlToPlainText(KPCvtContext *context)
{
    const auto html = propertyData(context, "HtmlML2UTF8");
    if (!html)
        return;
    answerPlainText(context, "HtmlML2UTF8", attributedStringFromHTML(QString::fromUtf8(*html)));
}

void answerRtfToPlainText(KPCvtContext *context)
{
    const auto rtf = propertyData(context, "Rtf2UTF8");
    if (!rtf)
        return;
    answerPlainText(context, "Rtf2UTF8", WordRTFConverter::attributedStringFromWordRTFData(*rtf));
}

} // namespace KPConverterHost
