#include "window/KPWindowSetup.h"

#include "window/KPPresentationController.h"
#include "window/KPWindowController.h"

#include "app/KPActionRouter.h"
#include "app/KPAppController.h"
#include "app/KPFileAccessController.h"
#include "model/KPBranchNode.h"
#include "model/KPConnectionNode.h"
#include "model/KPReferenceNode.h"
#include "model/KPWarning.h"
#include "package/KPDocument.h"
#include "package/KPDocumentController.h"
#include "styles/KPStylesStorage.h"
#include "views/KPToolManager.h"
#include "views/KPWindowControlling.h"
#include "webhost/ZTWebViewDist.h"
#include "webhost/ZTWebViewHost.h"

#include <QApplication>
#include <QMainWindow>
#include <QPointer>

namespace windowsetupdetail {

class WindowFactory : public KPDocumentWindowFactory
{
public:
    QWidget *makeWindowForDocument(KPDocument *document) override
    {
        auto controller = std::make_unique<KPWindowController>();
        controller->setDocument(document);
        // From here the window keeps its controller alive.
        QMainWindow *window = controller.release()->handOverWindow();
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        return window;
    }
};

// The active document window, when it shows the node's document.
KPWindowController *windowOfNode(const KPNode *node)
{
    auto *controller = dynamic_cast<KPWindowController *>(KPWindowControlling::activeController());
    if (!node || !controller || !controller->documentNode()
        || controller->documentNode() != node->documentNode())
        return nullptr;
    return controller;
}

// Lists the folder of a file the program may not read yet; false when the
// user stopped.
bool askFolderAccess(const QString &path)
{
    KPFileAccessController access(QApplication::activeWindow());
    return access.showModalPaneIfNeedForPaths({ path }) != KPFileAccessController::Cancelled;
}

// The window controller of an open document's window.
KPWindowController *controllerOfDocumentNode(
    const KPAppController &application, const KPDocumentNode *node)
{
    for (KPDocument *document : application.documentController().documents()) {
        if (document && document->documentNode() == node)
            return qobject_cast<KPWindowController *>(
                KPActionRouter::windowDelegate(application.windowForDocument(document)));
    }
    return nullptr;
}

} // namespace windowsetupdetail

void KPWindowSetup::installOpening()
{
    // Opening a note object opens the note editor on it; a topic link
    // selects its topic. Files and addresses keep the guarded system opener.
    KPReferenceNode::Opening opening;
    opening.openTextNoteEditor = [](KPReferenceNode *note) {
        if (KPWindowController *window = windowsetupdetail::windowOfNode(note))
            window->openTextNoteEditorWithReference(note);
    };
    opening.selectBranch = [](KPNode *branch) {
        if (KPWindowController *window = windowsetupdetail::windowOfNode(branch))
            window->selectNode(branch);
    };
    opening.askFolderAccess = windowsetupdetail::askFolderAccess;
    KPReferenceNode::setOpening(std::move(opening));
}

void KPWindowSetup::installNavigation(KPAppController &controller)
{
    const QPointer<KPAppController> application(&controller);
    // A connection shows its target branch, in its own document or in the
    // other file it points into, which opens in a window of its own.
    KPConnectionNode::Navigator navigator;
    navigator.select = [application](KPDocumentNode *document, const KPSelection::Ptr &selection) {
        KPWindowController *window = application
            ? windowsetupdetail::controllerOfDocumentNode(*application, document)
            : nullptr;
        if (window)
            window->setSelection(selection);
    };
    navigator.openDocument = [application](const QString &path) -> KPDocumentNode * {
        if (!application || !windowsetupdetail::askFolderAccess(path))
            return nullptr;
        KPDocument *document = application->openDocument(path);
        return document ? document->documentNode() : nullptr;
    };
    KPConnectionNode::setNavigator(std::move(navigator));

    // A warning about a missing attachment offers its attachments pop-up in
    // the document's window, where the user locates the file.
    KPWarning::setLocateReference([application](KPReferenceNode *reference) {
        KPWindowController *window = application
            ? windowsetupdetail::controllerOfDocumentNode(*application, reference->documentNode())
            : nullptr;
        if (window && window->layoutContext())
            KPToolManager::sharedManager().activateToolNamed(QStringLiteral("KPAttachmentsTool"),
                static_cast<KPNode *>(reference), window->layoutContext(), nullptr);
    });
}

void KPWindowSetup::install(KPAppController &controller)
{
    controller.setDocumentWindowFactory(std::make_unique<windowsetupdetail::WindowFactory>());
    controller.setWebBundleFolders([] {
        QStringList folders;
        for (const char *bundle : { "kanban", "yearwheel", "timeline", "zentalydialogs" }) {
            const QUrl folder = ZTWebViewDist::localViewURL(QString::fromLatin1(bundle));
            if (folder.isLocalFile())
                folders << folder.toLocalFile();
        }
        return folders;
    });
    controller.setWebVersionInfo([] { return ZTWebViewDist::versionInfoForAllViews(); });
    // A layout the program ships no styles for finds them in its hosted page.
    KPStylesStorage::sharedStorage().setHostedPageAddress(&ZTWebViewHost::urlForView);
    installOpening();
    installNavigation(controller);
    KPWindowController::installMapToolServices();
    // The presentation's panel and options.
    KPPresentationController::sharedController();
}
