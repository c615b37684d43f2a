// The floating legend and the page-tile picker of a document window: both
// belong to the inspector layer, which installs them (KPLegendHosting).
#include "window/KPWindowController.h"

#include "model/KPDocumentLayout.h"
#include "model/KPDocumentNode.h"
#include "styles/PMDocumentStyle.h"
#include "window/KPLegendHosting.h"

KPLegendHosting *KPWindowController::legendInspector()
{
    // Made on first need and only once the window exists. The result may be null, so callers check
    // it, and a later call tries again.
    if (!_legendInspector && _window)
        _legendInspector = KPLegendHosting::make(*this);
    return _legendInspector.get();
}

void KPWindowController::toggleLegend(QObject *)
{
    KPDocumentNode *node = documentNode();
    if (!node)
        return;
    const auto style = node->documentStyle();
    // Layout 1000 has a flag of its own, printLegendShow, and is tested before the layout type so
    // that it never reaches the floating legend.
    if (_documentLayout == 1000) {
        style->setPrintLegendShow(!style->printLegendShow());
        return;
    }
    // Other layouts that are no map only flip the stored flag; no floating legend is made or shown
    // for them.
    if (KPDocumentLayoutTypeForTag(_documentLayout) != 0) {
        style->setDocumentLegendShow(!style->documentLegendShow());
        return;
    }
    KPLegendHosting *legend = legendInspector();
    if (!legend)
        return;
    // The window's state decides: a legend a sheet hid comes back.
    const bool show = !legend->isVisible();
    if (show)
        legend->show();
    else
        legend->hide();
    // Written only when it differs: a legend that was merely hidden may still have its flag set.
    if (style->documentLegendShow() != show)
        style->setDocumentLegendShow(show);
    validateActions();
}

void KPWindowController::fillBackgroundPattern(QObject *sender)
{
    KPLegendHosting::showBackgroundPicker(*this, sender);
}

void KPWindowController::legendFollowLayout()
{
    KPDocumentNode *node = documentNode();
    if (!node || !KPLegendHosting::isInstalled())
        return;
    const bool map = _documentLayout != 1000 && KPDocumentLayoutTypeForTag(_documentLayout) == 0;
    if (!map) {
        // Asks the member directly, so no legend is made just to be hidden. The style's flag stays
        // as it is, and that is what brings the legend back when a map layout returns.
        if (_legendInspector && _legendInspector->isVisible())
            _legendInspector->hide();
    } else if (node->documentStyle()->documentLegendShow()) {
        if (KPLegendHosting *legend = legendInspector(); legend && !legend->isVisible())
            legend->show();
    }
}
