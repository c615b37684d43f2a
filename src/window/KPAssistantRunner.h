#pragma once

#include <QVariantMap>
#include <functional>

class KPWindowController;

// The assistant command's page: the online layer installs what shows it
// (options are the menu entry's, empty from the toolbar). Without one the
// command beeps. Main thread only.
namespace KPAssistantRunner {

using Runner = std::function<void(KPWindowController *controller, const QVariantMap &options)>;
void install(Runner runner);
// False when no runner is installed.
bool run(KPWindowController *controller, const QVariantMap &options);

} // namespace KPAssistantRunner
