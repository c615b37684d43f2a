#pragma once

#include "webhost/document/ZTHostAPI.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class ZTHostTaskSync;
class ZTWebViewHost;

// The bridge of the task pages: the document interface of the document
// being synchronised, the task-sync data keys of its ZTHostTaskSync, the
// document's marked tasks ("getMarkedTasks") and the one request the
// pages may make ("taskRequest", to the task API origin only). The
// document's page is named "TS", the task system window's "OT".
class ZTHostTaskSyncPage : public ZTHostAPI
{
    Q_OBJECT

public:
    ZTHostTaskSyncPage(ZTHostTaskSync *sync, const QString &name);

    void attachToHost(ZTHostPage *host) override;
    void didFinishNavigation() override;
    QVariant dataForKey(const QString &key) override;
    void setDataForKey(const QVariant &value, const QString &key) override;

    // Sends a host event. With a completion it reports whether the page took
    // it: its listener did not throw and did not answer false. Events sent
    // while the page is still loading go once it has loaded. The incoming
    // and outgoing events go even while plain events are disabled.
    void sendEvent(const QString &event, std::function<void(bool ok)> completion);

private:
    struct Pending
    {
        QString event;
        std::function<void(bool)> completion;
    };

    QPointer<ZTHostTaskSync> _sync;
    QList<Pending> _pending;
};

// The "Task System" window: the task service's own management page, loaded
// anew each time the window is shown after it was closed.
class ZTTasksBackstagePanel : public QWidget
{
    Q_OBJECT

public:
    static ZTTasksBackstagePanel &shared();

    // False when there is no page to show (no task service, no verified copy).
    bool showWindow();
    void dismiss();
    ZTWebViewHost *host() const { return _host; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    ZTHostTaskSync *_sync = nullptr;
    QPointer<ZTWebViewHost> _host;
};
