#pragma once

class KPWindowController;

// How a document window shows its filter pane, which lives in the inspector
// layer above it: through the opener of the current KPWindowServices;
// without it the window's "Manage Filters..." command is not offered.
// Main thread only.
class KPFilterPaneOpening
{
public:
    static bool isInstalled();
    // Shows the window's filter pane; nothing without an opener.
    static void open(KPWindowController *controller);
};
