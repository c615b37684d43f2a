#pragma once

class KPDesktopCaptureController;

// Makes the program's capture controller and installs it into the shell,
// whose capture commands, command-line captures and screenshot watch then
// lead to it. Called once at start-up, after the application controller.
namespace KPCaptureSetup {

void install();
// The installed controller; null before install().
KPDesktopCaptureController *controller();

} // namespace KPCaptureSetup
