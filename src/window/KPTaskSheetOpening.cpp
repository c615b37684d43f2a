/*
 * Keeps one opener for the whole process and sends three window commands through it, each with its
 * own section code; with no opener set they do nothing.
 */
#include "window/KPTaskSheetOpening.h"

#include "window/KPWindowController.h"

namespace {

// A local static is built on first use, so setOpener() can run even during static initialization.
KPTaskSheetOpening::Opener &taskSheetOpener()
{
    static KPTaskSheetOpening::Opener opener;
    return opener;
}

} // namespace

void KPTaskSheetOpening::setOpener(Opener opener)
{
    taskSheetOpener() = std::move(opener);
}

bool KPTaskSheetOpening::isInstalled()
{
    return bool(taskSheetOpener());
}

bool KPTaskSheetOpening::open(KPWindowController &window, const QString &section)
{
    if (!taskSheetOpener())
        return false;
    taskSheetOpener()(window, section);
    return true;
}

void KPWindowController::showTaskInfo(QObject *)
{
    KPTaskSheetOpening::open(*this, QStringLiteral("GEN"));
}

void KPWindowController::showPredecessorsInfo(QObject *)
{
    KPTaskSheetOpening::open(*this, QStringLiteral("PRE"));
}

void KPWindowController::showTaskResourcesList(QObject *)
{
    KPTaskSheetOpening::open(*this, QStringLiteral("RES"));
}
