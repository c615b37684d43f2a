#pragma once

class KPWindowController;

// How a document window opens the sound-note recorder, which lives in the
// sound layer above it: through the opener of the current KPWindowServices;
// without it the window's "addSoundNote" command does nothing. Main thread
// only.
class KPSoundNoteOpening
{
public:
    static bool isInstalled();
    // Opens the recorder for the window; nothing without an opener.
    static void open(KPWindowController *controller);
};
