#include "bibliographyui/KPBibliographyWindowsSetup.h"

#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPCitationsManager.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPWindowController.h"

#include <QMainWindow>

namespace {

// Each window keeps one of each kind, made on first use and shown again.
template<typename Dialog>
Dialog *dialogOf(KPWindowController *controller)
{
    QMainWindow *window = controller->window();
    if (!window || !controller->documentNode())
        return nullptr;
    if (auto *made = window->findChild<Dialog *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    return new Dialog(controller->documentNode(), window);
}

} // namespace

namespace KPBibliographyWindowsSetup {

void install()
{
    KPBibliographyOpening::install(
        [](KPWindowController *controller) {
            if (auto *sources = dialogOf<KPBibliographySourceManager>(controller))
                sources->open();
        },
        [](KPWindowController *controller, const QString &target) {
            if (auto *citations = dialogOf<KPCitationsManager>(controller)) {
                citations->setCitationTargetId(target);
                citations->open();
            }
        });
}

} // namespace KPBibliographyWindowsSetup
