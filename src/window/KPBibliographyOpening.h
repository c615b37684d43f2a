#pragma once

#include <QString>

#include <functional>

class KPWindowController;
class QWidget;

// How a document window opens its bibliography windows (the sources and the
// citations), which live in a layer above it. That layer installs the openers
// at start-up; until then the window's bibliography commands are not offered.
// Main thread only.
class KPBibliographyOpening
{
public:
    using SourcesOpener = std::function<void(KPWindowController *controller)>;
    // The target is the unique id of the object whose citations are shown;
    // the citation of `citationId` (none when empty) is selected as the
    // window opens, and `closed`, when given, runs once when it goes away.
    using CitationsOpener = std::function<void(KPWindowController *controller,
        const QString &target, const QString &citationId, std::function<void()> closed)>;
    // Shows the citations of the owner (a unique id) in a small list beside
    // the anchor, which keeps it.
    using CitationsListOpener = std::function<void(KPWindowController *controller,
        const QString &owner, QWidget *anchor)>;
    // Empty openers remove them.
    static void install(SourcesOpener sources, CitationsOpener citations);
    static void installCitationsList(CitationsListOpener list);
    static bool isInstalled();
    static void openSources(KPWindowController *controller);
    // Without openers nothing opens, and `closed` runs at once.
    static void openCitations(KPWindowController *controller, const QString &target,
        const QString &citationId = {}, std::function<void()> closed = {});
    // False when nothing showed: no opener, no anchor or no controller.
    static bool showCitationsList(KPWindowController *controller, const QString &owner, QWidget *anchor);
};
