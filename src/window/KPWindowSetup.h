#pragma once

class KPAppController;

// Installs the document window layer into the application: every document
// the application opens gets a KPWindowController and its window.
//
//     KPWindowSetup::install(KPAppController::sharedController());
//
// Main thread only.
namespace KPWindowSetup {
void install(KPAppController &controller);
// How the document's objects open through the window: notes in the note
// editor, topic links by selection, linked files after the folder check.
void installOpening();
// How a connection shows its target and a warning its attachment: in the
// windows of the application's documents.
void installNavigation(KPAppController &controller);
} // namespace KPWindowSetup
