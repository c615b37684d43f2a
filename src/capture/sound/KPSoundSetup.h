#pragma once

// Installs the sound layer at start-up: the speech engine of the read-aloud
// commands and the sound-note recorder of the document windows.
namespace KPSoundSetup {

void install();

} // namespace KPSoundSetup
