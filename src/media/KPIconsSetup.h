#pragma once

// Installs the icon library: the shared storage answers the model (icon
// pictures, embedding, names of topics' icons), the legend's pictures and
// the icons pane of the sidebar. KPMediaSetup::install() calls it.
namespace KPIconsSetup {
void install();
} // namespace KPIconsSetup
