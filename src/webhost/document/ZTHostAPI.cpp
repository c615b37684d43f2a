/*
 * Serves the environment half of the page interface: constructor-bound functions answer a page's
 * calls for settings, account, icons, stored data, message boxes and the context menu, while
 * events, zoom and command states travel the other way as scripts. Attaching starts observation of
 * the document and layout context, and detaching ends it and clears the page's state. The page's
 * viewReady call opens the gate that sendZoom checks, and the next navigation closes it again.
 * Answers that arrive later, such as command states, come back through callbacks that first check
 * the handler still exists.
 */
#include "webhost/document/ZTHostAPI.h"

#include "app/KPAssistantMenus.h"
#include "app/KPOnlineService.h"
#include "foundation/QNLogger.h"
#include "foundation/graphics/NSImageConvenientSaving.h"
#include "model/KPDocumentIconsStorage.h"
#include "model/KPDocumentNode.h"
#include "model/KPPictureNode.h"
#include "platform/AlertPresenter.h"
#include "platform/Bundle.h"
#include "platform/RunLoop.h"
#include "properties/PMProperty.h"
#include "properties/PMReference.h"
#include "views/KPToolManager.h"
#include "webhost/ZTWebViewHost.h"

#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPalette>
#include <QUrlQuery>
#include <QWidget>
#include <cmath>
#include <mutex>

namespace {

// The icon library's groups as pages read them.
QVariantList iconPool()
{
    // Without an installed icon library the page gets an empty list. A group for which the library
    // gives no names is still listed, with its title and an empty "icons" list.
    QVariantList groups;
    const KPDocumentIconsStorage *icons = KPDocumentIconsStorage::installed();
    if (!icons)
        return groups;
    for (const QString &group : icons->groups()) {
        QVariantList members;
        for (const QString &name : icons->namesForGroup(group).value_or(QStringList()))
            members.append(QVariantMap { { QStringLiteral("id"), name }, { QStringLiteral("title"), icons->toolTipForName(name) } });
        groups.append(QVariantMap { { QStringLiteral("id"), group }, { QStringLiteral("title"), icons->titleForGroup(group) },
            { QStringLiteral("mutualexclusive"), icons->isExclusiveGroup(group) }, { QStringLiteral("icons"), members } });
    }
    return groups;
}

const QString zoomFactorName = QStringLiteral("document.zoomfactor");

// The dialogs page's address without its query; none without a verified copy.
QVariant dialogsAddress()
{
    QUrl url = ZTWebViewHost::urlForView(QStringLiteral("zentalydialogs"));
    // urlForView falls back to a "zthost:" address when it has no copy to show. Testing the scheme
    // turns that fallback into a null, so the page can tell that there are no dialogs instead of
    // trying an address that loads nothing.
    if (url.scheme() == QLatin1String("zthost"))
        return QVariant::fromValue(nullptr);
    url.setQuery(QString());
    return url.toString();
}

// Dark when the desktop's window colour is dark: Qt 6.4 has no colour-scheme hint.
QString hostTheme()
{
    // The palette belongs to the GUI application, so a process running with only a core
    // application, or with none yet, is answered "light" before the palette is touched. Otherwise
    // lightness runs from 0 to 255 and is split at the middle: a window colour of #2d2d2d has
    // lightness 45 and gives "dark".
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QStringLiteral("light");
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128
        ? QStringLiteral("dark")
        : QStringLiteral("light");
}

QString orFallback(const QString &value, const QString &fallback)
{
    return value.isEmpty() ? fallback : value;
}

// The picture's size bounded by the limits (none for a limit of 0 or less),
// its proportions kept.
QSize boundedPictureSize(QSize size, qint64 maxWidth, qint64 maxHeight)
{
    // The sums are done in 64 bits because a side times a limit can exceed an int. Width is
    // bounded first and height second, on the already reduced size, so both limits hold at the
    // end: 4000x3000 with limits 2000 and 1000 becomes 2000x1500, then 1333x1000. Each divisor is
    // larger than a positive limit, so it can't be zero. Division truncates, so a very thin
    // picture can end with a side of 0, which the caller has to expect. A picture is never
    // enlarged.
    qint64 width = size.width();
    qint64 height = size.height();
    if (maxWidth > 0 && width > maxWidth) {
        height = height * maxWidth / width;
        width = maxWidth;
    }
    if (maxHeight > 0 && height > maxHeight) {
        width = maxHeight * width / height;
        height = maxHeight;
    }
    return QSize(int(width), int(height));
}

} // namespace

