/*
 * Keeps one process-wide editor factory and makes editors through it.
 */
#include "capture/KPCaptureEditing.h"

namespace {
namespace captureeditingdetail {

    // The function-local static is built on first use, so static initialisers elsewhere may
    // install a factory at any time.
    KPCaptureEditing::Factory &installedFactory()
    {
        static KPCaptureEditing::Factory factory;
        return factory;
    }

} // namespace captureeditingdetail
} // namespace

void KPCaptureEditing::setFactory(Factory factory)
{
    captureeditingdetail::installedFactory() = std::move(factory);
}

bool KPCaptureEditing::hasFactory()
{
    return bool(captureeditingdetail::installedFactory());
}

std::unique_ptr<KPCaptureEditing> KPCaptureEditing::make(KPDesktopCaptureController &controller)
{
    const Factory &factory = captureeditingdetail::installedFactory();
    // Calling an empty std::function would throw; callers get null instead.
    return factory ? factory(controller) : nullptr;
}
