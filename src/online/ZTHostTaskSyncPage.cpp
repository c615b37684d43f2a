/*
 * Connects the task pages to a ZTHostTaskSync and runs the window that shows the task management
 * page. Page calls for data, marked tasks and web requests are passed on to the sync object, which
 * is held weakly and may be gone. In the other direction sendEvent() holds events back until
 * navigation is complete, and didFinishNavigation() then sends them in order. The window creates
 * its host and sync object together when shown and drops both when closed.
 */
#include "online/ZTHostTaskSyncPage.h"

#include "foundation/QNLogger.h"
#include "online/ZTHostTaskSync.h"
#include "webhost/ZTWebViewHost.h"

#include <QCloseEvent>
#include <QJsonValue>
#include <QVBoxLayout>

ZTHostTaskSyncPage::ZTHostTaskSyncPage(ZTHostTaskSync *sync, const QString &name)
    : _sync(sync)
{
    setName(name);
    bindFunction(QStringLiteral("getMarkedTasks"),
        [this](ZTHostMsg &) { return QVariant(_sync ? _sync->markedTasks() : QVariantList()); });
    bindFunction(QStringLiteral("taskRequest"), [this](ZTHostMsg &msg) {
            // The answer comes after this function has returned, so the message is marked
            // asynchronous and a shared pointer keeps it alive until sendReply(). An HTTP failure
            // is still a result for the page, for example status 404 with its body; setError is
            // used only when there is an error text.
            msg.setAsyncMsg(true);
            ZTHostMsgPtr pending = msg.shared();
            ZTHostTaskSync::taskRequest(msg.stringArg(QStringLiteral("method")), msg.stringArg(QStringLiteral("path")),
                QJsonValue::fromVariant(msg.arg(QStringLiteral("body"))), this,
                [pending](int status, const QJsonValue &body, const QString &error) {
                    if (error.isEmpty())
                        pending->setResult(QVariantMap { { QStringLiteral("status"), status },
                            { QStringLiteral("body"), body.toVariant() } });
                    else
                        pending->setError(error);
                    pending->sendReply();
                });
            return QVariant();
        });
}

void ZTHostTaskSyncPage::attachToHost(ZTHostPage *host)
{
    ZTHostAPI::attachToHost(host);
    setLog(QNLogger::logger(QStringLiteral("tasksync")));
}

QVariant ZTHostTaskSyncPage::dataForKey(const QString &key)
{
    return _sync ? _sync->dataForKey(key) : QString();
}

void ZTHostTaskSyncPage::setDataForKey(const QVariant &value, const QString &key)
{
    if (_sync)
        _sync->setData(key, value.toString());
}

void ZTHostTaskSyncPage::didFinishNavigation()
{
    ZTHostAPI::didFinishNavigation();
    // The list is emptied before the first event goes out, so an event queued during the loop
    // lands in a fresh list and does not disturb the iteration.
    for (Pending &pending : std::exchange(_pending, {}))
        sendEvent(pending.event, std::move(pending.completion));
}

// Picks one of three routes once the page is loaded: the in and out events go asynchronously, an
// event without a completion goes plainly, and one with a completion is evaluated as a script
// whose value is the answer. Without a host nothing is queued, as no navigation would ever release
// it.
void ZTHostTaskSyncPage::sendEvent(const QString &event, std::function<void(bool)> completion)
{
    if (!navigationComplete() && host()) {
        // A command given while the page loads; a repeat of it adds nothing.
        const bool queued = std::any_of(_pending.cbegin(), _pending.cend(),
            [&event](const Pending &pending) { return pending.event == event; });
        // Only the first of two equal events stays queued. The second one's completion gets false
        // at once, while the first keeps its own and hears the real outcome.
        if (!queued)
            _pending.append({ event, std::move(completion) });
        else if (completion)
            completion(false);
        return;
    }
    if (event == QLatin1String("tasksyncin") || event == QLatin1String("tasksyncout")) {
        hostEventAsync(event, QString(), {});
        // Here the completion tells only that a host is attached, not what the page did with the
        // event.
        if (completion)
            completion(host() != nullptr);
        return;
    }
    if (!completion) {
        hostEvent(event, QString());
        return;
    }
    if (!host()) {
        completion(false);
        return;
    }
    // The evaluation itself tells: a listener that throws or answers false
    // has not taken the event.
    const QString script = QStringLiteral("(function(){try{return window.hostEvent(%1,\"\")!==false;}"
                                          "catch(e){return false;}})();")
                               .arg(jsLiteral(event));
    // A listener that returns nothing counts as having taken the event, since undefined is not
    // false. A page without window.hostEvent makes the call throw, which gives false.
    jsEval(script, [completion](const QVariant &result, const QString &failure) {
        completion(failure.isEmpty() && result.toBool());
    });
}

ZTTasksBackstagePanel &ZTTasksBackstagePanel::shared()
{
    static QPointer<ZTTasksBackstagePanel> panel;
    if (!panel) {
        panel = new ZTTasksBackstagePanel;
        // Closing must only hide this window, because the same object is handed out again on the
        // next call.
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->setWindowTitle(tr("Task System"));
        panel->resize(900, 640);
        auto *layout = new QVBoxLayout(panel);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    return *panel;
}

bool ZTTasksBackstagePanel::showWindow()
{
    // A set _host means a loaded page, so a second call just brings the window forward. It is
    // assigned only after load() succeeds; a failed load drops the host and sync object and the
    // next call starts afresh.
    if (!_host) {
        const QUrl url = ZTHostTaskSync::manageTasksURL();
        if (url.isEmpty())
            return false;
        // No document belongs to this window, so its list of marked tasks is empty, while task
        // requests, which need none, still work.
        _sync = new ZTHostTaskSync(nullptr);
        _sync->setParent(this);
        auto *host = new ZTWebViewHost(new ZTHostTaskSyncPage(_sync, QStringLiteral("OT")), this);
        if (!host->load(url)) {
            host->destroy();
            host->deleteLater();
            std::exchange(_sync, nullptr)->deleteLater();
            return false;
        }
        _host = host;
        layout()->addWidget(host->webView());
    }
    show();
    raise();
    activateWindow();
    return true;
}

void ZTTasksBackstagePanel::dismiss()
{
    // Called from the window's close, which a page of the host may have
    // asked for: everything of the page goes after the event.
    if (ZTWebViewHost *host = _host.data()) {
        _host = nullptr;
        host->destroy();
        host->deleteLater();
    }
    // Repeated calls are harmless, as both pointers are null after the first.
    if (_sync)
        std::exchange(_sync, nullptr)->deleteLater();
}

void ZTTasksBackstagePanel::closeEvent(QCloseEvent *event)
{
    dismiss();
    QWidget::closeEvent(event);
}
