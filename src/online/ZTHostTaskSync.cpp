/*
 * Links one document to the account's task service through a web page whose view sits in no window
 * until the page asks for room. Commands leave as named events through send(), which uses the
 * function connect() installs. The page answers by setting data keys: two of them open and close
 * the panel, two are stored and announced to the document. Its web requests pass through
 * taskRequest(), which checks path, method and sign-in before the access token is attached. The
 * panel only borrows the page's view, so the view has to come out before the panel is deleted.
 */
#include "online/ZTHostTaskSync.h"

#include "model/KPBranchNode.h"
#include "model/KPDocumentNode.h"
#include "model/KPTaskSupport.h"
#include "online/KPAccount.h"
#include "online/KPOnlineSettings.h"
#include "online/ZTAServer.h"
#include "online/ZTHostTaskSyncPage.h"
#include "platform/AlertPresenter.h"
#include "platform/UserDefaults.h"
#include "webhost/ZTWebView.h"
#include "webhost/ZTWebViewHost.h"

#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QLocale>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
namespace tasksyncdetail {

    // False when no task support is installed or the branch carries no task, so callers can pass
    // any branch of the document.
    bool isOnlineTask(KPBranchNode *branch)
    {
        const KPTaskSupport *tasks = KPTaskSupport::installed();
        return tasks && branch->taskNode() && tasks->isOnlineTask(branch->taskNode().get());
    }

    // What a task page's address carries besides the bundle's own items.
    QVariantMap pageParams()
    {
        const KPAccount *account = KPAccount::info();
        return { { QStringLiteral("rev"), account ? account->webRev : QString() } };
    }

    // A task page's address: a developer's loopback override, else the
    // verified bundle's page; none while the task service is unset.
    QUrl taskPageURL(const QString &view, const QString &overrideKey)
    {
        if (ZTHostTaskSync::taskApiURL().isEmpty())
            return {};
        QUrl address = KPOnlineSettings::developerOverride(overrideKey);
        if (address.isEmpty())
            return ZTWebViewHost::urlForView(view, pageParams());
        // setQuery replaces whatever query the override address had, so the items a page needs are
        // built again here in full.
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("platform"), QStringLiteral("linux"));
        query.addQueryItem(QStringLiteral("lan"), KPOnlineSettings::pageLanguage());
        query.addQueryItem(QStringLiteral("theme"), KPOnlineSettings::pageTheme());
        query.addQueryItem(QStringLiteral("rev"), pageParams().value(QStringLiteral("rev")).toString());
        address.setQuery(query);
        return address;
    }

    // Upper bound for one answer, 16,777,216 bytes; taskRequest aborts the reply as soon as the
    // reported progress exceeds it.
    constexpr qint64 MaxTaskReply = 16 * 1024 * 1024;

} // namespace tasksyncdetail
} // namespace

using namespace tasksyncdetail;

ZTHostTaskSync::ZTHostTaskSync(KPDocumentNode *document)
    : _document(document)
{
}

ZTHostTaskSync::~ZTHostTaskSync() { destroy(); }

// Ends the link in an order that tolerates calls coming back in: the page function goes first, so
// an event sent from here on reports failure, then the host, then the panel. A second call finds
// everything null and does nothing, which the destructor relies on after an explicit destroy().
void ZTHostTaskSync::destroy()
{
    _page = nullptr;
    // Possibly asked by the page itself: its host goes after the event.
    if (ZTWebViewHost *host = _host.data()) {
        // Cleared before host->destroy() so that anything it triggers already sees a link without
        // a host. It also means closePanel() below no longer moves the view out, since there is no
        // later run to keep it for.
        _host = nullptr;
        host->destroy();
        host->deleteLater();
    }
    closePanel();
}

QUrl ZTHostTaskSync::URL() const
{
    return taskPageURL(QStringLiteral("tasksync"), QStringLiteral("tasksync_url"));
}

QUrl ZTHostTaskSync::manageTasksURL()
{
    return taskPageURL(QStringLiteral("tasksbackstage"), QStringLiteral("tasksystem_url"));
}

