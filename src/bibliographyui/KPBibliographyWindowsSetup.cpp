/*
 * Fills the window services with functions that bring up the source manager, the citations manager
 * and the citations list for a given window controller. Both managers come through dialogOf(),
 * which wires a dialog's signals with connectWindows() only when it creates that dialog, so
 * showing it again adds no second connection. The citations list is instead looked up below its
 * anchor widget and gets its document and owner at every call. No pointer is kept here: the Qt
 * parent holds each object and is where the next call finds it.
 */
#include "bibliographyui/KPBibliographyWindowsSetup.h"

#include "bibliographyui/KPBibliographyReferencingPage.h"
#include "bibliographyui/KPBibliographySourceManager.h"
#include "bibliographyui/KPCitationsListController.h"
#include "bibliographyui/KPCitationsManager.h"
#include "model/KPDocumentNode.h"
#include "model/KPSelection.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPWindowController.h"
#include "window/KPWindowServices.h"

#include <QMainWindow>
#include <QPointer>
#include <QTimer>

namespace bibliographywindowsdetail {

// Runs its callback once: when the window it belongs to finishes, or when
// that window goes away without finishing.
class ClosedCallback : public QObject
{
public:
    // As a child of the dialog this object dies with it, and the destructor then runs a callback
    // that is still pending. After finished() it deletes itself, so a later showing of the same
    // dialog does not call it again.
    ClosedCallback(std::function<void()> closed, QDialog *dialog)
        : QObject(dialog)
        , _closed(std::move(closed))
    {
        connect(dialog, &QDialog::finished, this, [this] {
            run();
            deleteLater();
        });
    }
    ~ClosedCallback() override { run(); }

private:
    void run()
    {
        // The member is emptied before the call, so the destructor after a finish, or a finish
        // caused by the callback itself, finds nothing to run.
        if (auto closed = std::exchange(_closed, nullptr))
            closed();
    }

    std::function<void()> _closed;
};

void connectWindows(KPWindowController *controller, KPBibliographySourceManager *sources)
{
    // The object chosen in the owners popover becomes the window's selection.
    QObject::connect(sources, &KPBibliographySourceManager::ownerSelected, controller,
        [controller](const QString &owner) {
            KPDocumentNode *document = controller->documentNode();
            KPNode *node = document ? document->nodeForId(owner) : nullptr;
            // An unknown id and the document's own id both leave the selection as it is.
            if (node && node != document)
                controller->setSelection(KPSelection::selectionWithNode(node));
        });
}

void connectWindows(KPWindowController *controller, KPCitationsManager *citations)
{
    QObject::connect(citations, &KPCitationsManager::sourcesRequested, controller,
        [controller] { KPBibliographyOpening::openSources(controller); });
}

// Each window keeps one of each kind, made on first use and shown again.
template<typename Dialog>
Dialog *dialogOf(KPWindowController *controller)
{
    QMainWindow *window = controller->window();
    if (!window || !controller->documentNode())
        return nullptr;
    // The empty name matches any name, so the dialog is found by type alone, among the window's
    // direct children.
    if (auto *made = window->findChild<Dialog *>(QString(), Qt::FindDirectChildrenOnly))
        return made;
    auto *dialog = new Dialog(controller->documentNode(), window);
    connectWindows(controller, dialog);
    return dialog;
}

} // namespace bibliographywindowsdetail

namespace KPBibliographyWindowsSetup {

void install(KPWindowServices &services)
{
    using bibliographywindowsdetail::dialogOf;
    KPBibliographyReferencingPage::install();
    services.openSources = [](KPWindowController *controller) {
        if (auto *sources = dialogOf<KPBibliographySourceManager>(controller))
            sources->open();
    };
    services.openNewSource = [](KPWindowController *controller) {
        auto *sources = dialogOf<KPBibliographySourceManager>(controller);
        if (!sources)
            return;
        // The timer has the dialog as its context, so the call is dropped if the dialog is
        // destroyed first.
        sources->open();
        // Under its button once the window has its place.
        QTimer::singleShot(0, sources, [sources] { sources->newSource(); });
    };
    services.openCitations = [](KPWindowController *controller, const QString &target,
                                 const QString &citationId, std::function<void()> closed) {
        auto *citations = dialogOf<KPCitationsManager>(controller);
        if (!citations) {
            // Without a dialog nothing will ever finish, so the caller is told at once.
            if (closed)
                closed();
            return;
        }
        citations->setCitationTargetId(target);
        citations->selectCitationId(citationId);
        // Attached before open(), so a finish during that call is caught too. Each request adds
        // its own object; two requests before one finish are both answered.
        if (closed)
            new bibliographywindowsdetail::ClosedCallback(std::move(closed), citations);
        citations->open();
    };
    // The list belongs to the control that shows it and goes with it.
    services.showCitationsList = [](KPWindowController *controller, const QString &owner,
                                     QWidget *anchor) {
        auto *list = anchor->findChild<KPCitationsListController *>(
            QString(), Qt::FindDirectChildrenOnly);
        if (!list)
            list = new KPCitationsListController(anchor);
        // Set on a reused list as well, since the controller's document or the owner may differ
        // from the last showing.
        list->setDocument(controller->documentNode());
        list->setOwnerUID(owner);
        list->showWithPositioningView(anchor);
    };
}

} // namespace KPBibliographyWindowsSetup
