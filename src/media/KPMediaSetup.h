#pragma once

struct KPWindowServices;

// Installs the media layer: the icon library and the media catalog reach the
// model, the window and the sidebar through what this installs, since no
// lower library may include this one (the window's icons popover through
// the window services).
//
//     KPInspectorsSetup::install(services);
//     KPMediaSetup::install(services);
//
// Main thread only; installing twice changes nothing.
namespace KPMediaSetup {
void install(KPWindowServices &services);
} // namespace KPMediaSetup
