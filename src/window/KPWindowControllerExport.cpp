/*
 * Adds the export and pack commands to the File menu and carries out the pack command, which packs
 * a loose document and unpacks a packed one. Packing asks first, then checks access to the linked
 * files before it writes. Unpacking needs a folder only if the document holds resources of its
 * own. Dialogs run the event loop, so after the packing question the document and node are fetched
 * again before use.
 */
#include "window/KPWindowController.h"

#include "app/KPFileAccessController.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentPackage.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "window/KPExportPanels.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>

namespace windowcontrollerexportdetail {

// Settings key for the folder last chosen for unpacking; it is read only if the document has no
// file name to start from.
const QString lastUnpackFolder = QStringLiteral("KPLastUnpackFolder");

QString tr(const char *text)
{
    return QCoreApplication::translate("KPWindowController", text);
}

} // namespace windowcontrollerexportdetail

// Expects the close command to be in the menu already, as the new items are placed relative to it.
void KPWindowController::addExportItems(QMenu *fileMenu)
{
    // Stays null if there is no close item, and the insert calls below then append to the end of
    // the menu.
    QAction *before = nullptr;
    for (QAction *action : fileMenu->actions()) {
        if (action->objectName() == QStringLiteral("performClose"))
            before = action;
    }
    // The menu is the action's parent because inserting an action does not pass ownership. The
    // action is returned so that a caller can set a tag on it.
    const auto add = [this](QMenu *menu, QAction *before, const char *name, const QString &text) {
        auto *action = new QAction(text, menu);
        action->setObjectName(QString::fromLatin1(name));
        menu->insertAction(before, action);
        _actions.append(action);
        return action;
    };
    auto *exportMenu = new QMenu(tr("E&xport"), fileMenu);
    // Every insertion goes in front of the same item, so the order of the calls is the order on
    // screen: Export, Pack, a separator, then the close command.
    fileMenu->insertMenu(before, exportMenu);
    // No type: the sheet opens where the last export ended.
    add(exportMenu, nullptr, "exportDocument", tr("&Export..."))->setProperty("tag", -1);
    add(exportMenu, nullptr, "quickExport", tr("&Quick Export..."))->setProperty("tag", -1);
    exportMenu->addSeparator();
    add(exportMenu, nullptr, "exportOPML", tr("As &OPML..."));
    add(exportMenu, nullptr, "exportMSProject", tr("As Microsoft &Project XML..."));
    add(exportMenu, nullptr, "saveIntermediateXML", tr("As &Zentaly XML..."));
    add(fileMenu, before, "togglePack", tr("&Pack..."));
    fileMenu->insertSeparator(before);
}

void KPWindowController::togglePack(QObject *)
{
    using namespace windowcontrollerexportdetail;
    KPDocument *doc = document();
    KPDocumentNode *node = documentNode();
    if (!doc || !node)
        return;
    platform::Error error;
    if (!doc->isDocumentPacked()) {
        // An answer other than 1, the OK button, leaves the document as it is.
        if (QNRunInformationalAlertPanel(tr("Pack the document."),
                tr("The document will be packed in single file, containing all the files that are "
                   "attached to it."),
                tr("OK"), tr("Cancel"))
            != 1)
            return;
        // The question ran the event loop: the window may hold another
        // document, or none, by now.
        doc = document();
        node = documentNode();
        if (!doc || !node)
            return;
        // Files in folders this program cannot read are listed first.
        QStringList linked;
        // Collects the paths of resources that lie outside the document, which packing has to
        // read.
        for (KPReferenceNode *resource : KPDocumentPackage::externalResources(*node))
            linked << resource->targetValue().toString();
        KPFileAccessController access(window());
        // Only a cancelled pane stops the packing; with any other result it goes on.
        if (access.showModalPaneIfNeedForPaths(linked) == KPFileAccessController::Cancelled)
            return;
        const bool packed = doc->packDocument(&error);
        // The title names a packed document, also when the save failed.
        synchronizeWindowTitleWithDocumentName();
        if (!packed)
            QNRunAlertPanel(
                tr("The document could not be packed."), error.localizedFailureReason, tr("OK"));
        // Runs after a failed attempt too, so the commands reflect whichever state the document
        // ended in.
        validateActions();
        return;
    }
    // With nothing stored inside there are no files to write out, so the user is not asked for a
    // folder and an empty one is passed.
    if (KPDocumentPackage::internalResources(*node).isEmpty()) {
        const bool unpacked = doc->unpackDocumentWithFolder({}, &error);
        synchronizeWindowTitleWithDocumentName();
        if (!unpacked)
            QNRunAlertPanel(
                tr("The document could not be unpacked."), error.localizedFailureReason, tr("OK"));
        return;
    }
    // The dialog starts beside the document: for /home/maps/plan it opens at /home/maps.
    QString start
        = doc->fileName().isEmpty() ? QString() : QFileInfo(doc->fileName()).absolutePath();
    if (start.isEmpty())
        start = platform::UserDefaults::standard().string(lastUnpackFolder);
    const QString folder = KPExportPanels::current().chooseFolder(window(),
        tr("Select the folder in which to unpack packed resources."), start, tr("Select"));
    // No folder chosen means the document stays packed and the remembered folder is unchanged.
    if (folder.isEmpty())
        return;
    // Stored before unpacking, so the choice is remembered whatever the outcome.
    platform::UserDefaults::standard().setString(lastUnpackFolder, folder);
    const bool unpacked = doc->unpackDocumentWithFolder(folder, &error);
    synchronizeWindowTitleWithDocumentName();
    if (unpacked)
        KPExportPanels::current().openFile(folder);
}
