/*
 * Holds the single installed support object in a function-local static; installing another
 * destroys the previous one, so pointers from installed() end there.
 */
#include "model/KPTaskSupport.h"

namespace tasksupportdetail {

std::unique_ptr<KPTaskSupport> &slot()
{
    static std::unique_ptr<KPTaskSupport> support;
    return support;
}

} // namespace tasksupportdetail

KPTaskSupport *KPTaskSupport::installed()
{
    return tasksupportdetail::slot().get();
}

void KPTaskSupport::install(std::unique_ptr<KPTaskSupport> support)
{
    tasksupportdetail::slot() = std::move(support);
}
