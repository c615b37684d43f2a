/*
 * Both calls go through the current window services, and open() passes on only a non-null window
 * with an opener present.
 */
#include "window/KPSoundNoteOpening.h"

#include "window/KPWindowServices.h"

bool KPSoundNoteOpening::isInstalled()
{
    return bool(KPWindowServices::current().openSoundNote);
}

void KPSoundNoteOpening::open(KPWindowController *controller)
{
    if (controller && isInstalled())
        KPWindowServices::current().openSoundNote(controller);
}
