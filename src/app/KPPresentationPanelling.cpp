/*
 * Keeps one process-wide pointer to the installed panel, which setShared() writes, shared() reads
 * and the destructor clears.
 */
#include "app/KPPresentationPanelling.h"

namespace presentationpanellingdetail {
KPPresentationPanelling *&sharedPanel()
{
    static KPPresentationPanelling *panel = nullptr;
    return panel;
}
} // namespace presentationpanellingdetail

KPPresentationPanelling::~KPPresentationPanelling()
{
    // A panel that has already been replaced must not clear its successor's pointer when it is
    // destroyed.
    if (presentationpanellingdetail::sharedPanel() == this)
        presentationpanellingdetail::sharedPanel() = nullptr;
}

KPPresentationPanelling *KPPresentationPanelling::shared()
{
    return presentationpanellingdetail::sharedPanel();
}

void KPPresentationPanelling::setShared(KPPresentationPanelling *panel)
{
    presentationpanellingdetail::sharedPanel() = panel;
}
