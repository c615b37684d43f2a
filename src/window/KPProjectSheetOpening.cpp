#include "window/KPProjectSheetOpening.h"

#include "window/KPWindowController.h"

namespace {

KPProjectSheetOpening::Opener &projectSheetOpener()
{
    static KPProjectSheetOpening::Opener opener;
    return opener;
}

} // namespace

void KPProjectSheetOpening::setOpener(Opener opener)
{
    projectSheetOpener() = std::move(opener);
}

bool KPProjectSheetOpening::isInstalled()
{
    return bool(projectSheetOpener());
}

bool KPProjectSheetOpening::open(KPWindowController &window, const QString &section)
{
    if (!projectSheetOpener())
        return false;
    projectSheetOpener()(window, section);
    return true;
}

void KPWindowController::showProjectSettings(QObject *)
{
    KPProjectSheetOpening::open(*this, QStringLiteral("GEN"));
}

void KPWindowController::showProjectResources(QObject *)
{
    KPProjectSheetOpening::open(*this, QStringLiteral("RES"));
}

void KPWindowController::showProjectCalendars(QObject *)
{
    KPProjectSheetOpening::open(*this, QStringLiteral("CAL"));
}
