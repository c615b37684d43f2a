#include "window/KPWindowController.h"

#include "app/KPLocalPasteboard.h"
#include "model/KPReferenceNode.h"
#include "platform/Bundle.h"
#include "views/KPAttachmentsTool.h"
#include "window/KPBibliographyOpening.h"
#include "window/KPInspectorManaging.h"

#include <QMetaMethod>
#include <QMetaObject>

// The map view and its tools reach the window's commands by name.
bool KPWindowController::performWindowCommand(const QString &name)
{
    const QByteArray command = name.toLatin1();
    QObject *responder = responderForCommand(command);
    return responder
        && QMetaObject::invokeMethod(
            responder, command.constData(), Qt::DirectConnection, Q_ARG(QObject *, nullptr));
}

// The attachments list copies into the program's own pasteboard, edits a
// reference in the sidebar's objects pane and cites it in the window's
// citations sheet.
void KPWindowController::installMapToolServices()
{
    KPAttachmentsTool::Services services;
    services.copyReference = [](KPReferenceNode *reference, KPDocumentNode *document) {
        KPLocalPasteboard::shared().saveNodes(QList<KPNode *> { reference }, document);
    };
    services.editReference = [](KPWindowControlling *window, KPReferenceNode *) {
        auto *controller = dynamic_cast<KPWindowController *>(window);
        KPInspectorManaging *inspectors
            = controller ? KPInspectorManaging::inspectorManager(controller) : nullptr;
        if (inspectors)
            inspectors->setActiveInspectorType(
                0, platform::Bundle::main().localizedString(QStringLiteral("Objects")));
    };
    services.citeReference = [](KPWindowControlling *window, KPReferenceNode *reference) {
        if (auto *controller = dynamic_cast<KPWindowController *>(window); controller && reference)
            KPBibliographyOpening::openCitations(controller, reference->uniqueId());
    };
    KPAttachmentsTool::setServices(std::move(services));
}
