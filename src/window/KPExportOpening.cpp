/*
 * Holds one process-wide pair of hooks, which install replaces together and the other calls
 * consult each time.
 */
#include "window/KPExportOpening.h"

namespace exportopeningdetail {

struct Installed
{
    KPExportOpening::Factory factory;
    KPExportOpening::Allowance allowance;
};

Installed &installed()
{
    // Built on first use, so install can run even during static initialisation.
    static Installed hooks;
    return hooks;
}

} // namespace exportopeningdetail

void KPExportOpening::install(Factory factory, Allowance allowance)
{
    exportopeningdetail::installed() = { std::move(factory), std::move(allowance) };
}

bool KPExportOpening::isInstalled()
{
    const auto &hooks = exportopeningdetail::installed();
    return hooks.factory && hooks.allowance;
}

std::unique_ptr<KPExportSheetHosting> KPExportOpening::makeSheet()
{
    const auto &hooks = exportopeningdetail::installed();
    return hooks.factory ? hooks.factory() : nullptr;
}

bool KPExportOpening::isAllowedExportType(qint32 type, const KPWindowController *controller)
{
    const auto &hooks = exportopeningdetail::installed();
    // The hook is reached only with a controller, so the rule never sees a null one.
    return controller && hooks.allowance && hooks.allowance(type, controller);
}
