#pragma once

#include <functional>

class KPWindowController;

// How a document window opens the sound-note recorder, which lives in the
// sound layer above it. That layer installs the opener at start-up; until
// then the window's "addSoundNote" command does nothing.
//
//     KPSoundNoteOpening::setOpener([](KPWindowController *controller) { ... });
//     KPSoundNoteOpening::open(controller);
//
// Main thread only.
class KPSoundNoteOpening
{
public:
    using Opener = std::function<void(KPWindowController *controller)>;
    // An empty opener removes it.
    static void setOpener(Opener opener);
    static bool isInstalled();
    // Opens the recorder for the window; nothing without an opener.
    static void open(KPWindowController *controller);
};
