#pragma once

#include <QString>
#include <functional>

class KPWindowController;

// Opens the project information sheet of a document window at a section
// ("GEN", "RES" or "CAL"). The sheet belongs to a higher layer, which installs
// the opener at start-up; until then the window's project commands stay
// disabled.
//
//     KPProjectSheetOpening::setOpener([](KPWindowController &window, const QString &section) {
//         ...
//     });
//
// Main thread only.
namespace KPProjectSheetOpening {

using Opener = std::function<void(KPWindowController &window, const QString &section)>;

void setOpener(Opener opener);
bool isInstalled();
// False when no opener is installed.
bool open(KPWindowController &window, const QString &section);

} // namespace KPProjectSheetOpening
