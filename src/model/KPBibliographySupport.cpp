/*
 * Keeps the one installed implementation in a function-local static; install destroys the previous
 * one, so pointers from installed() do not outlive a replacement.
 */
#include "model/KPBibliographySupport.h"

namespace bibliographysupportdetail {

std::unique_ptr<KPBibliographySupport> &slot()
{
    static std::unique_ptr<KPBibliographySupport> support;
    return support;
}

} // namespace bibliographysupportdetail

KPBibliographySupport *KPBibliographySupport::installed()
{
    return bibliographysupportdetail::slot().get();
}

void KPBibliographySupport::install(std::unique_ptr<KPBibliographySupport> support)
{
    bibliographysupportdetail::slot() = std::move(support);
}
