#pragma once

class KPGanttView;
class KPWindowController;

// What the document window gives its chart: the context menus of a task bar
// and of the empty chart, made of the window's own commands, and the task
// sheet a double click on a bar opens.
//
//     KPGanttWindowMenus::attach(chart, window);
//
// Main thread only.
namespace KPGanttWindowMenus {
void attach(KPGanttView *chart, KPWindowController &window);
} // namespace KPGanttWindowMenus
