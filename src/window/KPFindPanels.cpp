/*
 * Forwards the window's find commands to two handlers of the current window services, passing on
 * the sender's tag as the command. Validation answers false without its handler.
 */
#include "window/KPFindPanels.h"

#include "window/KPWindowServices.h"

#include <QObject>
#include <QVariant>

namespace findpanelsdetail {

int tagOfSender(const QObject *sender)
{
    // A null sender, a missing property or a value that is no number gives 0.
    return sender ? sender->property("tag").toInt() : 0;
}

} // namespace findpanelsdetail

bool KPFindPanels::isInstalled()
{
    return bool(KPWindowServices::current().performFindPanel);
}

void KPFindPanels::performFindPanelAction(KPWindowController *controller, QObject *sender)
{
    if (const auto &perform = KPWindowServices::current().performFindPanel)
        perform(controller, findpanelsdetail::tagOfSender(sender));
}

bool KPFindPanels::validateFindPanelAction(KPWindowController *controller, QObject *sender)
{
    const auto &validate = KPWindowServices::current().validateFindPanel;
    return validate && validate(controller, findpanelsdetail::tagOfSender(sender));
}
