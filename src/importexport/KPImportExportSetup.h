#pragma once

// Installs import, export and printing into the application and the document
// window: the lower libraries reach them only through what this installs.
//
//     KPMediaSetup::install();
//     KPImportExportSetup::install();
//
// Main thread only; installing twice changes nothing.
namespace KPImportExportSetup {
void install();
// The RTF and picture writers alone, put back each time (tests that swap in
// their own writers restore the real ones with it).
void installWriters();
} // namespace KPImportExportSetup