bool ZTHostAPIButtonState::update(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap values = answer.toMap();
    // Any map counts as an answer, even one with neither key, whereas a value that is not a map
    // leaves the state untouched.
    _isUpdated = true;
    bool changed = false;
    // A key that is missing, or whose value is neither a bool nor convertible to a number, keeps
    // the field as it was. Numbers count as on when not zero. With the initial state (enabled, not
    // checked), {"enable": 1, "check": 0} changes nothing and returns false, while {"enable": 0}
    // turns the command off and returns true.
    auto apply = [&values, &changed](const char *key, bool &field) {
        const QVariant value = values.value(QLatin1String(key));
        if (value.typeId() != QMetaType::Bool && !value.canConvert<double>())
            return;
        const bool on = value.typeId() == QMetaType::Bool ? value.toBool() : value.toDouble() != 0;
        if (on != field) {
            field = on;
            changed = true;
        }
    };
    apply("enable", _enabled);
    apply("check", _checked);
    return changed;
}

ZTHostAPI::ZTHostAPI(QObject *parent)
    : ZTHostHandler(parent)
    , _changes(nullptr)
{
    // Pages read and write the zoom like any property of the document.
    static std::once_flag registered;
    // The property registration is shared by all handlers, so it runs once per process, when the
    // first one is constructed. It names the accessors as strings, which have to match the
    // Q_INVOKABLE zoomFactor and setZoomFactor in the header; renaming either one there means
    // changing it here too.
    std::call_once(registered, [] {
        PMReference::registerProperty(zoomFactorName, &ZTHostAPI::staticMetaObject, "zoomFactor",
            "setZoomFactor", PMValueTypeNumber);
    });
    // The change tracker has no page access of its own and reaches the page through these three
    // callbacks. They capture this, which holds because _changes is a member and goes away with
    // the handler. An empty script from jsCall means the call could not be built, so it is logged
    // instead of being run.
    _changes.setCall([this](const QString &function, const QVariantList &args) {
        const QString script = jsCall(function, args);
        if (!script.isEmpty())
            jsEval(script);
        else
            effectiveLog()->error(QStringLiteral("PREPARE EVALJS %1").arg(function));
    });
    _changes.setReload([this] { postReload(); });
    _changes.setSaveState([this] { hostEvent(QStringLiteral("savestate"), QString()); });
    bindEnvironmentFunctions();
    bindObjectFunctions();
    bindChangeFunctions();
}

ZTHostAPI::~ZTHostAPI()
{
    // Within a destructor virtual calls resolve to this class, so a subclass's own detachFromHost
    // or cleanup is not run from here. After a detach the second call finds _observing false and
    // returns; it matters only when no host is set any more but observation is still on.
    if (host())
        detachFromHost();
    stopObserving();
}

void ZTHostAPI::setDocumentNode(KPDocumentNode *document)
{
    _documentNode = document;
    _changes.setDocument(document);
}

void ZTHostAPI::setLayoutContext(KPLayoutContext *context)
{
    _layoutContext = context;
}

PMContext *ZTHostAPI::propertyContext() const
{
    // The layout context wins so that its styles take part in property lookups. The document's
    // default context is the fallback, and the result is null when neither object is set or both
    // have been deleted, since the two are held by QPointer.
    if (_layoutContext)
        return _layoutContext.data();
    return _documentNode ? _documentNode->defaultContext() : nullptr;
}

void ZTHostAPI::attachToHost(ZTHostPage *host)
{
    // The base class attaches first, so effectiveLog() is read with the host in place. Observers
    // are registered only with the document and context present at this moment, which is why both
    // are set before attaching.
    ZTHostHandler::attachToHost(host);
    _changes.setLog(effectiveLog());
    if (_documentNode)
        _documentNode->addToObservers(this);
    if (_layoutContext)
        _layoutContext->addObserver(this);
    _observing = true;
}

