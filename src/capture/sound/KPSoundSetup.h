#pragma once

struct KPWindowServices;

// Installs the sound layer at start-up: the speech engine of the read-aloud
// commands and the sound-note recorder of the document windows (through the
// window services).
namespace KPSoundSetup {

void install(KPWindowServices &services);

} // namespace KPSoundSetup
