#pragma once

class KPWindowController;

// How a document window opens its document's properties sheet and the
// warnings panel, which live in the inspector layer above it: through the
// openers of the current KPWindowServices; without them the window's
// "Document Properties..." and "Document Warnings" commands are not offered.
// Main thread only.
class KPDocumentSheetOpening
{
public:
    static bool isInstalled();
    // Nothing without openers.
    static void openSettings(KPWindowController *controller);
    static void openWarnings(KPWindowController *controller);
};
