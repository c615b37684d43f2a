#pragma once

#include <functional>

class KPWindowController;

// How a document window shows its filter pane, which lives in the inspector
// layer above it. That layer installs the opener at start-up; until then
// the window's "Manage Filters..." command is not offered:
//
//     KPFilterPaneOpening::setOpener([](KPWindowController *controller) { ... });
//     KPFilterPaneOpening::open(controller);
//
// Main thread only.
class KPFilterPaneOpening
{
public:
    using Opener = std::function<void(KPWindowController *controller)>;
    // An empty opener removes it.
    static void setOpener(Opener opener);
    static bool isInstalled();
    // Shows the window's filter pane; nothing without an opener.
    static void open(KPWindowController *controller);
};
