#pragma once

class KPWindowController;
class QObject;

// What a document window asks of the application's find panel, which lives
// in the inspector layer above the window: the window's find commands call
// through here to the handlers of the current KPWindowServices:
//
//     KPFindPanels::performFindPanelAction(controller, sender);   // tag 1 show, 2 next, 3 previous
//     action->setEnabled(KPFindPanels::validateFindPanelAction(controller, sender));
//
// Without handlers the commands do nothing and are disabled. Main thread only.
class KPFindPanels
{
public:
    static bool isInstalled();

    // The tag of the sender (its "tag" property) says what to do.
    static void performFindPanelAction(KPWindowController *controller, QObject *sender);
    static bool validateFindPanelAction(KPWindowController *controller, QObject *sender);
};
