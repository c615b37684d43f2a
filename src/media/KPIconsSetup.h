#pragma once

struct KPWindowServices;

// Installs the icon library: the shared storage answers the model (icon
// pictures, embedding, names of topics' icons), the legend's pictures and
// the icons pane of the sidebar and, through the window services, the
// window's icons popover. KPMediaSetup::install() calls it.
namespace KPIconsSetup {
void install(KPWindowServices &services);
} // namespace KPIconsSetup
