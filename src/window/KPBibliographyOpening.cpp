/*
 * Forwards bibliography requests to the function objects in the current KPWindowServices, looked
 * up anew on each call. A request that cannot be served opens nothing.
 */
#include "window/KPBibliographyOpening.h"

#include "window/KPWindowServices.h"

bool KPBibliographyOpening::showCitationsList(
    KPWindowController *controller, const QString &owner, QWidget *anchor)
{
    const auto &list = KPWindowServices::current().showCitationsList;
    if (!controller || !anchor || !list)
        return false;
    list(controller, owner, anchor);
    return true;
}

bool KPBibliographyOpening::isInstalled()
{
    const KPWindowServices &services = KPWindowServices::current();
    // Both openers are required, so having only one disables the sources window as well as the
    // citations window.
    return services.openSources && services.openCitations;
}

void KPBibliographyOpening::openSources(KPWindowController *controller)
{
    if (controller && isInstalled())
        KPWindowServices::current().openSources(controller);
}

void KPBibliographyOpening::openNewSource(KPWindowController *controller)
{
    const auto &opener = KPWindowServices::current().openNewSource;
    if (controller && isInstalled() && opener)
        opener(controller);
    else
        openSources(controller);
}

void KPBibliographyOpening::openCitations(KPWindowController *controller, const QString &target,
    const QString &citationId, std::function<void()> closed)
{
    // Once handed over, `closed` is the opener's to call; otherwise it runs here, so a caller
    // waiting on it still continues.
    if (controller && isInstalled())
        KPWindowServices::current().openCitations(
            controller, target, citationId, std::move(closed));
    else if (closed)
        closed();
}
