#pragma once

#include <QString>

#include <functional>

class KPWindowController;
class QWidget;

// How a document window opens its bibliography windows (the sources and the
// citations), which live in a layer above it: through the openers of the
// current KPWindowServices; without them the window's bibliography commands
// are not offered. Main thread only.
class KPBibliographyOpening
{
public:
    static bool isInstalled();
    static void openSources(KPWindowController *controller);
    // The sources window begun on a new source: its kinds offered.
    static void openNewSource(KPWindowController *controller);
    // Without openers nothing opens, and `closed` runs at once.
    static void openCitations(KPWindowController *controller, const QString &target,
        const QString &citationId = {}, std::function<void()> closed = {});
    // False when nothing showed: no opener, no anchor or no controller.
    static bool showCitationsList(KPWindowController *controller, const QString &owner, QWidget *anchor);
};
