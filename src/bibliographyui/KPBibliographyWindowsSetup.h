#pragma once

// Installs the bibliography windows into the document window layer, which
// may not include this one: the window's bibliography and citation commands
// open them from then on.
//
//     KPWindowSetup::install(controller);
//     KPBibliographyWindowsSetup::install();
//
// Main thread only; installing twice changes nothing.
namespace KPBibliographyWindowsSetup {
void install();
} // namespace KPBibliographyWindowsSetup
