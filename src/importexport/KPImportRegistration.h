#pragma once

// Registers the importers of other programs' files, in the order the
// "XML Document" type tries them: the exchange XML, Visual Mind, OPML,
// Project, FreeMind (Mindjet has a type of its own).
//
// Main thread, at start-up; registering twice changes nothing.
namespace KPImportRegistration {
void registerImporters();
} // namespace KPImportRegistration
