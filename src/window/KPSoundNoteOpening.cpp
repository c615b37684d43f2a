#include "window/KPSoundNoteOpening.h"

namespace soundnoteopeningdetail {

KPSoundNoteOpening::Opener &opener()
{
    static KPSoundNoteOpening::Opener installed;
    return installed;
}

} // namespace soundnoteopeningdetail

void KPSoundNoteOpening::setOpener(Opener opener)
{
    soundnoteopeningdetail::opener() = std::move(opener);
}

bool KPSoundNoteOpening::isInstalled()
{
    return bool(soundnoteopeningdetail::opener());
}

void KPSoundNoteOpening::open(KPWindowController *controller)
{
    if (controller && isInstalled())
        soundnoteopeningdetail::opener()(controller);
}