void ZTHostAPI::stopObserving()
{
    if (!_observing)
        return;
    // The flag is cleared before unregistering, so this can be called from both the detach and the
    // destructor without removing the observers twice. The QPointers skip a document or context
    // that has died in the meantime.
    _observing = false;
    if (_layoutContext)
        _layoutContext->removeObserver(this);
    if (_documentNode)
        _documentNode->removeFromObservers(this);
}

void ZTHostAPI::detachFromHost()
{
    // Observation has to stop while _documentNode still points at the document; with the next line
    // run first, stopObserving would find no document and leave this handler registered with it.
    // The base class goes last, so the clean-up still runs with the host attached.
    stopObserving();
    setDocumentNode(nullptr);
    cleanup();
    ZTHostHandler::detachFromHost();
}

void ZTHostAPI::cleanup()
{
    // Only what belongs to the page is dropped here. The zoom value, the ready flag and the
    // owner's observers stay.
    _data.clear();
    _changes.clear();
    _uistate.clear();
}

QStringList ZTHostAPI::userScripts() const
{
    // The base scripts come first in the list and the page's client script is appended to them. If
    // the resource can't be read, the page gets the base scripts alone.
    QStringList scripts = ZTHostHandler::userScripts();
    const QByteArray client = platform::Bundle::main().dataForResource(
        QStringLiteral("zthostpage"), QStringLiteral("js"), QStringLiteral("webhost"));
    if (!client.isEmpty())
        scripts << QString::fromUtf8(client);
    return scripts;
}

void ZTHostAPI::willStartNavigation()
{
    // Readiness is cleared when a navigation starts, not when the engine
    // reports its end: a quick page may have reported ready before that, and
    // would then never be sent zoom or selection again.
    ZTHostHandler::willStartNavigation();
    _viewReady = false;
}

// Events and command states ----------------------------------------------------------

void ZTHostAPI::hostEvent(const QString &name, const QString &argument)
{
    if (!_disableHostEvent)
        jsEval(jsCall(QStringLiteral("window.hostEvent"), { name, argument }));
}

void ZTHostAPI::hostEvent(const QString &name, const QString &argument, ScriptDone done)
{
    // Unlike the overload without a callback, this one ignores _disableHostEvent, so commands and
    // state queries still reach the page while plain events, including "savestate", are muted.
    jsEval(jsCall(QStringLiteral("window.hostEvent"), { name, argument }), std::move(done));
}

void ZTHostAPI::hostEventAsync(const QString &name, const QString &argument, ScriptDone done)
{
    QString call = jsCall(QStringLiteral("window.hostEvent"), { name, argument });
    call.chop(1); // an expression, not a statement
    jsEvalAsPromise(call, std::move(done));
}

void ZTHostAPI::buttonEvent(const QString &command, const QStringList &thenUpdate)
{
    // The page answers later, when this handler may already be deleted, so the callbacks hold a
    // QPointer and check it. The state queries wait for the page's answer to the command and then
    // go through the run loop with a short delay instead of being sent from inside the script
    // callback.
    QPointer<ZTHostAPI> self(this);
    hostEvent(
        QStringLiteral("uievent"), command, [self, thenUpdate](const QVariant &, const QString &) {
            if (!self)
                return;
            platform::RunLoop::main().perform(
                self, QStringLiteral("buttonUpdate"),
                [self, thenUpdate] {
                    for (const QString &name : thenUpdate)
                        self->buttonUpdate(name);
                },
                0.01, QVariant(thenUpdate));
        });
}

void ZTHostAPI::buttonUpdate(const QString &command)
{
    ZT_ASSERT_PARAM(!command.isEmpty());
    QPointer<ZTHostAPI> self(this);
    hostEvent(QStringLiteral("uieventupdate"), command,
        [self, command](const QVariant &result, const QString &failure) {
            // A failed script or an empty result keeps the last known state and creates no entry,
            // so buttonState goes on returning null for a command the page never answered. The
            // first real answer creates the entry with its defaults; if it matches them, the state
            // is recorded but observers are not told.
            if (!self || !failure.isEmpty() || !result.isValid())
                return;
            auto state = self->_uistate.find(command);
            if (state == self->_uistate.end())
                state = self->_uistate.insert(command, ZTHostAPIButtonState(command));
            if (state->update(result))
                self->_observers.send(&ZTHostAPIObserving::WebButtonState::notifiedOfWebButtonState,
                    self.data(), *state);
        });
}

