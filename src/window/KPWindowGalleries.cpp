/*
 * Keeps one process-wide gallery factory in a function-local static and calls it for each window's
 * cache; replacing it affects the calls made afterwards.
 */
#include "window/KPWindowGalleries.h"

namespace {

KPWindowGalleries::Factory &installedFactory()
{
    static KPWindowGalleries::Factory factory;
    return factory;
}

} // namespace

void KPWindowGalleries::setFactory(Factory factory)
{
    installedFactory() = std::move(factory);
}

bool KPWindowGalleries::isInstalled()
{
    return bool(installedFactory());
}

std::unique_ptr<KPWindowGalleries> KPWindowGalleries::makeForWindow(KPWindowController &window)
{
    return installedFactory() ? installedFactory()(window) : nullptr;
}
