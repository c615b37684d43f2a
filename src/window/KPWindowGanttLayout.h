#pragma once

class KPOutlineMapView;
class KPWindowController;
class QWidget;

// The Gantt layout of a document window: the task table beside the chart
// in one split. The chart belongs to a higher layer, reached through the
// current KPWindowServices (`makeGanttLayout` and the scale controls);
// without it the window offers no Gantt layout. Main thread only.
namespace KPWindowGanttLayout {

bool isInstalled();
// The split under parent; its task table (a KPOutlineMapView with the Gantt
// layout tag) is a descendant of the split and holds the layout context.
QWidget *makeForWindow(KPWindowController &window, QWidget *parent);
// The task table of a split the factory made; null for anything else.
KPOutlineMapView *tableOf(QWidget *split);

// The chart's time-scale controls for the document pane: made under parent
// (null without the service); attach points them at the chart of a split,
// or lets go of it for a null split, and answers whether a chart was found.
QWidget *makeScaleControls(QWidget *parent);
bool attachScaleControls(QWidget *controls, QWidget *split);

} // namespace KPWindowGanttLayout
