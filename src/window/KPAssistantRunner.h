#pragma once

#include <QVariantMap>

class KPWindowController;

// The assistant command's page, shown through `runAssistant` of the current
// KPWindowServices (options are the menu entry's, empty from the toolbar).
// Without it the command beeps. Main thread only.
namespace KPAssistantRunner {

// False when there is no runner.
bool run(KPWindowController *controller, const QVariantMap &options);

} // namespace KPAssistantRunner
