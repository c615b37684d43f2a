#pragma once

#include <functional>

class KPWindowController;

// How a document window opens its document's properties sheet and the
// warnings panel, which live in the inspector layer above it. That layer
// installs the openers at start-up; until then the window's "Document
// Properties..." and "Document Warnings" commands are not offered:
//
//     KPDocumentSheetOpening::setOpeners(settings, warnings);
//     KPDocumentSheetOpening::openSettings(controller);
//
// Main thread only.
class KPDocumentSheetOpening
{
public:
    using Opener = std::function<void(KPWindowController *controller)>;
    // Empty openers remove them.
    static void setOpeners(Opener settings, Opener warnings);
    static bool isInstalled();
    // Nothing without openers.
    static void openSettings(KPWindowController *controller);
    static void openWarnings(KPWindowController *controller);
};
