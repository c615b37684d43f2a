#pragma once

#include <QUrl>
#include <memory>

class KPOnline;
class KPProtectedStore;
struct KPWindowServices;

// Installs the online services for the program's run: the account
// connection (the shell's online service and the tasks' account) with its
// login window, the assistant and the task system in the window services,
// and restores the connection once. Made by the program after the protected
// store and before the first window; its end uninstalls them (the services
// outlive it).
class KPOnlineSetup
{
public:
    KPOnlineSetup(KPProtectedStore *store, KPWindowServices &services);
    ~KPOnlineSetup();
    KPOnlineSetup(const KPOnlineSetup &) = delete;
    KPOnlineSetup &operator=(const KPOnlineSetup &) = delete;

    KPOnline &online() { return *_online; }

    // A sign-in callback address from the browser (a later start hands it
    // over); one the pending sign-in does not take is reported to the user.
    void handleCallback(const QUrl &address);

private:
    std::unique_ptr<KPOnline> _online;
    KPWindowServices &_services;
};
