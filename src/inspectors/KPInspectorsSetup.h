#pragma once

struct KPWindowServices;

// Installs the inspector layer into the document window layer: the sidebar's
// panes, the text-note editor and the galleries reach every window through
// what this puts in the window services, since the window library may not
// include this one.
//
//     KPWindowSetup::install(controller);
//     KPInspectorsSetup::install(services);
//
// Main thread only; installing twice changes nothing.
namespace KPInspectorsSetup {
void install(KPWindowServices &services);
} // namespace KPInspectorsSetup
