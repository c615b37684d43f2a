#pragma once

#include <QString>

class KPWindowController;

// Opens the project information sheet of a document window at a section
// ("GEN", "RES" or "CAL"). The sheet belongs to a higher layer, reached
// through the opener of the current KPWindowServices; without it the
// window's project commands stay disabled. Main thread only.
namespace KPProjectSheetOpening {

bool isInstalled();
// False when no opener is there.
bool open(KPWindowController &window, const QString &section);

} // namespace KPProjectSheetOpening
