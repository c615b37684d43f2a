/*
 * Holds the account pointer in a function-local static that info() reads and install() overwrites;
 * a later install replaces the earlier one without deleting it.
 */
#include "scheduling/KPOnlineAccount.h"

namespace {
namespace onlineaccountdetail {

    KPOnlineAccount *&installed()
    {
        static KPOnlineAccount *account = nullptr;
        return account;
    }

} // namespace onlineaccountdetail
} // namespace

KPOnlineAccount *KPOnlineAccount::info()
{
    return onlineaccountdetail::installed();
}

void KPOnlineAccount::install(KPOnlineAccount *account)
{
    onlineaccountdetail::installed() = account;
}
