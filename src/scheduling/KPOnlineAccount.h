#pragma once

#include <QString>

// What tasks ask of the signed-in online account: whether its task
// synchronisation is on and who the user is. The online services install
// their account at start-up; without one the task system counts as off.
//
//     if (KPOnlineAccount *account = KPOnlineAccount::info(); account &&
//     account->enableTaskSystem())
//         ...
class KPOnlineAccount
{
public:
    virtual ~KPOnlineAccount() = default;

    virtual bool enableTaskSystem() const = 0;
    virtual QString userName() const = 0;
    virtual QString userEmail() const = 0;

    // The installed account; none until the online services install one.
    static KPOnlineAccount *info();
    // Not owned; none removes it.
    static void install(KPOnlineAccount *account);
};
