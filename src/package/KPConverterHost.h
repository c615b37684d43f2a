#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

class KPDocumentNode;
typedef struct KPCvtContext KPCvtContext;

// The program's side of a converter run: it starts the worker, waits on the
// main thread and answers the worker's requests ("KPCvt_Result" set to a
// request code) until the worker reports a result. Each host (the document's
// own conversion, the importers, the Word and PowerPoint exports) lists the
// requests it answers; a request it does not list ends the run with the
// request code as the result.
//
//     KPConverterHost::Loop loop;
//     loop.answers.insert(KPCVT_REQUEST_HTML2RTF, &KPConverterHost::answerHtmlToRtf);
//     const qint64 result = KPConverterHost::run(context, loop);
//
// While it waits the host turns a local event loop, woken by the worker at
// each request and on a slow timer for the progress, so the progress panel
// keeps painting; user input is held back until the run ends, so no window
// can close under the conversion. Main thread only.
namespace KPConverterHost {

using Answer = std::function<void(KPCvtContext *context)>;

struct Loop
{
    enum class Report {
        Drop, // the converter's error and warnings are not shown anywhere
        SystemLog, // "CONVERTER-ERROR: …" and "CONVERTER-WARNING: …" as warnings
        StandardOutput, // "ERROR: …" and "WARNING: …" lines on standard output
    };

    QHash<qint64, Answer> answers;
    // Told the worker's "KPCvt_Progress" / 100 whenever it is not negative.
    std::function<void(double)> progress;
    // A request without an answer is marked answered before the run ends.
    bool acknowledgeUnanswered = false;
    // A request without an answer is marked answered and the run goes on.
    bool passOverUnanswered = false;
    Report report = Report::Drop;
    // Told the converter's error text, when it gave one, before the context
    // may be released.
    std::function<void(const QString &)> error;
    bool releaseContext = false;
};

// Runs the prepared context to its end; 0 is success.
qint64 run(KPCvtContext *context, const Loop &loop);
// True while a run waits on the main thread, in an event loop of its own on
// the stack of the code that started it (an export from a window's command).
bool waitsOnMainThread();

// Shared answers. Each reads the request's input from the context and writes
// its answer into the same property, or leaves it alone ("no answer").

// A picture the converter cannot read: the file the node resolves it to
// (any node may be null), else the bundle's "notfound" picture. The map
// picture URI "kpcvt://MindMapPreview/" alone gets no answer.
void answerMissingImagePath(KPCvtContext *context, KPDocumentNode *node);
// The folder for extracted attachments, asked for through the document
// panels unless one is set already.
void answerResourcesFolder(KPCvtContext *context);
// A file the converter cannot find: a media-library path ("$MMCDIR…") is
// turned into the catalog's file; one the catalog lacks gets no answer.
void answerMissingFile(KPCvtContext *context);
// "Html2Rtf": the HTML as Word RTF text; empty text when nothing is made.
void answerHtmlToRtf(KPCvtContext *context);
// "Html2WordML" / "Rtf2WordML": the rich text as a one-part Word document.
void answerHtmlToWordText(KPCvtContext *context);
void answerRtfToWordText(KPCvtContext *context);
// "WordML2Html": wrapped slide text bodies as HTML.
void answerWordTextToHtml(KPCvtContext *context);
// "HtmlML2UTF8" / "Rtf2UTF8": the plain text in UTF-8.
void answerHtmlToPlainText(KPCvtContext *context);
void answerRtfToPlainText(KPCvtContext *context);

// Property helpers of the answers above, for hosts with answers of their own.
QString propertyString(KPCvtContext *context, const char *name);
void setPropertyString(KPCvtContext *context, const char *name, const QString &value);
// None when the property holds no bytes.
std::optional<QByteArray> propertyData(KPCvtContext *context, const char *name);
void setPropertyData(KPCvtContext *context, const char *name, const QByteArray &data);
// The file the node resolves a picture URI to, else the bundle's "notfound"
// picture.
QString picturePathForResource(KPCvtContext *context, KPDocumentNode *node, const QString &uri);
// The bundle's "notfound" picture.
QString notFoundPicturePath();

} // namespace KPConverterHost
