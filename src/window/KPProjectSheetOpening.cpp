/*
 * Passes requests for the project sheet to the opener in the current KPWindowServices; the three
 * KPWindowController commands differ only in the section they ask for.
 */
#include "window/KPProjectSheetOpening.h"

#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

bool KPProjectSheetOpening::isInstalled()
{
    return bool(KPWindowServices::current().openProjectSheet);
}

bool KPProjectSheetOpening::open(KPWindowController &window, const QString &section)
{
    const auto &open = KPWindowServices::current().openProjectSheet;
    if (!open)
        return false;
    open(window, section);
    return true;
}

// The answer of open is dropped here, so without an opener the command does nothing.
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
