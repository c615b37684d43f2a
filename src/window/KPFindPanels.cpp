#include "window/KPFindPanels.h"

#include <QObject>
#include <QVariant>

namespace findpanelsdetail {

struct Handlers
{
    KPFindPanels::Perform perform;
    KPFindPanels::Validate validate;
};

Handlers &handlers()
{
    static Handlers installed;
    return installed;
}

int tagOfSender(const QObject *sender)
{
    return sender ? sender->property("tag").toInt() : 0;
}

} // namespace findpanelsdetail

void KPFindPanels::install(Perform perform, Validate validate)
{
    findpanelsdetail::handlers() = { std::move(perform), std::move(validate) };
}

bool KPFindPanels::isInstalled()
{
    return bool(findpanelsdetail::handlers().perform);
}

void KPFindPanels::performFindPanelAction(KPWindowController *controller, QObject *sender)
{
    if (const auto &perform = findpanelsdetail::handlers().perform)
        perform(controller, findpanelsdetail::tagOfSender(sender));
}

bool KPFindPanels::validateFindPanelAction(KPWindowController *controller, QObject *sender)
{
    const auto &validate = findpanelsdetail::handlers().validate;
    return validate && validate(controller, findpanelsdetail::tagOfSender(sender));
}
