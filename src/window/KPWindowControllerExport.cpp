#include "window/KPWindowController.h"

#include "app/KPFileAccessController.h"
#include "foundation/QNAlertPanel.h"
#include "model/KPDocumentNode.h"
#include "model/KPReferenceNode.h"
#include "package/KPDocument.h"
#include "package/KPDocumentPackage.h"
#include "platform/Error.h"
#include "platform/UserDefaults.h"
#include "window/KPExportOpening.h"
#include "window/KPExportPanels.h"
#include "window/KPIntermediateXMLExport.h"

#include <QAction>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>

namespace windowcontrollerexportdetail {

const QString lastExportFolder = QStringLiteral("KPLastExportFolder");
const QString lastDocumentFolder = QStringLiteral("KPLastDocumentFolder");
const QString lastUnpackFolder = QStringLiteral("KPLastUnpackFolder");
// The export kinds the sheet opens on next.
constexpr qint32 projectXMLKind = 7;
constexpr qint32 intermediateXMLKind = 8;
constexpr qint32 opmlKind = 9;

QString tr(const char *text)
{
    return QCoreApplication::translate("KPWindowController", text);
}

QString baseName(const KPDocument *document)
{
    return document ? QFileInfo(document->displayName()).completeBaseName() : QString();
}

void rememberFolderOf(const QString &key, const QString &path)
{
    platform::UserDefaults::standard().setString(key, QFileInfo(path).absolutePath());
}

void setNextExportKind(KPDocumentNode *node, qint32 kind)
{
    if (node)
        node->optionsForName(QStringLiteral("export")).insert(QStringLiteral("lastView"), kind);
}

} // namespace windowcontrollerexportdetail

void KPWindowController::addExportItems(QMenu *fileMenu)
{
    QAction *before = nullptr;
    for (QAction *action : fileMenu->actions()) {
        if (action->objectName() == QStringLiteral("performClose"))
            before = action;
    }
    const auto add = [this](QMenu *menu, QAction *before, const char *name, const QString &text) {
        auto *action = new QAction(text, menu);
        action->setObjectName(QString::fromLatin1(name));
        menu->insertAction(before, action);
        _actions.append(action);
        return action;
    };
    auto *exportMenu = new QMenu(tr("E&xport"), fileMenu);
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

bool KPWindowController::checkExportableTopics() const
{
    KPDocumentNode *node = documentNode();
    if (node && !node->rootBranches().isEmpty())
        return true;
    QNRunAlertPanel(tr("Could not export"), tr("The document has no topics."), tr("OK"));
    return false;
}

void KPWindowController::exportDocument(QObject *sender)
{
    if (!checkExportableTopics())
        return;
    _exportPanelController = KPExportOpening::makeSheet();
    if (!_exportPanelController)
        return;
    const QVariant tag = sender ? sender->property("tag") : QVariant();
    _exportPanelController->setExportType(tag.isValid() ? tag.toInt() : -1);
    _exportPanelController->beginSheetForWindowController(this);
}

void KPWindowController::quickExport(QObject *)
{
    if (!checkExportableTopics())
        return;
    if (!_exportPanelController)
        _exportPanelController = KPExportOpening::makeSheet();
    if (_exportPanelController)
        _exportPanelController->beginQuickExportSheetForWindowController(this);
}

void KPWindowController::exportMSProject(QObject *)
{
    exportThroughStylesheet(QStringLiteral("xml"), QStringLiteral("Project XML"),
        windowcontrollerexportdetail::projectXMLKind);
}

void KPWindowController::exportOPML(QObject *)
{
    exportThroughStylesheet(
        QStringLiteral("opml"), QStringLiteral("opml"), windowcontrollerexportdetail::opmlKind);
}

void KPWindowController::exportThroughStylesheet(
    const QString &extension, const QString &stylesheet, qint32 kind)
{
    using namespace windowcontrollerexportdetail;
    if (!checkExportableTopics())
        return;
    KPExportPanels::SaveRequest request;
    request.formats = { { extension.toUpper(), extension, kind } };
    request.selectedTag = kind;
    request.name = baseName(document());
    request.directory = KPExportPanels::startingFolder(
        platform::UserDefaults::standard().string(lastExportFolder),
        document() ? document()->fileName() : QString());
    const QPointer<KPWindowController> self(this);
    KPExportPanels::current().chooseSavePath(
        window(), request, [self, stylesheet, kind](const QString &path, qint32) {
            if (!self || path.isEmpty() || !self->documentNode())
                return;
            rememberFolderOf(lastExportFolder, path);
            if (KPIntermediateXMLExport::exportDocument(*self->documentNode(), stylesheet, path))
                setNextExportKind(self->documentNode(), kind);
        });
}

void KPWindowController::saveIntermediateXML(QObject *)
{
    using namespace windowcontrollerexportdetail;
    if (!documentNode())
        return;
    KPExportPanels::SaveRequest request;
    request.formats = { { QStringLiteral("XML"), QStringLiteral("xml"), intermediateXMLKind } };
    request.selectedTag = intermediateXMLKind;
    request.name = baseName(document());
    request.directory = platform::UserDefaults::standard().string(lastDocumentFolder);
    const QPointer<KPWindowController> self(this);
    KPExportPanels::current().chooseSavePath(
        window(), request, [self](const QString &path, qint32) {
            if (!self || path.isEmpty() || !self->documentNode())
                return;
            if (KPIntermediateXMLExport::exportDocument(*self->documentNode(), {}, path))
                setNextExportKind(self->documentNode(), intermediateXMLKind);
        });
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
        for (KPReferenceNode *resource : KPDocumentPackage::externalResources(*node))
            linked << resource->targetValue().toString();
        KPFileAccessController access(window());
        if (access.showModalPaneIfNeedForPaths(linked) == KPFileAccessController::Cancelled)
            return;
        if (!doc->packDocument(&error))
            QNRunAlertPanel(
                tr("The document could not be packed."), error.localizedFailureReason, tr("OK"));
        return;
    }
    if (KPDocumentPackage::internalResources(*node).isEmpty()) {
        if (!doc->unpackDocumentWithFolder({}, &error))
            QNRunAlertPanel(
                tr("The document could not be unpacked."), error.localizedFailureReason, tr("OK"));
        return;
    }
    QString start
        = doc->fileName().isEmpty() ? QString() : QFileInfo(doc->fileName()).absolutePath();
    if (start.isEmpty())
        start = platform::UserDefaults::standard().string(lastUnpackFolder);
    const QString folder = KPExportPanels::current().chooseFolder(window(),
        tr("Select the folder in which to unpack packed resources."), start, tr("Select"));
    if (folder.isEmpty())
        return;
    platform::UserDefaults::standard().setString(lastUnpackFolder, folder);
    if (doc->unpackDocumentWithFolder(folder, &error))
        KPExportPanels::current().openFile(folder);
}
