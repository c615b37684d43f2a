#include "window/KPWindowSetup.h"

#include "window/KPPresentationController.h"
#include "window/KPWindowController.h"

#include "app/KPAppController.h"
#include "app/KPFileAccessController.h"
#include "model/KPBranchNode.h"
#include "model/KPReferenceNode.h"
#include "views/KPWindowControlling.h"
#include "webhost/ZTWebViewDist.h"

#include <QApplication>
#include <QMainWindow>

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
    opening.askFolderAccess = [](const QString &path) {
        KPFileAccessController access(QApplication::activeWindow());
        return access.showModalPaneIfNeedForPaths({ path }) != KPFileAccessController::Cancelled;
    };
    KPReferenceNode::setOpening(std::move(opening));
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
    installOpening();
    KPWindowController::installMapToolServices();
    // The presentation's panel and options.
    KPPresentationController::sharedController();
}