QString ZTHostTaskSync::taskApiURL()
{
    const KPAccount *account = KPAccount::info();
    return account ? account->researchApiUrl : QString();
}

// Works once per link: a second call while a host exists returns false and leaves the loaded page
// alone. _host and _page are set only after load() succeeds, so a failed attempt leaves the link
// as it was and may be repeated.
bool ZTHostTaskSync::connect()
{
    if (_host || !_document)
        return false;
    const QUrl url = URL();
    if (url.isEmpty())
        return false;
    auto *handler = new ZTHostTaskSyncPage(this, QStringLiteral("TS"));
    handler->setDocumentNode(_document);
    auto *host = new ZTWebViewHost(handler, this);
    if (!host->load(url)) {
        host->destroy();
        host->deleteLater();
        return false;
    }
    _host = host;
    // The page function outlives neither check: it holds the handler weakly, and once the handler
    // is gone it answers each completion with false instead of calling into a deleted object.
    QPointer<ZTHostTaskSyncPage> page(handler);
    _page = [page](const QString &event, std::function<void(bool)> completion) {
        if (page)
            page->sendEvent(event, std::move(completion));
        else if (completion)
            completion(false);
    };
    return true;
}

// "800, 600" gives 800 by 600, because each part is trimmed. "50,9000" is brought into range as
// 100 by 4096. "800", "800,x" and "1,2,3" do not parse as two whole numbers and give 400 by 200.
QSize ZTHostTaskSync::panelSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    bool wide = false;
    bool high = false;
    const int width = parts.size() == 2 ? parts[0].trimmed().toInt(&wide) : 0;
    const int height = parts.size() == 2 ? parts[1].trimmed().toInt(&high) : 0;
    if (!wide || !high)
        return { 400, 200 };
    // A page cannot ask for a window larger than any screen or too small to close.
    return { std::clamp(width, 100, 4096), std::clamp(height, 60, 4096) };
}

// Builds the panel on the first request and shows the same one again on later ones. closePanel()
// gives the panel up, so the next request after "endmodal" builds a new one and its size counts
// again.
void ZTHostTaskSync::showPanel(const QSize &size)
{
    if (!_panel) {
        QWidget *view = _host ? _host->webView() : nullptr;
        if (_host)
            _host->view()->setBypassEscapeKey(true);
        auto *panel = new QDialog(QApplication::activeWindow());
        panel->setWindowModality(Qt::WindowModal);
        panel->setWindowTitle(tr("Task System"));
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
        if (view)
            layout->addWidget(view);
        // Its first size stays; later requests only show it again.
        panel->resize(size);
        // A window closing under the panel takes the panel with it, but not
        // the page, which the next run still talks to.
        QObject::connect(panel, &QObject::destroyed, this, [this](QObject *gone) { keepPageView(gone); });
        _panel.reset(panel);
    }
    // open() returns at once, unlike exec(), so the page's call that led here can finish while the
    // panel is up.
    if (!_panel->isVisible())
        _panel->open();
}

// Detaches the view only if it still sits in this very panel. When called from the destroyed
// signal the panel is already partly torn down, so its pointer is compared and never used
// otherwise; Qt deletes the children after that signal, which leaves time to take the view out.
void ZTHostTaskSync::keepPageView(const QObject *panel)
{
    QWidget *view = _host ? _host->pageWidget() : nullptr;
    if (view && view->parentWidget() == panel) {
        view->hide();
        view->setParent(nullptr);
    }
}

void ZTHostTaskSync::closePanel()
{
    // Released before done(), so a call that comes back here while the dialog finishes finds no
    // panel and returns.
    QDialog *panel = _panel.release();
    if (!panel)
        return;
    // The page stays loaded for the next run: its view leaves with the panel.
    keepPageView(panel);
    panel->done(QDialog::Rejected);
    panel->hide();
    // Deferred because "endmodal" comes from the page shown in this panel, whose event may still
    // be running.
    panel->deleteLater();
}

