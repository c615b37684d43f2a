/*
 * Applies the visibility rule as a chain of early refusals, so hasObjects decides only once the
 * selection, inspector tab and document have passed.
 */
#include "inspectors/KPObjectPaneSupport.h"

#include "inspectors/KPPaneControls.h"
#include "model/KPDocumentNode.h"
#include "window/KPWindowController.h"

bool KPObjectPaneSupport::isApplicable(
    KPWindowController *controller, const KPSelection::Ptr &selection, bool hasObjects)
{
    constexpr qint32 mindMapType = 0;
    constexpr qint32 formatType = 2;
    constexpr qint32 debugType = 100;
    if (selection && selection->isBranches())
        return false;
    const qint32 type = KPPaneControls::activeInspectorType(controller);
    // A null controller gives type 0 and a null node, so the template test is skipped and
    // hasObjects decides.
    KPDocumentNode *node = controller ? controller->documentNode() : nullptr;
    if (type == mindMapType && node && node->isStyleTemplate())
        return false;
    if (type != mindMapType && type != formatType && type != debugType)
        return false;
    return hasObjects;
}
