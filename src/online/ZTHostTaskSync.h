#pragma once

#include "model/KPTaskSyncSupport.h"
#include "webhost/ZTWebViewHost.h"
#include "widgets/KPOwnedWidget.h"

#include <QDialog>

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>

class KPDocumentNode;
class KPAccount;
class QNetworkReply;

// A project document's link to the account's task service: the host side
// of the hidden task-sync page. The page works through host events and the
// data keys below; this object keeps the document's part of the exchange
// (which tasks are marked, what the page reported) and answers the page.
//
// connect() loads the "tasksync" page of the verified bundle into a web
// view no window shows; the page asks for room ("Resize") when it has
// something to tell, and the view then shows in a panel until "endmodal".
// The page reaches the task service only through taskRequest(), which goes
// to the account's task API origin and nowhere else. Until a page is
// attached (connect or setPage) the events go nowhere and their
// completions report failure, so nothing in the document changes.
// Main thread only.
class ZTHostTaskSync : public QObject, public KPTaskSyncSupport::TaskSync
{
    Q_OBJECT

public:
    // Sends a host event to the page; the completion (when given) tells
    // whether the page's handling succeeded.
    using PageEvent = std::function<void(const QString &event, std::function<void(bool ok)> completion)>;

    explicit ZTHostTaskSync(KPDocumentNode *document);
    ~ZTHostTaskSync() override;

    void setPage(PageEvent page) { _page = std::move(page); }
    // Loads the page into a hidden web view; false when there is no page to
    // load (no task service, or no verified copy of the page).
    bool connect();
    ZTWebViewHost *host() const { return _host; }

    // The verified "tasksync" page (a developer's loopback "tasksync_url"
    // in developer mode); empty while the task service is not configured.
    QUrl URL() const;
    // The task system window's page ("tasksbackstage", or the developer's
    // loopback "tasksystem_url"); empty while not configured.
    static QUrl manageTasksURL();
    static QString taskApiURL();

    // The panel the page shows in, from its first "Resize" to "endmodal".
    QDialog *panel() const { return _panel; }
    // "Resize" text: two whole numbers separated by ","; else 400 by 200.
    static QSize panelSize(const QString &text);

    // A request of the page to the task service: `path` is taken relative
    // to the task API root and must stay under it. The completion gets
    // the status and the JSON answer, or an error text.
    using TaskReply = std::function<void(int status, const QJsonValue &body, const QString &error)>;
    static QNetworkReply *taskRequest(const QString &method, const QString &path, const QJsonValue &body,
        QObject *context, TaskReply completion);
    // The marked tasks of the document: each {"oid", "title"}.
    QVariantList markedTasks() const;

    QString dataForKey(const QString &key) const;
    void setData(const QString &key, const QString &value);

    // "tasksync": only with tasks marked for the task system; else the
    // user is told how to mark them and nothing is sent.
    void syncAll();
    void syncIncoming();
    void syncOutgoing();
    void syncCancel();
    // "tasksyncclear": the marks of the branches there are now go only
    // once the page reports success.
    void syncDisable();

    // KPTaskSyncSupport::TaskSync
    void destroy() override;
    void run(Command command) override;

private:
    void send(const QString &event, std::function<void(bool)> completion = {});
    void showPanel(const QSize &size);
    void closePanel();
    // Takes the page's view out of the panel, so that the page outlives it.
    void keepPageView(const QObject *panel);

    QPointer<KPDocumentNode> _document;
    PageEvent _page;
    QVariantMap _data;
    QPointer<ZTWebViewHost> _host;
    // Over the active window, whose closing may end it first.
    KPOwnedWidget<QDialog> _panel;
};

// Offers task synchronisation to documents while the signed-in account has
// its task system on.
class KPOnlineTaskSyncSupport : public KPTaskSyncSupport
{
public:
    bool isTaskSyncAvailable() const override;
    std::unique_ptr<TaskSync> taskSyncForDocumentNode(KPDocumentNode *document) const override;
};
