#pragma once

// Hands the model what it cannot reach itself: the bibliography library sits
// above the model, so the document's citation and source lists read their
// nodes through the support installed here. The application calls install()
// once at start-up, before any document is read.
namespace KPBibliographySetup {

void install();

} // namespace KPBibliographySetup