const ZTHostAPIButtonState *ZTHostAPI::buttonState(const QString &command) const
{
    const auto state = _uistate.constFind(command);
    return state == _uistate.cend() ? nullptr : &state.value();
}

// Zoom ------------------------------------------------------------------------------

float ZTHostAPI::zoomFactor()
{
    // Zero or less means that no zoom has been set yet, and reading it settles the value at 1. The
    // zoom steps start from here for that reason.
    if (_zoomValue <= 0)
        _zoomValue = 1;
    return _zoomValue;
}

void ZTHostAPI::setZoomFactor(float factor)
{
    // Stores the factor and tells the owner, but sends nothing to the page and does not clamp. The
    // zoom commands below work the other way round: they send to the page and notify no observer.
    _zoomValue = factor;
    _observers.send(&ZTHostAPIObserving::ZoomFactor::notifiedOfZoomFactor, this, factor);
}

void ZTHostAPI::sendZoom(float smallest, float largest)
{
    // The factors as the page would write them, not their nearest floats.
    auto rounded = [](float factor) { return std::round(double(factor) * 1e4) / 1e4; };
    // A zoom asked for before the page is ready is dropped, not queued, so an owner that wants a
    // starting zoom sends it on hearing that the view is ready.
    if (_viewReady)
        jsEval(jsCall(QStringLiteral("window.FitAll"), { rounded(smallest), rounded(largest) }));
}

void ZTHostAPI::zoomToFit()
{
    // Passing two different bounds leaves the page the whole range to fit into, while zoomTo and
    // the steps pass the same factor twice to pin it.
    sendZoom(minimumZoom, maximumZoom);
}

void ZTHostAPI::zoomTo(float factor)
{
    // Only the request goes out; _zoomValue is not changed here and follows when setZoomFactor is
    // called.
    factor = std::clamp(factor, minimumZoom, maximumZoom);
    sendZoom(factor, factor);
}

void ZTHostAPI::zoomIn()
{
    // The new value is stored at once, so repeated steps add up without waiting for the page, even
    // when it is not ready and nothing is sent. Steps stop at the limits: from 3.9 the next one
    // would be 4.1 and becomes 4.0.
    _zoomValue = std::clamp(zoomFactor() + zoomStep, minimumZoom, maximumZoom);
    sendZoom(_zoomValue, _zoomValue);
}

void ZTHostAPI::zoomOut()
{
    _zoomValue = std::clamp(zoomFactor() - zoomStep, minimumZoom, maximumZoom);
    sendZoom(_zoomValue, _zoomValue);
}

// Data store and resources -----------------------------------------------------------

QVariant ZTHostAPI::dataForKey(const QString &key)
{
    // Values are stored as they came and turned into text only on reading: strings pass unchanged
    // and other types go through PMProperty's description. An unknown key also answers with a
    // string, not with an invalid value.
    const QVariant value = _data.value(key);
    if (!value.isValid())
        return QString(QLatin1String(""));
    return value.typeId() == QMetaType::QString ? value
                                                : QVariant(PMProperty::valueDescription(value));
}

void ZTHostAPI::setDataForKey(const QVariant &value, const QString &key)
{
    ZT_ASSERT_PARAM(!key.isNull());
    // Storing an invalid or null value deletes the key, which is how a page clears an entry.
    if (!value.isValid() || value.isNull())
        _data.remove(key);
    else
        _data.insert(key, value);
}

