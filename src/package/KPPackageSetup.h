#pragma once

// Hands the model what it reaches of the package a document was read from
// (its settings containers and option lists). The application calls install()
// once at start-up, before any document is read.
namespace KPPackageSetup {

void install();

} // namespace KPPackageSetup
