#pragma once

struct KPWindowServices;

// Installs import, export and printing into the application and the document
// window: the lower libraries reach them only through what this installs
// (the window: its export commands and print layout, through the window
// services).
//
//     KPMediaSetup::install(services);
//     KPImportExportSetup::install(services);
//
// Main thread only; installing twice changes nothing.
namespace KPImportExportSetup {
void install(KPWindowServices &services);
} // namespace KPImportExportSetup
