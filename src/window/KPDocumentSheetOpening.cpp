#include "window/KPDocumentSheetOpening.h"

namespace documentsheetopeningdetail {

struct Openers
{
    KPDocumentSheetOpening::Opener settings;
    KPDocumentSheetOpening::Opener warnings;
};

Openers &openers()
{
    static Openers installed;
    return installed;
}

} // namespace documentsheetopeningdetail

void KPDocumentSheetOpening::setOpeners(Opener settings, Opener warnings)
{
    documentsheetopeningdetail::openers() = { std::move(settings), std::move(warnings) };
}

bool KPDocumentSheetOpening::isInstalled()
{
    const auto &installed = documentsheetopeningdetail::openers();
    return installed.settings && installed.warnings;
}

void KPDocumentSheetOpening::openSettings(KPWindowController *controller)
{
    if (controller && isInstalled())
        documentsheetopeningdetail::openers().settings(controller);
}

void KPDocumentSheetOpening::openWarnings(KPWindowController *controller)
{
    if (controller && isInstalled())
        documentsheetopeningdetail::openers().warnings(controller);
}
