#pragma once

// Hands the style library its previews: a style file is opened as a template
// document by the package layer and sketched by the drawing layer, the lowest
// layer that sees both. The application calls install() once at start-up.
namespace KPViewsSetup {

void install();

} // namespace KPViewsSetup
