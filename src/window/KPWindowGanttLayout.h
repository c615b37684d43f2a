#pragma once

#include <QString>
#include <functional>

class KPOutlineMapView;
class KPWindowController;
class QWidget;

// The Gantt layout of a document window: the task table beside the chart
// in one split. The chart belongs to a higher layer, which installs the
// factory at start-up; until then the window offers no Gantt layout.
//
//     KPWindowGanttLayout::setFactory([](KPWindowController &window, QWidget *parent) {
//         return makeSplit(window, parent);
//     });
//
// Main thread only.
namespace KPWindowGanttLayout {

// Makes the split under parent; its task table (a KPOutlineMapView with the
// Gantt layout tag) is a descendant of the split and holds the layout context.
using Factory = std::function<QWidget *(KPWindowController &window, QWidget *parent)>;

void setFactory(Factory factory);
bool isInstalled();
QWidget *makeForWindow(KPWindowController &window, QWidget *parent);
// The task table of a split the factory made; null for anything else.
KPOutlineMapView *tableOf(QWidget *split);

// The chart's time-scale controls for the document pane, installed beside
// the factory: make builds them under parent (null until installed); attach
// points them at the chart of a split, or lets go of it for a null split,
// and answers whether a chart was found.
using ScaleControlsMaker = std::function<QWidget *(QWidget *parent)>;
using ScaleControlsAttacher = std::function<bool(QWidget *controls, QWidget *split)>;
void setScaleControls(ScaleControlsMaker make, ScaleControlsAttacher attach);
QWidget *makeScaleControls(QWidget *parent);
bool attachScaleControls(QWidget *controls, QWidget *split);

} // namespace KPWindowGanttLayout
