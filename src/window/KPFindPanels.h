#pragma once

#include <functional>

class KPWindowController;
class QObject;

// What a document window asks of the application's find panel, which lives
// in the inspector layer above the window: that layer installs the handlers
// at start-up, and the window's find commands call through here:
//
//     KPFindPanels::performFindPanelAction(controller, sender);   // tag 1 show, 2 next, 3 previous
//     action->setEnabled(KPFindPanels::validateFindPanelAction(controller, sender));
//
// Without handlers the commands do nothing and are disabled. Main thread only.
class KPFindPanels
{
public:
    // The tag of the sender (its "tag" property) says what to do.
    using Perform = std::function<void(KPWindowController *controller, int tag)>;
    using Validate = std::function<bool(KPWindowController *controller, int tag)>;

    static void install(Perform perform, Validate validate);
    static bool isInstalled();

    static void performFindPanelAction(KPWindowController *controller, QObject *sender);
    static bool validateFindPanelAction(KPWindowController *controller, QObject *sender);
};