QVariantList ZTHostTaskSync::markedTasks() const
{
    QVariantList tasks;
    if (!_document)
        return tasks;
    for (KPBranchNode *branch : _document->allBranches()) {
        if (isOnlineTask(branch))
            tasks.append(QVariantMap { { QStringLiteral("oid"), branch->uniqueId() },
                { QStringLiteral("title"), branch->title() } });
    }
    return tasks;
}

// Returns the running reply, or null when the request is refused. A refusal still reaches the
// completion, with status 0 and a text, but from the event loop, so the completion does not run
// before this method has returned. The context bounds both routes: once it is deleted the
// completion is not called.
QNetworkReply *ZTHostTaskSync::taskRequest(
    const QString &method, const QString &path, const QJsonValue &body, QObject *context, TaskReply completion)
{
    auto fail = [context, completion](const QString &error) {
        QTimer::singleShot(0, context, [completion, error] { completion(0, {}, error); });
        return nullptr;
    };
    QString root = taskApiURL();
    if (root.isEmpty())
        return fail(KPOnlineSettings::notConfigured(tr("task service")));
    // Without the final slash, resolving would replace the root's last segment: "tasks" against
    // "/v1" gives "/tasks", against "/v1/" it gives "/v1/tasks".
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    const QUrl base(root, QUrl::StrictMode);
    const QUrl relative(path, QUrl::StrictMode);
    const QUrl target = base.resolved(relative);
    // Only a path under the task API root: no other host, no way up and out.
    const QStringList segments = relative.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    // The segments were decoded first, so "%2e%2e" is refused just like "..". "lists/7" passes,
    // while "/lists", "lists/../7" and anything with a scheme do not. The last two tests look at
    // the resolved address itself, so they hold whatever form the path had.
    if (!relative.isValid() || !relative.isRelative() || path.startsWith(QLatin1Char('/'))
        || segments.contains(QStringLiteral("..")) || segments.contains(QStringLiteral("."))
        || !KPOnlineSettings::sameOrigin(target, base) || !target.path().startsWith(base.path()))
        return fail(tr("A task page asked for an address outside the task service."));
    if (!KPOnlineSettings::mayCarrySecrets(base))
        return fail(tr("The task service must be reached over https."));
    // Upper case first, so "get" is accepted as GET; the comparison below is exact.
    const QByteArray verb = method.toUpper().toLatin1();
    if (verb != "GET" && verb != "POST" && verb != "PUT" && verb != "DELETE")
        return fail(tr("A task page asked for an unknown request method."));
    const KPAccount *account = KPAccount::info();
    if (!account || !account->isLoggedIn())
        return fail(tr("Sign in to synchronise tasks."));
    QNetworkRequest request(target);
    request.setRawHeader("Authorization", "Bearer " + account->accessToken.toUtf8());
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(60 * 1000);
    QByteArray payload;
    // A request without a body carries no content type.
    if (!body.isNull() && !body.isUndefined()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        payload = body.isObject() ? QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact)
            : body.isArray()      ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                  : QByteArray();
    }
    QNetworkReply *reply = ZTAServer::server().network()->sendCustomRequest(request, verb, payload);
    // QObject::connect is written out because this class's own connect() hides it.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > MaxTaskReply)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, context, [reply, completion] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // No HTTP status means no answer came at all, as on a refused connection or a timeout. An
        // answer such as 404 is not an error here: it goes on with its status and body, and the
        // caller judges it.
        if (!status) {
            completion(0, {}, reply->errorString());
            return;
        }
        const QByteArray bytes = reply->readAll();
        QJsonParseError parsed {};
        const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
        // An empty body, as with status 204, is accepted and becomes a null value; only text that
        // fails to parse is reported.
        if (!bytes.trimmed().isEmpty() && parsed.error != QJsonParseError::NoError) {
            completion(status, {}, tr("The task service answered with something other than JSON."));
            return;
        }
        const QJsonValue value = document.isObject() ? QJsonValue(document.object())
            : document.isArray()                     ? QJsonValue(document.array())
                                                     : QJsonValue();
        completion(status, value, {});
    });
    return reply;
}

