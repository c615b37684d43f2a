#pragma once

#include <QString>
#include <functional>

class KPWindowController;

// Opens the task information sheet of a document window at a section
// ("GEN", "PRE" or "RES"). The sheet belongs to a higher layer, which
// installs the opener at start-up; until then the window's task sheet
// commands stay disabled.
//
//     KPTaskSheetOpening::setOpener([](KPWindowController &window, const QString &section) {
//         ...
//     });
//
// Main thread only.
namespace KPTaskSheetOpening {

using Opener = std::function<void(KPWindowController &window, const QString &section)>;

void setOpener(Opener opener);
bool isInstalled();
// False when no opener is installed.
bool open(KPWindowController &window, const QString &section);

} // namespace KPTaskSheetOpening
