#include "bibliography/KPBibliographyHost.h"

#include "model/KPNode.h"

KPBibliographyHost::~KPBibliographyHost() = default;

KPBibliographyHost *KPBibliographyHost::of(KPNode *document)
{
    return dynamic_cast<KPBibliographyHost *>(document);
}
