#pragma once

// Installs the media layer: the icon library and the media catalog reach the
// model, the window and the sidebar through what this installs, since no
// lower library may include this one.
//
//     KPInspectorsSetup::install();
//     KPMediaSetup::install();
//
// Main thread only; installing twice changes nothing.
namespace KPMediaSetup {
void install();
} // namespace KPMediaSetup