// The API address is read from the account on each call, so it follows a change of account. Other
// keys give what setData stored, or an empty string if nothing was.
QString ZTHostTaskSync::dataForKey(const QString &key) const
{
    if (key == QLatin1String("taskapiurl"))
        return taskApiURL();
    return _data.value(key).toString();
}

// Handles the four keys a page may set; any other is ignored and not stored.
void ZTHostTaskSync::setData(const QString &key, const QString &value)
{
    if (key == QLatin1String("Resize")) {
        showPanel(panelSize(value));
        return;
    }
    if (key == QLatin1String("endmodal")) {
        closePanel();
        return;
    }
    const bool out = key == QLatin1String("TaskSyncOut");
    if (!out && key != QLatin1String("TaskSyncIn"))
        return;
    // Stored before the document is told, so whoever reacts to the notice can already read the new
    // value.
    _data.insert(key, value);
    if (_document)
        _document->notifyTaskSyncChange(out ? QStringLiteral("tasksyncout") : QStringLiteral("tasksyncin"));
}

// With no page attached the completion runs at once, inside this call, with false; callers must
// not count on it coming later.
void ZTHostTaskSync::send(const QString &event, std::function<void(bool)> completion)
{
    if (!_page) {
        if (completion)
            completion(false);
        return;
    }
    _page(event, std::move(completion));
}

void ZTHostTaskSync::syncAll()
{
    if (!_document)
        return;
    // The document's own switch is asked first; the branches are searched only if it says no, and
    // one marked task is enough.
    bool marked = _document->isTaskSyncEnabled(true);
    if (!marked) {
        for (KPBranchNode *branch : _document->allBranches()) {
            if (isOnlineTask(branch)) {
                marked = true;
                break;
            }
        }
    }
    if (marked) {
        send(QStringLiteral("tasksync"));
        return;
    }
    platform::AlertRequest request;
    request.style = platform::AlertRequest::Style::Informational;
    request.messageText = tr("The document does not have any tasks marked to be included in the Task System.");
    request.informativeText = tr("Please select the tasks you want to add to the Task System and check the 'Include in "
                                 "Task System' from the Task panel.");
    request.buttons = { { tr("OK"), 1 } };
    platform::AlertPresenter::run(request);
}

void ZTHostTaskSync::run(Command command)
{
    switch (command) {
    case Command::SyncAll:
        return syncAll();
    case Command::Incoming:
        return syncIncoming();
    case Command::Outgoing:
        return syncOutgoing();
    case Command::Disable:
        return syncDisable();
    }
}

void ZTHostTaskSync::syncIncoming() { send(QStringLiteral("tasksyncin")); }
void ZTHostTaskSync::syncOutgoing() { send(QStringLiteral("tasksyncout")); }
void ZTHostTaskSync::syncCancel() { send(QStringLiteral("cancel")); }

void ZTHostTaskSync::syncDisable()
{
    if (!_document)
        return;
    // The page answers later, and branches may be deleted by then. Weak pointers turn those into
    // null, which the loop skips, and a branch added in between is not in the list and keeps its
    // mark.
    QList<QPointer<KPBranchNode>> branches;
    for (KPBranchNode *branch : _document->allBranches())
        branches.append(branch);
    send(QStringLiteral("tasksyncclear"), [branches](bool ok) {
        const KPTaskSupport *tasks = KPTaskSupport::installed();
        if (!ok || !tasks)
            return;
        for (const QPointer<KPBranchNode> &branch : branches) {
            if (branch && branch->taskNode())
                tasks->setOnlineTask(branch->taskNode().get(), false);
        }
    });
}

bool KPOnlineTaskSyncSupport::isTaskSyncAvailable() const
{
    const KPAccount *account = KPAccount::info();
    return account && account->isTaskSyncAvailable();
}

// The result of connect() does not matter to the caller: without a page the link is still
// returned, and its events simply report failure.
std::unique_ptr<KPTaskSyncSupport::TaskSync> KPOnlineTaskSyncSupport::taskSyncForDocumentNode(KPDocumentNode *document) const
{
    auto sync = std::make_unique<ZTHostTaskSync>(document);
    sync->connect();
    return sync;
}
