#pragma once

#include <QUrl>
#include <memory>

class KPOnline;
class KPProtectedStore;

// Installs the online services for the program's run: the account
// connection (the shell's online service and the tasks' account) with its
// login window, and restores the connection once. Made in main() after the
// protected store and before the first window; its end uninstalls them.
class KPOnlineSetup
{
public:
    explicit KPOnlineSetup(KPProtectedStore *store);
    ~KPOnlineSetup();
    KPOnlineSetup(const KPOnlineSetup &) = delete;
    KPOnlineSetup &operator=(const KPOnlineSetup &) = delete;

    KPOnline &online() { return *_online; }

    // A sign-in callback address from the browser (a later start hands it
    // over); one the pending sign-in does not take is reported to the user.
    void handleCallback(const QUrl &address);

private:
    std::unique_ptr<KPOnline> _online;
};
