#pragma once

// Installs the Gantt chart into the document window: the window reaches the
// chart only through what this installs, since no lower library may include
// this one.
//
//     KPInspectorsSetup::install();
//     KPGanttSetup::install();
//
// Main thread only; installing twice changes nothing.
namespace KPGanttSetup {
void install();
} // namespace KPGanttSetup
