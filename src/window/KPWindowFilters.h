#pragma once

#include <QList>

class KPLayoutContext;
class KPWindowController;

// The filter family's view of a window: which layout contexts show the
// document's filter, and bringing them in line with it. The commands
// themselves are the window's (KPWindowControllerFilters.cpp).
//
//     for (KPLayoutContext *context : KPWindowFilters::shownContexts(window))
//         context->performFilter();
//
// Main thread only.
namespace KPWindowFilters {

// The contexts of the views the window's layout shows: the timeline's map
// and its table, else the one view's.
QList<KPLayoutContext *> shownContexts(const KPWindowController &window);
// Each shown layout filters on its own: one last shown before the filter
// changed shows the filter as it is now.
void refilterShownViews(const KPWindowController &window);

} // namespace KPWindowFilters
