/*
 * Holds one shared pointer that setCurrent replaces and current returns, null until a first call
 * sets it.
 */
#include "package/KPDocumentPanels.h"

namespace {
namespace documentpanels {
    KPDocumentPanels *current = nullptr;
} // namespace documentpanels
} // namespace

void KPDocumentPanels::setCurrent(KPDocumentPanels *panels)
{
    documentpanels::current = panels;
}

KPDocumentPanels *KPDocumentPanels::current()
{
    return documentpanels::current;
}
