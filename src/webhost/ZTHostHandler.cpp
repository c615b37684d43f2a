/*
 * Takes the text a page posts, turns it into a message, finds the native function it names, runs
 * it and sends the reply. Functions are registered in _methods first; the page's setComSpec call
 * then picks from them and fills _funcs, which from then on decides what the page can reach.
 * Script travels the other way through the attached host, and jsEval() and jsEvalAsPromise()
 * refuse it until didFinishNavigation() has set _navigationComplete, while replies skip that
 * check. Log lines of one exchange are tied together by hid() and a running message number.
 */
#include "webhost/ZTHostHandler.h"

#include "app/KPApplication.h"
#include "foundation/QNLogger.h"
#include "platform/Assertion.h"
#include "platform/RunLoop.h"
#include "webhost/ZTHostAPIDialog.h"
#include "webhost/ZTHostJSON.h"
#include "webhost/ZTHostPage.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QWidget>

namespace {

const QString ZTHostChannel = QStringLiteral("zthost");
const QString LoggerChannel = QStringLiteral("logger");

// The counter has no lock, which is why the main thread is asserted. The first handler gets 1.
int nextHandlerId()
{
    ZT_ASSERT_MAIN_THREAD();
    static int counter = 0;
    return ++counter;
}

// The three parts of "major.minor.patch"; a part that is not a number reads 0,
// parts past the third are ignored.
bool isSupportedVersion(const QString &version)
{
    const QStringList parts = version.split(QLatin1Char('.'));
    int numbers[3] = { 0, 0, 0 };
    for (int i = 0; i < 3 && i < parts.size(); ++i)
        numbers[i] = int(std::clamp<qint64>(ZTHostFunc::integerValue(parts.at(i)), -1, 1 << 30));
    return numbers[0] == 1 && numbers[1] == 0 && numbers[2] >= 191 && numbers[2] <= 999;
}

// The tests run in order and the first hit decides, so a line with both "warning:" and "error:" is
// logged as a warning. Matching is case-sensitive.
int consoleLevel(const QString &firstLine)
{
    if (firstLine.contains(QLatin1String("warning:")) || firstLine.contains(QLatin1String("%cwarning")))
        return QNLogger::WARNING;
    if (firstLine.contains(QLatin1String("error:")) || firstLine.contains(QLatin1String("exception:"))
        || firstLine.contains(QLatin1String("%cerror")))
        return QNLogger::ERROR;
    if (firstLine.contains(QLatin1String("debug:")) || firstLine.contains(QLatin1String("%cdebug")))
        return QNLogger::DEBUG;
    return QNLogger::INFO;
}

} // namespace

ZTHostHandler::ZTHostHandler(QObject *parent)
    : QObject(parent)
    , _handlerId(nextHandlerId())
{
    // Registered in the one-argument form because callFunction() can reach no other form before a
    // comspec is in force.
    bindFunction(QStringLiteral("setComSpec"), [this](ZTHostMsg &msg) { return setComSpec(msg); });
    // The lambda calls the virtual dataForKey() when the page calls, not while this constructor
    // runs, so a subclass's override is used. args.at(0) is valid because args holds one value per
    // parameter.
    bindFunction(QStringLiteral("getData"), { { QStringLiteral("name") } },
        [this](ZTHostMsg &, const QVariantList &args) { return dataForKey(args.at(0).toString()); });
    bindFunction(QStringLiteral("setData"), { { QStringLiteral("name") }, { QStringLiteral("val") } },
        [this](ZTHostMsg &, const QVariantList &args) {
            setDataForKey(args.at(1), args.at(0).toString());
            return QVariant();
        });
    // Echoes the declared arguments that the message really carries: with "a" and "b" declared and
    // "a" sent, the result has just "a", rather than a "b" without a value.
    bindFunction(QStringLiteral("testMethod"), [](ZTHostMsg &msg) {
        QVariantMap echo;
        for (const QString &name : msg.declaredArgs()) {
            if (msg.data().contains(name))
                echo.insert(name, msg.data().value(name));
        }
        return QVariant(echo);
    });
    ZTHostAPIDialog::bindDialogFunctions(this);
}

