#pragma once

#include "webhost/ZTHostFunc.h"
#include "webhost/ZTHostMsg.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <optional>

class QFileDialog;
class QNLogger;
class QWidget;
class ZTHostAPIDialog;
class ZTHostPage;

// The native side of one hosted page: it receives the page's messages, binds
// the functions the page declares to its own, calls them, replies, evaluates
// script in the page and answers the page's "zthost:" requests.
//
// Registering functions. A handler (or a subclass, in its constructor)
// registers each function it offers under the page's name for it, with the
// names of its arguments in the order the page declares them:
//
//     bindFunction(QStringLiteral("getProperty"),
//         { { QStringLiteral("property") }, { QStringLiteral("oid") } },
//         [this](ZTHostMsg &msg, const QVariantList &args) {
//             return getProperty(msg, args.at(0).toString(), args.at(1));
//         });
//     bindFunction(QStringLiteral("saveState"), [this](ZTHostMsg &msg) { ... });
//
// The second form reads its arguments from the message itself and serves any
// declared argument list. Registering a name again with the same argument
// names replaces the earlier function (a subclass overrides "getData" so).
//
// Posting to the page. jsEval() runs a script once the page has loaded;
// jsEvalAsPromise() runs an expression through the page's promise runner;
// jsCall() builds "f(a,b);" with every value JSON-encoded, which is the only
// way values are put into script text. Replies go out through sendReply() of
// the message.
//
// Messages arrive through receiveScriptMessage(channel, text) — the web view
// host passes on what the page posted; tests post directly. The handler talks
// to its page through ZTHostPage, so it needs no widget. Main thread only.
class ZTHostHandler : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ZTHostHandler)

public:
    explicit ZTHostHandler(QObject *parent = nullptr);
    ~ZTHostHandler() override;

    // The page this handler talks to; attaching while attached is a programming error.
    virtual void attachToHost(ZTHostPage *host);
    virtual void detachFromHost();
    ZTHostPage *host() const { return _host; }

    // "<name>_<id>" with a name, else "<id>".
    QString hid() const;
    QString name() const { return _name; }
    void setName(const QString &name) { _name = name; }
    QString comVersion() const { return _comVersion; }
    QNLogger *log() const { return _log; }
    void setLog(QNLogger *log) { _log = log; }
    int handlerId() const { return _handlerId; }
    int msgCount() const { return _msgCount; }
    // Counts one message or evaluation and answers the new count.
    int nextMessageId() { return ++_msgCount; }

    // The channels pages post on: "zthost" and "logger".
    static QStringList messageHandlers();
    // The scripts the host injects into the page's main frame.
    virtual QStringList userScripts() const;

    // A message the page posted on `channel`.
    void receiveScriptMessage(const QString &channel, const QString &text);
    // The time spent handling the page's messages so far, in nanoseconds;
    // what the host adds to a page's load.
    qint64 handlingTime() const { return _handlingTime; }
    // Carries out a call and replies unless the function answers later.
    void callFunction(const ZTHostMsgPtr &msg);

    virtual void willStartNavigation();
    virtual void didFinishNavigation();
    bool navigationComplete() const { return _navigationComplete; }
    bool isViewReady() const { return _navigationComplete; }

    void reload();
    // Cancels a pending reload and schedules one on the next turn of the loop.
    void postReload();

    using ScriptDone = std::function<void(const QVariant &result, const QString &failure)>;
    // Before the page has loaded nothing runs and `done` is not called.
    void jsEval(const QString &script, ScriptDone done = {});
    void jsEvalAsPromise(const QString &expression, ScriptDone done = {});
    // Evaluates a reply statement whether or not the page has finished loading.
    void evaluateReply(const QString &script, ScriptDone done);

    // `value` as a script literal (JSON text; dates and URLs as strings). An
    // empty string when it holds something JSON cannot carry.
    static QString jsLiteral(const QVariant &value);
    // True for a dotted chain of script identifiers ("window.hostEvent").
    static bool isScriptName(const QString &name);
    // "name(arg,...);" with each argument JSON-encoded; empty when `name` is
    // not a script name or an argument cannot be encoded.
    static QString jsCall(const QString &name, const QVariantList &args);

    // The data and MIME type for a "zthost:" request; empty data means 404.
    QByteArray answerSchemeRequest(const QUrl &url, QString *mimeType);

    virtual QUrl defaultUrl() const { return {}; }
    // Adjusts the file chooser the page opened before it shows; false
    // refuses the page any file.
    virtual bool configureOpenPanel(QFileDialog *dialog)
    {
        Q_UNUSED(dialog);
        return true;
    }
    virtual QByteArray dataForUrl(const QUrl &url, QString &mimeType);
    virtual void createFromParent(ZTHostHandler *parent) { Q_UNUSED(parent); }
    virtual QVariant dataForKey(const QString &key);
    virtual void setDataForKey(const QVariant &value, const QString &key);

    // Registers a function the page may declare (see the class comment).
    void bindFunction(const QString &name, const QList<ZTHostParam> &params, ZTHostMethod::Body body);
    void bindFunction(const QString &name, std::function<QVariant(ZTHostMsg &msg)> body);
    // The functions bound by the last comspec; empty before the first.
    bool hasComSpec() const { return _funcs.has_value(); }
    QStringList boundFunctionNames() const;
    QString dumpComSpec() const;

    QNLogger *effectiveLog() const;

    // Hosted dialogs: a page opens another page of ours as a sheet with
    // "createDialog" and gets the dialog's answer as the reply; the dialog
    // page calls "showDialog", "getDialogData" and "closeDialog".
    // The handler of a dialog page: a new handler of the opener's own kind.
    virtual ZTHostHandler *makeDialogHandler() const { return new ZTHostHandler; }
    // The window sheets of this page go on: the page widget's window.
    virtual QWidget *documentWindow() const;
    // Opens a dialog from the native side; its end answers no page.
    ZTHostAPIDialog *createDialogWithURL(const QString &url);
    // On a dialog's handler: closes the dialog with `response`.
    void endDialog(const QVariant &response);
    ZTHostAPIDialog *modalDialog() const;
    ZTHostHandler *parentAPI() const { return _parentAPI; }
    // True for a dialog's handler: it gets no document events.
    bool disableHostEvent() const { return _disableHostEvent; }

private:
    friend class ZTHostAPIDialog;
    void zthostMessage(const QString &text);
    void loggerMessage(const QString &text);
    QVariant setComSpec(ZTHostMsg &msg);

    ZTHostPage *_host = nullptr;
    QList<ZTHostMethod> _methods;
    std::optional<QHash<QString, ZTHostFunc>> _funcs;
    bool _navigationComplete = false;
    int _handlerId = 0;
    int _msgCount = 0;
    qint64 _handlingTime = 0;
    QString _name;
    QString _comVersion;
    QNLogger *_log = nullptr;
    QPointer<ZTHostAPIDialog> _modalDialog;
    QPointer<ZTHostHandler> _parentAPI;
    bool _disableHostEvent = false;
};
