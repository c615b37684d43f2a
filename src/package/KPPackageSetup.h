#pragma once

// Hands the model what it reaches of the package a document was read from
// (its settings containers and option lists), and the style library its
// previews, drawn on style template documents. The application calls install()
// once at start-up, before any document is read.
namespace KPPackageSetup {

void install();

} // namespace KPPackageSetup