QByteArray ZTHostAPI::dataForUrl(const QUrl &url, QString &mimeType)
{
    // Empty bytes mean that there is nothing to serve: no document, an unknown path, an unknown id
    // or a node that is not a picture. mimeType is written only when a picture is returned.
    if (!_documentNode)
        return {};
    const QUrlQuery query(url);
    const QString path = url.path();
    QImage image;
    if (path == QLatin1String("/icon/get")) {
        const QString icon = query.queryItemValue(QStringLiteral("icon"), QUrl::FullyDecoded);
        if (!icon.isEmpty())
            image = _documentNode->iconImageForId(icon);
    } else if (path == QLatin1String("/content/GetImage")) {
        auto *picture = qobject_cast<KPPictureNode *>(_documentNode->nodeForId(
            query.queryItemValue(QStringLiteral("path"), QUrl::FullyDecoded)));
        if (picture)
            image = picture->image();
        if (!image.isNull()) {
            // An absent limit defaults to 2048, while an explicit 0 or a text that is no number
            // parses to 0 and lifts the bound. A 4096x1024 picture asked for without limits is
            // served as 2048x512.
            auto limit = [&query](const char *key) {
                const QString text = query.queryItemValue(QLatin1String(key));
                return text.isNull() ? qint64(2048) : text.toLongLong();
            };
            const QSize size
                = boundedPictureSize(image.size(), limit("maxwidth"), limit("maxheight"));
            // The size already has the right proportions, so the scaler is told to ignore them. A
            // size with a side truncated to 0 is not used, and the picture is sent unscaled.
            if (size != image.size() && !size.isEmpty())
                image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
    }
    if (image.isNull())
        return {};
    mimeType = QStringLiteral("image/png");
    return ConvenientSaving::PNGRepresentation(image);
}

// Environment -------------------------------------------------------------------------

QVariantMap ZTHostAPI::settings() const
{
    const QLocale locale;
    const Qt::DayOfWeek firstDay = locale.firstDayOfWeek();
    // Qt counts Monday as 1 to Sunday as 7, and the remainder by 7 turns Sunday into 0 and keeps
    // the other days. The formats and separators fall back to fixed texts when the locale gives an
    // empty one.
    const QVariantMap time {
        { QStringLiteral("firstDayOfWeek"), int(firstDay) % 7 },
        { QStringLiteral("shortDateFormat"),
            orFallback(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dd-MM-yyyy")) },
        { QStringLiteral("longDateFormat"),
            orFallback(locale.dateFormat(QLocale::LongFormat), QStringLiteral("d. MMMM yyyy")) },
        { QStringLiteral("shortTimeFormat"),
            orFallback(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("HH:mm")) },
        { QStringLiteral("longTimeFormat"),
            orFallback(locale.timeFormat(QLocale::LongFormat), QStringLiteral("HH:mm:ss")) },
        // The two names are the pages' own; the first carries the decimal mark.
        { QStringLiteral("thousandSeperator"),
            orFallback(locale.decimalPoint(), QStringLiteral(".")) },
        { QStringLiteral("millionSeperator"),
            orFallback(locale.groupSeparator(), QStringLiteral(",")) },
    };
    const platform::Bundle &bundle = platform::Bundle::main();
    const QVariantMap app {
        { QStringLiteral("theme"), hostTheme() },
        { QStringLiteral("language"), ZTWebViewHost::language() },
        { QStringLiteral("serverurl"),
            QStringLiteral("zthost://%1")
                .arg(_documentNode ? _documentNode->uniqueId() : QStringLiteral("app")) },
        { QStringLiteral("dialogsurl"), dialogsAddress() },
        { QStringLiteral("platform"), QStringLiteral("linux") },
        { QStringLiteral("buildnumber"),
            QStringLiteral("%1.%2").arg(
                bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleShortVersionString"))
                    .toString(),
                bundle.objectForInfoDictionaryKey(QStringLiteral("CFBundleVersion")).toString()) },
    };
    return { { QStringLiteral("recordCom"), 0 }, { QStringLiteral("time"), time },
        { QStringLiteral("app"), app } };
}

QWidget *ZTHostAPI::documentWindow() const
{
    // The page sits in its document's window, or in a window of its own.
    QWidget *page = host() ? host()->pageWidget() : nullptr;
    return page ? page->window() : nullptr;
}

QVariantMap ZTHostAPI::accountInfo()
{
    // With no online service or no account record, an empty record stands in, so the page finds
    // the same keys in the same shape whether or not someone is signed in.
    const KPOnlineService *online = KPOnlineService::shared();
    const KPOnlineAccountRecord account
        = online ? online->info().value_or(KPOnlineAccountRecord()) : KPOnlineAccountRecord();
    // Empty texts become null, so a page can tell a missing value from a real one. This covers the
    // expiry too, as an invalid date formats to an empty string.
    const auto text = [](const QString &value) {
        return value.isEmpty() ? QVariant::fromValue(nullptr) : QVariant(value);
    };
    const auto flag = [](bool on) { return on ? 1 : 0; };
    // The access token stays with the online layer: the hosts that call the
    // services (research, assistant, task sync) send it themselves, and a
    // page's scripts, whatever they load, never hold it.
    return {
        { QStringLiteral("accountUrl"), text(account.serverBaseUrl) },
        { QStringLiteral("taskApiUrl"), text(account.researchApiUrl) },
        { QStringLiteral("researchApiUrl"), text(account.researchApiUrl) },
        { QStringLiteral("aiProxyUrl"), text(account.zentalyAiApiUrl) },
        { QStringLiteral("user"),
            QVariantMap { { QStringLiteral("id"), text(account.userId) },
                { QStringLiteral("name"), text(account.userName) },
                { QStringLiteral("email"), text(account.userEmail) } } },
        { QStringLiteral("customer"),
            QVariantMap { { QStringLiteral("id"), text(account.customerId) },
                { QStringLiteral("name"), text(account.customerName) } } },
        { QStringLiteral("auth"),
            QVariantMap { { QStringLiteral("token"), QVariant::fromValue(nullptr) },
                { QStringLiteral("expire"),
                    text(account.accessTokenExpireDate.toUTC().toString(Qt::ISODate)) } } },
        { QStringLiteral("aienabled"), flag(KPAssistantMenus::isAvailable()) },
        { QStringLiteral("tasksyncenabled"), flag(account.enableTaskSystem) },
        { QStringLiteral("zentalydriveenabled"), flag(account.enableZentalyDrive) },
        { QStringLiteral("publicmapsenabled"), flag(account.enablePublicMaps) },
    };
}

QVariant ZTHostAPI::showMessageBox(ZTHostMsg &msg)
{
    platform::AlertRequest request;
    request.messageText = msg.stringArg(QStringLiteral("title"));
    request.informativeText = msg.stringArg(QStringLiteral("content"));
    const QString icon = msg.stringArg(QStringLiteral("icon"));
    if (icon == QLatin1String("info") || icon == QLatin1String("question"))
        request.style = platform::AlertRequest::Style::Informational;
    else if (icon == QLatin1String("error"))
        request.style = platform::AlertRequest::Style::Critical;
    const QString type = msg.stringArg(QStringLiteral("type"));
    const platform::Bundle &bundle = platform::Bundle::main();
    QStringList words;
    // Each button's number is its position in the request, and words grows in step with it, so the
    // index the sheet returns picks the page's word directly. For "yesno" the words are "yes" and
    // "no", and index 1 answers "no". The titles are localized, the words are not.
    auto button = [&](const char *title, const char *word) {
        request.buttons << platform::AlertRequest::Button {
            bundle.localizedString(QLatin1String(title)), long(request.buttons.size())
        };
        words << QLatin1String(word);
    };
    if (type == QLatin1String("ok")) {
        button("OK", "ok");
    } else if (type == QLatin1String("yesno")) {
        button("Yes", "yes");
        button("No", "no");
    } else if (type == QLatin1String("okcancel")) {
        button("OK", "ok");
        button("Cancel", "cancel");
    }
    // A sheet on the page's window, begun on the next turn of the loop, not
    // inside the page's message delivery; the call is answered when it ends.
    msg.setAsyncMsg(true);
    // The shared pointer keeps the message alive until the sheet ends, long after this call has
    // returned. An index outside the word list, which includes every index when the type is
    // unknown and no buttons were added, is answered "ok".
    const ZTHostMsgPtr pending = msg.shared();
    platform::RunLoop::main().perform(
        this, QStringLiteral("showMessageBox"),
        [this, pending, request, words] {
            platform::AlertPresenter::runSheet(
                request, documentWindow(), [pending, words](long index) {
                    pending->setResult(index >= 0 && index < words.size() ? words.at(index)
                                                                          : QStringLiteral("ok"));
                    pending->sendReply();
                });
        },
        0, msg.messageId());
    return {};
}

void ZTHostAPI::showContextMenu(QPointF point)
{
    if (!_layoutContext)
        return;
    // The map's own context menu for the selection, at the page's point.
    QWidget *widget = host() ? host()->pageWidget() : nullptr;
    const QPointF global = widget ? QPointF(widget->mapToGlobal(point)) : point;
    // The menu tool expects a mouse event, so a right-button press is made up at the page's point,
    // with both its local and its global position. It lives on the stack and is valid only during
    // the activation call.
    QMouseEvent event(
        QEvent::MouseButtonPress, point, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    KPToolManager::sharedManager().activateToolNamed(QStringLiteral("KPContextMenuTool"),
        KPTool::Object(_layoutContext->selection()->lastNode()), _layoutContext.data(), &event);
}

void ZTHostAPI::bindEnvironmentFunctions()
{
    bindFunction(QStringLiteral("viewReady"), [this](ZTHostMsg &msg) {
        // The flag is set before anyone is notified, so an observer that zooms in response gets
        // past the check in sendZoom. The document's observers are then sent a layout
        // notification, though no layout ran here, and the owner hears of readiness after them.
        _viewReady = true;
        if (_documentNode && _layoutContext)
            _documentNode->observers()->send(
                &KPLayoutContextObserving::DidLayout::notifiedOfLayoutContextDidLayout,
                _layoutContext.data());
        _observers.send(&ZTHostAPIObserving::WebViewReady::notifiedOfWebViewReady, this,
            QVariantMap { { QStringLiteral("width"), msg.arg(QStringLiteral("width")) },
                { QStringLiteral("height"), msg.arg(QStringLiteral("height")) } });
        return QVariant();
    });
    bindFunction(
        QStringLiteral("getSettings"), [this](ZTHostMsg &) { return QVariant(settings()); });
    bindFunction(
        QStringLiteral("getAccountInfo"), [](ZTHostMsg &) { return QVariant(accountInfo()); });
    bindFunction(QStringLiteral("getIconPool"), [](ZTHostMsg &) { return QVariant(iconPool()); });
    bindFunction(QStringLiteral("setFeatures"), [](ZTHostMsg &) { return QVariant(true); });
    bindFunction(QStringLiteral("getData"),
        [this](ZTHostMsg &msg) { return dataForKey(msg.stringArg(QStringLiteral("name"))); });
    bindFunction(QStringLiteral("setData"), [this](ZTHostMsg &msg) {
        const QString name = msg.stringArg(QStringLiteral("name"));
        // Refused here with an error the page can see, since setDataForKey itself only asserts
        // that the key is not null.
        if (name.isEmpty()) {
            msg.setError(QStringLiteral("setData needs a name"));
            return QVariant();
        }
        setDataForKey(msg.arg(QStringLiteral("val")), name);
        return QVariant(true);
    });
    bindFunction(
        QStringLiteral("showMessageBox"), [this](ZTHostMsg &msg) { return showMessageBox(msg); });
    bindFunction(QStringLiteral("showContextMenu"), [this](ZTHostMsg &msg) {
        showContextMenu(QPointF(
            msg.arg(QStringLiteral("x")).toDouble(), msg.arg(QStringLiteral("y")).toDouble()));
        return QVariant(true);
    });
    for (const char *name : { "keyDown", "mouseDown" })
        bindFunction(QLatin1String(name), [](ZTHostMsg &) { return QVariant(false); });
    bindFunction(QStringLiteral("getAutocorrectWord"),
        [](ZTHostMsg &) { return QVariant(QString(QLatin1String(""))); });
    bindFunction(QStringLiteral("getPredictiveSuggestions"),
        [](ZTHostMsg &) { return QVariant(QVariantList()); });
    // These names are bound so that a page may call them, but the handlers do nothing and return
    // no value; a page calling "openUrl" or "downloadFile" opens or fetches nothing through them.
    for (const char *name : { "registerCommands", "makeModal", "FitAll", "OnSelectionChange",
             "updateAndGetPreviewImage", "uiReadyForPreview", "showContextMenuCustom",
             "triggerCommandUpdateUI", "getMenuStructure", "getObjectStructure", "triggerCommand",
             "deleteFile", "downloadFile", "openUrl" })
        bindFunction(QLatin1String(name), [](ZTHostMsg &) { return QVariant(); });
}
