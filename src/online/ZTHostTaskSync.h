#pragma once

#include "model/KPTaskSyncSupport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class KPDocumentNode;
class KPAccount;

// A project document's link to the account's task service: the host side
// of the hidden task-sync page. The page works through host events and the
// data keys below; this object keeps the document's part of the exchange
// (which tasks are marked, what the page reported) and answers the page.
//
// The page is the web host's to load; until one is attached (setPage) the
// events go nowhere and their completions report failure, so nothing in
// the document changes. Main thread only.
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

    // The page's address on the resource server; empty when not configured.
    QUrl URL() const;
    QString taskApiURL() const;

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

private:
    void send(const QString &event, std::function<void(bool)> completion = {});

    QPointer<KPDocumentNode> _document;
    PageEvent _page;
    QVariantMap _data;
};

// Offers task synchronisation to documents while the signed-in account has
// its task system on.
class KPOnlineTaskSyncSupport : public KPTaskSyncSupport
{
public:
    bool isTaskSyncAvailable() const override;
    std::unique_ptr<TaskSync> taskSyncForDocumentNode(KPDocumentNode *document) const override;
};