// A reload scheduled by postReload() captures this, so it must not outlive the handler.
ZTHostHandler::~ZTHostHandler()
{
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

void ZTHostHandler::attachToHost(ZTHostPage *host)
{
    ZT_ASSERT_PARAM(host != nullptr);
    ZT_ASSERT_PARAM(_host == nullptr);
    _host = host;
    // A log set through setLog() before attaching wins over the host's.
    if (!_log)
        _log = host->hostLog();
}

void ZTHostHandler::detachFromHost()
{
    // An opener that goes away ends its dialog; a dialog that goes away ends
    // its relation to the opener.
    if (_modalDialog)
        ZTHostAPIDialog::dismissModalDialog(this);
    if (_parentAPI)
        ZTHostAPIDialog::releaseDialogAPI(this);
    // Cleared after the dialogs are wound up, since without a host evaluateReply() drops its
    // script and documentWindow() answers null.
    _host = nullptr;
    _navigationComplete = false;
    // A reload left pending would otherwise run against whichever page is attached next.
    platform::RunLoop::main().cancelPreviousPerformRequests(this);
}

QString ZTHostHandler::hid() const
{
    return _name.isEmpty() ? QString::number(_handlerId) : QStringLiteral("%1_%2").arg(_name).arg(_handlerId);
}

QNLogger *ZTHostHandler::effectiveLog() const
{
    return _log ? _log : QNLogger::logger(QStringLiteral("webview"));
}

QStringList ZTHostHandler::messageHandlers()
{
    return { ZTHostChannel, LoggerChannel };
}

QStringList ZTHostHandler::userScripts() const
{
    // The console reaches the handler through the page's console messages;
    // handlers that give pages scripts of their own add them here.
    return {};
}

void ZTHostHandler::receiveScriptMessage(const QString &channel, const QString &text)
{
    QElapsedTimer timer;
    timer.start();
    // A message may close the page and its handler with it.
    const QPointer<ZTHostHandler> self(this);
    // The guard runs on each return path, so unparsable bodies and unknown channels count as
    // handling time too. timer and self are declared before it and therefore still exist when it
    // runs.
    const auto account = qScopeGuard([&] {
        if (self)
            _handlingTime += timer.nsecsElapsed();
    });
    if (channel == ZTHostChannel)
        zthostMessage(text);
    else if (channel == LoggerChannel)
        loggerMessage(text);
    else
        effectiveLog()->error(QStringLiteral("invalid script message on channel %1").arg(jsLiteral(channel)));
}

void ZTHostHandler::zthostMessage(const QString &text)
{
    bool ok = false;
    const QVariantMap body = ZTHostJSON::parseObject(text, &ok);
    if (!ok) {
        // The body is not logged: a page's messages may carry tokens. With no
        // call id there is nobody to answer either.
        effectiveLog()->error(QStringLiteral("%1 CANNOT PARSE MESAGE BODY %2 (%3 characters)")
                                  .arg(hid(), ZTHostChannel)
                                  .arg(text.size()));
        return;
    }
    const ZTHostMsgPtr msg = ZTHostMsg::create(body, this);
    // The id and the function name are logged, but not the arguments, for the same reason as
    // above.
    effectiveLog()->info(QStringLiteral("%1 <<< %2").arg(msg->hid(), msg->function()));
    callFunction(msg);
}

void ZTHostHandler::callFunction(const ZTHostMsgPtr &msg)
{
    const QString function = msg->function();
    // func is a copy of the bound entry. setComSpec() replaces _funcs while it is itself being
    // invoked, and the running function must not be destroyed with the old table.
    ZTHostFunc func;
    bool found = false;
    // Once a comspec is in force, being registered is not enough: a page that did not declare
    // "getData" gets "unknown function getData" even though the constructor registered it.
    if (_funcs && _funcs->contains(function)) {
        func = _funcs->value(function);
        found = true;
    } else if (!_funcs || function == QLatin1String("setComSpec")) {
        // Before the comspec only one-argument functions can be reached; the
        // comspec itself stays reachable so that a page that reloads, or
        // forgot to declare it, can declare again.
        found = ZTHostFunc::bindName(function, _methods, &func);
    }
    if (found) {
        func.invokeWithMsg(*msg);
    } else {
        effectiveLog()->error(QStringLiteral("%1 NOT BOUND %2").arg(msg->hid(), jsLiteral(function)));
        msg->setError(QStringLiteral("unknown function %1").arg(function));
    }
    // A function may have marked the message as asynchronous before it failed. Taking the mark
    // back makes the error go out now instead of leaving the page waiting.
    if (msg->hasError())
        msg->setAsyncMsg(false);
    // An asynchronous function sends its own reply later, and one that has already replied must
    // not be answered twice. After the invocation this method uses msg and no members, because the
    // call may have ended this handler.
    if (!msg->asyncMsg() && !msg->isReplySent())
        msg->sendReply();
}

QVariant ZTHostHandler::setComSpec(ZTHostMsg &msg)
{
    const QVariantMap spec = msg.arg(QStringLiteral("comspec")).toMap();
    const QVariant functions = spec.value(QStringLiteral("functions"));
    // An absent comspec or a "functions" that is no list ends here, with the earlier table and
    // version still in force. An empty list is accepted and leaves setComSpec as the one function
    // the page can call.
    if (functions.typeId() != QMetaType::QVariantList) {
        effectiveLog()->error(QStringLiteral("%1 COMSPEC WITHOUT FUNCTIONS").arg(msg.hid()));
        msg.setError(QStringLiteral("comspec has no functions"));
        return {};
    }
    _comVersion = spec.value(QStringLiteral("version")).toString();
    // Built aside and then swapped in whole, so functions declared by an earlier comspec but not
    // by this one stop being reachable.
    QHash<QString, ZTHostFunc> funcs;
    QStringList missing;
    for (const QVariant &entry : functions.toList()) {
        const QVariantMap definition = entry.toMap();
        const QString name = definition.value(QStringLiteral("name")).toString();
        ZTHostFunc func;
        // When a name is declared twice, the last entry that binds wins.
        if (ZTHostFunc::bind(definition, _methods, &func)) {
            funcs.insert(name, func);
            continue;
        }
        effectiveLog()->error(QStringLiteral("%1 not implemented [%2]")
                                  .arg(QString::fromLatin1(metaObject()->className()), name));
        // Logs a signature for the absent function, "- (id)saveMsg:(ZTHostMsg*)msg" for "save",
        // followed by the page's declaration as JSON.
        effectiveLog()->info(QStringLiteral("- (id)%1Msg:(ZTHostMsg*)msg").arg(name));
        effectiveLog()->info(ZTHostJSON::encode(definition));
        missing.append(name);
    }
    // Installed before the version is checked, so the declared functions are bound even when the
    // answer is "badVersion". That answer replaces the list of missing names, which then appear in
    // the log alone.
    _funcs = funcs;
    if (!isSupportedVersion(_comVersion)) {
        effectiveLog()->error(QStringLiteral("HOSTCOM VERSION IS NOT SUPPORTED %1").arg(jsLiteral(_comVersion)));
        return QStringList { QStringLiteral("badVersion") };
    }
    return missing.isEmpty() ? QVariant() : QVariant(missing);
}

// Stops jsEval() and jsEvalAsPromise() until the new page has loaded. The function table is kept,
// so the last comspec applies until a page declares another.
void ZTHostHandler::willStartNavigation()
{
    _navigationComplete = false;
}

void ZTHostHandler::didFinishNavigation()
{
    _navigationComplete = true;
    if (_parentAPI)
        ZTHostAPIDialog::scheduleShownCheck(this);
}

QWidget *ZTHostHandler::documentWindow() const
{
    QWidget *widget = _host ? _host->pageWidget() : nullptr;
    return widget ? widget->window() : nullptr;
}

// Goes through callFunction() like a page's own call and follows the same binding rules: with a
// comspec in force, "createDialog" must be among the declared functions. The result is null when
// no dialog is open afterwards.
ZTHostAPIDialog *ZTHostHandler::createDialogWithURL(const QString &url)
{
    callFunction(ZTHostMsg::create(
        { { QStringLiteral("_0"), QStringLiteral("createDialog") }, { QStringLiteral("url"), url },
            { QStringLiteral("title"), QString() } },
        this));
    return _modalDialog;
}

ZTHostAPIDialog *ZTHostHandler::modalDialog() const
{
    return _modalDialog;
}

void ZTHostHandler::endDialog(const QVariant &response)
{
    ZTHostAPIDialog::closeDialog(this, response);
}

// A loaded page reloads itself by script. Before that jsEval() would refuse, so the host is asked
// instead; without a host nothing happens.
void ZTHostHandler::reload()
{
    if (_navigationComplete)
        jsEval(QStringLiteral("document.location.reload()"));
    else if (_host)
        _host->reloadPage();
}

void ZTHostHandler::postReload()
{
    // Running from the loop rather than at once lets a function the page called ask for a reload
    // and still have its direct reply sent first.
    platform::RunLoop::main().perform(this, QStringLiteral("reload"), [this] { reload(); }, 0.001);
}

void ZTHostHandler::jsEval(const QString &script, ScriptDone done)
{
    if (!_navigationComplete || !_host) {
        effectiveLog()->error(QStringLiteral("%1 CANNOT PERFORM JS UNTIL NAVIGATION IS COMPLETE").arg(hid()));
        return;
    }
    const int n = nextMessageId();
    effectiveLog()->info(QStringLiteral("%1_%2 js").arg(hid()).arg(n));
    // The result can arrive after the handler is gone, hence the guarded pointer. done is called
    // even then, so whatever it captures must guard its own lifetime.
    QPointer<ZTHostHandler> self(this);
    _host->evaluateScript(script, [self, n, done](const QVariant &result, const QString &failure) {
        if (!failure.isEmpty() && self)
            self->effectiveLog()->error(QStringLiteral("%1_%2 \U0001F6AB %3").arg(self->hid()).arg(n).arg(failure));
        if (done)
            done(result, failure);
    });
}

void ZTHostHandler::jsEvalAsPromise(const QString &expression, ScriptDone done)
{
    if (!_navigationComplete || !_host) {
        effectiveLog()->error(QStringLiteral("%1 CANNOT PERFORM JS UNTIL NAVIGATION IS COMPLETE").arg(hid()));
        return;
    }
    const int n = nextMessageId();
    const QString tag = QStringLiteral("%1_%2").arg(hid()).arg(n);
    effectiveLog()->info(QStringLiteral("%1 async js").arg(tag));
    // With the tag "5_12" and the expression "load()" this gives zthost_async("5_12",function(){
    // return load() });. The expression is pasted in as script, so values inside it must already
    // be encoded, as jsCall() does. Filling both places in one arg() call leaves a "%1" within the
    // expression untouched.
    const QString script = QStringLiteral("zthost_async(%1,function(){ return %2 });").arg(jsLiteral(tag), expression);
    QPointer<ZTHostHandler> self(this);
    _host->evaluateScript(script, [self, tag, done](const QVariant &result, const QString &failure) {
        if (!failure.isEmpty() && self)
            self->effectiveLog()->error(QStringLiteral("%1 \U0001F6AB %2").arg(tag, failure));
        if (done)
            done(result, failure);
    });
}

// Pages call functions while they are still loading, setComSpec above all, so _navigationComplete
// is not asked. Without a host the reply is dropped and done is not called.
void ZTHostHandler::evaluateReply(const QString &script, ScriptDone done)
{
    if (_host)
        _host->evaluateScript(script, std::move(done));
}

QString ZTHostHandler::jsLiteral(const QVariant &value)
{
    // A failed encoding gives a null string, which jsCall() tests for. An empty text is no
    // failure: it encodes to a pair of quotes.
    const QString text = ZTHostJSON::encode(value);
    return text.isNull() ? QString() : text;
}

bool ZTHostHandler::isScriptName(const QString &name)
{
    // Each part between dots must be a whole identifier, so "", "a..b" and "1a" are refused.
    static const QRegularExpression pattern(
        QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*(\\.[A-Za-z_$][A-Za-z0-9_$]*)*$"));
    return pattern.match(name).hasMatch();
}

QString ZTHostHandler::jsCall(const QString &name, const QVariantList &args)
{
    // The name goes into the script unencoded, so it is checked first. For example, "window.f"
    // with 1 and "a" gives window.f(1,"a");.
    if (!isScriptName(name))
        return {};
    QStringList literals;
    for (const QVariant &arg : args) {
        const QString literal = jsLiteral(arg);
        // One argument that cannot be encoded drops the whole call, because leaving it out would
        // shift the ones after it.
        if (literal.isNull())
            return {};
        literals.append(literal);
    }
    return name + QLatin1Char('(') + literals.join(QLatin1Char(',')) + QStringLiteral(");");
}

QByteArray ZTHostHandler::answerSchemeRequest(const QUrl &url, QString *mimeType)
{
    // The type used unless dataForUrl() changes it. mimeType may be null when the caller does not
    // need it.
    QString type = QStringLiteral("application/data");
    const QByteArray data = dataForUrl(url, type);
    if (mimeType)
        *mimeType = type;
    return data;
}

QByteArray ZTHostHandler::dataForUrl(const QUrl &url, QString &mimeType)
{
    Q_UNUSED(url);
    Q_UNUSED(mimeType);
    return {};
}

// The fallback for handlers that offer no data: it logs the key, and the page gets a reply without
// a value.
QVariant ZTHostHandler::dataForKey(const QString &key)
{
    effectiveLog()->error(QStringLiteral("missing dataForKey:[%1]").arg(key));
    return {};
}

void ZTHostHandler::setDataForKey(const QVariant &value, const QString &key)
{
    Q_UNUSED(value);
    // The key names the call; the value may be a secret and is not logged.
    effectiveLog()->error(QStringLiteral("missing setData: forKey:[%1]").arg(key));
}

void ZTHostHandler::bindFunction(const QString &name, const QList<ZTHostParam> &params, ZTHostMethod::Body body)
{
    ZT_ASSERT_PARAM(isScriptName(name));
    ZT_ASSERT_PARAM(body != nullptr);
    ZTHostMethod method { name, params, std::move(body) };
    // The signature holds the name and the argument names but not their types, so the same names
    // with other types replace the method, while other argument names add a second one beside it.
    // Functions bound by an earlier comspec hold their own copy of the method and change with the
    // next comspec.
    for (ZTHostMethod &existing : _methods) {
        if (existing.selName() == method.selName()) {
            existing = std::move(method);
            return;
        }
    }
    _methods.append(std::move(method));
}

void ZTHostHandler::bindFunction(const QString &name, std::function<QVariant(ZTHostMsg &msg)> body)
{
    // Checked before wrapping, since the lambda passed on is never null and would satisfy the
    // other overload's check. The empty parameter list is what marks the one-argument form.
    ZT_ASSERT_PARAM(body != nullptr);
    bindFunction(name, {}, [body = std::move(body)](ZTHostMsg &msg, const QVariantList &) { return body(msg); });
}

QStringList ZTHostHandler::boundFunctionNames() const
{
    QStringList names = _funcs ? _funcs->keys() : QStringList();
    // QHash keeps no order, so sorting makes the list stable.
    names.sort();
    return names;
}

QString ZTHostHandler::dumpComSpec() const
{
    return QStringLiteral("comSpec ") + QStringLiteral("version %1").arg(_comVersion);
}

void ZTHostHandler::loggerMessage(const QString &text)
{
    // Pages are handed tokens; what they print stays out of the logs unless
    // a developer asked for it.
    if (!KPApplication::isDevMode())
        return;
    const qsizetype firstBreak = text.indexOf(QLatin1Char('\n'));
    const QString firstLine = firstBreak < 0 ? text : text.left(firstBreak);
    // The level comes from the first line alone, so an "error:" further down in a long message
    // does not raise it.
    const int level = consoleLevel(firstLine);
    QString line = text;
    if (firstBreak >= 0 && firstLine.contains(QLatin1String("log: %c"))) {
        // Styled console output: the second line holds the style arguments.
        const qsizetype secondBreak = text.indexOf(QLatin1Char('\n'), firstBreak + 1);
        // "log: %c", "color: red" and "Ready" on three lines become "log: Ready". With just two
        // lines there is no style line to skip, and the text after the first break is kept.
        const qsizetype restStart = (secondBreak < 0 ? firstBreak : secondBreak) + 1;
        line = firstLine.left(firstLine.indexOf(QLatin1String("%c"))) + text.mid(restStart);
    }
    effectiveLog()->levelMessage(level, QStringLiteral("%1 %2").arg(hid(), line));
}
