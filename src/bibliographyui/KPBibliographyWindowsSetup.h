#pragma once

struct KPWindowServices;

// Installs the bibliography windows into the document window layer, which
// may not include this one: the window's bibliography and citation commands
// open them through the window services from then on.
//
//     KPWindowSetup::install(controller);
//     KPBibliographyWindowsSetup::install(services);
//
// Main thread only; installing twice changes nothing.
namespace KPBibliographyWindowsSetup {
void install(KPWindowServices &services);
} // namespace KPBibliographyWindowsSetup
