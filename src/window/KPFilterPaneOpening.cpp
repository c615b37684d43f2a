#include "window/KPFilterPaneOpening.h"

namespace filterpaneopeningdetail {

KPFilterPaneOpening::Opener &opener()
{
    static KPFilterPaneOpening::Opener installed;
    return installed;
}

} // namespace filterpaneopeningdetail

void KPFilterPaneOpening::setOpener(Opener opener)
{
    filterpaneopeningdetail::opener() = std::move(opener);
}

bool KPFilterPaneOpening::isInstalled()
{
    return bool(filterpaneopeningdetail::opener());
}

void KPFilterPaneOpening::open(KPWindowController *controller)
{
    if (controller && isInstalled())
        filterpaneopeningdetail::opener()(controller);
}
